// What the Python modules share on top of the run layer (frontend/run.h): an
// input given by its path or as its text, a call that computes on a worker
// thread while the calling thread waits without the GIL (and calls the
// progress callable, and notices Ctrl-C), the request of a call's run, and the
// exceptions made from how it ended.
#pragma once

#include <pybind11/pybind11.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "format/run.h"
#include "frontend/run.h"
#include "frontend/runfiles.h"

namespace pyrun {

namespace py = pybind11;

// An input named by a path (bytes, in the file system's encoding) or given
// as its text. A text is held in an anonymous memory file that the engine
// opens by its /proc/self/fd path: nothing is made on any file system, and
// every text of the run names it "<input text>" ("<deck text>").
class Input {
 public:
  // text: None, or the bytes of the input's text (path is then not used).
  Input(const py::bytes& path, const py::object& text, std::string_view what);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // What the engine opens.
  const std::string& path() const { return path_; }
  // How the run names it: the path as given, or "<input text>".
  const std::string& shown() const { return shown_; }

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

  // Runs work() on a worker thread. The calling thread calls tick() first,
  // then waits with the GIL released, and about five times a second, holding
  // the GIL, checks for signals (KeyboardInterrupt, in the main thread) and
  // calls tick(), and once more when work() has returned (unless the call was
  // stopped). When either raises, stop is set, the worker is waited for and
  // the exception goes on; an exception of work() is rethrown here. No thread
  // outlives the call: a calling thread that the interpreter ends on its way
  // out (a daemon thread) stops the worker and waits for it first.
  void run(const std::function<void()>& work, const std::function<void()>& tick);
};

// Where a call's run writes: its files into dir exactly as the command line
// writes them (files), or no file at all.
struct Where {
  bool files = false;
  std::string dir;
};
Where where_of(const py::object& output_dir);  // None: no file; else bytes

// The request of a call's run of the input (frontend::run): its files where
// asked, its console collected, its interrupt the call's; the names on the
// cards of a deck (velmor's NEXT -1) looked for in input_dir ("": the
// working directory).
frontend::Request request_of(const frontend::Program& program, const Input& in, const Where& where, Call& call,
                             const std::string& input_dir = "");

// After the run: KeyboardInterrupt when it was interrupted.
void raise_if_interrupted(const format::Ending& ending);

// Asks every running call of the module to stop at its next step.
void interrupt_all();

// SIGTERM and SIGHUP from now on raise KeyboardInterrupt as Ctrl-C does (a
// script under a batch scheduler): a running call stops at its next step and
// keeps its files as .partial files. Call from the main thread.
void handle_signals();

// At the exit of the interpreter: every running call (on a daemon thread) is
// asked to stop and waited for, so that its files are kept as .partial files.
void stop_calls_at_exit();

// Raises KeyboardInterrupt (a run that the flag of its call has stopped).
[[noreturn]] void raise_interrupted();

}  // namespace pyrun
