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

#include "format/units.h"

namespace cli {

// One run: its input and the directory that receives its files ("" is the
// working directory).
struct Job {
  std::string input;
  std::string dir;
};

// How a run ended. In a batch the run's console output is kept here; its
// diagnostics always are, so that they never cut into the status line.
struct Outcome {
  int status = 0;
  std::string console;
  std::string diagnostics;
};

// Sets up the units of a run of the job: its files go to the job's directory,
// its diagnostics into the outcome; in a batch the console is a memory sink and
// empty console input, since the run's threads share the real console.
void configure(fio::Units& units, const Job& job, bool batch, Outcome& outcome);

// The console output of a batch run: unit 6 was a memory sink until the run's
// report replaced it, and the text stays behind.
std::string console(const fio::Units& units);

// Runs one job on units set up for it: run gets the units and returns the
// status; in a batch the console output is kept in the outcome.
template <class Program>
void run_job(std::string_view program, const Job& job, bool batch, Outcome& outcome, Program run) {
  fio::Units units(program);
  configure(units, job, batch, outcome);
  outcome.status = run(units);
  if (batch) outcome.console = console(units);
}

// Runs one job of the plan. batch: the console is collected into the outcome
// instead of going to standard output.
using RunOne = std::function<void(const Job& job, bool batch, Outcome& outcome)>;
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
// for a batch 0 when every run ended with 0, else 2.
int run_all(const Plan& plan, const RunOne& one, const Describe& describe);

}  // namespace cli
