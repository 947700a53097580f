#include "cli/tarvex_sizing.h"

#include <cmath>
#include <string>
#include <vector>

#include "format/format.h"
#include "format/text.h"

namespace cli {

namespace sz = tarvex::sizing;

namespace {

constexpr fio::Format line{"(A)"};
constexpr int ureport = 15;  // tarvex-size.txt, beside the run files on units 3 to 14
constexpr std::string_view reportfile = "tarvex-size.txt";

// The report to the console (the batch's memory of it) and to tarvex-size.txt;
// the status, 2 when the file cannot be written.
int writereport(const Job& job, bool batch, const std::vector<std::string>& lines, Outcome& outcome) {
  fio::Units u("tarvex");
  configure(u, job, batch, outcome);
  int status = 0;
  try {
    u.create(ureport, reportfile);
    for (const std::string& text : lines) {
      fio::write(u, 6, line, {std::string_view(text)});
      fio::write(u, ureport, line, {std::string_view(text)});
    }
  } catch (const fio::RunEnd& end) {
    status = end.status;
  }
  if (batch) outcome.console += console(u);
  return u.close_all(status);
}

void diagnostic(Outcome& outcome, const Job& job, std::string_view what) {
  outcome.diagnostics += fio::cat("tarvex: ", job.input, ": ", what, "\n");
}

void attachwatcher(void* context, tarvex::Run& run) { static_cast<sz::Watcher*>(context)->attach(run); }

}  // namespace

void addsizing(CLI::App& app, Sizing& sizing) {
  sz::Goal& goal = sizing.goal;
  const std::string group = "Sizing";
  CLI::Option* limit =
      app.add_option("--size-for", goal.limit,
                     "Size deltao of the first case: the thinnest layer whose back face stays at or below TLIMIT")
          ->type_name("TLIMIT")
          ->group(group)
          ->each([&sizing](const std::string&) { sizing.on = true; });
  app.add_option("--size-tolerance", goal.tolerance, "Sized back faces lie within DT below TLIMIT (default 0.1)")
      ->type_name("DT")
      ->group(group)
      ->needs(limit);
  app.add_flag("--size-uniform", goal.uniform, "One factor on the whole given profile (default: one per station)")
      ->group(group)
      ->needs(limit);
  app.add_option("--size-max-runs", goal.maxruns, "Search runs before the sizing gives up (default 40)")
      ->type_name("N")
      ->check(CLI::Range(1, 100000).description(""))
      ->group(group)
      ->needs(limit);
}

bool plansizing(const Sizing& sizing, const Common& common, Plan& plan) {
  if (!sizing.on) return true;
  if (common.inputs.empty()) {
    refuse("tarvex", "--size-for needs an INPUT on the command line");
    return false;
  }
  if (!std::isfinite(sizing.goal.limit)) {
    refuse("tarvex", "--size-for: TLIMIT must be a finite number");
    return false;
  }
  if (!(std::isfinite(sizing.goal.tolerance) && sizing.goal.tolerance > 0)) {
    refuse("tarvex", "--size-tolerance: DT must be a positive finite number");
    return false;
  }
  for (Job& job : plan.jobs) job.options = &sizing;
  return true;
}

void runsized(const Job& job, bool batch, const tarvex::watch& shown, Outcome& outcome, const Sizing& sizing,
              RunFiles runfiles) {
  sz::Result result = sz::size(job.input, sizing.goal, shown, &outcome.diagnostics);
  if (result.end == sz::Result::End::refused) {
    if (!result.why.empty()) diagnostic(outcome, job, result.why);
    outcome.status = 2;
    return;
  }
  if (result.end == sz::Result::End::stopped) {
    writereport(job, batch, sz::report(result, sizing.goal, job.input), outcome);
    diagnostic(outcome, job, "sizing stopped: " + result.why);
    outcome.status = 2;
    return;
  }
  double deltao[sz::maxstations];
  sz::profile(result, deltao);
  sz::Watcher final(deltao);
  runfiles(job, batch, shown, outcome, RunHook{&final, attachwatcher});
  if (outcome.status != 0) return;  // the run's own diagnostic has said why
  if (!sz::confirm(result, final)) {
    diagnostic(outcome, job, "the run with the sized profile did not repeat the back face of the search");
    outcome.status = 2;
    return;
  }
  outcome.status = writereport(job, batch, sz::report(result, sizing.goal, job.input), outcome);
}

}  // namespace cli
