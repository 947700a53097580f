// e^x: x = k ln2/128 + r with |r| <= ln2/256, e^x = 2^(k/128) (1 + p(r)); the
// table value and the leading product are carried in double-double so that the sum
// is rounded once, also into the subnormal range.

#include "portable/dd.h"
#include "portable/math.h"

namespace portable::detail {
namespace {

// 2^e * (s + lo), rounded once, for s in about [0.99, 2.01] and |lo| at most half an
// ulp of s.
double scale(double s, double lo, int e) {
  if (e >= -1021 || (e == -1022 && s > 1.0)) {             // a normal result
    if (e > 1000) return (s * pow2(e - 1000)) * 0x1p1000;  // inf past the top
    return s * pow2(e);
  }
  if (e < -1076) return 0.0;  // below half the least subnormal
  // Subnormal: round s onto the grid g = 2^(-1074-e) by one scaling, then let lo
  // move the result by one grid step where s + lo lies past the half-way point.
  double t = (s * pow2(e + 600)) * 0x1p-600;
  double d = s - (t * 0x1p600) * pow2(-e - 600);  // exact
  double half = pow2(-1075 - e);
  constexpr double least = 0x1p-1074;
  double up = half - d;
  double down = -half - d;
  if (lo > up) return t + least;
  if (lo < down) return t - least;
  bool odd = (bits(t) & 1) != 0;
  if (lo != 0.0 && lo == up && odd) return t + least;  // tie: to even
  if (lo != 0.0 && lo == down && odd) return t - least;
  return t;
}

}  // namespace

Dd exp_dd_parts(double x, double xl, int& e) {
  constexpr const auto& c = exp_taylor;
  double kd = round_int(x * inv_ln2_128);
  int k = int(kd);
  double t = x - kd * ln2_128_1;  // exact: k ln2_128_1 has at most 53 bits, t is near it
  Dd a = two_sum(t, -(kd * ln2_128_2));
  double lo = (a.lo - kd * ln2_128_3) + xl;
  Dd r = two_sum(a.hi, lo);
  double rh = r.hi;
  // e^r - 1 - rh, |r| < 2^-8.5: the tail is below 2^-17 relative.
  double q = r.lo + (rh * rh) * (c[2] + rh * (c[3] + rh * (c[4] + rh * (c[5] + rh * (c[6] + rh * c[7])))));
  const Dd& tab = exp2_table[k & 127];
  Dd p = two_prod(tab.hi, rh);
  Dd s = fast_two_sum(tab.hi, p.hi);
  double rest = s.lo + (p.lo + (tab.hi * q + (tab.lo + tab.lo * (rh + q))));
  e = k >> 7;
  return fast_two_sum(s.hi, rest);
}

double exp_dd(double x, double xl) {
  int e;
  const Dd v = exp_dd_parts(x, xl, e);
  return scale(v.hi, v.lo, e);
}

}  // namespace portable::detail

namespace portable {

double exp(double x) {
  if (x != x) return x + x;
  if (x > 710.0) return detail::inf;
  if (x < -746.0) return 0.0;
  return detail::exp_dd(x, 0.0);
}

}  // namespace portable
