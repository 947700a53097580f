#include "cli/batch.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "cli/progress.h"
#include "cli/signals.h"
#include "format/text.h"

#ifndef _WIN32
#include <sys/resource.h>
#endif

namespace cli {

namespace {

// The state of a batch that its threads share.
struct Pool {
  const Plan& plan;
  const RunOne& one;
  std::vector<Outcome> outcomes;
  std::atomic<std::size_t> next{0};
  std::atomic<int> done{0};
  std::atomic<int> running{0};
  std::atomic<bool> output_failed{false};
  StatusLine* line = nullptr;
};

// False when the stream refused the text.
bool write(std::FILE* f, const std::string& text) {
  if (text.empty()) return true;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fflush(f) == 0 && ok;
}

bool interrupted() { return interrupt_signal().load() != 0; }

// One job of the pool; a run that cannot get memory fails alone.
void run_guarded(Pool& pool, std::size_t i, bool collect) {
  Outcome& outcome = pool.outcomes[i];
  try {
    pool.one(pool.plan.jobs[i], collect, outcome);
  } catch (const std::exception&) {  // std::bad_alloc, or what the system refuses when memory is short
    outcome.status = 2;
    outcome.kind = fio::Ending::Kind::failed;
    outcome.out_of_memory = true;
  }
}

// The run's console output and diagnostics, whole.
bool show(std::string_view program, const Job& job, const Outcome& outcome) {
  bool ok = write(stdout, outcome.console) && write(stderr, outcome.diagnostics);
  if (outcome.out_of_memory)
    ok = std::fprintf(stderr, "%.*s: %s: out of memory\n", static_cast<int>(program.size()), program.data(),
                      job.input.c_str()) > 0 &&
         ok;
  return ok;
}

void worker(Pool& pool) {
  for (;;) {
    if (interrupted()) return;  // no run starts after an interrupt
    const std::size_t i = pool.next++;
    if (i >= pool.plan.jobs.size()) return;
    ++pool.running;
    pool.outcomes[i].started = true;
    run_guarded(pool, i, true);
    --pool.running;
    ++pool.done;
    // The run's console output and diagnostics, whole, as soon as it ends.
    auto lock = pool.line->hold();
    if (!show(pool.plan.program, pool.plan.jobs[i], pool.outcomes[i])) pool.output_failed = true;
  }
}

void render_batch(const Pool& pool, char* text, std::size_t size) {
  std::snprintf(text, size, "%.*s: %d of %zu runs done, %d running", static_cast<int>(pool.plan.program.size()),
                pool.plan.program.data(), pool.done.load(), pool.plan.jobs.size(), pool.running.load());
}

// The summary line of one input, written as it is (even with no memory left).
bool summary(std::string_view program, const Job& job, const Outcome& o) {
  const int p = static_cast<int>(program.size());
  if (!o.started) return std::fprintf(stderr, "%.*s: %s: not started\n", p, program.data(), job.input.c_str()) > 0;
  const std::string_view kind = fio::kind_name(o.kind);
  return std::fprintf(stderr, "%.*s: %s: %.*s (status %d), files in %s\n", p, program.data(), job.input.c_str(),
                      static_cast<int>(kind.size()), kind.data(), o.status,
                      job.dir.empty() ? "." : job.dir.c_str()) > 0;
}

int batch(const Plan& plan, const RunOne& one) {
  Pool pool{plan, one, std::vector<Outcome>(plan.jobs.size())};
  {
    StatusLine line(plan.progress, [&pool](char* text, std::size_t size) { render_batch(pool, text, size); });
    pool.line = &line;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(plan.threads, 1)), plan.jobs.size());
    std::vector<std::thread> threads;
    threads.reserve(n);
    for (std::size_t t = 0; t < n; ++t) {
      try {
        threads.emplace_back(worker, std::ref(pool));
      } catch (const std::exception&) {
        break;  // the system gives no more threads: the batch goes on with fewer
      }
    }
    if (threads.empty()) worker(pool);
    for (std::thread& t : threads) t.join();
  }
  int status = pool.output_failed ? 2 : 0;
  for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
    const Outcome& o = pool.outcomes[i];
    if (!summary(plan.program, plan.jobs[i], o)) status = std::max(status, 2);
    status = std::max(status, o.status);
  }
  if (std::fflush(stderr) != 0) status = std::max(status, 2);
  if (interrupted()) status = std::max(status, 128 + interrupt_signal().load());
  return status;
}

}  // namespace

void Outcome::end(std::string_view program, const Job& job, const fio::Ending& ending) {
  status = ending.status;
  kind = ending.kind;
  if (!ending.message.empty()) diagnostics += fio::cat(program, ": ", job.input, ": ", ending.message, "\n");
}

void configure(fio::Units& units, const Program& program, const Job& job, bool collect, Outcome& outcome) {
  frontend::set_run_files(units, program, job.dir, &outcome.diagnostics);
  if (collect) {
    units.open_memory_out(6);
    units.open_memory_in(5, "", "console");
  }
}

std::string console(const fio::Units& units) { return units.memory_out(6); }

bool lock_directory(const Program& program, const Job& job, fio::sys::DirectoryLock& lock, Outcome& outcome) {
  if (frontend::lock_directory(program, job.dir, lock, outcome.diagnostics)) return true;
  outcome.status = 2;
  outcome.kind = fio::Ending::Kind::failed;
  return false;
}

int run_all(const Plan& plan, const RunOne& one, const Describe& describe) {
  if (plan.batch) return batch(plan, one);
  Pool pool{plan, one, std::vector<Outcome>(1)};
  pool.outcomes[0].started = true;
  {
    // Under a status line the run's console text waits for the line to go.
    StatusLine line(plan.progress, describe);
    run_guarded(pool, 0, plan.progress);
  }
  int status = pool.outcomes[0].status;
  if (!show(plan.program, plan.jobs.front(), pool.outcomes[0])) status = std::max(status, 2);
  return status;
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
