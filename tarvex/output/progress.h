// How far a run has come, for a status line or a caller on another thread: the
// run's thread stores, any other thread loads.
#pragma once

#include <atomic>

#include "tarvex/state/observer.h"

namespace tarvex::output {

class Progress final : public Observer {
 public:
  void step_ended(const Run& run) override;

  std::atomic<int> ncase{0};        // the case being computed
  std::atomic<double> tau{0.0};     // the time the run has reached
  std::atomic<double> endtau{0.0};  // the end time of the case
};

}  // namespace tarvex::output
