// The run of one job of either program: its units set up for the job, the
// program's run state with its watchers, the driver, and how the run ended.
#pragma once

#include <memory>

#include "cli/batch.h"
#include "format/units.h"

namespace cli {

// drive(run) runs the program on the state; it ends by returning or by
// fio::RunEnd.
template <class State, class Watch, class Drive>
void runjob(const char* program, const Job& job, bool batch, Outcome& outcome, const Watch& watchers,
            const Drive& drive) {
  fio::Units units(program);
  configure(units, job, batch, outcome);
  int status = 0;
  try {
    auto run = std::make_unique<State>(units);  // the state of the whole run
    run->watchers = watchers;
    run->csv = job.csv;
    drive(*run);
  } catch (const fio::RunEnd& end) {
    status = end.status;
  }
  if (batch) outcome.console = console(units);
  outcome.status = units.close_all(status);
}

}  // namespace cli
