// Row and column sweeps of the alternating-direction scheme and the line solver.
#pragma once

#include "tarvex/state/run.h"

namespace tarvex {

void column(Run& run);  // one system along the rows of every station
void row(Run& run);     // one system along the stations of every row

// The equations of one line as the sweeps build them: station n of a column sweep
// (b, dc indexed by row), or row m of a row sweep (b, dc indexed by station).
void columnline(Run& run, int n);
void rowline(Run& run, int m);

// Tridiagonal system of size n (3 <= n <= 20) with the corner coefficients q
// (equation 1, on x(3)) and r (equation n, on x(n-2)); values below tmin are
// raised to it unless tmin is 0. Reads n entries of a, b, c, d and writes n of x;
// vectors are indexed from 0 here: a[0] is a(1) and is not read, nor is c[n-1].
void solmat(const double* a, const double* b, const double* c, double q, double r, const double* d, double* x, int n,
            double tmin);

// Two independent systems of one size, solved side by side: each gets the
// results of its own solmat.
struct LineSystem {
  const double *a, *b, *c;
  double q, r;
  const double* d;
  double* x;
};
void solmat2(const LineSystem& one, const LineSystem& two, int n, double tmin);

}  // namespace tarvex
