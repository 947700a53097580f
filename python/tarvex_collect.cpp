#include "python/tarvex_collect.h"

#include <string_view>

#include "tarvex/output/records.h"
#include "tarvex/state/results.h"

namespace pyrun {

using namespace tarvex;
using namespace tarvex::output;

namespace {

// The accessor of a column of the field record.
Collector::Get field_column(std::string_view name) { return results::find(field_record, name)->get; }

}  // namespace

Collector::Collector()
    : surface(surface_record),
      t_(field_column("t")),
      depth_(field_column("depth")),
      x_(field_column("x")),
      eta_(field_column("eta")),
      case_(field_column("case")),
      tau_(field_column("tau")) {}

void Collector::case_started(const Run& run) {
  for (int n = 1; n <= stations(run); ++n) start_thickness_(n) = thickness(run, n);
}

void Collector::printed(const Run& run) {
  const int l = stations(run), s = rows(run);
  for (int n = 1; n <= l; ++n) surface.add(surface_record, SurfaceAt{run, n, start_thickness_});
  Field& f = field;
  const FieldAt first{run, 1, 1};
  f.prints.push_back(FieldPrint{case_(first).i, tau_(first).d, l, s, f.t.size(), f.x.size(), f.eta.size()});
  for (int n = 1; n <= l; ++n) {
    f.x.push_back(x_(FieldAt{run, 1, n}).d);
    for (int m = 1; m <= s; ++m) {
      f.t.push_back(t_(FieldAt{run, m, n}).d);
      f.depth.push_back(depth_(FieldAt{run, m, n}).d);
    }
  }
  for (int m = 1; m <= s; ++m) f.eta.push_back(eta_(FieldAt{run, m, 1}).d);
}

void Collector::run_ended(const Run& run, int) {
  halted = !halt_message(run).empty();
  if (!halted) return;
  halt_case = case_number(run);
  halt_tau = model_time(run);
}

}  // namespace pyrun
