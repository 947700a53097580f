/*
 * Writes the results as two CSV tables while the run goes on. The first deck opened creates both
 * files with their headers; after that each finished station adds one record to the stations file
 * and, if its point table was printed, its points to the other. Fields are appended by position,
 * so the order of the calls must match the column names.
 */
#include "velmor/output/csvfiles.h"

#include <string_view>

#include "format/csv.h"
#include "velmor/results.h"

namespace velmor {

namespace {

constexpr std::string_view pointsfile = "velmor-points.csv";
constexpr std::string_view stationsfile = "velmor-stations.csv";
constexpr std::string_view pointnames = "deck,case,station,i,r,z,s,v,vvcr,vm,beta,ps,psi";
constexpr std::string_view stationnames =
    "deck,case,station,title,end,why,unconverged,supersonic,sonic,zmsfl,flow,delpsi,ntot,passes,nsub,nadd,"
    "fmax,fmin,vmax,vmin,rhub,rtip,zhub,ztip,points,"
    "dhub,vhub,vvcrhub,vmhub,betahub,pshub,dtip,vtip,vvcrtip,vmtip,betatip,pstip";

constexpr float streamtol = 0.001f;  // DELPSI above it: the not-converged message

// The reason lines of the failure summary, as codes.
std::string_view why(const solution& s) {
  // The double case is tested first, since either single test would hide it: ICONT 11 with NTOT
  // 1000 gives both codes.
  if (s.ICONT == 11 && s.NTOT > 999) return "nosolution;restartlimit";
  if (s.ICONT == 11) return "nosolution";
  if (s.NTOT > 999) return "restartlimit";
  return "vsubmzero";
}

// The point in the case tables: DISTANCE, V, V/VCR, VSUBM, BETA, PS.
void endrowfields(fio::CsvRecord& r, const endrow* row, bool solved) {
  // Six fields go out even without values, so that the columns behind them do not shift.
  for (int k = 0; k < 6; ++k) {
    if (solved && row != nullptr) {
      r.num(row->v[k]);
    } else {
      r.empty();
    }
  }
}

void points(const Run& run) {
  const std::string_view deck = deck_name(run);
  // Every second point, as in the printed table: 101 points give the 51 records i = 1, 3, ...,
  // 101.
  for (std::int32_t i = 1; i <= npoints; i += 2) {
    const Point p = point(run, i);
    fio::CsvRecord r(run.units, ucsvpoints);
    r.text(deck).num(case_number(run)).num(station_number(run)).num(i).num(p.r).num(p.z).num(p.s);
    r.num(p.v).num(p.vvcr).num(p.vm).num(p.beta).num(p.ps).num(p.psi);
    r.end();
  }
}

}  // namespace

void CsvFiles::deck_opened(const Run& run) {
  if (created_) return;  // a chained deck: the files of the run go on
  fio::create_csv(run.units, ucsvpoints, pointsfile, pointnames);
  fio::create_csv(run.units, ucsvstations, stationsfile, stationnames);
  created_ = true;
}

void CsvFiles::station_ended(const Run& run) {
  const station& st = run.st;
  const solution& s = run.sol;
  const Ending end = ending(run);
  // A choked station counts as solved here and keeps its flow and end rows.
  const bool solved = end != Ending::failed;
  fio::CsvRecord r(run.units, ucsvstations);
  r.text(deck_name(run)).num(case_number(run)).num(station_number(run)).text(station_title(run));
  if (solved) {
    r.text(end == Ending::choked ? "choked" : "solved").empty();
  } else {
    r.text("failed").text(why(s));
  }
  // Written as 1 or 0: a DELPSI of 0.02 gives 1, exactly the tolerance gives 0.
  r.num(std::int32_t{s.DELPSI > streamtol}).num(s.ISUPER).num(s.ISONIC);
  r.num(st.ZMSFL);
  if (solved) {
    r.num(s.FLOW);
  } else {
    r.empty();
  }
  r.num(s.DELPSI).num(s.NTOT).num(s.passes).num(s.NSUB).num(s.NADD);
  r.num(s.FMAX).num(s.FMIN).num(s.VMAX).num(s.VMIN);
  r.num(st.RHUB).num(st.RTIP).num(st.ZHUB).num(st.ZTIP);
  // The same test guards the call below, so this count agrees with the records written.
  r.num(std::int32_t{points_printed(run) ? (npoints + 1) / 2 : 0});
  endrowfields(r, hub_row(run), solved);
  endrowfields(r, shroud_row(run), solved);
  r.end();
  if (points_printed(run)) points(run);
}

}  // namespace velmor
