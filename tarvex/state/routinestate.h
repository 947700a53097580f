// Values that routines keep from call to call and from case to case. They start
// at zero at program start and live in the run, not in the routines.
#pragma once

#include "tarvex/state/arrays.h"

namespace tarvex {

// What the first lookup of a table in a case learns of it (tables do not
// change within a case): ftlup's order, and whether the lookups may take their
// short paths (interpolationmethods.h).
struct tableorder {
  bool checked = false;  // the order has been checked
  bool tame = false;     // every abscissa is 0 or of a magnitude in [2^-400, 2^400]
  bool rising = false;   // the abscissae increase
};

struct twowaytable {  // a table of discot's code 11
  bool prepared = false;
  bool plainx = false;  // the abscissae of the (first) block are finite and strictly increasing
  bool plainz = false;  // so are the values of the second variable (more than one)
  bool zero = false;    // every ordinate is 0 and every abscissa tame
};

struct lookupstate {  // the tables of ftlup and discot; cleared at every case start
  tableorder alpha, hw, alphac, alphas, he, pstag, qc, qr, tb, cp;
  twowaytable ckxi, cketa, hc, elam, hcomb;
  int sharedtemperatures = -1;  // ckxi and cketa: one-variable plain tables over the same temperatures (1), not (0)
};

struct sqaerostate {  // sqaero / sqaerom
  double alphac = 0, alphas = 0, pstag = 0, bat = 0;
};

struct colmnstate {  // colmn / colmnmn / colmn1
  rvec<20> ddqs;     // surface heat input term of the surface node, per station
  rvec<20> ddqsr;    // surface-flux part of the mixed term of the surface node
  // While a sweep builds its lines (column(), row()): values that its nodes
  // share, each computed once.
  bool sweeping = false;
  nodes hk;     // h2*h3/h1 of every node
  nodes dnext;  // the conductance of line m between interior station n and station n+1
  nodes qnext;  // the mixed-term factor of node (m, n) toward station n+1 (qp of colmn)
};

struct colxostate {  // colxo / colxom / colxo1
  double p817 = 0;   // second difference of the thickness at the symmetric boundary
};

struct colxlstate {  // colxl / colxlm / colxl1
  rvec<10> al;       // h2*h3/h1 at the last station
  double qsave = 0;  // surface heat input term of node (s, l)
  double ddqsr = 0;  // surface-flux part of the mixed term of node (s, l)
};

}  // namespace tarvex
