// Surface heat balance, sublimation and oxidation at the heated surface.
#pragma once

#include "tarvex/state/run.h"

namespace tarvex {

void sqaero(Run& run);   // every iteration: net heat input qs
void sqaerom(Run& run);  // end of a converged step: mass-loss rates

}  // namespace tarvex
