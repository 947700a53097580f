// Field editors against snprintf on the same values: E15.5, F8.1, ES12.4, G16.7
// and the list-directed 64-bit form; each called alone, and as the programs
// use them, in statements (records of 8 fields, 512 fields a statement, into
// a unit that edits its records and drops them).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "format/edit.h"
#include "format/units.h"
#include "format/write.h"

namespace {

// Values of the kind the reports print: a few significant digits to full
// precision, magnitudes from 1e-6 to 1e6, both signs, a few zeros.
const std::vector<double>& values() {
  // The table is built once, on the first call, from a fixed seed, so the engine and snprintf
  // benchmarks of a process format identical numbers in the same order.
  static const std::vector<double> v = [] {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> mant(1.0, 10.0);
    std::uniform_int_distribution<int> expo(-6, 6);
    std::vector<double> out;
    // The size must stay a power of two, because run() wraps its index with a mask.
    for (int i = 0; i < 4096; ++i) {
      double x = mant(rng) * std::pow(10.0, expo(rng));
      // The order of these adjustments matters. Rounding to three decimals turns a value such as
      // 2.5e-6 into 0, the sign change then also applies to rounded values (i = 21), and the zeros
      // come last so that nothing alters them.
      if (i % 3 == 0) x = std::round(x * 1000.0) / 1000.0;
      if (i % 7 == 0) x = -x;
      if (i % 101 == 0) x = 0.0;
      out.push_back(x);
    }
    return out;
  }();
  return v;
}

template <typename Edit>
void run(benchmark::State& state, Edit edit) {
  const std::vector<double>& v = values();
  char buf[64];
  std::size_t i = 0;
  for (auto _ : state) {
    // The returned value and the characters in buf are never read, so these two calls keep the
    // compiler from dropping the formatting as dead work.
    benchmark::DoNotOptimize(edit(buf, v[i]));
    benchmark::ClobberMemory();
    // With 4096 values the mask is 4095, so index 4095 is followed by 4096 & 4095 = 0, without a
    // division or a branch in the timed loop.
    i = (i + 1) & (v.size() - 1);
  }
}

void BM_engine_E15_5(benchmark::State& s) {
  run(s, [](char* b, double x) { return format::edit_exp(b, x, 15, 5, 0); });
}
void BM_printf_E15_5(benchmark::State& s) {
  run(s, [](char* b, double x) { return std::snprintf(b, 64, "%15.5E", x); });
}
void BM_engine_F8_1(benchmark::State& s) {
  run(s, [](char* b, double x) { return format::edit_fixed(b, x, 8, 1); });
}
void BM_printf_F8_1(benchmark::State& s) {
  run(s, [](char* b, double x) { return std::snprintf(b, 64, "%8.1f", x); });
}
void BM_engine_ES12_4(benchmark::State& s) {
  run(s, [](char* b, double x) { return format::edit_sci(b, x, 12, 4, 0); });
}
void BM_printf_ES12_4(benchmark::State& s) {
  run(s, [](char* b, double x) { return std::snprintf(b, 64, "%12.4E", x); });
}
void BM_engine_G16_7(benchmark::State& s) {
  run(s, [](char* b, double x) { return format::edit_general(b, x, 16, 7, 0, 0); });
}
void BM_printf_G16_7(benchmark::State& s) {
  run(s, [](char* b, double x) { return std::snprintf(b, 64, "%16.7G", x); });
}
void BM_engine_list_f64(benchmark::State& s) {
  run(s, [](char* b, double x) { return format::edit_list(b, x); });
}
void BM_printf_list_f64(benchmark::State& s) {
  run(s, [](char* b, double x) { return std::snprintf(b, 64, "%25.17G", x); });
}

// Statements of 512 fields, records of 8, over the same values in turn; the
// time is per statement, the counter `fields` what it holds.
constexpr int statement_fields = 512;
void statements(benchmark::State& state, const format::Format& format) {
  const std::vector<double>& v = values();
  format::Units units("bench");
  units.open_sink(1);
  std::size_t i = 0;
  for (auto _ : state) {
    format::write(units, 1, format, {format::Arg::array(v.data() + i, statement_fields)});
    i = (i + statement_fields) & (v.size() - 1);
  }
  state.counters["fields"] = statement_fields;
}

constexpr format::Format e15_5{"(8E15.5)"};
constexpr format::Format f8_1{"(8F8.1)"};
constexpr format::Format es12_4{"(8ES12.4)"};
constexpr format::Format g16_7{"(8G16.7)"};
void BM_statement_E15_5(benchmark::State& s) { statements(s, e15_5); }
void BM_statement_F8_1(benchmark::State& s) { statements(s, f8_1); }
void BM_statement_ES12_4(benchmark::State& s) { statements(s, es12_4); }
void BM_statement_G16_7(benchmark::State& s) { statements(s, g16_7); }
// A list-directed record of 8 reals a statement.
void BM_statement_list_f64(benchmark::State& state) {
  const std::vector<double>& v = values();
  format::Units units("bench");
  units.open_sink(1);
  std::size_t i = 0;
  for (auto _ : state) {
    format::write_list(units, 1, {format::Arg::array(v.data() + i, 8)});
    i = (i + 8) & (v.size() - 1);
  }
  state.counters["fields"] = 8;
}

}  // namespace

BENCHMARK(BM_statement_E15_5);
BENCHMARK(BM_statement_F8_1);
BENCHMARK(BM_statement_ES12_4);
BENCHMARK(BM_statement_G16_7);
BENCHMARK(BM_statement_list_f64);
BENCHMARK(BM_engine_E15_5);
BENCHMARK(BM_printf_E15_5);
BENCHMARK(BM_engine_F8_1);
BENCHMARK(BM_printf_F8_1);
BENCHMARK(BM_engine_ES12_4);
BENCHMARK(BM_printf_ES12_4);
BENCHMARK(BM_engine_G16_7);
BENCHMARK(BM_printf_G16_7);
BENCHMARK(BM_engine_list_f64);
BENCHMARK(BM_printf_list_f64);

BENCHMARK_MAIN();
