// The receding surface of a body of revolution and, on request, the heating
// distribution rebuilt from its new shape: nose radius, stagnation heating at
// that radius, modified-Newtonian pressure and the laminar heating ratio of Lees.
#include "tarvex/thermal/adjust.h"

#include <cmath>

#include "portable/math.h"

namespace tarvex {

namespace {

constexpr int stations = rvec<20>::size();

// Simpson's rule over [a, c] through three stations at unequal spacing.
double panel(double a, double b, double c, double ga, double gb, double gc) {
  double d1 = a - c;
  double d2 = (a - b) * d1;
  double d3 = (b - a) * (b - c);
  double d4 = (c - a) * (c - b);
  double w1 = (3 * b - 2 * a - c) / d2;
  double w3 = (2 * c + a - 3 * b) / d4;
  return ((c - a) * (c - a) / 6) * (ga * w1 + gb * d1 / d3 + gc * w3);
}

}  // namespace

void adjust(Run& run) {
  inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  const int l = in.l;
  const int s = in.s;

  // The surface point moves inward by the thickness lost since the last call.
  for (int n = 1; n <= l; ++n) {
    pk.rss(n) = in.rs(n) + pk.delta(n) * pk.cost(n);
    in.zs(n) = in.zs(n) + (in.deltao(n) - pk.delta(n)) * pk.sint(n);
  }
  if (in.iadjust == 0) return;

  // The circle centred on the axis through the first two surface points.
  const double z1 = in.zs(1);
  const double z2 = in.zs(2);
  const double r2 = pk.rss(2);
  pk.rns = (z1 * z1 + (z2 * z2 + r2 * r2 - 2 * z2 * z1)) / (2 * (z2 - z1));
  const double rootrns = std::sqrt(pk.rns);

  // Looked up afresh every step, so the scaling does not compound.
  pk.qc1 = std::sqrt(in.rnsi / pk.rns) * pk.qc1;
  pk.qr1 = (pk.qr1 * pk.rns) / in.rnsi;

  double incline[stations];
  incline[0] = 0;
  for (int n = 2; n <= l - 1; ++n)
    incline[n - 1] = pk.pid2 - portable::atan((pk.rss(n + 1) - pk.rss(n - 1)) / (in.zs(n + 1) - in.zs(n - 1)));
  incline[l - 1] = pk.pid2 - portable::atan((pk.rss(l) - pk.rss(pk.lm1)) / (in.zs(l) - in.zs(pk.lm1)));

  double vel[stations];
  double g[stations];
  for (int n = 1; n <= l; ++n) {
    double c = portable::cos(incline[n - 1]);
    in.prat(n) = c * c * (1 - pk.gimach) + pk.gimach;
    vel[n - 1] = std::sqrt((pk.twogi + 1) * (1 - portable::pow(in.prat(n), pk.expg)));
    g[n - 1] = pk.rss(n) * pk.rss(n) * (in.prat(n) * vel[n - 1]);
  }

  double integral[stations];
  for (double& v : integral) v = g[0];
  in.qrat(1) = 1;

  // Distance along the surface: trapezoidal sum of the surface metric factor,
  // the interior terms summed on their own from zero upward, then added to the
  // half-sum of the end terms.
  // (Each station's interior sum is the one before it plus one more term: the
  // same additions in the same order.)
  double dist[stations];
  dist[0] = 0;
  double interior = 0;
  for (int n = 2; n <= l; ++n) {
    if (n >= 3) interior = interior + pk.h1(s, n - 1);
    dist[n - 1] = pk.x(2) * ((pk.h1(s, 1) + pk.h1(s, n)) / 2 + interior);
  }

  for (int n = 2; n <= l; ++n) {
    if (n == 2) {
      // Simpson's rule on [0, S(2)] with the integrand taken as 0 at the
      // stagnation point and the midpoint value from the mean of both stations.
      double rmid = (pk.rss(1) + pk.rss(2)) / 2;
      double gm = rmid * rmid * ((in.prat(1) + in.prat(2)) * (vel[0] + vel[1])) / 4;
      integral[1] = dist[1] * (4 * gm + g[1]) / 6;
    } else {
      double v = panel(dist[n - 3], dist[n - 2], dist[n - 1], g[n - 3], g[n - 2], g[n - 1]);
      // Even and odd stations accumulate separately, from I(2) and I(3).
      integral[n - 1] = n == 3 ? v : v + integral[n - 3];
    }
    in.qrat(n) = in.prat(n) * vel[n - 1] * pk.rss(n) * rootrns / (pk.gg * std::sqrt(integral[n - 1]));
  }
}

}  // namespace tarvex
