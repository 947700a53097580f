/*
 * Publishes the case and station just ended as two independent atomics; readers may see a mixed
 * pair.
 */
#include "velmor/output/progress.h"

#include "velmor/results.h"

namespace velmor::output {

void Progress::station_ended(const Run& run) {
  ncase.store(case_number(run), std::memory_order_relaxed);
  nstation.store(station_number(run), std::memory_order_relaxed);
}

}  // namespace velmor::output
