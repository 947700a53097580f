// Placeholder until case initialisation lands (owner replaces this file).
#include "tarvex/run/caseinit.h"
namespace tarvex {
void caseinit(Run&) {}
void scalefactors(Run&) {}
void properties(Run&) {}
}  // namespace tarvex
