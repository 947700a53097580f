// The results of a tarvex run for Python, an observer: a record per station at
// every print (the columns of tarvex-surface.csv), the field of every print,
// and where a halt ended the run.
#pragma once

#include <cstdint>
#include <vector>

#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"

namespace pyrun {

// A record of tarvex-surface.csv, by its column names (the integers as wide
// as the reals: no padding between the columns).
struct SurfaceRow {
  std::int64_t ncase;
  double tau;
  std::int64_t n;
  double x, delta, recession, tsurf, tback, mdot, mcdot, msdot, qc, qr, qs, qcomb;
};

// The field of one print: stations (nodes along) by rows (nodes through) from
// offset in the node arrays of the collector.
struct FieldPrint {
  std::int32_t ncase;
  double tau;
  int l, s;
  std::size_t nodes;     // offset of its first node in t and depth
  std::size_t stations;  // offset of its first station in x
  std::size_t rows;      // offset of its first row in eta
};

// The fields of every print of a run: of every print, station by station and
// within a station row by row from the back face (as tarvex-field.csv).
struct Field {
  std::vector<FieldPrint> prints;
  std::vector<double> t, depth;
  std::vector<double> x, eta;
};

class Collector final : public tarvex::Observer {
 public:
  void case_started(const tarvex::Run& run) override;
  void printed(const tarvex::Run& run) override;
  void run_ended(const tarvex::Run& run, int status) override;

  std::vector<SurfaceRow> surface;
  Field field;
  bool halted = false;
  std::int32_t halt_case = 0;
  double halt_tau = 0;

 private:
  tarvex::rvec<tarvex::maxstations> start_thickness_;
};

}  // namespace pyrun
