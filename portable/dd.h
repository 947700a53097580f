#pragma once
// Double-double building blocks and the shared kernels of the portable functions.

#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "portable/constants.h"

namespace portable::detail {

inline constexpr double inf = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

inline std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }
inline double from_bits(std::uint64_t b) { return std::bit_cast<double>(b); }
inline double abs(double x) { return from_bits(bits(x) & ~(std::uint64_t{1} << 63)); }
inline bool negative(double x) { return (bits(x) >> 63) != 0; }  // sign bit, -0 included

// 2^k for -1022 <= k <= 1023.
inline double pow2(int k) { return from_bits(std::uint64_t(k + 1023) << 52); }

// Nearest integer to x (ties to even) for |x| < 2^51.
inline double round_int(double x) {
  constexpr double shift = 0x1.8p52;
  return (x + shift) - shift;
}

// Taylor coefficients: exp_taylor[n] = 1/n!, sin_taylor[n] = (-1)^n/(2n+1)!,
// cos_taylor[n] = (-1)^n/(2n)!, reciprocal[n] = 1/n; each rounded once.
constexpr double inverse_factorial(int n) {
  double f = 1.0;
  for (int i = 2; i <= n; ++i) f *= i;  // exact below 23!
  return 1.0 / f;
}
inline constexpr auto exp_taylor = [] {
  std::array<double, 8> a{};
  for (int n = 0; n < 8; ++n) a[n] = inverse_factorial(n);
  return a;
}();
inline constexpr auto sin_taylor = [] {
  std::array<double, 9> a{};
  for (int n = 0; n < 9; ++n) a[n] = (n % 2 != 0 ? -1.0 : 1.0) * inverse_factorial(2 * n + 1);
  return a;
}();
inline constexpr auto cos_taylor = [] {
  std::array<double, 9> a{};
  for (int n = 0; n < 9; ++n) a[n] = (n % 2 != 0 ? -1.0 : 1.0) * inverse_factorial(2 * n);
  return a;
}();
inline constexpr auto reciprocal = [] {
  std::array<double, 12> a{};
  for (int n = 1; n < 12; ++n) a[n] = 1.0 / n;
  return a;
}();

// s + e == a + b exactly.
inline Dd two_sum(double a, double b) {
  double s = a + b;
  double bb = s - a;
  double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// s + e == a + b exactly when |a| >= |b| or a == 0.
inline Dd fast_two_sum(double a, double b) {
  double s = a + b;
  return {s, b - (s - a)};
}

// Veltkamp: a == hi + lo with at most 26 significant bits each (|a| < 2^995).
inline Dd split(double a) {
  constexpr double c = 0x1p27 + 1.0;
  double t = c * a;
  double hi = t - (t - a);
  return {hi, a - hi};
}

// Dekker: p + e == a * b exactly unless the product overflows or its error underflows.
inline Dd two_prod(double a, double b) {
  double p = a * b;
  Dd x = split(a);
  Dd y = split(b);
  double e = (((x.hi * y.hi - p) + x.hi * y.lo) + x.lo * y.hi) + x.lo * y.lo;
  return {p, e};
}

// e^(x + xl) for -746 <= x <= 710 and |xl| below half an ulp of x, rounded once.
double exp_dd(double x, double xl);
// The same before its rounding: (hi + lo) 2^e, a normalized double-double
// within about 2^-70 of itself.
Dd exp_dd_parts(double x, double xl, int& e);

// log(x) as a normalized double-double, for finite x > 0.
Dd log_dd(double x);

// atan(w) for w = wh + wl, 0 <= wh <= 1, as a normalized double-double.
Dd atan_dd(double wh, double wl);

// atan(w) for 0 <= w <= 1 in plain double, within about 2 ulps.
double atan_unit(double w);

// The nearest float to a double; beyond the float range, infinity.
float to_float(double d);

}  // namespace portable::detail
