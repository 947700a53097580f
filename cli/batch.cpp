#include "cli/batch.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <thread>

#include "cli/progress.h"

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
  StatusLine* line = nullptr;
};

void write(std::FILE* f, const std::string& text) {
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), f);
  std::fflush(f);
}

void worker(Pool& pool) {
  for (;;) {
    const std::size_t i = pool.next++;
    if (i >= pool.plan.jobs.size()) return;
    ++pool.running;
    Outcome& outcome = pool.outcomes[i];
    pool.one(pool.plan.jobs[i], true, outcome);
    --pool.running;
    ++pool.done;
    // The run's console output and diagnostics, whole, as soon as it ends.
    auto lock = pool.line->hold();
    write(stdout, outcome.console);
    write(stderr, outcome.diagnostics);
  }
}

void render_batch(const Pool& pool, char* text, std::size_t size) {
  std::snprintf(text, size, "%.*s: %d of %zu runs done, %d running", static_cast<int>(pool.plan.program.size()),
                pool.plan.program.data(), pool.done.load(), pool.plan.jobs.size(), pool.running.load());
}

std::string where(const Job& job) { return job.dir.empty() ? std::string(".") : job.dir; }

int batch(const Plan& plan, const RunOne& one) {
  Pool pool{plan, one, std::vector<Outcome>(plan.jobs.size())};
  {
    StatusLine line(plan.progress, [&pool](char* text, std::size_t size) { render_batch(pool, text, size); });
    pool.line = &line;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(plan.threads, 1)), plan.jobs.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < n; ++t) threads.emplace_back(worker, std::ref(pool));
    for (std::thread& t : threads) t.join();
  }
  int status = 0;
  for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
    const Outcome& o = pool.outcomes[i];
    std::fprintf(stderr, "%.*s: %s: %s (status %d), files in %s\n", static_cast<int>(plan.program.size()),
                 plan.program.data(), plan.jobs[i].input.c_str(), o.status == 0 ? "ended" : "failed", o.status,
                 where(plan.jobs[i]).c_str());
    if (o.status != 0) status = 2;
  }
  std::fflush(stderr);
  return status;
}

}  // namespace

void configure(fio::Units& units, const Job& job, bool batch, Outcome& outcome) {
  units.set_directory(job.dir);
  units.set_diagnostics(&outcome.diagnostics);
  if (batch) {
    units.open_memory_out(6);
    units.open_memory_in(5, "", "console");
  }
}

std::string console(const fio::Units& units) { return units.memory_out(6); }

int run_all(const Plan& plan, const RunOne& one, const Describe& describe) {
  if (plan.batch) return batch(plan, one);
  Outcome outcome;
  {
    StatusLine line(plan.progress, describe);
    one(plan.jobs.front(), false, outcome);
  }
  write(stderr, outcome.diagnostics);
  return outcome.status;
}

}  // namespace cli
