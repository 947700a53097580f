#include "tarvex/output/verdict.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "format/text.h"
#include "tarvex/state/results.h"

namespace tarvex::output {

namespace {

// A time or a value for a line of text: at most six significant digits.
std::string figure(double v) {
  // to_chars may give a NaN a sign or a suffix; this keeps one spelling.
  if (std::isnan(v)) return "nan";
  char text[32];
  // 1234567.0 becomes 1.23457e+06. The longest result, such as -1.23457e+308, has 13 characters,
  // so the buffer cannot run out.
  const auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, 6).ptr;
  return std::string(text, static_cast<std::size_t>(end - text));
}

std::string problem_text(const format::GroupProblem& p) {
  using What = format::GroupProblem::What;
  const std::string at = format::cat("line ", p.line, ": ");
  const std::string name(p.name_text());
  const std::string rest = "; the group was read up to it";
  switch (p.what) {
    case What::not_a_member: return format::cat(at, name, " is no member of D2430", rest);
    case What::no_equals: return format::cat(at, name, " is not followed by an equals sign", rest);
    case What::bad_qualifier: return format::cat(at, "the subscript of ", name, " is malformed or out of bounds", rest);
    case What::bad_value: return format::cat(at, "a value of ", name, " does not have the form of its type", rest);
    case What::too_many: return format::cat(at, name, " is given more values than it has elements", rest);
    case What::no_end: return format::cat(at, "the group D2430 has no end mark", rest);
    case What::none: break;
  }
  return "";
}

}  // namespace

bool Verdict::case_read(Run& run, const format::Group& group) {
  const format::GroupProblem& p = group_problem(run);
  if (input_.empty()) input_ = run.units.name(uin);
  if (p.what == format::GroupProblem::What::none) return true;
  problems_.push_back(problem_text(p));
  last_problem_case_ = case_number(run);
  unread_.clear();
  for (std::size_t k = 0; k < group.members.size(); ++k)
    if (group.given.empty() || !group.given[k]) unread_.push_back(group.members[k].name);
  return true;
}

void Verdict::printed(const Run& run) {
  // Only the first find of the whole run is kept; later prints skip the scan.
  if (nonfinite_) return;
  // Stations outside, rows inside: of several bad nodes in one print, the lowest station is noted,
  // then its lowest row.
  for (int n = 1; n <= stations(run); ++n)
    for (int m = 1; m <= rows(run); ++m) {
      const double t = temperature(run, m, n);
      if (std::isfinite(t)) continue;
      nonfinite_ = true;
      nonfinite_case_ = case_number(run);
      nonfinite_station_ = n;
      nonfinite_row_ = m;
      nonfinite_tau_ = model_time(run);
      nonfinite_value_ = t;
      return;
    }
}

void Verdict::run_ended(const Run& run, int status) {
  using Kind = format::Ending::Kind;
  const format::Units& u = run.units;
  ending_ = format::ending_of(u, status);
  std::size_t told = problems_.size();  // the mistake that is a part of the ending's line
  ending_.input = input_;
  if (ending_.kind == Kind::interrupted) {
    // Before its first case it may still have waited for its input or a file.
    const std::string at = case_number(run) == 0 ? std::string("interrupted before its first case")
                                                 : format::cat("interrupted at case ", case_number(run), ", tau ",
                                                               figure(model_time(run)), " of ", figure(end_time(run)));
    ending_.message = format::cat(at, "; the results so far are in ", u.path("*.partial"));
  } else if (ending_.kind == Kind::failed) {
    // The units have said why. A case rejected for a member that its group,
    // cut short by a mistake, did not assign was most likely rejected for the
    // mistake: the line says both.
    const Rejection& why = rejection(run);
    if (u.stopped().kind == format::StopKind::rejected && !problems_.empty() &&
        last_problem_case_ == case_number(run) &&
        std::find(unread_.begin(), unread_.end(), why.member) != unread_.end()) {
      told = problems_.size() - 1;
      ending_.message = format::cat(problems_[told], ", so the case was rejected: ", why.reason());
    }
  } else if (!halt_message(run).empty()) {
    ending_.kind = Kind::halted;
    ending_.status = 1;
    ending_.message =
        format::cat("case ", case_number(run), " halted at tau ", figure(model_time(run)), ": ", halt_message(run));
  } else if (!u.stopped().reason().empty()) {
    ending_.kind = Kind::stopped;
    ending_.status = 2;
    ending_.message = format::cat("case ", case_number(run), " stopped at tau ", figure(model_time(run)), ": ",
                                  u.stopped().reason(), " (see tarvex.out)");
  } else if (nonfinite_) {
    ending_.kind = Kind::suspect;
    ending_.status = 1;
    ending_.message =
        format::cat("case ", nonfinite_case_, ": the temperature of station ", nonfinite_station_, ", row ",
                    nonfinite_row_, " is ", figure(nonfinite_value_), " at tau ", figure(nonfinite_tau_));
  } else if (!problems_.empty()) {
    ending_.kind = Kind::suspect;
    ending_.status = 1;
    told = 0;
    ending_.message = problems_.front();
  } else if (case_number(run) == 0) {
    // An empty file, or one that holds no group D2430 (another program's input).
    ending_.kind = Kind::suspect;
    ending_.status = 1;
    ending_.message = "no case in the input";
  }
  // The mistakes in the groups that are not a part of the ending's own line
  // are told as lines of their own, before it.
  for (std::size_t k = 0; k < problems_.size(); ++k)
    if (k != told) run.units.diagnostic(format::cat(u.program(), ": ", ending_.input, ": ", problems_[k]));
}

}  // namespace tarvex::output
