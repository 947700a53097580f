// The tarvex program: asks for the input file, opens the run files, and runs the
// cases of the input file one after another until the input is exhausted.
#pragma once

#include <string_view>

#include "tarvex/run/run.h"

namespace tarvex {

// Returns at a normal end of the run; a halt or a failure ends it by throwing
// fio::RunEnd.
void driver(Run& run);

// The same run on the named input file, without the prompt: a file that cannot
// be opened ends the run with a diagnostic (status 2).
void driver(Run& run, std::string_view input);

}  // namespace tarvex
