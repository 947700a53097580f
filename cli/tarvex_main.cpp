// tarvex: transient temperatures in an ablating heat-shield layer. Without an
// input on the command line it asks for one at the console, as it always did.
#include <cstdio>

#include "cli/batch.h"
#include "cli/options.h"
#include "cli/progress.h"
#include "cli/runjob.h"
#include "cli/tarvex_sizing.h"
#include "tarvex/run/driver.h"
#include "tarvex/run/run.h"

namespace {

constexpr std::string_view files =
    "Files of a run: tarvex.out (report), tarvex.dbg (debug log), tarvex.f7 to tarvex.f9\n"
    "(tapes), tarvex.fig and tarvex.gnu1 to tarvex.gnu3 (plot frames); with --csv also\n"
    "tarvex-surface.csv (a record per station at every print) and tarvex-field.csv (a record\n"
    "per node at every print), in the units of the input. With --size-for: the sizing report\n"
    "tarvex-size.txt (also on the console) and the run files of the sized profile; a sizing\n"
    "that stops without a profile gives status 2.";

void stepdone(void* context, const tarvex::Run& run) {
  cli::Progress& p = *static_cast<cli::Progress*>(context);
  p.ncase.store(run.ncase, std::memory_order_relaxed);
  p.tau.store(run.pk.tau, std::memory_order_relaxed);
  p.endtau.store(run.in.endtau, std::memory_order_relaxed);
}

void describe(char* text, std::size_t size, const cli::Progress& p) {
  std::snprintf(text, size, "tarvex: case %d, tau %.6g of %.6g", p.ncase.load(), p.tau.load(), p.endtau.load());
}

// An ordinary run of one input, with all its run files; hook gets the run
// before it starts.
void runfiles(const cli::Job& job, bool batch, const tarvex::watch& shown, cli::Outcome& outcome,
              const cli::RunHook& hook) {
  cli::runjob<tarvex::Run>("tarvex", job, batch, outcome, shown, [&](tarvex::Run& run) {
    if (hook.attach != nullptr) hook.attach(hook.context, run);
    tarvex::driver(run, job.input);
  });
}

void runone(const cli::Job& job, bool batch, cli::Progress& progress, cli::Outcome& outcome) {
  const tarvex::watch shown{&progress, stepdone};
  if (job.options != nullptr)
    cli::runsized(job, batch, shown, outcome, *static_cast<const cli::Sizing*>(job.options), runfiles);
  else
    runfiles(job, batch, shown, outcome, {});
}

// The run as the program always made it: the name asked for at the console.
int prompted(const cli::Common& common) {
  cli::Outcome outcome;
  cli::runjob<tarvex::Run>("tarvex", cli::Job{"", common.outdir, common.csv}, false, outcome, tarvex::watch{},
                           [](auto& run) { tarvex::driver(run); });
  std::fputs(outcome.diagnostics.c_str(), stderr);
  return outcome.status;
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
  if (common.inputs.empty()) return prompted(common);
  plan.progress = !common.quiet && cli::StatusLine::terminal();
  return cli::runall(plan, runone, describe);
}
