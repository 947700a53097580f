// The result records of velmor, each one table of columns (name, unit,
// accessor): the station, a record per station, solved or failed; the point,
// a record per point of a station line (a value that does not apply to a
// failed station is missing). The CSV files, the VTK files and the Python
// arrays are made of them; docs/results-csv.md says what every column holds.
#pragma once

#include "results/columns.h"
#include "velmor/solution.h"

namespace velmor::output {

// The station just solved (or found to have no solution).
struct StationAt {
  const Run& run;
};

// Point i (1 at the hub to npoints at the tip) of the station just solved.
struct PointAt {
  const Run& run;
  int i;
};

extern const results::Table<StationAt> station_record;  // velmor-stations.csv
extern const results::Table<PointAt> point_record;      // velmor-points.csv

}  // namespace velmor::output
