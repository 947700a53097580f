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

namespace {

// x^y for x > 0 not a power of two and finite y != 0, with log x in
// double-double: correctly rounded unless x^y lies within about 2^-26 float
// units of a half-way point.
[[gnu::noinline]] float pow_careful(double y, std::uint64_t b) {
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

}  // namespace
}  // namespace pm::detail

namespace pm {

float pow(float xf, float yf) {
  using namespace detail;
  const double x = static_cast<double>(xf), y = static_cast<double>(yf);
  const std::uint64_t b = bits(x);
  constexpr std::uint64_t mantissa = (std::uint64_t{1} << 52) - 1;
  // Signs, zeros, infinities, NaNs, x = 1 and exact powers of two: the double rules.
  if (!(x > 0.0 && x < inf && y != 0.0 && abs(y) < inf) || (b & mantissa) == 0) return to_float(pow(x, y));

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
