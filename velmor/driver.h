// The velmor driver: the console prompt, the deck and report files, the cards of
// each station with their echo, and the chaining of stations, cases and decks.
#pragma once

#include <optional>
#include <string_view>

#include "velmor/solution.h"

namespace velmor {

// Start of a run, and of each deck chained by NEXT -1: the prompt, the deck name,
// the two files and the run title.
void startdeck(Run& run);
// The first deck of a run named by the caller: no prompt, and a deck that cannot
// be opened ends the run with a diagnostic (status 2).
void startdeck(Run& run, std::string_view deck);

// Reads the cards of one station into run.st and echoes each into the report.
void readstation(Run& run);

// The whole run; returns only by ending it (format::RunEnd).
[[noreturn]] void driver(Run& run);
// The whole run on the named first deck, without the prompt.
[[noreturn]] void driver(Run& run, std::string_view deck);

// A whole run on the units: a fresh state with the observers attached, the
// driver on the named deck (none: the name is asked for at the console), then
// run_ended to every observer once the units are closed. Returns the status the
// run ended with (2 also when its buffered output could not be written).
int run_program(format::Units& units, const Observers& observers, std::optional<std::string_view> deck);

}  // namespace velmor
