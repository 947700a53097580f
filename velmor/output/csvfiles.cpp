#include "velmor/output/csvfiles.h"

#include "results/write.h"
#include "velmor/output/records.h"
#include "velmor/results.h"

namespace velmor::output {

void CsvFiles::deck_opened(const Run& run) {
  if (created_) return;  // a chained deck: the files of the run go on
  results::create_csv(run.units, ucsvpoints, files[0].name, point_record);
  results::create_csv(run.units, ucsvstations, files[1].name, station_record);
  created_ = true;
}

void CsvFiles::station_ended(const Run& run) {
  results::csv_record(run.units, ucsvstations, station_record, StationAt{run});
  if (!points_printed(run)) return;
  // The points of the report's table: every second one.
  for (int i = 1; i <= npoints; i += 2) results::csv_record(run.units, ucsvpoints, point_record, PointAt{run, i});
}

}  // namespace velmor::output
