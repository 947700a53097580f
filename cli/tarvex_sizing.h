// tarvex --size-for: the options of the sizing and the sized run of one input
// (the search, one ordinary run with the sized profile, the report).
#pragma once

#include <CLI/CLI.hpp>

#include <functional>

#include "cli/options.h"
#include "format/run.h"
#include "frontend/run.h"
#include "tarvex/sizing/sizing.h"
#include "tarvex/state/observer.h"

namespace cli {

struct Sizing {
  bool on = false;  // --size-for was given
  tarvex::sizing::Goal goal;
};

// Adds --size-for, --size-tolerance, --size-uniform and --size-max-runs.
void add_sizing_options(CLI::App& app, Sizing& sizing);

// With --size-for: false, after one line on standard error, when the values
// cannot be used or no input is named (the prompted run is never sized).
bool check_sizing(const Sizing& sizing, const Common& common);

// An ordinary run of the session's input with all its run files; first, when
// not nullptr, is attached to the run before the command line's own observers.
using RunFiles = std::function<format::Ending(frontend::Session& session, tarvex::Observer* first)>;

// The sized run of the session: the search runs (no files; shown: the
// observers of the status line and the interrupt), then one ordinary run
// through run_files with the sized profile, then the report on the console
// and in tarvex-size.txt in the run's directory, its files one transaction.
// How it ended is the sizing's own ending (tarvex/sizing), or the final run's
// when that one did not end as asked; a stopped search writes its report too.
format::Ending run_sized(frontend::Session& session, const Sizing& sizing, const tarvex::Observers& shown,
                      const RunFiles& run_files);

}  // namespace cli
