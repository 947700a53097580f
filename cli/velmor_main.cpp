// velmor: meridional velocity distribution across an annular duct. Without a
// deck on the command line it asks for one at the console, as it always did.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/batch.h"
#include "cli/help.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "frontend/run.h"
#include "frontend/signals.h"
#include "velmor/driver.h"
#include "velmor/output/csvfiles.h"
#include "velmor/output/interrupt.h"
#include "velmor/output/progress.h"
#include "velmor/output/verdict.h"
#include "velmor/output/vtkfiles.h"

namespace {

constexpr std::string_view files =
    "File of a run: velmor.out (the duct report); with --csv also velmor-points.csv (a record\n"
    "per printed point) and velmor-stations.csv (a record per station); with --vtk also\n"
    "velmor.vtm (for ParaView: a block per case, velmor-case-NNNN.vtu, its stations as a grid\n"
    "in the (z, r) plane); all in the units of the deck. A deck named on a NEXT -1 name\n"
    "card is opened relative to the working directory, as at the console.";

const frontend::Program& program = frontend::velmor_program;

// The run of one deck (none: the name is asked for at the console) with the
// observers of the command line: the CSV files with --csv, the VTK files with
// --vtk, the status line's progress (when given), the interrupts, and for a
// deck named on the command line its verdict. Returns the verdict's ending,
// or for the prompted run the units' with the program's own status.
fio::Ending run_deck(const cli::Common& common, frontend::Session& session, velmor::Progress* progress) {
  const bool named = !session.request().input.empty();
  fio::Units units(program.name);
  session.set_up(units);
  velmor::CsvFiles csv;
  velmor::VtkFiles vtk;
  velmor::Verdict verdict;
  velmor::Interrupt interrupt(frontend::interrupt_signal());
  velmor::Observers observers;
  if (common.csv) observers.add(csv);
  if (common.vtk) observers.add(vtk);
  if (progress != nullptr) observers.add(*progress);
  if (named) observers.add(verdict);
  observers.add(interrupt);
  const int status =
      velmor::run_program(units, observers, named ? std::optional<std::string_view>(session.request().input) : std::nullopt);
  session.keep_console(units);
  if (named) return verdict.ending();
  fio::Ending ending = fio::ending_of(units, status);
  ending.status = status;  // the program's own
  return ending;
}

int run_main(int argc, char** argv) {
  CLI::App app{
      "velmor: the meridional velocity distribution across an annular duct, station by station.",
      "velmor"};
  cli::Common common;
  cli::add_common_options(app, common, "DECK", files,
                          cli::exit_statuses("a station found no solution",
                                             "a deck that cannot be read, NHT above 50, a FATAL ERROR or a SPLINT "
                                             "ERROR"));
  const int parsed = cli::parse(app, argc, argv, "velmor");
  if (parsed >= 0) return parsed;
  cli::Plan plan;
  if (!cli::make_plan(program, common, plan)) return 2;
  if (common.inputs.empty())
    return cli::run_prompted(program, common.outdir,
                             [&](frontend::Session& session, const cli::Tell&) {
                               return run_deck(common, session, nullptr);
                             });
  plan.progress = !common.quiet && cli::StatusLine::terminal();
  plan.threads = std::min(plan.threads, cli::runs_that_fit(program.files_per_run));
  frontend::catch_interrupts();
  velmor::Progress progress;  // of a single run: the batch's status line counts runs
  const int status = cli::run_all(
      plan,
      [&](frontend::Session& session, const cli::Tell&) {
        return run_deck(common, session, plan.batch ? nullptr : &progress);
      },
      [&](char* text, std::size_t size) {
        std::snprintf(text, size, "velmor: case %d, station %d", progress.ncase.load(), progress.nstation.load());
      });
  frontend::interrupts_done();
  return status;
}

}  // namespace

int main(int argc, char** argv) { return cli::guarded_main("velmor", run_main, argc, argv); }
