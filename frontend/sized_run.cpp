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

constexpr fio::Format line{"(A)"};
constexpr int ureport = 15;  // tarvex-size.txt, beside the run files on units 3 to 14
constexpr std::string_view reportfile = tarvex::sizing_report.name;

// The report to the console and to tarvex-size.txt; how writing it ended.
fio::Ending write_report(Session& session, const std::vector<std::string>& lines) {
  fio::Units u("tarvex");
  session.set_up(u);
  const int status = fio::run_to_end(u, [&] {
    u.create(ureport, reportfile);
    for (const std::string& text : lines) {
      fio::write(u, 6, line, {std::string_view(text)});
      fio::write(u, ureport, line, {std::string_view(text)});
    }
  });
  session.keep_console(u);
  return fio::ending_of(u, status);
}

}  // namespace

fio::Ending run_sized(Session& session, const sz::Goal& goal, const tarvex::Observers& shown,
                      const FinalRun& run_files, sz::Result& result) {
  const std::string& input = session.request().input;
  result = sz::size(input, goal, shown, [&](fio::Units& u) { session.set_up_discarding(u); });
  switch (result.end) {
    case sz::Result::End::interrupted:  // the sizing has no profile and no files
    case sz::Result::End::refused: return sz::ending(result);
    case sz::Result::End::stopped: {
      const fio::Ending report = write_report(session, sz::report(result, goal, session.shown()));
      return report.status != 0 ? report : sz::ending(result);
    }
    case sz::Result::End::sized: break;
  }
  double deltao[tarvex::maxstations];
  sz::profile(result, deltao);
  sz::Watcher final(deltao);
  const fio::Ending ran = run_files(session, &final);
  if (ran.status != 0) return ran;  // it says why
  if (!sz::confirm(result, final)) return sz::ending(result);
  const fio::Ending report = write_report(session, sz::report(result, goal, session.shown()));
  return report.status != 0 ? report : sz::ending(result);
}

}  // namespace frontend
