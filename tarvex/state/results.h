// The results of a run as outer code reads them (observers, the sizing, the
// front ends): named values of the current state, stations n = 1..stations(run)
// from the stagnation point, rows m = 1..rows(run) from the back face.
#pragma once

#include <string_view>

#include "tarvex/state/run.h"

namespace tarvex {

inline int case_number(const Run& r) { return r.ncase; }
// The title record of the current case without the blanks behind it.
inline std::string_view case_title(const Run& r) {
  std::string_view t(r.title, sizeof r.title);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\0')) t.remove_suffix(1);
  return t;
}
inline int stations(const Run& r) { return r.in.l; }
inline int rows(const Run& r) { return r.in.s; }

// The time of the state as the report prints it; after a step it has moved on
// to the end of the next step.
inline double model_time(const Run& r) { return r.pk.tau; }
// The time reached by the last completed step.
inline double step_time(const Run& r) { return r.in.tauo; }
inline double end_time(const Run& r) { return r.in.endtau; }
inline double step_size(const Run& r) { return r.in.deltau; }

// Grid.
inline double position(const Run& r, int n) { return r.pk.x(n); }  // distance along the surface
inline double eta(const Run& r, int m) { return r.pk.eta(m); }     // 0 at the back face, 1 at the surface
inline double thickness(const Run& r, int n) { return r.pk.delta(n); }
// Depth of node (m, n) below the heated surface.
inline double depth(const Run& r, int m, int n) { return r.pk.delta(n) * (1 - r.pk.eta(m)); }

// The body's meridian half-plane, z along the axis of revolution and r the
// distance from it: the layer of station n lies along its normal
// (-sin theta, cos theta), from the back face, rs from the axis, out to the
// heated surface (the height y = eta delta above the back face moves r by
// y cos theta, as the scale factor h3 has it). zs is the heated surface's axial
// coordinate as it stood at the thickness deltao of the step's start, so the
// back face lies at zs + deltao sin theta. (On a body of revolution the
// recession adjustment moves zs with the surface, so this stays put; otherwise
// zs stays where the input put it, and this holds at the case start.)
inline double sin_theta(const Run& r, int n) { return r.pk.sint(n); }
inline double cos_theta(const Run& r, int n) { return r.pk.cost(n); }
inline double back_face_r(const Run& r, int n) { return r.in.rs(n); }
inline double back_face_z(const Run& r, int n) { return r.in.zs(n) + r.in.deltao(n) * r.pk.sint(n); }

// The field of the last sweep.
inline double temperature(const Run& r, int m, int n) { return r.pk.ttf(m, n); }
// The field the current step started from; at case_started, before any sweep,
// the starting field of the case.
inline double start_temperature(const Run& r, int m, int n) { return r.in.t(m, n); }
inline double surface_temperature(const Run& r, int n) { return r.pk.ttf(r.in.s, n); }
inline double back_face_temperature(const Run& r, int n) { return r.pk.ttf(1, n); }

// Surface mass loss and heating.
inline double mass_loss_rate(const Run& r, int n) { return r.pk.mdot(n); }
inline double oxidation_rate(const Run& r, int n) { return r.pk.mcdot(n); }
inline double sublimation_rate(const Run& r, int n) { return r.pk.msdot(n); }
inline double convective_heating(const Run& r, int n) { return r.pk.qc(n); }
inline double radiative_heating(const Run& r, int n) { return r.pk.qr(n); }
inline double net_heat_input(const Run& r, int n) { return r.pk.qs(n); }
inline double combustion_heat(const Run& r, int n) { return r.pk.qcomb(n); }

// How the run ended: the halt's message, empty when no halt ended it.
inline std::string_view halt_message(const Run& r) { return r.halt; }
// Why the group of the current case was not read to its end mark (what is
// none when it was).
inline const format::GroupProblem& group_problem(const Run& r) { return r.problem; }
// Why the input check rejected the case that ended the run (member empty
// when it did not).
inline const Rejection& rejection(const Run& r) { return r.rejected; }
// After a burn-through: the station is at or below deltmin.
inline bool burnt_through(const Run& r, int n) { return !(r.pk.delta(n) > r.in.deltmin); }

}  // namespace tarvex
