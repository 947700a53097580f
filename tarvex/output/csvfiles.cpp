/*
 * Writes two CSV files as the run proceeds. run_started creates them with their header lines,
 * case_started notes each station's thickness, and printed adds the records. The order matters:
 * printed needs the files to exist and measures recession from the thickness noted for the current
 * case.
 */
#include "tarvex/output/csvfiles.h"

#include <cstdint>
#include <string_view>

#include "format/csv.h"
#include "tarvex/state/results.h"

namespace tarvex {

namespace {

constexpr std::string_view surfacefile = "tarvex-surface.csv";
constexpr std::string_view fieldfile = "tarvex-field.csv";
// These names and those of fieldnames follow the order of the num calls in printed; change both
// together.
constexpr std::string_view surfacenames = "case,tau,n,x,delta,recession,tsurf,tback,mdot,mcdot,msdot,qc,qr,qs,qcomb";
constexpr std::string_view fieldnames = "case,tau,n,m,x,eta,depth,t";

}  // namespace

void CsvFiles::run_started(const Run& run) {
  fio::create_csv(run.units, ucsvsurface, surfacefile, surfacenames);
  fio::create_csv(run.units, ucsvfield, fieldfile, fieldnames);
}

void CsvFiles::case_started(const Run& run) {
  for (int n = 1; n <= stations(run); ++n) start_thickness_(n) = thickness(run, n);
}

void CsvFiles::printed(const Run& run) {
  fio::Units& u = run.units;
  const std::int32_t ncase = case_number(run);
  const double tau = model_time(run);
  for (std::int32_t n = 1; n <= stations(run); ++n) {
    fio::CsvRecord r(u, ucsvsurface);
    r.num(ncase).num(tau).num(n).num(position(run, n)).num(thickness(run, n));
    // Positive when material is lost: 0.50 at the start and 0.48 now gives 0.02.
    r.num(start_thickness_(n) - thickness(run, n));
    r.num(surface_temperature(run, n)).num(back_face_temperature(run, n));
    r.num(mass_loss_rate(run, n)).num(oxidation_rate(run, n)).num(sublimation_rate(run, n));
    r.num(convective_heating(run, n)).num(radiative_heating(run, n)).num(net_heat_input(run, n));
    r.num(combustion_heat(run, n));
    r.end();
  }
  for (std::int32_t n = 1; n <= stations(run); ++n)
    for (std::int32_t m = 1; m <= rows(run); ++m) {
      fio::CsvRecord r(u, ucsvfield);
      r.num(ncase).num(tau).num(n).num(m).num(position(run, n)).num(eta(run, m)).num(depth(run, m, n));
      r.num(temperature(run, m, n));
      r.end();
    }
}

}  // namespace tarvex
