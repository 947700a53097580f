// velmor end to end: a deck of 100 swirling stations whose tables are given
// against stream function, each solved in several passes; and one station's
// solution alone, to give the time per march.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "format/units.h"
#include "velmor/driver.h"
#include "velmor/station.h"

namespace {

namespace fs = std::filesystem;

constexpr int stations = 100;

void card(std::string& deck, const double* v, int n) {
  char field[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(field, sizeof field, "%10.5f", v[i]);
    deck += field;
    if (i % 8 == 7 || i == n - 1) deck += '\n';
  }
}

// Station k of the duct: the hub falls and the swirl grows along it; total
// temperature and density rise from hub to tip.
std::string stationcards(int k, int iprint, int next) {
  const double f = 0.4 + 0.6 * k / (stations - 1);
  std::string deck = "STATION " + std::to_string(k + 1) + "  SWIRLING ANNULUS\n";
  char ints[32];
  std::snprintf(ints, sizeof ints, "%5d%5d%5d%5d\n", 9, 0, iprint, next);
  deck += ints;
  const double gas[3] = {1.4, 287.05, 40.0};
  const double geometry[8] = {0.30 - 0.05 * f, 0.50, 0.01 * k, 0.01 * k, -1.0, 0.5, 2.0 + 4.0 * f,
                              6.0 - 4.0 * f};
  double psi[9], whirl[9], temperature[9], density[9];
  for (int i = 0; i < 9; ++i) {
    psi[i] = i / 8.0;
    whirl[i] = 20.0 + (10.0 + 10.0 * f) * psi[i];
    temperature[i] = 330.0 + 6.0 * psi[i];
    density[i] = 1.45 + 0.06 * psi[i];
  }
  card(deck, gas, 3);
  card(deck, geometry, 8);
  card(deck, psi, 9);
  card(deck, whirl, 9);
  card(deck, temperature, 9);
  card(deck, density, 9);
  return deck;
}

std::string wholedeck() {
  std::string deck = "VELMOR BENCHMARK: 100 STATIONS AGAINST STREAM FUNCTION\n";
  for (int k = 0; k < stations; ++k) deck += stationcards(k, 1, k + 1 < stations ? 1 : 0);
  return deck;
}

// A working directory of its own for the run's files.
struct Workdir {
  fs::path old = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("velmor-bench-" + std::to_string(::getpid()));
  Workdir() {
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  ~Workdir() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

void BM_VelmorDeck(benchmark::State& state) {
  Workdir work;
  std::ofstream("bench.dat") << wholedeck();
  for (auto _ : state) {
    fio::Units units("velmor");
    units.open_memory_in(5, "bench.dat\n", "console");
    units.open_memory_out(6);
    auto run = std::make_unique<velmor::Run>(units);
    int status = -1;
    try {
      velmor::driver(*run);
    } catch (const fio::RunEnd& end) {
      status = end.status;
    }
    if (units.close_all(status) != 0) state.SkipWithError("the run did not end normally");
  }
  // Every station of the deck is meant to be solved: count the failure summaries.
  std::ifstream report("velmor.out");
  int failed = 0;
  for (std::string line; std::getline(report, line);) {
    if (line.find("THE TOTAL NUMBER OF ITERATIONS WAS") != std::string::npos) ++failed;
  }
  if (failed != 0) state.SkipWithError("a station of the deck failed");
  state.SetItemsProcessed(state.iterations() * stations);  // stations per second
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(fs::file_size(work.dir / "velmor.out")));
}
BENCHMARK(BM_VelmorDeck)->Unit(benchmark::kMillisecond);

// One station of the deck solved again and again (no printing); items are marches.
void BM_VelmorStation(benchmark::State& state) {
  fio::Units units("velmor");
  units.open_memory_in(5, stationcards(static_cast<int>(state.range(0)), 0, 0), "deck");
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
