// tarvex end to end on a large case: a carbon nose cap on 20 stations and 10 rows
// marched over 3000 steps of 0.01 s, with results printed at every column step
// (a print due at a row step is made at the next one), plotting on; the same
// case as a search run of a sizing (no files), and the sizing of the case.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "bench/cases.h"
#include "bench/workdir.h"
#include "format/units.h"
#include "frontend/programs.h"
#include "frontend/run.h"
#include "platform/fs.h"
#include "tarvex/run/driver.h"
#include "tarvex/sizing/sizing.h"

namespace {

namespace fs = std::filesystem;

int count_lines(const char* file, const std::string& start) {
  std::ifstream f(file);
  int n = 0;
  for (std::string line; std::getline(f, line);)
    if (line.compare(0, start.size(), start) == 0) ++n;
  return n;
}

constexpr const char* runfiles[] = {"tarvex.dbg", "tarvex.out",  "tarvex.f7",   "tarvex.f8",  "tarvex.f9",
                                    "tarvex.fig", "tarvex.gnu1", "tarvex.gnu2", "tarvex.gnu3"};

void BM_TarvexLargeCase(benchmark::State& state) {
  benchcases::Workdir work("tarvex-bench-");
  std::ofstream("bench.in") << benchcases::tarvexinput();
  for (auto _ : state) {
    format::Units units("tarvex");
    units.open_memory_in(tarvex::uin, "bench.in\n", "console");
    units.open_memory_out(tarvex::uout);
    if (tarvex::run_program(units, {}, std::nullopt) != 0) state.SkipWithError("the run did not end normally");
  }
  const int steps = count_lines("tarvex.dbg", " Update tau");
  const int iterations = count_lines("tarvex.dbg", " Finished SqAero");
  const int prints = count_lines("tarvex.out", " TAU=");
  if (steps < 2900 || count_lines("tarvex.dbg", " Program halted") != 0)
    state.SkipWithError("the case did not march to its end");
  std::int64_t bytes = 0;
  for (const char* f : runfiles) bytes += static_cast<std::int64_t>(fs::file_size(work.dir / f));
  const double runs = static_cast<double>(state.iterations());
  state.counters["steps"] = steps;
  state.counters["step_iterations"] = iterations;
  state.counters["prints"] = prints;
  state.counters["time_per_step"] =
      benchmark::Counter(runs * steps, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["time_per_iteration"] =
      benchmark::Counter(runs * iterations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["output_bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(state.iterations() * bytes);  // bytes written per second
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_kib"] = static_cast<double>(usage.ru_maxrss);
}
BENCHMARK(BM_TarvexLargeCase)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same case as a run named on the command line makes it, through the run
// layer: its directory locked, its files under temporary names put in place
// at the end (the program's files of the run before removed), its console
// collected.
void BM_TarvexLargeCaseStaged(benchmark::State& state) {
  benchcases::Workdir work("tarvex-staged-");
  std::ofstream("bench.in") << benchcases::tarvexinput();
  frontend::Request request;
  request.program = &frontend::tarvex_program;
  request.input = "bench.in";
  request.collect = true;
  for (auto _ : state) {
    const frontend::Outcome o = frontend::run(request, [](frontend::Session& session) {
      format::Units units("tarvex");
      session.set_up(units);
      return format::ending_of(units, tarvex::run_program(units, {}, "bench.in"));
    });
    if (o.ending.status != 0) state.SkipWithError("the run did not end normally");
  }
  if (count_lines("tarvex.dbg", " Update tau") < 2900) state.SkipWithError("the case did not march to its end");
}
BENCHMARK(BM_TarvexLargeCaseStaged)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A run of bench.in with the sizing's watcher on it; the status it ends with.
int watched(format::Units& units, tarvex::sizing::Watcher& watcher) {
  tarvex::Observers observers;
  observers.add(watcher);
  return tarvex::run_program(units, observers, "bench.in");
}

// The same case as a run of a sizing's search makes it: on units that discard
// every file (no file is made, no record edited), with the sizing's watchers.
void BM_TarvexDiscardingRun(benchmark::State& state) {
  benchcases::Workdir work("tarvex-discard-");
  std::ofstream("bench.in") << benchcases::tarvexinput();
  for (auto _ : state) {
    format::Units units("tarvex");
    units.set_discard();
    tarvex::sizing::Watcher watcher;
    if (watched(units, watcher) != 0 || watcher.steps < 2900) state.SkipWithError("the run did not end normally");
  }
  if (fs::exists("tarvex.out")) state.SkipWithError("a discarding run made a file");
}
BENCHMARK(BM_TarvexDiscardingRun)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Sizing of the case for a back face of at most 1000 K (--size-for 1000), per
// station: the search runs, then the one run with the run files.
void BM_TarvexSizing(benchmark::State& state) {
  benchcases::Workdir work("tarvex-sizing-");
  std::ofstream("bench.in") << benchcases::tarvexinput();
  tarvex::sizing::Goal goal;
  goal.limit = benchcases::tarvex_sizing_limit;
  int runs = 0;
  for (auto _ : state) {
    std::string diagnostics;
    tarvex::sizing::Result result = tarvex::sizing::size("bench.in", goal, {}, &diagnostics);
    if (result.end != tarvex::sizing::Result::End::sized) {
      state.SkipWithError("the sizing did not find a profile");
      break;
    }
    runs = result.runs;
    double deltao[tarvex::maxstations];
    tarvex::sizing::profile(result, deltao);
    format::Units units("tarvex");
    units.open_memory_out(tarvex::uout);
    tarvex::sizing::Watcher final(deltao);
    if (watched(units, final) != 0 || !tarvex::sizing::confirm(result, final))
      state.SkipWithError("the run with the sized profile did not repeat the search");
  }
  state.counters["search_runs"] = runs;
  state.counters["time_per_search_run"] = benchmark::Counter(static_cast<double>(state.iterations()) * runs,
                                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TarvexSizing)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
