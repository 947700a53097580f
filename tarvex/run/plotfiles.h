// Tapes 7 to 9 and the plot files built from them.
#pragma once

#include "tarvex/state/run.h"

namespace tarvex {

void plotstart(Run& run);      // case start: rewind the tapes, first contour record
void contourrecord(Run& run);  // a tape-7 record at a plot time
void printrecords(Run& run);   // at a print: the tape-8 record and the tape-9 profiles
void plotoutput(Run& run);     // end of a case: the frames of every tape

}  // namespace tarvex
