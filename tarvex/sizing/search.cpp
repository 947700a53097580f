#include "tarvex/sizing/search.h"

#include <algorithm>
#include <cmath>

#include "portable/math.h"

namespace tarvex::sizing {

namespace {

constexpr double doubling = 0.6931471805599453;  // ln 2
constexpr double farthest = 2.0794415416798357;  // ln 8: the largest step without a bracket
constexpr double shortest = 1e-9;                // the smallest step without a bracket
constexpr double overshoot = 1.25;               // a predicted step without a bracket goes this much further
constexpr double margin = 1e-3;                  // a step inside a bracket keeps this fraction of it from the ends

}  // namespace

Search::Search(double start, const Band& band) : start_(start), band_(band), u_(start) {}

Search::Search(double start, const Band& band, double slope) : Search(start, band) {
  near_ = true;
  if (slope < 0 && std::isfinite(slope)) {
    slope_ = slope;
    sloped_ = true;
  }
}

void Search::measured(double tb) {
  const double f = band_.offset(tb);
  u0_ = u1_;
  f0_ = f1_;
  have0_ = have1_;
  u1_ = u_;
  f1_ = f;
  have1_ = true;
  if (have0_ && u1_ != u0_) {
    const double slope = (f1_ - f0_) / (u1_ - u0_);
    // A thicker layer must give a cooler back face.
    if (slope < 0 && std::isfinite(slope)) {
      slope_ = slope;
      sloped_ = true;
    }
  }
  add(true, f);
  if (band_.holds(tb)) {
    state_ = State::inband;
    return;
  }
  next();
}

void Search::burnt_through() {
  add(false, 0);
  next();
}

void Search::add(bool known, double f) {
  const bool hot = !known || f > 0;
  End& same = hot ? hot_ : cold_;
  End& other = hot ? cold_ : hot_;
  const int side = hot ? 1 : -1;
  // A hot point at least as thick as the cold end (or a cold one at most as
  // thick as the hot end): the back face is not monotone there, and the new
  // point is the one to trust.
  if (other.has && (hot ? u_ >= other.u : u_ <= other.u)) {
    other.has = false;
    kept_ = 0;
  }
  if (same.has && (hot ? u_ < same.u : u_ > same.u)) return;  // inside the end: nothing new
  if (kept_ == side && other.has && other.known) other.g /= 2;
  same = End{true, known, u_, f, f};
  kept_ = side;
}

// Where the last slope puts the band's middle, seen from the last measurement.
bool Search::predicted(double& root) const {
  if (!sloped_ || !have1_) return false;
  root = u1_ - f1_ / slope_;
  return std::isfinite(root);
}

void Search::next() {
  state_ = State::searching;
  double root = 0;
  const bool haveroot = predicted(root);
  if (hot_.has && cold_.has) {
    const double width = cold_.u - hot_.u;
    if (width > narrowest) {
      const double lo = hot_.u + margin * width, hi = cold_.u - margin * width;
      if (haveroot && root > lo && root < hi) {
        u_ = root;
      } else if (hot_.known) {
        root = cold_.u - cold_.g * (cold_.u - hot_.u) / (cold_.g - hot_.g);
        u_ = std::isfinite(root) ? std::clamp(root, lo, hi) : (hot_.u + cold_.u) / 2;
      } else {
        u_ = (hot_.u + cold_.u) / 2;
      }
      return;
    }
    state_ = State::narrowed;
    return;
  }
  // Without a bracket: away from the end found, by a factor or by the slope.
  const bool grow = hot_.has;
  const End& end = grow ? hot_ : cold_;
  const double bound = start_ + portable::log(grow ? largest_factor : smallest_factor);
  if (grow ? end.u >= bound : end.u <= bound) {
    state_ = grow ? State::toohot : State::toocold;
    return;
  }
  double step = doubling;
  if (haveroot && (grow ? root > end.u : root < end.u))
    step = std::clamp((near_ ? 1.0 : overshoot) * std::fabs(root - end.u), shortest, farthest);
  u_ = grow ? std::min(end.u + step, bound) : std::max(end.u - step, bound);
}

}  // namespace tarvex::sizing
