// The results as CSV files, an observer of the run: tarvex-surface.csv, one
// record per station at every print, and tarvex-field.csv, one record per node
// at every print (the surface and field records of records.h).
// docs/results-csv.md lists their columns.
#pragma once

#include "results/outputs.h"
#include "tarvex/output/records.h"
#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"

namespace tarvex::output {

inline constexpr int ucsvsurface = 15;  // tarvex-surface.csv
inline constexpr int ucsvfield = 16;    // tarvex-field.csv

class CsvFiles final : public Observer {
 public:
  static constexpr results::RunFile files[] = {{"tarvex-surface.csv"}, {"tarvex-field.csv"}};

  // With the run files: both files and their header records. A file that
  // cannot be created ends the run with a diagnostic (status 2).
  void run_started(const Run& run) override;
  // The thickness the recession of the case is measured from.
  void case_started(const Run& run) override;
  // The records of both files.
  void printed(const Run& run) override;

 private:
  CaseThickness case_thickness_;
};

}  // namespace tarvex::output
