// The search of one factor on the whole given profile (all of a uniform sizing,
// the first part of a per-station one): the logarithm u of the factor at which
// the largest back-face temperature Tb lands in the band [limit - tolerance,
// limit] (band.h). Every run of the input gives one measurement of Tb at the
// current u; the search keeps a bracket, a smaller factor that was too hot
// and a larger one that was too cold, and the slope of the last secant, and
// moves u:
//   - without a bracket it grows (too hot) or shrinks (too cold) the profile by
//     a factor of 2, or, once it knows a slope, a quarter beyond the point that
//     the slope predicts (at most a factor of 8);
//   - with one, it takes the secant step when that lies inside the bracket,
//     otherwise the false position of the bracket with the Illinois rule (the
//     value of an end kept twice in a row is halved), or the midpoint when the
//     thin end burnt through and has no value.
// A bracket that closes without a measurement in the band ends the search: the
// back face jumps across the band there (or the layer burns through before its
// back face reaches it).
//
// A search that starts near the answer, with the slope found there (the
// sizing of a nearby case), steps to where the slope puts the band's middle,
// without the quarter beyond it.
#pragma once

#include "tarvex/sizing/band.h"
#include "tarvex/sizing/bounds.h"

namespace tarvex::sizing {

class Search {
 public:
  // A bracket narrower than this (in u, a relative width of the factor) is
  // closed.
  static constexpr double narrowest = 1e-6;

  enum class State {
    searching,  // the next run is at u()
    inband,     // the last measurement lay in the band; u() is unchanged
    toocold,    // cold even at the smallest thickness: the limit is not reached
    toohot,     // hot even at the largest thickness
    narrowed,   // the bracket closed without a measurement in the band
  };

  // start: u of the first run; band: where Tb must land. The search steers
  // by f, Tb minus the middle of the band (the values of the bracket).
  Search(double start, const Band& band);
  // The same near the answer, with the slope df/du there (one that is not
  // negative and finite is not taken).
  Search(double start, const Band& band, double slope);

  double u() const { return u_; }
  State state() const { return state_; }
  // The slope df/du of the last secant (or the one the search started with); 0 when none is known.
  double slope() const { return sloped_ ? slope_ : 0.0; }

  // The run at u() measured the back face tb.
  void measured(double tb);
  // The run at u() burnt through: the layer is too thin, and Tb has no value.
  void burnt_through();

  // The bracket: the thickest point found too hot and the thinnest found too
  // cold (false when there is none yet); the value of a hot end that burnt
  // through is not known.
  struct End {
    bool has = false;
    bool known = false;
    double u = 0, f = 0;
    double g = 0;  // f as the false position weighs it (halved by the Illinois rule)
  };
  const End& hot() const { return hot_; }
  const End& cold() const { return cold_; }

 private:
  double start_;
  Band band_;
  double u_;
  State state_ = State::searching;
  End hot_, cold_;
  int kept_ = 0;  // +1: the hot end was replaced last, -1: the cold end; 0: neither
  // The last two measured points with values, and the slope df/du of the last
  // secant between two different points.
  bool have0_ = false, have1_ = false;
  double u0_ = 0, f0_ = 0, u1_ = 0, f1_ = 0;
  bool sloped_ = false;
  double slope_ = 0;
  bool near_ = false;  // started near the answer

  void add(bool known, double f);
  void next();
  bool predicted(double& root) const;
};

}  // namespace tarvex::sizing
