// The result records of tarvex, each one table of columns (name, unit,
// accessor): the surface, a record per station at every print; the field, a
// record per node at every print; the history, a record per station at the
// start of every case and after every step. The CSV files, the VTK files and
// the Python arrays are made of them; docs/results-csv.md says what every
// column holds.
#pragma once

#include "results/columns.h"
#include "tarvex/state/arrays.h"
#include "tarvex/state/run.h"

namespace tarvex::output {

// Station n at a print; start holds the thickness of every station at the
// start of the case (the recession counts from it).
struct SurfaceAt {
  const Run& run;
  int n;
  const rvec<maxstations>& start;
};

// Node (m, n) at a print.
struct FieldAt {
  const Run& run;
  int m, n;
};

// Station n at the start of a case (start: the field is the one the case
// starts from) or after a step; from holds the thickness of every station at
// the start of the run (the run's recession counts from it).
struct HistoryAt {
  const Run& run;
  int n;
  const rvec<maxstations>& from;
  bool start;
};

// The thickness of every station at the start of the case: a print's
// recession counts from it (SurfaceAt::start).
class CaseThickness {
 public:
  void case_started(const Run& run);
  const rvec<maxstations>& from() const { return thickness_; }

 private:
  rvec<maxstations> thickness_;
};

// The thickness of every station at the start of the run (the first case
// that has the station): the run's recession counts from it.
class RunThickness {
 public:
  // A station that no case had before starts its recession here.
  void case_started(const Run& run);
  const rvec<maxstations>& from() const { return thickness_; }

 private:
  int stations_ = 0;  // stations whose starting thickness is taken
  rvec<maxstations> thickness_;
};

extern const results::Table<SurfaceAt> surface_record;  // tarvex-surface.csv
extern const results::Table<FieldAt> field_record;      // tarvex-field.csv
extern const results::Table<HistoryAt> history_record;  // tarvex-history.csv

}  // namespace tarvex::output
