// x^y = e^(y log|x|) with log|x| and the product in double-double, so that the
// exponential sees its argument to about 2^-70 and rounds once.

#include <cmath>

#include "portable/dd.h"
#include "portable/math.h"

namespace portable {
namespace {

enum class Parity { none, odd, even };  // of an integer y; none if y is no integer

Parity parity(double y) {
  double ay = detail::abs(y);
  if (ay >= 0x1p53) return Parity::even;
  if (detail::round_int(ay) != ay) return Parity::none;
  return (static_cast<std::uint64_t>(ay) & 1) != 0 ? Parity::odd : Parity::even;
}

// For x = 2^e and an integer e y the result is a power of two, rounded here exactly
// (2^-1075 lies half-way between 0 and the least subnormal and goes to 0).
bool power_of_two(double ax, double y, double& v) {
  std::uint64_t b = detail::bits(ax);
  if ((b & ((std::uint64_t{1} << 52) - 1)) != 0 || (b >> 52) == 0) return false;
  if (detail::abs(y) > 1e4) return false;
  detail::Dd n = detail::two_prod(double(int(b >> 52) - 1023), y);
  if (n.lo != 0.0 || detail::round_int(n.hi) != n.hi) return false;
  int k = int(n.hi);
  if (k > 1023) {
    v = detail::inf;
  } else if (k >= -1022) {
    v = detail::pow2(k);
  } else if (k >= -1074) {
    v = detail::pow2(k + 600) * 0x1p-600;
  } else {
    v = 0.0;
  }
  return true;
}

// x^0.5 for finite x > 0: the square root, rounded once like every IEEE
// operation, when sqrt(x) lies clearly away from a half-way point between two
// doubles; there the exponential below, which sees its argument to about
// 2^-70, rounds to the same double. With s = sqrt(x) and r = x - s^2 (formed
// exactly but for one rounding of r), sqrt(x) - s is about r / (2s); it must
// stay within 63/64 of half the spacing of the doubles below s, so that
// sqrt(x) lies at least 2^-61 of itself from any half-way point.
bool square_root(double x, double& v) {
  if (!(x >= 0x1p-900 && x <= 0x1p1000)) return false;
  const double s = std::sqrt(x);
  const detail::Dd sq = detail::two_prod(s, s);
  const double r = (x - sq.hi) - sq.lo;
  const double below = s - detail::from_bits(detail::bits(s) - 1);  // the spacing below s, exact
  if (!(detail::abs(r) <= (s * below) * 0.984375)) return false;
  v = s;
  return true;
}

}  // namespace

double pow(double x, double y) {
  using detail::inf;
  if (y == 0.0 || x == 1.0) return 1.0;
  if (x != x || y != y) return x + y;
  double ax = detail::abs(x);
  double ay = detail::abs(y);
  if (ay == inf) {
    if (ax == 1.0) return 1.0;
    return (ax < 1.0) == (y < 0.0) ? inf : 0.0;
  }
  Parity py = parity(y);
  bool flip = detail::negative(x) && py == Parity::odd;  // the result takes x's sign
  if (ax == 0.0 || ax == inf) {
    bool big = (ax == 0.0) == (y < 0.0);
    double v = big ? inf : 0.0;
    return flip ? -v : v;
  }
  if (x < 0.0 && py == Parity::none) return detail::nan;
  double v;
  if (power_of_two(ax, y, v)) return flip ? -v : v;
  if (y == 0.5 && square_root(x, v)) return v;

  detail::Dd l = detail::log_dd(ax);
  double zh = y * l.hi;
  if (zh > 710.0) {
    v = inf;
  } else if (zh < -746.0) {
    v = 0.0;
  } else {
    detail::Dd z = detail::two_prod(y, l.hi);
    v = detail::exp_dd(z.hi, z.lo + y * l.lo);
  }
  return flip ? -v : v;
}

}  // namespace portable
