// Runs of a program on named inputs, each through the run layer
// (frontend/run.h): one in the calling thread with the real console, or a
// batch on a pool of threads, each run in a directory of its own with its
// console output and diagnostics collected and printed when it ends, and a
// summary line per input at the end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/run.h"
#include "frontend/run.h"

namespace cli {

// One run: its input and the directory that receives its files ("" is the
// working directory).
struct Job {
  std::string input;
  std::string dir;
};

// Writes one line on standard error at once, while the run goes on (a
// status line is cleared for it): the line as it is, its names escaped
// already; nothing is allocated.
using Tell = std::function<void(std::string_view line)>;
// The body of one run (frontend::run): the program on units set up through
// the session, and how it ended; tell, for a line that cannot wait for the
// end of the run.
using Body = std::function<format::Ending(frontend::Session& session, const Tell& tell)>;
// The status of the single run, for its status line: at most size characters
// with the terminator.
using Describe = std::function<void(char* text, std::size_t size)>;

struct Plan {
  const frontend::Program* program = nullptr;
  std::vector<Job> jobs;
  bool batch = false;     // more than one input: each run in a directory of its own
  int threads = 1;        // runs at once
  bool progress = false;  // a status line on standard error
};

// Runs every job and returns the exit status: the run's own for a single run;
// for a batch the highest of its runs (128 + the signal after an interrupt).
// A batch starts no run after an interrupt; every input gets its summary line.
int run_all(const Plan& plan, const Body& body, const Describe& describe);

// The run asked for at the console, through the run layer: its files in dir,
// its console, statuses and diagnostics the program's own. An interrupted run
// keeps its files as .partial files and ends by its signal.
int run_prompted(const frontend::Program& program, const std::string& dir, const Body& body);

// The limit of open files raised as far as the system lets it; the runs that
// fit at once.
int runs_that_fit(int files_per_run);

}  // namespace cli
