// x^y = e^(y log|x|) with log|x| and the product in double-double, so that the
// exponential sees its argument to about 2^-70 and rounds once.

#include "portable/dd.h"
#include "portable/math.h"

namespace pm {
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

}  // namespace pm
