// The results of a tarvex run for Python, an observer: the surface records
// of every print (results::Collected of tarvex::output::surface_record, the columns
// of tarvex-surface.csv), the field of every print (of tarvex::output::field_record),
// and where a halt ended the run.
#pragma once

#include <cstdint>
#include <vector>

#include "results/collect.h"
#include "tarvex/output/records.h"
#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"

namespace pyrun {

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
// within a station row by row from the back face (as tarvex-field.csv), the
// columns t and depth of every node, x of every station, eta of every row.
struct Field {
  std::vector<FieldPrint> prints;
  std::vector<double> t, depth;
  std::vector<double> x, eta;
};

class Collector final : public tarvex::Observer {
 public:
  using Get = results::Value (*)(const tarvex::output::FieldAt&);
  Collector();
  void case_started(const tarvex::Run& run) override;
  void printed(const tarvex::Run& run) override;
  void run_ended(const tarvex::Run& run, int status) override;

  results::Collected surface;
  Field field;
  bool halted = false;
  std::int32_t halt_case = 0;
  double halt_tau = 0;

 private:
  tarvex::rvec<tarvex::maxstations> start_thickness_;
  Get t_, depth_, x_, eta_, case_, tau_;  // the columns of the field record that the prints hold
};

}  // namespace pyrun
