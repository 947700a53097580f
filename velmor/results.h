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
// The name of a deck that could not be opened (at the prompt or on a name
// card after NEXT -1), as read; empty when every deck named was opened.
inline std::string_view unopened_deck(const Run& r) { return {r.opening, r.opening_length}; }

// The 80 characters of a title card without the blanks behind them.
inline std::string_view card_text(const std::int32_t (&card)[20]) {
  std::string_view t(reinterpret_cast<const char*>(card), sizeof card);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}
// The station's title card; the run title card of the deck the case is in.
inline std::string_view station_title(const Run& r) { return card_text(r.st.STATITLE); }
inline std::string_view run_title(const Run& r) { return card_text(r.cs.RUNTITLE); }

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

// The figures of the station just solved (or found to have no solution), as
// its report and its failure summary give them.
struct StationFigures {
  float zmsfl;                   // the mass flow the station must carry (ZMSFL)
  float flow;                    // the mass flow of the last march (FLOW)
  float delpsi;                  // the largest change of the stream function in the last pass
  std::int32_t ntot;             // marches started
  std::int32_t passes;           // passes made
  std::int32_t nsub, nadd;       // restarts with a lowered, a raised hub velocity
  std::int32_t isuper, isonic;   // the supersonic and sonic flags of the last march
  float fmax, fmin;              // the largest and smallest mass flow of the completed marches
  float vmax, vmin;              // the largest and smallest hub velocity of the completed marches
  float rhub, rtip, zhub, ztip;  // the ends of the station line
};
inline StationFigures station_figures(const Run& r) {
  const solution& s = r.sol;
  const station& st = r.st;
  return {st.ZMSFL, s.FLOW, s.DELPSI, s.NTOT, s.passes, s.NSUB,  s.NADD,  s.ISUPER, s.ISONIC,
          s.FMAX,   s.FMIN, s.VMAX,   s.VMIN, st.RHUB,  st.RTIP, st.ZHUB, st.ZTIP};
}
// The stream function still changed by more than its tolerance in the last
// pass (the report says that no fully converged solution was found).
inline bool unconverged(const Run& r) { return r.sol.DELPSI > 0.001f; }
// Why a station that found no solution has none, as the codes of its failure
// summary: "nosolution" (no root in 100 iterations), "restartlimit" (a restart
// needed after 1000 marches), both as "nosolution;restartlimit", or
// "vsubmzero" (the root search returned a hub velocity of exactly 0).
inline std::string_view failure_reason(const Run& r) {
  const solution& s = r.sol;
  if (s.ICONT == 11 && s.NTOT > 999) return "nosolution;restartlimit";
  if (s.ICONT == 11) return "nosolution";
  if (s.NTOT > 999) return "restartlimit";
  return "vsubmzero";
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
