// The programs as their front ends run them: each with the files of its output
// set, and a run of it in a session with the outputs that its options switch
// on (the program's RunOutputs), attached the same way for the command line
// and the Python modules.
#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

#include "format/run.h"
#include "frontend/run.h"
#include "frontend/runfiles.h"
#include "tarvex/output/outputs.h"
#include "velmor/output/outputs.h"

namespace frontend {

extern const Program tarvex_program;
extern const Program velmor_program;

// The session's run of tarvex (the prompted run when its request has no
// input) with the outputs that options switch on (none when the request makes
// no file), changing and watching attached as results::RunOutputs says; how
// it ended.
format::Ending run_tarvex(Session& session, const tarvex::output::OutputOptions& options,
                          std::initializer_list<tarvex::Observer*> changing = {},
                          std::initializer_list<tarvex::Observer*> watching = {});

// The same for velmor.
format::Ending run_velmor(Session& session, const velmor::output::OutputOptions& options,
                          std::initializer_list<velmor::Observer*> watching = {});

// What both do: run_program(units, observers, input) with the outputs of the
// set that on switches on (RunOutputs), on units set up for the session and by
// set_up(units).
template <class RunOutputs, class Observer, class SetUp, class RunProgram>
format::Ending run_with(Session& session, std::string_view program,
                        std::span<const results::Output<format::ObserverList<Observer>>> set, results::Switches on,
                        SetUp set_up, RunProgram run_program, std::initializer_list<Observer*> changing,
                        std::initializer_list<Observer*> watching) {
  const Request& request = session.request();
  const bool named = !request.input.empty();
  if (!request.files) on = {};  // a run that makes no file has no file outputs
  const RunOutputs outputs(set, on, named, *request.stop, changing, watching);
  format::Units units(program);
  session.set_up(units);
  set_up(units);
  const int status =
      run_program(units, outputs.observers(), named ? std::optional<std::string_view>(request.input) : std::nullopt);
  session.keep_console(units);
  return outputs.ending(units, status);
}

}  // namespace frontend
