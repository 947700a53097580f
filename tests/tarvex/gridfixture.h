// A small tarvex state built directly for the coefficient and sweep tests: the
// grid, the metric scale factors, properties and conduction coefficients set with
// the case-initialisation formulas, without reading a case.
#pragma once

#include <cmath>
#include <functional>
#include <memory>

#include "format/units.h"
#include "tarvex/state/run.h"

namespace gridfixture {

struct Grid {
  int s = 5, l = 6;
  double xo = 1.0;
  std::function<double(double)> thickness = [](double x) { return 0.05 * (1.0 + 0.4 * x * x); };
  std::function<double(int)> r = [](int n) { return 0.5 + 0.1 * n; };
  std::function<double(int)> rs = [](int n) { return 0.3 + 0.05 * n; };
  std::function<double(int)> cost = [](int n) { return std::cos(0.2 + 0.05 * n); };
  // Properties at node (m, n).
  std::function<double(int, int)> cp = [](int m, int n) { return 900.0 + 10.0 * m + 3.0 * n; };
  std::function<double(int, int)> ckxi = [](int m, int n) { return 2.0 + 0.1 * m + 0.05 * n; };
  std::function<double(int, int)> cketa = [](int m, int n) { return 1.5 + 0.07 * m + 0.02 * n; };
};

// Owns the units and the run the routines work on.
struct State {
  format::Units units{"tarvex"};
  tarvex::Run run{units};
  tarvex::inputscommon& in = run.in;
  tarvex::pickcommon& pk = run.pk;
};

template <class A>
void fillnan(A& arr) {
  for (double& v : arr.a) v = std::nan("");
}

// Grid, scale factors, properties, thickness slope and the coefficients d, e, f.
// Every input entry outside the s x l block is NaN, so that a read outside the
// grid shows in the results.
inline std::unique_ptr<State> build(const Grid& g) {
  auto st = std::make_unique<State>();
  tarvex::inputscommon& in = st->in;
  tarvex::pickcommon& pk = st->pk;
  for (tarvex::nodes* arr : {&in.t, &pk.y, &pk.h1, &pk.h2, &pk.h3, &pk.cp, &pk.ckxi, &pk.cketa, &pk.d, &pk.e, &pk.f})
    fillnan(*arr);
  fillnan(pk.eta);
  fillnan(pk.x);
  fillnan(pk.delta);
  fillnan(pk.aa);
  fillnan(pk.cost);
  fillnan(pk.qs);
  fillnan(pk.mdot);
  fillnan(in.r);
  fillnan(in.rs);
  in.s = g.s;
  in.l = g.l;
  in.xo = g.xo;
  pk.lm1 = g.l - 1;
  pk.lm2 = g.l - 2;
  pk.sm1 = g.s - 1;
  pk.sm2 = g.s - 2;
  pk.delxi = 1.0 / (g.l - 1);
  pk.deleta = 1.0 / (g.s - 1);
  pk.delxisq = pk.delxi * pk.delxi;
  pk.delesq = pk.deleta * pk.deleta;
  pk.twdelxi = 2.0 * pk.delxi;
  pk.xodxi = in.xo * pk.delxi;
  pk.xdxisq = in.xo * in.xo * pk.delxisq;
  pk.eight3 = 2.6666667461395264;
  for (int m = 1; m <= g.s; ++m) pk.eta(m) = pk.deleta * (m - 1);
  pk.x(1) = 0.0;
  for (int n = 2; n <= g.l; ++n) pk.x(n) = pk.x(n - 1) + in.xo / (g.l - 1);
  for (int n = 1; n <= g.l; ++n) {
    pk.delta(n) = g.thickness(pk.x(n));
    in.r(n) = g.r(n);
    in.rs(n) = g.rs(n);
    pk.cost(n) = g.cost(n);
  }
  for (int m = 1; m <= g.s; ++m) {
    for (int n = 1; n <= g.l; ++n) {
      pk.y(m, n) = pk.eta(m) * pk.delta(n);
      pk.h1(m, n) = 1.0 + pk.eta(m) * pk.delta(n) / in.r(n);
      pk.h2(m, n) = 1.0;
      pk.h3(m, n) = in.rs(n) + pk.y(m, n) * pk.cost(n);
      pk.cp(m, n) = g.cp(m, n);
      pk.ckxi(m, n) = g.ckxi(m, n);
      pk.cketa(m, n) = g.cketa(m, n);
    }
  }
  const int l = g.l;
  pk.aa(1) = 0.0;
  for (int n = 2; n <= l - 1; ++n) pk.aa(n) = (pk.delta(n + 1) - pk.delta(n - 1)) / (pk.twdelxi * in.xo);
  pk.aa(l) = (3.0 * pk.delta(l) - 4.0 * pk.delta(l - 1) + pk.delta(l - 2)) / (pk.twdelxi * in.xo);
  for (int n = 1; n <= l; ++n) {
    for (int m = 1; m <= g.s; ++m) {
      pk.d(m, n) = pk.h2(m, n) * pk.h3(m, n) * pk.ckxi(m, n) / pk.h1(m, n);
      pk.e(m, n) = pk.h1(m, n) * pk.h3(m, n) * pk.cketa(m, n) / pk.h2(m, n);
      pk.f(m, n) = pk.d(m, n) * pk.eta(m) * pk.aa(n) / pk.delta(n);
    }
  }
  for (int n = 1; n <= g.l; ++n) {
    pk.qs(n) = 0.0;
    pk.mdot(n) = 0.0;
  }
  in.ro = 50.0;
  in.deltau = 0.5;
  in.cordsy = 0.0;
  pk.irocol = 1;
  pk.ifirst = 0;
  return st;
}

// Heating, radiation, heat sinks and mass loss, all nonzero.
inline void withsources(State& st) {
  tarvex::inputscommon& in = st.in;
  tarvex::pickcommon& pk = st.pk;
  pk.sig = 5.669999936230852e-08 * 0.8;
  pk.sigdp = 5.669999936230852e-08 * 0.6;
  pk.sigp = 5.669999936230852e-08 * 0.7;
  pk.rodpc = 40.0;
  pk.ropcpp = 30.0;
  in.tprime = 0.01;
  pk.tb = (300.0 * 300.0) * (300.0 * 300.0);
  for (int n = 1; n <= in.l; ++n) {
    pk.qs(n) = 2.0e5 * (1.0 + 0.1 * n);
    pk.mdot(n) = 0.02 * (1.0 + 0.05 * n);
  }
}

// A known field that varies in both directions.
inline void varyingfield(State& st) {
  for (int m = 1; m <= st.in.s; ++m)
    for (int n = 1; n <= st.in.l; ++n) st.in.t(m, n) = 300.0 + 40.0 * m + 15.0 * n + 3.0 * m * n;
}

// Residual of one equation with the size of its largest term, so that a check can
// be relative to what cancels.
struct Residual {
  double value = 0.0, size = 0.0;
  void add(double term) {
    value += term;
    size = std::fmax(size, std::fabs(term));
  }
};

// One equation of a line system: coef[k] multiplies the unknown at line position
// at[k] (a row in a column system, a station in a row system).
struct Equation {
  double coef[3];
  int at[3];
  double rhs;

  double coefsum() const { return coef[0] + coef[1] + coef[2]; }
  // b T + neighbours - dc with T from a node array; node (m, n) is the equation's
  // own node, rowform tells along which index the positions run.
  Residual residual(const tarvex::nodes& T, int m, int n, bool rowform) const {
    Residual r;
    for (int k = 0; k < 3; ++k) r.add(coef[k] * (rowform ? T(m, at[k]) : T(at[k], n)));
    r.add(-rhs);
    return r;
  }
};

// Equation of row m in the column system of station n (b and dc by row).
inline Equation columnequation(const tarvex::pickcommon& pk, int s, int n, int m) {
  if (m == 1) return {{pk.b(1), pk.c(1, n), pk.z(n)}, {1, 2, 3}, pk.dc(1)};
  if (m == s) return {{pk.v(n), pk.a(s, n), pk.b(s)}, {s - 2, s - 1, s}, pk.dc(s)};
  return {{pk.a(m, n), pk.b(m), pk.c(m, n)}, {m - 1, m, m + 1}, pk.dc(m)};
}

// Equation of station n in the row system of line m (b and dc by station).
inline Equation rowequation(const tarvex::pickcommon& pk, int l, int m, int n) {
  if (n == 1) return {{pk.b(1), pk.cb(m, 1), pk.zb(m)}, {1, 2, 3}, pk.dc(1)};
  if (n == l) return {{pk.vb(m), pk.ab(m, l), pk.b(l)}, {l - 2, l - 1, l}, pk.dc(l)};
  return {{pk.ab(m, n), pk.b(n), pk.cb(m, n)}, {n - 1, n, n + 1}, pk.dc(n)};
}

}  // namespace gridfixture
