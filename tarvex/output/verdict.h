// How a run ended (format::Ending): an observer that notes a halt, the first
// temperature that is not finite (at a print), a group not read to its end,
// an interrupt, a stop on a message of the report, and the end of the run.
#pragma once

#include <string>
#include <vector>

#include "format/run.h"
#include "tarvex/state/observer.h"

namespace tarvex::output {

class Verdict final : public Observer {
 public:
  // A group not read to its end is noted: the first one is the ending's line
  // when nothing worse happens, every other one a diagnostic line
  // "<program>: <input>: line N: ..." at the end of the run.
  bool case_read(Run& run, const format::Group& group) override;
  void printed(const Run& run) override;
  void run_ended(const Run& run, int status) override;

  const format::Ending& ending() const { return ending_; }

 private:
  std::string input_;                  // as the run names it
  std::vector<std::string> problems_;  // the mistakes of the groups, in the order read
  // The first temperature that is not finite.
  bool nonfinite_ = false;
  int nonfinite_case_ = 0, nonfinite_station_ = 0, nonfinite_row_ = 0;
  double nonfinite_tau_ = 0, nonfinite_value_ = 0;
  format::Ending ending_;
};

}  // namespace tarvex::output
