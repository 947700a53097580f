// velmor: meridional velocity distribution across an annular duct. Without a
// deck on the command line it asks for one at the console, as it always did.
#include <cstdio>
#include <optional>
#include <string_view>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "velmor/driver.h"
#include "velmor/output/csvfiles.h"
#include "velmor/output/progress.h"
#include "velmor/output/vtkfiles.h"

namespace {

constexpr std::string_view files =
    "File of a run: velmor.out (the duct report); with --csv also velmor-points.csv (a record\n"
    "per printed point) and velmor-stations.csv (a record per station); with --vtk also\n"
    "velmor.vtm (for ParaView: a block per case, velmor-case-NNNN.vtu, its stations as a grid\n"
    "in the (z, r) plane); all in the units of the deck. A deck named on a NEXT -1 name\n"
    "card is opened relative to the working directory, as at the console.";

// The run of one deck (none: the name is asked for at the console) with the
// observers of the command line: the CSV files with --csv, the VTK files with
// --vtk, the status line's progress (when given).
int run_deck(const cli::Common& common, fio::Units& units, std::optional<std::string_view> deck,
             velmor::Progress* progress) {
  velmor::CsvFiles csv;
  velmor::VtkFiles vtk;
  velmor::Observers observers;
  if (common.csv) observers.add(csv);
  if (common.vtk) observers.add(vtk);
  if (progress != nullptr) observers.add(*progress);
  return velmor::run_program(units, observers, deck);
}

// The run as the program always made it: the name asked for at the console.
int prompted(const cli::Common& common) {
  cli::Outcome outcome;
  cli::run_job("velmor", cli::Job{"", common.outdir}, false, outcome,
               [&](fio::Units& units) { return run_deck(common, units, std::nullopt, nullptr); });
  std::fputs(outcome.diagnostics.c_str(), stderr);
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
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
  velmor::Progress progress;  // of a single run: the batch's status line counts runs
  return cli::run_all(
      plan,
      [&](const cli::Job& job, bool batch, cli::Outcome& outcome) {
        cli::run_job("velmor", job, batch, outcome, [&](fio::Units& units) {
          return run_deck(common, units, job.input, batch ? nullptr : &progress);
        });
      },
      [&](char* text, std::size_t size) {
        std::snprintf(text, size, "velmor: case %d, station %d", progress.ncase.load(), progress.nstation.load());
      });
}
