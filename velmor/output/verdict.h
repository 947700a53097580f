// How a run ended (format::Ending): an observer that notes the stations that
// found no solution, the messages that end a run early (a FATAL ERROR, a
// SPLINT ERROR), an interrupt, and the end of the run.
#pragma once

#include <cstdint>

#include "format/run.h"
#include "velmor/observer.h"

namespace velmor::output {

class Verdict final : public Observer {
 public:
  void station_ended(const Run& run) override;
  void run_ended(const Run& run, int status) override;

  const format::Ending& ending() const { return ending_; }

 private:
  int failed_ = 0;  // stations that found no solution
  std::int32_t first_case_ = 0, first_station_ = 0;
  format::Ending ending_;
};

}  // namespace velmor::output
