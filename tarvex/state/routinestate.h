// Values that routines keep from call to call and from case to case. They start
// at zero at program start and live in the run, not in the routines.
#pragma once

#include "tarvex/state/arrays.h"

namespace tarvex {

// Whether a table's order has been checked in the current case (ftlup).
struct tableorder {
  bool checked = false;
};

struct lookupstate {   // the tables of ftlup; cleared at every case start
  tableorder alpha, hw, alphac, alphas, he, pstag, qc, qr, tb, cp;
};

struct sqaerostate {   // sqaero / sqaerom
  double alphac = 0, alphas = 0, pstag = 0, bat = 0;
};

struct colmnstate {    // colmn / colmnmn / colmn1
  rvec<20> ddqs;       // surface heat input term of the surface node, per station
  rvec<20> ddqsr;      // surface-flux part of the mixed term of the surface node
};

struct colxostate {    // colxo / colxom / colxo1
  double p817 = 0;     // second difference of the thickness at the symmetric boundary
};

struct colxlstate {    // colxl / colxlm / colxl1
  rvec<10> al;         // h2*h3/h1 at the last station
  double qsave = 0;    // surface heat input term of node (s, l)
  double ddqsr = 0;    // surface-flux part of the mixed term of node (s, l)
};

}  // namespace tarvex
