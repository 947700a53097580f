// tarvex: transient temperatures in an ablating heat-shield layer. Without an
// input on the command line it asks for one at the console, as it always did.
#include <cstdio>
#include <memory>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/tarvex_sizing.h"
#include "format/units.h"
#include "tarvex/run/driver.h"
#include "tarvex/run/run.h"

namespace {

constexpr std::string_view files =
    "Files of a run: tarvex.out (report), tarvex.dbg (debug log), tarvex.f7 to tarvex.f9\n"
    "(tapes), tarvex.fig and tarvex.gnu1 to tarvex.gnu3 (plot frames).";

void stepdone(void* context, const tarvex::Run& run) {
  cli::Progress& p = *static_cast<cli::Progress*>(context);
  p.ncase.store(run.ncase, std::memory_order_relaxed);
  p.tau.store(run.pk.tau, std::memory_order_relaxed);
  p.endtau.store(run.in.endtau, std::memory_order_relaxed);
}

void describe(char* text, std::size_t size, const cli::Progress& p) {
  std::snprintf(text, size, "tarvex: case %d, tau %.6g of %.6g", p.ncase.load(), p.tau.load(), p.endtau.load());
}

// The run of one input. The console output of a batch run is kept in memory: its
// unit 6 is a memory sink until tarvex.out replaces it, and the text stays behind.
void runfiles(const cli::Job& job, bool batch, const tarvex::watch& shown, cli::Outcome& outcome,
              const cli::RunHook& hook) {
  fio::Units units("tarvex");
  units.set_directory(job.dir);
  units.set_diagnostics(&outcome.diagnostics);
  if (batch) {
    units.open_memory_out(tarvex::uout);
    units.open_memory_in(tarvex::uin, "", "console");
  }
  int status = 0;
  try {
    auto run = std::make_unique<tarvex::Run>(units);
    run->watchers = shown;
    if (hook.attach != nullptr) hook.attach(hook.context, *run);
    tarvex::driver(*run, job.input);
  } catch (const fio::RunEnd& end) {
    status = end.status;
  }
  if (batch) outcome.console = units.memory_out(tarvex::uout);
  outcome.status = units.close_all(status);
}

void runone(const cli::Job& job, bool batch, cli::Progress& progress, cli::Outcome& outcome) {
  const tarvex::watch shown{&progress, stepdone};
  if (job.options != nullptr)
    cli::runsized(job, batch, shown, outcome, *static_cast<const cli::Sizing*>(job.options), runfiles);
  else
    runfiles(job, batch, shown, outcome, {});
}

// The run as the program always made it: the name asked for at the console.
int prompted(const std::string& dir) {
  fio::Units units("tarvex");
  units.set_directory(dir);
  int status = 0;
  try {
    auto run = std::make_unique<tarvex::Run>(units);
    tarvex::driver(*run);
  } catch (const fio::RunEnd& end) {
    status = end.status;
  }
  return units.close_all(status);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "tarvex: the transient temperature field in a heat-shield layer on a body of revolution,\n"
      "with mass loss by sublimation or oxidation and the recession of the surface.",
      "tarvex"};
  cli::Common common;
  cli::addcommon(app, common, "INPUT", files);
  cli::Sizing sizing;
  cli::addsizing(app, sizing);
  const int parsed = cli::parse(app, argc, argv, "tarvex");
  if (parsed >= 0) return parsed;
  cli::Plan plan;
  if (!cli::plan("tarvex", common, plan) || !cli::plansizing(sizing, common, plan)) return 2;
  if (common.inputs.empty()) return prompted(common.outdir);
  plan.progress = !common.quiet && cli::StatusLine::terminal();
  return cli::runall(plan, runone, describe);
}
