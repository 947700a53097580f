// Recession of the surface of a body of revolution and the rebuilt heating.
#pragma once

#include "tarvex/state/run.h"

namespace tarvex {

void adjust(Run& run);

}  // namespace tarvex
