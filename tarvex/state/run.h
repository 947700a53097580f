// Everything one tarvex run owns: its units, the three records, the state that
// routines keep between calls, and the observers of the run. Routines take the
// run by reference.
#pragma once

#include <string_view>

#include "format/format.h"
#include "tarvex/state/holdcommon.h"
#include "tarvex/state/inputscommon.h"
#include "tarvex/state/observer.h"
#include "tarvex/state/pickcommon.h"
#include "tarvex/state/rejection.h"
#include "tarvex/state/routinestate.h"

namespace tarvex {

// Fixed unit numbers of the run files. Units above the last of them are free
// for the files that observers write beside the run files.
enum unit : int {
  udbg = 3,  // tarvex.dbg
  uin = 5,   // console, then the input file
  uout = 6,  // console, then tarvex.out
  utape7 = 7,
  utape8 = 8,
  utape9 = 9,
  ufig = 11,  // tarvex.fig
  ugnu1 = 12,
  ugnu2 = 13,
  ugnu3 = 14,
};

struct Run {
  explicit Run(format::Units& u) : units(u) {}

  format::Units& units;
  inputscommon in;
  holdcommon hold;
  pickcommon pk;
  lookupstate lookups;
  sqaerostate sq;
  colmnstate cm;
  colxostate cxo;
  colxlstate cxl;
  int ncase = 0;                 // cases started so far; the current case's number
  char title[80] = {};           // the title record of the current case, as read
  std::string_view halt;         // the message of the halt that ended the run, if one did
  format::GroupProblem problem;  // why the last group was not read to its end, if it was not
  Rejection rejected;            // why the input check rejected the case, if it did
  Observers observers;
};

}  // namespace tarvex
