/*
 * Records the first interrupt in an atomic that the runs poll through interrupt_signal(), and lets
 * a second one end the process. The value is set once and never reset, so it also serves for the
 * exit status.
 */
#include "cli/signals.h"

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

std::atomic<int> signalled{0};
std::atomic<bool> done{false};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

#ifdef _WIN32

constexpr int sigbreak = 21;  // SIGBREAK of the Windows C runtime
constexpr int sighup = 1;

BOOL WINAPI on_console(DWORD event) {
  int s = 0;
  switch (event) {
    case CTRL_C_EVENT: s = SIGINT; break;
    case CTRL_BREAK_EVENT: s = sigbreak; break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: s = sighup; break;
    default: return FALSE;
  }
  int none = 0;
  if (!signalled.compare_exchange_strong(none, s)) ExitProcess(128 + s);
  // Windows calls this handler on a thread of its own, so the runs go on during the wait, which
  // lasts at most 45 x 100 ms = 4.5 s.
  if (s == sighup) {
    // The process ends when this returns: give the runs the time to put their
    // files in place first.
    for (int i = 0; i < 45 && !done.load(); ++i) Sleep(100);
  }
  return TRUE;
}

#else

extern "C" void on_signal(int s) {
  int none = 0;
  // The exchange succeeds only while the value is 0. On a later signal the default action is
  // restored before the raise, so the process dies of the signal itself.
  if (!signalled.compare_exchange_strong(none, s)) {
    std::signal(s, SIG_DFL);
    std::raise(s);
  }
}

#endif

}  // namespace

const std::atomic<int>& interrupt_signal() { return signalled; }

void catch_interrupts() {
#ifdef _WIN32
  SetConsoleCtrlHandler(on_console, TRUE);
#else
  struct sigaction act {};
  act.sa_handler = on_signal;
  sigemptyset(&act.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &act, nullptr);
#endif
}

void interrupts_done() { done.store(true); }

}  // namespace cli
