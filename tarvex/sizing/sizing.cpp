// The search of a sizing: one search run after another on discarding units,
// first one factor on the given profile, then (per station) every station.
#include "tarvex/sizing/sizing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "format/format.h"
#include "format/text.h"
#include "portable/math.h"
#include "tarvex/run/driver.h"
#include "tarvex/run/timemarch.h"
#include "tarvex/sizing/figures.h"
#include "tarvex/sizing/search.h"
#include "tarvex/sizing/stations.h"

namespace tarvex::sizing {

namespace {

int held(int l) { return std::clamp(l, 0, maxstations); }

// One run of the whole input on units that discard every file, with the
// watcher behind the other observers; how it ended.
format::Ending discarding(std::string_view input, Watcher& watcher, const Observers& others, const SetUp& set_up) {
  format::Units units("tarvex");
  if (set_up) set_up(units);
  units.set_discard();
  Observers observers;
  observers.add(others);
  observers.add(watcher);
  const int status = run_program(units, observers, input);
  return format::ending_of(units, status);
}

// A list of stations that names more than one.
bool several(std::string_view stations) { return stations.find(',') != std::string_view::npos; }

// "1 search run", "2 search runs".
std::string search_runs(int k) { return format::cat(k, k == 1 ? " search run" : " search runs"); }

// Why the input cannot be sized, or "" when it can.
std::string refusal(const Watcher& scan, const Band& band) {
  if (scan.l == 0) return "the input holds no case to size";
  if (scan.refused_case != 0 && scan.refused_for_deltao)
    return format::cat("case ", scan.refused_case,
                       " gives deltao again: only the thickness of the first case is sized");
  if (scan.refused_case != 0)
    return format::cat("case ", scan.refused_case, " has l = ", scan.refused_l, " and the first case l = ", scan.l,
                       ": the stations must stay those of the first case");
  for (int n = 1; n <= scan.l; ++n) {
    const double d = scan.given[n - 1];
    if (!(std::isfinite(d) && d > 0))
      return format::cat("deltao(", n, ") = ", shortest(d), " of the first case is no thickness to size from");
  }
  // The band must lie above where the back face starts: a limit at or below
  // it has nothing to size, and a band that reaches down to it takes a layer
  // of any thickness, however thick, as sized.
  int hottest = 1;
  for (int n = 2; n <= scan.l; ++n)
    if (scan.start[n - 1] > scan.start[hottest - 1]) hottest = n;
  const double start = scan.start[hottest - 1];
  if (!(band.limit > start))
    return format::cat("the limit ", figure(band.limit), " is at or below the back face's initial temperature, ",
                       figure(start), " at station ", hottest, " of the first case");
  if (!(band.tolerance < band.limit - start))
    return format::cat("the tolerance ", figure(band.tolerance),
                       " is not below the limit minus the back face's initial temperature, ", figure(band.limit), " - ",
                       figure(start), " = ", figure(band.limit - start), " (station ", hottest, " of the first case)");
  return "";
}

// Why the uniform search stopped, or "" while it goes on.
std::string ending(const Search& s) {
  switch (s.state()) {
    case Search::State::toocold:
      return format::cat("the back face stays below the band even at a factor of ", figure(portable::exp(s.cold().u)),
                         " on the given profile: no thickness reaches the limit");
    case Search::State::toohot:
      return format::cat("the back face exceeds the limit even at a factor of ", figure(portable::exp(s.hot().u)),
                         " on the given profile: no thickness keeps it");
    case Search::State::narrowed:
      if (!s.hot().known)
        return format::cat("the profile burns through at a factor of ", figure(portable::exp(s.hot().u)),
                           " and its back face stays below the band at ", figure(portable::exp(s.cold().u)),
                           ": it burns through before the back face reaches the limit");
      return format::cat("the largest back face jumps from ", figure(s.hot().f),
                         " above the band's middle at a factor of ", figure(portable::exp(s.hot().u)), " to ",
                         figure(-s.cold().f), " below it at ", figure(portable::exp(s.cold().u)),
                         ": no factor puts it in the band");
    default: return "";
  }
}

// Why the per-station search stopped, or "" while it goes on.
std::string ending(const Stations& s, const Station* last) {
  const int n = s.culprit();
  const std::string at = n > 0 ? figure(last[n - 1].sized) : std::string();
  switch (s.state()) {
    case Stations::State::toocold:
      return format::cat("station ", n, ": the back face stays below the band even at a thickness of ", at, " (",
                         figure(smallest_factor), " of the given): no thickness reaches the limit");
    case Stations::State::toohot:
      return format::cat("station ", n, ": the back face exceeds the limit even at a thickness of ", at, " (",
                         figure(largest_factor), " times the given): no thickness keeps it");
    case Stations::State::burning:
      return format::cat("station ", n,
                         " burns through before its back face reaches the band (it burnt through just "
                         "below a thickness of ",
                         at, ")");
    case Stations::State::stalled: return "no step is left that brings the back faces nearer to the band";
    default: return "";
  }
}

// The profile and back faces of a completed search run.
struct Measured {
  double deltao[maxstations];
  double tb[maxstations];
};

// Why no profile met the band when the back faces jump: the largest change of
// a Tb between two runs whose thicknesses differ by less than 1e-4 (a smooth
// back face changes by far less there), when it is wider than the band, and
// the stations hottest at the last time step of the last run (still rising:
// their Tb moves with the times of the steps, which the thickness changes).
constexpr double nearly_equal = 1e-4;  // profiles apart by less than this in every log thickness

std::string hint(const Result& r, int l, const std::vector<Measured>& runs, double tolerance) {
  double jump = 0;
  for (std::size_t i = 0; i < runs.size(); ++i)
    for (std::size_t j = i + 1; j < runs.size(); ++j) {
      double apart = 0, change = 0;
      for (int n = 0; n < l; ++n) {
        apart = std::max(apart, std::fabs(portable::log(runs[i].deltao[n] / runs[j].deltao[n])));
        change = std::max(change, std::fabs(runs[i].tb[n] - runs[j].tb[n]));
      }
      if (apart < nearly_equal) jump = std::max(jump, change);
    }
  if (jump <= tolerance) return "";  // not what keeps them from the band
  std::string text =
      format::cat("; the back faces jump by up to ", brief(jump),
                  " between nearly equal profiles, as the time steps of the run change with the thickness");
  const std::string rising = rising_stations(r);
  if (!rising.empty())
    text +=
        format::cat(" (", rising, several(rising) ? " are" : " is", " hottest at the last time step, still rising)");
  return text + format::cat(": a tolerance above ", brief(jump), " may converge");
}

// The sizing of one input: its phases are the methods, its state the members.
class Sizer {
 public:
  Sizer(std::string_view input, const Goal& goal, const Observers& others, const SetUp& set_up)
      : input_(input),
        goal_(goal),
        others_(others),
        set_up_(set_up),
        band_{goal.limit, goal.tolerance},
        middle_(band_.middle()),
        factor_(goal.start != nullptr && goal.start->l != 0 && goal.uniform
                    ? Search(portable::log(goal.start->factor), band_, goal.start->slope[0][0])
                    : Search(0.0, band_)) {}

  Result size();

 private:
  void search();
  // One search run and what it measured.
  struct SearchRun {
    double deltao[maxstations];
    double factor = 0;      // the point of the factor search it was made at
    double u[maxstations];  // the point of the per-station search
    Watcher watcher{deltao};
    double f[maxstations];  // Tb minus the band's middle
    bool inband = false;    // every station in the band
  };
  // A completed run of the factor search, kept for the start per station.
  struct Previous {
    double u = 0;
    double tb[maxstations];
    double when[maxstations];
  };

  std::string_view input_;
  const Goal& goal_;
  const Observers& others_;
  const SetUp& set_up_;
  const Band band_;
  const double middle_;
  Watcher scan_;
  Result r_;
  int l_ = 0;
  Search factor_;
  Stations stations_{0, nullptr, Band{}};
  bool per_station_ = false;   // the factor search has handed over to the stations
  int station_runs_ = 0;       // runs of the per-station part
  Station best_[maxstations];  // per station: the stations of the best run so far
  std::vector<Measured> completed_;
  bool have_previous_ = false;
  Previous previous_;
  bool near_ = false;  // the first run is at the goal's start
  // Per station: each back face's slope as the whole profile moved (the start's
  // diagonal, or the factor search's last two runs), for a nearby case's start.
  double lumped_[maxstations] = {};

  bool refused();
  bool start_near(const SearchRun& run);
  void next_start();
  bool measure(int k, SearchRun& run);
  bool factor_step(const SearchRun& run);
  void start_per_station(const SearchRun& run);
  void station_step(const SearchRun& run);
  void why_stopped();
};

// Reads the input once and tells why it cannot be sized (r_.why).
bool Sizer::refused() {
  if (!std::isfinite(goal_.limit) || !(std::isfinite(goal_.tolerance) && goal_.tolerance > 0) || goal_.maxruns < 1) {
    r_.why = "the limit must be finite, the tolerance positive and the runs at least 1";
    r_.cause = format::Ending::Cause::other;
    return true;
  }
  scan_.read_only();
  const format::Ending scan = discarding(input_, scan_, {}, set_up_);
  if (scan.status != 0) {
    r_.why = scan.message;
    r_.cause = scan.cause;
    r_.error = scan.error;
    return true;
  }
  r_.why = refusal(scan_, band_);
  r_.cause = format::Ending::Cause::input_rejected;
  if (!r_.why.empty()) return true;
  r_.cause = format::Ending::Cause::none;
  l_ = scan_.l;
  r_.l = l_;
  if (const Start* start = goal_.start; start != nullptr && start->l != 0) {
    if (start->l != l_) {
      r_.why = format::cat("the start has ", start->l, " stations and the first case l = ", l_);
      return true;
    }
    for (int n = 1; n <= l_ && !goal_.uniform; ++n) {
      const double d = start->deltao[n - 1];
      if (!(std::isfinite(d) && d > 0)) {
        r_.why = format::cat("the start's deltao(", n, ") = ", shortest(d), " is no thickness to start from");
        return true;
      }
    }
    if (goal_.uniform && !(std::isfinite(start->factor) && start->factor > 0)) {
      r_.why = format::cat("the start's factor ", shortest(start->factor), " is no factor to start from");
      return true;
    }
    near_ = true;
  }
  double given[maxstations];
  for (int n = 1; n <= l_; ++n) given[n - 1] = portable::log(scan_.given[n - 1]);
  stations_ = Stations(l_, given, band_);
  return false;
}

// Search run k at the current point; false when it ends the sizing (r_.why).
bool Sizer::measure(int k, SearchRun& run) {
  const format::Ending ran = discarding(input_, run.watcher, others_, set_up_);
  const Watcher& w = run.watcher;
  r_.runs = k;
  r_.steps = w.steps;
  r_.last = w.last;
  r_.burnt_through = w.halt == burnthrough;
  if (r_.burnt_through) ++r_.burnthroughs;
  for (int n = 1; n <= l_; ++n)
    r_.stations[n - 1] = Station{w.x[n - 1],    scan_.given[n - 1], run.deltao[n - 1], w.tb[n - 1],
                                 w.when[n - 1], w.steps > 0,        w.rising(n)};
  if (ran.kind == format::Ending::Kind::interrupted) {
    r_.end = Result::End::interrupted;
    r_.signal = ran.status - 128;
    return false;
  }
  if (ran.status != 0) {
    // The first search run is the first that computes the input: what it
    // refuses, the sizing cannot start from.
    if (k == 1) {
      r_.end = Result::End::refused;
      r_.cause = ran.cause;
      r_.error = ran.error;
    }
    r_.why = k == 1 ? ran.message : format::cat("search run ", k, ": ", ran.message);
    return false;
  }
  if (!w.halt.empty() && !r_.burnt_through) {
    r_.why = format::cat("search run ", k, " halted: ", w.halt);
    return false;
  }
  for (int n = 1; n <= l_ && !r_.burnt_through; ++n)
    if (!std::isfinite(w.tb[n - 1])) {
      r_.why = format::cat("search run ", k, ": the back face of station ", n, " is ", shortest(w.tb[n - 1]));
      return false;
    }
  run.inband = !r_.burnt_through;
  for (int n = 1; n <= l_; ++n) {
    run.f[n - 1] = w.tb[n - 1] - middle_;
    run.inband = run.inband && band_.holds(w.tb[n - 1]);
  }
  if (!r_.burnt_through) {
    completed_.emplace_back();
    std::copy(run.deltao, run.deltao + l_, completed_.back().deltao);
    std::copy(w.tb, w.tb + l_, completed_.back().tb);
  }
  return true;
}

// The factor search takes the run; true when the sizing has ended (sized, or
// stopped with r_.why).
bool Sizer::factor_step(const SearchRun& run) {
  const Watcher& w = run.watcher;
  if (r_.burnt_through) {
    factor_.burnt_through();
  } else {
    factor_.measured(*std::max_element(w.tb, w.tb + l_));
  }
  if (factor_.state() == Search::State::inband && (goal_.uniform || run.inband)) {
    r_.end = Result::End::sized;
    return true;
  }
  r_.why = ending(factor_);
  if (!r_.why.empty()) return true;
  const bool bracketed = factor_.hot().has && factor_.hot().known && factor_.cold().has;
  if (!goal_.uniform && !r_.burnt_through &&
      (factor_.state() == Search::State::inband || (bracketed && have_previous_))) {
    start_per_station(run);
  } else if (!r_.burnt_through) {
    previous_.u = run.factor;
    std::copy(w.tb, w.tb + l_, previous_.tb);
    std::copy(w.when, w.when + l_, previous_.when);
    have_previous_ = true;
  }
  return false;
}

// Per station, once the factor has runs on both sides of the band (or has the
// hottest station in it): from the nearer of its last two runs, with the slopes
// between them (none after a single run).
void Sizer::start_per_station(const SearchRun& run) {
  const double at = run.factor;
  double u[maxstations], slope[maxstations], g[maxstations];
  double now = 0, then = 0;
  for (int n = 1; n <= l_; ++n) {
    g[n - 1] = have_previous_ ? previous_.tb[n - 1] - middle_ : run.f[n - 1];
    slope[n - 1] = have_previous_ ? (run.f[n - 1] - g[n - 1]) / (at - previous_.u) : 0.0;
    now += run.f[n - 1] * run.f[n - 1];
    then += g[n - 1] * g[n - 1];
  }
  const bool back = have_previous_ && then < now;
  for (int n = 1; n <= l_; ++n) u[n - 1] = portable::log(scan_.given[n - 1]) + (back ? previous_.u : at);
  stations_.start(u, back ? previous_.tb : run.watcher.tb, slope);
  std::copy(slope, slope + l_, lumped_);
  per_station_ = true;
  if (!back) {
    std::copy(r_.stations, r_.stations + l_, best_);
  } else {
    for (int n = 1; n <= l_; ++n)
      best_[n - 1] = Station{run.watcher.x[n - 1], scan_.given[n - 1],    portable::exp(u[n - 1]),
                             previous_.tb[n - 1],  previous_.when[n - 1], true};
  }
}

// The per-station search takes the run.
void Sizer::station_step(const SearchRun& run) {
  ++station_runs_;
  if (r_.burnt_through)
    stations_.burnt_through(run.watcher.burnt_through);
  else
    stations_.measured(run.watcher.tb);
  if (std::equal(run.u, run.u + l_, stations_.best_u())) std::copy(r_.stations, r_.stations + l_, best_);
}

// The search ended without a profile: why, and where it stopped.
void Sizer::why_stopped() {
  const bool searched = r_.why.empty() || stations_.state() == Stations::State::stalled;
  if (r_.why.empty())
    r_.why = format::cat("no profile put every back face in the band within ", search_runs(goal_.maxruns));
  if (searched) {
    const std::string jumps = hint(r_, l_, completed_, goal_.tolerance);
    if (!jumps.empty())
      r_.why += jumps;
    else if (station_runs_ >= 10)  // a search that had room to go
      r_.why += format::cat(
          "; where conduction along the surface evens the back faces out, their differences hardly follow the "
          "thicknesses: ",
          goal_.uniform_named, " sizes such a profile as a whole");
  }
  if (per_station_) {
    std::copy(best_, best_ + l_, r_.stations);
    r_.best = true;
  }
}

// Per station, the first run at the goal's start: the stations search from
// it with its slopes. False when it burnt through: the search then begins
// again at the input's profile (the run counts).
bool Sizer::start_near(const SearchRun& run) {
  near_ = false;
  if (r_.burnt_through) return false;
  double u[maxstations];
  for (int n = 1; n <= l_; ++n) u[n - 1] = portable::log(run.deltao[n - 1]);
  stations_.start(u, run.watcher.tb, goal_.start->slope);
  for (int n = 0; n < l_; ++n) lumped_[n] = goal_.start->slope[n][n];
  per_station_ = true;
  r_.started = true;
  std::copy(r_.stations, r_.stations + l_, best_);
  return true;
}

// The start of a nearby case: the sized profile and the slopes last estimated.
void Sizer::next_start() {
  Start& next = r_.next;
  next = Start{};
  next.l = l_;
  for (int n = 1; n <= l_; ++n) next.deltao[n - 1] = r_.stations[n - 1].sized;
  if (goal_.uniform) {
    next.factor = portable::exp(factor_.u());
    next.slope[0][0] = factor_.slope();
  } else {
    // The slopes of the whole profile's move, not the search's estimate of
    // how each station answers the others: where conduction along the surface
    // couples the stations strongly, a nearby case starts far better from
    // these (the coupled estimate, right along the search's own steps only,
    // sends its first step astray). Sized by the factor alone: the largest
    // back face's slope for each.
    for (int n = 0; n < l_; ++n) next.slope[n][n] = per_station_ ? lumped_[n] : factor_.slope();
  }
}

Result Sizer::size() {
  search();
  if (r_.end == Result::End::sized) next_start();
  return r_;
}

void Sizer::search() {
  if (refused()) return;
  r_.end = Result::End::stopped;
  r_.started = near_;
  for (int k = 1; k <= goal_.maxruns; ++k) {
    SearchRun run;
    run.factor = factor_.u();
    const bool first = near_ && !goal_.uniform;  // per station, the run at the goal's start
    for (int n = 1; n <= l_; ++n)
      run.deltao[n - 1] = first          ? goal_.start->deltao[n - 1]
                          : per_station_ ? portable::exp(stations_.u()[n - 1])
                                         : scan_.given[n - 1] * portable::exp(run.factor);
    std::copy(stations_.u(), stations_.u() + l_, run.u);
    if (!measure(k, run)) return;
    if (first) {
      if (!start_near(run)) {
        r_.started = false;
        continue;
      }
    } else if (!per_station_) {
      if (factor_step(run)) return;
      if (!per_station_) continue;
    } else {
      station_step(run);
    }
    if (stations_.state() == Stations::State::inband) {
      r_.end = Result::End::sized;
      return;
    }
    r_.why = ending(stations_, r_.stations);
    if (!r_.why.empty()) break;
  }
  why_stopped();
}

}  // namespace

Result size(std::string_view input, const Goal& goal, const Observers& others, const SetUp& set_up) {
  return Sizer(input, goal, others, set_up).size();
}

Result size(std::string_view input, const Goal& goal, const Observers& others, std::string* diagnostics) {
  return size(input, goal, others, [diagnostics](format::Units& units) { units.setup().diagnostics = diagnostics; });
}

format::Ending ending(const Result& r) {
  using Kind = format::Ending::Kind;
  switch (r.end) {
    case Result::End::interrupted:
      return {Kind::interrupted, 128 + r.signal, "",
              format::cat("interrupted in search run ", r.runs, " of the sizing; no file was written")};
    case Result::End::refused: return {Kind::failed, 2, "", r.why, r.cause, r.error};
    case Result::End::stopped: return {Kind::failed, 2, "", "sizing stopped: " + r.why};
    case Result::End::sized: break;
  }
  if (r.unrepeated)
    return {Kind::failed, 2, "", "the run with the sized profile did not repeat the back face of the search"};
  // Sized, but a back face may peak after the run: the profile may be too thin.
  const std::string rising = rising_stations(r);
  if (rising.empty()) return {Kind::ended, 0, "", ""};
  const bool one = !several(rising);
  return {Kind::suspect, 1, "",
          format::cat("sized, but the back face", one ? " of " : "s of ", rising, one ? " is" : " are",
                      " still rising at the end of the run: extend endtau")};
}

std::string rising_stations(const Result& result) {
  std::string list;
  int count = 0;
  for (int n = 1; n <= held(result.l); ++n)
    if (result.stations[n - 1].known && result.stations[n - 1].rising) {
      list += format::cat(count > 0 ? ", " : " ", n);
      ++count;
    }
  return count == 0 ? "" : (count == 1 ? "station" : "stations") + list;
}

void profile(const Result& result, double* deltao) {
  for (int n = 1; n <= result.l; ++n) deltao[n - 1] = result.stations[n - 1].sized;
}

bool confirm(Result& result, const Watcher& final) {
  bool same = final.l == result.l && final.steps == result.steps;
  for (int n = 1; n <= held(result.l); ++n) {
    Station& st = result.stations[n - 1];
    same = same && st.tb == final.tb[n - 1] && st.when == final.when[n - 1];
    st.tb = final.tb[n - 1];
    st.when = final.when[n - 1];
    st.rising = final.rising(n);
  }
  result.unrepeated = !same;
  return same;
}

}  // namespace tarvex::sizing
