// The histories of the surface and the back face as a CSV file, an observer of
// the run: tarvex-history.csv, one record per station at the start of every
// case and after every time step, so that what happens between prints shows.
// docs/results-csv.md lists its columns. History makes the records (the file
// and the Python module's collector take them from it).
#pragma once

#include <cstdint>

#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"
#include "tarvex/state/results.h"

namespace tarvex {

inline constexpr int ucsvhistory = 17;  // tarvex-history.csv

// A record of the history: the columns of tarvex-history.csv.
struct HistoryRecord {
  std::int32_t ncase;
  double tau;
  std::int32_t n;
  double x, delta, runrecession, tsurf, tback, mdot;
};

// The records of a run's history, station by station: of the starting state
// at every case start, of the state each step reached after it.
class History {
 public:
  // The first case that has a station fixes the thickness that its
  // recession over the run is measured from.
  template <class Each>
  void case_started(const Run& run, Each each) {
    for (int n = run_stations_ + 1; n <= stations(run); ++n) run_thickness_(n) = thickness(run, n);
    if (stations(run) > run_stations_) run_stations_ = stations(run);
    // No sweep has been made yet: the field is the one the case starts from.
    records(run, each, [&](int m, int n) { return start_temperature(run, m, n); });
  }
  template <class Each>
  void step_ended(const Run& run, Each each) {
    records(run, each, [&](int m, int n) { return temperature(run, m, n); });
  }

 private:
  int run_stations_ = 0;              // stations whose starting thickness is taken
  rvec<maxstations> run_thickness_;  // the thickness the run started from

  // tsurf and tback from the field given.
  template <class Each, class Temperature>
  void records(const Run& run, Each& each, Temperature t) const {
    const std::int32_t ncase = case_number(run);
    const double tau = step_time(run);
    const int s = rows(run);
    for (std::int32_t n = 1; n <= stations(run); ++n)
      each(HistoryRecord{ncase, tau, n, position(run, n), thickness(run, n), run_thickness_(n) - thickness(run, n),
                         t(s, n), t(1, n), mass_loss_rate(run, n)});
  }
};

class HistoryFile final : public Observer {
 public:
  // With the run files: the file and its header record. A file that cannot be
  // created ends the run with a diagnostic (status 2).
  void run_started(const Run& run) override;
  // The records of the starting state.
  void case_started(const Run& run) override;
  // The records of the state the step reached.
  void step_ended(const Run& run) override;

 private:
  History history_;
};

}  // namespace tarvex
