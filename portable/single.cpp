// The float functions: evaluated in double, whose results are within a hair of the
// exact values, and rounded once to float.

#include "portable/dd.h"
#include "portable/math.h"

namespace pm::detail {

float to_float(double d) {
  if (abs(d) >= 0x1.ffffffp127) {  // past the largest float plus half its ulp
    if (d != d) return std::numeric_limits<float>::quiet_NaN();
    return negative(d) ? -std::numeric_limits<float>::infinity()
                       : std::numeric_limits<float>::infinity();
  }
  if (d != d) return std::numeric_limits<float>::quiet_NaN();
  return static_cast<float>(d);
}

}  // namespace pm::detail

namespace pm {

float exp(float x) { return detail::to_float(exp(static_cast<double>(x))); }

float pow(float x, float y) {
  return detail::to_float(pow(static_cast<double>(x), static_cast<double>(y)));
}

float sin(float x) { return detail::to_float(sin(static_cast<double>(x))); }

float cos(float x) { return detail::to_float(cos(static_cast<double>(x))); }

float atan2(float y, float x) {
  return detail::to_float(atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace pm
