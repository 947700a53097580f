#include "frontend/signals.h"

#include <csignal>

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

namespace frontend {

namespace {

std::atomic<int> signalled{0};
std::atomic<bool> done{false};
std::atomic<int> holding{0};  // HoldSignals alive
std::atomic<int> pending{0};  // a second signal that waits for them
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
  if (!signalled.compare_exchange_strong(none, s)) {
    pending.store(s);
    while (holding.load() > 0) Sleep(10);
    end_by(s);
  }
  if (s == sighup) {
    // The process ends when this returns: give the runs the time to put their
    // files in place first.
    for (int i = 0; i < 45 && !done.load(); ++i) Sleep(100);
  }
  return TRUE;
}

#else

int wake_signal() { return SIGRTMIN; }

extern "C" void on_signal(int s) {
  int none = 0;
  if (signalled.compare_exchange_strong(none, s)) return;
  // A second one: at once, unless files are being put in place; then when
  // they are (the second look closes the race with the last of them).
  if (holding.load() > 0) {
    pending.store(s);
    if (holding.load() > 0) return;
  }
  end_by(s);
}

extern "C" void on_wake(int) {}

// The wake signal cuts a system call short (no SA_RESTART) and does nothing
// else; installed once, where nothing else has claimed the signal.
void install_wake() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  struct sigaction now {};
  if (sigaction(wake_signal(), nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
  struct sigaction act {};
  act.sa_handler = on_wake;
  sigemptyset(&act.sa_mask);
  sigaction(wake_signal(), &act, nullptr);
}

#endif

}  // namespace

void end_by(int s) {
#ifdef _WIN32
  ExitProcess(static_cast<UINT>(128 + s));
#else
  struct sigaction fall {};
  fall.sa_handler = SIG_DFL;
  sigemptyset(&fall.sa_mask);
  sigaction(s, &fall, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, s);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  std::raise(s);
  _exit(128 + s);
#endif
}

const std::atomic<int>& interrupt_signal() { return signalled; }

void catch_interrupts(bool keep_write_signals) {
#ifdef _WIN32
  (void)keep_write_signals;
  SetConsoleCtrlHandler(on_console, TRUE);
#else
  struct sigaction act {};
  act.sa_handler = on_signal;
  sigemptyset(&act.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &act, nullptr);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (!keep_write_signals)
    for (int s : {SIGPIPE, SIGXFSZ}) sigaction(s, &ignore, nullptr);
  install_wake();
#endif
}

void interrupts_done() { done.store(true); }

void block_interrupts_here() {
#ifndef _WIN32
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
#endif
}

void wake(std::thread& thread) {
#ifndef _WIN32
  install_wake();
  if (thread.joinable()) pthread_kill(thread.native_handle(), wake_signal());
#else
  (void)thread;
#endif
}

HoldSignals::HoldSignals() { holding.fetch_add(1); }

HoldSignals::~HoldSignals() {
  if (holding.fetch_sub(1) == 1) {
    const int s = pending.load();
    if (s != 0) end_by(s);
  }
}

}  // namespace frontend
