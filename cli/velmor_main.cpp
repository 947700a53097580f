// velmor: meridional velocity distribution across an annular duct. Without a
// deck on the command line it asks for one at the console, as it always did.
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "cli/batch.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "frontend/programs.h"
#include "frontend/run.h"
#include "frontend/signals.h"
#include "velmor/output/outputs.h"
#include "velmor/output/progress.h"

namespace {

constexpr std::string_view files =
    "File of a run: velmor.out (the duct report); with --csv also velmor-points.csv (a record\n"
    "per printed point) and velmor-stations.csv (a record per station); with --vtk also\n"
    "velmor.vtm (for ParaView: a block per case, velmor-case-NNNN.vtu, its stations as a grid\n"
    "in the (z, r) plane); all in the units of the deck. A deck named on a NEXT -1 name\n"
    "card is opened relative to the working directory, as at the console.";

const frontend::Program& program = frontend::velmor_program;

int run_main(int argc, char** argv) {
  CLI::App app{"velmor: the meridional velocity distribution across an annular duct, station by station.", "velmor"};
  cli::Common common;
  // The option flags write into outputs.on during the parse, and the run lambdas below read
  // outputs by reference, so it has to live until the runs are over.
  velmor::output::OutputOptions outputs;
  cli::add_common_options(app, common, "DECK", files,
                          cli::exit_statuses("a station found no solution",
                                             "a deck that cannot be read, NHT above 50, a FATAL ERROR or a SPLINT "
                                             "ERROR"),
                          results::options_of(velmor::output::set()), outputs.on);
  const int parsed = cli::parse(app, argc, argv, "velmor");
  // The help and the version end with status 0, so the test has to be >= 0; only -1 goes on.
  if (parsed >= 0) return parsed;
  cli::Plan plan;
  if (!cli::make_plan(program, common, plan)) return 2;
  // Without a deck the plan goes unused: run_prompted gets the output directory itself, and this
  // path returns before the interrupts are caught or a status line is set up.
  if (common.inputs.empty())
    return cli::run_prompted(program, common.outdir, [&](frontend::Session& session, const cli::Tell&) {
      return frontend::run_velmor(session, outputs);
    });
  plan.progress = !common.quiet && cli::StatusLine::terminal();
  // This can only lower the number of threads: 8 planned with room for 3 runs gives 3.
  plan.threads = std::min(plan.threads, cli::runs_that_fit(program.files_per_run));
  frontend::catch_interrupts();
  velmor::output::Progress progress;  // of a single run: the batch's status line counts runs
  const int status = cli::run_all(
      plan,
      [&](frontend::Session& session, const cli::Tell&) {
        // In a batch several runs may go on at once, and they would overwrite each other's case
        // and station in the one progress object, so they get none.
        return frontend::run_velmor(session, outputs, {plan.batch ? nullptr : &progress});
      },
      [&](char* text, std::size_t size) {
        // The two values are loaded separately while the run goes on, so a line may pair a new
        // case with the station of the one before; that affects the display only.
        std::snprintf(text, size, "velmor: case %d, station %d", progress.ncase.load(), progress.nstation.load());
      });
  frontend::interrupts_done();
  return status;
}

}  // namespace

int main(int argc, char** argv) { return cli::guarded_main("velmor", run_main, argc, argv); }
