/*
 * Runs a search for a profile, then one ordinary run with that profile, and reports on both. The
 * search's end decides the path: interrupted or refused returns at once, stopped writes the report
 * only, and sized goes on to the final run. A failure of the final run or of the report takes
 * precedence over the sizing's own ending.
 */
#include "frontend/sized_run.h"

#include <string>
#include <string_view>
#include <vector>

#include "format/format.h"
#include "tarvex/output/outputs.h"
#include "tarvex/sizing/watcher.h"

namespace frontend {

namespace sz = tarvex::sizing;

namespace {

constexpr format::Format line{"(A)"};
constexpr int ureport = 15;  // tarvex-size.txt, beside the run files on units 3 to 14
constexpr std::string_view reportfile = tarvex::output::sizing_report.name;

// The report to the console and to tarvex-size.txt; how writing it ended.
format::Ending write_report(Session& session, const std::vector<std::string>& lines) {
  format::Units u("tarvex");
  session.set_up(u);
  const int status = format::run_to_end(u, [&] {
    u.create(ureport, reportfile);
    for (const std::string& text : lines) {
      format::write(u, 6, line, {std::string_view(text)});
      format::write(u, ureport, line, {std::string_view(text)});
    }
  });
  session.keep_console(u);
  return format::ending_of(u, status);
}

}  // namespace

format::Ending run_sized(Session& session, const sz::Goal& goal, const tarvex::Observers& shown,
                         const FinalRun& run_files, sz::Result& result) {
  const std::string& input = session.request().input;
  // Assigned before the first return, so the caller can read the result on each path below.
  result = sz::size(input, goal, shown, [&](format::Units& u) { session.set_up_discarding(u); });
  switch (result.end) {
    case sz::Result::End::interrupted:  // the sizing has no profile and no files
    case sz::Result::End::refused: return sz::ending(result);
    case sz::Result::End::stopped: {
      const format::Ending report = write_report(session, sz::report(result, goal, session.shown()));
      return report.status != 0 ? report : sz::ending(result);
    }
    case sz::Result::End::sized: break;
  }
  double deltao[tarvex::maxstations];
  sz::profile(result, deltao);
  // The watcher carries the profile into the final run as its first observer, and confirm then
  // reads it, so it must outlive that run.
  sz::Watcher final(deltao);
  format::Ending ran = run_files(session, &final);
  if (ran.status != 0) return ran;  // it says why
  // An unconfirmed result ends here, before any report is written.
  if (!sz::confirm(result, final)) return sz::ending(result);
  const format::Ending report = write_report(session, sz::report(result, goal, session.shown()));
  return report.status != 0 ? report : sz::ending(result);
}

}  // namespace frontend
