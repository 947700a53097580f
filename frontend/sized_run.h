// A sized run of tarvex for every front end (tarvex --size-for, the module's
// size()): the search runs, one ordinary run with the sized profile, the
// report on the console and in tarvex-size.txt.
#pragma once

#include <functional>

#include "format/run.h"
#include "frontend/run.h"
#include "tarvex/sizing/sizing.h"
#include "tarvex/state/observer.h"

namespace frontend {

// An ordinary run of the session's input with all its run files; first, when
// not nullptr, is attached to the run before the front end's own observers.
using FinalRun = std::function<format::Ending(Session& session, tarvex::Observer* first)>;

// The sized run of the session: the search runs (no files; shown: the
// observers every search run gets, such as a status line, the overrides and
// the interrupt), then one ordinary run through run_files with the sized
// profile, then the report on the console and in tarvex-size.txt in the run's
// directory, its files one transaction. How it ended is the sizing's own
// ending (tarvex/sizing), or the final run's when that one did not end as
// asked; a stopped search writes its report too. result: the sizing's.
format::Ending run_sized(Session& session, const tarvex::sizing::Goal& goal, const tarvex::Observers& shown,
                         const FinalRun& run_files, tarvex::sizing::Result& result);

}  // namespace frontend
