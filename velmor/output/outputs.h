// The one output set of velmor: every output that a front end may switch on,
// each with its option and its files (outputs.cpp, a line an output), the
// files of a whole run, and the observers of one run made of it. The command
// line and the Python module attach it through the run layer
// (frontend/programs.h).
#pragma once

#include <span>
#include <vector>

#include "format/run.h"
#include "results/outputs.h"
#include "velmor/observer.h"
#include "velmor/output/interrupt.h"
#include "velmor/output/verdict.h"

namespace velmor::output {

using Output = results::Output<Observers>;

// The outputs, in the order in which they are attached and offered.
std::span<const Output> set();

// The report, which the driver writes.
inline constexpr results::RunFile driver_files[] = {{"velmor.out"}};
// Every file a run may write: the report and each output's.
std::vector<results::RunFile> run_files();
// Files a run holds open at once, at most (its decks among them).
inline constexpr int files_per_run = 10;

struct OutputOptions {
  results::Switches on;  // the outputs switched on, by their place in set()
};

// Units for a run (the options leave no file out).
inline void set_up(format::Units&, const OutputOptions&) {}

// The observers of one run (results::RunOutputs says in what order; no
// observer changes a velmor run's input).
using RunOutputs = results::RunOutputs<Observer, Verdict, Interrupt>;

}  // namespace velmor::output
