// The band that a sized back face lands in: limit - tolerance <= Tb <= limit.
// Whether a Tb is in it, below it or above it is decided on Tb itself, by
// exactly these inequalities: a test on the distance from the band's middle
// loses the limit once the tolerance is large next to the temperatures (the
// middle minus Tb rounds). The searches steer by that distance, the offset.
#pragma once

namespace tarvex::sizing {

struct Band {
  double limit = 0;      // the highest back-face temperature allowed
  double tolerance = 0;  // the width of the band below it

  double low() const { return limit - tolerance; }
  double middle() const { return limit - tolerance / 2; }
  bool holds(double tb) const { return low() <= tb && tb <= limit; }
  bool below(double tb) const { return tb < low(); }
  bool above(double tb) const { return tb > limit; }
  // Tb minus the band's middle: positive when too hot.
  double offset(double tb) const { return tb - middle(); }
};

}  // namespace tarvex::sizing
