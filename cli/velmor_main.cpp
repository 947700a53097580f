// velmor: meridional velocity distribution across an annular duct. Without a
// deck on the command line it asks for one at the console, as it always did.
#include <cstdio>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/runjob.h"
#include "velmor/driver.h"
#include "velmor/solution.h"

namespace {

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

// The run of one deck.
void runone(const cli::Job& job, bool batch, cli::Progress& progress, cli::Outcome& outcome) {
  cli::runjob<velmor::Run>("velmor", job, batch, outcome, velmor::watch{&progress, stationdone},
                           [&](auto& run) { velmor::driver(run, job.input); });
}

// The run as the program always made it: the name asked for at the console.
int prompted(const cli::Common& common) {
  cli::Outcome outcome;
  cli::runjob<velmor::Run>("velmor", cli::Job{"", common.outdir, common.csv}, false, outcome, velmor::watch{},
                           [](auto& run) { velmor::driver(run); });
  std::fputs(outcome.diagnostics.c_str(), stderr);
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "velmor: the meridional velocity distribution across an annular duct, station by station.",
      "velmor"};
  cli::Common common;
  cli::addcommon(app, common, "DECK", files);
  const int parsed = cli::parse(app, argc, argv, "velmor");
  if (parsed >= 0) return parsed;
  cli::Plan plan;
  if (!cli::plan("velmor", common, plan)) return 2;
  if (common.inputs.empty()) return prompted(common);
  plan.progress = !common.quiet && cli::StatusLine::terminal();
  return cli::runall(plan, runone, describe);
}
