// How a run ended (format::Ending): an observer that notes a halt, the first
// temperature that is not finite (at a print), a group not read to its end,
// an interrupt, a stop on a message of the report, an input without a case,
// and the end of the run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/run.h"
#include "tarvex/state/observer.h"

namespace tarvex::output {

class Verdict final : public Observer {
 public:
  // A group not read to its end is noted: the first one is the ending's line
  // when nothing worse happens, every other one a diagnostic line
  // "<program>: <input>: line N: ..." at the end of the run. When the input
  // check then rejects the case of that group, the two are one line: the
  // mistake, "so the case was rejected", and why.
  bool case_read(Run& run, const format::Group& group) override;
  void printed(const Run& run) override;
  void run_ended(const Run& run, int status) override;

  const format::Ending& ending() const { return ending_; }

 private:
  std::string input_;                  // as the run names it
  std::vector<std::string> problems_;  // the mistakes of the groups, in the order read
  int last_problem_case_ = 0;          // the case of the last of them
  // The members that the group of that case did not assign (a mistake may
  // have come before them): a rejection for one of them is most likely the
  // mistake's.
  std::vector<std::string_view> unread_;
  // The first temperature that is not finite.
  bool nonfinite_ = false;
  int nonfinite_case_ = 0, nonfinite_station_ = 0, nonfinite_row_ = 0;
  double nonfinite_tau_ = 0, nonfinite_value_ = 0;
  format::Ending ending_;
};

}  // namespace tarvex::output
