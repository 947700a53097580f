// The parabolic root search on hand-worked sequences of calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "velmor/contin.h"

namespace {

using velmor::continstate;

// One search: the state, the current argument and state code, and the settings.
struct Search {
  continstate s;
  float X = 100.0f;
  std::int32_t ICONT = 1;
  std::int32_t K = 1;
  float YT = 25.0f;
  float DX = 5.0f;
  // Hands the value at X to the search; returns the next X.
  float step(float Y) {
    velmor::contin(s, X, Y, ICONT, K, YT, DX);
    return X;
  }
};

// Smaller and larger root of a*x*x + b*x + c = 0, in double.
double lowroot(double a, double b, double c) {
  const double q = std::sqrt(b * b - 4 * a * c);
  const double r1 = (-b + q) / (2 * a), r2 = (-b - q) / (2 * a);
  return std::min(r1, r2);
}

TEST(Pabc, ParabolaThroughThreePoints) {
  // y = 2x^2 - 3x + 1 at x = 1, 2, 4.
  const float XP[3] = {1.0f, 2.0f, 4.0f};
  const float YP[3] = {0.0f, 3.0f, 21.0f};
  float QA = 0, QB = 0, QC = 0;
  velmor::pabc(XP, YP, QA, QB, QC);
  EXPECT_FLOAT_EQ(QA, 2.0f);
  EXPECT_FLOAT_EQ(QB, -3.0f);
  EXPECT_NEAR(QC, 1.0f, 1e-5f);
}

TEST(Contin, RisingSearchStepsUpThenTakesTheStraightLineRoot) {
  Search t;
  EXPECT_EQ(t.step(10.0f), 105.0f);
  EXPECT_EQ(t.ICONT, 2);
  EXPECT_EQ(t.step(20.0f), 110.0f);
  EXPECT_EQ(t.ICONT, 4);
  EXPECT_EQ(t.step(30.0f), 107.5f);
  EXPECT_EQ(t.ICONT, 6);
  EXPECT_EQ(t.s.XS, 100.0f);
  EXPECT_EQ(t.s.X1, 0.0f);
  EXPECT_EQ(t.s.X2, 5.0f);
  EXPECT_EQ(t.s.X3, 10.0f);
}

TEST(Contin, ValueAboveTargetStepsDown) {
  Search t;
  EXPECT_EQ(t.step(30.0f), 95.0f);
  EXPECT_EQ(t.ICONT, 3);
  EXPECT_EQ(t.step(28.0f), 90.0f);
  EXPECT_EQ(t.ICONT, 5);
  // All three above the target: the bracket moves one step below its left point.
  EXPECT_EQ(t.step(26.0f), 85.0f);
  EXPECT_EQ(t.ICONT, 5);
  EXPECT_EQ(t.s.XS, 85.0f);
  EXPECT_EQ(t.s.X2, 5.0f);
  EXPECT_EQ(t.s.Y2, 26.0f);
  EXPECT_EQ(t.s.X3, 10.0f);
  EXPECT_EQ(t.s.Y3, 28.0f);
}

// A concave fit with the target on its rising side: y = 20 + 1.6x - 0.08x^2
// relative to 85 reaches 25 at x = 3.876 and again beyond the vertex (x = 16.1).
// The search returns the rising root inside the bracket.
TEST(Contin, ConcaveFitTakesTheRootOnTheRisingSide) {
  Search t;
  t.step(30.0f);
  t.step(28.0f);
  t.step(26.0f);
  const float X = t.step(20.0f);
  EXPECT_EQ(t.ICONT, 6);
  EXPECT_NEAR(X, 85.0 + lowroot(-0.08, 1.6, -5.0), 2e-4);
}

TEST(Contin, StraightFitBelowTheBracketShiftsUp) {
  Search t;
  t.step(10.0f);
  t.step(12.0f);
  // Root of the line at 137.5, beyond the right point 110.
  EXPECT_EQ(t.step(14.0f), 115.0f);
  EXPECT_EQ(t.ICONT, 4);
  EXPECT_EQ(t.s.XS, 115.0f);
  EXPECT_EQ(t.s.X1, -10.0f);
  EXPECT_EQ(t.s.Y1, 12.0f);
  EXPECT_EQ(t.s.X2, -5.0f);
  EXPECT_EQ(t.s.Y2, 14.0f);
  EXPECT_EQ(t.step(16.0f), 120.0f);
  EXPECT_EQ(t.ICONT, 4);
}

// y = 10 + 2.8x - 0.16x^2 relative to 100 peaks at x = 8.75 with 22.25 < 25.
TEST(Contin, ParabolaShortOfTheTargetGoesToItsVertex) {
  Search t;
  t.step(10.0f);
  t.step(20.0f);
  const float vertex = t.step(22.0f);
  EXPECT_EQ(t.ICONT, 7);
  EXPECT_NEAR(vertex, 108.75f, 1e-4f);

  Search choked = t;
  EXPECT_EQ(choked.step(22.25f), vertex);
  EXPECT_EQ(choked.ICONT, 10);

  // At or above the target at the vertex: the vertex becomes the middle point
  // and the refit gives its rising root.
  Search refit = t;
  const float X = refit.step(26.0f);
  EXPECT_EQ(refit.ICONT, 6);
  // Parabola through (0, 10), (8.75, 26), (10, 22) in double.
  const double x2 = vertex - 100.0, y2 = 26.0;
  const double s = (y2 - 10.0) / x2, d = 10.0;
  const double a = ((10.0 + (d * s - 22.0)) / d) / (x2 - 10.0);
  const double b = s - x2 * a;
  EXPECT_NEAR(X, 100.0 + lowroot(a, b, 10.0 - 25.0), 1e-3);
  EXPECT_GT(X, 100.0f);
  EXPECT_LT(X, vertex);

  Search atvertex = t;
  atvertex.step(25.0f);
  EXPECT_EQ(atvertex.ICONT, 6);
}

TEST(Contin, VertexOutsideTheBracketShiftsIt) {
  // y = 10 + 0.5x + 0.05x^2 relative to 100 has its vertex at x = -5, left of
  // the bracket, and never comes down to 5 (K = 0 takes neither special branch).
  Search t;
  t.K = 0;
  t.YT = 5.0f;
  t.step(10.0f);
  t.step(13.75f);
  EXPECT_EQ(t.step(20.0f), 95.0f);
  EXPECT_EQ(t.ICONT, 5);
}

// A line bent by one unit in the last place: E = QA*QD/QB^2 is below 1.0E-8 and
// the root is -QD/QB exactly.
TEST(Contin, NearlyStraightFitUsesTheStraightLineRoot) {
  Search t;
  t.X = 0.0f;
  t.DX = 1.0f;
  t.YT = 0.05f;
  const float Y3 = std::nextafter(2.0f, 3.0f);
  t.step(0.0f);
  t.step(1.0f);
  const float X = t.step(Y3);
  EXPECT_EQ(t.ICONT, 6);
  const float XP[3] = {0.0f, 1.0f, 2.0f};
  const float YP[3] = {0.0f, 1.0f, Y3};
  float QA = 0, QB = 0, QC = 0;
  velmor::pabc(XP, YP, QA, QB, QC);
  ASSERT_NE(QA, 0.0f);
  const float QD = QC - 0.05f;
  ASSERT_LE(std::fabs(((QA / QB) * QD) / QB), 1.0E-8f);
  EXPECT_EQ(X, -(QD / QB));
}

TEST(Contin, FallingSearchShiftsUpWhenAllValuesExceedTheTarget) {
  Search t;
  t.K = 2;
  t.step(30.0f);
  EXPECT_EQ(t.ICONT, 2);  // K = 2 always starts upwards
  t.step(29.0f);
  EXPECT_EQ(t.step(27.0f), 115.0f);
  EXPECT_EQ(t.ICONT, 4);
}

TEST(Contin, CallLimitAfterAStart) {
  Search t;
  t.step(10.0f);
  for (int call = 2; call <= 100; ++call) {
    t.ICONT = 2;
    t.X = 100.0f;
    t.step(10.0f);
    ASSERT_EQ(t.ICONT, 4) << "call " << call;
  }
  t.ICONT = 2;
  t.X = 123.0f;
  EXPECT_EQ(t.step(10.0f), 123.0f);
  EXPECT_EQ(t.ICONT, 11);
  // A start is never refused and resets the count.
  t.ICONT = 1;
  EXPECT_EQ(t.step(10.0f), 128.0f);
  EXPECT_EQ(t.ICONT, 2);
  EXPECT_EQ(t.s.calls, 1);
}

TEST(Contin, UnknownStateStartsASearch) {
  for (std::int32_t state : {0, 8, 9, 12, -1}) {
    Search t;
    t.s.calls = 50;
    t.ICONT = state;
    EXPECT_EQ(t.step(30.0f), 95.0f) << state;
    EXPECT_EQ(t.ICONT, 3) << state;
    EXPECT_EQ(t.s.calls, 1) << state;
  }
}

// The smallest of the three values decides whether the bracket lies wholly above
// the target. A NaN among them never hides a number: M is the smallest of the
// numbers, NaN only when all three are NaN. The bracket 100, 105, 110 gets its
// right-hand value; with M above the target 25 it shifts down (state 5, 95),
// otherwise the fit through the NaN gives a NaN root (state 6).
TEST(Contin, NaNValuesLeaveTheSmallestOfTheOthers) {
  const float nan = std::nanf("");
  const struct {
    float Y1, Y2, Y3;
    bool above;  // the numbers among them all above the target
  } cases[] = {
      {nan, 30.0f, 40.0f, true},  {30.0f, nan, 40.0f, true},  {30.0f, 40.0f, nan, true},  {nan, nan, 40.0f, true},
      {nan, 40.0f, nan, true},    {40.0f, nan, nan, true},    {nan, 20.0f, 40.0f, false}, {20.0f, nan, 40.0f, false},
      {30.0f, 20.0f, nan, false}, {nan, 40.0f, 20.0f, false}, {nan, nan, 20.0f, false},   {nan, nan, nan, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Y1 << ", " << c.Y2 << ", " << c.Y3);
    Search t;
    t.s = {2, 100.0f, 0.0f, 5.0f, 0.0f, c.Y1, c.Y2, 0.0f};
    t.ICONT = 4;
    t.X = 110.0f;
    const float X = t.step(c.Y3);
    if (c.above) {
      EXPECT_EQ(t.ICONT, 5);
      EXPECT_EQ(X, 95.0f);
    } else {
      EXPECT_EQ(t.ICONT, 6);
      EXPECT_TRUE(std::isnan(X)) << X;
    }
  }
}

}  // namespace
