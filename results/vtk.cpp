/*
 * Writes VTK XML markup, numbers, String arrays and base64 data. A numeric array runs from
 * array_start() through its values to array_end(); binary values pass through bytes() and byte(),
 * which gathers three bytes in held_ before it writes, and flush_base64() must follow the last
 * one. String arrays keep their own count, stringbytes_, from strings_start() on.
 */
#include "results/vtk.h"

#include <charconv>

namespace results {

namespace {

constexpr int room = 32;  // the longest shortest form of a double has 24 characters
constexpr char base64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// array() sends values that are not finite through bytes(), so its own calls bring only finite
// ones here.
template <class T>
void number(format::TextOut& out, T v) {
  char* at = out.reserve(room);
  const std::to_chars_result r = std::to_chars(at, at + room, v);
  out.commit(static_cast<int>(r.ptr - at));
}

}  // namespace

// The view points into buf, which must outlive it, and no 0 ends it. For k = 7 three zeros are
// added (0007); 12345 gets none. Characters beyond the buffer's 48 are dropped.
std::string_view numbered_file(FileName& buf, std::string_view stem, int k) {
  constexpr std::string_view suffix = ".vtu";
  char digits[16];
  const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, k);
  const auto n = static_cast<std::size_t>(r.ptr - digits);
  const std::size_t zeros = n < 4 ? 4 - n : 0;
  std::size_t at = 0;
  auto add = [&](std::string_view text) {
    for (char c : text)
      if (at < sizeof buf) buf[at++] = c;
  };
  add(stem);
  for (std::size_t z = 0; z < zeros; ++z) add("0");
  add(std::string_view(digits, n));
  add(suffix);
  return {buf, at};
}

VtkXml& VtkXml::attribute(std::string_view text) {
  for (const char& c : text) {
    switch (c) {
      case '&': put("&amp;"); break;
      case '<': put("&lt;"); break;
      case '>': put("&gt;"); break;
      case '"': put("&quot;"); break;
      default: out_.put(c);
    }
  }
  return *this;
}

VtkXml& VtkXml::num(double v) {
  number(out_, v);
  return *this;
}

VtkXml& VtkXml::num(float v) {
  number(out_, v);
  return *this;
}

VtkXml& VtkXml::num(std::int32_t v) {
  number(out_, v);
  return *this;
}

// The byte order and header type declared here must match what bytes() writes and the 8-byte count
// that array() puts first.
void VtkXml::begin(std::string_view type) {
  line("<?xml version=\"1.0\"?>");
  put("<VTKFile type=\"").put(type);
  line("\" version=\"1.0\" byte_order=\"LittleEndian\" header_type=\"UInt64\">");
}

void VtkXml::end() { line("</VTKFile>"); }

void VtkXml::array_start(std::string_view type, std::string_view name, int components, int count, bool binary) {
  put("<DataArray type=\"").put(type).put("\" Name=\"").put(name).put("\"");
  if (components != 1) put(" NumberOfComponents=\"").num(std::int32_t{components}).put("\"");
  put(" NumberOfTuples=\"").num(std::int32_t{count}).put("\"");
  line(binary ? " format=\"binary\">" : " format=\"ascii\">");
}

void VtkXml::array_end() {
  out_.end_record();
  line("</DataArray>");
}

void VtkXml::strings_start(std::string_view name, int count) {
  put("<Array type=\"String\" Name=\"").put(name).put("\" NumberOfTuples=\"").num(std::int32_t{count});
  line("\" format=\"ascii\">");
  stringbytes_ = 0;
}

// The separator goes before a number, so none trails, and the count runs across texts: the 21st
// number of the array starts a new line even in the middle of a text.
void VtkXml::string_bytes(std::string_view text) {
  constexpr int perline = 20;
  for (const char c : text) {
    if (stringbytes_ > 0) {
      if (stringbytes_ % perline == 0)
        out_.end_record();
      else
        out_.put(' ');
    }
    // Where char is signed, a byte above 127 would otherwise come out negative.
    num(std::int32_t{static_cast<unsigned char>(c)});
    ++stringbytes_;
  }
}

// The length is given because a view made from the literal alone would stop at the 0 and be empty.
void VtkXml::string_end() { string_bytes(std::string_view("\0", 1)); }

void VtkXml::strings_end() {
  out_.end_record();
  line("</Array>");
}

void VtkXml::byte(std::uint8_t b) {
  held_ = (held_ << 8) | b;
  if (++heldbytes_ < 3) return;
  char* at = out_.reserve(4);
  // Takes the 24 bits six at a time from the top: bytes 77, 97, 110 give TWFu.
  for (int k = 0; k < 4; ++k) at[k] = base64[(held_ >> (18 - 6 * k)) & 63];
  out_.commit(4);
  held_ = 0;
  heldbytes_ = 0;
}

void VtkXml::bytes(std::uint64_t bits, int n) {
  for (int k = 0; k < n; ++k) byte(static_cast<std::uint8_t>(bits >> (8 * k)));
}

// The last one or two bytes of the stream, with the padding.
void VtkXml::flush_base64() {
  if (heldbytes_ == 0) return;
  const int n = heldbytes_;
  // Moves the held bytes to the top of the 24 bits. One byte, 77, gives TQ==: n + 1 characters,
  // then padding.
  const std::uint32_t bits = held_ << (8 * (3 - n));
  char* at = out_.reserve(4);
  for (int k = 0; k < 4; ++k) at[k] = k <= n ? base64[(bits >> (18 - 6 * k)) & 63] : '=';
  out_.commit(4);
  held_ = 0;
  heldbytes_ = 0;
}

}  // namespace results
