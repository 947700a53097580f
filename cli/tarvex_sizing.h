// tarvex --size-for: the options of the sizing and the sized run of one input
// (the search, one ordinary run with the sized profile, the report).
#pragma once

#include <CLI/CLI.hpp>

#include "cli/batch.h"
#include "cli/options.h"
#include "tarvex/run/run.h"
#include "tarvex/sizing/sizing.h"

namespace cli {

struct Sizing {
  bool on = false;  // --size-for was given
  tarvex::sizing::Goal goal;
};

// Adds --size-for, --size-tolerance, --size-uniform and --size-max-runs.
void addsizing(CLI::App& app, Sizing& sizing);

// After the plan: with --size-for, every job is a sized run. False, after one
// line on standard error, when the values cannot be used or no input is named
// (the prompted run is never sized).
bool plansizing(const Sizing& sizing, const Common& common, Plan& plan);

// What a caller adds to an ordinary run: attach gets the run before it starts,
// with the run's own watchers already set.
struct RunHook {
  void* context = nullptr;
  void (*attach)(void* context, tarvex::Run& run) = nullptr;
};

// An ordinary run of the job's input with all its run files. shown: the
// watchers of the status line.
using RunFiles = void (*)(const Job& job, bool batch, const tarvex::watch& shown, Outcome& outcome,
                          const RunHook& hook);

// The sized run of the job: the search runs (no files), then one ordinary run
// through runfiles with the sized profile, then the report on the console (in a
// batch, the run's console output) and in tarvex-size.txt in the run's
// directory. A sizing that cannot start, or stops without a profile, ends with
// status 2 and one line among the diagnostics (a stopped search also reports
// where it stopped).
void runsized(const Job& job, bool batch, const tarvex::watch& shown, Outcome& outcome, const Sizing& sizing,
              RunFiles runfiles);

}  // namespace cli
