// Table lookups: ftlup (modes, search, extrapolation, the out-of-order report),
// lagran, disser (windows, jumps, the block start) and discot (both layouts,
// the hold of z, extrapolation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "format/units.h"
#include "tarvex/thermal/interpolationmethods.h"
#include "tests/support/process.h"

namespace {

using tarvex::discot;
using tarvex::disser;
using tarvex::ftlup;
using tarvex::lagran;

// A lookup that runs to its end: the result and what it wrote on unit 6.
struct Lookup {
  // Stays 0 when the lookup stops, so a caller checks stopped before it trusts y.
  double y = 0;
  bool stopped = false;
  // Starts at -1, which no expected status equals; a 0 found here can only have come from a caught
  // RunEnd.
  int status = -1;
  std::string out;
};

Lookup lookup(double x, int m, const std::vector<double>& xt, const std::vector<double>& yt) {
  format::Units units("tarvex", false);
  units.open_memory_out(6);
  Lookup r;
  try {
    r.y = ftlup(units, x, m, static_cast<int>(xt.size()), xt.data(), yt.data());
  } catch (const format::RunEnd& e) {
    r.stopped = true;
    r.status = e.status;
  }
  r.out = units.memory_out(6);
  return r;
}

// One lookup that must succeed: the table, the mode m, the abscissa x and the ordinate y expected
// for it.
struct FtlupCase {
  const char* what;
  std::vector<double> xt, yt;
  int m;
  double x, y;
};

// Off the table the end interval is extended: at x = 5 the last one, 2 to 4, has slope 10 and
// gives 40 + 10 = 50. For the cubic at x = 1.25 the interval is 1 to 2 and the neighbours 0 and 3
// lie 1.25 and 1.75 away, so 0 joins and the parabola is 3x*x - 2x. At the tie x = 1.5 the right
// neighbour gives 1 + 3.5 - 1.5 = 3, where the left one would give 3.75.
const FtlupCase ftlupcases[] = {
    {"linear inside", {1, 2, 4}, {10, 20, 40}, 1, 3, 30},
    {"linear above the table", {1, 2, 4}, {10, 20, 40}, 1, 5, 50},
    {"linear below the table", {1, 2, 4}, {10, 20, 40}, 1, 0, 0},
    {"linear at the first entry", {1, 2, 4}, {10, 20, 40}, 1, 1, 10},
    {"linear at the last entry", {1, 2, 4}, {10, 20, 40}, 1, 4, 40},
    {"negative linear mode", {1, 2, 4}, {10, 20, 40}, -1, 3, 30},
    {"other modes are linear", {1, 2, 4}, {10, 20, 40}, 5, 3, 30},
    {"decreasing inside", {4, 2, 1}, {40, 20, 10}, 1, 3, 30},
    {"decreasing beyond its last entry", {4, 2, 1}, {40, 20, 10}, 1, 0, 0},
    {"decreasing beyond its first entry", {4, 2, 1}, {40, 20, 10}, 1, 5, 50},
    {"search over several intervals", {0, 1, 2, 3, 4, 5}, {0, 1, 4, 9, 16, 25}, 1, 4.5, 20.5},
    {"two entries", {2, 6}, {1, 3}, 1, 3, 1.5},
    {"one entry, any x", {7}, {3.25}, 1, -100, 3.25},
    {"one entry is never checked", {std::numeric_limits<double>::quiet_NaN()}, {3.25}, 2, 9, 3.25},
    // The parabola y = x*x through three points.
    {"three points inside", {1, 2, 4}, {1, 4, 16}, 2, 3, 9},
    {"three points, negative mode", {1, 2, 4}, {1, 4, 16}, -2, 3, 9},
    {"three points above the table", {1, 2, 4}, {1, 4, 16}, 2, 5, 25},
    {"three points below the table", {1, 2, 4}, {1, 4, 16}, 2, 0, 0},
    {"three points in the first interval", {1, 2, 4}, {1, 4, 16}, 2, 1.5, 2.25},
    {"three points, decreasing table", {4, 2, 1}, {16, 4, 1}, 2, 3, 9},
    // y = x*x*x on 0..3: the outer neighbour nearer to x joins the interval.
    {"left neighbour nearer", {0, 1, 2, 3}, {0, 1, 8, 27}, 2, 1.25, 3 * 1.25 * 1.25 - 2 * 1.25},
    {"right neighbour nearer", {0, 1, 2, 3}, {0, 1, 8, 27}, 2, 1.75, 1 + 7 * 0.75 + 6 * 0.75 * -0.25},
    {"a tie takes the right neighbour", {0, 1, 2, 3}, {0, 1, 8, 27}, 2, 1.5, 3.0},
    {"mode 0 gives the first ordinate", {1, 2, 4}, {10, 20, 40}, 0, 3, 10},
};

class Ftlup : public testing::TestWithParam<FtlupCase> {};

// The stop is asserted first, because y means nothing after one.
TEST_P(Ftlup, Interpolates) {
  const FtlupCase& c = GetParam();
  Lookup r = lookup(c.x, c.m, c.xt, c.yt);
  ASSERT_FALSE(r.stopped) << c.what;
  EXPECT_DOUBLE_EQ(r.y, c.y) << c.what;
  // A good lookup must write nothing; mode 0 is the exception, since it warns and still returns
  // the first ordinate.
  EXPECT_EQ(r.out, c.m == 0 ? " ftlup entered with m=0\n" : "") << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Ftlup, testing::ValuesIn(ftlupcases),
                         [](const auto& info) { return testsupport::test_name(info.param.what); });

// A lookup that must stop, with the whole text it leaves on unit 6, blanks and line ends included.
struct ReportCase {
  const char* what;
  std::vector<double> xt, yt;
  int m;
  const char* text;
};

const ReportCase reportcases[] = {
    {"equal last entries",
     {1, 2, 2},
     {10, 20, 30},
     1,
     " Table below out of order for ftlup  at position     3\n"
     " x table is stored in location      3\n"
     "\n"
     "  1.0000000      2.0000000      2.0000000      10.000000      20.000000      30.000000    \n"},
    {"equal leading entries",
     {1, 1, 2},
     {10, 20, 30},
     1,
     " Table below out of order for ftlup  at position     2\n"
     " x table is stored in location      2\n"
     "\n"
     "  1.0000000      1.0000000      2.0000000      10.000000      20.000000      30.000000    \n"},
    {"a decreasing table that turns",
     {4, 2, 3},
     {1, 2, 3},
     1,
     " Table below out of order for ftlup  at position     3\n"
     " x table is stored in location      3\n"
     "\n"
     "  4.0000000      2.0000000      3.0000000      1.0000000      2.0000000      3.0000000    \n"},
    {"two equal entries",
     {3, 3},
     {1, 2},
     1,
     " Table below out of order for ftlup  at position     2\n"
     " x table is stored in location      2\n"
     "\n"
     "  3.0000000      3.0000000      1.0000000      2.0000000    \n"},
    {"three points asked of two entries",
     {1, 2},
     {5, 6},
     2,
     " Table below out of order for ftlup  at position     3\n"
     " x table is stored in location      3\n"
     "\n"
     "  1.0000000      2.0000000      5.0000000      6.0000000    \n"},
    // Ten values: eight to a line, the ordinates run on after the abscissae.
    {"values on two lines",
     {1, 2, 3, 3, 5},
     {0.5, -1, 1e-3, 123456.78, 0},
     1,
     " Table below out of order for ftlup  at position     4\n"
     " x table is stored in location      4\n"
     "\n"
     "  1.0000000      2.0000000      3.0000000      3.0000000      5.0000000     0.50000000    "
     " -1.0000000     0.10000000E-02\n"
     "  123456.78      0.0000000    \n"},
    {"mode 0 warns before the check",
     {1, 1},
     {5, 6},
     0,
     " ftlup entered with m=0\n"
     " Table below out of order for ftlup  at position     2\n"
     " x table is stored in location      2\n"
     "\n"
     "  1.0000000      1.0000000      5.0000000      6.0000000    \n"},
};

class FtlupReport : public testing::TestWithParam<ReportCase> {};

// The same x = 1.5 serves every row, though it lies off some tables such as 3, 3: the report
// depends on the table and the mode, not on x.
TEST_P(FtlupReport, ReportsTheTableAndStops) {
  const ReportCase& c = GetParam();
  Lookup r = lookup(1.5, c.m, c.xt, c.yt);
  EXPECT_TRUE(r.stopped) << c.what;
  // The stop carries status 0 even though the table was rejected.
  EXPECT_EQ(r.status, 0) << c.what;
  EXPECT_EQ(r.out, c.text) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, FtlupReport, testing::ValuesIn(reportcases),
                         [](const auto& info) { return testsupport::test_name(info.param.what); });

TEST(Ftlup, ANotANumberAbscissaIsOutOfOrder) {
  Lookup r = lookup(1.5, 1, {1, std::numeric_limits<double>::quiet_NaN(), 3}, {1, 2, 3});
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.out.rfind(" Table below out of order for ftlup  at position     2\n"
                        " x table is stored in location      2\n\n",
                        0),
            0u);
}

// With a table's remembered order: the first lookup checks it and reports as
// ever; later lookups with the same record do not check again, and the direct
// linear path gives the general one's bits.
TEST(Ftlup, RemembersTheCheckedOrder) {
  format::Units units("tarvex", false);
  units.open_memory_out(6);
  std::vector<double> xt = {1, 2, 4, 8}, yt = {10, 20, 40, -80};
  tarvex::tableorder order;
  EXPECT_EQ(ftlup(units, 3, 1, 4, xt.data(), yt.data(), order), 30);
  EXPECT_TRUE(order.checked);
  xt[2] = 1.5;  // now out of order at position 3
  EXPECT_NO_THROW(ftlup(units, 1.75, 1, 4, xt.data(), yt.data(), order));
  EXPECT_EQ(units.memory_out(6), "");
  tarvex::tableorder fresh;
  EXPECT_THROW(ftlup(units, 1.75, 1, 4, xt.data(), yt.data(), fresh), format::RunEnd);
  EXPECT_EQ(units.memory_out(6).rfind(" Table below out of order for ftlup  at position     3\n", 0), 0u);
}

// The lookup of the programs (the direct path where it applies, the general
// routine where it does not) against the general routine alone, for every
// mode (linear, three-point, 0 with its warning, and the modes that act as
// linear), tables of every count down to negative ones, after the table's
// first lookup: the same result bits, the same report or warning, the same
// stop.
TEST(Ftlup, TheDirectLinearPathGivesTheGeneralResults) {
  struct Table {
    std::vector<double> xt;
    int n;
  };
  const std::vector<Table> tables = {{{1, 2, 4, 8}, 4}, {{8, 4, 2, 1}, 4}, {{-3, 0.1, 0.7, 9, 1e6}, 5},
                                     {{0, 1}, 2},       {{5, 7, 9}, 3},    {{3, 1}, 1},
                                     {{3, 1}, 0},       {{3, 1}, -1},      {{3, 1}, std::numeric_limits<int>::min()}};
  const double xs[] = {-1e9,
                       -3,
                       0,
                       0.05,
                       0.1,
                       0.4,
                       1,
                       1.5,
                       2,
                       3.999,
                       4,
                       6,
                       7,
                       8,
                       9,
                       5e5,
                       1e300,
                       -std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()};
  const int modes[] = {std::numeric_limits<int>::min(), -3, -2, -1, 0, 1, 2, 3, std::numeric_limits<int>::max()};
  struct Outcome {
    double y = 0;
    bool stopped = false;
    std::string out;
  };
  auto outcome = [](auto&& call) {
    format::Units units("tarvex", false);
    units.open_memory_out(6);
    Outcome o;
    try {
      o.y = call(units);
    } catch (const format::RunEnd&) {
      o.stopped = true;
    }
    o.out = units.memory_out(6);
    return o;
  };
  for (const Table& t : tables) {
    std::vector<double> yt;
    for (std::size_t i = 0; i < t.xt.size(); ++i) yt.push_back(static_cast<double>(i * i) - 0.3 * t.xt[i]);
    for (int m : modes) {
      tarvex::tableorder order;
      outcome([&](format::Units& u) { return ftlup(u, 0, m, t.n, t.xt.data(), yt.data(), order); });
      for (double x : xs) {
        SCOPED_TRACE(testing::Message() << "mode " << m << ", x " << x << ", a table of " << t.n);
        const Outcome general = outcome([&](format::Units& u) { return ftlup(u, x, m, t.n, t.xt.data(), yt.data()); });
        const Outcome direct =
            outcome([&](format::Units& u) { return tarvex::lookup(u, x, m, t.n, t.xt.data(), yt.data(), order); });
        EXPECT_EQ(std::memcmp(&general.y, &direct.y, sizeof general.y), 0) << general.y << " against " << direct.y;
        EXPECT_EQ(general.stopped, direct.stopped);
        EXPECT_EQ(general.out, direct.out);
      }
    }
  }
}

TEST(Ftlup, ChecksTheOrderOnEveryCallWhateverX) {
  // x lies in the first, ordered interval; the check still reaches the end.
  Lookup r = lookup(1.5, 1, {1, 2, 3, 2.5}, {1, 2, 3, 4});
  EXPECT_TRUE(r.stopped);
  // Only the position is sought: 2.5 after 3 is the fourth entry, far from the interval that holds
  // x.
  EXPECT_NE(r.out.find("at position     4\n"), std::string::npos);
}

TEST(Lagran, PassesThroughItsPoints) {
  const double xt[] = {1, 2, 4};
  const double yt[] = {1, 4, 16};
  EXPECT_EQ(lagran(3, xt, yt, 3), 9);
  EXPECT_EQ(lagran(4, xt, yt, 3), 16);
  // The terms are 8/3, -8 and 16/3; the thirds are not exact in binary, so their sum is held to a
  // tolerance.
  EXPECT_NEAR(lagran(0, xt, yt, 3), 0, 1e-14);
  // The line through (1, 1) and (2, 4) has slope 3: 1 + 3 * 1.5 = 5.5.
  EXPECT_EQ(lagran(2.5, xt, yt, 2), 5.5);  // the first two points only
  // With one point there are no factors at all, and its ordinate comes back for any x.
  EXPECT_EQ(lagran(7, xt, yt, 1), 1);
}

TEST(Lagran, DropsTheFactorsOfCoincidentAbscissae) {
  // i = 1 and 2 keep only the factor (x-2)/(1-2), i = 3 the factor (x-1)/(2-1)
  // twice: 2*0.5 + 4*0.5 + 8*0.25 at x = 1.5.
  const double xt[] = {1, 1, 2};
  const double yt[] = {2, 4, 8};
  EXPECT_EQ(lagran(1.5, xt, yt, 3), 5);
  const double same[] = {3, 3};
  const double vals[] = {1.5, 2.5};
  // Both points lose their only factor and keep weight 1, so the result is 1.5 + 2.5 = 4 whatever
  // x is.
  EXPECT_EQ(lagran(0, same, vals, 2), 4);
}

// The block is the mcount entries of tab from entry l on, and the window takes k + 1 of them. Both
// l and istart count from 1 over the whole of tab, not within the block.
struct DisserCase {
  const char* what;
  std::vector<double> tab;
  int l, mcount, k;
  double x;
  int istart;
};

// In the later block from entry 4, x = 250 lies between entries 5 and 6, so the window starts at
// 5. An x equal to an entry takes the interval below it: 200 gives 1. Above the block the last k +
// 1 entries serve: 6 entries with k = 2 start at 4. A window is moved rather than laid across a
// jump: in 0, 1, 2, 3, 3, 4, 5 at x = 2.5 it takes 1, 2, 3 from entry 2.
const DisserCase dissercases[] = {
    {"inside", {100, 200, 300, 400}, 1, 4, 1, 250, 2},
    {"at an entry", {100, 200, 300, 400}, 1, 4, 1, 200, 1},
    {"below the block", {100, 200, 300, 400}, 1, 4, 1, 50, 1},
    {"above the block", {100, 200, 300, 400}, 1, 4, 1, 450, 3},
    {"a block as long as the window", {100, 200}, 1, 2, 1, 999, 1},
    {"below a jump", {100, 200, 200, 300}, 1, 4, 1, 150, 1},
    {"above a jump", {100, 200, 200, 300}, 1, 4, 1, 250, 3},
    {"at a jump", {100, 200, 200, 300}, 1, 4, 1, 200, 1},
    {"a later block", {5, 6, 7, 100, 200, 300, 400}, 4, 4, 1, 250, 5},
    {"above a later block", {5, 6, 7, 100, 200, 300, 400}, 4, 4, 1, 450, 6},
    {"three points inside", {0, 1, 2, 3, 4, 5}, 1, 6, 2, 2.5, 3},
    {"three points above the block", {0, 1, 2, 3, 4, 5}, 1, 6, 2, 9, 4},
    {"three points end at the lower entry of a jump", {0, 1, 2, 2, 3, 4, 5}, 1, 7, 2, 1.5, 1},
    {"three points end below a jump", {0, 1, 2, 3, 3, 4, 5}, 1, 7, 2, 2.5, 2},
    {"three points past a jump", {0, 1, 2, 2, 3, 4, 5}, 1, 7, 2, 2.5, 4},
    {"four points begin at the upper entry of a jump", {0, 1, 1, 2, 3, 4, 5}, 1, 7, 3, 1.5, 3},
    // The window never starts before the first entry of its block.
    {"a jump at the start, x at it", {100, 100, 200, 300}, 1, 4, 1, 100, 1},
    {"a jump at the start, x below it", {100, 100, 200, 300}, 1, 4, 1, 50, 1},
    {"a jump at the start, x above it", {100, 100, 200, 300}, 1, 4, 1, 150, 2},
    {"an all-zero block at 0", {0, 0, 0, 0}, 1, 4, 1, 0, 1},
    {"an all-zero block above 0", {0, 0, 0, 0, 0, 0, 0}, 1, 7, 1, 1500, 6},
    {"a jump at the start of a later block", {9, 9, 3, 3, 5, 8}, 3, 4, 1, 2, 3},
    {"a block shorter than the window", {4, 9, 9}, 1, 1, 1, 4, 1},
    {"an empty block", {0, 0}, 1, 0, 1, 4, 1},
};

class Disser : public testing::TestWithParam<DisserCase> {};

TEST_P(Disser, ChoosesTheWindow) {
  const DisserCase& c = GetParam();
  EXPECT_EQ(disser(c.x, c.tab.data(), c.l, c.mcount, c.k), c.istart) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, Disser, testing::ValuesIn(dissercases),
                         [](const auto& info) { return testsupport::test_name(info.param.what); });

TEST(Uns, SplitsTheCode) {
  struct {
    int code, hundreds, kx, kz, sign;
  } cases[] = {
      {11, 0, 1, 1, 0},   {111, 1, 1, 1, 0}, {-11, 0, 1, 1, 1}, {0, 0, 0, 0, 1},
      {-123, 1, 2, 3, 1}, {23, 0, 2, 3, 0},  {100, 1, 0, 0, 0}, {7, 0, 0, 7, 0},
  };
  for (const auto& c : cases) {
    tarvex::Code u = tarvex::uns(c.code);
    EXPECT_EQ(u.hundreds, c.hundreds) << c.code;
    EXPECT_EQ(u.kx, c.kx) << c.code;
    EXPECT_EQ(u.kz, c.kz) << c.code;
    EXPECT_EQ(u.sign, c.sign) << c.code;
  }
}

// A surface table of 7 temperatures by 4 pressures holding the bilinear
// f(x, z) = x/100 + 10 z + (x/100) z, which bilinear interpolation reproduces.
struct Surface {
  double xt[7] = {100, 200, 300, 400, 500, 600, 700};
  double zt[4] = {1, 2, 3, 4};
  double yt[28] = {};
  // The temperature runs fastest, 7 ordinates to a pressure. For i = 1, j = 1 the entry yt[8] is 2
  // + 20 + 4 = 26.
  Surface() {
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 7; ++i) yt[7 * j + i] = xt[i] / 100 + 10 * zt[j] + (xt[i] / 100) * zt[j];
  }
  // Passes 28 ordinates over 4 pressures, from which the block length of 7 follows.
  double at(double x, double z, int code = 11) const { return discot(x, z, xt, yt, zt, code, 28, 4); }
};

// The direct path of code 11 against discot's general one, bit for bit: both
// layouts' blocks, one-variable tables, jumps, points off the table, numbers
// that are not finite.
TEST(Discot, TheDirectLinearPathGivesTheGeneralResults) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Table {
    std::vector<double> xt, yt, zt;
    int ntot, nz;
  };
  std::vector<Table> tables;
  Surface s;
  tables.push_back({{s.xt, s.xt + 7}, {s.yt, s.yt + 28}, {s.zt, s.zt + 4}, 28, 4});
  tables.push_back({{300, 1000, 2000, 4000}, {40, 30, 25, 25}, {0}, 4, 1});
  tables.push_back({{100, 200, 200, 300}, {1, 2, 5, 6}, {0}, 4, 1});                // a jump
  tables.push_back({{100, 100, 200, 300}, {1, 2, 5, 6}, {0}, 4, 1});                // a jump at the start
  tables.push_back({{0, 1}, {3, -3}, {0}, 2, 0});                                   // two entries
  tables.push_back({{1, 2, 3}, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 0.5, 0.5}, 9, 3});  // a jump in z
  tables.push_back({{-1, 1e-300, 5}, {inf, 0, -0.0, 1, 2, 3}, {1, 2}, 6, 2});
  tables.push_back({{0, 1}, {-0.0, -0.0}, {0}, 2, 1});  // the sum starts from +0: 0 + -0 is +0
  tables.push_back({{0, 1}, {-0.0, -0.0, -0.0, -0.0}, {0, 1}, 4, 2});
  const double xs[] = {-1e300, -2,  0,   1e-300, 0.5, 1,    2,    100, 150, 200,  250, 299.9,
                       300,    400, 650, 700,    701, 1500, 4000, 9e9, inf, -inf, nan};
  const double zs[] = {-5, 0, 0.25, 0.5, 1, 1.5, 2, 2.5, 3.999, 4, 5, inf, nan};
  for (const Table& t : tables)
    for (double x : xs)
      for (double z : zs) {
        const double general = discot(x, z, t.xt.data(), t.yt.data(), t.zt.data(), 11, t.ntot, t.nz);
        const double direct = tarvex::lookup(x, z, t.xt.data(), t.yt.data(), t.zt.data(), 11, t.ntot, t.nz);
        EXPECT_EQ(std::memcmp(&general, &direct, sizeof general), 0) << x << ", " << z << " in " << t.ntot;
      }
}

TEST(Discot, InterpolatesAndExtrapolatesInBothVariables) {
  Surface t;
  // At z = 5 and x = 250 the function gives 2.5 + 50 + 12.5 = 65. With the hundreds digit set, z
  // is held at the last pressure, 4: 2.5 + 40 + 10 = 52.5. Below the table the digit changes
  // nothing, and z = 0 gives 2.5 either way.
  struct {
    const char* what;
    double x, z;
    int code;
    double y;
  } cases[] = {
      {"inside", 250, 2.5, 11, 33.75},
      {"at a table point", 300, 3, 11, 42},
      {"z above the table", 250, 5, 11, 65},
      {"z above, held", 250, 5, 111, 52.5},
      {"z below the table", 250, 0, 11, 2.5},
      {"z below, not held", 250, 0, 111, 2.5},
      {"z inside with the hold", 250, 2.5, 111, 33.75},
      {"x above the table", 800, 2, 11, 8 + 20 + 16},
      {"x below the table", 0, 2, 11, 20},
      {"both outside", 800, 5, 11, 8 + 50 + 40},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(t.at(c.x, c.z, c.code), c.y) << c.what;
}

TEST(Discot, UsesTheFourSurroundingOrdinatesOnly) {
  Surface t;
  // Disturb everything except entries 2, 3 of blocks 2 and 3.
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 7; ++i)
      if (!((j == 1 || j == 2) && (i == 1 || i == 2))) t.yt[7 * j + i] = 1e9;
  // The point lies between 200 and 300 and between pressures 2 and 3; any weight on another
  // ordinate would bring in a share of 1e9.
  EXPECT_DOUBLE_EQ(t.at(250, 2.5), 33.75);
}

TEST(Discot, OneVariableTableWithAJump) {
  const double xt[] = {100, 200, 200, 300};
  const double yt[] = {1, 2, 5, 6};
  const double zt[] = {0};
  // At the jump itself x = 200 takes the lower side, 2, and not 5. Off the ends the nearest
  // interval is extended, so 350 gives 6.5 and 50 gives 0.5.
  struct {
    double x, y;
  } cases[] = {{150, 1.5}, {250, 5.5}, {200, 2}, {350, 6.5}, {50, 0.5}};
  for (const auto& c : cases) {
    // The huge z must have no effect when there is one pressure, nor in the next line when the
    // count is 0.
    EXPECT_EQ(discot(c.x, 1e6, xt, yt, zt, 11, 4, 1), c.y) << c.x;
    EXPECT_EQ(discot(c.x, 1e6, xt, yt, zt, 11, 4, 0), c.y) << c.x;
  }
}

TEST(Discot, OneBlockOfTemperaturesPerPressure) {
  // Block 1: y = x/10 over 0, 10, 20; block 2: y = x/20 over 0, 20, 40.
  const double xt[] = {0, 10, 20, 0, 20, 40};
  const double yt[] = {0, 1, 2, 0, 1, 2};
  const double zt[] = {0, 1};
  // The negative code gives each pressure its own three temperatures. At x = 15 block 1 yields 1.5
  // and block 2 yields 0.75, and z halfway between them gives 1.125.
  EXPECT_EQ(discot(15, 0.5, xt, yt, zt, -11, 6, 2), 1.125);
  EXPECT_EQ(discot(15, 0, xt, yt, zt, -11, 6, 2), 1.5);
  EXPECT_EQ(discot(30, 1, xt, yt, zt, -11, 6, 2), 1.5);
}

TEST(Discot, LeftOverOrdinatesAreIgnored) {
  // 9 ordinates over 2 pressures: blocks of 4, the ninth never read.
  const double xt[] = {0, 1, 2, 3};
  const double yt[] = {0, 1, 2, 3, 10, 11, 12, 13, 1e9};
  const double zt[] = {0, 1};
  // 9 / 2 in whole numbers is 4, so block 2 starts at the ordinate 10. Its last interval is
  // extended from 13 to 13.5.
  EXPECT_EQ(discot(3.5, 1, xt, yt, zt, 11, 9, 2), 13.5);
}

TEST(Discot, AllZeroTablesStayInsideTheirArrays) {
  // The default surface tables: temperatures and pressures all 0, looked up at
  // pressure 0. The pressure window starts at the first pressure, the
  // temperature window at the last two entries; coincident abscissae add up.
  double xt[7] = {};
  double zt[4] = {};
  double yt[28];
  // Each ordinate equals its own position, so the sums below tell which entries were read.
  for (int i = 0; i < 28; ++i) yt[i] = i + 1;
  // With every abscissa equal the factors drop out and the weights are 1: entries 6 and 7 of
  // blocks 1 and 2 add up to 40.
  EXPECT_EQ(discot(1500, 0, xt, yt, zt, 11, 28, 4), 6 + 7 + 13 + 14);
  // At x = 0 the temperature window stays at the start of the block, so the first two entries of
  // each block are added instead.
  EXPECT_EQ(discot(0, 0, xt, yt, zt, 11, 28, 4), 1 + 2 + 8 + 9);
  double zero[28] = {};
  EXPECT_EQ(discot(1500, 0, xt, zero, zt, 11, 28, 4), 0);
}

}  // namespace

// ---------------------------------------------------------------- the short paths

// The short paths of the lookups against the general routines, bit for bit,
// on random tables (increasing, decreasing, with jumps, repeated, of tiny,
// huge or non-finite abscissae, all-zero ordinates) at random points (inside,
// on the entries, just beside them, far outside, near the bounds of the tame
// range, non-finite), each short path with random hints of where the point
// lies.
struct Random {
  std::uint64_t state = 0x2545f4914f6cdd1dull;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

const double specials[] = {0.0,
                           -0.0,
                           0x1p-400,
                           -0x1p-400,
                           0x1p-401,
                           0x1.8p-400,
                           0x1p400,
                           0x1.0000000000001p400,
                           -0x1p400,
                           1e-300,
                           1e300,
                           std::numeric_limits<double>::denorm_min(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()};

// A table of n abscissae of the kind k.
std::vector<double> abscissae(Random& r, int n, int k) {
  std::vector<double> v(static_cast<std::size_t>(n));
  double x = -50 + 100 * r.unit();
  for (double& e : v) {
    x += 0.1 + 10 * r.unit();
    e = x;
  }
  switch (k % 7) {
    case 1: std::reverse(v.begin(), v.end()); break;  // decreasing
    case 2:
      if (n > 2) v[static_cast<std::size_t>(1 + r.below(n - 2))] = v[static_cast<std::size_t>(0)];
      break;
    case 3:
      if (n > 2) {
        const std::size_t i = static_cast<std::size_t>(1 + r.below(n - 2));
        v[i] = v[i - 1];
      }
      break;  // a jump
    case 4:
      for (double& e : v) e *= 0x1p-420;
      break;  // tiny
    case 5: v[static_cast<std::size_t>(r.below(n))] = specials[r.below(15)]; break;
    case 6:
      for (double& e : v) e = 0;
      break;  // the defaults
    default: break;
  }
  return v;
}

// A point near the table: an entry, beside one, between, outside or special.
double point(Random& r, const std::vector<double>& xt) {
  const double e = xt[static_cast<std::size_t>(r.below(static_cast<int>(xt.size())))];
  switch (r.below(6)) {
    case 0: return e;
    case 1: return std::nextafter(e, r.below(2) ? 1e308 : -1e308);
    case 2: return e + (r.unit() - 0.5) * 20;
    case 3: return (r.unit() - 0.5) * 1e6;
    case 4: return specials[r.below(15)];
    default: return e * (1 + 1e-9 * (r.unit() - 0.5));
  }
}

// The same result: the same bits, or both not a number. The sign and payload
// of a NaN are no result (every output writes any NaN as one), and they may
// differ with how a compiler orders an operation on inf and NaN operands (the
// sanitizers' build).
bool samebits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

TEST(ShortPaths, FtlupCountsAsItsSearchWalks) {
  Random r;
  for (int t = 0; t < 4000; ++t) {
    const int n = 2 + r.below(9);
    const std::vector<double> xt = abscissae(r, n, t);
    std::vector<double> yt(xt.size());
    for (double& y : yt) y = t % 11 == 0 ? 0.0 : (r.unit() - 0.3) * 1e3;
    format::Units units("tarvex", false);
    units.open_memory_out(6);
    tarvex::tableorder order;
    try {
      ftlup(units, 0.5, 1, n, xt.data(), yt.data(), order);
    } catch (const format::RunEnd&) {
      continue;  // out of order: every lookup reports it
    }
    for (int k = 0; k < 40; ++k) {
      const double x = point(r, xt);
      const double general = ftlup(units, x, 1, n, xt.data(), yt.data());
      EXPECT_TRUE(samebits(general, tarvex::lookup(units, x, 1, n, xt.data(), yt.data(), order))) << x;
      if (tarvex::counts(order, 1, n)) {
        int hint = 1 + r.below(n - 1);
        EXPECT_TRUE(samebits(general, tarvex::counting(x, n, xt.data(), yt.data(), order.rising, hint)))
            << x << " with the hint " << hint;
      }
    }
  }
}

TEST(ShortPaths, TwoWayTablesTakeTheGeneralWindowsAndSums) {
  Random r;
  for (int t = 0; t < 3000; ++t) {
    const int nz = r.below(3) == 0 ? 1 - r.below(2) : 2 + r.below(4);
    const int nper = 2 + r.below(nz > 1 ? 5 : 9);
    const int ntot = nz > 1 ? nper * nz + r.below(2) : nper;
    const std::vector<double> xt = abscissae(r, nz > 1 ? nper : ntot, t);
    std::vector<double> zt = abscissae(r, nz > 1 ? nz : 1, t / 7);
    std::vector<double> yt(static_cast<std::size_t>(ntot));
    for (double& y : yt) y = t % 5 == 0 ? (r.below(2) ? 0.0 : -0.0) : (r.unit() - 0.5) * 1e3;
    tarvex::twowaytable table;
    tarvex::prepare(table, xt.data(), yt.data(), zt.data(), ntot, nz);
    for (int k = 0; k < 40; ++k) {
      const double x = point(r, xt), z = point(r, zt);
      const double general = discot(x, z, xt.data(), yt.data(), zt.data(), 11, ntot, nz);
      tarvex::twowaytable fresh;
      EXPECT_TRUE(samebits(general, tarvex::lookup(x, z, xt.data(), yt.data(), zt.data(), 11, ntot, nz, fresh)))
          << x << ", " << z;
      tarvex::windows hint;
      hint.x = 1 + r.below(std::max(1, (nz > 1 ? nper : ntot) - 1));
      hint.z = 1 + r.below(std::max(1, nz - 1));
      double y = 0;
      switch (tarvex::kind(table, nz)) {
        case tarvex::twoway::zero:
          y = tarvex::lookup<tarvex::twoway::zero>(x, z, xt.data(), yt.data(), zt.data(), ntot, nz, hint);
          break;
        case tarvex::twoway::plainone:
          y = tarvex::lookup<tarvex::twoway::plainone>(x, z, xt.data(), yt.data(), zt.data(), ntot, nz, hint);
          break;
        case tarvex::twoway::plain:
          y = tarvex::lookup<tarvex::twoway::plain>(x, z, xt.data(), yt.data(), zt.data(), ntot, nz, hint);
          break;
        case tarvex::twoway::general:
          y = tarvex::lookup<tarvex::twoway::general>(x, z, xt.data(), yt.data(), zt.data(), ntot, nz, hint);
          break;
      }
      EXPECT_TRUE(samebits(general, y)) << x << ", " << z << " of kind " << static_cast<int>(tarvex::kind(table, nz));
      if (tarvex::kind(table, nz) == tarvex::twoway::plainone) {
        // Two tables over the same temperatures share the window's factors.
        const int i = tarvex::linear::counted(x, xt.data(), 1, ntot, hint.x);
        const tarvex::linear::factors f = tarvex::linear::plainfactors(x, xt.data() + (i - 1));
        EXPECT_TRUE(samebits(general, tarvex::linear::plainline(f, yt.data() + (i - 1)))) << x;
      }
    }
  }
}
