/*
 * Copies what a run publishes into vectors for the calling thread to read once the run is over.
 * case_started must come before the prints of its case, since recession is the thickness kept
 * there minus the present one. run_ended then notes where a halt message ended the run.
 */
#include "python/tarvex_collect.h"

#include "tarvex/state/results.h"

namespace pyrun {

using namespace tarvex;

void Collector::case_started(const Run& run) {
  for (int n = 1; n <= stations(run); ++n) start_thickness_(n) = thickness(run, n);
}

void Collector::printed(const Run& run) {
  const std::int32_t ncase = case_number(run);
  const double tau = model_time(run);
  const int l = stations(run), s = rows(run);
  for (std::int32_t n = 1; n <= l; ++n)
    surface.push_back(SurfaceRow{ncase, tau, n, position(run, n), thickness(run, n),
                                 start_thickness_(n) - thickness(run, n), surface_temperature(run, n),
                                 back_face_temperature(run, n), mass_loss_rate(run, n), oxidation_rate(run, n),
                                 sublimation_rate(run, n), convective_heating(run, n), radiative_heating(run, n),
                                 net_heat_input(run, n), combustion_heat(run, n)});
  Field& f = field;
  // The sizes are taken before anything is pushed, so they are the offsets of this print's first
  // values. After one print of 3 stations by 5 rows, the next gets 15, 3 and 5.
  f.prints.push_back(FieldPrint{ncase, tau, l, s, f.t.size(), f.x.size(), f.eta.size()});
  for (int n = 1; n <= l; ++n) {
    f.x.push_back(position(run, n));
    for (int m = 1; m <= s; ++m) {
      f.t.push_back(temperature(run, m, n));
      f.depth.push_back(tarvex::depth(run, m, n));
    }
  }
  for (int m = 1; m <= s; ++m) f.eta.push_back(tarvex::eta(run, m));
}

void Collector::run_ended(const Run& run, int) {
  halted = !halt_message(run).empty();
  if (!halted) return;
  halt_case = case_number(run);
  halt_tau = model_time(run);
}

}  // namespace pyrun
