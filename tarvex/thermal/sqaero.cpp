// The heat balance of the heated surface (sqaero, every iteration) and the
// mass-loss rates of sublimation and oxidation (sqaerom, end of a converged step).
#include "tarvex/thermal/sqaero.h"

#include <cmath>

#include "portable/math.h"
#include "tarvex/thermal/adjust.h"
#include "tarvex/thermal/interpolationmethods.h"

namespace tarvex {

namespace {

// Single-precision coefficients of the blowing reduction, carried as doubles.
constexpr double blowlinear = 0.6000000238418579;
constexpr double blowsquare = 0.08399999886751175;
// Single-precision 7e-12: below this ratio the half-order root is taken in its
// limiting form, where the difference would cancel to nothing.
constexpr double halfordercut = 6.99999997202938e-12;

// The surface property tables: 7 temperatures by 4 pressures, linear in both.
constexpr int linear2 = 11;
constexpr int surfacevalues = 28;
constexpr int surfacepressures = 4;

double surfacetable(double t, double p, const rvec<7>& ttab, const rvec<28>& tab, const rvec<4>& ptab,
                    twowaytable& table) {
  return lookup(t, p, ttab.data(), tab.data(), ptab.data(), linear2, surfacevalues, surfacepressures, table);
}

// Oxidation rate at the surface temperature t and pressure p (aexp not 0): the
// kinetic rate for zero order; for first and half order the rate limited by the
// oxidiser supply, tending to ce/coll as the kinetic rate grows.
double oxidation(const inputscommon& in, double rsto2, double t, double p, double coll) {
  double k = portable::exp(-(in.bexp / t)) * in.aexp;
  if (in.xorder < 0.5) return k;
  if (in.xorder > 0.5) return (k * p * rsto2 * in.ce) / (k * p * coll * rsto2 + 1);
  double abc = k * k * 4 * p * in.ce * rsto2;
  double part = k * k * coll * p * rsto2;
  double test = abc / (part * part);
  if (test < halfordercut) return in.ce / coll;
  return (std::sqrt(part * part + abc) - part) * 0.5;
}

}  // namespace

void sqaero(Run& run) {
  inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  sqaerostate& sq = run.sq;
  lookupstate& tables = run.lookups;
  format::Units& u = run.units;
  const int l = in.l;
  const int s = in.s;

  for (int n = 1; n <= l; ++n) {
    pk.alpha(n) = lookup(u, pk.tt(s, n), in.malpha, in.nalpha, in.talpha.data(), in.alphat.data(), tables.alpha);
    pk.hw(n) = lookup(u, pk.tt(s, n), in.mhw, in.nhw, in.ttabhw.data(), in.hwtab.data(), tables.hw);
  }

  if (pk.itt == 1) {
    const double tau = pk.tau;
    sq.alphac = lookup(u, tau, in.malphc, in.nalphc, in.ttalc.data(), in.alctab.data(), tables.alphac);
    sq.alphas = lookup(u, tau, in.malphs, in.nalphs, in.ttals.data(), in.alstab.data(), tables.alphas);
    pk.he = lookup(u, tau, in.mhe, in.nhe, in.ttabhe.data(), in.hetab.data(), tables.he);
    sq.pstag = lookup(u, tau, in.mpstag, in.npstag, in.ttpstag.data(), in.pstagtb.data(), tables.pstag);
    pk.qc1 = lookup(u, tau, in.mqc, in.nqc, in.ttabqc.data(), in.qctab.data(), tables.qc);
    pk.qr1 = lookup(u, tau, in.mqr, in.nqr, in.ttabqr.data(), in.qrtab.data(), tables.qr);
    pk.tb = lookup(u, tau, in.mtb, in.ntb, in.ttabtb.data(), in.tbtab.data(), tables.tb);
    pk.tb = (pk.tb * pk.tb) * (pk.tb * pk.tb);

    if (in.cordsy == 0) adjust(run);

    for (int n = 1; n <= l; ++n) {
      in.deltao(n) = pk.delta(n);
      pk.qr(n) = in.qrrat(n) * pk.qr1;
      pk.qc(n) = in.qrat(n) * pk.qc1;
      pk.preloc(n) = in.prat(n) * sq.pstag;
      const double t = pk.tt(s, n);
      pk.hc(n) = surfacetable(t, pk.preloc(n), in.ttabhc, in.hctab, in.phc, tables.hc);
      pk.elam(n) = surfacetable(t, pk.preloc(n), in.ttelam, in.elamtb, in.pelam, tables.elam);
      pk.hcomb(n) = surfacetable(t, pk.preloc(n), in.tthcomb, in.hcombtb, in.phcomb, tables.hcomb);
    }
    sq.bat = 1 - in.beta;
  }

  for (int n = 1; n <= l; ++n) {
    double cell = pk.he / pk.qc(n);
    double cat = pk.qc(n) * (1 - pk.hw(n) / pk.he);
    double block = (pk.mcdot(n) * sq.alphac + pk.msdot(n) * sq.alphas) * cell;
    pk.qcnet(n) = (1 - sq.bat * (blowlinear * block - blowsquare * (block * block)) - in.beta * block) * cat;
    pk.qcomb(n) = pk.mcdot(n) * pk.hcomb(n);
    pk.qs(n) = pk.qcnet(n) + pk.alpha(n) * pk.qr(n) - pk.msdot(n) * pk.hc(n) + pk.qcomb(n);
  }
}

void sqaerom(Run& run) {
  const inputscommon& in = run.in;
  pickcommon& pk = run.pk;
  const int s = in.s;
  // The same for every station: once per call (the same value as at each one).
  const double radius = in.asexp == 0 ? 0 : portable::pow(in.r(1), in.riexp);
  for (int n = 1; n <= in.l; ++n) {
    const double t = pk.ttf(s, n);
    const double p = pk.preloc(n);
    if (in.asexp == 0) {
      pk.msdot(n) = 0;
    } else {
      pk.msdot(n) = ((portable::pow(p, in.psexp) * in.asexp) * portable::exp(-(in.bsexp / t))) * radius;
    }
    double coll = (pk.he - pk.hw(n)) / (pk.qcnet(n) * pk.elam(n));
    pk.mcdot(n) = in.aexp == 0 ? 0 : oxidation(in, pk.rsto2, t, p, coll);

    // One mechanism per station: the larger rate; a tie counts as oxidation.
    if (pk.msdot(n) > pk.mcdot(n)) {
      pk.mdot(n) = pk.msdot(n);
      pk.mcdot(n) = 0;
    } else {
      pk.mdot(n) = pk.mcdot(n);
      pk.msdot(n) = 0;
    }
  }
}

}  // namespace tarvex
