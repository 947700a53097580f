// Gaussian elimination without pivoting for a tridiagonal system with one extra
// coefficient in its first and last equations (the one-sided boundary stencils).
#include "tarvex/thermal/sweeps.h"

namespace tarvex {

void solmat(const double* a, const double* b, const double* c, double q, double r,
            const double* d, double* x, int n, double tmin) {
  double beta[20], gamma[20], y[20];
  beta[0] = b[0];
  gamma[0] = c[0] / b[0];
  const double eps = q / b[0];
  y[0] = d[0] / beta[0];
  for (int k = 1; k < n; ++k) {
    if (k == n - 1) {
      beta[k] = b[k] - (a[k] - r * gamma[k - 2]) * gamma[k - 1];
      y[k] = (d[k] - a[k] * y[k - 1] - r * y[k - 2] + r * gamma[k - 2] * y[k - 1]) / beta[k];
    } else {
      beta[k] = b[k] - a[k] * gamma[k - 1];
      gamma[k] = k == 1 ? (c[k] - a[k] * eps) / beta[k] : c[k] / beta[k];
      y[k] = (d[k] - a[k] * y[k - 1]) / beta[k];
    }
  }
  x[n - 1] = y[n - 1];
  for (int k = n - 2; k >= 1; --k) x[k] = y[k] - gamma[k] * x[k + 1];
  x[0] = y[0] - gamma[0] * x[1] - x[2] * eps;
  if (tmin != 0.0) {
    for (int k = 0; k < n; ++k) {
      if (x[k] < tmin) x[k] = tmin;
    }
  }
}

}  // namespace tarvex
