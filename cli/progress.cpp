#include "cli/progress.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "frontend/signals.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

constexpr auto period = std::chrono::milliseconds(200);
constexpr std::size_t width = 79;  // one line of a narrow terminal, without wrapping

}  // namespace

bool StatusLine::terminal() {
#ifdef _WIN32
  return _isatty(_fileno(stderr)) != 0;
#else
  // A terminal that cannot go back to the start of its line shows no status line.
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return false;
  return isatty(fileno(stderr)) != 0;
#endif
}

StatusLine::StatusLine(bool on, Render render) : on_(on), render_(std::move(render)) {
  if (on_)
    thread_ = std::thread([this] {
      frontend::block_interrupts_here();  // a signal is for the thread that waits for the runs
      tick();
    });
}

StatusLine::~StatusLine() {
  if (!on_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
  clear();
}

std::unique_lock<std::mutex> StatusLine::hold() {
  std::unique_lock<std::mutex> lock(mutex_);
  clear();
  return lock;
}

// Blanks over the line, the cursor back at its start. Called with the mutex held.
void StatusLine::clear() {
  if (!shown_) return;
  std::fprintf(stderr, "\r%*s\r", drawn_, "");
  std::fflush(stderr);
  shown_ = false;
  drawn_ = 0;
}

void StatusLine::tick() {
  std::unique_lock<std::mutex> lock(mutex_);
  // The first line after one period: a short run shows none.
  while (!wake_.wait_for(lock, period, [this] { return stop_; })) {
    char text[width + 1];
    render_(text, sizeof text);
    const int n = static_cast<int>(std::strlen(text));
    // Blanks over what is left of a longer line before.
    std::fprintf(stderr, "\r%s%*s", text, drawn_ > n ? drawn_ - n : 0, "");
    std::fflush(stderr);
    drawn_ = n > drawn_ ? n : drawn_;
    shown_ = true;
  }
}

}  // namespace cli
