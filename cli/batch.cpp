#include "cli/batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "cli/escape.h"
#include "cli/progress.h"
#include "format/text.h"
#include "frontend/signals.h"
#include "platform/fs.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace cli {

namespace {

using frontend::Outcome;

// The directories of the runs of a batch, by identity: two runs never share
// one, whatever their names (a link, a name in another letter case).
class Directories {
 public:
  std::string claim(const std::string& dir, const std::string& input) {
    platform::FileId id;
    if (!platform::file_id(dir.c_str(), id)) return {};
    const std::lock_guard<std::mutex> hold(lock_);
    for (const auto& [other, owner] : claimed_)
      if (other == id) return format::cat("its directory ", dir, " is the directory of ", owner);
    claimed_.emplace_back(id, input);
    return {};
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<platform::FileId, std::string>> claimed_;
};

// One input's run and how it went.
struct Slot {
  bool started = false;
  Outcome outcome;
};

// The state of a batch that its threads share.
struct Pool {
  Pool(const Plan& p, const Body& b, std::size_t runs) : plan(p), body(b), slots(runs) {}
  const Plan& plan;
  const Body& body;
  std::vector<Slot> slots;
  Directories directories;
  std::atomic<std::size_t> next{0};
  std::atomic<int> done{0};
  std::atomic<int> running{0};
  std::atomic<bool> output_failed{false};
  std::atomic<bool> output_told{false};  // a line has said that standard output refuses the text
  StatusLine* line = nullptr;
  std::mutex lock;
  std::condition_variable finished;
  int threads_left = 0;
};

// False when the stream refused the text.
bool write(std::FILE* f, const std::string& text) {
  if (text.empty()) return true;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fflush(f) == 0 && ok;
}

bool interrupted() { return frontend::interrupt_signal().load() != 0; }

std::string_view program_name(const Plan& plan) { return plan.program->name; }

// The request for the run of job i.
frontend::Request request_of(Pool& pool, std::size_t i, bool collect) {
  const Job& job = pool.plan.jobs[i];
  frontend::Request r;
  r.program = pool.plan.program;
  r.input = job.input;
  r.dir = job.dir;
  r.collect = collect;
  r.stop = &frontend::interrupt_signal();
  if (pool.plan.batch)
    r.claim = [&pool, input = job.input](const std::string& dir) { return pool.directories.claim(dir, input); };
  return r;
}

// A line of a run at once, between the redrawings of the status line.
void tell_now(StatusLine* line, std::string_view text) {
  std::unique_lock<std::mutex> hold;
  if (line != nullptr) hold = line->hold();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// One job of the pool; a run that cannot get memory fails alone.
void run_guarded(Pool& pool, std::size_t i, bool collect) {
  Slot& slot = pool.slots[i];
  slot.started = true;
  try {
    const Tell tell = [&pool](std::string_view text) { tell_now(pool.line, text); };
    slot.outcome = frontend::run(request_of(pool, i, collect),
                                 [&](frontend::Session& session) { return pool.body(session, tell); });
  } catch (const std::bad_alloc&) {  // not even the request could be made
    slot.outcome.ending = {format::Ending::Kind::failed, 2, pool.plan.jobs[i].input, "out of memory"};
  } catch (const std::exception& e) {
    slot.outcome.ending = {format::Ending::Kind::failed, 2, pool.plan.jobs[i].input, e.what()};
  }
}

// The run's console output, its diagnostics and its line, whole. Standard
// output that refuses the text (a pipe whose reader has gone) is told once.
bool show(std::string_view program, const Job& job, const Outcome& o, std::atomic<bool>& told) {
  errno = 0;
  bool ok = write(stdout, o.console);
  if (!ok && !told.exchange(true))
    std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n", static_cast<int>(program.size()),
                 program.data(), std::strerror(errno != 0 ? errno : EIO));
  ok = write_lines(stderr, o.diagnostics) && ok;
  const format::Ending& e = o.ending;
  if (e.status != 0) {
    const std::string_view message = e.message.empty() ? format::kind_name(e.kind) : std::string_view(e.message);
    // Written as it is: it may have to tell that memory ran out.
    const std::string input = escaped(job.input), text = escaped(message);
    ok = std::fprintf(stderr, "%.*s: %s: %s\n", static_cast<int>(program.size()), program.data(), input.c_str(),
                      text.c_str()) > 0 &&
         ok;
    ok = std::fflush(stderr) == 0 && ok;
  }
  return ok;
}

// blocks: the thread is not the one that waits for the workers (and takes the
// signals for them).
void worker(Pool& pool, bool blocks) {
  if (blocks) frontend::block_interrupts_here();
  for (;;) {
    if (interrupted()) break;  // no run starts after an interrupt
    const std::size_t i = pool.next++;
    if (i >= pool.plan.jobs.size()) break;
    ++pool.running;
    run_guarded(pool, i, true);
    --pool.running;
    ++pool.done;
    // The run's console output and diagnostics, whole, as soon as it ends.
    auto lock = pool.line->hold();
    if (!show(program_name(pool.plan), pool.plan.jobs[i], pool.slots[i].outcome, pool.output_told))
      pool.output_failed = true;
  }
  const std::lock_guard<std::mutex> hold(pool.lock);
  --pool.threads_left;
  pool.finished.notify_all();
}

void render_batch(const Pool& pool, char* text, std::size_t size) {
  const std::string_view p = program_name(pool.plan);
  std::snprintf(text, size, "%.*s: %d of %zu runs done, %d running", static_cast<int>(p.size()), p.data(),
                pool.done.load(), pool.plan.jobs.size(), pool.running.load());
}

// The summary line of one input, written as it is (even with no memory left).
bool summary(std::string_view program, const Job& job, const Slot& s) {
  const int p = static_cast<int>(program.size());
  const std::string input = escaped(job.input);
  if (!s.started) return std::fprintf(stderr, "%.*s: %s: not started\n", p, program.data(), input.c_str()) > 0;
  const std::string_view kind = format::kind_name(s.outcome.ending.kind);
  const std::string dir = escaped(job.dir.empty() ? std::string(".") : job.dir);
  return std::fprintf(stderr, "%.*s: %s: %.*s (status %d), files in %s\n", p, program.data(), input.c_str(),
                      static_cast<int>(kind.size()), kind.data(), s.outcome.ending.status, dir.c_str()) > 0;
}

// Waits for the workers; after an interrupt, wakes those that wait for a file
// (a FIFO) until every one has ended.
void wait_for(Pool& pool, std::vector<std::thread>& threads) {
  std::unique_lock<std::mutex> hold(pool.lock);
  while (pool.threads_left > 0) {
    pool.finished.wait_for(hold, std::chrono::milliseconds(50));
    if (!interrupted()) continue;
    for (std::thread& t : threads) frontend::wake(t);
  }
  hold.unlock();
  for (std::thread& t : threads) t.join();
}

int batch(const Plan& plan, const Body& body) {
  Pool pool(plan, body, plan.jobs.size());
  {
    StatusLine line(plan.progress, [&pool](char* text, std::size_t size) { render_batch(pool, text, size); });
    pool.line = &line;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(plan.threads, 1)), plan.jobs.size());
    std::vector<std::thread> threads;
    threads.reserve(n);
    for (std::size_t t = 0; t < n; ++t) {
      try {
        {
          const std::lock_guard<std::mutex> hold(pool.lock);
          ++pool.threads_left;
        }
        threads.emplace_back(worker, std::ref(pool), true);
      } catch (const std::exception&) {
        const std::lock_guard<std::mutex> hold(pool.lock);
        --pool.threads_left;
        break;  // the system gives no more threads: the batch goes on with fewer
      }
    }
    if (threads.empty()) {
      pool.threads_left = 1;
      worker(pool, false);
    }
    wait_for(pool, threads);
  }
  int status = pool.output_failed ? 2 : 0;
  for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
    const Slot& s = pool.slots[i];
    if (!summary(program_name(plan), plan.jobs[i], s)) status = std::max(status, 2);
    status = std::max(status, s.outcome.ending.status);
  }
  if (std::fflush(stderr) != 0) status = std::max(status, 2);
  if (interrupted()) status = std::max(status, 128 + frontend::interrupt_signal().load());
  return status;
}

}  // namespace

int run_all(const Plan& plan, const Body& body, const Describe& describe) {
  if (plan.batch) return batch(plan, body);
  Pool pool(plan, body, 1);
  {
    // Under a status line the run's console text waits for the line to go.
    StatusLine line(plan.progress, describe);
    pool.line = &line;
    run_guarded(pool, 0, plan.progress);
  }
  int status = pool.slots[0].outcome.ending.status;
  if (!show(program_name(plan), plan.jobs.front(), pool.slots[0].outcome, pool.output_told))
    status = std::max(status, 2);
  return status;
}

int run_prompted(const frontend::Program& program, const std::string& dir, const Body& body) {
  frontend::catch_interrupts(true);  // SIGPIPE and SIGXFSZ as they always were
  frontend::Request r;
  r.program = &program;
  r.dir = dir;
  r.stop = &frontend::interrupt_signal();
  const Tell tell = [](std::string_view text) { tell_now(nullptr, text); };
  const Outcome o = frontend::run(r, [&](frontend::Session& session) { return body(session, tell); });
  frontend::interrupts_done();
  // Interrupted, the run ends as it always did: by its signal.
  if (o.ending.kind == format::Ending::Kind::interrupted) {
    std::fflush(stdout);
    frontend::end_by(o.ending.status - 128);
  }
  return o.ending.status;
}

int runs_that_fit(int files_per_run) {
  constexpr int reserve = 32;  // standard streams, the program's own, and room to spare
#ifdef _WIN32
  constexpr int limit = 8192;  // the C runtime's stdio can hold this many
#else
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) != 0) return 1;
  if (files.rlim_cur < files.rlim_max) {
    rlimit raised = files;
    raised.rlim_cur = files.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &raised) == 0) files = raised;
  }
  const int limit = files.rlim_cur > 1 << 20 ? 1 << 20 : static_cast<int>(files.rlim_cur);
#endif
  return std::max(1, (limit - reserve) / std::max(1, files_per_run));
}

}  // namespace cli
