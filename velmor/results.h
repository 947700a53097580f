// The results of a velmor run as outer code reads them (observers, the front
// ends): named values of the station just solved, points i = 1..npoints from
// hub to tip.
#pragma once

#include <cstdint>
#include <string_view>

#include "velmor/solution.h"

namespace velmor {

inline std::int32_t case_number(const Run& r) { return r.ncase; }
inline std::int32_t station_number(const Run& r) { return r.cs.NSTA; }
// The deck the station was read from.
inline std::string_view deck_name(const Run& r) { return r.units.name(r.up.in); }

// The 80 characters of the station title without the blanks behind them.
inline std::string_view station_title(const Run& r) {
  std::string_view t(reinterpret_cast<const char*>(r.st.STATITLE), sizeof r.st.STATITLE);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

enum class Ending { solved, choked, failed };
inline Ending ending(const Run& r) {
  if (!r.sol.solved) return Ending::failed;
  return r.sol.ICONT == 10 ? Ending::choked : Ending::solved;
}
// The point table was printed (a solved station with IPRINT set).
inline bool points_printed(const Run& r) { return r.sol.solved && r.st.IPRINT != 0; }

// One point of the station line; z along the straight line from hub to tip, as
// the solution places r.
struct Point {
  float r, z, s, v, vvcr, vm, beta, ps, psi;
};
inline Point point(const Run& run, int i) {
  const solution& s = run.sol;
  const int p = i - 1;
  const float f = static_cast<float>(p) / 100.0f;
  const float z = run.st.ZHUB + f * (run.st.ZTIP - run.st.ZHUB);
  return {s.R[p], z, s.S[p], s.V[p], s.VVCR[p], s.VM[p], s.BETA[p], s.PS[p], s.PSI[p]};
}

// The station's rows of the hub and shroud tables (DISTANCE, V, V/VCR, VSUBM,
// BETA, PS); nullptr when the station number lies outside the tables.
inline const endrow* hub_row(const Run& r) {
  return r.cs.NSTA >= 1 && r.cs.NSTA <= maxstations ? &r.cs.hub[r.cs.NSTA - 1] : nullptr;
}
inline const endrow* shroud_row(const Run& r) {
  return r.cs.NSTA >= 1 && r.cs.NSTA <= maxstations ? &r.cs.shroud[r.cs.NSTA - 1] : nullptr;
}

}  // namespace velmor
