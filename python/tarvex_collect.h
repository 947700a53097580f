// The results of a tarvex run for Python, an observer: a record per station
// at every print (the columns of tarvex-surface.csv), the field of every print
// and of every case start (print 0), the history of every step (the records
// of tarvex-history.csv), the body geometry of every case, and where a halt
// ended the run. Its arrays are reserved from the sizes each case announces
// (stations, rows, its time span over its step and print intervals), so that
// they grow once per case at most.
#pragma once

#include <cstdint>
#include <vector>

#include "tarvex/output/history.h"
#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"

namespace pyrun {

// A record of tarvex-surface.csv by its column names, then the print it
// belongs to (its number in the case, from 1) and the time it was due at.
// The integers are as wide as the reals: no padding between the columns.
struct SurfaceRow {
  std::int64_t ncase;
  double tau;
  std::int64_t n;
  double x, delta, recession, tsurf, tback, mdot, mcdot, msdot, qc, qr, qs, qcomb;
  std::int64_t print;
  double print_time;
};

// A record of tarvex-history.csv.
struct HistoryRow {
  std::int64_t ncase;
  double tau;
  std::int64_t n;
  double x, delta, runrecession, tsurf, tback, mdot;
};

// One print of the field: its case, its number in the case (0: the case
// start), its time, the time it was due at, its grid, and where its values
// start in the collector's arrays (nodes station by station, within a station
// row by row from the back face, as tarvex-field.csv).
struct PrintRow {
  std::int64_t ncase, print;
  double tau, print_time;
  std::int64_t stations, rows;
  std::int64_t node, station, row;  // offsets in t and depth, in x and delta, in eta
};

// The layer of one station of a case in the body's meridian half-plane: its
// back face (z along the axis, r from it) and the direction of its normal.
struct GeometryRow {
  std::int64_t ncase, n;
  double back_z, back_r, sin_theta, cos_theta;
};

class Collector final : public tarvex::Observer {
 public:
  void case_started(const tarvex::Run& run) override;
  void step_ended(const tarvex::Run& run) override;
  void printed(const tarvex::Run& run) override;
  void case_ended(const tarvex::Run& run) override;
  void run_ended(const tarvex::Run& run, int status) override;

  std::vector<SurfaceRow> surface;
  std::vector<HistoryRow> history;
  std::vector<PrintRow> prints;
  std::vector<double> t, depth;  // per node of a print
  std::vector<double> x, delta;  // per station of a print
  std::vector<double> eta;       // per row of a print
  std::vector<GeometryRow> geometry;
  bool halted = false;
  std::int32_t halt_case = 0;
  double halt_tau = 0;

 private:
  tarvex::History history_;
  tarvex::rvec<tarvex::maxstations> start_thickness_;
  std::int64_t print_ = 0;   // prints of the case so far
  double due_ = 0;           // the time the next print of the case is due at
  double prfreq_ = 0;
  double endtau_ = 0;
  void reserve(const tarvex::Run& run);
  template <class Temperature>
  void field(const tarvex::Run& run, double tau, double print_time, Temperature temperature);
  void set_last_print_time(double time);
};

}  // namespace pyrun
