/*
 * Prints the duct report on the run's output unit through fixed FORTRAN-style formats, reading the
 * figures the solver left in the run and changing none of them. For a solved station, solvestation
 * calls the header once the iteration ends, then computes the point results and has them
 * tabulated; a failed station gets the summary instead. The hub and shroud rows gathered station
 * by station in the case state come out together at the end.
 */
#include "velmor/report.h"

#include <algorithm>

#include "format/write.h"

namespace velmor {
namespace {

constexpr format::Format pagefmt{"(1H1)"};
constexpr format::Format titlefmt{"(20X,20A4)"};

// In these formats the count before H must equal the length of its text, blanks included and
// across joined literals: 5HV/VCR takes five characters.
constexpr format::Format notconvergedfmt{
    "(120(1H*)/1HL,20X,83HA FULLY CONVERGED SOLUTION COULD NOT BE OBTAINED IN 1000 ITERATIONS AT "
    "THIS STATION/30X,30HTHE STREAM FUNCTION CHANGED BY,F6.3,32H BETWEEN THE LAST TWO "
    "ITERATIONS/1HL,   120(1H*))"};
constexpr format::Format chokedfmt{
    "(120(1H*)/1HL,24X,38HTHE PASSAGE IS CHOKED AT THIS STATION /26X,24HTHE CHOKING MASS FLOW IS "
    ",G12.4/1HL,120(1H*))"};
constexpr format::Format supersonicfmt{"(10X,56HSUPERSONIC MERIDIONAL VELOCITY COMPONENT AT THIS STATION)"};
constexpr format::Format sonicfmt{
    "(120(1H*)/1HL,30X,58HSONIC MERIDIONAL VELOCITY COMPONENT OCCURS AT THIS STATION/40X,41HTHIS "
    "MAY RESULT IN AN INACCURATE SOLUTION/120(1H*))"};

// The heading and the first row; the other rows follow with the reverted group.
constexpr format::Format pointheadfmt{
    "(3X,1HI,7X,1HV,13X,5HV/VCR,11X,5HVSUBM,12X,4HBETA,6X,      15HSTATIC PRESSURE,3X,15HSTREAM "
    "FUNCTION/(2X,I3,6G16.7))"};
constexpr format::Format pointrowfmt{"(2X,I3,6G16.7)"};

constexpr format::Format nosolutionfmt{"(10X,44HNO SOLUTION COULD BE FOUND IN 100 ITERATIONS)"};
constexpr format::Format restartabortfmt{
    "(10X,69HITERATION PROCEDURE HAD TO BE RESTARTED TO AVOID NEGATIVE TEMPERATURE/15X,67HRESTART "
    "PROCEDURE WAS ABORTED AFTER 1000 TOTAL NUMBER OF ITERATIONS)"};
constexpr format::Format extremesfmt{
    "(1x,64HTHE MAXIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS,G16.7/ 1X,64HTHE "
    "MINIMUM MASS FLOW FOR WHICH A SOLUTION COULD BE OBTAINED WAS,G16.7/1HL,80HTHE MAXIMUM VALUE "
    "OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS,G16.7/1X,80HTHE MINIMUM VALUE "
    "OF VSUBM AT THE HUB FOR WHICH A SOLUTION COULD BE OBTAINED WAS,G16.7/1HL,34HTHE TOTAL NUMBER "
    "OF ITERATIONS WAS,I7)"};
constexpr format::Format nsubfmt{"(' NSUB =',I7)"};
constexpr format::Format naddfmt{"(' NADD =',I7)"};

constexpr format::Format limitfmt{
    "(120(1H*)/1HL,20X,52HTHE LIMIT OF 100 STATIONS PER CASE HAS BEEN EXCEEDED/25X,47HOUTPUT IS "
    "GIVEN ONLY FOR THE FIRST 100 STATIONS/120(1H*))"};
constexpr format::Format hubheadfmt{"(' HUB OUTPUT DATA FOR ',I4,' STATIONS')"};
constexpr format::Format shroudheadfmt{"(' SHROUD OUTPUT DATA FOR',I4,' STATIONS')"};
// The heading and the first row; the other rows follow with the reverted group.
constexpr format::Format rowheadfmt{
    "(6X,8HDISTANCE,12X,1HV,11X,5HV/VCR,11X,7HV-SUB-M,11X,      4HBETA,7X,15HSTATIC "
    "PRESSURE/(2X,6G16.6))"};
constexpr format::Format rowfmt{"(2X,6G16.6)"};

// Same value as TOL in station.cpp, which ends the passes, and as the limit in unconverged(); the
// three must change together.
constexpr float streamtol = 0.001f;

// The column heading is part of the first row's format, so a count of 0 prints neither heading nor
// rows.
void writerows(Run& run, const endrow* rows, int count) {
  const int out = run.up.out;
  for (int k = 0; k < count; ++k) {
    format::write(run.units, out, k == 0 ? rowheadfmt : rowfmt, {format::Arg::array(rows[k].v, 6)});
  }
}

}  // namespace

void writetitle(Run& run, const std::int32_t (&title)[20]) {
  format::write(run.units, run.up.out, titlefmt, {format::Arg::raw(title, 20)});
}

void pagestart(Run& run, const std::int32_t (&title)[20]) {
  format::write(run.units, run.up.out, pagefmt);
  writetitle(run, title);
}

void stationheader(Run& run) {
  const solution& sol = run.sol;
  const int out = run.up.out;
  if (run.st.IPRINT != 0) pagestart(run, run.st.STATITLE);
  // Can hold only when the march limit stopped the passes; with LSFR nonzero solvestation has set
  // DELPSI to 0.
  if (sol.DELPSI > streamtol) format::write(run.units, out, notconvergedfmt, {sol.DELPSI});
  if (sol.ICONT == 10) format::write(run.units, out, chokedfmt, {sol.FLOW});
  // Both flags are cleared at the start of each march, so they describe the last one.
  if (sol.ISUPER == 1) format::write(run.units, out, supersonicfmt);
  if (sol.ISONIC == 1) format::write(run.units, out, sonicfmt);
}

void pointtable(Run& run) {
  if (run.st.IPRINT == 0) return;
  const solution& sol = run.sol;
  // Every second point, from hub to tip: with 101 points, i = 1, 3, ..., 101 gives 51 rows.
  for (std::int32_t i = 1; i <= npoints; i += 2) {
    const int p = i - 1;
    format::write(run.units, run.up.out, i == 1 ? pointheadfmt : pointrowfmt,
                  {i, sol.V[p], sol.VVCR[p], sol.VM[p], sol.BETA[p], sol.PS[p], sol.PSI[p]});
  }
}

void failuresummary(Run& run) {
  const solution& sol = run.sol;
  const int out = run.up.out;
  pagestart(run, run.st.STATITLE);
  // Both reasons may be printed, or neither when the root search returned a hub velocity of 0.
  if (sol.ICONT == 11) format::write(run.units, out, nosolutionfmt);
  if (sol.NTOT > 999) format::write(run.units, out, restartabortfmt);
  // If no march was completed, these are still the starting values from setup, such as 0 for FMAX
  // and 1.0E10 for FMIN.
  format::write(run.units, out, extremesfmt, {sol.FMAX, sol.FMIN, sol.VMAX, sol.VMIN, sol.NTOT});
  if (sol.NSUB > 0) format::write(run.units, out, nsubfmt, {sol.NSUB});
  if (sol.NADD > 0) format::write(run.units, out, naddfmt, {sol.NADD});
}

void casetables(Run& run, bool limit) {
  casestate& cs = run.cs;
  const int out = run.up.out;
  if (limit) format::write(run.units, out, limitfmt);
  pagestart(run, cs.RUNTITLE);
  // Keeps the row loop inside the hub and shroud arrays, whatever NSTA is.
  const int count = std::clamp(cs.NSTA, 0, maxstations);
  format::write(run.units, out, hubheadfmt, {cs.NSTA});
  writerows(run, cs.hub, count);
  format::write(run.units, out, shroudheadfmt, {cs.NSTA});
  writerows(run, cs.shroud, count);
}

}  // namespace velmor
