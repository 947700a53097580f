// Finite-difference equations of the last station n = l, one-sided along the
// surface, with the end face radiating and backed by a heat sink. Column sweep
// (irocol != 2): column coefficients, b(m), dc(m) (row coefficients too with
// ifirst = 0); row sweep: row coefficients, b(l), dc(l).
#pragma once

#include "tarvex/state/run.h"

namespace tarvex {

// column: corner (1, l), al, middle lines mlo..mhi, surface; row: corner (1, l).
void colxl(Run& run, int mlo, int mhi);
// column: al, middle lines mlo..mhi, surface; row: al, middle lines mlo..mhi.
void colxlm(Run& run, int mlo, int mhi);
// both: surface node only (mlo and mhi are not used).
void colxl1(Run& run, int mlo, int mhi);

}  // namespace tarvex
