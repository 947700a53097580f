// The flow solution of one station: marches, root search, restarts, passes,
// results, and the station's hub and shroud rows.
#pragma once

#include "velmor/solution.h"

namespace velmor {

// Solves run.st (after the echo of its cards), prints the station output or the
// failure summary, and stores the rows of the station in run.cs.
void solvestation(Run& run);

// D = 1 - VM2/A2, the gap of the squared meridional Mach number to 1 in the
// velocity gradient; one within the near-sonic band (|D| not above 0.01) is
// replaced by the band, and the station's ISONIC flag is set.
float machgap(solution& s, float VM2, float A2);

}  // namespace velmor
