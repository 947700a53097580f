// Table lookup and interpolation. Tables are passed as pointers to their first
// entry and addressed from 1: position i of a table is p[i - 1].
#pragma once

#include "format/units.h"
#include "tarvex/state/routinestate.h"

namespace tarvex {

// One-variable table xtab(1..n), ytab(1..n) at x. Mode m: 1 (or any value other
// than 0 and +-2) linear, +-2 three-point, 0 the first ordinate after a warning
// on unit 6. The abscissae must be strictly monotonic: otherwise (and for the
// three-point mode with n = 2) the table is reported on unit 6 and the run ends.
// The order is checked at the table's first lookup in a case and remembered in
// `order`, which the case start clears (tables do not change within a case);
// without it, at every lookup.
double ftlup(format::Units& units, double x, int m, int n, const double* xtab, const double* ytab,
             tableorder& order);
double ftlup(format::Units& units, double x, int m, int n, const double* xtab, const double* ytab);

// Two-variable table at (x, z): ztab(1..nz) the second variable, ytab(1..ntot)
// nz blocks of ntot/nz ordinates. code: sign > 0 one shared block of x values,
// <= 0 one block per z value laid out like ytab (xtab then holds ntot values);
// hundreds digit 1 holds z at ztab(nz) from above; tens digit the order in x,
// units digit the order in z (at most 7). With nz <= 1 the table is the single
// block xtab(1..ntot), ytab(1..ntot).
double discot(double x, double z, const double* xtab, const double* ytab, const double* ztab,
              int code, int ntot, int nz);

// The polynomial through (xtab(i), ytab(i)), i = 1..n, at x; points that share an
// abscissa drop out of each other's factors.
double lagran(double x, const double* xtab, const double* ytab, int n);

// First position of the window of k+1 entries for x in the block tab(l..l+mcount-1)
// (positions counted from 1 in tab). The window does not straddle a repeated
// value (a jump) and never starts before the block.
int disser(double x, const double* tab, int l, int mcount, int k);

struct Code {
  int hundreds = 0;  // 1: hold z at the last table value from above
  int kx = 0;        // order of interpolation in x
  int kz = 0;        // order of interpolation in z
  int sign = 0;      // 0 for a positive code, 1 otherwise
};
Code uns(int code);

// ---- the direct paths ----------------------------------------------------------
// The linear cases, which every table of the programs but a three-point ftlup
// takes, written out: the same operations in the same order as the general
// routines, so the same results.

namespace linear {

// disser with k = 1: the entry before the first one >= x, inside the block and
// off a jump.
inline int window(double x, const double* tab, int l, int mcount) {
  auto t = [tab](int i) { return tab[i - 1]; };
  int istart;
  if (mcount == 2) {
    istart = l;
  } else {
    const int last = l + mcount - 2;
    int j = l + 1;
    while (j <= last && !(t(j) >= x)) ++j;
    if (j > last) {
      istart = l + mcount - 2;
    } else {
      const int i1 = j - 1;
      istart = i1;
      for (int i = i1; i <= i1 + 1; ++i) {
        if (t(i) == t(i + 1)) {
          istart = t(i) < x ? i + 1 : i - 1;
          break;
        }
      }
    }
  }
  return istart < l ? l : istart;
}

// lagran with n = 2, each of its factors and sums as the loop forms them.
inline double line(double x, const double* xt, const double* yt) {
  double t0 = yt[0];
  double den = xt[0] - xt[0];
  if (den != 0) t0 = t0 * ((x - xt[0]) / den);
  den = xt[0] - xt[1];
  if (den != 0) t0 = t0 * ((x - xt[1]) / den);
  double y = 0;
  y = y + t0;
  double t1 = yt[1];
  den = xt[1] - xt[0];
  if (den != 0) t1 = t1 * ((x - xt[0]) / den);
  den = xt[1] - xt[1];
  if (den != 0) t1 = t1 * ((x - xt[1]) / den);
  return y + t1;
}

// discot with code 11.
inline double discot11(double x, double z, const double* xtab, const double* ytab, const double* ztab, int ntot,
                       int nz) {
  if (nz <= 1) {
    const int i = window(x, xtab, 1, ntot);
    return line(x, xtab + (i - 1), ytab + (i - 1));
  }
  const int iz = window(z, ztab, 1, nz);
  const int nper = ntot / nz;
  const int ix = window(x, xtab, 1, nper);
  double w[2];
  for (int k = 1; k <= 2; ++k) {
    const int offset = (iz + k - 2) * nper;
    w[k - 1] = line(x, xtab + (ix - 1), ytab + (ix - 1 + offset));
  }
  return line(z, ztab + (iz - 1), w);
}

// ftlup's search (n > 1): the interval i, i+1 that holds x, or the end
// interval nearest to it.
inline int interval(double x, int n, const double* xtab) {
  auto xt = [xtab](int i) { return xtab[i - 1]; };
  int i = 1;
  if ((xt(i) - x) * (xt(i + 1) - x) > 0) {
    int step = (xt(i + 1) - xt(i)) * (x - xt(i)) > 0 ? 1 : -1;
    while (!(i + step <= 0 || i + step >= n)) {
      i += step;
      if (!((xt(i) - x) * (xt(i + 1) - x) > 0)) break;
    }
  }
  return i;
}

// ftlup's linear interpolation in interval i.
inline double interpolate(double x, int i, const double* xtab, const double* ytab) {
  auto xt = [xtab](int k) { return xtab[k - 1]; };
  auto yt = [ytab](int k) { return ytab[k - 1]; };
  return (yt(i) * (xt(i + 1) - x) - yt(i + 1) * (xt(i) - x)) / (xt(i + 1) - xt(i));
}

// ftlup in a linear mode (m not 0, +-2) on a table of n > 1 entries whose order
// has been checked.
inline double ftlup(double x, int n, const double* xtab, const double* ytab) {
  return interpolate(x, interval(x, n, xtab), xtab, ytab);
}

}  // namespace linear

// The lookups of the programs: the direct paths where they apply.
inline double lookup(format::Units& units, double x, int m, int n, const double* xtab, const double* ytab,
                     tableorder& order) {
  if (order.checked && n > 1 && m != 0 && m != 2 && m != -2) return linear::ftlup(x, n, xtab, ytab);
  return ftlup(units, x, m, n, xtab, ytab, order);
}

inline double lookup(double x, double z, const double* xtab, const double* ytab, const double* ztab, int code,
                     int ntot, int nz) {
  if (code == 11) return linear::discot11(x, z, xtab, ytab, ztab, ntot, nz);
  return discot(x, z, xtab, ytab, ztab, code, ntot, nz);
}

}  // namespace tarvex
