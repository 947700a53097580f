// Interrupts of runs: SIGINT, SIGTERM and SIGHUP (on Windows Ctrl-C,
// Ctrl-Break and the closing of the console) ask every run of the process to
// stop at its next time step or station; a second one ends the process at
// once, but never while a run puts its files in place (HoldSignals).
#pragma once

#include <atomic>
#include <thread>

namespace frontend {

// The signal that asked the runs to stop, 0 while none has. A signal handler
// can reach nothing that a run owns, so this one value is the process's own.
const std::atomic<int>& interrupt_signal();

// From now on the signals above are caught, and (unless keep_write_signals)
// SIGPIPE and SIGXFSZ are ignored: a write that fails is a failure of its
// run, which says so. The prompted run keeps them as they always were.
void catch_interrupts(bool keep_write_signals = false);

// The process is done with its runs: a console that is closing may go.
void interrupts_done();

// Ends the process by the signal, as if it had not been caught (on Windows
// with the exit status 128 + signal).
[[noreturn]] void end_by(int signal);

// The signals above are never delivered to the calling thread (one that runs
// runs, or draws the status line): they go to the thread that waits for the
// runs, which wakes them.
void block_interrupts_here();

// Cuts short a system call that the thread waits in (a FIFO that nobody
// opens), so that the run in it sees the interrupt. Nothing on Windows.
void wake(std::thread& thread);

// While one lives, a second signal does not end the process until the last
// one ends: a run's files are never left half put in place.
class HoldSignals {
 public:
  HoldSignals();
  ~HoldSignals();
  HoldSignals(const HoldSignals&) = delete;
  HoldSignals& operator=(const HoldSignals&) = delete;
};

}  // namespace frontend
