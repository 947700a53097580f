// Finite-difference equations of the stagnation station n = 1, written per unit
// storage, with a symmetric second difference along the surface. Column sweep
// (irocol != 2): column coefficients, b(m), dc(m) (row coefficients too with
// ifirst = 0); row sweep: row coefficients, b(1), dc(1).
#pragma once

#include "tarvex/state/run.h"

namespace tarvex {

// column: ck, back face, middle lines mlo..mhi, surface; row: ck, back face.
void colxo(Run& run, int mlo, int mhi);
// column: middle lines mlo..mhi, surface; row: middle lines mlo..mhi.
void colxom(Run& run, int mlo, int mhi);
// both: surface node only (mlo and mhi are not used).
void colxo1(Run& run, int mlo, int mhi);

}  // namespace tarvex
