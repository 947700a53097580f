// Numbers in the sizing's lines of text.
#pragma once

#include <charconv>
#include <string>

namespace tarvex::sizing {

// The shortest decimal form that reads back to the same double.
inline std::string shortest(double v) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, static_cast<std::size_t>(end - text));
}

// A value for a line of text, with at most digits significant digits.
inline std::string figure(double v, int digits = 10) {
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits).ptr;
  return std::string(text, static_cast<std::size_t>(end - text));
}

inline std::string brief(double v) { return figure(v, 3); }

}  // namespace tarvex::sizing
