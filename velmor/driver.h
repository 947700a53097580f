// The velmor driver: the console prompt, the deck and report files, the cards of
// each station with their echo, and the chaining of stations, cases and decks.
#pragma once

#include "velmor/solution.h"

namespace velmor {

// Start of a run, and of each deck chained by NEXT -1: the prompt, the deck name,
// the two files and the run title.
void startdeck(Run& run);

// Reads the cards of one station into run.st and echoes each into the report.
void readstation(Run& run);

// The whole run; returns only by ending it (fio::RunEnd).
[[noreturn]] void driver(Run& run);

}  // namespace velmor
