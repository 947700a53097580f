// Ends the run at the end of the time step in which the signal was set (by a
// signal handler, or by another thread): the run's files are kept as .partial
// files and the exit status is 128 + the signal.
#pragma once

#include <atomic>

#include "tarvex/state/observer.h"
#include "tarvex/state/run.h"

namespace tarvex::output {

class Interrupt final : public Observer {
 public:
  explicit Interrupt(const std::atomic<int>& signal) : signal_(signal) {}
  bool case_read(Run& run, const format::Group&) override {
    check(run);
    return true;
  }
  void step_ended(const Run& run) override { check(run); }

 private:
  const std::atomic<int>& signal_;
  void check(const Run& run) const {
    const int s = signal_.load(std::memory_order_relaxed);
    if (s != 0) run.units.interrupt(s);
  }
};

}  // namespace tarvex::output
