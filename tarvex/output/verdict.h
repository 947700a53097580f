// How a run ended, for its exit status and its one line on standard error: an
// observer that notes a halt, the first temperature that is not finite (at a
// print), a group not read to its end, an interrupt, and the end of the run.
#pragma once

#include "format/run.h"
#include "tarvex/state/observer.h"

namespace tarvex {

class Verdict final : public Observer {
 public:
  // A group not read to its end is told at once, as one diagnostic line
  // "<program>: <input>: line N: ...".
  bool case_read(Run& run, const fio::Group& group) override;
  void printed(const Run& run) override;
  void run_ended(const Run& run, int status) override;

  const fio::Ending& ending() const { return ending_; }

 private:
  bool group_problem_ = false;
  // The first temperature that is not finite.
  bool nonfinite_ = false;
  int nonfinite_case_ = 0, nonfinite_station_ = 0, nonfinite_row_ = 0;
  double nonfinite_tau_ = 0, nonfinite_value_ = 0;
  fio::Ending ending_;
};

}  // namespace tarvex
