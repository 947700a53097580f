// Row and column sweeps of the alternating-direction scheme and the line solver.
#pragma once

#include "tarvex/run/run.h"

namespace tarvex {

void column(Run& run);  // one system along the rows of every station
void row(Run& run);     // one system along the stations of every row

// Tridiagonal system of size n with the corner coefficients q (equation 1, on
// x(3)) and r (equation n, on x(n-2)); values below tmin are raised to it unless
// tmin is 0. Vectors are indexed from 0 here: a[0] is a(1).
void solmat(const double* a, const double* b, const double* c, double q, double r,
            const double* d, double* x, int n, double tmin);

}  // namespace tarvex
