// sin and cos: |x| = k pi/2 + r with |r| <= pi/4 carried in double-double (a
// four-part pi/2 below 2^20 pi/2, the bits of 2/pi beyond), then r = a + t with
// a = j/64 from the table and |t| <= 1/128:
//   sin(a + t) = sin a + cos a t + sin a (cos t - 1) + cos a (sin t - t)
//   cos(a + t) = cos a - sin a t + cos a (cos t - 1) - sin a (sin t - t)

#include "portable/dd.h"
#include "portable/math.h"

namespace portable::detail {
namespace {

constexpr const auto& S = sin_taylor;
constexpr const auto& C = cos_taylor;

constexpr double medium_limit = 1.6e6;  // k < 2^20: k times each of pio2_1..3 is exact

// Reduction for |x| below medium_limit; returns k mod 4.
int reduce_medium(double ax, Dd& r) {
  double kd = round_int(ax * inv_pio2);
  double t = ax - kd * pio2_1;  // exact
  Dd a = two_sum(t, -(kd * pio2_2));
  Dd c = two_sum(a.hi, -(kd * pio2_3));
  double lo = (a.lo + c.lo) - kd * pio2_4;
  r = two_sum(c.hi, lo);
  return int(static_cast<std::int64_t>(kd) & 3);
}

// hi:lo = a * b.
void mul64(std::uint64_t a, std::uint64_t b, std::uint64_t& hi, std::uint64_t& lo) {
  std::uint64_t a1 = a >> 32, a0 = a & 0xffffffffu;
  std::uint64_t b1 = b >> 32, b0 = b & 0xffffffffu;
  std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  std::uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
  lo = (mid << 32) | (p00 & 0xffffffffu);
  hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

// The 64 bits of 2/pi of weights 2^-(p+1) .. 2^-(p+64); zero above the point.
std::uint64_t pi_bits(int p) {
  if (p <= -64) return 0;
  if (p < 0) return two_over_pi_bits[0] >> -p;
  int i = p / 64, sh = p % 64;
  if (sh == 0) return two_over_pi_bits[i];
  return (two_over_pi_bits[i] << sh) | (two_over_pi_bits[i + 1] >> (64 - sh));
}

// Reduction for large finite |x|: with |x| = M 2^q (M an integer of 53 bits), x 2/pi
// mod 4 depends only on the bits of 2/pi from weight 2^(2-q) down; 192 of them give
// the fraction to 2^-139, enough for the closest approach of a double to a multiple
// of pi/2. Returns k mod 4.
int reduce_huge(double ax, Dd& r) {
  std::uint64_t b = bits(ax);
  int q = int(b >> 52) - 1075;
  std::uint64_t m = (b & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  int s = q - 2;
  std::uint64_t y0 = pi_bits(s), y1 = pi_bits(s + 64), y2 = pi_bits(s + 128);
  // 192-bit fraction of m * 0.y0y1y2: words f0 (top), f1, f2.
  std::uint64_t h1, l1, h2, l2;
  mul64(m, y1, h1, l1);
  mul64(m, y2, h2, l2);
  std::uint64_t f2 = l2;
  std::uint64_t f1 = l1 + h2;
  std::uint64_t carry = f1 < l1 ? 1 : 0;
  std::uint64_t f0 = m * y0 + h1 + carry;

  int quadrant = int(f0 >> 62);
  f0 &= (std::uint64_t{1} << 62) - 1;
  bool neg = (f0 >> 61) != 0;  // fraction >= 1/2: reduce towards the next multiple
  if (neg) {
    ++quadrant;
    // 2^190 - f over the three words.
    f2 = ~f2 + 1;
    f1 = ~f1 + (f2 == 0 ? 1 : 0);
    f0 = (~f0 + (f2 == 0 && f1 == 0 ? 1 : 0)) & ((std::uint64_t{1} << 62) - 1);
  }
  // f = (f0 2^128 + f1 2^64 + f2) 2^-190 summed exactly from 32-bit pieces.
  std::uint64_t w[3] = {f0, f1, f2};
  double hi = 0.0, lo = 0.0;
  double weight = 0x1p-30;  // of the upper half of f0
  for (std::uint64_t word : w) {
    for (int half = 0; half < 2; ++half) {
      std::uint64_t piece = half == 0 ? word >> 32 : word & 0xffffffffu;
      Dd t = two_sum(hi, double(piece) * weight);
      hi = t.hi;
      lo += t.lo;
      weight *= 0x1p-32;
    }
  }
  Dd f = fast_two_sum(hi, lo);
  Dd p = two_prod(f.hi, pio2.hi);
  double pl = p.lo + (f.hi * pio2.lo + f.lo * pio2.hi);
  r = fast_two_sum(p.hi, pl);
  if (neg) r = {-r.hi, -r.lo};
  return quadrant & 3;
}

int reduce(double ax, Dd& r) {
  if (ax < medium_limit) return reduce_medium(ax, r);
  return reduce_huge(ax, r);
}

struct Split {
  double th;  // r - j/64, exact
  double rl;  // low part of r
  double t;   // th + rl rounded, for the polynomials
  double sm;  // sin t - t
  double cm;  // cos t - 1
  const Dd* s;
  const Dd* c;
};

// r = (rh, rl) with rh >= 0, rh < 53/64.
Split split_angle(double rh, double rl) {
  int j = int(round_int(rh * 64.0));
  double th = rh - double(j) * 0x1p-6;
  double t = th + rl;
  double t2 = t * t;
  double sm = (t * t2) * (S[1] + t2 * (S[2] + t2 * (S[3] + t2 * S[4])));
  double cm = t2 * (C[1] + t2 * (C[2] + t2 * (C[3] + t2 * C[4])));
  return {th, rl, t, sm, cm, &sin_table[j], &cos_table[j]};
}

double sin_kernel(Dd r) {
  bool neg = r.hi < 0.0;
  if (neg) r = {-r.hi, -r.lo};
  Split a = split_angle(r.hi, r.lo);
  const Dd& s = *a.s;
  const Dd& c = *a.c;
  Dd p = two_prod(c.hi, a.th);
  Dd u = two_sum(s.hi, p.hi);
  double lo = u.lo + (p.lo + (((s.lo + c.lo * a.t) + c.hi * a.rl) + (s.hi * a.cm + c.hi * a.sm)));
  double v = u.hi + lo;
  return neg ? -v : v;
}

double cos_kernel(Dd r) {
  if (r.hi < 0.0) r = {-r.hi, -r.lo};
  Split a = split_angle(r.hi, r.lo);
  const Dd& s = *a.s;
  const Dd& c = *a.c;
  Dd p = two_prod(s.hi, a.th);
  Dd u = fast_two_sum(c.hi, -p.hi);
  double lo = u.lo + (((c.lo - s.lo * a.t) - s.hi * a.rl) - p.lo + (c.hi * a.cm - s.hi * a.sm));
  return u.hi + lo;
}

constexpr double direct_limit = 0.78;  // below pi/4: no reduction

}  // namespace
}  // namespace portable::detail

namespace portable {

double sin(double x) {
  using namespace detail;
  double ax = abs(x);
  if (!(ax <= 0x1.fffffffffffffp1023)) return x - x;  // NaN, or inf: invalid
  if (ax < 0x1p-26) return x;                         // sin x = x - x^3/6 rounds to x
  double v;
  if (ax < direct_limit) {
    v = sin_kernel({ax, 0.0});
  } else {
    Dd r;
    int k = reduce(ax, r);
    v = (k & 1) != 0 ? cos_kernel(r) : sin_kernel(r);
    if ((k & 2) != 0) v = -v;
  }
  return negative(x) ? -v : v;
}

double cos(double x) {
  using namespace detail;
  double ax = abs(x);
  if (!(ax <= 0x1.fffffffffffffp1023)) return x - x;
  if (ax < 0x1p-27) return 1.0;  // cos x = 1 - x^2/2 rounds to 1
  if (ax < direct_limit) return cos_kernel({ax, 0.0});
  Dd r;
  int k = reduce(ax, r);
  double v = (k & 1) != 0 ? sin_kernel(r) : cos_kernel(r);
  return ((k + 1) & 2) != 0 ? -v : v;
}

}  // namespace portable
