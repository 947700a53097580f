// The flow solution of one station: marches, root search, restarts, passes,
// results, and the station's hub and shroud rows.
#pragma once

#include "velmor/solution.h"

namespace velmor {

// Solves run.st (after the echo of its cards), prints the station output or the
// failure summary, and stores the rows of the station in run.cs.
void solvestation(Run& run);

}  // namespace velmor
