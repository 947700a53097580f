// Case initialisation on a small case: grid, constants, the starting state, the
// debug records; the scale factors and the properties with the coefficients.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "format/units.h"
#include "tarvex/run/caseinit.h"
#include "tarvex/state/run.h"
#include "tests/support/process.h"

namespace {

constexpr double stebol = 5.669999936230852e-08;

struct Case {
  format::Units units{"tarvex", false};
  tarvex::Run run{units};
  tarvex::inputscommon& in = run.in;
  tarvex::pickcommon& pk = run.pk;

  Case() {
    units.open_memory_out(tarvex::udbg);
    units.open_memory_out(tarvex::uout);
    in.l = 3;
    in.s = 3;
    in.xo = 1;
    in.deltau = 0.2;
    in.tauo = 0;
    in.prfreq = 0.5;
    in.machno = 2;
    in.gaminf = 1.5;
    in.gambar = 1.25;
    in.stebol = stebol;
    in.epsone = 0.8;
    in.epsonep = 0.5;
    in.epsonpp = 0.25;
    in.mwstr = 12;
    in.mwo2 = 32;
    in.tdprime = 0.01;
    in.rodp = 2000;
    in.cpdp = 500;
    in.tprime = 0.02;
    in.rop = 1000;
    in.cpp = 250;
    const double theta[] = {0, 30, 90}, mdoto[] = {0.01, 0.02, 0.03}, deltao[] = {0.1, 0.2, 0.4};
    const double r[] = {1, 2, 4}, rs[] = {0.5, 1, 2};
    for (int n = 1; n <= 3; ++n) {
      in.theta(n) = theta[n - 1];
      in.mdoto(n) = mdoto[n - 1];
      in.deltao(n) = deltao[n - 1];
      in.r(n) = r[n - 1];
      in.rs(n) = rs[n - 1];
      for (int m = 1; m <= 3; ++m) in.t(m, n) = 100 * m + 10 * n;
    }
  }
  std::string dbg() const { return units.memory_out(tarvex::udbg); }
};

TEST(Caseinit, StepSizeTimeAndTheirRecord) {
  Case c;
  tarvex::caseinit(c.run);
  EXPECT_EQ(c.dbg(), "Initial tauZero,deltau,tau      0.0000      0.1000      0.1000\n");
  EXPECT_EQ(c.in.deltau, 0.1);
  EXPECT_EQ(c.pk.tau, 0.1);
  EXPECT_EQ(c.pk.dtold, 0.2);  // the step as read
  EXPECT_EQ(c.pk.tprint, 0.5);
  EXPECT_DOUBLE_EQ(c.pk.rodpc, 1e5);   // 0.01*2000*500 over the halved step
  EXPECT_DOUBLE_EQ(c.pk.ropcpp, 5e4);  // 0.02*1000*250 / 0.1
  EXPECT_EQ(c.units.memory_out(tarvex::uout), "");
}

TEST(Caseinit, CountersAndSwitches) {
  Case c;
  c.pk.itto = 7;
  c.pk.irocol = 2;
  c.pk.ifirst = 1;
  c.pk.itt = 4;
  c.pk.prdefer = 1;
  c.pk.dtstate = 1;
  tarvex::caseinit(c.run);
  EXPECT_EQ(c.pk.itto, 0);
  EXPECT_EQ(c.pk.irocol, 1);
  EXPECT_EQ(c.pk.ifirst, 0);
  EXPECT_EQ(c.pk.itt, 1);
  EXPECT_EQ(c.pk.prdefer, 0);
  EXPECT_EQ(c.pk.dtstate, 0);
  EXPECT_EQ(c.pk.lm1, 2);
  EXPECT_EQ(c.pk.lm2, 1);
  EXPECT_EQ(c.pk.sm1, 2);
  EXPECT_EQ(c.pk.sm2, 1);
  EXPECT_EQ(c.pk.kplot, 0);  // no plotting: the plot state is left alone
}

TEST(Caseinit, GridAndSpacings) {
  Case c;
  tarvex::caseinit(c.run);
  const double x[] = {0, 0.5, 1.0}, eta[] = {0, 0.5, 1.0};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(c.pk.x(k), x[k - 1]) << k;
    EXPECT_EQ(c.pk.eta(k), eta[k - 1]) << k;
  }
  EXPECT_EQ(c.pk.delxi, 0.5);
  EXPECT_EQ(c.pk.deleta, 0.5);
  EXPECT_EQ(c.pk.delxisq, 0.25);
  EXPECT_EQ(c.pk.delesq, 0.25);
  EXPECT_EQ(c.pk.twdelxi, 1.0);
  EXPECT_EQ(c.pk.xodxi, 0.5);
  EXPECT_EQ(c.pk.xdxisq, 0.25);
}

TEST(Caseinit, EachStationAddsTheSpacingToThePrevious) {
  Case c;
  c.in.l = 20;
  c.in.xo = 1.9;
  tarvex::caseinit(c.run);
  // The spacing 1.9/19 is 0.09999999999999999; the sum drifts away from (N-1)
  // times the spacing (1.9 at N = 20).
  EXPECT_EQ(c.pk.x(2), 0.09999999999999999);
  EXPECT_EQ(c.pk.x(11), 0.9999999999999999);
  EXPECT_EQ(c.pk.x(14), 1.3);
  EXPECT_EQ(c.pk.x(16), 1.5000000000000002);
  EXPECT_EQ(c.pk.x(20), 1.9000000000000006);
}

TEST(Caseinit, ConstantsOfTheCase) {
  Case c;
  tarvex::caseinit(c.run);
  EXPECT_EQ(c.pk.pid2, 1.5707963705062866);
  EXPECT_EQ(c.pk.eight3, 2.6666667461395264);
  EXPECT_EQ(c.pk.twogi, 1.0);                                // 2 / (4 * 0.5)
  EXPECT_EQ(c.pk.gimach, 1.0 / 6);                           // 1 / (4 * 1.5)
  EXPECT_EQ(c.pk.expg, 0.2);                                 // 0.25 / 1.25
  EXPECT_NEAR(c.pk.gg, 2 * std::pow(1.0 / 3, 0.25), 1e-15);  // 2 * ((1+1)*0.2*(5/6))^(1/4)
  EXPECT_EQ(c.pk.sigma, stebol);
  EXPECT_EQ(c.pk.sig, stebol * 0.8);
  EXPECT_EQ(c.pk.sigp, stebol * 0.5);
  EXPECT_EQ(c.pk.sigdp, stebol * 0.25);
  EXPECT_EQ(c.pk.rsto2, 0.375);
}

TEST(Caseinit, StartingStateOfTheStations) {
  Case c;
  for (int n = 1; n <= 3; ++n) c.pk.tchange(1, n) = 5;
  tarvex::caseinit(c.run);
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(c.pk.mdot(n), c.in.mdoto(n));
    EXPECT_EQ(c.pk.mcdot(n), c.in.mdoto(n));
    EXPECT_EQ(c.pk.msdot(n), c.in.mdoto(n));
    EXPECT_EQ(c.pk.delta(n), c.in.deltao(n));
    for (int m = 1; m <= 3; ++m) {
      EXPECT_EQ(c.pk.tt(m, n), 100 * m + 10 * n);
      EXPECT_EQ(c.pk.tchange(m, n), 1000.0);
    }
  }
  EXPECT_EQ(c.pk.tt(4, 1), 0);  // outside the s x l block
}

TEST(Caseinit, AnglesConvertWithTheSinglePrecisionDegree) {
  Case c;
  tarvex::caseinit(c.run);
  EXPECT_EQ(c.in.theta(1), 0);
  EXPECT_EQ(c.pk.cost(1), 1);
  EXPECT_EQ(c.pk.sint(1), 0);
  EXPECT_EQ(c.in.theta(2), 0.5235987715423107);
  EXPECT_EQ(c.in.theta(3), 1.5707963146269321);
  EXPECT_EQ(c.pk.cost(3), 1.2167964475066282e-08);
  EXPECT_EQ(c.pk.sint(3), 0.9999999999999999);
  EXPECT_NEAR(c.pk.sint(2), 0.5, 1e-8);

  // A later case that does not give theta converts the radians once more, and
  // halves the step it left.
  tarvex::caseinit(c.run);
  EXPECT_EQ(c.in.theta(3), 1.5707963146269321 * 0.01745329238474369);
  EXPECT_EQ(c.in.deltau, 0.05);
}

TEST(Caseinit, PlottingStartsTheTapes) {
  testsupport::TempDir dir;
  Case c;
  for (int u = 7; u <= 9; ++u) ASSERT_TRUE(c.units.open_tape(u, (dir / ("tarvex.f" + std::to_string(u))).string()));
  c.in.iplot = 1;
  c.pk.kplot = 9;
  c.pk.nprint = 4;
  tarvex::caseinit(c.run);
  EXPECT_EQ(c.pk.kplot, 1);
  EXPECT_EQ(c.pk.nprint, 0);
  c.units.close_all(0);
  // One contour record: 3 pairs of doubles framed by two byte counts.
  EXPECT_EQ(testsupport::read_file(dir / "tarvex.f7").size(), 4u + 48u + 4u);
  EXPECT_EQ(testsupport::read_file(dir / "tarvex.f8").size(), 0u);
}

TEST(Scalefactors, MetricOfEveryNode) {
  Case c;
  tarvex::caseinit(c.run);
  tarvex::scalefactors(c.run);
  EXPECT_EQ(c.dbg().substr(c.dbg().find('\n') + 1), " Scale factors h1,h2,h3 have been computed.\n");
  for (int n = 1; n <= 3; ++n) {
    // Back face: no depth, no stretching, the radius of the station.
    EXPECT_EQ(c.pk.y(1, n), 0);
    EXPECT_EQ(c.pk.h1(1, n), 1);
    EXPECT_EQ(c.pk.h3(1, n), c.in.rs(n));
    // Heated surface: depth delta, h1 = 1 + delta/r = 1.1 at every station.
    EXPECT_EQ(c.pk.y(3, n), c.pk.delta(n));
    EXPECT_DOUBLE_EQ(c.pk.h1(3, n), 1.1);
    for (int m = 1; m <= 3; ++m) EXPECT_EQ(c.pk.h2(m, n), 1);
  }
  EXPECT_EQ(c.pk.y(2, 3), 0.2);
  EXPECT_EQ(c.pk.h1(2, 3), 1.05);
  EXPECT_DOUBLE_EQ(c.pk.h3(3, 1), 0.6);
  EXPECT_DOUBLE_EQ(c.pk.h3(3, 2), 1 + 0.2 * std::cos(0.5235987715423107));
  EXPECT_EQ(c.pk.h3(3, 3), 2 + 0.4 * 1.2167964475066282e-08);
}

// cp = 1000 + T; ckxi = 1 + T/1000 + 2x over two positions; cketa = 5 + 2T/1000
// as a single block (no depth values).
void tables(tarvex::inputscommon& in) {
  in.mcp = 1;
  in.ncp = 2;
  in.ttabcp(1) = 0, in.ttabcp(2) = 1000;
  in.cptab(1) = 1000, in.cptab(2) = 2000;
  in.nckxi = 4;
  in.nxi = 2;
  in.ttckxi(1) = 0, in.ttckxi(2) = 1000;
  in.xitab(1) = 0, in.xitab(2) = 1;
  for (int k = 1; k <= 4; ++k) in.ckxitab(k) = k;
  in.ncketa = 2;
  in.neta = 0;
  in.ttcketa(1) = 0, in.ttcketa(2) = 1000;
  in.cketatb(1) = 5, in.cketatb(2) = 7;
}

TEST(Properties, PropertiesSlopeAndCoefficients) {
  Case c;
  tables(c.in);
  tarvex::caseinit(c.run);
  tarvex::scalefactors(c.run);
  tarvex::properties(c.run);
  const std::string dbg = c.dbg();
  EXPECT_EQ(dbg.substr(dbg.rfind('\n', dbg.size() - 2) + 1), " Finished DISCOT at tau=  0.10000000000000001     \n");

  auto near = [](double a, double b) { EXPECT_NEAR(a, b, 1e-14 * std::fabs(b)); };
  // Node (3, 2): T = 320, x = 0.5, delta 0.2, h1 = 1.1.
  near(c.pk.cp(3, 2), 1320);
  near(c.pk.ckxi(3, 2), 2.32);
  near(c.pk.cketa(3, 2), 5.64);
  EXPECT_EQ(c.pk.aa(1), 0);
  near(c.pk.aa(2), 0.3);  // (0.4 - 0.1) / (1 * 1)
  near(c.pk.aa(3), 0.5);  // (3*0.4 - 4*0.2 + 0.1) / 1
  const double h3 = 1 + 0.2 * std::cos(0.5235987715423107);
  near(c.pk.d(3, 2), h3 * 2.32 / 1.1);
  near(c.pk.e(3, 2), 1.1 * h3 * 5.64);
  near(c.pk.f(3, 2), h3 * 2.32 / 1.1 * 0.3 / 0.2);
  // Node (1, 3) on the back face: T = 130, x = 1.
  near(c.pk.cp(1, 3), 1130);
  near(c.pk.ckxi(1, 3), 3.13);
  near(c.pk.d(1, 3), 2 * 3.13);
  near(c.pk.e(1, 3), 2 * 5.26);
  EXPECT_EQ(c.pk.f(1, 3), 0);
  // Node (2, 1): T = 210, x = 0.
  near(c.pk.ckxi(2, 1), 1.21);
  near(c.pk.cketa(2, 1), 5.42);
}

TEST(Properties, ASpecificHeatTableOutOfOrderEndsTheRun) {
  Case c;
  tables(c.in);
  c.in.ttabcp(2) = 0;
  tarvex::caseinit(c.run);
  tarvex::scalefactors(c.run);
  int status = -1;
  try {
    tarvex::properties(c.run);
  } catch (const format::RunEnd& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.units.memory_out(tarvex::uout).rfind(" Table below out of order for ftlup  at position     2\n", 0), 0u);
}

// The order of a table is checked at its first lookup in a case: a table that
// went out of order after it (no program does that; the test does, to see the
// check) is not checked again in the case, and is at the next case start.
TEST(Properties, ATableIsCheckedAtItsFirstLookupInEachCase) {
  Case c;
  tables(c.in);
  tarvex::caseinit(c.run);
  tarvex::scalefactors(c.run);
  tarvex::properties(c.run);
  EXPECT_TRUE(c.run.lookups.cp.checked);
  c.in.ttabcp(2) = 0;
  tarvex::properties(c.run);  // the same case: not checked again
  EXPECT_EQ(c.units.memory_out(tarvex::uout), "");
  int status = -1;
  try {
    tarvex::caseinit(c.run);  // the next case
    tarvex::scalefactors(c.run);
    tarvex::properties(c.run);
  } catch (const format::RunEnd& e) {
    status = e.status;
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(c.units.memory_out(tarvex::uout).rfind(" Table below out of order for ftlup  at position     2\n", 0), 0u);
}

}  // namespace
