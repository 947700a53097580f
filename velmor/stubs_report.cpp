// Placeholder until the report writers land (owner replaces this file).
#include "velmor/report.h"
namespace velmor {
void stationheader(Run&) {}
void pointtable(Run&) {}
void failuresummary(Run&) {}
void casetables(Run&, bool) {}
}  // namespace velmor
