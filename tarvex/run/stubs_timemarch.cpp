// Placeholder until time marching and the plot files land (owner replaces this file).
#include "tarvex/run/plotfiles.h"
#include "tarvex/run/timemarch.h"
namespace tarvex {
void timemarch(Run&) {}
void plotstart(Run&) {}
void contourrecord(Run&) {}
void printrecords(Run&) {}
void plotoutput(Run&) {}
}  // namespace tarvex
