// Equations of the nodes of an interior station: conduction through and along the
// layer in the stretched depth coordinate, the mixed terms that the varying
// thickness creates, the moving grid, storage, and the surface and back-face
// exchanges.
#include "tarvex/thermal/colmn.h"

#include "tarvex/thermal/nodeterms.h"

namespace tarvex {
namespace {

// Plain second difference along the surface of a node below the surface.
void rowplain(pickcommon& pk, int m, int n) {
  // The three coefficients sum to zero, so a uniform row gives no conduction: ab = 2 and cb = 3
  // give bs1b = -5. They stay in pk because the next column sweep uses them on its right-hand
  // side.
  pk.ab(m, n) = dstation(pk, m, n, n - 1) / pk.xdxisq;
  pk.cb(m, n) = dstation(pk, m, n, n + 1) / pk.xdxisq;
  pk.bs1b(m, n) = -pk.ab(m, n) - pk.cb(m, n);
}

// Builds the back-face equation. A column sweep computes the depth coefficients and takes the
// surface-wise terms from the stored row coefficients; a row sweep does the reverse, so each
// relies on what the other left in pk.
void backface(Run& run, int n, bool rowsweep) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const double dl = pk.delta(n);
  const double p3 = 1.0 / (3.0 * (dl * dl) * pk.delesq);
  const double w = 8.0 * pk.h1(1, n) * pk.h3(1, n) * dl * pk.deleta;
  const double rr = -p3 * w * pk.rodpc - storage(pk, in.ro, 1, n) / in.deltau;
  const double sr = -p3 * w * pk.sigdp;
  const double rb = sr * pk.tb;
  // Radiation is linearised: the cube of the old temperature goes into the diagonal and multiplies
  // the new one. The same rr stands on the diagonal and beside the old temperature, so without any
  // exchange the old value comes back.
  const double rt = sr * cube(t(1, n));
  if (rowsweep) {
    rowplain(pk, 1, n);
    pk.b(n) = pk.bs1b(1, n) + rr + rt;
    pk.dc(n) = (rr - pk.bs1(1, n)) * t(1, n) - pk.c(1, n) * t(2, n) - pk.z(n) * t(3, n) + rb;
    return;
  }
  const double e1 = ehalf(pk, 1, n);
  const double e2 = ehalf(pk, 2, n);
  // One-sided formula over rows 1 to 3. With p3, e1 and e2 all 1 the coefficients are -9, 10 and
  // -1, which sum to zero. z lies outside the three diagonals and needs its own handling in the
  // solver.
  pk.bs1(1, n) = -9.0 * p3 * e1;
  pk.c(1, n) = (9.0 * e1 + e2) * p3;
  pk.z(n) = -p3 * e2;
  pk.b(1) = pk.bs1(1, n) + rr + rt;
  // Before the first column solution of a case there is no row sweep to supply these coefficients,
  // so they are made here, ahead of the right-hand side that reads them.
  if (pk.ifirst == 0) rowplain(pk, 1, n);
  pk.dc(1) = (rr - pk.bs1b(1, n)) * t(1, n) - pk.ab(1, n) * t(1, n - 1) -
             pk.cb(1, n) * t(1, n + 1) + rb;
}

// Reads rows m - 1 and m + 1 and stations n - 1 and n + 1, so it holds only for nodes off every
// edge of the grid.
void middle(Run& run, int m, int n, bool rowsweep) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const double dl = pk.delta(n);
  const double al = pk.aa(n);
  const double em = pk.eta(m);
  const double psi = storage(pk, in.ro, m, n);

  // Explicit mixed terms on the known field, and the storage of the old value.
  const double qp = em * dstation(pk, m, n, n + 1) * (al + pk.aa(n + 1)) / (dl + pk.delta(n + 1));
  // The quotient of sums is mean slope over mean thickness: slopes 0.1 and 0.3 with thicknesses 1
  // and 3 give 0.4 / 4 = 0.1.
  const double qm = em * dstation(pk, m, n, n - 1) * (al + pk.aa(n - 1)) / (dl + pk.delta(n - 1));
  auto hk = [&](int k) { return pk.h2(k, n) * pk.h3(k, n) / pk.h1(k, n); };
  const double x =
      ((t(m + 1, n + 1) - t(m - 1, n + 1) + t(m + 1, n) - t(m - 1, n)) * qp -
       (t(m + 1, n) - t(m - 1, n) + t(m + 1, n - 1) - t(m - 1, n - 1)) * qm) /
          (4.0 * in.xo * pk.delxi * pk.deleta) +
      em * al * pk.ckxi(m, n) *
          (hk(m + 1) * (t(m + 1, n + 1) - t(m + 1, n - 1)) -
           hk(m - 1) * (t(m - 1, n + 1) - t(m - 1, n - 1))) /
          (dl * 4.0 * in.xo * pk.delxi * pk.deleta) -
      t(m, n) * psi / in.deltau;

  if (rowsweep) {
    rowplain(pk, m, n);
    // The line index is n in a row sweep and m in a column sweep, though b and dc are the same
    // arrays in both.
    pk.b(n) = pk.bs1b(m, n) - psi / in.deltau;
    pk.dc(n) = x - pk.bs1(m, n) * t(m, n) - pk.a(m, n) * t(m - 1, n) - pk.c(m, n) * t(m + 1, n);
    return;
  }
  const double dd = (dl * dl) * pk.delesq;
  const double am = ehalf(pk, m - 1, n) / dd;
  const double ap = ehalf(pk, m, n) / dd;
  const double g = em * al / (dl * pk.delesq);
  const double bm = g * dhalf(pk, m - 1, n) * al * (pk.eta(m - 1) + em) / (2.0 * dl);
  const double bp = g * dhalf(pk, m, n) * al * (pk.eta(m + 1) + em) / (2.0 * dl);
  // Moving-grid term, scaled by eta so that it grows from the fixed back face to the full
  // recession rate at the surface. It enters a and c with opposite signs and cancels in the sum,
  // leaving bs1 without it.
  const double mv = psi * (em * pk.mdot(n) / (dl * in.ro)) / (2.0 * pk.deleta);
  pk.a(m, n) = am + bm + mv;
  pk.bs1(m, n) = -am - ap - bp - bm;
  pk.c(m, n) = ap + bp - mv;
  pk.b(m) = pk.bs1(m, n) - psi / in.deltau;
  if (pk.ifirst == 0) rowplain(pk, m, n);
  pk.dc(m) = x - pk.bs1b(m, n) * t(m, n) - pk.ab(m, n) * t(m, n - 1) - pk.cb(m, n) * t(m, n + 1);
}

// Row coefficients of the surface node: the mixed term carries the surface flux
// (heat input less reradiation) of the neighbouring stations.
void surfacerow(Run& run, int n) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const int s = in.s;
  const double dl = pk.delta(n);
  const double al = pk.aa(n);
  auto fq = [&](int k) {
    return pk.delta(k) * pk.h2(s, k) / (pk.cketa(s, k) * 2.0 * in.xo * pk.delxi);
  };
  const double dm = dstation(pk, s, n, n - 1);
  const double dp = dstation(pk, s, n, n + 1);
  const double qsm = dm * (al + pk.aa(n - 1)) / (dl + pk.delta(n - 1));
  const double qsp = dp * (al + pk.aa(n + 1)) / (dl + pk.delta(n + 1));
  // Reradiation of each station goes to that station's own coefficient, linearised with the cube
  // of its old temperature, while the heat inputs are known and gather in ddqsr. qs must therefore
  // be current at n - 1, n and n + 1.
  pk.ab(s, n) = dm / pk.xdxisq - pk.sig * qsm * fq(n - 1) * cube(t(s, n - 1));
  pk.cb(s, n) = dp / pk.xdxisq + pk.sig * qsp * fq(n + 1) * cube(t(s, n + 1));
  pk.bs1b(s, n) = -dp / pk.xdxisq - dm / pk.xdxisq + pk.sig * cube(t(s, n)) * fq(n) * (qsp - qsm);
  run.cm.ddqsr(n) = (pk.qs(n + 1) * fq(n + 1) + pk.qs(n) * fq(n)) * qsp -
                    (pk.qs(n) * fq(n) + pk.qs(n - 1) * fq(n - 1)) * qsm;
}

void surface(Run& run, int n, bool rowsweep) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const int s = in.s, s1 = pk.sm1, s2 = pk.sm2;
  const double dl = pk.delta(n);
  const double al = pk.aa(n);
  const double psi = storage(pk, in.ro, s, n);

  // One-sided depth difference of the surface-wise gradient.
  auto hk = [&](int k) { return pk.h2(k, n) * pk.h3(k, n) * pk.ckxi(k, n) / pk.h1(k, n); };
  const double y = al / (4.0 * dl * pk.deleta * pk.delxi * in.xo);
  const double xs =
      y * (3.0 * pk.h3(s, n) * pk.ckxi(s, n) / pk.h1(s, n) * (t(s, n + 1) - t(s, n - 1)) -
           4.0 * hk(s1) * (t(s1, n + 1) - t(s1, n - 1)) + hk(s2) * (t(s2, n + 1) - t(s2, n - 1)));

  if (rowsweep) {
    // Must come first: the next two statements read the bs1b and ddqsr that it sets.
    surfacerow(run, n);
    pk.b(n) = pk.bs1b(s, n) - psi / in.deltau;
    pk.dc(n) = (-psi / in.deltau - pk.bs1(s, n)) * t(s, n) - run.cm.ddqs(n) + xs -
               pk.a(s, n) * t(s1, n) - pk.v(n) * t(s2, n) + run.cm.ddqsr(n);
    return;
  }
  const double d3 = 3.0 * (dl * dl) * pk.delesq;
  const double g3 = al / (3.0 * pk.delesq * dl);
  const double mv = pk.mdot(n) * psi / (2.0 * in.ro * dl * pk.deleta);
  const double es = 9.0 * ehalf(pk, s1, n) / d3;
  const double es2 = ehalf(pk, s2, n) / d3;
  const double ts = 9.0 * g3 * al * dhalf(pk, s1, n) * (pk.eta(s1) + pk.eta(s)) / (2.0 * dl);
  const double ts2 = g3 * al * dhalf(pk, s2, n) * (pk.eta(s2) + pk.eta(s1)) / (2.0 * dl);
  // One-sided formula over the top three rows. The moving-grid parts are -1, 4 and -3 times mv in
  // v, a and bs1, so they cancel for a uniform column, as the conduction parts do.
  pk.v(n) = -es2 - ts2 - mv;
  pk.a(s, n) = es + es2 + ts + ts2 + 4.0 * mv;
  const double hq = 8.0 * pk.h1(s, n) * pk.h3(s, n) / (3.0 * dl * pk.deleta) +
                    8.0 * al * pk.h2(s, n) * pk.f(s, n) / (3.0 * pk.deleta * pk.cketa(s, n));
  // Kept per station because the following row sweep needs the same heat input but does not
  // compute hq. It is subtracted on the right-hand side because the diagonal is negative, so more
  // heat gives a higher temperature.
  run.cm.ddqs(n) = pk.qs(n) * hq;
  pk.bs1(s, n) = -pk.sig * hq * cube(t(s, n)) - es - ts - 3.0 * mv;
  pk.b(s) = pk.bs1(s, n) - psi / in.deltau;
  if (pk.ifirst == 0) surfacerow(run, n);
  pk.dc(s) = xs - run.cm.ddqs(n) + (-psi / in.deltau - pk.bs1b(s, n)) * t(s, n) -
             pk.ab(s, n) * t(s, n - 1) - pk.cb(s, n) * t(s, n + 1) + run.cm.ddqsr(n);
}

// In a row sweep every part writes the same b(n) and dc(n), so one call should build one row; with
// mlo below mhi only the last equation would remain. In a column sweep each row has its own
// element.
void colmnbody(Run& run, entry e, int mlo, int mhi, int n) {
  const bool rowsweep = run.pk.irocol == 2;
  const entryparts p = partsof(e, rowsweep);
  if (p.back) backface(run, n, rowsweep);
  if (p.middle) {
    for (int m = mlo; m <= mhi; ++m) middle(run, m, n, rowsweep);
  }
  if (p.surface) surface(run, n, rowsweep);
}

}  // namespace

// The three entries differ only in the entry value, from which partsof selects the parts to build;
// mlo and mhi matter only to the middle part.
void colmn(Run& run, int mlo, int mhi, int n) { colmnbody(run, entry::whole, mlo, mhi, n); }
void colmnmn(Run& run, int mlo, int mhi, int n) { colmnbody(run, entry::middle, mlo, mhi, n); }
void colmn1(Run& run, int mlo, int mhi, int n) { colmnbody(run, entry::surface, mlo, mhi, n); }

}  // namespace tarvex
