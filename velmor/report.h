// The duct report: station output, failure summary and case tables.
#pragma once

#include "velmor/solution.h"

namespace velmor {

// Before the point results are computed: the page start and station title (with
// IPRINT set) and the outcome messages.
void stationheader(Run& run);
// After the point results: the point table (with IPRINT set).
void pointtable(Run& run);
// A station that could not be solved.
void failuresummary(Run& run);
// End of a case: the station-limit message when limit is set, then the hub and
// shroud tables of stations 1 to NSTA.
void casetables(Run& run, bool limit);

}  // namespace velmor
