// Case initialisation and the two set-up steps that time marching repeats.
#pragma once

#include "tarvex/state/run.h"

namespace tarvex {

void caseinit(Run& run);      // once per case, after the echo of the input
void scalefactors(Run& run);  // start of every time step: y, h1, h2, h3
void properties(Run& run);    // start of every iteration: cp, ckxi, cketa, aa, d, e, f
// The back-face and end-face heat sinks rodpc and ropcpp for the current deltau.
void sinks(Run& run);

}  // namespace tarvex
