// The float functions. Each computes in plain double to within a few double ulps,
// so that the one rounding to float is correct unless the exact value lies within
// about 2^-26 float ulps of a half-way point; special values, huge arguments and
// exact powers of two go through the double functions. pow keeps its plain
// double result only where that rounding is sure, and decides the others
// exactly or in double-double.

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "portable/dd.h"
#include "portable/math.h"

namespace portable::detail {
namespace {

constexpr const auto& S = sin_taylor;
constexpr const auto& C = cos_taylor;

// sin r and cos r for |r| <= pi/4 (Taylor to r^17 and r^16, below 2^-60).
double sin_poly(double r) {
  double r2 = r * r;
  return r + (r * r2) *
                 (S[1] + r2 * (S[2] + r2 * (S[3] + r2 * (S[4] + r2 * (S[5] + r2 * (S[6] + r2 * (S[7] + r2 * S[8])))))));
}

double cos_poly(double r) {
  double r2 = r * r;
  return 1.0 +
         r2 * (C[1] + r2 * (C[2] + r2 * (C[3] + r2 * (C[4] + r2 * (C[5] + r2 * (C[6] + r2 * (C[7] + r2 * C[8])))))));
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

}  // namespace portable::detail

namespace portable {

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

}  // namespace portable

namespace portable::detail {

namespace {

constexpr std::uint64_t double_mantissa = (std::uint64_t{1} << 52) - 1;

// The bits of 2^(j/128) (exp2_table's leading parts), for adding an exponent.
constexpr auto exp2_bits = [] {
  std::array<std::uint64_t, 128> b{};
  for (int j = 0; j < 128; ++j) b[static_cast<std::size_t>(j)] = std::bit_cast<std::uint64_t>(exp2_table[j].hi);
  return b;
}();

// x^y for x > 0 and y != 0, finite, when it is a float or half-way between
// two, that is of at most 25 significant bits: its float, rounded once
// (halves to even). With x = a 2^p (a odd, at least 3: x no power of two)
// and y = b / 2^t (b odd), x^y is such a number only when a = g^(2^t) and
// g^b < 2^25, so t <= 3 and 0 < y <= 15; false for every other x and y.
bool pow_exact(double x, double y, float& out) {
  if (!(y > 0.0 && y <= 16.0)) return false;
  const double y8 = y * 8.0;  // exact
  if (round_int(y8) != y8) return false;
  int b = int(y8);
  int t = 3;
  while (t > 0 && (b & 1) == 0) {
    b >>= 1;
    --t;
  }
  const std::uint64_t xb = bits(x);
  std::uint64_t a = (xb & double_mantissa) | (std::uint64_t{1} << 52);  // x normal: a float
  int p = int(xb >> 52) - 1075;
  const int zeros = std::countr_zero(a);
  a >>= zeros;
  p += zeros;
  for (int i = 0; i < t; ++i) {                                                // a's 2^t-th root, when it is an integer
    const std::uint64_t s = static_cast<std::uint64_t>(std::sqrt(double(a)));  // exact for a square below 2^53
    if (s * s != a) return false;
    a = s;
  }
  std::uint64_t c = 1;
  for (int i = 0; i < b; ++i) {
    c *= a;
    if (c >= (std::uint64_t{1} << 25)) return false;
  }
  const int pb = p * b;
  if ((pb & ((1 << t) - 1)) != 0) return false;
  const int ex = pb >> t;  // x^y = c 2^ex exactly
  if (ex > 200) {
    out = std::numeric_limits<float>::infinity();
  } else if (ex < -200) {
    out = 0.0f;
  } else {
    out = to_float(double(c) * (ex >= 0 ? pow2(ex) : 1.0 / pow2(-ex)));  // both factors exact, the product too
  }
  return true;
}

// x^y for x > 0 not a power of two and finite y != 0, where the fast path
// could not be sure. A float or half-way x^y comes out of pow_exact(); any
// other is within 2^-60 of (hi + lo) computed from log x and e^z in
// double-double (both to about 2^-70), and is rounded by the side of the
// half-way points next to hi's float that hi + lo lies on. Only an x^y
// that is none of these and within 2^-60 of a half-way point is left to the
// rounding of hi + lo.
[[gnu::noinline]] float pow_careful(double x, double y) {
  float exact;
  if (pow_exact(x, y, exact)) return exact;
  const Dd l = log_dd(x);
  Dd z = two_prod(y, l.hi);
  z = fast_two_sum(z.hi, z.lo + y * l.lo);
  if (z.hi > 89.5) return std::numeric_limits<float>::infinity();  // e^89.5 > 2^128
  if (z.hi < -104.5) return 0.0f;                                  // e^-104.5 < 2^-150
  int e;
  const Dd v = exp_dd_parts(z.hi, z.lo, e);
  const double hi = v.hi * pow2(e);  // both exact: e^z within the float range
  const double lo = v.lo * pow2(e);
  const float f = to_float(hi);
  const std::uint32_t fb = std::bit_cast<std::uint32_t>(f);
  constexpr double top = 0x1.ffffffp127;  // the largest float and half its ulp: the way to infinity
  const double up = fb >= 0x7f7fffffu ? top : (double(f) + double(std::bit_cast<float>(fb + 1))) * 0.5;
  const double down = fb == 0 ? 0.0 : (double(std::bit_cast<float>(fb - 1)) + double(f)) * 0.5;
  const double err = hi * 0x1p-60;
  if ((hi - up) + lo > err)
    return fb >= 0x7f7fffffu ? std::numeric_limits<float>::infinity() : std::bit_cast<float>(fb + 1);
  if (fb != 0 && (hi - down) + lo < -err) return std::bit_cast<float>(fb - 1);
  return f;
}

}  // namespace
}  // namespace portable::detail

namespace portable {

float pow(float xf, float yf) {
  using namespace detail;
  const std::uint32_t xb = std::bit_cast<std::uint32_t>(xf);
  const std::uint32_t yb = std::bit_cast<std::uint32_t>(yf);
  // The fast path: x a positive normal float, 0 < |y| <= 16.
  //
  // x = 2^k m, m in [0.699, 1.398) by the bits of x less those of 0.699;
  // log2 x = k + log2(1/c) + log2(1 + r) with r = m c - 1 exact (m of 24
  // bits, c of 29, |r| <= 2^-8 + 2^-28), log2(1 + r) to r^4: the series'
  // rest is below 2^-41.7, the roundings of the sums below 3 2^-53 |log2 x|.
  // z = y log2 x then lies within 16 2^-41.7 + 4 2^-53 |z| < 2^-37.6 of
  // y log2 x for |z| < 128, and 2^z = 2^(j/128) 2^t, |t| <= 2^-8, with 2^t
  // to t^3 (rest below 2^-38.6) and the table value rounded once, is within
  // 2^-37.4 of x^y: below 2^15.6 units of the last place of the double, and
  // a normal float for -16000 <= j <= 16300. The float that d rounds to is
  // x^y's own unless d's 29 bits below the float's last place lie within
  // that of one half; they must lie 2^17 units away.
  if (xb - 0x00800000u < 0x7f000000u && (yb & 0x7fffffffu) - 1u < 0x41800000u - 1u) {
    const std::uint32_t off = xb - pow_offset;
    const int i = static_cast<int>((off >> 16) & 127);
    const int k = static_cast<std::int32_t>(off) >> 23;
    const double m = static_cast<double>(std::bit_cast<float>(xb - (off & 0xff800000u)));
    const double r = m * pow_inv[i] - 1.0;
    const double r2 = r * r;
    constexpr const auto& a = log2_1p;
    const double p = r * a[1] + r2 * (a[2] + r * a[3] + r2 * a[4]);
    const double z = static_cast<double>(yf) * ((double(k) + pow_log2[i]) + p);
    constexpr double shift = 0x1.8p52;
    const double shifted = z * 128.0 + shift;  // j = z 128 rounded in the low bits
    const int j = static_cast<int>(static_cast<std::uint32_t>(bits(shifted)));
    if (static_cast<unsigned>(j + 16000) <= 32300u) {
      const double t = z - (shifted - shift) * 0x1p-7;  // exact
      constexpr const auto& c = exp2_taylor2;
      const double q = 1.0 + t * (c[1] + t * (c[2] + t * c[3]));
      // 2^(j/128) by its table value with the power of two in its exponent.
      const double two = from_bits(exp2_bits[j & 127] + (static_cast<std::uint64_t>(j >> 7) << 52));
      const double d = two * q;
      constexpr std::uint64_t half = std::uint64_t{1} << 28;
      constexpr std::uint64_t window = std::uint64_t{1} << 17;
      if ((bits(d) & ((std::uint64_t{1} << 29) - 1)) - (half - window) >= 2 * window) return static_cast<float>(d);
    }
  }
  const double x = static_cast<double>(xf), y = static_cast<double>(yf);
  // Signs, zeros, infinities, NaNs, x = 1 and exact powers of two: the double rules.
  if (!(x > 0.0 && x < inf && y != 0.0 && abs(y) < inf) || (bits(x) & double_mantissa) == 0) return to_float(pow(x, y));
  return pow_careful(x, y);
}

}  // namespace portable
