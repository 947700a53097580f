// The smaller and the larger of two values, taken so that a NaN operand never
// hides a number: the number when exactly one operand is NaN, NaN only when
// both are. Of two equal operands (such as +0 and -0) the first is taken, on
// every platform alike.
#pragma once

#include <cmath>

namespace velmor {

inline float smaller(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return b < a ? b : a;
}

inline float larger(float a, float b) {
  if (std::isnan(a)) return b;
  if (std::isnan(b)) return a;
  return a < b ? b : a;
}

}  // namespace velmor
