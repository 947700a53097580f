// Sizing of the heat shield: the thinnest initial thickness profile deltao of
// the first case at which the back face (row 1 of the field) stays below a
// limit. The criterion of station N is Tb(N), the highest back-face temperature
// after any time step of any case of the run. Per station, every station gets a
// thickness with limit - tolerance <= Tb(N) <= limit; uniform, one factor on the
// given profile brings the largest Tb(N) into that band (band.h). The band must
// lie above the first case's initial back face, else the sizing is refused. A
// station whose Tb came with the last step of the run is marked rising: its
// back face may peak later, above the limit.
//
// The search runs the whole input once per iteration, on units that discard
// every file (a search run costs computing only): first one factor on the
// given profile for the hottest station (search.h), then, per station, every
// station from there (stations.h). The input is read once before any run: a
// later case that gives deltao again, or another number of stations, is
// refused. The sized profile is then run once more by the caller, as an
// ordinary run with all its files, with a Watcher that sets the profile.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format/run.h"
#include "format/units.h"
#include "tarvex/sizing/watcher.h"
#include "tarvex/state/arrays.h"
#include "tarvex/state/observer.h"

namespace tarvex::sizing {

// Where a search may start when the sizing of a nearby case is known (the
// samples of a margin study start from the nominal sizing, or from what the
// samples sized so far predict): its first run is at that profile, and it
// steers from there by how the back faces answered the thicknesses there.
struct Start {
  int l = 0;                        // stations; 0: no start, the search begins at the input's profile
  double deltao[maxstations] = {};  // per station: the profile of the first run
  double factor = 0;                // uniform: the factor on the input's profile of the first run
  // dTb(N)/d ln deltao(M), [N][M], as the nearby search last estimated it (per
  // station; uniform: slope[0][0], d max Tb / d ln factor); 0 where unknown.
  double slope[maxstations][maxstations] = {};
};

struct Goal {
  double limit = 0;        // the highest back-face temperature allowed
  double tolerance = 0.1;  // the band below the limit that a sized station lands in
  bool uniform = false;    // one factor on the whole given profile
  int maxruns = 40;        // search runs before the search gives up
  // How the lines of the sizing name a uniform sizing where they suggest one
  // (a front end names it by its option).
  std::string_view uniform_named = "a uniform sizing";
  const Start* start = nullptr;  // where the search begins (nullptr: at the input's profile)
};

struct Station {
  double x = 0;
  double given = 0;     // the thickness of the input
  double sized = 0;     // the sized thickness (when the search stopped: of the run in the table)
  double tb = 0;        // the back face at that thickness
  double when = 0;      // the time of tb
  bool known = false;   // tb and when were measured (the run did not end before)
  bool rising = false;  // tb came with the last step of the run: the back face was still rising at its end
};

struct Result {
  enum class End {
    sized,        // every station in its band; the profile is in the stations
    refused,      // the input cannot be sized (why), found before a search run or by the first one
    stopped,      // the search ended without a profile: why, and the best (or last) run in the stations
    interrupted,  // a search run was interrupted by the signal
  };
  End end = End::refused;
  std::string why;  // one line, for refused and stopped
  // refused: what failed (the input cannot be opened, is refused, ...), as
  // the run that found it ended, and its errno.
  format::Ending::Cause cause = format::Ending::Cause::none;
  int error = 0;
  int signal = 0;        // interrupted: the signal
  int runs = 0;          // search runs made
  int burnthroughs = 0;  // of them, runs that burnt through
  int steps = 0;         // time steps of the last run
  double last = 0;       // the time of its last step
  int l = 0;
  Station stations[maxstations];
  bool burnt_through = false;  // stopped: the last run burnt through
  bool best = false;           // stopped: the stations are those of the best run, not the last
  bool unrepeated = false;     // confirm(): the run with the sized profile did not repeat the search
  bool started = false;        // the search began at the goal's start (false: at the input's profile)
  // Sized: a start for a nearby case, the sized profile (or factor) with the
  // search's last estimate of the slopes (l = 0 when not sized).
  Start next;
};

// Sets up the units of every search run (their diagnostics, the name of the
// input, the interrupt) before they are made to discard every file.
using SetUp = std::function<void(format::Units& units)>;

// Sizes the first case of the input. others: observers that every search run
// gets before the sizing's own (a status line, the interrupt).
Result size(std::string_view input, const Goal& goal, const Observers& others, const SetUp& set_up);
// The same with the search runs' diagnostic lines into diagnostics (nullptr:
// standard error).
Result size(std::string_view input, const Goal& goal, const Observers& others, std::string* diagnostics);

// How the sizing ended, as its front ends tell it: sized (status 0), sized
// with a back face still rising at the end of the run (suspect, 1), refused,
// stopped or not repeated (failed, 2), interrupted (128 + the signal, no file
// written).
format::Ending ending(const Result& result);

// The stations whose back face was still rising at the end of the run
// ("station 3", "stations 1, 2, 3"), or "" when none was.
std::string rising_stations(const Result& result);

// The sized profile, to give to the final run (per station or uniform alike).
void profile(const Result& result, double* deltao);

// After the final run with the run files: its back face replaces the search's
// (the same computation; false, and result unrepeated, if it is not the same).
bool confirm(Result& result, const Watcher& final);

// The report: the goal, a table of the stations (x, given and sized thickness,
// Tb, its time, the margin to the limit), a line for each station still rising
// at the end of the run, the number of runs and the profile as a namelist line
// to paste into the input; one line a record.
std::vector<std::string> report(const Result& result, const Goal& goal, std::string_view input);

// The namelist line " deltao = v1, v2, ..." with the shortest decimal forms
// that read back to the same doubles.
std::string deltao_line(const double* deltao, int l);

}  // namespace tarvex::sizing
