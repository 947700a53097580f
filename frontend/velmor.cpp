#include "frontend/programs.h"
#include "velmor/driver.h"

namespace frontend {

const Program velmor_program{"velmor", velmor::run_files(), velmor::files_per_run};

fio::Ending run_velmor(Session& session, const velmor::OutputOptions& options,
                       std::initializer_list<velmor::Observer*> watching) {
  return run_with<velmor::RunOutputs, velmor::Observer>(
      session, velmor_program.name, velmor::outputs(), options.on, [&](fio::Units& u) { velmor::set_up(u, options); },
      velmor::run_program, {}, watching);
}

}  // namespace frontend
