// Diagnostic texts built from pieces: strings and integers appended in order.
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace format {

inline void append_piece(std::string& s, std::string_view piece) { s.append(piece); }
// A null pointer adds nothing to the text.
inline void append_piece(std::string& s, const char* piece) { s.append(piece != nullptr ? piece : ""); }
template <std::integral I>
void append_piece(std::string& s, I v) {
  // A 64-bit integer needs at most 20 characters, sign included, as in -9223372036854775808, so
  // to_chars has room and its error code is not looked at.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
  s.append(digits, static_cast<std::size_t>(end - digits));
}

template <class... Pieces>
std::string cat(const Pieces&... pieces) {
  std::string s;
  (append_piece(s, pieces), ...);
  return s;
}

}  // namespace format
