// Equations of the nodes of an interior station: conduction through and along the
// layer in the stretched depth coordinate, the mixed terms that the varying
// thickness creates, the moving grid, storage, and the surface and back-face
// exchanges.
#include "tarvex/thermal/colmn.h"

#include "tarvex/thermal/nodeterms.h"

namespace tarvex {
namespace {

// Plain second difference along the surface of a node below the surface, from
// its conductances to the stations before (dm) and after (dp). shared: dm is
// the dp of the station before, built before it in the sweep, whose cb is
// then this one's ab.
void rowplain(pickcommon& pk, int m, int n, double dm, double dp, bool shared = false) {
  pk.ab(m, n) = shared ? pk.cb(m, n - 1) : dm / pk.xdxisq;
  pk.cb(m, n) = dp / pk.xdxisq;
  pk.bs1b(m, n) = -pk.ab(m, n) - pk.cb(m, n);
}

// The conductances of line m from interior station n to its neighbours. In a
// sweep, the one to the station before is the one that station (built before
// this one, n - 1 >= 2) found to its next, the same sums in the other order.
struct along {
  double dm, dp;
  bool shared;  // dm is the station before's dp
};
[[gnu::always_inline]] inline along conductances(Run& run, int m, int n) {
  colmnstate& cm = run.cm;
  const pickcommon& pk = run.pk;
  const bool shared = cm.sweeping && n >= 3;
  const double dp = dstation(pk, m, n, n + 1);
  const double dm = shared ? cm.dnext(m, n - 1) : dstation(pk, m, n, n - 1);
  if (cm.sweeping) cm.dnext(m, n) = dp;
  return {dm, dp, shared};
}

void rowplain(Run& run, int m, int n) {
  const along d = conductances(run, m, n);
  rowplain(run.pk, m, n, d.dm, d.dp, d.shared);
}

// The half-point conductances of a station's column, each line k to k + 1
// (k = 1 .. s-1): a column sweep takes each of them twice, and each ehalf over
// (delta dl)^2 twice.
struct halves {
  double e[maxrows];  // ehalf
  double d[maxrows];  // dhalf
  double q[maxrows];  // ehalf / ((dl * dl) * delesq)
  double eh(int k) const { return e[k - 1]; }
  double dh(int k) const { return d[k - 1]; }
  double eq(int k) const { return q[k - 1]; }
};

// h2*h3/h1 at node (k, n).
[[gnu::always_inline]] inline double hkof(const Run& run, int k, int n) {
  const pickcommon& pk = run.pk;
  return run.cm.sweeping ? run.cm.hk(k, n) : pk.h2(k, n) * pk.h3(k, n) / pk.h1(k, n);
}

void backface(Run& run, int n, bool rowsweep, const halves& hv) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const double dl = pk.delta(n);
  const double p3 = 1.0 / (3.0 * (dl * dl) * pk.delesq);
  const double w = 8.0 * pk.h1(1, n) * pk.h3(1, n) * dl * pk.deleta;
  const double rr = -p3 * w * pk.rodpc - storage(pk, in.ro, 1, n) / in.deltau;
  const double sr = -p3 * w * pk.sigdp;
  const double rb = sr * pk.tb;
  const double rt = sr * cube(t(1, n));
  if (rowsweep) {
    rowplain(run, 1, n);
    pk.b(n) = pk.bs1b(1, n) + rr + rt;
    pk.dc(n) = (rr - pk.bs1(1, n)) * t(1, n) - pk.c(1, n) * t(2, n) - pk.z(n) * t(3, n) + rb;
    return;
  }
  const double e1 = hv.eh(1);
  const double e2 = hv.eh(2);
  pk.bs1(1, n) = -9.0 * p3 * e1;
  pk.c(1, n) = (9.0 * e1 + e2) * p3;
  pk.z(n) = -p3 * e2;
  pk.b(1) = pk.bs1(1, n) + rr + rt;
  if (pk.ifirst == 0) rowplain(run, 1, n);
  pk.dc(1) = (rr - pk.bs1b(1, n)) * t(1, n) - pk.ab(1, n) * t(1, n - 1) - pk.cb(1, n) * t(1, n + 1) + rb;
}

void middle(Run& run, int m, int n, bool rowsweep, const halves& hv) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const double dl = pk.delta(n);
  const double al = pk.aa(n);
  const double em = pk.eta(m);
  const double psi = storage(pk, in.ro, m, n);

  // Explicit mixed terms on the known field, and the storage of the old value.
  const along ds = conductances(run, m, n);
  const double dsp = ds.dp, dsm = ds.dm;
  const double qp = em * dsp * (al + pk.aa(n + 1)) / (dl + pk.delta(n + 1));
  // The station before's qp: the same factors, its sums in the other order.
  const double qm = ds.shared ? run.cm.qnext(m, n - 1) : em * dsm * (al + pk.aa(n - 1)) / (dl + pk.delta(n - 1));
  if (run.cm.sweeping) run.cm.qnext(m, n) = qp;
  auto hk = [&](int k) { return hkof(run, k, n); };
  const double x =
      ((t(m + 1, n + 1) - t(m - 1, n + 1) + t(m + 1, n) - t(m - 1, n)) * qp -
       (t(m + 1, n) - t(m - 1, n) + t(m + 1, n - 1) - t(m - 1, n - 1)) * qm) /
          (4.0 * in.xo * pk.delxi * pk.deleta) +
      em * al * pk.ckxi(m, n) *
          (hk(m + 1) * (t(m + 1, n + 1) - t(m + 1, n - 1)) - hk(m - 1) * (t(m - 1, n + 1) - t(m - 1, n - 1))) /
          (dl * 4.0 * in.xo * pk.delxi * pk.deleta) -
      t(m, n) * psi / in.deltau;

  if (rowsweep) {
    rowplain(pk, m, n, dsm, dsp, ds.shared);
    pk.b(n) = pk.bs1b(m, n) - psi / in.deltau;
    pk.dc(n) = x - pk.bs1(m, n) * t(m, n) - pk.a(m, n) * t(m - 1, n) - pk.c(m, n) * t(m + 1, n);
    return;
  }
  const double am = hv.eq(m - 1);  // hv.eh(m - 1) / dd
  const double ap = hv.eq(m);      // hv.eh(m) / dd
  const double g = em * al / (dl * pk.delesq);
  const double bm = g * hv.dh(m - 1) * al * (pk.eta(m - 1) + em) / (2.0 * dl);
  const double bp = g * hv.dh(m) * al * (pk.eta(m + 1) + em) / (2.0 * dl);
  const double mv = psi * (em * pk.mdot(n) / (dl * in.ro)) / (2.0 * pk.deleta);
  pk.a(m, n) = am + bm + mv;
  pk.bs1(m, n) = -am - ap - bp - bm;
  pk.c(m, n) = ap + bp - mv;
  pk.b(m) = pk.bs1(m, n) - psi / in.deltau;
  if (pk.ifirst == 0) rowplain(pk, m, n, dsm, dsp, ds.shared);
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
  auto fq = [&](int k) { return pk.delta(k) * pk.h2(s, k) / (pk.cketa(s, k) * 2.0 * in.xo * pk.delxi); };
  const along ds = conductances(run, s, n);
  const double dm = ds.dm, dp = ds.dp;
  const double qsm = dm * (al + pk.aa(n - 1)) / (dl + pk.delta(n - 1));
  const double qsp = dp * (al + pk.aa(n + 1)) / (dl + pk.delta(n + 1));
  pk.ab(s, n) = dm / pk.xdxisq - pk.sig * qsm * fq(n - 1) * cube(t(s, n - 1));
  pk.cb(s, n) = dp / pk.xdxisq + pk.sig * qsp * fq(n + 1) * cube(t(s, n + 1));
  pk.bs1b(s, n) = -dp / pk.xdxisq - dm / pk.xdxisq + pk.sig * cube(t(s, n)) * fq(n) * (qsp - qsm);
  run.cm.ddqsr(n) =
      (pk.qs(n + 1) * fq(n + 1) + pk.qs(n) * fq(n)) * qsp - (pk.qs(n) * fq(n) + pk.qs(n - 1) * fq(n - 1)) * qsm;
}

void surface(Run& run, int n, bool rowsweep, const halves& hv) {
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
  const double xs = y * (3.0 * pk.h3(s, n) * pk.ckxi(s, n) / pk.h1(s, n) * (t(s, n + 1) - t(s, n - 1)) -
                         4.0 * hk(s1) * (t(s1, n + 1) - t(s1, n - 1)) + hk(s2) * (t(s2, n + 1) - t(s2, n - 1)));

  if (rowsweep) {
    surfacerow(run, n);
    pk.b(n) = pk.bs1b(s, n) - psi / in.deltau;
    pk.dc(n) = (-psi / in.deltau - pk.bs1(s, n)) * t(s, n) - run.cm.ddqs(n) + xs - pk.a(s, n) * t(s1, n) -
               pk.v(n) * t(s2, n) + run.cm.ddqsr(n);
    return;
  }
  const double d3 = 3.0 * (dl * dl) * pk.delesq;
  const double g3 = al / (3.0 * pk.delesq * dl);
  const double mv = pk.mdot(n) * psi / (2.0 * in.ro * dl * pk.deleta);
  const double es = 9.0 * hv.eh(s1) / d3;
  const double es2 = hv.eh(s2) / d3;
  const double ts = 9.0 * g3 * al * hv.dh(s1) * (pk.eta(s1) + pk.eta(s)) / (2.0 * dl);
  const double ts2 = g3 * al * hv.dh(s2) * (pk.eta(s2) + pk.eta(s1)) / (2.0 * dl);
  pk.v(n) = -es2 - ts2 - mv;
  pk.a(s, n) = es + es2 + ts + ts2 + 4.0 * mv;
  const double hq = 8.0 * pk.h1(s, n) * pk.h3(s, n) / (3.0 * dl * pk.deleta) +
                    8.0 * al * pk.h2(s, n) * pk.f(s, n) / (3.0 * pk.deleta * pk.cketa(s, n));
  run.cm.ddqs(n) = pk.qs(n) * hq;
  pk.bs1(s, n) = -pk.sig * hq * cube(t(s, n)) - es - ts - 3.0 * mv;
  pk.b(s) = pk.bs1(s, n) - psi / in.deltau;
  if (pk.ifirst == 0) surfacerow(run, n);
  pk.dc(s) = xs - run.cm.ddqs(n) + (-psi / in.deltau - pk.bs1b(s, n)) * t(s, n) - pk.ab(s, n) * t(s, n - 1) -
             pk.cb(s, n) * t(s, n + 1) + run.cm.ddqsr(n);
}

void colmnbody(Run& run, entry e, int mlo, int mhi, int n) {
  const bool rowsweep = run.pk.irocol == 2;
  const entryparts p = partsof(e, rowsweep);
  // Only the column equations take them (the row equations hold a node's
  // column fixed), every one of the station's.
  halves hv;
  if (!rowsweep) {
    const pickcommon& pk = run.pk;
    const double dd = (pk.delta(n) * pk.delta(n)) * pk.delesq;
    for (int k = 1; k <= pk.sm1; ++k) {
      hv.e[k - 1] = ehalf(pk, k, n);
      hv.d[k - 1] = dhalf(pk, k, n);
      hv.q[k - 1] = hv.e[k - 1] / dd;
    }
  }
  if (p.back) backface(run, n, rowsweep, hv);
  if (p.middle) {
    for (int m = mlo; m <= mhi; ++m) middle(run, m, n, rowsweep, hv);
  }
  if (p.surface) surface(run, n, rowsweep, hv);
}

}  // namespace

void colmn(Run& run, int mlo, int mhi, int n) { colmnbody(run, entry::whole, mlo, mhi, n); }

void colmnrow(Run& run, int m) {
  const int last = run.pk.lm1;
  if (m == 1) {
    for (int n = 2; n <= last; ++n) colmnbody(run, entry::whole, m, m, n);
  } else if (m < run.in.s) {
    for (int n = 2; n <= last; ++n) colmnbody(run, entry::middle, m, m, n);
  } else {
    for (int n = 2; n <= last; ++n) colmnbody(run, entry::surface, m, m, n);
  }
}
void colmnmn(Run& run, int mlo, int mhi, int n) { colmnbody(run, entry::middle, mlo, mhi, n); }
void colmn1(Run& run, int mlo, int mhi, int n) { colmnbody(run, entry::surface, mlo, mhi, n); }

}  // namespace tarvex
