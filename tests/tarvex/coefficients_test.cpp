// The node equations of the three station families (stagnation station colxo,
// interior stations colmn, last station colxl): which nodes each entry builds,
// the steady uniform field, and an exact steady field that is linear in depth in a
// layer of varying thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "tarvex/thermal/colmn.h"
#include "tarvex/thermal/colxl.h"
#include "tarvex/thermal/colxo.h"
#include "tarvex/thermal/sweeps.h"
#include "tests/tarvex/gridfixture.h"

namespace {

using gridfixture::Equation;
using gridfixture::Grid;
using gridfixture::State;

// ------------------------------------------------------------ entry tables

enum Family { stagnation, interior, last };
enum Entry { whole, middle, surface };

const char* familyname[] = {"colxo", "colmn", "colxl"};
const char* entryname[] = {"whole", "middle", "surface"};

void invoke(State& st, Family f, Entry e, int mlo, int mhi, int n) {
  tarvex::Run& run = st.run;
  switch (f) {
    case stagnation: (e == whole ? tarvex::colxo : e == middle ? tarvex::colxom : tarvex::colxo1)(run, mlo, mhi); break;
    case interior:
      (e == whole ? tarvex::colmn : e == middle ? tarvex::colmnmn : tarvex::colmn1)(run, mlo, mhi, n);
      break;
    case last: (e == whole ? tarvex::colxl : e == middle ? tarvex::colxlm : tarvex::colxl1)(run, mlo, mhi); break;
  }
}

// Every value a family may write, with its name and indices.
template <class F>
void visitoutputs(State& st, F&& f) {
  tarvex::pickcommon& pk = st.pk;
  const std::pair<const char*, tarvex::nodes*> nodearrays[] = {{"a", &pk.a},   {"bs1", &pk.bs1},   {"c", &pk.c},
                                                               {"ab", &pk.ab}, {"bs1b", &pk.bs1b}, {"cb", &pk.cb}};
  for (auto& [name, arr] : nodearrays)
    for (int m = 1; m <= 10; ++m)
      for (int n = 1; n <= 20; ++n) f(name, m, n, (*arr)(m, n));
  for (int i = 1; i <= 20; ++i) {
    f("z", i, 0, pk.z(i));
    f("v", i, 0, pk.v(i));
    f("b", i, 0, pk.b(i));
    f("dc", i, 0, pk.dc(i));
    f("ddqs", i, 0, st.run.cm.ddqs(i));
    f("ddqsr", i, 0, st.run.cm.ddqsr(i));
  }
  for (int i = 1; i <= 10; ++i) {
    f("zb", i, 0, pk.zb(i));
    f("vb", i, 0, pk.vb(i));
    f("ck", i, 0, pk.ck(i));
    f("al", i, 0, st.run.cxl.al(i));
  }
  f("p817", 0, 0, st.run.cxo.p817);
  f("qsave", 0, 0, st.run.cxl.qsave);
  f("lastddqsr", 0, 0, st.run.cxl.ddqsr);
}

constexpr double sentinel = -1234.5;

// Nodes an entry builds: whole = line 1, the middle lines and line s in a column
// sweep, line 1 only in a row sweep; middle = the middle lines and line s in a
// column sweep, the middle lines only in a row sweep; surface = line s in both.
std::set<int> builtnodes(Entry e, bool rowsweep, int mlo, int mhi, int s) {
  std::set<int> nodes;
  if (e == whole) nodes.insert(1);
  if (e == middle || (e == whole && !rowsweep))
    for (int m = mlo; m <= mhi; ++m) nodes.insert(m);
  if (e == surface || !rowsweep) nodes.insert(s);
  return nodes;
}

struct Expectation {
  Family f;
  Entry e;
  bool rowsweep;
  int ifirst, mlo, mhi, s, l, n;

  bool written(const std::string& name, int i, int j) const {
    const std::set<int> built = builtnodes(e, rowsweep, mlo, mhi, s);
    const bool has = built.count(i) > 0;
    const bool rowset = rowsweep || ifirst == 0;  // row coefficients built
    const bool middles = e == middle || (e == whole && !rowsweep);
    const bool anymiddle = middles && mlo <= mhi;
    // Column coefficients: bs1 always, a except on line 1 (but a(1,1) = 0 is
    // written), c except on line s; row: bs1b always, ab except at station 1, cb
    // except at station l.
    if (name == "a") return j == n && has && !rowsweep && (i > 1 || n == 1);
    if (name == "bs1") return j == n && has && !rowsweep;
    if (name == "c") return j == n && has && !rowsweep && i < s;
    if (name == "ab") return j == n && has && rowset && n > 1;
    if (name == "bs1b") return j == n && has && rowset;
    if (name == "cb") return j == n && has && rowset && n < l;
    if (name == "z") return i == n && !rowsweep && built.count(1);
    if (name == "v") return i == n && !rowsweep && built.count(s);
    if (name == "zb") return n == 1 && has && rowset;
    if (name == "vb") return n == l && has && rowset;
    if (name == "b" || name == "dc") return rowsweep ? i == n && !built.empty() : has;
    if (name == "ddqs") return f == interior && i == n && !rowsweep && built.count(s);
    if (name == "ddqsr") return f == interior && i == n && rowset && built.count(s);
    if (name == "ck") return f == stagnation && e == whole && i <= s - 1;
    if (name == "p817") return f == stagnation && anymiddle;
    if (name == "al") return f == last && middles && i <= s;
    if (name == "qsave") return f == last && !rowsweep && built.count(s);
    if (name == "lastddqsr") return f == last && rowset && built.count(s);
    return false;
  }
};

TEST(CoefficientEntries, BuildExactlyTheNodesOfTheirTable) {
  const int s = 6, l = 6;
  struct Sweep {
    int irocol, ifirst;
  };
  const Sweep sweeps[] = {{1, 0}, {1, 1}, {3, 0}, {2, 1}};
  const std::pair<int, int> bounds[] = {{3, 3}, {2, 5}, {4, 3}};
  for (Family f : {stagnation, interior, last}) {
    const int n = f == stagnation ? 1 : f == interior ? 3 : l;
    for (Entry e : {whole, middle, surface}) {
      for (const Sweep& sw : sweeps) {
        for (auto [mlo, mhi] : bounds) {
          SCOPED_TRACE(testing::Message() << familyname[f] << " " << entryname[e] << " irocol=" << sw.irocol
                                          << " ifirst=" << sw.ifirst << " mlo=" << mlo << " mhi=" << mhi);
          Grid g;
          g.s = s;
          g.l = l;
          auto st = gridfixture::build(g);
          gridfixture::withsources(*st);
          gridfixture::varyingfield(*st);
          st->pk.irocol = sw.irocol;
          st->pk.ifirst = sw.ifirst;
          visitoutputs(*st, [](const char*, int, int, double& v) { v = sentinel; });
          invoke(*st, f, e, mlo, mhi, n);
          const Expectation want{f, e, sw.irocol == 2, sw.ifirst, mlo, mhi, s, l, n};
          visitoutputs(*st, [&](const char* name, int i, int j, double& v) {
            EXPECT_EQ(v != sentinel, want.written(name, i, j)) << name << "(" << i << "," << j << ")";
          });
        }
      }
    }
  }
}

// irocol = 3 is a column sweep like irocol = 1, and with ifirst = 0 the column
// right-hand side uses the row coefficients built in the same call, whatever the
// arrays held before.
TEST(CoefficientEntries, ColumnSweepOfACaseUsesItsOwnRowCoefficients) {
  for (Family f : {stagnation, interior, last}) {
    SCOPED_TRACE(familyname[f]);
    Grid g;
    const int n = f == stagnation ? 1 : f == interior ? 3 : g.l;
    auto reference = gridfixture::build(g);
    gridfixture::withsources(*reference);
    gridfixture::varyingfield(*reference);
    invoke(*reference, f, whole, 2, g.s - 1, n);
    for (int irocol : {1, 3}) {
      auto st = gridfixture::build(g);
      gridfixture::withsources(*st);
      gridfixture::varyingfield(*st);
      st->pk.irocol = irocol;
      visitoutputs(*st, [](const char*, int, int, double& v) { v = sentinel; });
      invoke(*st, f, whole, 2, g.s - 1, n);
      for (int m = 1; m <= g.s; ++m) {
        EXPECT_EQ(st->pk.b(m), reference->pk.b(m)) << irocol << ": " << m;
        EXPECT_EQ(st->pk.dc(m), reference->pk.dc(m)) << irocol << ": " << m;
      }
    }
  }
}

// ------------------------------------------------------------ uniform field

// A uniform known field with no heating, radiation, heat sink or mass loss: the
// coefficients of every equation sum to minus the storage term and the right-hand
// side is minus the storage term times the temperature. The storage term is
// h1*h2*h3*ro*cp/deltau at the interior and the last station; the stagnation
// station is written per unit storage, ro*cp/deltau.
TEST(Coefficients, UniformFieldIsSteadyInEveryEquation) {
  struct Case {
    int s, l;
    double cordsy;
  };
  const Case cases[] = {{3, 3, 0.0}, {4, 5, 1.0}, {10, 20, 0.0}, {7, 4, 1.0}};
  const double t0 = 640.0;
  for (const Case& cs : cases) {
    SCOPED_TRACE(testing::Message() << "s=" << cs.s << " l=" << cs.l << " cordsy=" << cs.cordsy);
    Grid g;
    g.s = cs.s;
    g.l = cs.l;
    auto st = gridfixture::build(g);
    tarvex::pickcommon& pk = st->pk;
    st->in.cordsy = cs.cordsy;
    st->in.tprime = 0.02;
    pk.tb = 1.0e10;
    for (int m = 1; m <= cs.s; ++m)
      for (int n = 1; n <= cs.l; ++n) st->in.t(m, n) = t0;
    auto storage = [&](int m, int n) {
      const double per = n == 1 ? 1.0 : pk.h1(m, n) * pk.h2(m, n) * pk.h3(m, n);
      return per * st->in.ro * pk.cp(m, n) / st->in.deltau;
    };
    auto check = [&](const Equation& eq, int m, int n, const char* form) {
      double big = storage(m, n);
      for (double c : eq.coef) big = std::fmax(big, std::fabs(c));
      for (const tarvex::nodes* arr : {&pk.a, &pk.bs1, &pk.c, &pk.ab, &pk.bs1b, &pk.cb})
        big = std::fmax(big, std::fabs((*arr)(m, n)));
      EXPECT_NEAR(eq.coefsum(), -storage(m, n), 1e-12 * big) << form << " " << m << "," << n;
      EXPECT_NEAR(eq.rhs, -storage(m, n) * t0, 1e-12 * big * t0) << form << " " << m << "," << n;
    };
    // The column sweep of a case (ifirst = 0), a row sweep, a later column sweep.
    for (int pass = 0; pass < 3; ++pass) {
      pk.irocol = pass == 1 ? 2 : 1;
      pk.ifirst = pass == 0 ? 0 : 1;
      if (pass == 1) {
        for (int m = 1; m <= cs.s; ++m) {
          tarvex::rowline(st->run, m);
          for (int n = 1; n <= cs.l; ++n) check(gridfixture::rowequation(pk, cs.l, m, n), m, n, "row");
        }
      } else {
        for (int n = 1; n <= cs.l; ++n) {
          tarvex::columnline(st->run, n);
          for (int m = 1; m <= cs.s; ++m) check(gridfixture::columnequation(pk, cs.s, n, m), m, n, "column");
        }
      }
    }
  }
}

// ------------------------------------------------------------ linear field
//
// Take a flat surface (r infinite, so h1 = 1), parallel to the axis (cos theta =
// 0, so h3 = rs, constant), h2 = 1, constant properties and a thickness that is
// quadratic and even in x, delta = d0 (1 + x^2). The field t = T0 + g y with
// y = eta delta, linear in the depth, is then an exact steady solution: its flux
// is k g through the layer everywhere and zero along the surface at constant y,
// so the conduction operator, with every metric term constant, vanishes; the
// symmetry at x = 0 and an end face that exchanges no heat (sigp = ropcpp = 0)
// hold as well. The back face and the heated surface would need a flux k g
// supplied (by back-face radiation and qs), so only the middle nodes are steady
// with all sources zero.
//
// In the stretched coordinates t = T0 + g eta delta(x) varies along a line of
// constant eta; the surface-wise gradient that the row coefficients see is
// cancelled by the mixed terms (the slope aa times the depth-wise gradient).
// The discrete equations of the middle nodes reproduce this exactly for a
// quadratic thickness: aa is a central difference (a one-sided three-point one at
// station l), exact for a quadratic, and at the last station the one-sided flux
// difference 8 F(l) - 9 F(l-1/2) + F(l-3/2) of the row coefficients is matched
// by the same weights in the mixed term, whose combination of the thickness
// slopes differs from the row stencil by the third difference of delta, zero
// here. With the weight of F(l-1/2) taken as +9 in the mixed term instead, the
// row and mixed parts would no longer cancel and leave about
// 6 D g eta (aa - delta''(xo) dx / 2) / dx, a residual that grows like 1/dx.
//
// The check is relative: the residual of each equation must be at rounding level
// compared with its largest term, while the surface-wise conduction part that
// the mixed term cancels is many orders of magnitude above that level.

TEST(Coefficients, LinearFieldInAVaryingLayerIsSteadyAtTheMiddleNodes) {
  const double t0 = 400.0, g = 3000.0;
  const double tol = 1e-12;
  for (int s : {3, 5, 10}) {
    double lastrowpart = 0.0;
    for (int l : {4, 7, 13, 19}) {
      SCOPED_TRACE(testing::Message() << "s=" << s << " l=" << l);
      Grid grid;
      grid.s = s;
      grid.l = l;
      grid.thickness = [](double x) { return 0.05 * (1.0 + x * x); };
      grid.r = [](int) { return 1.0e200; };
      grid.rs = [](int) { return 2.0; };
      grid.cost = [](int) { return 0.0; };
      grid.cp = [](int, int) { return 800.0; };
      grid.ckxi = [](int, int) { return 3.0; };
      grid.cketa = [](int, int) { return 2.5; };
      auto st = gridfixture::build(grid);
      tarvex::pickcommon& pk = st->pk;
      for (int m = 1; m <= s; ++m) {
        for (int n = 1; n <= l; ++n) {
          ASSERT_EQ(pk.h1(m, n), 1.0);
          st->in.t(m, n) = t0 + g * (pk.eta(m) * pk.delta(n));
        }
      }
      const tarvex::nodes& t = st->in.t;

      pk.irocol = 1;
      pk.ifirst = 0;
      double lastsize[11] = {};
      for (int n = 1; n <= l; ++n) {
        tarvex::columnline(st->run, n);
        for (int m = 2; m <= s - 1; ++m) {
          const gridfixture::Residual r = gridfixture::columnequation(pk, s, n, m).residual(t, m, n, false);
          EXPECT_LE(std::fabs(r.value), tol * r.size) << "column " << m << "," << n;
          lastsize[m] = r.size;
        }
      }
      // Surface-wise conduction on the known field at the last station.
      for (int m = 2; m <= s - 1; ++m) {
        const double rowpart = pk.vb(m) * t(m, l - 2) + pk.ab(m, l) * t(m, l - 1) + pk.bs1b(m, l) * t(m, l);
        EXPECT_GT(std::fabs(rowpart), 1.0e6 * tol * lastsize[m]) << m;
        if (m == 2) {
          // It grows like 1/dx (dx halves from l = 7 to 13), so a mixed term
          // that failed to cancel it would too.
          if (l == 13) {
            EXPECT_GT(std::fabs(rowpart), 1.8 * lastrowpart);
          }
          lastrowpart = std::fabs(rowpart);
        }
      }

      pk.irocol = 2;
      pk.ifirst = 1;
      for (int m = 2; m <= s - 1; ++m) {
        tarvex::rowline(st->run, m);
        for (int n = 1; n <= l; ++n) {
          const gridfixture::Residual r = gridfixture::rowequation(pk, l, m, n).residual(t, m, n, true);
          EXPECT_LE(std::fabs(r.value), tol * r.size) << "row " << m << "," << n;
        }
      }
    }
  }
}

}  // namespace
