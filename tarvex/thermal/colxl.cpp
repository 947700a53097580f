// Equations of the last station. Along the surface the derivatives are one-sided
// three-point differences over stations l, l-1 and l-2 (second order), so each row
// system ends with a corner coefficient vb(m) on T(m, l-2); the end face radiates
// with sigp and is backed by the heat sink ropcpp.
#include "tarvex/thermal/colxl.h"

#include "tarvex/thermal/nodeterms.h"

namespace tarvex {
namespace {

// One-sided surface-wise difference 3 t(l) - 4 t(l-1) + t(l-2) on line k.
double onesided(const nodes& t, int k, int l) { return 3.0 * t(k, l) - 4.0 * t(k, l - 1) + t(k, l - 2); }

// End-face area factor of node (m, l).
double endface(const pickcommon& pk, int m, int l) { return 8.0 * pk.d(m, l) * pk.h1(m, l) / pk.ckxi(m, l); }

// Row coefficients of a node below the surface; the end-face flux is carried by
// the sink and radiation terms of the node.
void rowplain(pickcommon& pk, int m, int l) {
  const double dx3 = 3.0 * pk.xdxisq;
  const double dh = dstation(pk, m, l, l - 1);
  const double dh2 = dstation(pk, m, l - 1, l - 2);
  pk.vb(m) = -dh2 / dx3;
  pk.ab(m, l) = (9.0 * dh + dh2) / dx3;
  pk.bs1b(m, l) = -9.0 * dh / dx3;
}

void corner(Run& run, bool rowsweep) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const int l = in.l;
  const double dl = pk.delta(l);
  const double ll = dl * pk.deleta;
  const double fe = 8.0 * pk.h2(1, l) * pk.h3(1, l) / (3.0 * in.xo * pk.delxi);
  const double fb = 8.0 * pk.h1(1, l) * pk.h3(1, l) / (3.0 * ll);
  const double b1 = -fe * pk.ropcpp - fb * pk.rodpc - storage(pk, in.ro, 1, l) / in.deltau;
  const double r1 = -fe * pk.sigp - fb * pk.sigdp;
  const double rb = r1 * pk.tb;
  const double rt = r1 * cube(t(1, l));
  if (rowsweep) {
    rowplain(pk, 1, l);
    pk.b(l) = pk.bs1b(1, l) + b1 + rt;
    pk.dc(l) = (b1 - pk.bs1(1, l)) * t(1, l) - pk.c(1, l) * t(2, l) - pk.z(l) * t(3, l) + rb;
    return;
  }
  const double dd3 = 3.0 * (dl * dl) * pk.delesq;
  const double e1 = ehalf(pk, 1, l);
  const double e2 = ehalf(pk, 2, l);
  pk.bs1(1, l) = -9.0 * e1 / dd3;
  pk.c(1, l) = (e2 + 9.0 * e1) / dd3;
  pk.z(l) = -e2 / dd3;
  pk.b(1) = pk.bs1(1, l) + b1 + rt;
  if (pk.ifirst == 0) rowplain(pk, 1, l);
  pk.dc(1) = (b1 - pk.bs1b(1, l)) * t(1, l) - pk.vb(1) * t(1, l - 2) - pk.ab(1, l) * t(1, l - 1) + rb;
}

void middle(Run& run, int m, bool rowsweep) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const int l = in.l;
  const double dl = pk.delta(l);
  const double al = pk.aa(l);
  const double em = pk.eta(m);
  const double psi = storage(pk, in.ro, m, l);

  // Mixed term of the surface-wise flux difference: the one-sided stencil
  // 8 F(l) - 9 F(l-1/2) + F(l-3/2) applied to the slope part of the flux.
  const double xa = em * (al + pk.aa(l - 1)) / ((dl + pk.delta(l - 1)) * 4.0 * pk.deleta);
  const double xb = em * (pk.aa(l - 1) + pk.aa(l - 2)) / ((pk.delta(l - 1) + pk.delta(l - 2)) * 4.0 * pk.deleta);
  const double dn =
      (-9.0 * dstation(pk, m, l, l - 1) * xa * (t(m + 1, l) - t(m - 1, l) + t(m + 1, l - 1) - t(m - 1, l - 1)) +
       xb * dstation(pk, m, l - 1, l - 2) * (t(m + 1, l - 1) - t(m - 1, l - 1) + t(m + 1, l - 2) - t(m - 1, l - 2))) /
      (3.0 * in.xo * pk.delxi);
  // Mixed term of the depth-wise difference of the one-sided surface-wise gradient.
  const double an = em * al * pk.ckxi(m, l) / dl;
  const double dn1 = (run.cxl.al(m + 1) * onesided(t, m + 1, l) - run.cxl.al(m - 1) * onesided(t, m - 1, l)) * an /
                     (4.0 * pk.deleta * in.xo * pk.delxi);
  const double fe = endface(pk, m, l) / (3.0 * in.xo * pk.delxi);
  const double bb = -pk.ropcpp * fe - psi / in.deltau;
  const double rr = -pk.sigp * fe;
  const double rb = rr * pk.tb;
  const double rt = rr * cube(t(m, l));
  if (rowsweep) {
    rowplain(pk, m, l);
    pk.b(l) = pk.bs1b(m, l) + bb + rt;
    pk.dc(l) = dn + dn1 + (bb - pk.bs1(m, l)) * t(m, l) - pk.a(m, l) * t(m - 1, l) - pk.c(m, l) * t(m + 1, l) + rb;
    return;
  }
  const double am = an / (dl * pk.delesq);
  auto slope = [&](int k) {  // U on the half line between m and k = m -+ 1
    return (pk.h2(k, l) + pk.h2(m, l)) * (pk.h3(k, l) + pk.h3(m, l)) * (pk.eta(k) + em) /
           (4.0 * (pk.h1(k, l) + pk.h1(m, l))) * al;
  };
  const double um = slope(m - 1);
  const double up = slope(m + 1);
  const double mv = em * psi * pk.mdot(l) / (2.0 * dl * in.ro * pk.deleta);
  const double dd = (dl * dl) * pk.delesq;
  const double emh = ehalf(pk, m - 1, l);
  const double eph = ehalf(pk, m, l);
  pk.a(m, l) = am * um + emh / dd + mv;
  pk.c(m, l) = am * up + eph / dd - mv;
  pk.bs1(m, l) = -(up + um) * am - (emh + eph) / dd;
  pk.b(m) = pk.bs1(m, l) + bb + rt;
  if (pk.ifirst == 0) rowplain(pk, m, l);
  pk.dc(m) =
      dn + dn1 + t(m, l) * bb - pk.vb(m) * t(m, l - 2) - pk.ab(m, l) * t(m, l - 1) - pk.bs1b(m, l) * t(m, l) + rb;
}

// Correction of the surface node for the end-face layer of thickness tprime.
double endlayer(const Run& run) {
  const double h1 = run.pk.h1(run.in.s, run.in.l);
  return (h1 * run.pk.xodxi + 2.0 * run.in.tprime) / (h1 * run.pk.xodxi);
}

// Row coefficients of the surface node (s, l): the mixed term carries the surface
// flux of stations l, l-1 and l-2.
void surfacerow(Run& run) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const int s = in.s, l = in.l;
  const double dl = pk.delta(l);
  const double al = pk.aa(l);
  const double sp = endlayer(run);
  const double gl = dl * pk.h2(s, l) / pk.cketa(s, l) * sp;
  const double gl1 = pk.delta(l - 1) * pk.h2(s, l - 1) / pk.cketa(s, l - 1);
  const double gl2 = pk.delta(l - 2) * pk.h2(s, l - 2) / pk.cketa(s, l - 2);
  const double u1 = (al + pk.aa(l - 1)) / (2.0 * (dl + pk.delta(l - 1)));
  const double u2 = (pk.aa(l - 1) + pk.aa(l - 2)) / (2.0 * (pk.delta(l - 1) + pk.delta(l - 2)));
  const double w3 = 3.0 * pk.xodxi;
  const double wx = 3.0 * pk.xodxi * pk.xodxi;
  const double d3 = dstation(pk, s, l - 1, l - 2);
  const double d1 = 9.0 * dstation(pk, s, l, l - 1);
  const double ql1 = (d3 * u2 - d1 * u1) * gl1 / w3;
  const double ql2 = d3 * u2 * gl2 / w3;
  const double ql = -u1 * gl * d1 / w3;
  run.cxl.ddqsr = pk.qs(l - 1) * ql1 + pk.qs(l - 2) * ql2 + pk.qs(l) * ql;
  pk.vb(s) = pk.sig * ql2 * cube(t(s, l - 2)) - d3 / wx;
  pk.ab(s, l) = pk.sig * ql1 * cube(t(s, l - 1)) + (d1 + d3) / wx;
  pk.bs1b(s, l) = pk.sig * ql * cube(t(s, l)) - d1 / wx;
}

void surface(Run& run, bool rowsweep) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const int s = in.s, s1 = pk.sm1, s2 = pk.sm2, l = in.l;
  const double dl = pk.delta(l);
  const double al = pk.aa(l);
  const double ll = dl * pk.deleta;
  const double psi = storage(pk, in.ro, s, l);
  const double p = al / ll;
  const double ad = p / 3.0;
  const double ad1 = (pk.eta(s1) + 1.0) * p / 2.0;
  const double ad2 = (pk.eta(s1) + pk.eta(s2)) * p / 2.0;
  const double ds = dhalf(pk, s1, l);   // D(s - 1/2)
  const double ds2 = dhalf(pk, s2, l);  // D(s - 3/2)

  // End face.
  const double ae = endface(pk, s, l);
  const double pw = ad - 1.0 / (3.0 * pk.xodxi);
  const double rr = pk.sigp * ae * pw;
  const double rb = rr * pk.tb;
  const double rt = rr * cube(t(s, l));
  const double bb = ae * pk.ropcpp * pw - psi / in.deltau;

  const double dn =
      (-9.0 * ds * (onesided(t, s, l) + onesided(t, s1, l)) + ds2 * (onesided(t, s2, l) + onesided(t, s1, l))) * ad /
          (4.0 * pk.xodxi) +
      rb;
  if (rowsweep) {
    surfacerow(run);
    pk.b(l) = pk.bs1b(s, l) + bb + rt;
    pk.dc(l) =
        dn + run.cxl.qsave + run.cxl.ddqsr - pk.v(l) * t(s2, l) - pk.a(s, l) * t(s1, l) - (pk.bs1(s, l) - bb) * t(s, l);
    return;
  }
  const double sp = endlayer(run);
  const double hl = -8.0 * pk.deleta * pk.e(s, l) * dl * pk.h2(s, l) * sp / (pk.cketa(s, l) * 3.0 * (ll * ll));
  const double mv = pk.mdot(l) * psi / (2.0 * in.ro * dl * pk.deleta);
  const double ff = 1.0 / (3.0 * (ll * ll));
  const double es = ehalf(pk, s1, l);   // E(s - 1/2)
  const double es2 = ehalf(pk, s2, l);  // E(s - 3/2)
  pk.v(l) = -ad * ad2 * ds2 - ff * es2 - mv;
  pk.a(s, l) = 9.0 * ad * ad1 * ds + ad * ad2 * ds2 + ff * es2 + 9.0 * ff * es + 4.0 * mv;
  pk.bs1(s, l) = pk.sig * hl * cube(t(s, l)) - 9.0 * ad * ad1 * ds - 9.0 * ff * es - 3.0 * mv;
  run.cxl.qsave = pk.qs(l) * hl;
  pk.b(s) = pk.bs1(s, l) + bb + rt;
  if (pk.ifirst == 0) surfacerow(run);
  pk.dc(s) = dn - pk.vb(s) * t(s, l - 2) - pk.ab(s, l) * t(s, l - 1) - (pk.bs1b(s, l) - bb) * t(s, l) + run.cxl.qsave +
             run.cxl.ddqsr;
}

void colxlbody(Run& run, entry e, int mlo, int mhi) {
  pickcommon& pk = run.pk;
  const bool rowsweep = pk.irocol == 2;
  const entryparts p = partsof(e, rowsweep);
  if (p.back) corner(run, rowsweep);
  if (p.middle) {
    const int l = run.in.l;
    for (int k = 1; k <= run.in.s; ++k) run.cxl.al(k) = pk.h2(k, l) * pk.h3(k, l) / pk.h1(k, l);
    for (int m = mlo; m <= mhi; ++m) middle(run, m, rowsweep);
  }
  if (p.surface) surface(run, rowsweep);
}

}  // namespace

void colxl(Run& run, int mlo, int mhi) { colxlbody(run, entry::whole, mlo, mhi); }
void colxlm(Run& run, int mlo, int mhi) { colxlbody(run, entry::middle, mlo, mhi); }
void colxl1(Run& run, int mlo, int mhi) { colxlbody(run, entry::surface, mlo, mhi); }

}  // namespace tarvex
