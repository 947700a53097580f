/*
 * Runs a C++ computation for a Python caller and turns its outcome into Python exceptions. The
 * input becomes a path the work can open, and the directory and units are prepared against an
 * Outcome that collects the diagnostics. The work then runs on a worker thread without the GIL
 * while the calling thread wakes regularly to serve Python's signals. Stopping is cooperative: a
 * flag in each Call is set, and the work has to notice it. Failures recorded in the Outcome or the
 * Ending are raised afterwards.
 */
#include "python/call.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace pyrun {

namespace {

// The stop flags of the calls that are running, for interrupt_all().
struct Running {
  // Guards flags, whose pointers are borrowed from live Call objects that enter and leave the list
  // under this lock.
  std::mutex lock;
  std::vector<std::atomic<int>*> flags;
};
Running& running() {
  static Running calls;  // the module's own, for as long as the process runs
  return calls;
}

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(errno, std::generic_category(), "cannot hold the input text in memory");
    // A write may take only part of the text, so the loop goes on with the rest.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

Input::Input(py::handle input, std::string_view what) {
  py::module_ os = py::module_::import("os");
  if (py::isinstance(input, os.attr("PathLike"))) {
    path_ = py::str(os.attr("fsdecode")(input));
    shown_ = path_;
    return;
  }
  if (!py::isinstance<py::str>(input))
    throw py::type_error(std::string("the ") + std::string(what) + " must be a path (str, os.PathLike) or its text (str)");
  std::string text = input.cast<std::string>();
  // The newline alone tells text from a path: "a.txt" is opened as a file, "a\nb" is the input
  // itself. Text of one line must therefore end in a newline to count as text.
  if (text.find('\n') == std::string::npos) {
    path_ = std::move(text);
    shown_ = path_;
    return;
  }
  fd_ = ::memfd_create("input", MFD_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot hold the input text in memory");
  // The destructor does not run for an object whose constructor throws, so the descriptor is
  // closed here.
  try {
    write_all(fd_, text);
  } catch (...) {
    ::close(fd_);
    throw;
  }
  // Opening this path gives a fresh file offset, so a reader starts at the beginning although the
  // writes left fd_ at the end. The path works only while fd_ is open, so the Input must outlive
  // its readers.
  path_ = "/proc/self/fd/" + std::to_string(fd_);
  shown_ = "<" + std::string(what) + " text>";
}

Input::~Input() {
  if (fd_ >= 0) ::close(fd_);
}

std::string Input::named(std::string text) const {
  if (fd_ < 0) return text;
  // The search resumes behind each replacement, so inserted text is not scanned again.
  for (std::size_t at = text.find(path_); at != std::string::npos; at = text.find(path_, at + shown_.size()))
    text.replace(at, path_.size(), shown_);
  return text;
}

Call::Call() {
  Running& r = running();
  const std::lock_guard<std::mutex> hold(r.lock);
  r.flags.push_back(&stop);
}

Call::~Call() {
  Running& r = running();
  const std::lock_guard<std::mutex> hold(r.lock);
  // Once the flag is erased under the lock, interrupt_all() can no longer reach this object.
  std::erase(r.flags, &stop);
}

void interrupt_all() {
  Running& r = running();
  const std::lock_guard<std::mutex> hold(r.lock);
  for (std::atomic<int>* flag : r.flags) flag->store(SIGINT);
}

// Call with the GIL held; work runs without it, tick runs on the calling thread with it.
void Call::run(const std::function<void()>& work, const std::function<void()>& tick) {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
  std::thread worker;
  {
    py::gil_scoped_release released;
    worker = std::thread([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
      // Setting done under the lock keeps the waiting thread from missing the wake-up between its
      // test and its sleep.
      const std::lock_guard<std::mutex> hold(lock);
      done = true;
      ended.notify_all();
    });
  }
  const auto join = [&] {
    py::gil_scoped_release released;
    worker.join();
  };
  for (;;) {
    bool finished = false;
    {
      py::gil_scoped_release released;
      std::unique_lock<std::mutex> hold(lock);
      finished = ended.wait_for(hold, std::chrono::milliseconds(200), [&] { return done; });
    }
    if (finished) break;
    try {
      // Needs the GIL, which is held again here; a Python handler for Ctrl-C raises its exception
      // through this call.
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      tick();
    } catch (...) {
      // The worker uses this frame's locals, so it must be joined before the exception leaves. The
      // join lasts until work sees the flag or ends, and an exception from work itself is then
      // dropped.
      stop.store(SIGINT);
      join();
      throw;
    }
  }
  join();
  if (failure) std::rethrow_exception(failure);
}

Where where_of(py::handle output_dir) {
  if (output_dir.is_none()) return {};
  return {true, py::str(py::module_::import("os").attr("fsdecode")(output_dir)).cast<std::string>()};
}

bool hold_directory(const frontend::Program& program, const std::string& dir, fio::sys::DirectoryLock& lock,
                    Outcome& outcome) {
  std::string why;
  if (!frontend::make_directory(dir, why)) {
    outcome.diagnostics = std::string(program.name) + ": cannot create the output directory " + dir + ": " + why + "\n";
    outcome.refused = true;
    return false;
  }
  // Both ways of refusing leave their reason in outcome.diagnostics, where raise_failure() picks
  // it up.
  outcome.refused = !frontend::lock_directory(program, dir, lock, outcome.diagnostics);
  return !outcome.refused;
}

void set_up(fio::Units& units, const frontend::Program& program, const Where& where, Outcome& outcome) {
  if (where.files) {
    frontend::set_run_files(units, program, where.dir, &outcome.diagnostics);
  } else {
    units.set_discard();
    units.set_diagnostics(&outcome.diagnostics);
  }
  units.open_memory_out(6);
  units.open_memory_in(5, "", "console");
}

// The order sets the precedence: interruption, then refusal, then a failed ending. Returns
// normally if none applies, also for a failed ending that carries its own message.
void raise_failure(py::handle error, const frontend::Program& program, const Input& in, const Outcome& outcome,
                   const fio::Ending& ending) {
  if (outcome.interrupted != 0) raise_interrupted();
  if (outcome.refused) raise_run_error(error, in.shown(), reason_of(outcome.diagnostics, program.name), 2);
  if (ending.kind == fio::Ending::Kind::failed && ending.message.empty())
    raise_run_error(error, in.shown(), reason_of(in.named(outcome.diagnostics), program.name), ending.status);
}

py::handle make_run_error(py::module_& m) {
  const std::string name = m.attr("__name__").cast<std::string>() + ".RunError";
  PyObject* type = PyErr_NewExceptionWithDoc(
      name.c_str(),
      "A run that failed: its input cannot be read or is refused, or a file of the run cannot be made or "
      "written. Attributes: input (the input as given, or '<input text>'), reason (the run's diagnostic) and "
      "status (the exit status of the same run on the command line).",
      PyExc_RuntimeError, nullptr);
  if (type == nullptr) throw py::error_already_set();
  m.add_object("RunError", py::handle(type));  // the module holds it for as long as it lives
  return py::handle(type);
}

void raise_run_error(py::handle type, const std::string& input, const std::string& reason, int status) {
  py::object error = py::reinterpret_borrow<py::object>(type)(input + ": " + reason);
  error.attr("input") = input;
  error.attr("reason") = reason;
  error.attr("status") = status;
  PyErr_SetObject(type.ptr(), error.ptr());
  // The constructor takes over the pending Python error, so PyErr_SetObject has to come first.
  throw py::error_already_set();
}

void raise_interrupted() {
  PyErr_SetNone(PyExc_KeyboardInterrupt);
  throw py::error_already_set();
}

// Joins the non-blank lines into one: for program "prog", "prog: cannot open x\n  no such file\n"
// gives "cannot open x; no such file".
std::string reason_of(std::string_view diagnostics, std::string_view program) {
  std::string reason;
  const std::string prefix = std::string(program) + ": ";
  while (!diagnostics.empty()) {
    const std::size_t end = diagnostics.find('\n');
    std::string_view line = diagnostics.substr(0, end);
    diagnostics = end == std::string_view::npos ? std::string_view() : diagnostics.substr(end + 1);
    if (line.starts_with(prefix)) line.remove_prefix(prefix.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    if (line.empty()) continue;
    if (!reason.empty()) reason += "; ";
    reason += line;
  }
  return reason;
}

}  // namespace pyrun
