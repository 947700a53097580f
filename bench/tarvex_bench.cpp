// tarvex end to end on a large case: a carbon nose cap on 20 stations and 10 rows
// marched over 3000 steps of 0.01 s, with results printed at every column step
// (a print due at a row step is made at the next one), plotting on.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "format/units.h"
#include "tarvex/run/driver.h"
#include "tarvex/run/run.h"

namespace {

namespace fs = std::filesystem;

constexpr int stations = 20;
constexpr int rows = 10;
constexpr double endtau = 30.0;
constexpr double step = 0.01;

void values(std::string& text, const char* name, const double* v, int n) {
  text += " ";
  text += name;
  text += " =";
  char field[32];
  for (int i = 0; i < n; ++i) {
    std::snprintf(field, sizeof field, " %.7g%s", v[i], i + 1 < n ? "," : "");
    text += field;
    if (i % 6 == 5 && i + 1 < n) text += "\n  ";
  }
  text += "\n";
}

// A hemisphere of outer radius 0.1 m with a 20 mm wall, stations every 3 degrees
// from the stagnation point.
std::string input() {
  const double pi = 3.14159265358979;
  const double outer = 0.1, wall = 0.02, back = outer - wall;
  double rs[stations], zs[stations], theta[stations];
  for (int n = 0; n < stations; ++n) {
    double phi = 3.0 * n * pi / 180.0;
    rs[n] = back * std::sin(phi);
    zs[n] = outer * (1.0 - std::cos(phi));
    theta[n] = 90.0 - 3.0 * n;
  }
  char line[256];
  std::string text = "Benchmark: carbon nose cap, 20 stations, 10 rows, 3000 steps\n&D2430\n";
  std::snprintf(line, sizeof line, " l = %d, s = %d, xo = %.9f\n", stations, rows,
                back * 3.0 * (stations - 1) * pi / 180.0);
  text += line;
  text += " cordsy = 0, iadjust = 1, rnsi = 0.1, r = 20*0.08\n";
  values(text, "rs", rs, stations);
  values(text, "zs", zs, stations);
  values(text, "theta", theta, stations);
  text += " deltao = 20*0.02, t = 200*300.0, ro = 1800.0\n"
          " ncp = 5, ttabcp = 300.0, 1000.0, 2000.0, 3000.0, 4000.0\n"
          " cptab = 710.0, 1650.0, 2000.0, 2100.0, 2200.0\n"
          " nckxi = 4, nxi = 1, ttckxi = 300.0, 1000.0, 2000.0, 4000.0, ckxitab = 40.0, 30.0, 25.0, 25.0\n"
          " ncketa = 4, neta = 1, ttcketa = 300.0, 1000.0, 2000.0, 4000.0, cketatb = 10.0, 8.0, 7.0, 7.0\n"
          " epsone = 0.85, nalpha = 1, alphat = 0.85\n"
          " machno = 20.0, gaminf = 1.4, gambar = 1.2\n"
          " nqc = 2, ttabqc = 0.0, 100.0, qctab = 2*1.0e7\n"
          " nhe = 1, hetab = 2.5e7, npstag = 1, pstagtb = 5.0e5\n"
          " nhw = 6, ttabhw = 300.0, 1000.0, 2000.0, 3000.0, 4000.0, 5000.0\n"
          " hwtab = 3.0e5, 1.05e6, 2.3e6, 3.8e6, 6.0e6, 9.0e6\n"
          " asexp = 1.0e4, bsexp = 6.0e4, psexp = 0.5, nalphs = 1, alstab = 0.5\n"
          " ttabhc = 1000.0, 2000.0, 3000.0, 3500.0, 4000.0, 4500.0, 5000.0\n"
          " phc = 1.0e4, 1.0e5, 1.0e6, 1.0e7, hctab = 28*3.0e7\n"
          " iplot = 1, ntp = 3, 1, 5, 10\n"
          " pltime = 2.0, 4.0, 6.0, 8.0, 10.0, 12.0, 14.0, 16.0, 18.0, 20.0, 22.0, 24.0, 26.0, 28.0, 29.9\n";
  std::snprintf(line, sizeof line,
                " deltau = %g, dtmax = %g, endtau = %g\n"
                " errort = 1.0e-4, maxitt = 10, prfreq = 1.0e-6, deltmin = 0.002\n/\n",
                step, step, endtau);
  text += line;
  return text;
}

// A working directory of its own for the run's files.
struct Workdir {
  fs::path old = fs::current_path();
  fs::path dir = fs::temp_directory_path() / ("tarvex-bench-" + std::to_string(::getpid()));
  Workdir() {
    fs::create_directories(dir);
    fs::current_path(dir);
  }
  ~Workdir() {
    fs::current_path(old);
    fs::remove_all(dir);
  }
};

int count_lines(const char* file, const std::string& start) {
  std::ifstream f(file);
  int n = 0;
  for (std::string line; std::getline(f, line);)
    if (line.compare(0, start.size(), start) == 0) ++n;
  return n;
}

constexpr const char* runfiles[] = {"tarvex.dbg",  "tarvex.out",  "tarvex.f7",   "tarvex.f8",  "tarvex.f9",
                                    "tarvex.fig",  "tarvex.gnu1", "tarvex.gnu2", "tarvex.gnu3"};

void BM_TarvexLargeCase(benchmark::State& state) {
  Workdir work;
  std::ofstream("bench.in") << input();
  for (auto _ : state) {
    fio::Units units("tarvex");
    units.open_memory_in(tarvex::uin, "bench.in\n", "console");
    units.open_memory_out(tarvex::uout);
    auto run = std::make_unique<tarvex::Run>(units);
    int status = -1;
    try {
      tarvex::driver(*run);
      status = 0;
    } catch (const fio::RunEnd& end) {
      status = end.status;
    }
    if (units.close_all(status) != 0) state.SkipWithError("the run did not end normally");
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

}  // namespace

BENCHMARK_MAIN();
