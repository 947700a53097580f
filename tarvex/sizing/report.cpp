// The sizing report and the profile line to paste into the input.
#include <cstdint>
#include <string>
#include <vector>

#include "format/format.h"
#include "format/text.h"
#include "tarvex/sizing/figures.h"
#include "tarvex/sizing/sizing.h"

namespace tarvex::sizing {

// Each value is written so that it reads back to the same double, so a pasted profile repeats the
// run exactly. Thicknesses 0.5 and 0.25 give " deltao = 0.5, 0.25".
std::string deltao_line(const double* deltao, int l) {
  std::string line = " deltao =";
  for (int n = 1; n <= l; ++n) line += (n > 1 ? ", " : " ") + shortest(deltao[n - 1]);
  return line;
}

namespace {

// Each heading ends where its column in tablerow ends: 3X and A15 make the 18 of ES18.7, and the
// last three make 16, 14 and 12, the widths passed to fitted. The names given for A15 are all 15
// characters long.
constexpr format::Format tablehead{
    "(1X,'station',14X,'x',3X,'given thickness',3X,A15,14X,'Tb',4X,'time of Tb',6X,'margin')"};
constexpr format::Format tablerow{"(1X,I7,ES15.6,ES18.7,ES18.7,A,A,A)"};
constexpr format::Format tableblank{"(1X,I7,15X,ES18.7,ES18.7,15X,'-',13X,'-',11X,'-')"};

// A column of Tb, its time or the margin: Fw.4 while the value fits with a
// blank before it, else ESw.(w-9)E3, which always does (a limit of 1e308 gives
// margins that no fixed form holds).
std::string fitted(double v, int w) {
  // The w - 9 decimals leave room for a blank, a sign, a digit, the point and a five-character
  // exponent. With w = 12, 1234567.89 fills the fixed field without a leading blank, so it becomes
  // 1.235E+006. The width must not exceed the 64 characters of the buffer.
  char field[64];
  format::edit_fixed(field, v, w, 4);
  if (field[0] != ' ') format::edit_sci(field, v, w, w - 9, 3);
  return std::string(field, static_cast<std::size_t>(w));
}

// The records that body writes with the format engine, one line each.
template <class Body>
void records(std::vector<std::string>& lines, Body body) {
  // The records go to a unit held in memory and are copied out line by line, because the unit and
  // its text end with this function. The split relies on a newline after every record, the last
  // included.
  format::Units text("tarvex", false);
  text.open_memory_out(1);
  body(text, 1);
  const std::string& all = text.memory_out(1);
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\n', at);
    lines.push_back(all.substr(at, end - at));
    at = end + 1;
  }
}

}  // namespace

std::vector<std::string> report(const Result& r, const Goal& goal, std::string_view input) {
  std::vector<std::string> lines;
  const bool sized = r.end == Result::End::sized;
  lines.push_back(format::cat(" Sizing of ", input, ": the back face at most ", figure(goal.limit), ", band ",
                              figure(goal.limit - goal.tolerance), " to ", figure(goal.limit)));
  // A uniform sizing has one factor for all stations, so the first station gives it: 0.02 sized to
  // 0.03 prints 1.5. The tests on l and given come first because they guard the array access and
  // the division.
  if (goal.uniform && r.l > 0 && r.stations[0].given > 0)
    lines.push_back(format::cat(" Uniform: one factor on the given profile, ", sized ? "" : "last ", "factor ",
                                figure(r.stations[0].sized / r.stations[0].given), ", the largest Tb in the band"));
  else
    lines.push_back(" Per station: each station its own thickness, every Tb in the band");
  lines.push_back("");
  records(lines, [&](format::Units& u, int unit) {
    const std::string_view column = sized ? "sized thickness" : r.best ? " best thickness" : " last thickness";
    format::write(u, unit, tablehead, {column});
    for (std::int32_t n = 1; n <= r.l; ++n) {
      const Station& st = r.stations[n - 1];
      // Positive below the limit: a limit of 600 and a Tb of 590 leave 10. A station without a
      // known Tb gets dashes instead. The strings from fitted are temporaries that last until the
      // write call returns, which is long enough for the views on them.
      const double margin = goal.limit - st.tb;
      if (st.known)
        format::write(u, unit, tablerow,
                      {n, st.x, st.given, st.sized, std::string_view(fitted(st.tb, 16)),
                       std::string_view(fitted(st.when, 14)), std::string_view(fitted(margin, 12))});
      else
        format::write(u, unit, tableblank, {n, st.given, st.sized});
    }
  });
  // The first character of the text is replaced by a capital S to open the sentence, and the test
  // for empty must come before substr(1).
  const std::string rising = rising_stations(r);
  if (sized && !rising.empty())
    lines.push_back(format::cat(" S", rising.substr(1),
                                ": still rising at the end of the run: the peak may come later; extend endtau"));
  lines.push_back("");
  double deltao[maxstations];
  profile(r, deltao);
  if (sized) {
    // The run that writes the run files is named apart from the count, as in "4 search runs (1
    // burnt through), then one run with the run files".
    lines.push_back(format::cat(" ", r.runs, r.runs == 1 ? " search run" : " search runs",
                                r.burnthroughs == 0 ? "" : format::cat(" (", r.burnthroughs, " burnt through)"),
                                ", then one run with the run files"));
    lines.push_back(" The sized profile, for the group of the first case (in place of its deltao, or after it):");
  } else {
    // Without a best profile the table and the pasted line show the last one tried, so only then
    // is a burn-through of the last run worth a line.
    lines.push_back(format::cat(" Stopped after ", r.runs, r.runs == 1 ? " search run: " : " search runs: ", r.why));
    if (r.burnt_through && !r.best) lines.push_back(" The last run burnt through (Tb up to the halt).");
    lines.push_back(r.best ? " The best profile found:" : " The last profile tried:");
  }
  lines.push_back(deltao_line(deltao, r.l));
  return lines;
}

}  // namespace tarvex::sizing
