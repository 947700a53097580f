// The cubic spline fit: knot values, end conditions, both continuations, and the
// error reports with their point dump.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "format/units.h"
#include "velmor/splint.h"

namespace {

using velmor::splinefit;

// The fitted value with its first and second derivatives at one evaluation point.
struct Result {
  float y = 0, yp = 0, ypp = 0;
};

// fit belongs to the fixture and is filled anew by each splint call, so after eval or at it holds
// the latest fit. Tests that read fit.TOL or call splent depend on that.
struct Spline : ::testing::Test {
  format::Units units{"velmor", false};  // LF records, whatever the build's default
  splinefit fit;
  void SetUp() override { units.open_memory_out(6); }
  const std::string& text() { return units.memory_out(6); }

  // The result arrays have one element more than there are points, so they are never empty, even
  // for an empty XI. X and Y must have the same length, since the count is taken from X alone.
  std::vector<Result> eval(const std::vector<float>& X, const std::vector<float>& Y, const std::vector<float>& XI) {
    const int n = static_cast<int>(XI.size());
    std::vector<float> yi(XI.size() + 1), ypi(XI.size() + 1), yppi(XI.size() + 1);
    velmor::splint(units, 6, fit, X.data(), Y.data(), static_cast<int>(X.size()), XI.data(), n, yi.data(), ypi.data(),
                   yppi.data());
    std::vector<Result> r;
    for (int k = 0; k < n; ++k) r.push_back({yi[k], ypi[k], yppi[k]});
    return r;
  }
  Result at(const std::vector<float>& X, const std::vector<float>& Y, float x) { return eval(X, Y, {x})[0]; }
};

// (0,0), (1,1), (2,4), (3,9): with M(1) = M(2)/2 and M(4) = M(3)/2 the knot
// equations M(1) + 4M(2) + M(3) = 12 and M(2) + 4M(3) + M(4) = 12 give
// M = 12/11, 24/11, 24/11, 12/11.
const std::vector<float> PX = {0.0f, 1.0f, 2.0f, 3.0f};
const std::vector<float> PY = {0.0f, 1.0f, 4.0f, 9.0f};

// The end conditions turn the first knot equation into 4.5 M2 + M3 = 12. By symmetry M2 = M3, so
// 5.5 M2 = 12 and M2 = 24/11. The values at the knots are compared exactly, as the fit returns Y
// itself there.
TEST_F(Spline, SecondDerivativesAtTheKnots) {
  const auto r = eval(PX, PY, {0.0f, 1.0f, 2.0f, 3.0f});
  EXPECT_NEAR(r[0].ypp, 12.0f / 11.0f, 1e-5f);
  EXPECT_NEAR(r[1].ypp, 24.0f / 11.0f, 1e-5f);
  EXPECT_NEAR(r[2].ypp, 24.0f / 11.0f, 1e-5f);
  EXPECT_NEAR(r[3].ypp, 12.0f / 11.0f, 1e-5f);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(r[i].y, PY[i]);
  // Slope at the hub end: -M1/2 + 1 - (M2 - M1)/6 = 3/11.
  EXPECT_NEAR(r[0].yp, 3.0f / 11.0f, 1e-5f);
  EXPECT_EQ(text(), "");
}

TEST_F(Spline, ValueInsideAnInterval) {
  // Midpoint of (0, 1): 1/2 - (M1 + M2)*(1/12 - 1/48) = 1/2 - (36/11)/16.
  const Result r = at(PX, PY, 0.5f);
  EXPECT_NEAR(r.y, 0.5f - (36.0f / 11.0f) / 16.0f, 1e-6f);
  // The second derivative is linear within an interval, so the midpoint has the mean of 12/11 and
  // 24/11.
  EXPECT_NEAR(r.ypp, 18.0f / 11.0f, 1e-5f);
}

// Within TOL of a knot, here 7.5e-6, the stored Y is returned unchanged, which is why the
// comparisons are exact. At twice TOL the cubic is evaluated: the slope of about 1.9 at X = 1
// moves the value by some 3e-5, enough to differ in float.
TEST_F(Spline, KnotValueWithinTolerance) {
  const float TOL = 1.0E-5f * (3.0f / 4.0f);
  EXPECT_EQ(at(PX, PY, 1.0f + 0.5f * TOL).y, 1.0f);
  EXPECT_EQ(at(PX, PY, 2.0f - 0.9f * TOL).y, 4.0f);
  EXPECT_EQ(at(PX, PY, 0.0f + 0.9f * TOL).y, 0.0f);
  EXPECT_NE(at(PX, PY, 1.0f + 2.0f * TOL).y, 1.0f);
  EXPECT_NEAR(fit.TOL, TOL, 1e-12f);
}

// The first cubic is carried on for one interval H, and a straight line follows. Since M1 is half
// of M2, the second derivative falls linearly to zero exactly at X(1) - H, so value, slope and
// curvature all join without a jump.
TEST_F(Spline, StraightContinuationToTheLeft) {
  // The first cubic at X(1) - H = -1: value M1 - 1 = 1/11, slope -3/11.
  const Result edge = at(PX, PY, -1.0f);
  EXPECT_NEAR(edge.y, 1.0f / 11.0f, 1e-6f);
  EXPECT_NEAR(edge.yp, -3.0f / 11.0f, 1e-6f);
  EXPECT_EQ(edge.ypp, 0.0f);
  // One unit further along the line of slope -3/11: 1/11 + 3/11 = 4/11.
  const Result far = at(PX, PY, -2.0f);
  EXPECT_NEAR(far.y, 4.0f / 11.0f, 1e-6f);
  EXPECT_EQ(far.ypp, 0.0f);
  // Just inside: still the first cubic, M2 - (M2 - M1)*1.999.
  const Result inside = at(PX, PY, -0.999f);
  EXPECT_NEAR(inside.ypp, (24.0f - 12.0f * 1.999f) / 11.0f, 1e-5f);
  EXPECT_NEAR(inside.y, edge.y, 1e-3f);
}

// The mirror image of the left side. The second derivative is still 6/11 at 3.5 and reaches zero
// at 4, where the line takes over; at 5 the value is 166/11 + 69/11 = 235/11.
TEST_F(Spline, CubicThenStraightContinuationToTheRight) {
  // The last cubic at X(N) + H = 4: value M4 + 14 = 166/11, slope 5 + 7M4/6 = 69/11.
  const Result cubic = at(PX, PY, 3.5f);
  EXPECT_NE(cubic.ypp, 0.0f);
  const Result nearedge = at(PX, PY, 3.9999f);
  EXPECT_NEAR(nearedge.y, 166.0f / 11.0f, 1e-3f);
  EXPECT_NEAR(nearedge.yp, 69.0f / 11.0f, 1e-3f);
  const Result edge = at(PX, PY, 4.0f);
  EXPECT_NEAR(edge.y, 166.0f / 11.0f, 1e-5f);
  EXPECT_NEAR(edge.yp, 69.0f / 11.0f, 1e-5f);
  EXPECT_EQ(edge.ypp, 0.0f);
  EXPECT_NEAR(at(PX, PY, 5.0f).y, 235.0f / 11.0f, 1e-5f);
}

// With two knots the end conditions M1 = M2/2 and M2 = M1/2 leave only zero, so the fit is y = 2x.
// The points lie inside the interval, beyond either end and on a knot, in no sorted order.
TEST_F(Spline, TwoPointsGiveTheStraightLine) {
  const std::vector<float> X = {1.0f, 3.0f}, Y = {2.0f, 6.0f};
  const auto r = eval(X, Y, {2.0f, 4.0f, 10.0f, -5.0f, 0.0f, 1.0f});
  const float expect[] = {4.0f, 8.0f, 20.0f, -10.0f, 0.0f, 2.0f};
  for (int k = 0; k < 6; ++k) {
    EXPECT_FLOAT_EQ(r[k].y, expect[k]) << k;
    EXPECT_FLOAT_EQ(r[k].yp, 2.0f) << k;
    EXPECT_EQ(r[k].ypp, 0.0f) << k;
  }
}

// Results must come back in the order of the request. Exact equality holds because at repeats the
// same fit for a single point.
TEST_F(Spline, EvaluationPointsInAnyOrder) {
  const auto r = eval(PX, PY, {2.5f, 0.5f, 1.5f});
  EXPECT_EQ(r[0].y, at(PX, PY, 2.5f).y);
  EXPECT_EQ(r[1].y, at(PX, PY, 0.5f).y);
  EXPECT_EQ(r[2].y, at(PX, PY, 1.5f).y);
}

// splent receives no knots: it works from what the preceding splint call left in fit, so a fit
// must come first. The second point, 4.0, checks that the continuation works through this entry as
// well.
TEST_F(Spline, SplentEvaluatesTheLastFit) {
  const Result direct = at(PX, PY, 2.25f);
  const float XI[2] = {2.25f, 4.0f};
  float yi[2], ypi[2], yppi[2];
  velmor::splent(units, 6, fit, XI, 2, yi, ypi, yppi);
  EXPECT_EQ(yi[0], direct.y);
  EXPECT_EQ(ypi[0], direct.yp);
  EXPECT_EQ(yppi[0], direct.ypp);
  EXPECT_NEAR(yi[1], 166.0f / 11.0f, 1e-5f);
}

const std::string dumphead(int n) {
  char count[8];
  std::snprintf(count, sizeof count, "%4d", n);
  return "\n\n" + std::string(17, ' ') + "NUMBER OF POINTS =" + count + "\n\n" + std::string(17, ' ') +
         "X  ARRAY      Y  ARRAY\n";
}
// x and y are passed already formatted, each nine columns wide with four decimals.
const std::string pointline(const char* x, const char* y) { return std::string(17, ' ') + x + "    " + y + "    \n"; }
const std::string pointerror =
    " SPLINT ERROR -- ONE OF THREE POSSIBLE CAUSES\n"
    "    ADJACENT X POINTS ARE DUPLICATES OF EACH OTHER\n"
    "    SOME X POINTS ARE OUT OF SEQUENCE\n"
    "    SOME X POINTS ARE UNDEFINED\n";

// The run is ended by throwing RunEnd, with status 0 in this case, and the point dump is written
// before the throw. FAIL is reached only if splint returns normally.
TEST_F(Spline, FewerThanTwoPointsEndTheRun) {
  const float X[1] = {1.0f}, Y[1] = {2.0f};
  float yi[1], ypi[1], yppi[1];
  try {
    velmor::splint(units, 6, fit, X, Y, 1, X, 1, yi, ypi, yppi);
    FAIL() << "the run goes on";
  } catch (const format::RunEnd& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(text(), "SPLINT ERROR -- NUMBER OF SPLINE POINTS GIVEN  LESS THAN TWO\n" + dumphead(1) +
                        pointline("   1.0000", "   2.0000"));
}

// A zero-length interval stops the run, unlike points out of sequence, which are reported while
// the evaluation still goes through. The dump lists all four points, including those after the
// duplicate.
TEST_F(Spline, DuplicatePointsEndTheRun) {
  const float X[4] = {0.0f, 1.0f, 1.0f, 2.0f}, Y[4] = {0.0f, 1.0f, 2.0f, 3.0f};
  float yi[1], ypi[1], yppi[1];
  EXPECT_THROW(velmor::splint(units, 6, fit, X, Y, 4, X, 1, yi, ypi, yppi), format::RunEnd);
  EXPECT_EQ(text(), pointerror + dumphead(4) + pointline("   0.0000", "   0.0000") +
                        pointline("   1.0000", "   1.0000") + pointline("   1.0000", "   2.0000") +
                        pointline("   2.0000", "   3.0000"));
}

// The duplicate sits in the very first interval, at the end condition rather than at an inner
// knot; it must lead to the same message.
TEST_F(Spline, FirstIntervalEmptyEndsTheRun) {
  const float X[3] = {1.0f, 1.0f, 2.0f}, Y[3] = {5.0f, 6.0f, 7.0f};
  float yi[1], ypi[1], yppi[1];
  EXPECT_THROW(velmor::splint(units, 6, fit, X, Y, 3, X, 1, yi, ypi, yppi), format::RunEnd);
  EXPECT_EQ(text().substr(0, pointerror.size()), pointerror);
}

// The step from 2 to 1 is negative but not zero, so the fit goes through and the caller gets its
// results. The points evaluated are knots, whose values do not depend on the disturbed curve.
TEST_F(Spline, OutOfSequencePointsAreReportedOnceAfterTheEvaluation) {
  const std::vector<float> X = {0.0f, 2.0f, 1.0f, 3.0f}, Y = {0.0f, 4.0f, 1.0f, 9.0f};
  const auto r = eval(X, Y, {0.0f, 2.0f, 3.0f});
  EXPECT_EQ(r[0].y, 0.0f);
  EXPECT_EQ(r[1].y, 4.0f);
  EXPECT_EQ(r[2].y, 9.0f);
  const std::string report = pointerror + dumphead(4) + pointline("   0.0000", "   0.0000") +
                             pointline("   2.0000", "   4.0000") + pointline("   1.0000", "   1.0000") +
                             pointline("   3.0000", "   9.0000");
  EXPECT_EQ(text(), report);
  // The flag is cleared by the report: a good fit after it reports nothing.
  eval(PX, PY, {1.5f});
  EXPECT_EQ(text(), report);
}

// The knots ascend without duplicates, so their number is the sole reason to fail. The status is 2
// here, not the 0 that too few points give.
TEST_F(Spline, MoreKnotsThanTheStorageFail) {
  std::vector<float> X(101), Y(101, 1.0f);
  for (int i = 0; i < 101; ++i) X[static_cast<std::size_t>(i)] = static_cast<float>(i);
  float yi[1], ypi[1], yppi[1];
  try {
    velmor::splint(units, 6, fit, X.data(), Y.data(), 101, X.data(), 1, yi, ypi, yppi);
    FAIL() << "the run goes on";
  } catch (const format::RunEnd& end) {
    EXPECT_EQ(end.status, 2);
  }
}

}  // namespace
