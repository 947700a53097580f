/*
 * Binds the shared run_with to tarvex: its name, output set, observer type and driver.
 */
#include "frontend/programs.h"
#include "tarvex/run/driver.h"

namespace frontend {

const Program tarvex_program{"tarvex", tarvex::output::run_files(), tarvex::output::files_per_run};

format::Ending run_tarvex(Session& session, const tarvex::output::OutputOptions& options,
                          std::initializer_list<tarvex::Observer*> changing,
                          std::initializer_list<tarvex::Observer*> watching) {
  // The options are used twice: options.on is passed directly, and the callback applies them to
  // the units it is given.
  return run_with<tarvex::output::RunOutputs, tarvex::Observer>(
      session, tarvex_program.name, tarvex::output::set(), options.on,
      [&](format::Units& u) { tarvex::output::set_up(u, options); }, tarvex::run_program, changing, watching);
}

}  // namespace frontend
