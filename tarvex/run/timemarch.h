// Time marching of one case from tauo to endtau, with iteration control,
// step-size control, printing and every halt.
#pragma once

#include <string_view>

#include "tarvex/state/run.h"

namespace tarvex {

// The halt of a station whose thickness has come down to deltmin (Run::halt).
inline constexpr std::string_view burnthrough = "Program halted because delta less than deltmin";

void timemarch(Run& run);

}  // namespace tarvex
