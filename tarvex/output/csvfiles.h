// The results as CSV files, an observer of the run: tarvex-surface.csv, one
// record per station at every print, and tarvex-field.csv, one record per node
// at every print. docs/results-csv.md lists their columns.
#pragma once

#include "tarvex/state/observer.h"
#include "tarvex/state/arrays.h"

namespace tarvex {

inline constexpr int ucsvsurface = 15;  // tarvex-surface.csv
inline constexpr int ucsvfield = 16;    // tarvex-field.csv

class CsvFiles final : public Observer {
 public:
  // With the run files: both files and their header records. A file that
  // cannot be created ends the run with a diagnostic (status 2).
  void run_started(const Run& run) override;
  // The thickness the recession of the case is measured from.
  void case_started(const Run& run) override;
  // The records of both files.
  void printed(const Run& run) override;

 private:
  rvec<maxstations> start_thickness_;
};

}  // namespace tarvex
