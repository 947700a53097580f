// Surface heat balance (sqaero) and mass-loss rates (sqaerom) on two small
// hand-computed stations.
#include <gtest/gtest.h>

#include <cmath>

#include "format/units.h"
#include "tarvex/state/run.h"
#include "tarvex/thermal/sqaero.h"

namespace {

// Two stations, surface row 3. At tau = 1: alphac 0.5, alphas 0.25, he 1e7,
// pstag 2, qc1 1e6, qr1 1e5, tb 300^4. Surface temperatures 2000 and 1000 give
// hw = 2e6 and 1e6 (hw = 1000 T), alpha 0.8. Station ratios 1 and 0.5 for qrat,
// qrrat and prat. hc over 7 temperatures (500..3500) by 4 pressures (1..4)
// holds 1e6 * (temperature index) + 1e7 * (pressure index); elam is 0.5 and
// hcomb 1e7 everywhere.
struct Surface {
  format::Units units{"tarvex", false};
  tarvex::Run run{units};
  tarvex::inputscommon& in = run.in;
  tarvex::pickcommon& pk = run.pk;

  Surface() {
    units.open_memory_out(tarvex::uout);
    in.l = 2;
    in.s = 3;
    in.cordsy = 1;  // no recession adjustment
    in.malpha = in.mhw = in.malphc = in.malphs = in.mhe = in.mpstag = in.mqc = in.mqr = in.mtb = 1;
    in.nalpha = 1, in.alphat(1) = 0.8;
    in.nhw = 2, in.ttabhw(1) = 0, in.ttabhw(2) = 4000, in.hwtab(1) = 0, in.hwtab(2) = 4e6;
    in.nalphc = 1, in.alctab(1) = 0.5;
    in.nalphs = 1, in.alstab(1) = 0.25;
    in.nhe = 1, in.hetab(1) = 1e7;
    in.npstag = 2, in.ttpstag(1) = 0, in.ttpstag(2) = 2, in.pstagtb(1) = 1, in.pstagtb(2) = 3;
    in.nqc = 1, in.qctab(1) = 1e6;
    in.nqr = 1, in.qrtab(1) = 1e5;
    in.ntb = 1, in.tbtab(1) = 300;
    for (int i = 1; i <= 7; ++i) in.ttabhc(i) = in.ttelam(i) = in.tthcomb(i) = 500.0 * i;
    for (int j = 1; j <= 4; ++j) in.phc(j) = in.pelam(j) = in.phcomb(j) = j;
    for (int j = 1; j <= 4; ++j)
      for (int i = 1; i <= 7; ++i) in.hctab(7 * (j - 1) + i) = 1e6 * i + 1e7 * j;
    for (int k = 1; k <= 28; ++k) in.elamtb(k) = 0.5, in.hcombtb(k) = 1e7;
    const double ratio[] = {1, 0.5};
    for (int n = 1; n <= 2; ++n) in.qrat(n) = in.qrrat(n) = in.prat(n) = ratio[n - 1];
    pk.tt(3, 1) = 2000;
    pk.tt(3, 2) = 1000;
    pk.tt(2, 1) = pk.tt(2, 2) = 1e9;  // rows below the surface play no part
    pk.tau = 1;
    pk.itt = 1;
    pk.delta(1) = 0.3, pk.delta(2) = 0.2;
    pk.mcdot(1) = 0.01, pk.mcdot(2) = 0;
    pk.msdot(1) = 0.004, pk.msdot(2) = 0.002;
  }
};

TEST(Sqaero, FirstIterationLooksUpTheStepQuantities) {
  Surface t;
  t.in.beta = 1;
  tarvex::sqaero(t.run);
  EXPECT_EQ(t.run.sq.alphac, 0.5);
  EXPECT_EQ(t.run.sq.alphas, 0.25);
  EXPECT_EQ(t.run.sq.pstag, 2);
  EXPECT_EQ(t.run.sq.bat, 0);
  EXPECT_EQ(t.pk.he, 1e7);
  EXPECT_EQ(t.pk.qc1, 1e6);
  EXPECT_EQ(t.pk.qr1, 1e5);
  EXPECT_EQ(t.pk.tb, 8.1e9);
  const double qc[] = {1e6, 5e5}, qr[] = {1e5, 5e4}, preloc[] = {2, 1}, hw[] = {2e6, 1e6};
  const double hc[] = {4e6 + 2e7, 2e6 + 1e7};  // (2000, 2) and (1000, 1)
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(t.pk.alpha(n), 0.8) << n;
    EXPECT_EQ(t.pk.hw(n), hw[n - 1]) << n;
    EXPECT_EQ(t.pk.qc(n), qc[n - 1]) << n;
    EXPECT_EQ(t.pk.qr(n), qr[n - 1]) << n;
    EXPECT_EQ(t.pk.preloc(n), preloc[n - 1]) << n;
    EXPECT_EQ(t.pk.hc(n), hc[n - 1]) << n;
    EXPECT_EQ(t.pk.elam(n), 0.5) << n;
    EXPECT_EQ(t.pk.hcomb(n), 1e7) << n;
    EXPECT_EQ(t.in.deltao(n), t.pk.delta(n)) << n;
  }
  EXPECT_EQ(t.units.memory_out(tarvex::uout), "");
}

TEST(Sqaero, HeatBalanceWithLinearAndQuadraticBlowing) {
  // Station 1: cell 10, cat 8e5, block (0.01*0.5 + 0.004*0.25)*10 = 0.06.
  // Station 2: cell 20, cat 4.5e5, block 0.002*0.25*20 = 0.01.
  struct {
    double beta;
    double qcnet[2];
  } cases[] = {
      {1, {0.94 * 8e5, 0.99 * 4.5e5}},
      // 1 - 0.6000000238418579*block + 0.08399999886751175*block^2
      {0, {771441.9188523293, 447303.7798926607}},
  };
  for (const auto& c : cases) {
    Surface t;
    t.in.beta = c.beta;
    tarvex::sqaero(t.run);
    for (int n = 1; n <= 2; ++n) EXPECT_NEAR(t.pk.qcnet(n), c.qcnet[n - 1], 1e-6) << c.beta << " " << n;
    EXPECT_EQ(t.pk.qcomb(1), 1e5);  // 0.01 * 1e7
    EXPECT_EQ(t.pk.qcomb(2), 0);
    // qcnet + 0.8*qr - msdot*hc + qcomb
    EXPECT_NEAR(t.pk.qs(1), c.qcnet[0] + 80000 - 96000 + 1e5, 1e-6);
    EXPECT_NEAR(t.pk.qs(2), c.qcnet[1] + 40000 - 24000, 1e-6);
  }
}

TEST(Sqaero, WithoutMassLossTheBalanceIsConvectionAndAbsorption) {
  Surface t;
  t.in.beta = 0.3;
  for (int n = 1; n <= 2; ++n) t.pk.mcdot(n) = t.pk.msdot(n) = 0;
  tarvex::sqaero(t.run);
  EXPECT_DOUBLE_EQ(t.pk.qs(1), 8e5 + 8e4);
  EXPECT_DOUBLE_EQ(t.pk.qs(2), 4.5e5 + 4e4);
}

TEST(Sqaero, LaterIterationsKeepTheStepQuantities) {
  Surface t;
  t.in.beta = 1;
  tarvex::sqaero(t.run);
  // Second iteration: new surface temperature, new rates, tables changed.
  t.pk.itt = 2;
  t.pk.tt(3, 1) = 1000;
  t.pk.mcdot(1) = 0.02;
  t.pk.delta(1) = 0.25;
  t.in.alctab(1) = 9;
  t.in.hetab(1) = 5e6;
  t.in.qctab(1) = 3e6;
  t.in.qrat(1) = 2;
  t.in.alphat(1) = 0.5;
  tarvex::sqaero(t.run);
  EXPECT_EQ(t.run.sq.alphac, 0.5);
  EXPECT_EQ(t.pk.he, 1e7);
  EXPECT_EQ(t.pk.qc(1), 1e6);
  EXPECT_EQ(t.pk.hc(1), 2.4e7);  // still the value at 2000
  EXPECT_EQ(t.in.deltao(1), 0.3);
  EXPECT_EQ(t.pk.alpha(1), 0.5);
  EXPECT_EQ(t.pk.hw(1), 1e6);
  // block (0.02*0.5 + 0.004*0.25)*10 = 0.11, cat 1e6*(1 - 0.1).
  EXPECT_NEAR(t.pk.qcnet(1), 0.89 * 9e5, 1e-6);
  EXPECT_NEAR(t.pk.qs(1), 0.89 * 9e5 + 0.5 * 1e5 - 0.004 * 2.4e7 + 0.02 * 1e7, 1e-6);
}

TEST(Sqaero, ABodyOfRevolutionMovesItsSurfaceFirst) {
  Surface t;
  t.in.cordsy = 0;
  t.in.iadjust = 0;
  t.in.deltao(1) = 0.4, t.in.deltao(2) = 0.2;
  t.in.rs(1) = 0, t.in.rs(2) = 1;
  t.pk.sint(1) = 1, t.pk.cost(1) = 0;
  t.pk.sint(2) = 0, t.pk.cost(2) = 1;
  tarvex::sqaero(t.run);
  // The recession uses the thickness of the previous step, then deltao follows.
  EXPECT_DOUBLE_EQ(t.in.zs(1), 0.1);
  EXPECT_EQ(t.pk.rss(2), 1.2);
  EXPECT_EQ(t.in.deltao(1), 0.3);
}

TEST(Sqaero, DefaultTablesStayInsideTheirArrays) {
  // Temperatures and pressures of the surface tables all 0, and prat 0: the
  // lookups happen at pressure 0 and read the first two pressure blocks only.
  Surface t;
  for (int i = 1; i <= 7; ++i) t.in.ttabhc(i) = 0;
  for (int j = 1; j <= 4; ++j) t.in.phc(j) = 0;
  for (int k = 1; k <= 28; ++k) t.in.hctab(k) = k;
  t.in.prat(1) = t.in.prat(2) = 0;
  tarvex::sqaero(t.run);
  EXPECT_EQ(t.pk.preloc(1), 0);
  // Entries 6, 7 of blocks 1 and 2: coincident abscissae add up.
  EXPECT_EQ(t.pk.hc(1), 6 + 7 + 13 + 14);
  EXPECT_EQ(t.pk.hc(2), 6 + 7 + 13 + 14);
}

// sqaerom on one station: surface temperature 1000, pressure 4, he 1e7, hw 2e6,
// qcnet 4e6, elam 0.5, so coll = 8e6 / 2e6 = 4; rsto2 0.375, ce 0.2.
struct Rates {
  format::Units units{"tarvex", false};
  tarvex::Run run{units};
  tarvex::inputscommon& in = run.in;
  tarvex::pickcommon& pk = run.pk;
  Rates() {
    in.l = 1;
    in.s = 3;
    pk.ttf(3, 1) = 1000;
    pk.ttf(2, 1) = 1;
    pk.preloc(1) = 4;
    pk.he = 1e7;
    pk.hw(1) = 2e6;
    pk.qcnet(1) = 4e6;
    pk.elam(1) = 0.5;
    pk.rsto2 = 0.375;
    in.ce = 0.2;
    pk.mdot(1) = pk.mcdot(1) = pk.msdot(1) = 7;
  }
  void oxidation(double aexp, double bexp, double xorder) {
    in.aexp = aexp;
    in.bexp = bexp;
    in.xorder = xorder;
  }
};

TEST(Sqaerom, RatesOffGiveNoMassLoss) {
  Rates t;
  tarvex::sqaerom(t.run);
  EXPECT_EQ(t.pk.msdot(1), 0);
  EXPECT_EQ(t.pk.mcdot(1), 0);
  EXPECT_EQ(t.pk.mdot(1), 0);
}

TEST(Sqaerom, Sublimation) {
  Rates t;
  t.in.asexp = 2;
  t.in.psexp = 0.5;
  t.in.bsexp = 1000;
  t.in.r(1) = 4;
  t.in.riexp = 0.5;
  tarvex::sqaerom(t.run);
  // (4^0.5 * 2) * exp(-1000/1000) * 4^0.5
  EXPECT_EQ(t.pk.msdot(1), 8 * std::exp(-1.0));
  EXPECT_EQ(t.pk.mdot(1), 8 * std::exp(-1.0));
  EXPECT_EQ(t.pk.mcdot(1), 0);
}

TEST(Sqaerom, OxidationByOrder) {
  const double k = 3 * std::exp(-2.0);  // aexp 3, bexp 2000 at 1000
  // First order: k p rsto2 ce / (k p coll rsto2 + 1) = 0.3k / (6k + 1).
  const double first = 0.3 * k / (6 * k + 1);
  // Half order: the positive root of m^2 + 6k^2 m - 0.3k^2 = 0.
  const double half = (std::sqrt(36 * k * k * k * k + 1.2 * k * k) - 6 * k * k) / 2;
  struct {
    double xorder, rate;
  } cases[] = {{0, k}, {0.4, k}, {1, first}, {0.6, first}, {2, first}, {0.5, half}};
  for (const auto& c : cases) {
    Rates t;
    t.oxidation(3, 2000, c.xorder);
    tarvex::sqaerom(t.run);
    EXPECT_NEAR(t.pk.mcdot(1), c.rate, 1e-14 * c.rate) << c.xorder;
    EXPECT_EQ(t.pk.mdot(1), t.pk.mcdot(1)) << c.xorder;
    EXPECT_EQ(t.pk.msdot(1), 0) << c.xorder;
  }
}

TEST(Sqaerom, HalfOrderRootSatisfiesItsQuadratic) {
  Rates t;
  t.oxidation(1, 0, 0.5);  // k = 1: part 6, abc 1.2
  tarvex::sqaerom(t.run);
  const double m = t.pk.mcdot(1);
  EXPECT_NEAR(m * m + 6 * m - 0.3, 0, 1e-14);
  EXPECT_GT(m, 0);
}

TEST(Sqaerom, HalfOrderTakesTheDiffusionLimitWhereTheRootCancels) {
  // k = 1e12: abc / part^2 = 1/(30 k^2) is far below 7e-12, and the root's
  // difference would cancel to 0.
  Rates t;
  t.oxidation(1e12, 0, 0.5);
  tarvex::sqaerom(t.run);
  EXPECT_EQ(t.pk.mcdot(1), 0.2 / 4);  // ce / coll
  // First order tends to the same limit.
  Rates f;
  f.oxidation(1e12, 0, 1);
  tarvex::sqaerom(f.run);
  EXPECT_NEAR(f.pk.mcdot(1), 0.05, 1e-12);
}

TEST(Sqaerom, TheLargerRateWinsAndATieIsOxidation) {
  struct {
    const char* what;
    double asexp, aexp;
    bool subliming;
  } cases[] = {
      {"sublimation larger", 3.5, 3, true},
      {"oxidation larger", 2.5, 3, false},
      {"equal rates", 3, 3, false},
  };
  for (const auto& c : cases) {
    Rates t;
    // Sublimation asexp * exp(-2) against the zero-order rate exp(-2) * aexp.
    t.in.asexp = c.asexp;
    t.in.bsexp = 2000;
    t.in.psexp = 0;
    t.in.riexp = 0;
    t.in.r(1) = 4;
    t.oxidation(c.aexp, 2000, 0);
    tarvex::sqaerom(t.run);
    const double winner = (c.subliming ? c.asexp : c.aexp) * std::exp(-2.0);
    EXPECT_DOUBLE_EQ(t.pk.mdot(1), winner) << c.what;
    EXPECT_EQ(t.pk.msdot(1), c.subliming ? t.pk.mdot(1) : 0) << c.what;
    EXPECT_EQ(t.pk.mcdot(1), c.subliming ? 0 : t.pk.mdot(1)) << c.what;
  }
}

TEST(Sqaerom, EveryStationChoosesItsOwnMechanism) {
  Rates t;
  t.in.l = 2;
  t.pk.ttf(3, 2) = 1000;
  t.pk.preloc(2) = 4;
  t.pk.hw(2) = 2e6;
  t.pk.qcnet(2) = 4e6;
  t.pk.elam(2) = 0.5;
  t.pk.ttf(3, 1) = 500;  // sublimation with bsexp 500 outruns oxidation here
  t.in.asexp = 1;
  t.in.bsexp = 500;
  t.in.r(1) = 1;
  t.oxidation(1, 2000, 0);
  tarvex::sqaerom(t.run);
  EXPECT_EQ(t.pk.mdot(1), std::exp(-1.0));
  EXPECT_EQ(t.pk.mcdot(1), 0);
  // Station 2 at 1000: sublimation exp(-0.5), oxidation exp(-2).
  EXPECT_EQ(t.pk.mdot(2), std::exp(-0.5));
  EXPECT_EQ(t.pk.mcdot(2), 0);
  t.in.bsexp = 5000;  // now oxidation wins at both
  tarvex::sqaerom(t.run);
  EXPECT_EQ(t.pk.mdot(1), std::exp(-4.0));
  EXPECT_EQ(t.pk.msdot(1), 0);
  EXPECT_EQ(t.pk.mdot(2), std::exp(-2.0));
}

}  // namespace
