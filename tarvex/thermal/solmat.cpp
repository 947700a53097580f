// Gaussian elimination without pivoting for a tridiagonal system with one extra
// coefficient in its first and last equations (the one-sided boundary stencils).
#include "tarvex/thermal/sweeps.h"

namespace tarvex {

namespace {

// One system's elimination, a step at a time: the steps of the lanes of
// solmat2 are taken in turn, so that the divisions of one system (each of
// them waits for the one before) overlap with those of the other.
struct Elimination {
  const LineSystem& sys;
  double beta[20], gamma[20], y[20];
  double eps = 0;

  explicit Elimination(const LineSystem& s) : sys(s) {}

  void first() {
    beta[0] = sys.b[0];
    gamma[0] = sys.c[0] / sys.b[0];
    eps = sys.q / sys.b[0];
    y[0] = sys.d[0] / beta[0];
  }
  void forward(int k, int n) {
    const double* a = sys.a;
    const double* b = sys.b;
    const double* c = sys.c;
    const double* d = sys.d;
    const double r = sys.r;
    if (k == n - 1) {
      beta[k] = b[k] - (a[k] - r * gamma[k - 2]) * gamma[k - 1];
      y[k] = (d[k] - a[k] * y[k - 1] - r * y[k - 2] + r * gamma[k - 2] * y[k - 1]) / beta[k];
    } else {
      beta[k] = b[k] - a[k] * gamma[k - 1];
      gamma[k] = k == 1 ? (c[k] - a[k] * eps) / beta[k] : c[k] / beta[k];
      y[k] = (d[k] - a[k] * y[k - 1]) / beta[k];
    }
  }
  void last(int n) { sys.x[n - 1] = y[n - 1]; }
  void back(int k) { sys.x[k] = y[k] - gamma[k] * sys.x[k + 1]; }
  void top() { sys.x[0] = y[0] - gamma[0] * sys.x[1] - sys.x[2] * eps; }
  void limit(int n, double tmin) {
    if (tmin != 0.0) {
      for (int k = 0; k < n; ++k) {
        if (sys.x[k] < tmin) sys.x[k] = tmin;
      }
    }
  }
};

}  // namespace

void solmat(const double* a, const double* b, const double* c, double q, double r, const double* d, double* x, int n,
            double tmin) {
  const LineSystem sys{a, b, c, q, r, d, x};
  Elimination e(sys);
  e.first();
  for (int k = 1; k < n; ++k) e.forward(k, n);
  e.last(n);
  for (int k = n - 2; k >= 1; --k) e.back(k);
  e.top();
  e.limit(n, tmin);
}

void solmat2(const LineSystem& one, const LineSystem& two, int n, double tmin) {
  Elimination e1(one), e2(two);
  e1.first();
  e2.first();
  for (int k = 1; k < n; ++k) {
    e1.forward(k, n);
    e2.forward(k, n);
  }
  e1.last(n);
  e2.last(n);
  for (int k = n - 2; k >= 1; --k) {
    e1.back(k);
    e2.back(k);
  }
  e1.top();
  e2.top();
  e1.limit(n, tmin);
  e2.limit(n, tmin);
}

}  // namespace tarvex
