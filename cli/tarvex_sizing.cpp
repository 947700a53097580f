/*
 * Registers the sizing options, checks their values and carries out one sized job. The search runs
 * first, and an interrupted, refused or stopped search ends the job there. Otherwise its profile
 * goes into one ordinary run, whose watcher must agree with the search before the report is
 * written. How the job ended travels back in the shared Outcome, as status, kind and diagnostics.
 */
#include "cli/tarvex_sizing.h"

#include <cmath>
#include <string>
#include <vector>

#include "cli/signals.h"
#include "format/format.h"
#include "format/run.h"
#include "format/text.h"

namespace cli {

namespace sz = tarvex::sizing;

namespace {

constexpr fio::Format line{"(A)"};
constexpr int ureport = 15;  // tarvex-size.txt, beside the run files on units 3 to 14
constexpr std::string_view reportfile = "tarvex-size.txt";

// The report to the console (the batch's memory of it) and to tarvex-size.txt;
// the status, 2 when the file cannot be written.
int write_report(const Job& job, bool collect, const std::vector<std::string>& lines, Outcome& outcome) {
  fio::Units u("tarvex");
  configure(u, Program{"tarvex", {}, 0}, job, collect, outcome);
  const int status = fio::run_to_end(u, [&] {
    // Created inside run_to_end, so that a refusal comes back as the status; coming before the
    // loop, it also keeps the report off the console in that case.
    u.create(ureport, reportfile);
    for (const std::string& text : lines) {
      fio::write(u, 6, line, {std::string_view(text)});
      fio::write(u, ureport, line, {std::string_view(text)});
    }
  });
  // Appended, because in a sized run the console text of the ordinary run may already be there.
  if (collect) outcome.console += console(u);
  return status;
}

void diagnostic(Outcome& outcome, const Job& job, std::string_view what) {
  outcome.diagnostics += fio::cat("tarvex: ", job.input, ": ", what, "\n");
}

// CLI11 takes an empty value for a number as 0; a sizing option wants one.
CLI::Validator given(std::string_view what) {
  // An empty returned string means the value is accepted. The lambda owns a copy of the name
  // because the validator outlives this call.
  return CLI::Validator(
      [what = std::string(what)](std::string& value) {
        return value.empty() ? fio::cat("the value is empty: ", what, " must be a number") : std::string();
      },
      "");
}

}  // namespace

void add_sizing_options(CLI::App& app, Sizing& sizing) {
  sz::Goal& goal = sizing.goal;
  const std::string group = "Sizing";
  // Kept for the needs() calls below, which refuse the other sizing options without this one. The
  // options hold references into sizing, so it must outlive the parse.
  CLI::Option* limit =
      app.add_option("--size-for", goal.limit,
                     "Size deltao of the first case: the thinnest layer whose back face stays at or below TLIMIT")
          ->type_name("TLIMIT")
          ->check(given("TLIMIT"))
          ->group(group)
          ->each([&sizing](const std::string&) { sizing.on = true; });
  app.add_option("--size-tolerance", goal.tolerance, "Sized back faces lie within DT below TLIMIT (default 0.1)")
      ->type_name("DT")
      ->check(given("DT"))
      ->group(group)
      ->needs(limit);
  app.add_flag("--size-uniform", goal.uniform, "One factor on the whole given profile (default: one per station)")
      ->group(group)
      ->needs(limit);
  app.add_option("--size-max-runs", goal.maxruns, "Search runs before the sizing gives up (default 40)")
      ->type_name("N")
      ->check(given("N"))
      ->check(CLI::Range(1, 100000).description(""))
      ->group(group)
      ->needs(limit);
}

bool check_sizing(const Sizing& sizing, const Common& common) {
  if (!sizing.on) return true;
  if (common.inputs.empty()) {
    refuse("tarvex", "--size-for needs an INPUT on the command line");
    return false;
  }
  if (!std::isfinite(sizing.goal.limit)) {
    refuse("tarvex", "--size-for: TLIMIT must be a finite number");
    return false;
  }
  // Infinity and nan fail isfinite; zero and negative values fail the comparison.
  if (!(std::isfinite(sizing.goal.tolerance) && sizing.goal.tolerance > 0)) {
    refuse("tarvex", "--size-tolerance: DT must be a positive finite number");
    return false;
  }
  return true;
}

void run_sized(const Job& job, bool collect, Outcome& outcome, const Sizing& sizing, const tarvex::Observers& shown,
               const RunFiles& run_files) {
  sz::Result result = sz::size(job.input, sizing.goal, shown, &outcome.diagnostics);
  // Tested before result.end, so a pending signal decides the outcome whatever the search
  // returned: SIGINT, number 2, gives status 130.
  if (const int signal = interrupt_signal().load(); signal != 0) {
    // A search run was interrupted: the sizing has no profile and no files.
    outcome.status = 128 + signal;
    outcome.kind = fio::Ending::Kind::interrupted;
    diagnostic(outcome, job, fio::cat("interrupted in search run ", result.runs, " of the sizing; no file was written"));
    return;
  }
  if (result.end == sz::Result::End::refused) {
    if (!result.why.empty()) diagnostic(outcome, job, result.why);
    outcome.status = 2;
    outcome.kind = fio::Ending::Kind::failed;
    return;
  }
  if (result.end == sz::Result::End::stopped) {
    // The status of the report is not used: a stopped sizing ends with 2 either way.
    write_report(job, collect, sz::report(result, sizing.goal, job.input), outcome);
    diagnostic(outcome, job, "sizing stopped: " + result.why);
    outcome.status = 2;
    outcome.kind = fio::Ending::Kind::failed;
    return;
  }
  double deltao[tarvex::maxstations];
  sz::profile(result, deltao);
  // The watcher is the only way the sized profile reaches the ordinary run, and confirm reads it
  // afterwards, so it must live past run_files.
  sz::Watcher final(deltao);
  run_files(job, collect, outcome, &final);
  if (outcome.status != 0) return;  // the run's own diagnostic has said why
  // Checked before the report, so a mismatch leaves the run's files but no report of a sizing.
  if (!sz::confirm(result, final)) {
    diagnostic(outcome, job, "the run with the sized profile did not repeat the back face of the search");
    outcome.status = 2;
    outcome.kind = fio::Ending::Kind::failed;
    return;
  }
  outcome.status = write_report(job, collect, sz::report(result, sizing.goal, job.input), outcome);
  // Sized, but a back face may peak after the run: the profile may be too thin.
  const std::string rising = sz::rising_stations(result);
  // The status test keeps a failed report at 2 instead of lowering it to 1.
  if (outcome.status == 0 && !rising.empty()) {
    // A comma means several stations: "3" gives "back face of 3 is", "3,5" gives "back faces of
    // 3,5 are".
    const bool one = rising.find(',') == std::string::npos;
    diagnostic(outcome, job,
               fio::cat("sized, but the back face", one ? " of " : "s of ", rising, one ? " is" : " are",
                        " still rising at the end of the run: extend endtau"));
    outcome.status = 1;
    outcome.kind = fio::Ending::Kind::suspect;
  }
}

}  // namespace cli
