// Placeholders until the velmor sources land (owners replace this file).
#include "velmor/report.h"
#include "velmor/station.h"
namespace velmor {
void stationheader(Run&) {}
void pointtable(Run&) {}
void failuresummary(Run&) {}
void casetables(Run&, bool) {}
void solvestation(Run&) {}
}  // namespace velmor
