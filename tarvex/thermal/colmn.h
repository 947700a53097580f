// Finite-difference equations of the nodes of an interior station n (2 <= n <= l-1).
// In a column sweep (irocol != 2) the entries build the column coefficients, the
// diagonal b(m) and the right-hand side dc(m) (and with ifirst = 0 the row
// coefficients as well); in a row sweep (irocol = 2) the row coefficients, b(n)
// and dc(n).
#pragma once

#include "tarvex/state/run.h"

namespace tarvex {

// column: back face, middle lines mlo..mhi, surface; row: back face.
void colmn(Run& run, int mlo, int mhi, int n);
// column: middle lines mlo..mhi, surface; row: middle lines mlo..mhi.
void colmnmn(Run& run, int mlo, int mhi, int n);
// both: surface node only (mlo and mhi are not used).
void colmn1(Run& run, int mlo, int mhi, int n);

// A row sweep's line m at every interior station in turn: colmn (line 1),
// colmnmn (lines 2 .. s-1) or colmn1 (line s) of n = 2 .. l-1.
void colmnrow(Run& run, int m);

}  // namespace tarvex
