// The float functions. Each computes in plain double to within a few double ulps,
// so that the one rounding to float is correct unless the exact value lies within
// about 2^-26 float ulps of a half-way point; special values, huge arguments and
// exact powers of two go through the double functions.

#include "portable/dd.h"
#include "portable/math.h"

namespace pm::detail {
namespace {

constexpr const auto& S = sin_taylor;
constexpr const auto& C = cos_taylor;

// sin r and cos r for |r| <= pi/4 (Taylor to r^17 and r^16, below 2^-60).
double sin_poly(double r) {
  double r2 = r * r;
  return r + (r * r2) * (S[1] + r2 * (S[2] + r2 * (S[3] + r2 * (S[4] + r2 * (S[5] + r2 * (S[6] + r2 * (S[7] + r2 * S[8])))))));
}

double cos_poly(double r) {
  double r2 = r * r;
  return 1.0 + r2 * (C[1] + r2 * (C[2] + r2 * (C[3] + r2 * (C[4] + r2 * (C[5] + r2 * (C[6] + r2 * (C[7] + r2 * C[8])))))));
}

constexpr double medium_limit = 1.6e6;  // k < 2^20, as for double

// |x| = k pi/2 + r for a float |x| < medium_limit; k times each part of pi/2 is
// exact and r keeps a relative error near 2^-52 even for the float closest to a
// multiple of pi/2.
double reduce_float(double ax, int& k) {
  double kd = round_int(ax * inv_pio2);
  k = int(kd);
  return ((ax - kd * pio2_1) - kd * pio2_2) - kd * pio2_3;
}

// e^r - 1 for |r| <= ln2/256 + 2^-40 (to r^6, below 2^-60).
double expm1_small(double r) {
  constexpr const auto& c = exp_taylor;
  return r + (r * r) * (c[2] + r * (c[3] + r * (c[4] + r * (c[5] + r * c[6]))));
}

// e^(zh + zl) for -104.5 <= zh <= 89.5, |zl| <= 2^-40: always a normal double.
double exp_float_range(double zh, double zl) {
  double kd = round_int(zh * inv_ln2_128);
  int k = int(kd);
  double r = ((zh - kd * ln2_128_1) - kd * ln2_128_2) + zl;
  const Dd& tab = exp2_table[k & 127];
  double p = expm1_small(r);
  return (tab.hi + (tab.lo + tab.hi * p)) * pow2(k >> 7);
}

}  // namespace

float to_float(double d) {
  if (d != d) return std::numeric_limits<float>::quiet_NaN();
  if (abs(d) >= 0x1.ffffffp127) {  // past the largest float plus half its ulp
    return negative(d) ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(d);
}

}  // namespace pm::detail

namespace pm {

float exp(float xf) {
  using namespace detail;
  double x = static_cast<double>(xf);
  if (!(x >= -104.5 && x <= 89.5)) return to_float(exp(x));  // NaN, 0, inf
  return to_float(exp_float_range(x, 0.0));
}

float sin(float xf) {
  using namespace detail;
  double x = static_cast<double>(xf);
  double ax = abs(x);
  if (!(ax < medium_limit)) return to_float(sin(x));  // NaN, inf, huge
  int k = 0;
  double r = ax < 0.78 ? ax : reduce_float(ax, k);
  double v = (k & 1) != 0 ? cos_poly(r) : sin_poly(r);
  if ((k & 2) != 0) v = -v;
  return to_float(negative(x) ? -v : v);
}

float cos(float xf) {
  using namespace detail;
  double x = static_cast<double>(xf);
  double ax = abs(x);
  if (!(ax < medium_limit)) return to_float(cos(x));
  int k = 0;
  double r = ax < 0.78 ? ax : reduce_float(ax, k);
  double v = (k & 1) != 0 ? sin_poly(r) : cos_poly(r);
  return to_float(((k + 1) & 2) != 0 ? -v : v);
}

float atan2(float yf, float xf) {
  using namespace detail;
  double y = static_cast<double>(yf), x = static_cast<double>(xf);
  double ay = abs(y), ax = abs(x);
  if (!(ay > 0.0 && ay < inf && ax > 0.0 && ax < inf)) return to_float(atan2(y, x));  // NaN, 0, inf
  bool steep = ay > ax;
  double a = atan_unit(steep ? ax / ay : ay / ax);  // the quotient of floats: no under- or overflow
  double v;
  if (!steep) {
    v = negative(x) ? (pi.hi - a) + pi.lo : a;
  } else {
    v = negative(x) ? (pio2.hi + a) + pio2.lo : (pio2.hi - a) + pio2.lo;
  }
  return to_float(negative(y) ? -v : v);
}

}  // namespace pm

namespace pm::detail {

// x^y for x > 0 not a power of two and finite y != 0, with log x in
// double-double: correctly rounded unless x^y lies within about 2^-26 float
// units of a half-way point.
float pow_careful(double y, std::uint64_t b) {
  constexpr std::uint64_t mantissa = (std::uint64_t{1} << 52) - 1;
  // log x = e ln2 - log c + log1p(r) with r = m c - 1 exact (m of 24 bits, c of 29).
  int e = int(b >> 52) - 1023;
  std::uint64_t f = b & mantissa;
  int j = int((f + (std::uint64_t{1} << 44)) >> 45);
  double m = from_bits(f | (std::uint64_t{1023} << 52));
  if (j >= log_upper) e += 1;
  double r = m * log_inv29[j] - 1.0;
  constexpr const auto& c = reciprocal;
  double q = (r * r) * (-0.5 + r * (c[3] - r * (c[4] - r * (c[5] - r * (c[6] - r * (c[7] - r * c[8]))))));
  double ed = double(e);
  const Dd& tab = log_table29[j];
  Dd h = two_sum(ed * ln2_hi, tab.hi);
  Dd h2 = two_sum(h.hi, r);
  double lo = (h.lo + h2.lo) + ((ed * ln2_lo + tab.lo) + q);
  // y log x = zh + zl with zh = y times the leading 29 bits of the log, exact.
  double lead = from_bits(bits(h2.hi) & ~((std::uint64_t{1} << 24) - 1));
  double zh = y * lead;
  double zl = y * ((h2.hi - lead) + lo);
  if (zh > 89.5) return std::numeric_limits<float>::infinity();
  if (zh < -104.5) return 0.0f;
  return to_float(exp_float_range(zh, zl));
}

float pow_special(double x, double y) { return to_float(pow(x, y)); }

}  // namespace pm::detail

namespace pm {

}  // namespace pm
