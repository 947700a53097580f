// Equations of the stagnation station. The field is symmetric about x = 0, so the
// surface-wise second difference is -7, 8, -1 over stations 1, 2, 3; the
// curvature of the surface enters as a first-derivative term through r(1).
#include "tarvex/thermal/colxo.h"

#include "tarvex/thermal/nodeterms.h"

namespace tarvex {
namespace {

// Surface-wise conductance of line m, weighted by (2 - cordsy)/2.
double wrow(const Run& run, int m) {
  const pickcommon& pk = run.pk;
  return pk.ckxi(m, 1) * (2.0 - run.in.cordsy) / (2.0 * (pk.h1(m, 1) * pk.h1(m, 1)) * pk.xdxisq);
}

// The three weights add to zero, so a line at one temperature conducts nothing along itself.
void rowcoefficients(pickcommon& pk, int m, double w) {
  pk.bs1b(m, 1) = -7.0 * w;
  pk.cb(m, 1) = 8.0 * w;
  pk.zb(m) = -w;
}

void backface(Run& run, bool rowsweep) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const double dl = pk.delta(1);
  const double ll = dl * pk.deleta;
  const double h1 = pk.h1(1, 1), h2 = pk.h2(1, 1);
  const double p = 1.0 / (3.0 * (h2 * h2) * (dl * dl) * pk.delesq);
  // The sink rodpc is lumped with the storage: -u stands in b(1) and also multiplies the old
  // temperature in dc(1), so only the change over the step counts.
  const double u = pk.cp(1, 1) * in.ro / in.deltau - 2.0 * pk.rodpc / (h1 * in.r(1)) + 8.0 * pk.rodpc / (3.0 * ll);
  const double sr = (2.0 / ((h2 * h2) * h1 * in.r(1)) - pk.eight3 / ll) * pk.sigdp;
  const double rb = sr * pk.tb;
  const double rt = sr * cube(t(1, 1));
  const double w = wrow(run, 1);
  // A row sweep rebuilds the row coefficients but reads bs1, c and z as a column sweep left them,
  // so a column sweep has to come first.
  if (rowsweep) {
    rowcoefficients(pk, 1, w);
    pk.b(1) = pk.bs1b(1, 1) - u + rt;
    pk.dc(1) = (-u - pk.bs1(1, 1)) * t(1, 1) - pk.c(1, 1) * t(2, 1) - pk.z(1) * t(3, 1) + rb;
    return;
  }
  pk.a(1, 1) = 0.0;
  // Fluxes at the half points 3/2 and 5/2 are weighted 9 and -1. With both ck equal to 1 the
  // coefficients are -9, 10 and -1 times p, adding to zero.
  pk.bs1(1, 1) = -9.0 * pk.ck(1) * p;
  pk.c(1, 1) = (9.0 * pk.ck(1) + pk.ck(2)) * p;
  pk.z(1) = -pk.ck(2) * p;
  pk.b(1) = pk.bs1(1, 1) - u + rt;
  // With ifirst nonzero, dc(1) uses the row coefficients already stored.
  if (pk.ifirst == 0) rowcoefficients(pk, 1, w);
  pk.dc(1) = (-u - pk.bs1b(1, 1)) * t(1, 1) - pk.cb(1, 1) * t(1, 2) - pk.zb(1) * t(1, 3) + rb;
}

void middle(Run& run, int m, bool rowsweep) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  // The weights -7, 8, -1 applied to the thickness: zero for a uniform layer, 8.8 - 1.4 - 7 = 0.4
  // for thicknesses 1, 1.1, 1.4. surface() reads this value from run.cxo, so a middle line must be
  // built before it whenever delta has changed.
  run.cxo.p817 = 8.0 * pk.delta(2) - pk.delta(3) - 7.0 * pk.delta(1);
  const double u = pk.cp(m, 1) * in.ro / in.deltau;
  const double w = wrow(run, m);
  if (rowsweep) {
    rowcoefficients(pk, m, w);
    pk.b(1) = pk.bs1b(m, 1) - u;
    pk.dc(1) = (-u - pk.bs1(m, 1)) * t(m, 1) - pk.a(m, 1) * t(m - 1, 1) - pk.c(m, 1) * t(m + 1, 1);
    return;
  }
  const double dl = pk.delta(1);
  const double ll = dl * pk.deleta;
  const double h2 = pk.h2(m, 1);
  const double pm = 1.0 / ((ll * ll) * h2);
  const double vm = run.cxo.p817 * w * pk.eta(m) / (2.0 * ll);
  const double km = pk.cketa(m, 1) / ((h2 * h2) * pk.h1(m, 1) * in.r(1) * ll);
  const double mv = pk.eta(m) * pk.mdot(1) * pk.cp(m, 1) / (2.0 * dl * pk.deleta);
  // vm, km and mv come from central differences: they enter a and c with opposite signs and leave
  // bs1 alone, so a + bs1 + c is zero.
  pk.a(m, 1) = vm - km + pk.ck(m - 1) * pm + mv;
  pk.bs1(m, 1) = (-pk.ck(m - 1) - pk.ck(m)) * pm;
  pk.c(m, 1) = km - vm + pk.ck(m) * pm - mv;
  pk.b(m) = pk.bs1(m, 1) - u;
  if (pk.ifirst == 0) rowcoefficients(pk, m, w);
  pk.dc(m) = (-u - pk.bs1b(m, 1)) * t(m, 1) - pk.zb(m) * t(m, 3) - pk.cb(m, 1) * t(m, 2);
}

void surface(Run& run, bool rowsweep) {
  pickcommon& pk = run.pk;
  const inputscommon& in = run.in;
  const nodes& t = in.t;
  const int s = in.s, s1 = pk.sm1, s2 = pk.sm2;
  const double dl = pk.delta(1);
  const double ll = dl * pk.deleta;
  const double h2 = pk.h2(s, 1);
  const double u = pk.cp(s, 1) * in.ro / in.deltau;
  const double w = wrow(run, s);
  // Flux factor of the surface: the net heat input and the reradiation share it.
  const double h0 = run.cxo.p817 * w * h2 / pk.cketa(s, 1) - 2.0 / (pk.h1(s, 1) * in.r(1) * h2) - pk.eight3 / (h2 * ll);
  if (rowsweep) {
    rowcoefficients(pk, s, w);
    // Reradiation has no term of its own here: it is inside the stored bs1(s, 1) and acts on the
    // known temperature through dc(1).
    pk.b(1) = pk.bs1b(s, 1) - u;
    pk.dc(1) = (-u - pk.bs1(s, 1)) * t(s, 1) - pk.v(1) * t(s2, 1) - pk.a(s, 1) * t(s1, 1) + pk.qs(1) * h0;
    return;
  }
  const double ps = 1.0 / (3.0 * (h2 * h2) * (ll * ll));
  const double mv = pk.cp(s, 1) * pk.mdot(1) / (2.0 * dl * pk.deleta);
  // The moving grid takes one-sided weights over lines s, s-1 and s-2, hence -3 mv, 4 mv and -mv.
  pk.v(1) = -pk.ck(s2) * ps - mv;
  pk.a(s, 1) = (pk.ck(s2) + 9.0 * pk.ck(s1)) * ps + 4.0 * mv;
  pk.bs1(s, 1) = pk.sig * h0 * cube(t(s, 1)) - 9.0 * pk.ck(s1) * ps - 3.0 * mv;
  pk.b(s) = pk.bs1(s, 1) - u;
  if (pk.ifirst == 0) rowcoefficients(pk, s, w);
  pk.dc(s) = (-u - pk.bs1b(s, 1)) * t(s, 1) + pk.qs(1) * h0 - pk.cb(s, 1) * t(s, 2) - pk.zb(s) * t(s, 3);
}

void colxobody(Run& run, entry e, int mlo, int mhi) {
  pickcommon& pk = run.pk;
  const bool rowsweep = pk.irocol == 2;
  const entryparts p = partsof(e, rowsweep);
  if (p.back) {
    // Only this branch fills ck, so colxom and colxo1 in a column sweep rely on an earlier colxo
    // call made with the current cketa.
    for (int k = 1; k <= pk.sm1; ++k) pk.ck(k) = (pk.cketa(k, 1) + pk.cketa(k + 1, 1)) / 2.0;
    backface(run, rowsweep);
  }
  if (p.middle) {
    for (int m = mlo; m <= mhi; ++m) middle(run, m, rowsweep);
  }
  if (p.surface) surface(run, rowsweep);
}

}  // namespace

void colxo(Run& run, int mlo, int mhi) { colxobody(run, entry::whole, mlo, mhi); }
void colxom(Run& run, int mlo, int mhi) { colxobody(run, entry::middle, mlo, mhi); }
void colxo1(Run& run, int mlo, int mhi) { colxobody(run, entry::surface, mlo, mhi); }

}  // namespace tarvex
