/*
 * Turns the prints of a run into CSV records. case_started must come before printed, because the
 * surface records take their recession from the thicknesses it saves.
 */
#include "tarvex/output/csvfiles.h"

#include "results/write.h"
#include "tarvex/output/records.h"
#include "tarvex/state/results.h"

namespace tarvex::output {

void CsvFiles::run_started(const Run& run) {
  results::create_csv(run.units, ucsvsurface, files[0].name, surface_record);
  results::create_csv(run.units, ucsvfield, files[1].name, field_record);
}

void CsvFiles::case_started(const Run& run) { case_thickness_.case_started(run); }

void CsvFiles::printed(const Run& run) {
  for (int n = 1; n <= stations(run); ++n)
    results::csv_record(run.units, ucsvsurface, surface_record, SurfaceAt{run, n, case_thickness_.from()});
  // Rows vary fastest: all nodes of station 1, from m = 1 up, come before those of station 2.
  for (int n = 1; n <= stations(run); ++n)
    for (int m = 1; m <= rows(run); ++m) results::csv_record(run.units, ucsvfield, field_record, FieldAt{run, m, n});
}

}  // namespace tarvex::output
