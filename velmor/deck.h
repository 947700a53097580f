// The state of a velmor run: the unit pair, the station read from the deck and
// the case tables. Every real is a 32-bit float.
#pragma once

#include <cstdint>

#include "format/units.h"

namespace velmor {

inline constexpr int npoints = 101;  // points of a station line, hub to tip
inline constexpr int maxtable = 50;  // entries of each deck table
inline constexpr int maxstations = 100;

// The unit numbers shared by every routine of the program.
struct unitpair {
  int in = 5;
  int out = 6;
};

// The fields of one station as read from the deck (angles in degrees until the
// echo of the geometry card, radians afterwards). Arrays are indexed from 0.
struct station {
  std::int32_t STATITLE[20] = {};  // 80 characters as 20 groups of 4
  std::int32_t NHT = 0, LSFR = 0, IPRINT = 0, NEXT = 0;
  float GAM = 0, AR = 0, ZMSFL = 0;
  float RHUB = 0, RTIP = 0, ZHUB = 0, ZTIP = 0, CURVH = 0, CURVT = 0, ALH = 0, ALT = 0;
  float STRFN[maxtable] = {};  // abscissae against stream function (LSFR 0)
  float QDIST[maxtable] = {};  // abscissae against distance (LSFR not 0)
  float ZLAMDA[maxtable] = {}, TIP[maxtable] = {}, RHOIP[maxtable] = {};
};

// One row of the hub or shroud table: DISTANCE, V, V/VCR, VSUBM, BETA, PS.
struct endrow {
  float v[6] = {};
};

// State of a case: the rows of every station so far and the ends of the last
// solved station.
struct casestate {
  std::int32_t RUNTITLE[20] = {};
  std::int32_t NSTA = 0;
  endrow hub[maxstations], shroud[maxstations];
  bool havelast = false;  // a station of this case has been solved
  float lastRHUB = 0, lastRTIP = 0, lastZHUB = 0, lastZTIP = 0;
};

}  // namespace velmor
