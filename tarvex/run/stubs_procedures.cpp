// Placeholder until the printed results land (owner replaces this file).
#include "tarvex/run/tarvexprocedures.h"
namespace tarvex {
void zprint(Run&) {}
void dumpmatrix(fio::Units&, int, const double*, int, int, int) {}
void dumpvector(fio::Units&, int, const double*, int) {}
}  // namespace tarvex
