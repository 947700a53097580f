// How far a run has come, for a status line or a caller on another thread: the
// run's thread stores, any other thread loads.
#pragma once

#include <atomic>

#include "velmor/observer.h"

namespace velmor::output {

class Progress final : public Observer {
 public:
  void station_ended(const Run& run) override;

  std::atomic<int> ncase{0};     // the case of the last station
  std::atomic<int> nstation{0};  // the last station solved
};

}  // namespace velmor::output
