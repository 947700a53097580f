// Placeholder until the sweeps land (owner replaces this file).
#include "tarvex/thermal/sweeps.h"
namespace tarvex {
void column(Run&) {}
void row(Run&) {}
void solmat(const double*, const double*, const double*, double, double, const double*, double*, int, double) {}
}  // namespace tarvex
