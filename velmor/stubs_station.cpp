// Placeholder until the station solution lands (owner replaces this file).
#include "velmor/station.h"
namespace velmor {
void solvestation(Run&) {}
}  // namespace velmor
