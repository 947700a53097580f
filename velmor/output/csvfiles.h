// The results as CSV files, an observer of the run: velmor-points.csv, one
// record per printed point of every station, and velmor-stations.csv, one
// record per station (the point and station records of records.h).
// docs/results-csv.md lists their columns.
#pragma once

#include "results/outputs.h"
#include "velmor/observer.h"

namespace velmor::output {

inline constexpr int ucsvpoints = 21;    // velmor-points.csv
inline constexpr int ucsvstations = 22;  // velmor-stations.csv

class CsvFiles final : public Observer {
 public:
  static constexpr results::RunFile files[] = {{"velmor-points.csv"}, {"velmor-stations.csv"}};

  // With the report of the first deck: both files and their header records
  // (the decks a run chains to go on in them). A file that cannot be created
  // ends the run with a diagnostic (status 2).
  void deck_opened(const Run& run) override;
  // The station's record, solved or failed, and its printed points.
  void station_ended(const Run& run) override;

 private:
  bool created_ = false;
};

}  // namespace velmor::output
