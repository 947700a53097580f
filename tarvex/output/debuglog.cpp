/*
 * Compares the size of the debug log with a limit after each time step and hands a callback one
 * formatted line once the limit is reached. The constructor prepares the texts and the buffer;
 * run_started resets the count and the flag.
 */
#include "tarvex/output/debuglog.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <utility>

#include "format/text.h"
#include "tarvex/state/results.h"
#include "tarvex/state/run.h"

namespace tarvex::output {

namespace {

// A time for the line: at most six significant digits, into text.
const char* figure(double v, char (&text)[32]) {
  // to_chars writes no terminator, so one byte is held back for it.
  const auto end = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::general, 6).ptr;
  *end = '\0';
  return text;
}

}  // namespace

std::string size_text(std::int64_t bytes) {
  // Takes the largest unit that divides exactly: 1500000 gives "1500 kB", while 1500 stays in
  // bytes.
  for (const auto& [unit, name] :
       {std::pair<std::int64_t, const char*>{1000000000, " GB"}, {1000000, " MB"}, {1000, " kB"}})
    if (bytes >= unit && bytes % unit == 0) return format::cat(bytes / unit, name);
  return format::cat(bytes, " bytes");
}

DebugLogWatch::DebugLogWatch(std::int64_t limit, std::string_view head, std::string_view tail, Tell tell)
    : limit_(limit), limit_text_(size_text(limit)), head_(head), tail_(tail), tell_(std::move(tell)) {
  line_.assign(head_.size() + tail_.size() + limit_text_.size() + 160, '\0');
}

void DebugLogWatch::run_started(const Run& run) {
  steps_ = 0;
  // With no log open the flag starts true, so step_ended never asks for its size.
  told_ = !run.units.is_open(udbg);
}

void DebugLogWatch::step_ended(const Run& run) {
  ++steps_;
  if (told_) return;
  const std::int64_t bytes = run.units.out(udbg).written();
  if (bytes < limit_) return;
  told_ = true;
  char tau[32], endtau[32];
  const int n = std::snprintf(line_.data(), line_.size(),
                              "%shas passed %s at case %d, tau %s of %s (%" PRId64 " bytes a time step)%s",
                              head_.c_str(), limit_text_.c_str(), case_number(run), figure(model_time(run), tau),
                              figure(end_time(run), endtau), bytes / steps_, tail_.c_str());
  // snprintf returns the untruncated length, or a negative value on error; the clamp keeps the
  // view inside the buffer.
  tell_(std::string_view(line_.data(), std::min(static_cast<std::size_t>(std::max(n, 0)), line_.size() - 1)));
}

}  // namespace tarvex::output
