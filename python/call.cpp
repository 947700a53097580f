#include "python/call.h"

#include <cxxabi.h>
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

#include "frontend/signals.h"

namespace pyrun {

namespace {

// The calls that are running, for interrupt_all() and the exit of the
// interpreter: their stop flags and how many workers compute.
struct Running {
  std::mutex lock;
  std::vector<std::atomic<int>*> flags;
  int workers = 0;
  std::condition_variable idle;
};
Running& running() {
  static Running calls;  // the module's own, for as long as the process runs
  return calls;
}

// The signal that handle_signals() turned into KeyboardInterrupt last.
std::atomic<int> last_signal{0};
// The interpreter is on its way out: it has stopped every call.
std::atomic<bool> exiting{false};

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(errno, std::generic_category(), "cannot hold the input text in memory");
    // A write may take only part of the text, so the loop goes on with the rest.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

// What a call's worker and the calling thread share.
struct Shared {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
  std::exception_ptr failure;
};

// Waits (without the GIL) for the worker to end, waking it from a call that
// waits for a file (a FIFO) until it does.
void finish(Shared& shared, std::thread& worker) {
  if (!worker.joinable()) return;
  {
    std::unique_lock<std::mutex> hold(shared.lock);
    while (!shared.ended.wait_for(hold, std::chrono::milliseconds(50), [&] { return shared.done; }))
      frontend::wake(worker);
  }
  worker.join();
}

// The GIL again for a calling thread, unless the interpreter is on its way
// out: a thread of a call that the exit stopped then never runs Python again
// (the interpreter is being taken down) and waits for the process to end.
void reacquire(PyThreadState* state) {
  while (exiting.load()) std::this_thread::sleep_for(std::chrono::hours(1));
  PyEval_RestoreThread(state);
}

void on_signal(int signum, const py::object&) {
  last_signal.store(signum);
  PyErr_SetNone(PyExc_KeyboardInterrupt);
  throw py::error_already_set();
}

}  // namespace

Input::Input(const py::bytes& path, const py::object& text, std::string_view what) {
  if (text.is_none()) {
    path_ = path.cast<std::string>();
    shown_ = path_;
    return;
  }
  const std::string data = text.cast<py::bytes>().cast<std::string>();
  fd_ = ::memfd_create("input", MFD_CLOEXEC);
  if (fd_ < 0) throw std::system_error(errno, std::generic_category(), "cannot hold the input text in memory");
  try {
    write_all(fd_, data);
  } catch (...) {
    ::close(fd_);
    throw;
  }
  path_ = "/proc/self/fd/" + std::to_string(fd_);
  shown_ = "<" + std::string(what) + " text>";
}

Input::~Input() {
  if (fd_ >= 0) ::close(fd_);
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

void Call::run(const std::function<void()>& work, const std::function<void()>& tick) {
  Shared shared;
  // The worker is stopped and waited for however this frame is left: also
  // when the interpreter, on its way out, ends this thread (a daemon thread)
  // as it waits for the GIL.
  struct Worker {
    Shared& shared;
    std::atomic<int>& stop;
    std::thread thread;
    ~Worker() {
      if (!thread.joinable()) return;
      if (stop.load() == 0) stop.store(SIGINT);
      finish(shared, thread);
    }
  } worker{shared, stop, {}};
  tick();  // at the start
  PyThreadState* state = PyEval_SaveThread();
  try {
    {
      Running& r = running();
      const std::lock_guard<std::mutex> hold(r.lock);
      ++r.workers;
    }
    worker.thread = std::thread([&shared, &work] {
      try {
        work();
      } catch (...) {
        shared.failure = std::current_exception();
      }
      {
        const std::lock_guard<std::mutex> hold(shared.lock);
        shared.done = true;
        shared.ended.notify_all();
      }
      Running& r = running();
      const std::lock_guard<std::mutex> hold(r.lock);
      --r.workers;
      r.idle.notify_all();
    });
  } catch (...) {
    Running& r = running();
    {
      const std::lock_guard<std::mutex> hold(r.lock);
      --r.workers;
    }
    PyEval_RestoreThread(state);
    throw;
  }
  for (;;) {
    bool finished = false;
    {
      std::unique_lock<std::mutex> hold(shared.lock);
      finished = shared.ended.wait_for(hold, std::chrono::milliseconds(200), [&] { return shared.done; });
    }
    if (finished) break;
    // At the interpreter's exit this may end the thread; the worker is then
    // stopped on the way out (Worker).
    reacquire(state);
    try {
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
      tick();
    } catch (abi::__forced_unwind&) {
      throw;
    } catch (...) {
      const int s = last_signal.exchange(0);
      stop.store(s != 0 ? s : SIGINT);
      state = PyEval_SaveThread();
      finish(shared, worker.thread);
      reacquire(state);
      throw;
    }
    state = PyEval_SaveThread();
  }
  finish(shared, worker.thread);
  reacquire(state);
  if (shared.failure) std::rethrow_exception(shared.failure);
  if (stop.load() == 0) tick();  // at the end
}

Where where_of(const py::object& output_dir) {
  if (output_dir.is_none()) return {};
  return {true, output_dir.cast<py::bytes>().cast<std::string>()};
}

frontend::Request request_of(const frontend::Program& program, const Input& in, const Where& where, Call& call,
                             const std::string& input_dir) {
  frontend::Request r;
  r.program = &program;
  r.input = in.path();
  r.shown = in.shown();
  r.dir = where.dir;
  r.files = where.files;
  r.collect = true;
  r.stop = &call.stop;
  r.input_dir = input_dir;
  return r;
}

void raise_if_interrupted(const format::Ending& ending) {
  if (ending.kind == format::Ending::Kind::interrupted) raise_interrupted();
}

void handle_signals() {
  py::module_ signal = py::module_::import("signal");
  const py::cpp_function handler(&on_signal, py::arg("signum"), py::arg("frame"));
  for (const char* name : {"SIGTERM", "SIGHUP"}) signal.attr("signal")(signal.attr(name), handler);
}

void stop_calls_at_exit() {
  exiting.store(true);
  interrupt_all();
  Running& r = running();
  PyThreadState* state = PyEval_SaveThread();
  {
    std::unique_lock<std::mutex> hold(r.lock);
    r.idle.wait_for(hold, std::chrono::seconds(60), [&] { return r.workers == 0; });
  }
  PyEval_RestoreThread(state);
}

void raise_interrupted() {
  PyErr_SetNone(PyExc_KeyboardInterrupt);
  throw py::error_already_set();
}

}  // namespace pyrun
