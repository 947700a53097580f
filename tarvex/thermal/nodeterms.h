// Terms shared by the coefficient routines of the three station families: the
// half-point conductances, the storage product, and which nodes an entry builds.
#pragma once

#include "tarvex/state/pickcommon.h"

namespace tarvex {

inline double cube(double t) { return (t * t) * t; }

// Eta-conductance between lines m and m+1 of station n.
inline double ehalf(const pickcommon& pk, int m, int n) {
  return (pk.cketa(m, n) + pk.cketa(m + 1, n)) * (pk.h1(m, n) + pk.h1(m + 1, n)) * (pk.h3(m, n) + pk.h3(m + 1, n)) /
         (4.0 * (pk.h2(m, n) + pk.h2(m + 1, n)));
}

// Xi-conductance between lines m and m+1 of station n.
inline double dhalf(const pickcommon& pk, int m, int n) {
  return (pk.ckxi(m, n) + pk.ckxi(m + 1, n)) * (pk.h2(m, n) + pk.h2(m + 1, n)) * (pk.h3(m, n) + pk.h3(m + 1, n)) /
         (4.0 * (pk.h1(m, n) + pk.h1(m + 1, n)));
}

// Xi-conductance on line m between station n and its neighbour n2.
inline double dstation(const pickcommon& pk, int m, int n, int n2) {
  return (pk.ckxi(m, n) + pk.ckxi(m, n2)) * (pk.h2(m, n) + pk.h2(m, n2)) * (pk.h3(m, n) + pk.h3(m, n2)) /
         (4.0 * (pk.h1(m, n) + pk.h1(m, n2)));
}

// Heat capacity of the node volume: h1*h2*h3*rho*cp.
inline double storage(const pickcommon& pk, double ro, int m, int n) {
  return pk.h1(m, n) * pk.h2(m, n) * pk.h3(m, n) * ro * pk.cp(m, n);
}

// The three entries of a coefficient family and the parts of a station each one
// builds in a column sweep and in a row sweep.
enum class entry { whole, middle, surface };

struct entryparts {
  bool back;     // node of line 1 (with the family's once-per-call set-up)
  bool middle;   // middle lines mlo .. mhi (with their set-up)
  bool surface;  // node of line s
};

constexpr entryparts partsof(entry e, bool rowsweep) {
  return {e == entry::whole, e == entry::middle || (e == entry::whole && !rowsweep), e == entry::surface || !rowsweep};
}

}  // namespace tarvex
