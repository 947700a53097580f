// The results as CSV files (the --csv option): velmor-points.csv, one record per
// printed point of every station, and velmor-stations.csv, one record per
// station. docs/results-csv.md lists their columns.
#pragma once

namespace velmor {

struct Run;

inline constexpr int ucsvpoints = 21;    // velmor-points.csv
inline constexpr int ucsvstations = 22;  // velmor-stations.csv

// With the report of the first deck: creates both files and writes their
// header records (the decks a run chains to keep them). A file that cannot be
// created ends the run with a diagnostic (status 2).
void csvopen(Run& run);
// After every station, solved or failed: its record, and its printed points.
void csvstation(Run& run);

}  // namespace velmor
