// log x: x = 2^e m, m in [1,2); with c ~ 1/(1 + j/128) the nearest table point,
// log x = e ln2 - log c + log1p(m c - 1), where m c - 1 is formed exactly and is
// below 2^-8 in magnitude. The result is a double-double good to about 2^-75
// relative, which pow needs; log itself rounds it once.

#include "portable/dd.h"
#include "portable/math.h"

namespace portable::detail {

Dd log_dd(double x) {
  constexpr const auto& c = reciprocal;
  constexpr std::uint64_t mantissa = (std::uint64_t{1} << 52) - 1;
  std::uint64_t b = bits(x);
  int e = int(b >> 52) - 1023;
  if ((b >> 52) == 0) {  // subnormal
    b = bits(x * 0x1p54);
    e = int(b >> 52) - 1023 - 54;
  }
  std::uint64_t f = b & mantissa;
  int j = int((f + (std::uint64_t{1} << 44)) >> 45);  // nearest of (m - 1) 128, 0..128
  double m = from_bits(f | (std::uint64_t{1023} << 52));
  if (j >= log_upper) e += 1;

  Dd p = two_prod(m, log_inv[j]);
  Dd r = fast_two_sum(p.hi - 1.0, p.lo);  // p.hi - 1 is exact
  double rh = r.hi;
  Dd sq = two_prod(rh, rh);
  double sql = sq.lo + 2.0 * rh * r.lo;
  double tail = (rh * sq.hi) *
                (c[3] - rh * (c[4] - rh * (c[5] - rh * (c[6] - rh * (c[7] - rh * (c[8] - rh * (c[9] - rh * c[10])))))));

  double ed = double(e);
  const Dd& tab = log_table[j];
  Dd s1 = two_sum(ed * ln2_hi, tab.hi);
  Dd s2 = two_sum(s1.hi, rh);
  Dd s3 = two_sum(s2.hi, -0.5 * sq.hi);
  double lo = ((s1.lo + s2.lo) + s3.lo) + ((ed * ln2_lo + tab.lo) + ((r.lo - 0.5 * sql) + tail));
  return fast_two_sum(s3.hi, lo);
}

}  // namespace portable::detail

namespace portable {

double log(double x) {
  if (x != x) return x + x;
  if (x < 0.0) return detail::nan;
  if (x == 0.0) return -detail::inf;
  if (x == detail::inf) return x;
  return detail::log_dd(x).hi;
}

}  // namespace portable
