// The second part of a per-station sizing: the logarithms u(N) of the
// thicknesses of all stations at once, so that every back-face temperature
// Tb(N) lands in the band. It starts where one factor on the given profile has
// brought the hottest station into the band, with the slope dTb(N)/du that each
// station showed under that factor.
//
// The stations are coupled: conduction along the surface carries heat from one
// to the next, and on a body of revolution whose heating is rebuilt from the
// receding shape (cordsy = 0, iadjust not 0) the thickness of one station
// changes the nose radius and so the heating of all; a thicker nose station can
// even warm its own back face. A search that moved every station from its own
// history alone would then chase its neighbours for ever; this one learns how
// each station answers the others (Broyden's method):
//   - the first estimate of the answers is the diagonal of the slopes;
//   - every run is the quasi-Newton step from the best profile so far (the one
//     whose temperatures lie nearest the band's middle), at most a factor of 2
//     on any station, and its outcome corrects the estimate (the secant of the
//     step, rank one). A run that comes no nearer is not taken as the new best
//     and halves the largest step allowed; one that does doubles it again, up
//     to the factor of 2;
//   - a run that burns through shows its burnt stations too thin: they are not
//     made that thin again, and the step is retried half as long.
// The search ends when every station is in the band, when a station stays
// below the band at the smallest thickness (or above it at the largest), when
// the step toward a burnt station has shrunk to nothing (it burns through
// before its back face reaches the band), or when no step is left that comes
// nearer (the temperatures jump with the time steps of the run).
#pragma once

#include "tarvex/sizing/band.h"
#include "tarvex/sizing/bounds.h"
#include "tarvex/state/arrays.h"

namespace tarvex::sizing {

class Stations {
 public:
  enum class State {
    searching,  // the next run is at u()
    inband,     // the last run had every station in the band
    toocold,    // station culprit() is below the band at the smallest thickness
    toohot,     // station culprit() is above the band at the largest thickness
    burning,    // station culprit() burns through wherever its back face would reach the band
    stalled,    // no step is left that comes nearer to the band
  };

  // l stations, given: the logarithms of the given thicknesses (for the
  // bounds); band: where every Tb(N) must land. The search steers by f(N),
  // Tb(N) minus the middle of the band.
  Stations(int l, const double* given, const Band& band);

  // The first run: at u it measured the back faces tb, and each station's
  // slope dTb(N)/du(N) is slope(N) (one that is not negative is replaced by
  // the mean of the others).
  void start(const double* u, const double* tb, const double* slope);
  // The same with the whole estimate of df(N)/du(M), [N][M] (a nearby case's):
  // taken when every entry is finite and every diagonal one negative, else
  // its diagonal as the slopes above.
  void start(const double* u, const double* tb, const double (*jacobian)[maxstations]);

  const double* u() const { return u_; }
  State state() const { return state_; }
  int culprit() const { return culprit_; }
  // The best profile so far.
  const double* best_u() const { return ub_; }
  // The estimate of df(N)/du(M), [N][M].
  const double (*jacobian() const)[maxstations] { return jac_; }

  // The run at u() completed with the back faces tb(1..l).
  void measured(const double* tb);
  // The run at u() burnt through at the stations flagged.
  void burnt_through(const bool* stations);

 private:
  int l_;
  Band band_;
  double u_[maxstations] = {};                          // the next run
  double lo_[maxstations] = {}, hi_[maxstations] = {};  // bounds of u, lo raised by burn-throughs
  bool raised_[maxstations] = {};                       // lo raised by a burn-through
  double ub_[maxstations] = {}, fb_[maxstations] = {};  // the best run so far: u and f
  double tbb_[maxstations] = {};                        // and its back faces
  double jac_[maxstations][maxstations] = {};           // estimate of df(N)/du(M), [N][M]
  double trust_;                                        // the largest step allowed on any station
  State state_ = State::searching;
  int culprit_ = 0;

  void begin(const double* tb);                      // after the first run: in the band, at a bound, or the first step
  bool inband(const double* tb) const;               // every station in the band
  bool at_bound(const double* u, const double* tb);  // a station held at a bound on the wrong side
  void step();                                       // the next u() from the best run
  bool toward(const double* d);                      // u() = best + d within the bounds; false when it does not move
};

}  // namespace tarvex::sizing
