#include "tarvex/output/history.h"

#include <cstdint>
#include <string_view>

#include "format/csv.h"
#include "tarvex/state/results.h"

namespace tarvex {

namespace {

constexpr std::string_view historyfile = "tarvex-history.csv";
constexpr std::string_view historynames = "case,tau,n,x,delta,runrecession,tsurf,tback,mdot";

// One record per station; tsurf and tback from the field given.
template <class Temperature>
void records(const Run& run, const rvec<maxstations>& from, Temperature temperature) {
  const std::int32_t ncase = case_number(run);
  const double tau = step_time(run);
  const int s = rows(run);
  for (std::int32_t n = 1; n <= stations(run); ++n) {
    fio::CsvRecord r(run.units, ucsvhistory);
    r.num(ncase).num(tau).num(n).num(position(run, n)).num(thickness(run, n));
    r.num(from(n) - thickness(run, n));
    r.num(temperature(s, n)).num(temperature(1, n)).num(mass_loss_rate(run, n));
    r.end();
  }
}

}  // namespace

void HistoryFile::run_started(const Run& run) { fio::create_csv(run.units, ucsvhistory, historyfile, historynames); }

void HistoryFile::case_started(const Run& run) {
  // A station that no case had before starts its recession here.
  for (int n = run_stations_ + 1; n <= stations(run); ++n) run_thickness_(n) = thickness(run, n);
  if (stations(run) > run_stations_) run_stations_ = stations(run);
  // No sweep has been made yet: the field is the one the case starts from.
  records(run, run_thickness_, [&](int m, int n) { return start_temperature(run, m, n); });
}

void HistoryFile::step_ended(const Run& run) {
  records(run, run_thickness_, [&](int m, int n) { return temperature(run, m, n); });
}

}  // namespace tarvex
