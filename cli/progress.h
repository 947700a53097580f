// One status line on standard error, redrawn a few times a second by a thread of
// its own while the runs go on, and cleared when it stops.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>

namespace cli {

class StatusLine {
 public:
  // render writes the line's text (without a line end) into text, at most size
  // characters with the terminator. Nothing is shown when on is false.
  using Render = std::function<void(char* text, std::size_t size)>;
  StatusLine(bool on, Render render);
  ~StatusLine();  // stops and clears the line
  StatusLine(const StatusLine&) = delete;
  StatusLine& operator=(const StatusLine&) = delete;

  // Holding this, a caller may write to the console: the line is cleared first
  // and drawn again at the next tick.
  std::unique_lock<std::mutex> hold();

  // Whether standard error is a terminal that can show the line (TERM set, not "dumb").
  static bool terminal();

 private:
  bool on_;
  Render render_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool shown_ = false;
  int drawn_ = 0;  // characters of the line now on the terminal
  std::thread thread_;
  void tick();
  void clear();
};

}  // namespace cli
