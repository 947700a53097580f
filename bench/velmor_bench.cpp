// velmor end to end: a deck of 100 swirling stations whose tables are given
// against stream function, each solved in several passes; and one station's
// solution alone, to give the time per march.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include "bench/cases.h"
#include "bench/workdir.h"
#include "format/units.h"
#include "velmor/driver.h"
#include "velmor/station.h"

namespace {

namespace fs = std::filesystem;

void BM_VelmorDeck(benchmark::State& state) {
  benchcases::Workdir work("velmor-bench-");
  std::ofstream("bench.dat") << benchcases::velmordeck();
  for (auto _ : state) {
    format::Units units("velmor");
    units.open_memory_in(5, "bench.dat\n", "console");
    units.open_memory_out(6);
    if (velmor::run_program(units, {}, std::nullopt) != 0) state.SkipWithError("the run did not end normally");
  }
  // Every station of the deck is meant to be solved: count the failure summaries.
  std::ifstream report("velmor.out");
  int failed = 0;
  for (std::string line; std::getline(report, line);) {
    if (line.find("THE TOTAL NUMBER OF ITERATIONS WAS") != std::string::npos) ++failed;
  }
  if (failed != 0) state.SkipWithError("a station of the deck failed");
  state.SetItemsProcessed(state.iterations() * benchcases::velmor_stations);  // stations per second
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(fs::file_size(work.dir / "velmor.out")));
}
BENCHMARK(BM_VelmorDeck)->Unit(benchmark::kMillisecond);

// One station of the deck solved again and again (no printing); items are marches.
void BM_VelmorStation(benchmark::State& state) {
  format::Units units("velmor");
  units.open_memory_in(5, benchcases::velmorstation(static_cast<int>(state.range(0)), 0, 0), "deck");
  units.open_memory_out(6);
  auto run = std::make_unique<velmor::Run>(units);
  velmor::readstation(*run);
  const velmor::station cards = run->st;
  std::int64_t marches = 0;
  for (auto _ : state) {
    run->st = cards;
    run->cs.NSTA = 1;
    velmor::solvestation(*run);
    marches += run->sol.NTOT;
  }
  if (!run->sol.solved) state.SkipWithError("the station was not solved");
  state.counters["marches"] = static_cast<double>(run->sol.NTOT);
  state.SetItemsProcessed(marches);  // marches per second
}
BENCHMARK(BM_VelmorStation)->Arg(0)->Arg(50)->Arg(99)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
