// Printed results and debug dumps.
#pragma once

#include "format/units.h"
#include "tarvex/state/run.h"

namespace tarvex {

void zprint(Run& run);
// Column by column: " COLUMN j", then the column's values five to a line.
// a(i, j) is a[(j-1)*ld + (i-1)].
void dumpmatrix(format::Units& units, int unit, const double* a, int rows, int columns, int ld);
void dumpvector(format::Units& units, int unit, const double* v, int n);

}  // namespace tarvex
