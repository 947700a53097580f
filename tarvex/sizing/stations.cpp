/*
 * Seeks the log thickness of each station that puts its back face in the band, by Newton steps on
 * a matrix of slopes that completed runs correct. A start takes over a run already made; the
 * caller then runs at u_ and hands the outcome to measured or burnt_through, which set the next u_
 * or end the search through state_. ub_, fb_ and tbb_ hold the best run so far, and steps leave
 * from there, not from the last run. trust_ caps a step, lo_ and hi_ the thicknesses.
 */
#include "tarvex/sizing/stations.h"

#include <algorithm>
#include <cmath>

#include "portable/math.h"

namespace tarvex::sizing {

namespace {

constexpr double doubling = 0.6931471805599453;  // ln 2
constexpr double leaststep = 1e-7;               // a largest step below this: nothing left to try
constexpr double clearance = 1e-6;               // a station stays this much thicker (in u) than one that burnt through

double squares(const double* f, int l) {
  double s = 0;
  for (int n = 0; n < l; ++n) s += f[n] * f[n];
  return s;
}

// Solves a x = b (order l) by elimination with partial pivoting; false when a
// is singular.
bool solve(double (*a)[maxstations], double* b, double* x, int l) {
  for (int k = 0; k < l; ++k) {
    int p = k;
    for (int i = k + 1; i < l; ++i)
      if (std::fabs(a[i][k]) > std::fabs(a[p][k])) p = i;
    // Written as a negation so that a NaN pivot counts as singular too.
    if (!(std::fabs(a[p][k]) > 0)) return false;
    if (p != k) {
      for (int j = 0; j < l; ++j) std::swap(a[k][j], a[p][j]);
      std::swap(b[k], b[p]);
    }
    for (int i = k + 1; i < l; ++i) {
      const double m = a[i][k] / a[k][k];
      for (int j = k; j < l; ++j) a[i][j] -= m * a[k][j];
      b[i] -= m * b[k];
    }
  }
  for (int k = l - 1; k >= 0; --k) {
    double s = b[k];
    for (int j = k + 1; j < l; ++j) s -= a[k][j] * x[j];
    x[k] = s / a[k][k];
    if (!std::isfinite(x[k])) return false;
  }
  return true;
}

}  // namespace

Stations::Stations(int l, const double* given, const Band& band)
    : l_(std::clamp(l, 0, maxstations)), band_(band), trust_(doubling) {
  for (int n = 0; n < l_; ++n) {
    u_[n] = given[n];
    // In logs a factor on the given thickness is a sum, so the bounds stay tied to the input even
    // when a start lies elsewhere.
    lo_[n] = given[n] + portable::log(smallest_factor);
    hi_[n] = given[n] + portable::log(largest_factor);
  }
}

void Stations::start(const double* u, const double* tb, const double* slope) {
  std::copy(u, u + l_, u_);
  std::copy(u, u + l_, ub_);
  std::copy(tb, tb + l_, tbb_);
  for (int n = 0; n < l_; ++n) fb_[n] = band_.offset(tb[n]);
  const double* f = fb_;
  double sum = 0, top = 0;
  int valid = 0;
  for (int n = 0; n < l_; ++n) {
    if (std::isfinite(slope[n]) && slope[n] < 0) {
      sum += slope[n];
      ++valid;
    }
    top = std::max(top, std::fabs(f[n]));
  }
  // Without any slope: one that steps by the factor of 2.
  const double fallback = valid > 0 ? sum / valid : -(top + 1) / doubling;
  // Slopes of -200, 0 and -100 become -200, -150 and -100. With none valid and a largest offset of
  // 50, the fallback is -51 / 0.693 = -73.6, a step of 0.68 for that station.
  for (int n = 0; n < l_; ++n) jac_[n][n] = std::isfinite(slope[n]) && slope[n] < 0 ? slope[n] : fallback;
  begin(tb);
}

void Stations::start(const double* u, const double* tb, const double (*jacobian)[maxstations]) {
  bool whole = true;
  double diagonal[maxstations];
  for (int n = 0; n < l_; ++n) {
    diagonal[n] = jacobian[n][n];
    whole = whole && diagonal[n] < 0;
    for (int m = 0; m < l_; ++m) whole = whole && std::isfinite(jacobian[n][m]);
  }
  if (!whole) return start(u, tb, diagonal);
  std::copy(u, u + l_, u_);
  std::copy(u, u + l_, ub_);
  std::copy(tb, tb + l_, tbb_);
  for (int n = 0; n < l_; ++n) {
    fb_[n] = band_.offset(tb[n]);
    std::copy(jacobian[n], jacobian[n] + l_, jac_[n]);
  }
  begin(tb);
}

void Stations::begin(const double* tb) {
  if (inband(tb)) {
    state_ = State::inband;
    return;
  }
  if (!at_bound(u_, tb)) step();
}

bool Stations::inband(const double* tb) const {
  for (int n = 0; n < l_; ++n)
    if (!band_.holds(tb[n])) return false;
  return true;
}

bool Stations::at_bound(const double* u, const double* tb) {
  for (int n = 0; n < l_; ++n) {
    // A bound ends the search only when the back face asks to go beyond it; a station at its
    // thinnest but too hot can still move.
    if (u[n] <= lo_[n] && band_.below(tb[n]))
      state_ = raised_[n] ? State::burning : State::toocold;
    else if (u[n] >= hi_[n] && band_.above(tb[n]))
      state_ = State::toohot;
    else
      continue;
    culprit_ = n + 1;
    return true;
  }
  return false;
}

void Stations::measured(const double* tb) {
  double f[maxstations];
  for (int n = 0; n < l_; ++n) f[n] = band_.offset(tb[n]);
  const bool all = inband(tb);
  // Not farther from the band: a back face that a thicker layer no longer
  // cools (it stays at its starting temperature) still lets the search go on.
  const bool better = all || squares(f, l_) <= squares(fb_, l_);
  // The secant of the step from the best run (Broyden's update).
  double s[maxstations], ss = 0;
  for (int m = 0; m < l_; ++m) {
    s[m] = u_[m] - ub_[m];
    ss += s[m] * s[m];
  }
  // Zero when the run repeats the best point, which would divide by zero below.
  if (ss > 0) {
    for (int n = 0; n < l_; ++n) {
      double r = f[n] - fb_[n];
      for (int m = 0; m < l_; ++m) r -= jac_[n][m] * s[m];
      // With one station, slope -100, s = 0.1 and f going from 10 to 2, r = -8 + 10 = 2 and the
      // slope becomes -100 + 2 * 0.1 / 0.01 = -80. This precedes the change of best run, as s and
      // r are measured from the old one.
      for (int m = 0; m < l_; ++m) jac_[n][m] += r * s[m] / ss;
    }
  }
  trust_ = better ? std::min(2 * trust_, doubling) : trust_ / 2;
  if (better) {
    std::copy(u_, u_ + l_, ub_);
    std::copy(f, f + l_, fb_);
    std::copy(tb, tb + l_, tbb_);
  }
  if (all) {
    state_ = State::inband;
    return;
  }
  if (at_bound(u_, tb)) return;
  step();
}

void Stations::burnt_through(const bool* stations) {
  int first = 0;
  for (int n = 0; n < l_; ++n)
    if (stations[n]) {
      // The bound only rises, and stops at hi_ so that the clamp in toward keeps a valid range.
      lo_[n] = std::max(lo_[n], std::min(u_[n] + clearance, hi_[n]));
      raised_[n] = true;
      if (first == 0) first = n + 1;
    }
  // Half the step from the best run.
  double d[maxstations];
  for (int n = 0; n < l_; ++n) d[n] = (u_[n] - ub_[n]) / 2;
  trust_ /= 2;
  if (!toward(d)) {
    state_ = State::burning;
    culprit_ = first;
  }
}

bool Stations::toward(const double* d) {
  double moved = 0;
  for (int n = 0; n < l_; ++n) {
    u_[n] = std::clamp(ub_[n] + d[n], lo_[n], hi_[n]);
    moved = std::max(moved, std::fabs(u_[n] - ub_[n]));
  }
  return moved >= leaststep;
}

void Stations::step() {
  state_ = State::searching;
  // Reached after 23 halvings in a row from ln 2.
  if (trust_ < leaststep) {
    state_ = State::stalled;
    return;
  }
  double a[maxstations][maxstations], b[maxstations], d[maxstations];
  for (int n = 0; n < l_; ++n) {
    for (int m = 0; m < l_; ++m) a[n][m] = jac_[n][m];
    b[n] = -fb_[n];
  }
  if (!solve(a, b, d, l_))
    for (int n = 0; n < l_; ++n) d[n] = jac_[n][n] < 0 ? -fb_[n] / jac_[n][n] : (fb_[n] > 0 ? trust_ : -trust_);
  double top = 0;
  for (int n = 0; n < l_; ++n) top = std::max(top, std::fabs(d[n]));
  // Scales all stations alike to keep the step's direction: (1.4, -0.4) under a trust of 0.7
  // becomes (0.7, -0.2).
  if (top > trust_)
    for (int n = 0; n < l_; ++n) d[n] *= trust_ / top;
  if (toward(d)) return;
  // Every station that the step would move is held at a bound.
  if (!at_bound(ub_, tbb_)) state_ = State::stalled;
}

}  // namespace tarvex::sizing
