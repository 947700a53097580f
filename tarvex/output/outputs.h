// The one output set of tarvex: every output that a front end may switch on,
// each with its option and its files (outputs.cpp, a line an output), the
// files of a whole run, and the observers of one run made of it. The command
// line and both Python modules attach it through the run layer
// (frontend/programs.h).
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "format/run.h"
#include "results/outputs.h"
#include "tarvex/output/interrupt.h"
#include "tarvex/output/verdict.h"
#include "tarvex/state/observer.h"

namespace tarvex::output {

using Output = results::Output<Observers>;

// The outputs, in the order in which they are attached and offered.
std::span<const Output> set();

// The files that the driver writes, before any output's.
inline constexpr results::RunFile driver_files[] = {{"tarvex.dbg"},
                                                    {"tarvex.out"},
                                                    {"tarvex.f7", results::RunFile::Kind::tape},
                                                    {"tarvex.f8", results::RunFile::Kind::tape},
                                                    {"tarvex.f9", results::RunFile::Kind::tape},
                                                    {"tarvex.fig"},
                                                    {"tarvex.gnu1"},
                                                    {"tarvex.gnu2"},
                                                    {"tarvex.gnu3"}};
inline constexpr std::string_view debug_log = driver_files[0].name;  // tarvex.dbg
// The report of a sized run (the command line's --size-for).
inline constexpr results::RunFile sizing_report{"tarvex-size.txt"};
// Every file a run may write: the driver's, each output's, the sizing report.
std::vector<results::RunFile> run_files();
// Files a run holds open at once, at most (its input among them).
inline constexpr int files_per_run = 20;

struct OutputOptions {
  results::Switches on;   // the outputs switched on, by their place in set()
  bool debug_log = true;  // false: no tarvex.dbg (its records are dropped)
};

// Units for a run: the files that the options leave out are not made.
void set_up(format::Units& units, const OutputOptions& options);

// The observers of one run (results::RunOutputs says in what order).
using RunOutputs = results::RunOutputs<Observer, Verdict, Interrupt>;

}  // namespace tarvex::output
