// What the Python modules share: an input given by its path or as its text, a
// call that computes on a worker thread while the calling thread waits without
// the GIL (and calls the progress callable, and notices Ctrl-C), and the
// exception of a run that failed.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "format/fs.h"
#include "format/run.h"
#include "format/units.h"
#include "frontend/runfiles.h"

namespace pyrun {

namespace py = pybind11;

// An input named by a path (a str without a line end, or an os.PathLike), or
// given as its text (a str with a line end). A text is held in an anonymous
// memory file that the engine opens by its /proc/self/fd path: nothing is made
// on any file system.
class Input {
 public:
  Input(py::handle input, std::string_view what);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // What the engine opens.
  const std::string& path() const { return path_; }
  // How messages name it: the path as given, or "<input text>".
  const std::string& shown() const { return shown_; }
  bool is_text() const { return fd_ >= 0; }
  // The text with every mention of the memory file's path replaced by shown().
  std::string named(std::string text) const;

 private:
  int fd_ = -1;
  std::string path_, shown_;
};

// One call of a module function. While it lives its stop flag is known to
// interrupt_all(); the engine's Interrupt observer reads it at every step (or
// station) and ends the run with status 128 + the signal.
class Call {
 public:
  Call();
  ~Call();
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  std::atomic<int> stop{0};

  // Runs work() on a worker thread. The calling thread waits with the GIL
  // released, and about five times a second, holding the GIL, checks for
  // signals (KeyboardInterrupt, in the main thread) and calls tick(). When
  // either raises, stop is set, the worker is waited for and the exception
  // goes on; an exception of work() is rethrown here. No thread outlives the
  // call.
  void run(const std::function<void()>& work, const std::function<void()>& tick);
};

// Where a call's run writes: its files into dir exactly as the command line
// writes them (files), or no file at all.
struct Where {
  bool files = false;
  std::string dir;
};
Where where_of(py::handle output_dir);  // None: no file

// What a run leaves for the calling thread.
struct Outcome {
  std::string diagnostics, console;
  bool refused = false;  // the directory cannot be made or is in use: diagnostics say why
  int interrupted = 0;   // the signal that stopped the run, 0 when none did
};

// The directory made and its lock held (frontend/runfiles.h); false, with
// outcome refused, when either cannot be had.
bool hold_directory(const frontend::Program& program, const std::string& dir, fio::sys::DirectoryLock& lock,
                    Outcome& outcome);
// Units for the run: its files where it writes them (none: discarding
// units), its console and diagnostics collected into the outcome.
void set_up(fio::Units& units, const frontend::Program& program, const Where& where, Outcome& outcome);

// On the worker thread: body(units) runs the program on units set up for the
// call, with the directory held for the whole run.
template <class Body>
void run_units(const frontend::Program& program, const Where& where, Outcome& outcome, Body body) {
  fio::sys::DirectoryLock lock;
  if (where.files && !hold_directory(program, where.dir, lock, outcome)) return;
  fio::Units units(program.name);
  set_up(units, program, where, outcome);
  body(units);
  outcome.interrupted = units.interrupted();
  outcome.console = units.memory_out(6);
}

// After the run, the exceptions of a run that gives no result:
// KeyboardInterrupt after an interrupt, error (RunError) when the run was
// refused or failed with a diagnostic of its own.
void raise_failure(py::handle error, const frontend::Program& program, const Input& in, const Outcome& outcome,
                   const fio::Ending& ending);

// Asks every running call of the module to stop at its next step.
void interrupt_all();

// The exception type of a run that failed: "<module>.RunError", a
// RuntimeError with the attributes input, reason and status.
py::handle make_run_error(py::module_& m);
[[noreturn]] void raise_run_error(py::handle type, const std::string& input, const std::string& reason, int status);

// Raises KeyboardInterrupt (a run that the flag of its call has stopped).
[[noreturn]] void raise_interrupted();

// The diagnostic lines of a run as one reason: without the program's name at
// the start of each line, the lines joined by "; ".
std::string reason_of(std::string_view diagnostics, std::string_view program);

}  // namespace pyrun
