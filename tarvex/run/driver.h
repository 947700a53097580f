// The tarvex program: asks for the input file, opens the run files, and runs the
// cases of the input file one after another until the input is exhausted.
#pragma once

#include <optional>
#include <string_view>

#include "tarvex/state/run.h"

namespace tarvex {

// Returns at a normal end of the run; a halt or a failure ends it by throwing
// format::RunEnd.
void driver(Run& run);

// The same run on the named input file, without the prompt: a file that cannot
// be opened ends the run with a diagnostic (status 2).
void driver(Run& run, std::string_view input);

// A whole run on the units: a fresh state with the observers attached, the
// driver on the named input (none: the name is asked for at the console), then
// run_ended to every observer once the units are closed. Returns the status the
// run ended with (2 also when its buffered output could not be written).
int run_program(format::Units& units, const Observers& observers, std::optional<std::string_view> input);

}  // namespace tarvex
