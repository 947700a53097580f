// Runs of a program on named inputs: one in the calling thread with the real
// console, or a batch on a pool of threads, each run with its own units and
// directory, its console output and diagnostics collected and printed when it
// ends, and a summary line per input at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/fs.h"
#include "format/run.h"
#include "format/units.h"
#include "frontend/runfiles.h"

namespace cli {

// One run: its input and the directory that receives its files ("" is the
// working directory).
struct Job {
  std::string input;
  std::string dir;
};

// How a run ended. Its console output is kept here when it is collected (a
// batch, or a run under a status line); its diagnostics always are, so that
// they never cut into the status line.
struct Outcome {
  bool started = false;
  int status = 0;
  fio::Ending::Kind kind = fio::Ending::Kind::ended;
  std::string console;
  std::string diagnostics;
  bool out_of_memory = false;  // the run could not get memory
  // The ending of the run: its status and kind, and its one line
  // "<program>: <input>: <message>" among the diagnostics.
  void end(std::string_view program, const Job& job, const fio::Ending& ending);
};

// What a program tells the runs of its jobs (frontend/runfiles.h).
using Program = frontend::Program;

// Sets up the units of a run of the job: its files go to the job's directory,
// written under temporary names and put in place at its end, the program's
// known files, its diagnostics into the outcome; with collect the console is a
// memory sink and empty console input (the runs of a batch share the real
// console).
void configure(fio::Units& units, const Program& program, const Job& job, bool collect, Outcome& outcome);

// The console output of a collected run: unit 6 was a memory sink until the
// run's report replaced it, and the text stays behind.
std::string console(const fio::Units& units);

// Holds the lock of the job's directory for a run; false, after the
// diagnostic "<program>: <dir> is in use by another run" (status 2 in the
// outcome), when another run holds it.
bool lock_directory(const Program& program, const Job& job, fio::sys::DirectoryLock& lock, Outcome& outcome);

// Runs one job on units set up for it: run gets the units and returns the
// ending of the run.
template <class Run>
void run_job(const Program& program, const Job& job, bool collect, Outcome& outcome, Run run) {
  fio::Units units(program.name);
  configure(units, program, job, collect, outcome);
  outcome.end(program.name, job, run(units));
  if (collect) outcome.console = console(units);
}

// Runs one job of the plan. collect: the console is collected into the
// outcome instead of going to standard output.
using RunOne = std::function<void(const Job& job, bool collect, Outcome& outcome)>;
// The status of the single run, for its status line: at most size characters
// with the terminator.
using Describe = std::function<void(char* text, std::size_t size)>;

struct Plan {
  std::string_view program;
  std::vector<Job> jobs;
  bool batch = false;     // more than one input: each run in a directory of its own
  int threads = 1;        // runs at once
  bool progress = false;  // a status line on standard error
};

// Runs every job and returns the exit status: the run's own for a single run;
// for a batch the highest of its runs (128 + the signal after an interrupt).
// A batch starts no run after an interrupt; every input gets its summary line.
int run_all(const Plan& plan, const RunOne& one, const Describe& describe);

// The limit of open files raised as far as the system lets it; the runs that
// fit at once.
int runs_that_fit(int files_per_run);

}  // namespace cli
