// One sweep of the alternating-direction scheme: a column sweep is implicit
// through the layer (one system per station), a row sweep along the surface (one
// system per row). Every coefficient routine reads only the known field t, so
// each line is built and solved in turn.
#include "tarvex/thermal/sweeps.h"

#include "tarvex/thermal/colmn.h"
#include "tarvex/thermal/colxl.h"
#include "tarvex/thermal/colxo.h"

namespace tarvex {

void columnline(Run& run, int n) {
  const int mlo = 2, mhi = run.pk.sm1;
  if (n == 1) {
    colxo(run, mlo, mhi);
  } else if (n == run.in.l) {
    colxl(run, mlo, mhi);
  } else {
    colmn(run, mlo, mhi, n);
  }
}

void rowline(Run& run, int m) {
  if (m == 1) {
    const int lo = 2, hi = run.pk.lm1;  // bounds not used by the back-face build
    colxo(run, lo, hi);
    colmnrow(run, m);  // colmn(run, lo, hi, n), n = 2 .. l-1
    colxl(run, lo, hi);
  } else if (m < run.in.s) {
    colxom(run, m, m);
    colmnrow(run, m);  // colmnmn(run, m, m, n)
    colxlm(run, m, m);
  } else {
    colxo1(run, m, m);
    colmnrow(run, m);  // colmn1(run, m, m, n)
    colxl1(run, m, m);
  }
}

namespace {

// The sweep's shared values of the interior stations (colmnstate), for the
// time it builds its lines.
class Sweeping {
 public:
  explicit Sweeping(Run& run) : cm_(run.cm) {
    const pickcommon& pk = run.pk;
    for (int n = 2; n <= pk.lm1; ++n)
      for (int m = 1; m <= run.in.s; ++m) cm_.hk(m, n) = pk.h2(m, n) * pk.h3(m, n) / pk.h1(m, n);
    cm_.sweeping = true;
  }
  ~Sweeping() { cm_.sweeping = false; }
  Sweeping(const Sweeping&) = delete;
  Sweeping& operator=(const Sweeping&) = delete;

 private:
  colmnstate& cm_;
};

}  // namespace

// The lines are built in their order, and solved two at a time: a line's
// equations never read the field a solve gives, so the first of two waits,
// with copies of the line vectors b and dc, while the second is built.

void column(Run& run) {
  const Sweeping sweeping(run);
  pickcommon& pk = run.pk;
  const int l = run.in.l;
  const int s = run.in.s;
  const double tmin = run.hold.tmin;
  double b1[20], d1[20];
  int n = 1;
  for (; n + 1 <= l; n += 2) {
    columnline(run, n);
    for (int m = 0; m < s; ++m) {
      b1[m] = pk.b.data()[m];
      d1[m] = pk.dc.data()[m];
    }
    columnline(run, n + 1);
    solmat2({pk.a.column(n), b1, pk.c.column(n), pk.z(n), pk.v(n), d1, pk.ttf.column(n)},
            {pk.a.column(n + 1), pk.b.data(), pk.c.column(n + 1), pk.z(n + 1), pk.v(n + 1), pk.dc.data(),
             pk.ttf.column(n + 1)},
            s, tmin);
  }
  if (n == l) {
    columnline(run, n);
    solmat(pk.a.column(n), pk.b.data(), pk.c.column(n), pk.z(n), pk.v(n), pk.dc.data(), pk.ttf.column(n), s, tmin);
  }
}

void row(Run& run) {
  const Sweeping sweeping(run);
  pickcommon& pk = run.pk;
  const int l = run.in.l;
  const int s = run.in.s;
  const double tmin = run.hold.tmin;
  // A row of a node array is strided; the solver works on contiguous copies.
  double sub[2][20], super[2][20], x[2][20], b1[20], d1[20];
  auto take = [&](int m, int k) {
    for (int n = 1; n <= l; ++n) {
      sub[k][n - 1] = pk.ab(m, n);
      super[k][n - 1] = pk.cb(m, n);
    }
  };
  auto give = [&](int m, int k) {
    for (int n = 1; n <= l; ++n) pk.ttf(m, n) = x[k][n - 1];
  };
  int m = 1;
  for (; m + 1 <= s; m += 2) {
    rowline(run, m);
    take(m, 0);
    for (int n = 0; n < l; ++n) {
      b1[n] = pk.b.data()[n];
      d1[n] = pk.dc.data()[n];
    }
    rowline(run, m + 1);
    take(m + 1, 1);
    solmat2({sub[0], b1, super[0], pk.zb(m), pk.vb(m), d1, x[0]},
            {sub[1], pk.b.data(), super[1], pk.zb(m + 1), pk.vb(m + 1), pk.dc.data(), x[1]}, l, tmin);
    give(m, 0);
    give(m + 1, 1);
  }
  if (m == s) {
    rowline(run, m);
    take(m, 0);
    solmat(sub[0], pk.b.data(), super[0], pk.zb(m), pk.vb(m), pk.dc.data(), x[0], l, tmin);
    give(m, 0);
  }
}

}  // namespace tarvex
