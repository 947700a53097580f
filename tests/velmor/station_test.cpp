// The station flow solution on small stations whose flow is known independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "format/units.h"
#include "velmor/station.h"

namespace {

using velmor::npoints;

constexpr double gam = 1.4, gasconst = 287.05, T0 = 288.15, RHO0 = 1.225;
constexpr double pi = 3.14159265358979323846;
constexpr double cp = gam * gasconst / (gam - 1);
constexpr double P0 = T0 * RHO0 * gasconst;

struct Station : ::testing::Test {
  format::Units units{"velmor", false};  // LF records, whatever the build's default
  std::unique_ptr<velmor::Run> run = std::make_unique<velmor::Run>(units);
  velmor::station& st = run->st;
  velmor::solution& sol = run->sol;

  void SetUp() override {
    units.open_memory_out(6);
    std::memset(st.STATITLE, ' ', sizeof st.STATITLE);
    std::memcpy(st.STATITLE, "ANNULUS", 7);
    run->cs.NSTA = 1;
  }
  const std::string& text() { return units.memory_out(6); }

  // A radial line from r = 0.5 to 1 at z = 0, axial flow without whirl or
  // curvature, uniform total conditions; tables against distance.
  void annulus(double flow) {
    st.NHT = 2;
    st.LSFR = 1;
    st.IPRINT = 0;
    st.NEXT = 0;
    st.GAM = static_cast<float>(gam);
    st.AR = static_cast<float>(gasconst);
    st.ZMSFL = static_cast<float>(flow);
    st.RHUB = 0.5f;
    st.RTIP = 1.0f;
    st.ZHUB = st.ZTIP = 0.0f;
    st.CURVH = st.CURVT = 0.0f;
    st.ALH = st.ALT = 0.0f;
    for (int i = 0; i < 2; ++i) {
      st.QDIST[i] = 0.5f * static_cast<float>(i);
      st.STRFN[i] = static_cast<float>(i);
      st.ZLAMDA[i] = 0.0f;
      st.TIP[i] = static_cast<float>(T0);
      st.RHOIP[i] = static_cast<float>(RHO0);
    }
  }
  void solve() { velmor::solvestation(*run); }
};

// Isentropic mass flow through the annulus of area pi*(1 - 0.25) at a uniform
// velocity v, and at a Mach number.
double annulusflow(double v) {
  const double t = T0 - v * v / (2 * cp);
  return RHO0 * std::pow(t / T0, 1 / (gam - 1)) * v * pi * 0.75;
}
double velocityatmach(double mach) {
  const double t = T0 / (1 + (gam - 1) / 2 * mach * mach);
  return mach * std::sqrt(gam * gasconst * t);
}
// The subsonic velocity that carries the flow, by bisection below the sonic one.
double subsonicvelocity(double flow) {
  double lo = 0, hi = velocityatmach(1.0);
  for (int k = 0; k < 200; ++k) {
    const double mid = (lo + hi) / 2;
    (annulusflow(mid) < flow ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}

// Velocity and mass flow of a streamline curvature k on the radial annulus:
// dVM/ds = k*VM, so VM = v*exp(k*s); the flow integral by Simpson's rule.
double curvedflow(double v, double k) {
  const int n = 2000;
  const double h = 0.5 / n;
  double sum = 0;
  for (int j = 0; j <= n; ++j) {
    const double s = j * h, vm = v * std::exp(k * s);
    const double t = T0 - vm * vm / (2 * cp);
    const double f = t > 0 ? 2 * pi * (0.5 + s) * RHO0 * std::pow(t / T0, 1 / (gam - 1)) * vm : 0;
    sum += f * (j == 0 || j == n ? 1 : (j % 2 == 1 ? 4 : 2));
  }
  return sum * h / 3;
}
// The hub velocity where the flow first reaches the target, rising from 0.
double curvedvelocity(double flow, double k) {
  double lo = 0, hi = 0;
  while (curvedflow(hi, k) < flow) {
    lo = hi;
    hi += 1;
  }
  for (int j = 0; j < 60; ++j) {
    const double mid = (lo + hi) / 2;
    (curvedflow(mid, k) < flow ? lo : hi) = mid;
  }
  return (lo + hi) / 2;
}
double machsquared(double vm) { return vm * vm / (gam * gasconst * (T0 - vm * vm / (2 * cp))); }
// The starting hub velocity: the mean velocity through the annulus at the hub's
// total density, and the step DV of the search.
double startvelocity(double flow, double rho) { return flow / (rho * pi * 1.5 * 0.5); }

TEST_F(Station, UniformAnnulusCarriesTheFlowAtTheIsentropicVelocity) {
  // Up to Mach 0.15 the fits are nearly straight; above it every fit of the
  // concave mass flow takes the root on its rising side.
  for (double mach : {0.1, 0.2, 0.3, 0.35, 0.4, 0.45}) {
    SCOPED_TRACE(mach);
    const double flow = annulusflow(velocityatmach(mach));
    annulus(flow);
    solve();
    ASSERT_TRUE(sol.solved);
    EXPECT_EQ(sol.ICONT, 6);
    EXPECT_GE(sol.NTOT, 4);
    EXPECT_EQ(sol.NADD, 0);
    EXPECT_EQ(sol.NSUB, 0);
    EXPECT_EQ(sol.ISUPER, 0);
    EXPECT_EQ(sol.ISONIC, 0);
    EXPECT_EQ(sol.DELPSI, 0.0f);
    const double v = subsonicvelocity(flow);
    EXPECT_NEAR(sol.VSUBM / v, 1.0, 0.0015);
    EXPECT_NEAR(annulusflow(sol.VSUBM) / flow, 1.0, 0.0011);
    EXPECT_NEAR(sol.FLOW / flow, 1.0, 0.001);
    const double t = T0 - double(sol.VSUBM) * sol.VSUBM / (2 * cp);
    for (int p = 0; p < npoints; ++p) {
      // Uniform but for the last-place differences of the interpolated tables.
      EXPECT_NEAR(sol.VM[p] / sol.VSUBM, 1.0, 1e-4) << p;
      EXPECT_NEAR(sol.V[p], sol.VM[p], 1e-3) << p;
      EXPECT_EQ(sol.BETA[p], 0.0f) << p;
      EXPECT_NEAR(sol.VVCR[p], sol.VSUBM / std::sqrt(2 * gam / (gam + 1) * gasconst * T0), 1e-5);
      EXPECT_NEAR(sol.PS[p] / (P0 * std::pow(t / T0, gam / (gam - 1))), 1.0, 1e-5) << p;
    }
    // Tables against distance: the stream function keeps its start values.
    EXPECT_EQ(sol.PSI[0], 0.0f);
    EXPECT_NEAR(sol.PSI[50], 0.5 * (0.5 + 0.75) / 1.5, 1e-6);
    EXPECT_NEAR(sol.PSI[100], 1.0, 1e-6);
  }
}

TEST_F(Station, StreamFunctionTablesOfAUniformAnnulusSettleAtOnce) {
  annulus(annulusflow(velocityatmach(0.3)));
  st.LSFR = 0;
  solve();
  ASSERT_TRUE(sol.solved);
  EXPECT_LE(sol.DELPSI, 0.001f);
  EXPECT_EQ(sol.PSI[0], 0.0f);
  // Uniform flow: the flow fraction (r^2 - RHUB^2)/(RTIP^2 - RHUB^2).
  for (int p = 1; p < npoints; ++p) {
    const double r = 0.5 + 0.005 * p;
    EXPECT_NEAR(sol.PSI[p], (r * r - 0.25) / 0.75 * (sol.FLOW / st.ZMSFL), 2e-5) << p;
  }
}

TEST_F(Station, StreamFunctionPassesRepeatUntilItSettles) {
  // Curvature skews the flow to the tip and the total temperature rises with the
  // stream function, so each pass moves the tables.
  for (double flow : {300.0, 400.0}) {
    SCOPED_TRACE(flow);
    annulus(flow);
    st.LSFR = 0;
    st.CURVH = st.CURVT = 1.0f;
    st.TIP[1] = 320.0f;
    solve();
    ASSERT_TRUE(sol.solved);
    EXPECT_EQ(sol.ICONT, 6);
    EXPECT_LE(sol.DELPSI, 0.001f);
    EXPECT_GE(sol.NTOT, 12);  // at least three passes of at least four marches
    EXPECT_EQ(sol.PSI[0], 0.0f);
    EXPECT_NEAR(sol.PSI[100], sol.FLOW / st.ZMSFL, 1e-6);
    EXPECT_NEAR(sol.PSI[50], sol.PSINEW[50], 1e-7);
    EXPECT_GT(sol.PSI[50], 0.0f);
    EXPECT_LT(sol.PSI[50], 0.5 * (0.5 + 0.75) / 1.5 - 0.05);  // well off the uniform fraction
    // The last pass evaluated the temperature table, linear in the stream
    // function, at the stream function of the pass before.
    for (int p = 0; p < npoints; p += 10) {
      EXPECT_NEAR(sol.T0[p], 288.15 + 31.85 * sol.PSI[p], 31.85 * 0.001 + 1e-3) << p;
    }
  }
}

TEST_F(Station, PassageChokesAboveTheLargestFlow) {
  const double vstar = velocityatmach(1.0);
  const double choke = annulusflow(vstar);
  annulus(1.1 * choke);
  solve();
  ASSERT_TRUE(sol.solved);
  EXPECT_EQ(sol.ICONT, 10);
  EXPECT_NEAR(sol.FLOW / choke, 1.0, 1e-4);
  EXPECT_LT(sol.FLOW, st.ZMSFL);
  EXPECT_NEAR(sol.VSUBM / vstar, 1.0, 0.01);
  // At the vertex the meridional Mach number is within the sonic band.
  EXPECT_LE(std::fabs(1 - machsquared(sol.VSUBM)), 0.01);
  EXPECT_EQ(sol.ISONIC, 1);
  char flow[16];
  std::snprintf(flow, sizeof flow, "%8.1f    ", double(sol.FLOW));
  const std::string stars(120, '*');
  const std::string choked = stars + "\nL" + std::string(24, ' ') + "THE PASSAGE IS CHOKED AT THIS STATION \n" +
                             std::string(26, ' ') + "THE CHOKING MASS FLOW IS" + flow + "\nL" + stars + "\n";
  ASSERT_GE(text().size(), choked.size());
  EXPECT_EQ(text().substr(0, choked.size()), choked);
  EXPECT_NE(text().find("SONIC MERIDIONAL VELOCITY COMPONENT OCCURS AT THIS STATION"), std::string::npos);
  EXPECT_GT(run->cs.hub[0].v[3], 0.0f);
}

TEST_F(Station, CurvedStreamlinesAccelerateToASupersonicTip) {
  const float k = 2.2f;
  struct Case {
    double flow;
    bool supersonic;
  };
  for (const Case c : {Case{450.0, false}, Case{500.0, true}}) {
    SCOPED_TRACE(c.flow);
    annulus(c.flow);
    st.CURVH = st.CURVT = k;
    solve();
    ASSERT_TRUE(sol.solved);
    EXPECT_EQ(sol.ICONT, 6);
    const double v = curvedvelocity(c.flow, k);
    EXPECT_NEAR(sol.VSUBM / v, 1.0, 0.005);
    EXPECT_NEAR(sol.VM[100] / (v * std::exp(k * 0.5)), 1.0, 0.005);
    EXPECT_EQ(machsquared(v * std::exp(k * 0.5)) > 1, c.supersonic);
    EXPECT_EQ(sol.ISUPER, c.supersonic ? 1 : 0);
    if (!c.supersonic) {
      EXPECT_EQ(sol.ISONIC, 0);
    }
    EXPECT_EQ(text().find("SUPERSONIC MERIDIONAL VELOCITY") != std::string::npos, c.supersonic);
  }
}

TEST_F(Station, MarchThatStopsShortOfTheTipRaisesTheHubVelocity) {
  // Total pressure falling from hub to tip: along the line T rises as
  // (P0/P0hub)^-(GAM-1)/GAM, and the flow comes to rest before the tip unless
  // VSUBM^2 >= 2*CP*T0*(1 - (P0tip/P0hub)^((GAM-1)/GAM)).
  const double flow = 400.0;
  annulus(flow);
  st.RHOIP[1] = 1.0f;
  solve();
  ASSERT_TRUE(sol.solved);
  EXPECT_EQ(sol.ICONT, 6);
  const double need = std::sqrt(2 * cp * T0 * (1 - std::pow(1.0 / RHO0, (gam - 1) / gam)));
  const double v0 = startvelocity(flow, RHO0);
  const int raises = static_cast<int>(std::ceil((need - v0) / (0.501 * v0 / 20)));
  EXPECT_EQ(raises, 13);
  EXPECT_EQ(sol.NADD, raises);
  EXPECT_EQ(sol.NSUB, 0);
  EXPECT_GE(sol.NTOT, raises + 4);
  EXPECT_NEAR(sol.FLOW / flow, 1.0, 0.001);
}

TEST_F(Station, MarchThatRunsOutOfTemperatureLowersTheHubVelocity) {
  // Curvature 4 multiplies the velocity by e^2 from hub to tip; a tip faster
  // than sqrt(2*CP*T0) has no temperature left.
  const double flow = 350.0;
  const float k = 4.0f;
  annulus(flow);
  st.CURVH = st.CURVT = k;
  solve();
  ASSERT_TRUE(sol.solved);
  EXPECT_EQ(sol.ICONT, 6);
  const double v0 = startvelocity(flow, RHO0);
  const double limit = std::sqrt(2 * cp * T0) / std::exp(k * 0.5);
  const int lowers = static_cast<int>(std::ceil((v0 - limit) / (0.499 * v0 / 20)));
  EXPECT_EQ(lowers, 7);
  EXPECT_EQ(sol.NSUB, lowers);
  EXPECT_EQ(sol.NADD, 0);
  EXPECT_NEAR(sol.VSUBM / curvedvelocity(flow, k), 1.0, 0.005);
}

TEST_F(Station, RestartsEndAfterAThousandMarches) {
  // A negative flow gives a negative hub velocity: every march is abandoned and
  // raised by 0.501*DV, with DV negative.
  annulus(-50.0);
  solve();
  EXPECT_FALSE(sol.solved);
  EXPECT_EQ(sol.NTOT, 1000);
  EXPECT_EQ(sol.NADD, 1000);
  EXPECT_EQ(sol.NSUB, 0);
  const double v0 = startvelocity(-50.0, RHO0);
  EXPECT_NEAR(sol.VSUBM / (v0 * (1 + 1000 * 0.501 / 20)), 1.0, 1e-4);
  const std::string title = std::string(20, ' ') + "ANNULUS" + std::string(73, ' ') + "\n";
  EXPECT_EQ(text(), "1\n" + title +
                        "          ITERATION PROCEDURE HAD TO BE RESTARTED TO AVOID NEGATIVE TEMPERATURE\n"
                        "               RESTART PROCEDURE WAS ABORTED AFTER 1000 TOTAL NUMBER OF ITERATIONS\n"
                        " THE MAXIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS    0.000000    \n"
                        " THE MINIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS   0.1000000E+11\n"
                        "LTHE MAXIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS"
                        "  -0.1000000E+31\n"
                        " THE MINIMUM VALUE OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS"
                        "  -0.1000000E+31\n"
                        "LTHE TOTAL NUMBER OF ITERATIONS WAS   1000\n"
                        " NADD =   1000\n");
  // Rows of a failed first station: DISTANCE 0 and no values.
  for (const auto* row : {&run->cs.hub[0], &run->cs.shroud[0]}) {
    for (float value : row->v) EXPECT_EQ(value, 0.0f);
  }
  EXPECT_FALSE(run->cs.havelast);
}

TEST_F(Station, PrintedStationPageAndPointTable) {
  annulus(annulusflow(velocityatmach(0.3)));
  st.IPRINT = 1;
  solve();
  ASSERT_TRUE(sol.solved);
  const std::string& out = text();
  const std::string title = std::string(20, ' ') + "ANNULUS" + std::string(73, ' ') + "\n";
  ASSERT_EQ(out.substr(0, 2 + title.size()), "1\n" + title);
  int lines = 0;
  for (char c : out) lines += c == '\n';
  EXPECT_EQ(lines, 2 + 1 + 51);
  const std::size_t head = 2 + title.size();
  EXPECT_EQ(out.substr(head, 4), "   I");
  const std::size_t first = out.find('\n', head) + 1;
  EXPECT_EQ(out.substr(first, 5), "    1");
  const std::size_t last = out.rfind('\n', out.size() - 2) + 1;
  EXPECT_EQ(out.substr(last, 5), "  101");
}

TEST_F(Station, DistancesRunFromTheLastSolvedStation) {
  velmor::casestate& cs = run->cs;
  const double flow = annulusflow(velocityatmach(0.3));
  // Station 1 at z = 0, station 2 (failed) at z = 1, station 3 at z = 3 with
  // the tip 4 units further out.
  annulus(flow);
  cs.NSTA = 1;
  solve();
  ASSERT_TRUE(sol.solved);
  EXPECT_EQ(cs.hub[0].v[0], 0.0f);
  EXPECT_EQ(cs.shroud[0].v[0], 0.0f);
  EXPECT_EQ(cs.hub[0].v[3], sol.VM[0]);
  EXPECT_EQ(cs.shroud[0].v[3], sol.VM[100]);
  EXPECT_EQ(cs.hub[0].v[1], sol.V[0]);
  EXPECT_EQ(cs.hub[0].v[2], sol.VVCR[0]);
  EXPECT_EQ(cs.hub[0].v[4], sol.BETA[0]);
  EXPECT_EQ(cs.shroud[0].v[5], sol.PS[100]);

  annulus(-50.0);
  st.ZHUB = st.ZTIP = 1.0f;
  cs.NSTA = 2;
  solve();
  ASSERT_FALSE(sol.solved);
  EXPECT_EQ(cs.hub[1].v[0], 0.0f);
  EXPECT_EQ(cs.hub[1].v[3], 0.0f);

  annulus(flow);
  st.ZHUB = 3.0f;
  st.ZTIP = 3.0f;
  st.RTIP = 5.0f;
  st.RHUB = 0.5f;
  cs.NSTA = 3;
  solve();
  ASSERT_TRUE(sol.solved);
  EXPECT_EQ(cs.hub[2].v[0], 3.0f);
  EXPECT_EQ(cs.shroud[2].v[0], 5.0f);
  EXPECT_TRUE(cs.havelast);
  EXPECT_EQ(cs.lastZHUB, 3.0f);
  EXPECT_EQ(cs.lastRTIP, 5.0f);

  // A failed station 4 carries the distance of station 3.
  annulus(-50.0);
  cs.NSTA = 4;
  solve();
  EXPECT_EQ(cs.hub[3].v[0], 3.0f);
  EXPECT_EQ(cs.shroud[3].v[0], 5.0f);
  for (int j = 1; j < 6; ++j) EXPECT_EQ(cs.hub[3].v[j], 0.0f);
}

TEST_F(Station, FirstSolvedStationAfterFailuresHasDistanceZero) {
  velmor::casestate& cs = run->cs;
  annulus(-50.0);
  cs.NSTA = 1;
  solve();
  annulus(annulusflow(velocityatmach(0.3)));
  st.ZHUB = st.ZTIP = 7.0f;
  cs.NSTA = 2;
  solve();
  ASSERT_TRUE(sol.solved);
  EXPECT_EQ(cs.hub[1].v[0], 0.0f);
  EXPECT_EQ(cs.shroud[1].v[0], 0.0f);
}

TEST_F(Station, AngleConvertedToRadiansAndStartLimitedByTheCriticalVelocity) {
  annulus(1.0e4);  // far above the choking flow: the mean velocity is supersonic
  st.ALH = 30.0f;
  st.ALT = 30.0f;
  solve();
  EXPECT_NEAR(st.ALH, 0.5235988f, 1e-7f);
  EXPECT_NEAR(st.ALT, 0.5235988f, 1e-7f);
  const double vcr = std::sqrt(2 * gam / (gam + 1) * gasconst * T0);
  EXPECT_NEAR(sol.DV, vcr / 20, 1e-3);
}

// The start is the smaller of the mean velocity V0 and the critical velocity
// VCR1; when one of them is not a number (a NaN mass flow, a negative total
// temperature under the root) it is the other one, and NaN only when both are.
TEST_F(Station, StartVelocityIsTheNumberWhenTheOtherIsNotANumber) {
  const double nan = std::nan("");
  const double vcr = std::sqrt(2 * gam / (gam + 1) * gasconst * T0);
  const struct {
    double flow, tip;  // ZMSFL and the first TIP entry
    double start;      // VSUBM at the start of the search, 20 * DV
  } cases[] = {
      {100.0, T0, startvelocity(100.0, RHO0)},  {1.0e4, T0, vcr}, {nan, T0, vcr},
      {1.0e4, -T0, startvelocity(1.0e4, RHO0)}, {nan, -T0, nan},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ZMSFL " << c.flow << ", TIP(1) " << c.tip);
    annulus(c.flow);
    st.TIP[0] = static_cast<float>(c.tip);
    solve();
    const double start = 20.0 * sol.DV;
    if (std::isnan(c.start))
      EXPECT_TRUE(std::isnan(start)) << start;
    else
      EXPECT_NEAR(start / c.start, 1.0, 1e-6);
  }
}

TEST_F(Station, SplineCountErrorEndsTheRunBeforeAnyMarch) {
  annulus(100.0);
  st.NHT = 1;
  try {
    solve();
    FAIL() << "the run goes on";
  } catch (const format::RunEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(sol.NTOT, 0);
  EXPECT_EQ(text().substr(0, 12), "SPLINT ERROR");
}

// The near-sonic band of the velocity gradient: a gap 1 - M^2 of 0.01 or less
// in size becomes 0.01 and sets ISONIC; a larger one, either side of 1, stays.
TEST(MachGap, NearSonicGapsBecomeTheBand) {
  struct Case {
    float mach2;  // VM2 / A2
    bool sonic;
  } cases[] = {
      {0.9895f, false}, {0.9905f, true}, {1.0f, true}, {1.005f, true}, {1.0105f, false}, {0.5f, false}, {2.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mach2);
    velmor::solution s;
    const float A2 = 1.0e5f;
    const float VM2 = c.mach2 * A2;
    const float gap = 1.0f - VM2 / A2;
    const float D = velmor::machgap(s, VM2, A2);
    EXPECT_EQ(s.ISONIC, c.sonic ? 1 : 0);
    EXPECT_EQ(D, c.sonic ? 0.01f : gap);
  }
}

}  // namespace
