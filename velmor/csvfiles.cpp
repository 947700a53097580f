/*
 * Turns the state of a run into CSV records: one summary per station, followed, for a solved
 * station with printing switched on, by one record for every second point of its line. csvopen has
 * to come before csvstation, which writes to the units connected there. Fields are appended by
 * position, so the order of calls on a record must match the header strings, and a value that does
 * not exist still takes an empty field.
 */
#include "velmor/csvfiles.h"

#include <string_view>

#include "format/csv.h"
#include "velmor/solution.h"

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

std::string_view trimright(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return s.substr(0, n);
}

// The 80 characters of the station title without the blanks behind them.
std::string_view title(const station& st) {
  return trimright(std::string_view(reinterpret_cast<const char*>(st.STATITLE), sizeof st.STATITLE));
}

// The reason lines of the failure summary, as codes.
std::string_view why(const solution& s) {
  // The double condition comes first, since either single test would hide the other reason: ICONT
  // 11 with NTOT 1000 gives both codes. A failure with neither gives vsubmzero.
  if (s.ICONT == 11 && s.NTOT > 999) return "nosolution;restartlimit";
  if (s.ICONT == 11) return "nosolution";
  if (s.NTOT > 999) return "restartlimit";
  return "vsubmzero";
}

// The point in the case tables: DISTANCE, V, V/VCR, VSUBM, BETA, PS.
void endrowfields(fio::CsvRecord& r, const endrow& row, bool solved) {
  for (float v : row.v) {
    if (solved) {
      r.num(v);
    } else {
      // An empty field for each value keeps the later columns in place.
      r.empty();
    }
  }
}

void points(Run& run) {
  const station& st = run.st;
  const solution& s = run.sol;
  const std::string_view deck = run.units.name(run.up.in);
  for (std::int32_t i = 1; i <= npoints; i += 2) {
    const int p = i - 1;
    // z along the straight station line, as the program places r.
    const float f = static_cast<float>(p) / 100.0f;
    // Point i = 51 has p = 50 and f = 0.5, so ZHUB 1 and ZTIP 3 give z = 2.
    const float z = st.ZHUB + f * (st.ZTIP - st.ZHUB);
    fio::CsvRecord r(run.units, ucsvpoints);
    r.text(deck).num(run.ncase).num(run.cs.NSTA).num(i).num(s.R[p]).num(z).num(s.S[p]);
    r.num(s.V[p]).num(s.VVCR[p]).num(s.VM[p]).num(s.BETA[p]).num(s.PS[p]).num(s.PSI[p]);
    r.end();
  }
}

}  // namespace

void csvopen(Run& run) {
  // One unit stands for both, as the two files are created together below.
  if (run.units.is_open(ucsvpoints)) return;  // a chained deck: the files of the run go on
  fio::csvcreate(run.units, ucsvpoints, pointsfile, pointnames);
  fio::csvcreate(run.units, ucsvstations, stationsfile, stationnames);
}

void csvstation(Run& run) {
  const station& st = run.st;
  const solution& s = run.sol;
  const casestate& cs = run.cs;
  const bool solved = s.solved;
  const bool printed = solved && st.IPRINT != 0;
  fio::CsvRecord r(run.units, ucsvstations);
  r.text(run.units.name(run.up.in)).num(run.ncase).num(cs.NSTA).text(title(st));
  if (solved) {
    r.text(s.ICONT == 10 ? "choked" : "solved").empty();
  } else {
    r.text("failed").text(why(s));
  }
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
  // (101 + 1) / 2 = 51, the number of records the loop in points writes.
  r.num(std::int32_t{printed ? (npoints + 1) / 2 : 0});
  const bool stored = cs.NSTA >= 1 && cs.NSTA <= maxstations;
  // Row 0 only keeps the index inside the tables when NSTA is out of range; its values are not
  // written then, because solved && stored is false.
  const int row = stored ? cs.NSTA - 1 : 0;
  endrowfields(r, cs.hub[row], solved && stored);
  endrowfields(r, cs.shroud[row], solved && stored);
  r.end();
  if (printed) points(run);
}

}  // namespace velmor
