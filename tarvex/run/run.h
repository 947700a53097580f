// Everything one tarvex run owns: its units, the three records and the state that
// routines keep between calls. Routines take the run by reference.
#pragma once

#include "format/format.h"
#include "tarvex/run/csvfiles.h"
#include "tarvex/run/holdcommon.h"
#include "tarvex/run/inputscommon.h"
#include "tarvex/run/pickcommon.h"
#include "tarvex/run/routinestate.h"

namespace tarvex {

// Fixed unit numbers of the run files.
enum unit : int {
  udbg = 3,   // tarvex.dbg
  uin = 5,    // console, then the input file
  uout = 6,   // console, then tarvex.out
  utape7 = 7, utape8 = 8, utape9 = 9,
  ufig = 11,  // tarvex.fig
  ugnu1 = 12, ugnu2 = 13, ugnu3 = 14,
  ucsvsurface = 15, ucsvfield = 16,  // tarvex-surface.csv, tarvex-field.csv (--csv)
};

struct Run;

// Optional watchers that the caller of a run sets before it starts. stepdone is
// called at the end of every time step, with the new time in pk.tau; it must not
// allocate or change the run. caseread is called when a case's group has been
// read (run.ncase is the case's number; group.given tells which members the
// group assigned), before the echo: it may change the input quantities, and
// false skips the case (nothing is echoed or computed; the next case is read).
struct watch {
  void* context = nullptr;
  void (*stepdone)(void* context, const Run& run) = nullptr;
  bool (*caseread)(void* context, Run& run, const fio::Group& group) = nullptr;
};

struct Run {
  explicit Run(fio::Units& u) : units(u) {}

  fio::Units& units;
  inputscommon in;
  holdcommon hold;
  pickcommon pk;
  sqaerostate sq;
  colmnstate cm;
  colxostate cxo;
  colxlstate cxl;
  int ncase = 0;  // cases started so far; the current case's number
  std::string_view halt;  // the message of the halt that ended the run, if one did
  watch watchers;
  bool csv = false;  // the CSV files beside the run files (--csv)
  csvstate csvs;
};

}  // namespace tarvex
