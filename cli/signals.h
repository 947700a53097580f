// Interrupts of runs named on the command line: SIGINT, SIGTERM and SIGHUP (on
// Windows Ctrl-C, Ctrl-Break and the closing of the console) ask every run to
// stop at its next time step or station; a second one ends the process at
// once.
#pragma once

#include <atomic>

namespace cli {

// The signal that asked the runs to stop, 0 while none has. A signal handler
// can reach nothing that a run owns, so this one value is the process's own.
const std::atomic<int>& interrupt_signal();

// From now on the signals above are caught.
void catch_interrupts();

// The process is done with its runs: a console that is closing may go.
void interrupts_done();

}  // namespace cli
