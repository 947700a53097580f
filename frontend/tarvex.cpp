#include "frontend/programs.h"
#include "tarvex/run/driver.h"

namespace frontend {

const Program tarvex_program{"tarvex", tarvex::run_files(), tarvex::files_per_run};

fio::Ending run_tarvex(Session& session, const tarvex::OutputOptions& options,
                       std::initializer_list<tarvex::Observer*> changing,
                       std::initializer_list<tarvex::Observer*> watching) {
  return run_with<tarvex::RunOutputs, tarvex::Observer>(
      session, tarvex_program.name, tarvex::outputs(), options.on, [&](fio::Units& u) { tarvex::set_up(u, options); },
      tarvex::run_program, changing, watching);
}

}  // namespace frontend
