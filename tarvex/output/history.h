// The histories of the surface and the back face as a CSV file, an observer of
// the run: tarvex-history.csv, one record per station at the start of every
// case and after every time step (the history records of records.h), so that
// what happens between prints shows.
// docs/results-csv.md lists its columns.
#pragma once

#include "results/outputs.h"
#include "tarvex/output/records.h"
#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"

namespace tarvex::output {

inline constexpr int ucsvhistory = 17;  // tarvex-history.csv

class HistoryFile final : public Observer {
 public:
  static constexpr results::RunFile files[] = {{"tarvex-history.csv"}};

  // With the run files: the file and its header record. A file that cannot be
  // created ends the run with a diagnostic (status 2).
  void run_started(const Run& run) override;
  // The records of the starting state; the first case that has a station
  // fixes the thickness that its recession over the run is measured from.
  void case_started(const Run& run) override;
  // The records of the state the step reached.
  void step_ended(const Run& run) override;

 private:
  RunThickness run_thickness_;
  void records(const Run& run, bool start) const;  // one a station
};

}  // namespace tarvex::output
