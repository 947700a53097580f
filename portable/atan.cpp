// atan and atan2: for 0 <= w <= 1 and c = j/64 the nearest table point,
// atan w = atan c + atan u, u = (w - c)/(1 + w c), |u| <= 1/128, with u formed in
// double-double; arguments above 1 go through pi/2 - atan(1/w).

#include "portable/dd.h"
#include "portable/math.h"

namespace portable::detail {
namespace {

constexpr const auto& inv = reciprocal;

// c - a and c + a rounded once, for |c.hi| >= |a.hi|.
double minus(const Dd& c, const Dd& a) {
  Dd s = fast_two_sum(c.hi, -a.hi);
  return s.hi + (s.lo + (c.lo - a.lo));
}
double plus(const Dd& c, const Dd& a) {
  Dd s = fast_two_sum(c.hi, a.hi);
  return s.hi + (s.lo + (c.lo + a.lo));
}

// num/den as a double-double for den in [1, 2) and num/den >= 2^-900.
Dd quotient(double num, double den) {
  double q = num / den;
  Dd m = two_prod(q, den);
  return {q, ((num - m.hi) - m.lo) / den};
}

// num and den scaled by one power of two so that den lies in [1, 2).
void to_unit(double& num, double& den) {
  if (den < 0x1p-1000) {
    num *= 0x1p54;
    den *= 0x1p54;
  }
  int e = int(bits(den) >> 52) - 1023;
  double f1 = pow2(-(e / 2));
  double f2 = pow2(-(e - e / 2));
  num = (num * f1) * f2;
  den = (den * f1) * f2;
}

}  // namespace

Dd atan_dd(double wh, double wl) {
  int j = int(round_int(wh * 64.0));
  double uh = wh, ul = wl;
  if (j != 0) {
    double c = double(j) * 0x1p-6;
    double nh = wh - c;  // exact
    Dd p = two_prod(wh, c);
    Dd d = fast_two_sum(1.0, p.hi);
    double dl = d.lo + (p.lo + wl * c);
    uh = (nh + wl) / d.hi;
    Dd m = two_prod(uh, d.hi);
    ul = ((((nh - m.hi) - m.lo) + wl) - uh * dl) / d.hi;
  }
  double u2 = uh * uh;
  double tail = (uh * u2) * (-inv[3] + u2 * (inv[5] + u2 * (-inv[7] + u2 * (inv[9] + u2 * -inv[11]))));
  const Dd& tab = atan_table[j];
  Dd s = two_sum(tab.hi, uh);
  double lo = s.lo + ((tab.lo + ul) + tail);
  return fast_two_sum(s.hi, lo);
}

double atan_unit(double w) {
  int j = int(round_int(w * 64.0));
  double c = double(j) * 0x1p-6;
  double u = j == 0 ? w : (w - c) / (1.0 + w * c);
  double u2 = u * u;
  double tail = (u * u2) * (-inv[3] + u2 * (inv[5] + u2 * (-inv[7] + u2 * (inv[9] + u2 * -inv[11]))));
  const Dd& tab = atan_table[j];
  return tab.hi + (u + (tail + tab.lo));
}

}  // namespace portable::detail

namespace portable {

double atan(double x) {
  using namespace detail;
  if (x != x) return x + x;
  double ax = abs(x);
  if (ax < 0x1p-27) return x;  // atan x = x - x^3/3 rounds to x
  double v;
  if (ax <= 1.0) {
    v = atan_dd(ax, 0.0).hi;
  } else {
    double wh = 1.0 / ax, wl = 0.0;
    if (ax < 0x1p60) {  // beyond, the low part of 1/x cannot reach the result
      Dd m = two_prod(wh, ax);
      wl = ((1.0 - m.hi) - m.lo) / ax;
    }
    v = minus(pio2, atan_dd(wh, wl));
  }
  return negative(x) ? -v : v;
}

double atan2(double y, double x) {
  using namespace detail;
  if (x != x || y != y) return x + y;
  double ay = abs(y), ax = abs(x);
  bool left = negative(x);  // x < 0 or x == -0
  double v;
  if (ay == inf || ax == inf) {
    if (ay == ax) {
      v = left ? three_pio4_d : pio4_d;
    } else if (ay == inf) {
      v = pio2.hi;
    } else {
      v = left ? pi.hi : 0.0;
    }
  } else if (ay == 0.0) {
    v = left ? pi.hi : 0.0;
  } else if (ax == 0.0) {
    v = pio2.hi;
  } else {
    bool steep = ay > ax;  // atan2 = pi/2 -+ atan(x/y)
    double num = steep ? ax : ay, den = steep ? ay : ax;
    Dd a{num / den, 0.0};
    if (a.hi >= 0x1p-900) {  // below, atan w rounds to w and pi +- w to pi
      to_unit(num, den);
      Dd w = quotient(num, den);
      a = atan_dd(w.hi, w.lo);
    }
    if (!steep) {
      v = left ? minus(pi, a) : a.hi;
    } else {
      v = left ? plus(pio2, a) : minus(pio2, a);
    }
  }
  return negative(y) ? -v : v;
}

}  // namespace portable
