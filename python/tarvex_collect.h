// The results of a tarvex run for Python, an observer: the surface records of
// every print (tarvex::output::surface_record, the columns of tarvex-surface.csv, then
// the print's number in its case and the time it was due at), the field of
// every print and of every case start (print 0; of tarvex::output::field_record), the
// history records of the start of every case and every step
// (tarvex::output::history_record), the body geometry of every case, and where a halt
// ended the run. Its arrays are reserved from the sizes each case announces
// (stations, rows, its time span over its step and print intervals), so that
// they grow once per case at most.
#pragma once

#include <cstdint>
#include <vector>

#include "python/rows.h"
#include "tarvex/output/history.h"
#include "tarvex/output/records.h"
#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"

namespace pyrun {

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
  using Get = results::Value (*)(const tarvex::output::FieldAt&);
  Collector();
  void case_started(const tarvex::Run& run) override;
  void step_ended(const tarvex::Run& run) override;
  void printed(const tarvex::Run& run) override;
  void case_ended(const tarvex::Run& run) override;
  void run_ended(const tarvex::Run& run, int status) override;

  Rows surface;  // the columns of surface_record, then print and print_time
  Rows history;  // of history_record
  std::vector<PrintRow> prints;
  std::vector<double> t, depth;  // per node of a print
  std::vector<double> x, delta;  // per station of a print
  std::vector<double> eta;       // per row of a print
  std::vector<GeometryRow> geometry;
  bool halted = false;
  std::int32_t halt_case = 0;
  double halt_tau = 0;

 private:
  Get t_, depth_, x_, eta_;  // the columns of the field record that the prints hold
  tarvex::output::RunThickness run_thickness_;
  tarvex::output::CaseThickness case_thickness_;
  std::int64_t print_ = 0;  // prints of the case so far
  double due_ = 0;          // the time the next print of the case is due at
  double prfreq_ = 0;
  double endtau_ = 0;
  void reserve(const tarvex::Run& run);
  template <class Temperature>
  void field(const tarvex::Run& run, double tau, double print_time, Temperature temperature);
  void history_records(const tarvex::Run& run, bool start);
  void set_last_print_time(double time);
};

}  // namespace pyrun
