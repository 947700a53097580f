/*
 * Publishes how far a run has come after each step; the three stores are independent, so a reader
 * may see them mixed.
 */
#include "tarvex/output/progress.h"

#include "tarvex/state/results.h"

namespace tarvex::output {

void Progress::step_ended(const Run& run) {
  ncase.store(case_number(run), std::memory_order_relaxed);
  tau.store(model_time(run), std::memory_order_relaxed);
  endtau.store(end_time(run), std::memory_order_relaxed);
}

}  // namespace tarvex::output
