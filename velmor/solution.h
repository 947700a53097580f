// The solution of one station: point arrays, counters and outcome flags.
// Arrays are indexed from 0 (point 1, the hub, is element 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmor/deck.h"
#include "velmor/observer.h"

namespace velmor {

// Persistent working values of the root search (kept between calls).
struct continstate {
  std::int32_t calls = 0;
  float XS = 0, X1 = 0, X2 = 0, X3 = 0, Y1 = 0, Y2 = 0, Y3 = 0;
};

struct solution {
  // Station constants.
  float CP = 0, RHOEXP = 0, VCRSQF = 0, PHI = 0, SLEN = 0, DS = 0, DALPHA = 0;
  std::int32_t KROOT = 1;
  // Iteration state.
  float VSUBM = 0, DV = 0, FLOW = 0, FMAX = 0, FMIN = 0, VMAX = 0, VMIN = 0, DELPSI = 0;
  std::int32_t ICONT = 1, NTOT = 0, NSUB = 0, NADD = 0, ISUPER = 0, ISONIC = 0;
  std::int32_t passes = 0;  // passes made at the station (more than 1 with stream-function tables)
  bool solved = false;      // false: the failure summary is printed
  // Point arrays.
  float R[npoints] = {}, S[npoints] = {}, ALPHA[npoints] = {}, CURV[npoints] = {};
  float PSI[npoints] = {}, LAMBDA[npoints] = {}, T0[npoints] = {}, RHO0[npoints] = {};
  float VM[npoints] = {}, PSINEW[npoints] = {};
  float V[npoints] = {}, VVCR[npoints] = {}, BETA[npoints] = {}, PS[npoints] = {};
  // Coefficient arrays of a pass.
  float SINA[npoints] = {}, GCOS[npoints] = {}, GTAN[npoints] = {}, GSIN[npoints] = {};
  float GALF[npoints] = {}, GLAM[npoints] = {}, GSWL[npoints] = {}, GPRS[npoints] = {};
  float WGT[npoints] = {}, DT0[npoints] = {}, DP0[npoints] = {}, DLAM[npoints] = {};
};

// Everything one velmor run owns.
struct Run {
  explicit Run(format::Units& u) : units(u) {}
  format::Units& units;
  unitpair up;
  station st;
  casestate cs;
  solution sol;
  continstate cont;
  // The files of every deck opened in this run: a chain that leads back to one
  // of them would repeat itself for ever.
  std::vector<std::string> decks;
  // The name of the deck being opened (at the prompt or on a name card), blanks
  // behind it cut; empty once it is open.
  char opening[80] = {};
  std::size_t opening_length = 0;
  std::int32_t ncase = 0;  // cases started so far; the current case's number
  Observers observers;
};

}  // namespace velmor
