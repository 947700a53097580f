// tarvex: transient temperatures in an ablating heat-shield layer. Without an
// input on the command line it asks for one at the console, as it always did.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/batch.h"
#include "cli/escape.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/tarvex_sizing.h"
#include "format/text.h"
#include "frontend/programs.h"
#include "frontend/run.h"
#include "frontend/signals.h"
#include "frontend/sized_run.h"
#include "tarvex/output/debuglog.h"
#include "tarvex/output/interrupt.h"
#include "tarvex/output/outputs.h"
#include "tarvex/output/progress.h"

namespace {

constexpr std::string_view files =
    "Files of a run: tarvex.out (report), tarvex.dbg (debug log), tarvex.f7 to tarvex.f9\n"
    "(tapes), tarvex.fig and tarvex.gnu1 to tarvex.gnu3 (plot frames); with --csv also\n"
    "tarvex-surface.csv (a record per station at every print), tarvex-field.csv (a record\n"
    "per node at every print) and tarvex-history.csv (a record per station at every case\n"
    "start and step); with --vtk also tarvex-field.pvd (for ParaView: a time series of the\n"
    "layer and its surface, tarvex-field-NNNN.vtu and tarvex-surface-NNNN.vtu at every\n"
    "print); all in the units of the input. With --size-for: the sizing report\n"
    "tarvex-size.txt (also on the console) and the run files of the sized profile; a sizing\n"
    "that stops without a profile gives status 2.";

const frontend::Program& program = frontend::tarvex_program;

struct Options {
  cli::Common common;
  cli::Sizing sizing;
  tarvex::output::OutputOptions outputs;
};

// A debug log this large is told at once: most runs write a few megabytes.
constexpr std::int64_t big_debug_log = 1'000'000'000;

// An ordinary run of one input, with all its run files: first (when given)
// changes its input; progress (when given) watches it, and for a run with its
// debug log so does the watch on the log's size, which tells its line at once.
format::Ending run_files(const Options& options, frontend::Session& session, const cli::Tell& tell,
                         tarvex::output::Progress* progress, tarvex::Observer* first) {
  std::optional<tarvex::output::DebugLogWatch> watch;
  if (options.outputs.debug_log)
    watch.emplace(big_debug_log,
                  format::cat("tarvex: ", cli::escaped(session.shown()), ": the debug log ",
                              cli::escaped(frontend::path_in(session.request().dir, tarvex::output::debug_log)), " "),
                  "; run it with --no-debug-log to write none", tell);
  return frontend::run_tarvex(session, options.outputs, {first}, {progress, watch ? &*watch : nullptr});
}

format::Ending run_one(const Options& options, frontend::Session& session, const cli::Tell& tell,
                       tarvex::output::Progress* progress) {
  if (!options.sizing.on) return run_files(options, session, tell, progress, nullptr);
  // The search runs show their progress and stop at an interrupt as well.
  tarvex::output::Interrupt interrupt(frontend::interrupt_signal());
  tarvex::Observers shown;
  if (progress != nullptr) shown.add(*progress);
  shown.add(interrupt);
  tarvex::sizing::Result result;
  return frontend::run_sized(
      session, options.sizing.goal, shown,
      [&](frontend::Session& s, tarvex::Observer* first) { return run_files(options, s, tell, progress, first); },
      result);
}

// The run as the program always made it: the name asked for at the console.
int prompted(const Options& options) {
  return cli::run_prompted(program, options.common.outdir, [&](frontend::Session& session, const cli::Tell&) {
    return frontend::run_tarvex(session, options.outputs);
  });
}

int run_main(int argc, char** argv) {
  CLI::App app{
      "tarvex: the transient temperature field in a heat-shield layer on a body of revolution,\n"
      "with mass loss by sublimation or oxidation and the recession of the surface.",
      "tarvex"};
  Options options;
  cli::add_common_options(app, options.common, "INPUT", files,
                          cli::exit_statuses("a case halted, a temperature is not a number, the input group has a "
                                             "mistake, a sized back face still rises at the end of the run",
                                             "an input that cannot be read or is rejected, a table out of order, a "
                                             "sizing that stops without a profile"),
                          results::options_of(tarvex::output::set()), options.outputs.on);
  bool no_debug_log = false;
  cli::add_flag(app, "--no-debug-log", no_debug_log,
                "Write no tarvex.dbg (its records, 1 to 2 kB a time step, are dropped)");
  cli::add_sizing_options(app, options.sizing);
  const int parsed = cli::parse(app, argc, argv, "tarvex");
  if (parsed >= 0) return parsed;
  options.outputs.debug_log = !no_debug_log;
  cli::Plan plan;
  if (!cli::make_plan(program, options.common, plan) || !cli::check_sizing(options.sizing, options.common)) return 2;
  if (options.common.inputs.empty()) return prompted(options);
  plan.progress = !options.common.quiet && cli::StatusLine::terminal();
  plan.threads = std::min(plan.threads, cli::runs_that_fit(program.files_per_run));
  frontend::catch_interrupts();
  tarvex::output::Progress progress;  // of a single run: the batch's status line counts runs
  const int status = cli::run_all(
      plan,
      [&](frontend::Session& session, const cli::Tell& tell) {
        return run_one(options, session, tell, plan.batch ? nullptr : &progress);
      },
      [&](char* text, std::size_t size) {
        std::snprintf(text, size, "tarvex: case %d, tau %.6g of %.6g", progress.ncase.load(), progress.tau.load(),
                      progress.endtau.load());
      });
  frontend::interrupts_done();
  return status;
}

}  // namespace

int main(int argc, char** argv) { return cli::guarded_main("tarvex", run_main, argc, argv); }
