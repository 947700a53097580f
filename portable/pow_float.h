#pragma once
// pow(float, float) inline, so that its plain path runs among its caller's
// work: the careful path and the special values stay out of line
// (portable/single.cpp).

#include <cstdint>

#include "portable/dd.h"

namespace pm {

namespace detail {
float pow_careful(double y, std::uint64_t b);  // x > 0 of bits b, not a power of two; finite y != 0
float pow_special(double x, double y);         // the double rules, rounded to float
}  // namespace detail

inline float pow(float xf, float yf) {
  using namespace detail;
  const double x = static_cast<double>(xf), y = static_cast<double>(yf);
  const std::uint64_t b = bits(x);
  constexpr std::uint64_t mantissa = (std::uint64_t{1} << 52) - 1;
  // Signs, zeros, infinities, NaNs, x = 1 and exact powers of two: the double rules.
  if (!(x > 0.0 && x < inf && y != 0.0 && abs(y) < inf) || (b & mantissa) == 0) return pow_special(x, y);

  // First in plain double, kept when the one rounding to float is sure: the
  // value then is the correctly rounded one, which pow_careful gives as well.
  //
  // log x = e ln2 - log c + log1p(r) as pow_careful has it, log1p to r^6: the
  // relative error of the log is below 2^-49 (below 2^-50.5 next to 1, where
  // the table terms are zero; elsewhere |log x| >= 2^-9 and the terms are at
  // most 3 |log x|). z = y log x then carries 2^-48 of it, and e^z to t^5
  // with |t| <= ln2/256 and the table value's leading part adds under 2^-52:
  // for |z| <= 87 the result is within 87 2^-48 + 2^-52 < 2^-41.5 of x^y,
  // below 2^11.5 units of its last place, and a normal double. The float it
  // rounds to is x^y's own unless its 29 bits below the float's last place lie
  // within that of one half; they must lie 2^13 units away.
  int e = int(b >> 52) - 1023;
  const std::uint64_t f = b & mantissa;
  const int j = int((f + (std::uint64_t{1} << 44)) >> 45);
  const double m = from_bits(f | (std::uint64_t{1023} << 52));
  if (j >= log_upper) e += 1;
  const double r = m * log_inv29[j] - 1.0;
  constexpr const auto& c = reciprocal;
  const double r2 = r * r;
  // -r^2/2 + r^3/3 - r^4/4 + r^5/5 - r^6/6, in pairs.
  const double q = r2 * ((-0.5 + r * c[3]) + r2 * ((-0.25 + r * c[5]) - r2 * c[6]));
  const double ed = double(e);
  const Dd& tab = log_table29[j];
  const double l = ((ed * ln2_hi + tab.hi) + (r + (ed * ln2_lo + tab.lo))) + q;
  const double z = y * l;
  if (abs(z) <= 87.0) {
    const double kd = round_int(z * inv_ln2_128);
    const int k = int(kd);
    const double t = (z - kd * ln2_128_1) - kd * ln2_128_2;
    constexpr const auto& x2 = exp_taylor;
    const double t2 = t * t;
    const double p = t + t2 * ((x2[2] + t * x2[3]) + t2 * (x2[4] + t * x2[5]));
    // 2^(k/128) by its table value with the power of two in its exponent.
    const double two = from_bits(bits(exp2_table[k & 127].hi) + (static_cast<std::uint64_t>(k >> 7) << 52));
    const double d = two + two * p;
    constexpr std::uint64_t half = std::uint64_t{1} << 28;
    constexpr std::uint64_t window = std::uint64_t{1} << 13;
    if ((bits(d) & ((std::uint64_t{1} << 29) - 1)) - (half - window) >= 2 * window) return static_cast<float>(d);
  }
  return pow_careful(y, b);
}

}  // namespace pm
