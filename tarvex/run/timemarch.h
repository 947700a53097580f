// Time marching of one case from tauo to endtau, with iteration control,
// step-size control, printing and every halt.
#pragma once

#include "tarvex/run/run.h"

namespace tarvex {

void timemarch(Run& run);

}  // namespace tarvex
