// Recession of the surface and the heating distribution rebuilt from its shape.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "format/units.h"
#include "portable/math.h"
#include "tarvex/state/run.h"
#include "tarvex/thermal/adjust.h"

namespace {

struct Body {
  format::Units units{"tarvex", false};
  tarvex::Run run{units};
  tarvex::inputscommon& in = run.in;
  tarvex::pickcommon& pk = run.pk;

  explicit Body(int l) {
    in.l = l;
    in.s = 3;
    pk.lm1 = l - 1;
    pk.pid2 = 1.5707963705062866;
    // machno 2, gaminf 1.5, gambar 1.25.
    pk.twogi = 1;
    pk.gimach = 1.0 / 6;
    pk.expg = 0.2;
    pk.gg = 2 * std::sqrt(std::sqrt(2 * 0.2 * (1 - 1.0 / 6)));
  }
};

TEST(Adjust, WithoutRecessionTheSurfaceStaysPut) {
  Body b(3);
  const double rs[] = {0, 1, 2}, zs[] = {0, 0.5, 1.5}, delta[] = {0.1, 0.2, 0.3}, cost[] = {1, 0.6, 0};
  for (int n = 1; n <= 3; ++n) {
    b.in.rs(n) = rs[n - 1];
    b.in.zs(n) = zs[n - 1];
    b.pk.delta(n) = b.in.deltao(n) = delta[n - 1];
    b.pk.cost(n) = cost[n - 1];
    b.pk.sint(n) = 0.8;
    b.in.prat(n) = 0.25;
    b.in.qrat(n) = 0.75;
  }
  b.pk.qc1 = 3;
  b.pk.qr1 = 4;
  tarvex::adjust(b.run);
  EXPECT_EQ(b.pk.rss(1), 0.1);
  EXPECT_EQ(b.pk.rss(2), 1 + 0.2 * 0.6);
  EXPECT_EQ(b.pk.rss(3), 2);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(b.in.zs(n), zs[n - 1]);
    // iadjust 0: the heating distribution is left as it was.
    EXPECT_EQ(b.in.prat(n), 0.25);
    EXPECT_EQ(b.in.qrat(n), 0.75);
  }
  EXPECT_EQ(b.pk.qc1, 3);
  EXPECT_EQ(b.pk.qr1, 4);
}

TEST(Adjust, TheSurfaceMovesInwardByTheThicknessLost) {
  Body b(3);
  for (int n = 1; n <= 3; ++n) {
    b.in.zs(n) = n;
    b.in.deltao(n) = 0.5;
    b.pk.delta(n) = 0.5 - 0.125 * n;
    b.pk.sint(n) = 0.5;
  }
  tarvex::adjust(b.run);
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(b.in.zs(n), n + 0.0625 * n) << n;
}

// A cone of slope 1 from the stagnation point: the surface points are
// (zs, rss) = (c q(n), c q(n)), with no thickness. Every station but the first
// then has the inclination pid2 - atan(1) and the same pressure ratio P and
// velocity U, so the integrand is g(n) = c^2 q(n)^2 P U. The surface distances
// S(n) come from the metric factors h1 of the surface row and the spacing x(2).
struct Cone {
  Body b;
  double c = 0.5;
  std::vector<double> q;
  Cone(double spacing, const std::vector<double>& h1, const std::vector<double>& place)
      : b(static_cast<int>(h1.size())), q(place) {
    b.in.iadjust = 1;
    b.in.rnsi = 1;
    b.pk.qc1 = 8;
    b.pk.qr1 = 8;
    b.pk.x(2) = spacing;
    for (int n = 1; n <= b.in.l; ++n) {
      b.pk.h1(3, n) = h1[n - 1];
      b.pk.h1(2, n) = 1e6;  // rows below the surface play no part
      b.in.rs(n) = b.in.zs(n) = c * q[n - 1];
    }
  }
  double pressure() const { return b.in.prat(2); }
  double velocity() const { return std::sqrt(2 * (1 - std::pow(pressure(), 0.2))); }
  double g(int n) const { return c * q[n - 1] * c * q[n - 1] * pressure() * velocity(); }
  // I(2): Simpson on [0, S(2)] with 0 at the stagnation point and the midpoint
  // value from the means of the two stations.
  double first(double s2) const {
    double p1 = b.in.prat(1);
    double u1 = std::sqrt(2 * (1 - std::pow(p1, 0.2)));
    double gm = (c * q[1] / 2) * (c * q[1] / 2) * (p1 + pressure()) * (u1 + velocity()) / 4;
    return s2 * (4 * gm + g(2)) / 6;
  }
  // The ratio of Lees from the integral; the nose circle through the first two
  // points has the radius c q(2).
  double lees(int n, double integral) const {
    return pressure() * velocity() * c * q[n - 1] * std::sqrt(c * q[1]) / (b.pk.gg * std::sqrt(integral));
  }
};

void expectnear(double actual, double expected, double rel, int n) {
  EXPECT_NEAR(actual, expected, rel * std::fabs(expected)) << "station " << n;
}

void commonchecks(Cone& k) {
  tarvex::inputscommon& in = k.b.in;
  EXPECT_EQ(in.qrat(1), 1);
  EXPECT_LE(in.prat(1), 1);
  EXPECT_NEAR(in.prat(1), 1, 1e-15);
  // cos^2 of (pi/4 + 4.4e-8) * 5/6 + 1/6
  EXPECT_NEAR(k.pressure(), 7.0 / 12, 1e-7);
  for (int n = 2; n <= in.l; ++n) EXPECT_EQ(in.prat(n), k.pressure()) << n;
  // The nose radius c q(2) against rnsi = 1.
  expectnear(k.b.pk.rns, k.c * k.q[1], 1e-15, 0);
  expectnear(k.b.pk.qc1, 8 * std::sqrt(1 / (k.c * k.q[1])), 1e-15, 0);
  expectnear(k.b.pk.qr1, 8 * k.c * k.q[1], 1e-15, 0);
}

TEST(Adjust, EqualSpacingIsSimpsonsRule) {
  // Equal distances 0.1 apart; the points placed so that g is no polynomial.
  const double h = 0.1;
  Cone k(h, {1, 1, 1, 1, 1}, {0, 1, 1.5, 3, 3.2});
  tarvex::adjust(k.b.run);
  commonchecks(k);
  double i2 = k.first(h);
  double i3 = 2 * h / 6 * (k.g(1) + 4 * k.g(2) + k.g(3));
  double i4 = i2 + 2 * h / 6 * (k.g(2) + 4 * k.g(3) + k.g(4));
  double i5 = i3 + 2 * h / 6 * (k.g(3) + 4 * k.g(4) + k.g(5));
  const double integral[] = {0, i2, i3, i4, i5};
  for (int n = 2; n <= 5; ++n) expectnear(k.b.in.qrat(n), k.lees(n, integral[n - 1]), 1e-13, n);
}

TEST(Adjust, ThreeStationsNeedNoAccumulation) {
  const double h = 0.1;
  Cone k(h, {1, 1, 1}, {0, 1, 1.5});
  tarvex::adjust(k.b.run);
  commonchecks(k);
  expectnear(k.b.in.qrat(2), k.lees(2, k.first(h)), 1e-13, 2);
  expectnear(k.b.in.qrat(3), k.lees(3, 2 * h / 6 * (k.g(1) + 4 * k.g(2) + k.g(3))), 1e-13, 3);
}

TEST(Adjust, UnequalPanelsIntegrateAParabolaExactly) {
  // h1 = 1, 1, 3, 1, 1 at spacing 1: S = 0, 1, 3, 5, 6, panels of 1 and 2, 2 and
  // 2, 2 and 1. With the points at q = S the integrand is G S^2, G = c^2 P U.
  const std::vector<double> s = {0, 1, 3, 5, 6};
  Cone k(1, {1, 1, 3, 1, 1}, s);
  tarvex::adjust(k.b.run);
  commonchecks(k);
  const double gcoef = k.c * k.c * k.pressure() * k.velocity();
  auto cube = [](double v) { return v * v * v; };
  double i2 = k.first(1);
  const double integral[] = {0, i2, gcoef * cube(3) / 3, i2 + gcoef * (cube(5) - 1) / 3, gcoef * cube(6) / 3};
  for (int n = 2; n <= 5; ++n) expectnear(k.b.in.qrat(n), k.lees(n, integral[n - 1]), 1e-13, n);
}

// A graphite sphere-cone nosetip part way through its heating pulse: four
// stations on the 35 mm sphere of the back face, four down the 45-degree cone,
// the wall thinned more near the nose. Mach 25, gaminf 1.4, gambar 1.2.
struct SphereCone {
  static constexpr int l = 8;
  const double rs[l] = {0.0, 0.0090587, 0.0175, 0.0247487, 0.0312279, 0.0377071, 0.0441863, 0.0506655};
  const double zs[l] = {0.0, 0.0017037, 0.0066987, 0.0146447, 0.0211239, 0.0276031, 0.0340823, 0.0405615};
  const double theta[l] = {90, 75, 60, 45, 45, 45, 45, 45};
  const double r[l] = {0.035, 0.035, 0.035, 0.035, 1000, 1000, 1000, 1000};
  const double delta[l] = {0.0125, 0.01275, 0.013, 0.01325, 0.0135, 0.01375, 0.014, 0.01425};
  const double xo = 0.064141;
  double gimach = 1 / (25.0 * 25.0 * 1.4);
  double twogi = 2 / (25.0 * 25.0 * (1.4 - 1));
  double expg = (1.2 - 1) / 1.2;
  double gg = 2 * std::sqrt(std::sqrt((twogi + 1) * expg * (1 - gimach)));

  double cost(int n) const { return std::cos(theta[n - 1] * 0.017453292519943295); }
  double sint(int n) const { return std::sin(theta[n - 1] * 0.017453292519943295); }
  // The metric factor of the surface coordinate on the heated surface.
  double h1(int n) const { return 1 + 1.0 * delta[n - 1] / r[n - 1]; }
  double spacing() const { return 0 + xo / (l - 1); }

  // Surface distance with the interior metric factors summed on their own
  // (interior) or carried on from the half-sum of the end terms (running).
  double distance(int n, bool interior) const {
    if (n == 1) return 0;
    double half = (h1(1) + h1(n)) / 2;
    double sum = interior ? 0 : half;
    for (int j = 2; j < n; ++j) sum += h1(j);
    return spacing() * (interior ? half + sum : sum);
  }

  // The heating ratio of Lees at every station for the given surface distances,
  // worked from the station data alone.
  std::vector<double> lees(bool interior) const {
    std::vector<double> rad(l + 1), p(l + 1), u(l + 1), g(l + 1), dist(l + 1), area(l + 1), ratio(l + 1);
    for (int n = 1; n <= l; ++n) rad[n] = rs[n - 1] + delta[n - 1] * cost(n);
    for (int n = 1; n <= l; ++n) {
      double slope = 0;
      if (n > 1) {
        int lo = n - 1, hi = n < l ? n + 1 : l;  // one-sided at the last station
        slope = 1.5707963705062866 - portable::atan((rad[hi] - rad[lo]) / (zs[hi - 1] - zs[lo - 1]));
      }
      double c = portable::cos(slope);
      p[n] = c * c * (1 - gimach) + gimach;
      u[n] = std::sqrt((twogi + 1) * (1 - portable::pow(p[n], expg)));
      g[n] = rad[n] * rad[n] * (p[n] * u[n]);
      dist[n] = distance(n, interior);
    }
    double mid = (rad[1] + rad[2]) / 2;
    area[2] = dist[2] * (4 * (mid * mid * ((p[1] + p[2]) * (u[1] + u[2])) / 4) + g[2]) / 6;
    for (int n = 3; n <= l; ++n) {
      double a = dist[n - 2], b = dist[n - 1], c = dist[n];
      double wa = (3 * b - 2 * a - c) / ((a - b) * (a - c));
      double wc = (2 * c + a - 3 * b) / ((c - a) * (c - b));
      double middle = g[n - 1] * (a - c) / ((b - a) * (b - c));
      area[n] = ((c - a) * (c - a) / 6) * (g[n - 2] * wa + middle + g[n] * wc) + (n > 3 ? area[n - 2] : 0);
    }
    double z2 = zs[1], r2 = rad[2];
    double nose = (0 * 0 + (z2 * z2 + r2 * r2 - 2 * z2 * 0)) / (2 * (z2 - 0));
    ratio[1] = 1;
    for (int n = 2; n <= l; ++n) ratio[n] = p[n] * u[n] * rad[n] * std::sqrt(nose) / (gg * std::sqrt(area[n]));
    return ratio;
  }

  void load(Body& b) const {
    b.in.iadjust = 1;
    b.in.rnsi = 0.05;
    b.pk.qc1 = 5.0e6;
    b.pk.qr1 = 0;
    b.pk.gimach = gimach;
    b.pk.twogi = twogi;
    b.pk.expg = expg;
    b.pk.gg = gg;
    b.pk.x(2) = spacing();
    for (int n = 1; n <= l; ++n) {
      b.in.rs(n) = rs[n - 1];
      b.in.zs(n) = zs[n - 1];
      b.pk.delta(n) = b.in.deltao(n) = delta[n - 1];
      b.pk.cost(n) = cost(n);
      b.pk.sint(n) = sint(n);
      b.pk.h1(b.in.s, n) = h1(n);
    }
  }
};

TEST(Adjust, SurfaceDistanceSumsTheInteriorFactorsFirst) {
  SphereCone body;
  Body b(SphereCone::l);
  b.in.s = 5;
  body.load(b);
  tarvex::adjust(b.run);
  const std::vector<double> interior = body.lees(true);
  const std::vector<double> running = body.lees(false);
  // Up to station 4 both orders add the same numbers in the same way; stations
  // 5 to 8 of this body round differently in the last bit.
  for (int n = 2; n <= 4; ++n) EXPECT_EQ(body.distance(n, true), body.distance(n, false)) << n;
  for (int n = 5; n <= SphereCone::l; ++n) EXPECT_NE(body.distance(n, true), body.distance(n, false)) << n;
  EXPECT_NE(interior[5], running[5]);
  for (int n = 1; n <= SphereCone::l; ++n) EXPECT_EQ(b.in.qrat(n), interior[n]) << "station " << n;
}

TEST(Adjust, StagnationPressureRatioNeverExceedsOne) {
  for (double gimach : {1.0 / 6, 0.1, 0.3, 1.0 / 3, 0.7, 1e-3, 1e-17, 0.5, 0.9}) {
    Cone k(0.1, {1, 1, 1}, {0, 1, 2});
    k.b.pk.gimach = gimach;
    tarvex::adjust(k.b.run);
    EXPECT_LE(k.b.in.prat(1), 1) << gimach;
    EXPECT_EQ(k.b.in.qrat(1), 1) << gimach;
    EXPECT_TRUE(std::isfinite(k.b.in.qrat(2))) << gimach;
  }
}

}  // namespace
