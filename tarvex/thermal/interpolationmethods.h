// Table lookup and interpolation. Tables are passed as pointers to their first
// entry and addressed from 1: position i of a table is p[i - 1].
#pragma once

#include "format/units.h"

namespace tarvex {

// One-variable table xtab(1..n), ytab(1..n) at x. Mode m: 1 (or any value other
// than 0 and +-2) linear, +-2 three-point, 0 the first ordinate after a warning
// on unit 6. The abscissae must be strictly monotonic: otherwise (and for the
// three-point mode with n = 2) the table is reported on unit 6 and the run ends.
double ftlup(fio::Units& units, double x, int m, int n, const double* xtab, const double* ytab);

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

}  // namespace tarvex
