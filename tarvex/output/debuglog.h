// The size of the debug log while a run goes on, for a front end that tells
// its user when the log grows large (a long case writes a kilobyte of it a
// time step, and more): once a run, at the end of the time step that took
// tarvex.dbg past limit bytes, tell gets one line, head "has passed 1 GB at
// case 1, tau 2.5 of 400 (1056 bytes a time step)" tail. Nothing is
// allocated while a case computes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "tarvex/state/observer.h"

namespace tarvex::output {

class DebugLogWatch final : public Observer {
 public:
  using Tell = std::function<void(std::string_view line)>;
  DebugLogWatch(std::int64_t limit, std::string_view head, std::string_view tail, Tell tell);

  void run_started(const Run& run) override;
  void step_ended(const Run& run) override;

 private:
  std::int64_t limit_;
  std::string limit_text_, head_, tail_;
  Tell tell_;
  std::string line_;  // room for the line
  std::int64_t steps_ = 0;
  bool told_ = false;
};

// "1 GB", "20 kB", "1500 bytes".
std::string size_text(std::int64_t bytes);

}  // namespace tarvex::output
