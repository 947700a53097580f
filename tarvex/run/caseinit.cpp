// Case initialisation: the grid, the constants of the case and the starting
// state; and the two set-up steps that time marching repeats, the metric scale
// factors (every step) and the properties with the conduction coefficients
// (every iteration).
#include "tarvex/run/caseinit.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "portable/math.h"
#include "tarvex/run/plotfiles.h"
#include "tarvex/thermal/interpolationmethods.h"

namespace tarvex {

namespace {

constexpr format::Format initialtau{"(A,5F12.4)"};

// Single-precision values of pi/2, 8/3 and pi/180, carried as doubles.
constexpr double pid2 = 1.5707963705062866;
constexpr double eight3 = 2.6666667461395264;
constexpr double degree = 0.01745329238474369;

constexpr double tchangestart = 1000.0;

}  // namespace

void caseinit(Run& run) {
  inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  const int l = in.l;
  const int s = in.s;

  // The tables are the case's own: each one's order is checked at its first lookup.
  run.lookups = lookupstate{};

  pk.pid2 = pid2;
  pk.twogi = 2 / (in.machno * in.machno * (in.gaminf - 1));
  pk.expg = (in.gambar - 1) / in.gambar;
  pk.gimach = 1 / (in.machno * in.machno * in.gaminf);
  pk.gg = std::sqrt((pk.twogi + 1) * pk.expg * (1 - pk.gimach));
  pk.gg = 2 * std::sqrt(pk.gg);

  pk.prdefer = 0;
  pk.dtstate = 0;
  pk.dtold = in.deltau;
  pk.irocol = 1;
  pk.tprint = in.tauo + in.prfreq;
  pk.itto = 0;

  for (int m = 1; m <= s; ++m)
    for (int n = 1; n <= l; ++n) {
      pk.tchange(m, n) = tchangestart;
      pk.tt(m, n) = in.t(m, n);
    }

  // The first step of a case has half the input step size.
  in.deltau = in.deltau / 2;
  pk.tau = in.tauo + in.deltau;
  format::write(run.units, udbg, initialtau, {"Initial tauZero,deltau,tau", in.tauo, in.deltau, pk.tau});

  pk.ifirst = 0;
  pk.itt = 1;
  pk.lm1 = l - 1;
  pk.lm2 = l - 2;
  pk.sm1 = s - 1;
  pk.sm2 = s - 2;

  pk.delxi = 1.0 / (l - 1);
  pk.rsto2 = in.mwstr / in.mwo2;
  pk.x(1) = 0;
  for (int n = 2; n <= l; ++n) pk.x(n) = pk.x(n - 1) + in.xo / (l - 1);

  pk.deleta = 1.0 / (s - 1);
  pk.delxisq = pk.delxi * pk.delxi;
  pk.delesq = pk.deleta * pk.deleta;
  pk.twdelxi = 2 * pk.delxi;
  pk.eight3 = eight3;

  for (int m = 1; m <= s; ++m) pk.eta(m) = pk.deleta * (m - 1);

  pk.sigma = in.stebol;
  pk.sig = pk.sigma * in.epsone;
  pk.sigp = pk.sigma * in.epsonep;
  pk.sigdp = pk.sigma * in.epsonpp;
  pk.xodxi = in.xo * pk.delxi;
  sinks(run);
  pk.xdxisq = in.xo * in.xo * pk.delxisq;

  for (int n = 1; n <= l; ++n) {
    pk.mdot(n) = in.mdoto(n);
    pk.mcdot(n) = in.mdoto(n);
    pk.msdot(n) = in.mdoto(n);
    pk.delta(n) = in.deltao(n);
    // Converted in place: a later case that does not give theta converts again.
    in.theta(n) = in.theta(n) * degree;
    pk.sint(n) = portable::sin(in.theta(n));
    pk.cost(n) = portable::cos(in.theta(n));
  }

  if (in.iplot != 0) plotstart(run);
}

void sinks(Run& run) {
  const inputscommon& in = run.in;
  run.pk.rodpc = in.tdprime * in.rodp * in.cpdp / in.deltau;
  run.pk.ropcpp = in.tprime * in.rop * in.cpp / in.deltau;
}

void scalefactors(Run& run) {
  const inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  for (int m = 1; m <= in.s; ++m)
    for (int n = 1; n <= in.l; ++n) {
      pk.y(m, n) = pk.eta(m) * pk.delta(n);
      pk.h1(m, n) = 1 + pk.eta(m) * pk.delta(n) / in.r(n);
      pk.h2(m, n) = 1;
      pk.h3(m, n) = in.rs(n) + pk.y(m, n) * pk.cost(n);
    }
  format::write_list(run.units, udbg, {"Scale factors h1,h2,h3 have been computed."});
}

namespace {

// A conductivity at every node: table at (tt, z(m, n)) by the table's kind.
template <twoway K, class Z>
void conductivity(nodes& k, const nodes& tt, const Z& z, int s, int l, const rvec<10>& xtab, const rvec<50>& ytab,
                  const rvec<5>& ztab, int ntot, int nz) {
  windows near;  // the windows of the node before, likely this one's
  for (int m = 1; m <= s; ++m)
    for (int n = 1; n <= l; ++n)
      k(m, n) = lookup<K>(tt(m, n), z(m, n), xtab.data(), ytab.data(), ztab.data(), ntot, nz, near);
}

template <class Z>
void conductivity(nodes& k, const nodes& tt, const Z& z, int s, int l, const rvec<10>& xtab, const rvec<50>& ytab,
                  const rvec<5>& ztab, int ntot, int nz, twowaytable& table) {
  if (!table.prepared) prepare(table, xtab.data(), ytab.data(), ztab.data(), ntot, nz);
  switch (kind(table, nz)) {
    case twoway::zero: return conductivity<twoway::zero>(k, tt, z, s, l, xtab, ytab, ztab, ntot, nz);
    case twoway::plainone: return conductivity<twoway::plainone>(k, tt, z, s, l, xtab, ytab, ztab, ntot, nz);
    case twoway::plain: return conductivity<twoway::plain>(k, tt, z, s, l, xtab, ytab, ztab, ntot, nz);
    case twoway::general: return conductivity<twoway::general>(k, tt, z, s, l, xtab, ytab, ztab, ntot, nz);
  }
}

// Whether the two conductivity tables are plain one-variable tables of the same
// temperatures (decided once a case).
bool sharedtemperatures(Run& run) {
  lookupstate& tables = run.lookups;
  if (tables.sharedtemperatures < 0) {
    const inputscommon& in = run.in;
    for (twowaytable* t : {&tables.ckxi, &tables.cketa})
      if (!t->prepared) {
        const bool xi = t == &tables.ckxi;
        prepare(*t, xi ? in.ttckxi.data() : in.ttcketa.data(), xi ? in.ckxitab.data() : in.cketatb.data(),
                xi ? in.xitab.data() : in.etatab.data(), xi ? in.nckxi : in.ncketa, xi ? in.nxi : in.neta);
      }
    bool same = kind(tables.ckxi, in.nxi) == twoway::plainone && kind(tables.cketa, in.neta) == twoway::plainone &&
                in.nckxi == in.ncketa;
    for (int i = 1; i <= in.nckxi && same; ++i)
      same = std::bit_cast<std::uint64_t>(in.ttckxi(i)) == std::bit_cast<std::uint64_t>(in.ttcketa(i));
    tables.sharedtemperatures = same ? 1 : 0;
  }
  return tables.sharedtemperatures == 1;
}

}  // namespace

void properties(Run& run) {
  const inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  const int l = in.l;
  const int s = in.s;

  // One property of every node at a time: a lookup depends on its node alone,
  // and only ftlup's first lookup of the case can end the run (before any
  // other), so the values and any report are those of taking the three at each
  // node in turn, while each table's path is chosen once.
  if (counts(run.lookups.cp, in.mcp, in.ncp)) {
    const bool rising = run.lookups.cp.rising;
    int near = 1;  // the interval of the node before, likely this one's
    for (int m = 1; m <= s; ++m)
      for (int n = 1; n <= l; ++n)
        pk.cp(m, n) = counting(pk.tt(m, n), in.ncp, in.ttabcp.data(), in.cptab.data(), rising, near);
  } else {
    for (int m = 1; m <= s; ++m)
      for (int n = 1; n <= l; ++n)
        pk.cp(m, n) = lookup(run.units, pk.tt(m, n), in.mcp, in.ncp, in.ttabcp.data(), in.cptab.data(), run.lookups.cp);
  }
  if (sharedtemperatures(run)) {
    // The two conductivities as one-variable tables over the same
    // temperatures: the same window and factors at each node.
    const double* xt = in.ttckxi.data();
    int near = 1;
    for (int m = 1; m <= s; ++m)
      for (int n = 1; n <= l; ++n) {
        const int i = near = linear::counted(pk.tt(m, n), xt, 1, in.nckxi, near);
        const linear::factors f = linear::plainfactors(pk.tt(m, n), xt + (i - 1));
        pk.ckxi(m, n) = linear::plainline(f, in.ckxitab.data() + (i - 1));
        pk.cketa(m, n) = linear::plainline(f, in.cketatb.data() + (i - 1));
      }
  } else {
    auto along = [&pk](int, int n) { return pk.x(n); };
    auto depth = [&pk](int m, int n) { return pk.y(m, n); };
    conductivity(pk.ckxi, pk.tt, along, s, l, in.ttckxi, in.ckxitab, in.xitab, in.nckxi, in.nxi, run.lookups.ckxi);
    conductivity(pk.cketa, pk.tt, depth, s, l, in.ttcketa, in.cketatb, in.etatab, in.ncketa, in.neta,
                 run.lookups.cketa);
  }
  format::write_list(run.units, udbg, {"Finished DISCOT at tau=", pk.tau});

  // Thickness slope: central differences inside, one-sided at the last station.
  const double span = pk.twdelxi * in.xo;
  pk.aa(1) = 0;
  for (int n = 2; n <= l - 1; ++n) pk.aa(n) = (pk.delta(n + 1) - pk.delta(n - 1)) / span;
  pk.aa(l) = (3 * pk.delta(l) - 4 * pk.delta(l - 1) + pk.delta(l - 2)) / span;

  for (int n = 1; n <= l; ++n)
    for (int m = 1; m <= s; ++m) {
      pk.d(m, n) = pk.h2(m, n) * pk.h3(m, n) * pk.ckxi(m, n) / pk.h1(m, n);
      const double e = pk.h1(m, n) * pk.h3(m, n) * pk.cketa(m, n);
      pk.e(m, n) = pk.h2(m, n) == 1 ? e : e / pk.h2(m, n);  // h2 is 1, and e / 1 is e
      pk.f(m, n) = pk.d(m, n) * pk.eta(m) * pk.aa(n) / pk.delta(n);
    }
}

}  // namespace tarvex
