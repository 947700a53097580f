// The line solver against a dense elimination of the same system, its lower
// temperature limit, and the two sweeps that drive it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "tarvex/thermal/sweeps.h"
#include "tests/tarvex/gridfixture.h"

namespace {

using tarvex::solmat;

struct Line {
  int n;
  std::vector<double> a, b, c, d;
  double q, r;
};

// A diagonally dominant system with both corner coefficients.
Line makeline(int n, double q, double r) {
  Line s{n, {}, {}, {}, {}, q, r};
  for (int k = 0; k < n; ++k) {
    s.a.push_back(k == 0 ? 0.0 : -1.0 - 0.13 * k);
    s.c.push_back(k == n - 1 ? 0.0 : -0.7 + 0.05 * k);
    s.b.push_back(4.0 + 0.3 * std::sin(1.0 + k));
    s.d.push_back(100.0 * std::cos(0.4 * k) + 20.0 * k);
  }
  return s;
}

// Dense matrix of the system; lastdiag is added to the last diagonal element.
std::vector<std::vector<double>> dense(const Line& s, double lastdiag = 0.0) {
  const int n = s.n;
  std::vector<std::vector<double>> m(n, std::vector<double>(n, 0.0));
  for (int k = 0; k < n; ++k) {
    if (k > 0) m[k][k - 1] = s.a[k];
    m[k][k] = s.b[k];
    if (k < n - 1) m[k][k + 1] = s.c[k];
  }
  m[0][2] += s.q;
  m[n - 1][n - 3] += s.r;
  m[n - 1][n - 1] += lastdiag;
  return m;
}

// Gaussian elimination with partial pivoting.
std::vector<double> densesolve(std::vector<std::vector<double>> m, std::vector<double> d) {
  const int n = static_cast<int>(d.size());
  for (int k = 0; k < n; ++k) {
    int p = k;
    for (int i = k + 1; i < n; ++i)
      if (std::fabs(m[i][k]) > std::fabs(m[p][k])) p = i;
    std::swap(m[k], m[p]);
    std::swap(d[k], d[p]);
    for (int i = k + 1; i < n; ++i) {
      const double f = m[i][k] / m[k][k];
      for (int j = k; j < n; ++j) m[i][j] -= f * m[k][j];
      d[i] -= f * d[k];
    }
  }
  std::vector<double> x(n);
  for (int k = n - 1; k >= 0; --k) {
    double sum = d[k];
    for (int j = k + 1; j < n; ++j) sum -= m[k][j] * x[j];
    x[k] = sum / m[k][k];
  }
  return x;
}

std::vector<double> solve(const Line& s, double tmin = 0.0) {
  std::vector<double> x(s.n, std::numeric_limits<double>::quiet_NaN());
  solmat(s.a.data(), s.b.data(), s.c.data(), s.q, s.r, s.d.data(), x.data(), s.n, tmin);
  return x;
}

TEST(Solmat, MatchesDenseEliminationOfTheCornerSystem) {
  struct Case {
    int n;
    double q, r;
  };
  const Case cases[] = {{4, 0.0, 0.0},   {4, 0.6, -0.4},  {5, -0.9, 0.8}, {7, 0.3, 0.3},
                        {10, 1.1, -1.2}, {20, -0.5, 0.9}, {20, 0.0, 0.0}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << "n=" << cs.n << " q=" << cs.q << " r=" << cs.r);
    const Line s = makeline(cs.n, cs.q, cs.r);
    const std::vector<double> x = solve(s);
    const std::vector<double> ref = densesolve(dense(s), s.d);
    for (int k = 0; k < cs.n; ++k) EXPECT_NEAR(x[k], ref[k], 1e-12 * (1.0 + std::fabs(ref[k])));
  }
}

// With three unknowns the corner q of the first equation is not carried into the
// last one: the result solves the system whose b(3) is b(3) + r*q/b(1), and the
// first two equations hold exactly.
TEST(Solmat, ThreeUnknownsSolveTheSystemWithTheShiftedLastDiagonal) {
  for (double q : {0.0, 0.8, -1.3}) {
    for (double r : {0.0, 0.5, -0.9}) {
      SCOPED_TRACE(testing::Message() << "q=" << q << " r=" << r);
      const Line s = makeline(3, q, r);
      const std::vector<double> x = solve(s);
      const std::vector<double> ref = densesolve(dense(s, r * q / s.b[0]), s.d);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], ref[k], 1e-12 * (1.0 + std::fabs(ref[k])));
      EXPECT_NEAR(s.b[0] * x[0] + s.c[0] * x[1] + q * x[2], s.d[0], 1e-12 * std::fabs(s.d[0]));
      EXPECT_NEAR(s.a[1] * x[0] + s.b[1] * x[1] + s.c[1] * x[2], s.d[1], 1e-12 * std::fabs(s.d[1]) + 1e-12);
    }
  }
}

TEST(Solmat, ReadsNeitherTheFirstSubdiagonalNorTheLastSuperdiagonal) {
  Line s = makeline(6, 0.4, -0.3);
  const std::vector<double> ref = solve(s);
  s.a[0] = std::numeric_limits<double>::quiet_NaN();
  s.c[5] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(solve(s), ref);
}

TEST(Solmat, LowerLimit) {
  Line s = makeline(8, 0.2, 0.1);
  for (int k = 0; k < 8; ++k) s.d[k] = (k % 2 == 0 ? -1.0 : 1.0) * 500.0 * (k + 1);
  const std::vector<double> free = solve(s, 0.0);
  int below = 0, negative = 0;
  for (double v : free) {
    below += v < 300.0;
    negative += v < 0.0;
  }
  ASSERT_GT(negative, 0);  // tmin = 0 leaves negative values alone
  ASSERT_LT(below, 8);
  const std::vector<double> limited = solve(s, 300.0);
  for (int k = 0; k < 8; ++k) {
    if (free[k] < 300.0)
      EXPECT_EQ(limited[k], 300.0) << k;
    else
      EXPECT_EQ(limited[k], free[k]) << k;
  }
}

// ---------------------------------------------------------------- sweeps

using gridfixture::Grid;
using gridfixture::State;

// column() and row() solve exactly the line systems that the coefficient
// routines build, pass the corner coefficients of each line and put the result
// at the right nodes of ttf.
TEST(Sweeps, SolveTheSystemsTheirLinesBuild) {
  struct Case {
    int s, l;
    bool column, row;
  };
  const Case cases[] = {{4, 3, true, false}, {3, 4, false, true}, {5, 6, true, true}, {10, 20, true, true}};
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << "s=" << cs.s << " l=" << cs.l);
    Grid g;
    g.s = cs.s;
    g.l = cs.l;
    auto st = gridfixture::build(g);
    gridfixture::withsources(*st);
    gridfixture::varyingfield(*st);
    tarvex::column(st->run);
    if (cs.column) {
      for (int n = 1; n <= cs.l; ++n) {
        tarvex::columnline(st->run, n);
        for (int m = 1; m <= cs.s; ++m) {
          const gridfixture::Residual r =
              gridfixture::columnequation(st->pk, cs.s, n, m).residual(st->pk.ttf, m, n, false);
          EXPECT_LE(std::fabs(r.value), 1e-12 * r.size) << m << "," << n;
        }
      }
    }
    st->pk.ifirst = 1;
    if (cs.row) {
      st->pk.irocol = 2;
      st->pk.ttf = tarvex::nodes{};
      tarvex::row(st->run);
      for (int m = 1; m <= cs.s; ++m) {
        tarvex::rowline(st->run, m);
        for (int n = 1; n <= cs.l; ++n) {
          const gridfixture::Residual r = gridfixture::rowequation(st->pk, cs.l, m, n).residual(st->pk.ttf, m, n, true);
          EXPECT_LE(std::fabs(r.value), 1e-12 * r.size) << m << "," << n;
        }
      }
    }
  }
}

// A uniform field with no heating, radiation, sinks or mass loss is steady: the
// column sweep of a case, the row sweep after it and the next column sweep all
// give it back. (Lines of three nodes are left out: the solver then shifts the
// last diagonal by r*q/b(1), see above.)
TEST(Sweeps, ReproduceAUniformFieldWithoutSources) {
  for (int s : {4, 6, 10}) {
    for (int l : {4, 7, 20}) {
      SCOPED_TRACE(testing::Message() << "s=" << s << " l=" << l);
      Grid g;
      g.s = s;
      g.l = l;
      auto st = gridfixture::build(g);
      for (int m = 1; m <= s; ++m)
        for (int n = 1; n <= l; ++n) st->in.t(m, n) = 812.5;
      for (int sweep = 0; sweep < 3; ++sweep) {
        st->pk.irocol = sweep == 1 ? 2 : 1;
        st->pk.ttf = tarvex::nodes{};
        if (sweep == 1)
          tarvex::row(st->run);
        else
          tarvex::column(st->run);
        st->pk.ifirst = 1;
        for (int m = 1; m <= s; ++m)
          for (int n = 1; n <= l; ++n) EXPECT_NEAR(st->pk.ttf(m, n), 812.5, 1e-9) << sweep << ": " << m << "," << n;
      }
    }
  }
}

// A sweep gives the bits of building each of its lines with the coefficient
// entries alone and solving it by itself: the values its nodes share and the
// lines it solves two at a time change no result, nor what it leaves in the
// coefficient arrays.
TEST(Sweeps, GiveTheBitsOfTheirLinesBuiltAndSolvedOneByOne) {
  struct Case {
    int s, l;
  };
  for (const Case& cs : {Case{4, 3}, Case{3, 4}, Case{5, 6}, Case{10, 20}, Case{7, 9}, Case{6, 5}})
    for (int first : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "s=" << cs.s << " l=" << cs.l << " ifirst=" << first);
      Grid g;
      g.s = cs.s;
      g.l = cs.l;
      auto swept = gridfixture::build(g);
      auto alone = gridfixture::build(g);
      for (auto* st : {swept.get(), alone.get()}) {
        gridfixture::withsources(*st);
        gridfixture::varyingfield(*st);
        st->pk.ifirst = first;
        st->run.hold.tmin = 400.0;  // some nodes are raised to it
      }
      auto same = [&](const char* what) {
        const tarvex::pickcommon& a = swept->pk;
        const tarvex::pickcommon& b = alone->pk;
        const tarvex::nodes* pairs[][2] = {{&a.ttf, &b.ttf}, {&a.a, &b.a},   {&a.bs1, &b.bs1},  {&a.c, &b.c},
                                           {&a.ab, &b.ab},   {&a.cb, &b.cb}, {&a.bs1b, &b.bs1b}};
        for (const auto& p : pairs) EXPECT_EQ(std::memcmp(p[0]->a, p[1]->a, sizeof p[0]->a), 0) << what;
        EXPECT_EQ(std::memcmp(a.z.a, b.z.a, sizeof a.z.a), 0) << what;
        EXPECT_EQ(std::memcmp(a.v.a, b.v.a, sizeof a.v.a), 0) << what;
        EXPECT_EQ(std::memcmp(a.zb.a, b.zb.a, sizeof a.zb.a), 0) << what;
        EXPECT_EQ(std::memcmp(a.vb.a, b.vb.a, sizeof a.vb.a), 0) << what;
        EXPECT_EQ(std::memcmp(a.b.a, b.b.a, sizeof a.b.a), 0) << what;
        EXPECT_EQ(std::memcmp(a.dc.a, b.dc.a, sizeof a.dc.a), 0) << what;
      };
      tarvex::column(swept->run);
      tarvex::pickcommon& pk = alone->pk;
      for (int n = 1; n <= cs.l; ++n) {
        tarvex::columnline(alone->run, n);
        solmat(pk.a.column(n), pk.b.data(), pk.c.column(n), pk.z(n), pk.v(n), pk.dc.data(), pk.ttf.column(n), cs.s,
               400.0);
      }
      same("column sweep");
      for (auto* st : {swept.get(), alone.get()}) {
        st->pk.irocol = 2;
        st->pk.ifirst = 1;
      }
      tarvex::row(swept->run);
      for (int m = 1; m <= cs.s; ++m) {
        tarvex::rowline(alone->run, m);
        double sub[20], super[20], x[20];
        for (int n = 1; n <= cs.l; ++n) {
          sub[n - 1] = pk.ab(m, n);
          super[n - 1] = pk.cb(m, n);
        }
        solmat(sub, pk.b.data(), super, pk.zb(m), pk.vb(m), pk.dc.data(), x, cs.l, 400.0);
        for (int n = 1; n <= cs.l; ++n) pk.ttf(m, n) = x[n - 1];
      }
      same("row sweep");
    }
}

TEST(Sweeps, ApplyTheLowerLimit) {
  Grid g;
  auto st = gridfixture::build(g);
  gridfixture::withsources(*st);
  gridfixture::varyingfield(*st);
  st->run.hold.tmin = 1.0e6;
  tarvex::column(st->run);
  st->pk.irocol = 2;
  st->pk.ifirst = 1;
  tarvex::nodes fromcolumn = st->pk.ttf;
  tarvex::row(st->run);
  for (int m = 1; m <= g.s; ++m) {
    for (int n = 1; n <= g.l; ++n) {
      EXPECT_EQ(fromcolumn(m, n), 1.0e6);
      EXPECT_EQ(st->pk.ttf(m, n), 1.0e6);
    }
  }
}

}  // namespace
