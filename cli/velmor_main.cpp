// velmor: meridional velocity distribution across an annular duct. Without a
// deck on the command line it asks for one at the console, as it always did.
#include <cstdio>
#include <memory>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "format/units.h"
#include "velmor/driver.h"
#include "velmor/solution.h"

namespace {

// --csv: the CSV files beside the run files. Set before any run starts.
bool csv = false;

constexpr std::string_view files =
    "File of a run: velmor.out (the duct report); with --csv also velmor-points.csv (a record\n"
    "per printed point) and velmor-stations.csv (a record per station), in the units of the\n"
    "deck. A deck named on a NEXT -1 name card is opened relative to the working directory,\n"
    "as at the console.";

void stationdone(void* context, const velmor::Run& run) {
  cli::Progress& p = *static_cast<cli::Progress*>(context);
  p.ncase.store(run.ncase, std::memory_order_relaxed);
  p.nstation.store(run.cs.NSTA, std::memory_order_relaxed);
}

void describe(char* text, std::size_t size, const cli::Progress& p) {
  std::snprintf(text, size, "velmor: case %d, station %d", p.ncase.load(), p.nstation.load());
}

// The run of one deck. The console output of a batch run is kept in memory: its
// unit 6 is a memory sink until velmor.out replaces it, and the text stays behind.
void runone(const cli::Job& job, bool batch, cli::Progress& progress, cli::Outcome& outcome) {
  fio::Units units("velmor");
  units.set_directory(job.dir);
  units.set_diagnostics(&outcome.diagnostics);
  if (batch) {
    units.open_memory_out(6);
    units.open_memory_in(5, "", "console");
  }
  int status = 0;
  try {
    auto run = std::make_unique<velmor::Run>(units);
    run->csv = csv;
    run->watchers = {&progress, stationdone};
    velmor::driver(*run, job.input);
  } catch (const fio::RunEnd& end) {
    status = end.status;
  }
  if (batch) outcome.console = units.memory_out(6);
  outcome.status = units.close_all(status);
}

// The run as the program always made it: the deck asked for at the console.
int prompted(const std::string& dir) {
  fio::Units units("velmor");
  units.set_directory(dir);
  int status = 0;
  try {
    auto run = std::make_unique<velmor::Run>(units);
    run->csv = csv;
    velmor::driver(*run);
  } catch (const fio::RunEnd& end) {
    status = end.status;
  }
  return units.close_all(status);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "velmor: the meridional velocity distribution across an annular duct, station by station.",
      "velmor"};
  cli::Common common;
  app.add_flag("--csv", csv, "Also write the results as CSV files (see below)");
  cli::addcommon(app, common, "DECK", files);
  const int parsed = cli::parse(app, argc, argv, "velmor");
  if (parsed >= 0) return parsed;
  cli::Plan plan;
  if (!cli::plan("velmor", common, plan)) return 2;
  if (common.inputs.empty()) return prompted(common.outdir);
  plan.progress = !common.quiet && cli::StatusLine::terminal();
  return cli::runall(plan, runone, describe);
}
