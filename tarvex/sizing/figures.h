// Numbers in the sizing's lines of text.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace tarvex::sizing {

// The shortest decimal form that reads back to the same double.
// A NaN is "nan" whatever its sign bit, as the run's own lines write it.
inline std::string shortest(double v) {
  if (std::isnan(v)) return "nan";
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, static_cast<std::size_t>(end - text));
}

// A value for a line of text, with at most digits significant digits.
inline std::string figure(double v, int digits = 10) {
  if (std::isnan(v)) return "nan";
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits).ptr;
  return std::string(text, static_cast<std::size_t>(end - text));
}

inline std::string brief(double v) { return figure(v, 3); }

}  // namespace tarvex::sizing
