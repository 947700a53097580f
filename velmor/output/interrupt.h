// Ends the run after the station in which the signal was set (by a signal
// handler, or by another thread): the run's files are kept as .partial files
// and the exit status is 128 + the signal.
#pragma once

#include <atomic>

#include "velmor/solution.h"

namespace velmor::output {

class Interrupt final : public Observer {
 public:
  explicit Interrupt(const std::atomic<int>& signal) : signal_(signal) {}
  void station_ended(const Run& run) override {
    const int s = signal_.load(std::memory_order_relaxed);
    if (s != 0) run.units.interrupt(s);
  }

 private:
  const std::atomic<int>& signal_;
};

}  // namespace velmor::output
