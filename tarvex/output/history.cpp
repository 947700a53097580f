#include "tarvex/output/history.h"

#include "results/write.h"
#include "tarvex/output/records.h"
#include "tarvex/state/results.h"

namespace tarvex::output {

void HistoryFile::run_started(const Run& run) {
  results::create_csv(run.units, ucsvhistory, files[0].name, history_record);
}

void HistoryFile::case_started(const Run& run) {
  run_thickness_.case_started(run);
  // No sweep has been made yet: the field is the one the case starts from.
  records(run, true);
}

void HistoryFile::step_ended(const Run& run) { records(run, false); }

void HistoryFile::records(const Run& run, bool start) const {
  for (int n = 1; n <= stations(run); ++n)
    results::csv_record(run.units, ucsvhistory, history_record, HistoryAt{run, n, run_thickness_.from(), start});
}

}  // namespace tarvex::output
