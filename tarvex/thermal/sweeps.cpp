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
    for (int n = 2; n <= run.pk.lm1; ++n) colmn(run, lo, hi, n);
    colxl(run, lo, hi);
  } else if (m < run.in.s) {
    colxom(run, m, m);
    for (int n = 2; n <= run.pk.lm1; ++n) colmnmn(run, m, m, n);
    colxlm(run, m, m);
  } else {
    colxo1(run, m, m);
    for (int n = 2; n <= run.pk.lm1; ++n) colmn1(run, m, m, n);
    colxl1(run, m, m);
  }
}

void column(Run& run) {
  pickcommon& pk = run.pk;
  for (int n = 1; n <= run.in.l; ++n) {
    columnline(run, n);
    solmat(pk.a.column(n), pk.b.data(), pk.c.column(n), pk.z(n), pk.v(n), pk.dc.data(),
           pk.ttf.column(n), run.in.s, run.hold.tmin);
  }
}

void row(Run& run) {
  pickcommon& pk = run.pk;
  const int l = run.in.l;
  // A row of a node array is strided; the solver works on contiguous copies.
  double sub[20], super[20], x[20];
  for (int m = 1; m <= run.in.s; ++m) {
    rowline(run, m);
    for (int n = 1; n <= l; ++n) {
      sub[n - 1] = pk.ab(m, n);
      super[n - 1] = pk.cb(m, n);
    }
    solmat(sub, pk.b.data(), super, pk.zb(m), pk.vb(m), pk.dc.data(), x, l, run.hold.tmin);
    for (int n = 1; n <= l; ++n) pk.ttf(m, n) = x[n - 1];
  }
}

}  // namespace tarvex
