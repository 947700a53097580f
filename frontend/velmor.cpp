/*
 * Names the velmor program with its list of run files, and runs it through run_with, which gets
 * the option switches, a set-up step for the units and the observers.
 */
#include "frontend/programs.h"
#include "velmor/driver.h"

namespace frontend {

const Program velmor_program{"velmor", velmor::output::run_files(), velmor::output::files_per_run};

format::Ending run_velmor(Session& session, const velmor::output::OutputOptions& options,
                          std::initializer_list<velmor::Observer*> watching) {
  return run_with<velmor::output::RunOutputs, velmor::Observer>(
      session, velmor_program.name, velmor::output::set(), options.on,
      [&](format::Units& u) { velmor::output::set_up(u, options); }, velmor::run_program, {}, watching);
}

}  // namespace frontend
