#include "tarvex/sizing/sizing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "format/format.h"
#include "format/text.h"
#include "portable/math.h"
#include "tarvex/run/checkinput.h"
#include "tarvex/run/driver.h"
#include "tarvex/run/timemarch.h"
#include "tarvex/sizing/search.h"
#include "tarvex/sizing/stations.h"

namespace tarvex::sizing {

namespace {

// The shortest decimal form that reads back to the same double.
std::string shortest(double v) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, v).ptr;
  return std::string(text, static_cast<std::size_t>(end - text));
}

// A value for a line of text, with at most digits significant digits.
std::string figure(double v, int digits = 10) {
  char text[64];
  auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::general, digits).ptr;
  return std::string(text, static_cast<std::size_t>(end - text));
}

std::string brief(double v) { return figure(v, 3); }

bool gave(const fio::Group& group, std::string_view name) {
  for (std::size_t i = 0; i < group.members.size() && i < group.given.size(); ++i)
    if (group.members[i].name == name) return group.given[i];
  return false;
}

int stations(int l) { return std::clamp(l, 0, maxstations); }

}  // namespace

// ---------------------------------------------------------------- Watcher

Watcher::Watcher(const double* profile) : profile_(profile) {}

void Watcher::attach(Run& run) {
  forward_ = run.watchers;
  run.watchers = {this, stepdone, caseread};
}

bool Watcher::caseread(void* context, Run& run, const fio::Group& group) {
  Watcher& w = *static_cast<Watcher*>(context);
  if (run.ncase == 1) {
    // Reading only, the case is checked here, as its run would check it, so
    // that the number of stations can be trusted.
    if (w.readonly_) checkinput(run);
    w.l = run.in.l;
    const int l = stations(w.l);
    for (int n = 1; n <= l; ++n) w.given[n - 1] = run.in.deltao(n);
    if (w.profile_ != nullptr)
      for (int n = 1; n <= l; ++n) run.in.deltao(n) = w.profile_[n - 1];
  } else if (w.refused == 0 && (gave(group, "deltao") || run.in.l != w.l)) {
    w.refused = run.ncase;
    w.deltao = gave(group, "deltao");
    w.refusedl = run.in.l;
  }
  bool go = !w.readonly_;
  if (w.forward_.caseread != nullptr && !w.forward_.caseread(w.forward_.context, run, group)) go = false;
  return go;
}

void Watcher::stepdone(void* context, const Run& run) {
  Watcher& w = *static_cast<Watcher*>(context);
  const int l = stations(run.in.l);
  if (w.steps == 0)
    for (int n = 1; n <= l; ++n) w.x[n - 1] = run.pk.x(n);
  // The time of the step just made: tauo, before pk.tau moved on to the next.
  // A temperature that is not a number stays the record.
  for (int n = 1; n <= l; ++n) {
    const double v = run.pk.ttf(1, n);
    double& top = w.tb[n - 1];
    if (w.steps > 0 && std::isnan(top)) continue;
    if (w.steps == 0 || !(v <= top)) {
      top = v;
      w.when[n - 1] = run.in.tauo;
    }
  }
  ++w.steps;
  w.last = run.in.tauo;
  if (w.forward_.stepdone != nullptr) w.forward_.stepdone(w.forward_.context, run);
}

void Watcher::ended(const Run& run) {
  halt = run.halt;
  if (halt != burnthrough) return;
  const int l = stations(run.in.l);
  for (int n = 1; n <= l; ++n) burnt[n - 1] = !(run.pk.delta(n) > run.in.deltmin);
}

// ---------------------------------------------------------------- the search

namespace {

// One run of the whole input on units that discard every file; the status it
// ended with.
int discarding(std::string_view input, Watcher& w, const watch& forward, std::string* diagnostics) {
  fio::Units units("tarvex");
  units.set_discard();
  units.set_diagnostics(diagnostics);
  int status = 0;
  auto run = std::make_unique<Run>(units);
  run->watchers = forward;
  w.attach(*run);
  try {
    driver(*run, input);
  } catch (const fio::RunEnd& end) {
    status = end.status;
  }
  w.ended(*run);
  return units.close_all(status);
}

// Why the input cannot be sized, or "" when it can.
std::string refusal(const Watcher& scan) {
  if (scan.l == 0) return "the input holds no case to size";
  if (scan.refused != 0 && scan.deltao)
    return fio::cat("case ", scan.refused, " gives deltao again: only the thickness of the first case is sized");
  if (scan.refused != 0)
    return fio::cat("case ", scan.refused, " has l = ", scan.refusedl, " and the first case l = ", scan.l,
                    ": the stations must stay those of the first case");
  for (int n = 1; n <= scan.l; ++n) {
    const double d = scan.given[n - 1];
    if (!(std::isfinite(d) && d > 0))
      return fio::cat("deltao(", n, ") = ", shortest(d), " of the first case is no thickness to size from");
  }
  return "";
}

// Why the uniform search stopped, or "" while it goes on.
std::string ending(const Search& s) {
  switch (s.state()) {
    case Search::State::toocold:
      return fio::cat("the back face stays below the band even at a factor of ", figure(pm::exp(s.cold().u)),
                      " on the given profile: no thickness reaches the limit");
    case Search::State::toohot:
      return fio::cat("the back face exceeds the limit even at a factor of ", figure(pm::exp(s.hot().u)),
                      " on the given profile: no thickness keeps it");
    case Search::State::narrowed:
      if (!s.hot().known)
        return fio::cat("the profile burns through at a factor of ", figure(pm::exp(s.hot().u)),
                        " and its back face stays below the band at ", figure(pm::exp(s.cold().u)),
                        ": it burns through before the back face reaches the limit");
      return fio::cat("the largest back face jumps from ", figure(s.hot().f), " above the band's middle at a factor of ",
                      figure(pm::exp(s.hot().u)), " to ", figure(-s.cold().f), " below it at ",
                      figure(pm::exp(s.cold().u)), ": no factor puts it in the band");
    default:
      return "";
  }
}

// Why the per-station search stopped, or "" while it goes on.
std::string ending(const Stations& s, const Station* last) {
  const int n = s.culprit();
  const std::string at = n > 0 ? figure(last[n - 1].sized) : std::string();
  switch (s.state()) {
    case Stations::State::toocold:
      return fio::cat("station ", n, ": the back face stays below the band even at a thickness of ", at, " (",
                      figure(Stations::smallest), " of the given): no thickness reaches the limit");
    case Stations::State::toohot:
      return fio::cat("station ", n, ": the back face exceeds the limit even at a thickness of ", at, " (",
                      figure(Stations::largest), " times the given): no thickness keeps it");
    case Stations::State::burning:
      return fio::cat("station ", n, " burns through before its back face reaches the band (it burnt through just "
                      "below a thickness of ", at, ")");
    case Stations::State::stalled:
      return "no step is left that brings the back faces nearer to the band";
    default:
      return "";
  }
}

// The profiles and back faces of the completed search runs.
struct Measured {
  double deltao[maxstations];
  double tb[maxstations];
};

// Why no profile met the band when the back faces jump: the largest change of
// a Tb between two runs whose thicknesses differ by less than 1e-4 (a smooth
// back face changes by far less there), when it is wider than the band, and
// the stations hottest at the last time step of the last run (still rising:
// their Tb moves with the times of the steps, which the thickness changes).
std::string hint(const Result& r, int l, const std::vector<Measured>& runs, double tolerance) {
  double jump = 0;
  for (std::size_t i = 0; i < runs.size(); ++i)
    for (std::size_t j = i + 1; j < runs.size(); ++j) {
      double apart = 0, change = 0;
      for (int n = 0; n < l; ++n) {
        apart = std::max(apart, std::fabs(pm::log(runs[i].deltao[n] / runs[j].deltao[n])));
        change = std::max(change, std::fabs(runs[i].tb[n] - runs[j].tb[n]));
      }
      if (apart < 1e-4) jump = std::max(jump, change);
    }
  if (jump <= tolerance) return "";  // not what keeps them from the band
  std::string rising;
  int count = 0;
  for (int n = 1; n <= l; ++n) {
    const Station& st = r.stations[n - 1];
    if (st.known && st.when == r.last) {
      rising += (count > 0 ? ", " : " ") + std::to_string(n);
      ++count;
    }
  }
  std::string text = fio::cat("; the back faces jump by up to ", brief(jump),
                              " between nearly equal profiles, as the time steps of the run change with the thickness");
  if (count > 0)
    text += fio::cat(" (", count == 1 ? "station" : "stations", rising, count == 1 ? " is" : " are",
                     " hottest at the last time step, still rising)");
  return text + fio::cat(": a tolerance above ", brief(jump), " may converge");
}

}  // namespace

Result size(std::string_view input, const Goal& goal, const watch& forward, std::string* diagnostics) {
  Result r;
  if (!std::isfinite(goal.limit) || !(std::isfinite(goal.tolerance) && goal.tolerance > 0) || goal.maxruns < 1) {
    r.why = "the limit must be finite, the tolerance positive and the runs at least 1";
    return r;
  }
  Watcher scan;
  scan.readonly();
  if (discarding(input, scan, {}, diagnostics) != 0) return r;  // its diagnostic has said why
  r.why = refusal(scan);
  if (!r.why.empty()) return r;

  const int l = scan.l;
  r.l = l;
  const double half = goal.tolerance / 2;
  const double middle = goal.limit - half;
  // First one factor on the given profile, for the hottest station; per
  // station, the stations then go their own ways from there.
  Search factor(0.0, half);
  double given[maxstations];
  for (int n = 1; n <= l; ++n) given[n - 1] = pm::log(scan.given[n - 1]);
  Stations each(l, given, half);
  bool refining = false;
  int refined = 0;            // runs of the per-station part
  Station best[maxstations];  // per station: the stations of the best run so far
  std::vector<Measured> runs;
  double before = 0;          // the factor of the previous completed run of the factor
  double beforetb[maxstations], beforewhen[maxstations];
  bool previous = false;

  r.end = Result::End::stopped;
  for (int k = 1; k <= goal.maxruns; ++k) {
    const double at = factor.u();
    double deltao[maxstations];
    for (int n = 1; n <= l; ++n) deltao[n - 1] = refining ? pm::exp(each.u()[n - 1]) : scan.given[n - 1] * pm::exp(at);
    double tried[maxstations];
    std::copy(each.u(), each.u() + l, tried);
    Watcher w(deltao);
    const int status = discarding(input, w, forward, diagnostics);
    r.runs = k;
    r.steps = w.steps;
    r.last = w.last;
    r.burnt = w.halt == burnthrough;
    if (r.burnt) ++r.burnts;
    for (int n = 1; n <= l; ++n)
      r.stations[n - 1] = Station{w.x[n - 1], scan.given[n - 1], deltao[n - 1], w.tb[n - 1], w.when[n - 1], w.steps > 0};
    if (status != 0) {
      r.why = fio::cat("search run ", k, " ended with status ", status);
      return r;
    }
    if (!w.halt.empty() && !r.burnt) {
      r.why = fio::cat("search run ", k, " halted: ", w.halt);
      return r;
    }
    for (int n = 1; n <= l && !r.burnt; ++n)
      if (!std::isfinite(w.tb[n - 1])) {
        r.why = fio::cat("search run ", k, ": the back face of station ", n, " is ", shortest(w.tb[n - 1]));
        return r;
      }
    double f[maxstations];
    bool inband = !r.burnt;
    for (int n = 1; n <= l; ++n) {
      f[n - 1] = w.tb[n - 1] - middle;
      inband = inband && std::fabs(f[n - 1]) <= half;
    }
    if (!r.burnt) {
      runs.emplace_back();
      std::copy(deltao, deltao + l, runs.back().deltao);
      std::copy(w.tb, w.tb + l, runs.back().tb);
    }

    if (!refining) {
      double top = w.tb[0];
      for (int n = 2; n <= l; ++n) top = std::max(top, w.tb[n - 1]);
      if (r.burnt)
        factor.toothin();
      else
        factor.measured(top - middle);
      if (factor.state() == Search::State::inband && (goal.uniform || inband)) {
        r.end = Result::End::sized;
        return r;
      }
      r.why = ending(factor);
      if (!r.why.empty()) return r;
      const bool bracketed = factor.hot().has && factor.hot().known && factor.cold().has;
      if (!goal.uniform && !r.burnt && (factor.state() == Search::State::inband || (bracketed && previous))) {
        // Per station, once the factor has runs on both sides of the band (or
        // has the hottest station in it): from the nearer of its last two runs,
        // with the slopes between them (none after a single run).
        double u[maxstations], slope[maxstations], g[maxstations];
        double now = 0, then = 0;
        for (int n = 1; n <= l; ++n) {
          g[n - 1] = previous ? beforetb[n - 1] - middle : f[n - 1];
          slope[n - 1] = previous ? (f[n - 1] - g[n - 1]) / (at - before) : 0.0;
          now += f[n - 1] * f[n - 1];
          then += g[n - 1] * g[n - 1];
        }
        const bool back = previous && then < now;
        for (int n = 1; n <= l; ++n) u[n - 1] = pm::log(scan.given[n - 1]) + (back ? before : at);
        each.start(u, back ? g : f, slope);
        refining = true;
        if (!back) std::copy(r.stations, r.stations + l, best);
        else
          for (int n = 1; n <= l; ++n)
            best[n - 1] = Station{w.x[n - 1], scan.given[n - 1], pm::exp(u[n - 1]), beforetb[n - 1], beforewhen[n - 1],
                                  true};
      } else if (!r.burnt) {
        before = at;
        std::copy(w.tb, w.tb + l, beforetb);
        std::copy(w.when, w.when + l, beforewhen);
        previous = true;
      }
      if (!refining) continue;
    } else {
      ++refined;
      if (r.burnt)
        each.burnt(w.burnt);
      else
        each.measured(f);
      if (std::equal(tried, tried + l, each.bestu())) std::copy(r.stations, r.stations + l, best);
    }
    if (each.state() == Stations::State::inband) {
      r.end = Result::End::sized;
      return r;
    }
    r.why = ending(each, r.stations);
    if (!r.why.empty()) break;
  }
  const bool searched = r.why.empty() || each.state() == Stations::State::stalled;
  if (r.why.empty())
    r.why = fio::cat("no profile put every back face in the band within ", goal.maxruns, " search runs");
  if (searched) {
    const std::string jumps = hint(r, l, runs, goal.tolerance);
    if (!jumps.empty())
      r.why += jumps;
    else if (refined >= 10)  // a search that had room to go
      r.why += "; where conduction along the surface evens the back faces out, their differences hardly follow "
               "the thicknesses: a uniform sizing sizes such a profile as a whole";
  }
  if (refining) {
    // Where the search stopped: its best run.
    std::copy(best, best + l, r.stations);
    r.best = true;
  }
  return r;
}

void profile(const Result& result, double* deltao) {
  for (int n = 1; n <= result.l; ++n) deltao[n - 1] = result.stations[n - 1].sized;
}

bool confirm(Result& result, const Watcher& final) {
  bool same = final.l == result.l && final.steps == result.steps;
  for (int n = 1; n <= stations(result.l); ++n) {
    Station& st = result.stations[n - 1];
    same = same && st.tb == final.tb[n - 1] && st.when == final.when[n - 1];
    st.tb = final.tb[n - 1];
    st.when = final.when[n - 1];
  }
  return same;
}

// ---------------------------------------------------------------- report

std::string deltaoline(const double* deltao, int l) {
  std::string line = " deltao =";
  for (int n = 1; n <= l; ++n) line += (n > 1 ? ", " : " ") + shortest(deltao[n - 1]);
  return line;
}

namespace {

constexpr fio::Format tablehead{
    "(1X,'station',14X,'x',3X,'given thickness',3X,A15,14X,'Tb',4X,'time of Tb',6X,'margin')"};
constexpr fio::Format tablerow{"(1X,I7,ES15.6,ES18.7,ES18.7,F16.4,F14.4,F12.4)"};
constexpr fio::Format tableblank{"(1X,I7,15X,ES18.7,ES18.7,15X,'-',13X,'-',11X,'-')"};

// The records that body writes with the format engine, one line each.
template <class Body>
void records(std::vector<std::string>& lines, Body body) {
  fio::Units text("tarvex", false);
  text.open_memory_out(1);
  body(text, 1);
  const std::string& all = text.memory_out(1);
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = all.find('\n', at);
    lines.push_back(all.substr(at, end - at));
    at = end + 1;
  }
}

}  // namespace

std::vector<std::string> report(const Result& r, const Goal& goal, std::string_view input) {
  std::vector<std::string> lines;
  const bool sized = r.end == Result::End::sized;
  lines.push_back(fio::cat(" Sizing of ", input, ": the back face at most ", figure(goal.limit), ", band ",
                           figure(goal.limit - goal.tolerance), " to ", figure(goal.limit)));
  if (goal.uniform && r.l > 0 && r.stations[0].given > 0)
    lines.push_back(fio::cat(" Uniform: one factor on the given profile, ", sized ? "" : "last ", "factor ",
                             figure(r.stations[0].sized / r.stations[0].given), ", the largest Tb in the band"));
  else
    lines.push_back(" Per station: each station its own thickness, every Tb in the band");
  lines.push_back("");
  records(lines, [&](fio::Units& u, int unit) {
    const std::string_view column = sized ? "sized thickness" : r.best ? " best thickness" : " last thickness";
    fio::write(u, unit, tablehead, {column});
    for (std::int32_t n = 1; n <= r.l; ++n) {
      const Station& st = r.stations[n - 1];
      const double margin = goal.limit - st.tb;
      if (st.known)
        fio::write(u, unit, tablerow, {n, st.x, st.given, st.sized, st.tb, st.when, margin});
      else
        fio::write(u, unit, tableblank, {n, st.given, st.sized});
    }
  });
  lines.push_back("");
  double deltao[maxstations];
  profile(r, deltao);
  if (sized) {
    lines.push_back(fio::cat(" ", r.runs, r.runs == 1 ? " search run" : " search runs",
                             r.burnts == 0 ? "" : fio::cat(" (", r.burnts, " burnt through)"),
                             ", then one run with the run files"));
    lines.push_back(" The sized profile, for the group of the first case (in place of its deltao, or after it):");
  } else {
    lines.push_back(fio::cat(" Stopped after ", r.runs, r.runs == 1 ? " search run: " : " search runs: ", r.why));
    if (r.burnt && !r.best) lines.push_back(" The last run burnt through (Tb up to the halt).");
    lines.push_back(r.best ? " The best profile found:" : " The last profile tried:");
  }
  lines.push_back(deltaoline(deltao, r.l));
  return lines;
}

}  // namespace tarvex::sizing
