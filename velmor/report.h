// The duct report: station output, failure summary and case tables.
#pragma once

#include <cstdint>

#include "velmor/solution.h"

namespace velmor {

// An 80-column title (20 groups of 4 characters) behind 20 blanks.
void writetitle(Run& run, const std::int32_t (&title)[20]);
// The page-start line "1", then the title.
void pagestart(Run& run, const std::int32_t (&title)[20]);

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
