// velmor: meridional velocity distribution across an annular duct. Without a
// deck on the command line it asks for one at the console, as it always did.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/signals.h"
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

// Every file a run of velmor may write in its directory.
const cli::Program& program = frontend::velmor_program;

// The run of one deck (none: the name is asked for at the console) with the
// observers of the command line: the CSV files with --csv, the VTK files with
// --vtk, the status line's progress (when given), and for a deck named on the
// command line its verdict and the interrupts.
fio::Ending run_deck(const cli::Common& common, fio::Units& units, std::optional<std::string_view> deck,
                     velmor::Progress* progress, int& status) {
  velmor::CsvFiles csv;
  velmor::VtkFiles vtk;
  velmor::Verdict verdict;
  velmor::Interrupt interrupt(cli::interrupt_signal());
  velmor::Observers observers;
  if (common.csv) observers.add(csv);
  if (common.vtk) observers.add(vtk);
  if (progress != nullptr) observers.add(*progress);
  if (deck) {
    observers.add(verdict);
    observers.add(interrupt);
  }
  status = velmor::run_program(units, observers, deck);
  return verdict.ending();
}

// The run as the program always made it: the name asked for at the console.
int prompted(const cli::Common& common) {
  cli::Outcome outcome;
  const cli::Program console_run{program.name, {}, 0};
  int status = 0;
  cli::run_job(console_run, cli::Job{"", common.outdir}, false, outcome, [&](fio::Units& units) {
    run_deck(common, units, std::nullopt, nullptr, status);
    return fio::Ending{};
  });
  std::fputs(outcome.diagnostics.c_str(), stderr);
  return status;
}

int run_main(int argc, char** argv) {
  CLI::App app{
      "velmor: the meridional velocity distribution across an annular duct, station by station.",
      "velmor"};
  cli::Common common;
  cli::add_common_options(app, common, "DECK", files);
  const int parsed = cli::parse(app, argc, argv, "velmor");
  if (parsed >= 0) return parsed;
  cli::Plan plan;
  if (!cli::make_plan("velmor", common, plan)) return 2;
  if (common.inputs.empty()) return prompted(common);
  plan.progress = !common.quiet && cli::StatusLine::terminal();
  plan.threads = std::min(plan.threads, cli::runs_that_fit(program.files_per_run));
  cli::catch_interrupts();
  velmor::Progress progress;  // of a single run: the batch's status line counts runs
  const int status = cli::run_all(
      plan,
      [&](const cli::Job& job, bool collect, cli::Outcome& outcome) {
        fio::sys::DirectoryLock lock;
        if (!cli::lock_directory(program, job, lock, outcome)) return;
        cli::run_job(program, job, collect, outcome, [&](fio::Units& units) {
          int ignored = 0;
          return run_deck(common, units, job.input, plan.batch ? nullptr : &progress, ignored);
        });
      },
      [&](char* text, std::size_t size) {
        std::snprintf(text, size, "velmor: case %d, station %d", progress.ncase.load(), progress.nstation.load());
      });
  cli::interrupts_done();
  return status;
}

}  // namespace

int main(int argc, char** argv) { return cli::guarded_main("velmor", run_main, argc, argv); }
