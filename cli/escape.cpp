/*
 * Rewrites text byte by byte so that control characters show as visible escapes, and writes lists
 * of lines in that form; UTF-8 text other than the C1 controls passes unchanged.
 */
#include "cli/escape.h"

namespace cli {

namespace {

#ifdef _WIN32
constexpr bool backslash_is_text = false;
#else
constexpr bool backslash_is_text = true;
#endif

void octal(std::string& out, unsigned char c) {
  // Three digits are written even for small values, so a digit that follows in the text cannot be
  // read as part of the escape: 0x1b gives \033.
  out += '\\';
  out += static_cast<char>('0' + (c >> 6));
  out += static_cast<char>('0' + ((c >> 3) & 7));
  out += static_cast<char>('0' + (c & 7));
}

}  // namespace

std::string escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '\a': out += "\\a"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\v': out += "\\v"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      case '\\': out += backslash_is_text ? "\\\\" : "\\"; continue;
      default: break;
    }
    if (c < 0x20 || c == 0x7f) {
      octal(out, c);
    } else if (c == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9f) {
      // A C1 control character in UTF-8 (U+0080 to U+009F): CSI among them.
      octal(out, c);
      // Both bytes are escaped and the second is consumed here: U+009B, the bytes c2 9b, gives
      // \302\233.
      octal(out, static_cast<unsigned char>(text[++i]));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

bool write_lines(std::FILE* stream, std::string_view lines) {
  bool ok = true;
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    // The line is cut out before escaping, which would turn its line feed into text; a last line
    // without one gets it here.
    const std::string line = escaped(lines.substr(0, end)) + "\n";
    lines = end == std::string_view::npos ? std::string_view() : lines.substr(end + 1);
    ok = std::fwrite(line.data(), 1, line.size(), stream) == line.size() && ok;
  }
  return std::fflush(stream) == 0 && ok;
}

}  // namespace cli
