// Placeholder until the surface routines land (owner replaces this file).
#include "tarvex/thermal/adjust.h"
#include "tarvex/thermal/sqaero.h"
namespace tarvex {
void sqaero(Run&) {}
void sqaerom(Run&) {}
void adjust(Run&) {}
}  // namespace tarvex
