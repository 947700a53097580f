// Time per call of the portable elementary functions against the C library's, on
// 4096 fixed arguments in the ranges the programs use.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "portable/math.h"
#include "tests/portable/digest.h"

namespace {

// Length of the argument arrays and of one timed pass; the loops and the item counts both rely on
// it, so the two stay in step.
constexpr int count = 4096;

// The generator is seeded afresh on each call, so equal ranges give equal arguments: both halves
// of a portable/std pair are timed on the same values. Draws are made in double and then narrowed
// to T.
template <class T>
std::vector<T> arguments(double a, double b) {
  digest::Bits g{42};
  std::vector<T> v(count);
  for (T& x : v) x = static_cast<T>(digest::uniform(g, a, b));
  return v;
}

// One benchmark iteration is a pass over all the arguments, so the reported time is per pass:
// 40960 ns means 10 ns a call. The item count gives the rate per call.
template <class T, class F>
void unary(benchmark::State& state, F f, double a, double b) {
  const std::vector<T> x = arguments<T>(a, b);
  for (auto _ : state) {
    // Keeps each result alive, since the compiler could otherwise drop a call whose value is
    // unused.
    for (T v : x) benchmark::DoNotOptimize(f(v));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

template <class T, class F>
void binary(benchmark::State& state, F f, double a, double b, double c, double d) {
  const std::vector<T> x = arguments<T>(a, b);
  std::vector<T> y = arguments<T>(c, d);
  // Both arrays start from the same seed, so with equal ranges, as in the double atan2 pair, x[i]
  // would equal y[i] and every quotient would be 1. Reversing pairs element 0 with draw 4095.
  std::reverse(y.begin(), y.end());
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(f(x[i], y[i]));
  }
  state.SetItemsProcessed(state.iterations() * count);
}

#define PAIR1(name, T, a, b)                             \
  void BM_pm_##name(benchmark::State& s) {               \
    unary<T>(                                            \
        s, [](T v) { return portable::name(v); }, a, b); \
  }                                                      \
  void BM_std_##name(benchmark::State& s) {              \
    unary<T>(                                            \
        s, [](T v) { return std::name(v); }, a, b);      \
  }                                                      \
  BENCHMARK(BM_pm_##name);                               \
  BENCHMARK(BM_std_##name);

// Float versions under their own names.
float expf_pm(float v) { return portable::exp(v); }
// The float argument selects the float overload. PAIR1 cannot serve here, as it would define
// BM_pm_exp a second time.
float expf_std(float v) { return std::exp(v); }
float sinf_pm(float v) { return portable::sin(v); }
float sinf_std(float v) { return std::sin(v); }
float cosf_pm(float v) { return portable::cos(v); }
float cosf_std(float v) { return std::cos(v); }

PAIR1(exp, double, -20.0, 20.0)
PAIR1(log, double, 1e-3, 1e3)
PAIR1(sin, double, -10.0, 10.0)
PAIR1(cos, double, -10.0, 10.0)
PAIR1(atan, double, -10.0, 10.0)

void BM_pm_pow(benchmark::State& s) {
  // Bases stay positive because a negative base with a fractional exponent gives NaN; results
  // reach at most 10^5.
  binary<double>(
      s, [](double x, double y) { return portable::pow(x, y); }, 0.1, 10.0, -5.0, 5.0);
}
void BM_std_pow(benchmark::State& s) {
  binary<double>(
      s, [](double x, double y) { return std::pow(x, y); }, 0.1, 10.0, -5.0, 5.0);
}
void BM_pm_atan2(benchmark::State& s) {
  // The argument order is y, then x; both signs on both cover all four quadrants.
  binary<double>(
      s, [](double y, double x) { return portable::atan2(y, x); }, -1.0, 1.0, -1.0, 1.0);
}
void BM_std_atan2(benchmark::State& s) {
  binary<double>(
      s, [](double y, double x) { return std::atan2(y, x); }, -1.0, 1.0, -1.0, 1.0);
}
void BM_pm_expf(benchmark::State& s) { unary<float>(s, expf_pm, -20.0, 20.0); }
void BM_std_expf(benchmark::State& s) { unary<float>(s, expf_std, -20.0, 20.0); }
void BM_pm_sinf(benchmark::State& s) { unary<float>(s, sinf_pm, -3.2, 3.2); }
void BM_std_sinf(benchmark::State& s) { unary<float>(s, sinf_std, -3.2, 3.2); }
void BM_pm_cosf(benchmark::State& s) { unary<float>(s, cosf_pm, -3.2, 3.2); }
void BM_std_cosf(benchmark::State& s) { unary<float>(s, cosf_std, -3.2, 3.2); }
void BM_pm_powf(benchmark::State& s) {
  binary<float>(
      s, [](float x, float y) { return portable::pow(x, y); }, 0.5, 1.5, 0.0, 4.0);
}
void BM_std_powf(benchmark::State& s) {
  binary<float>(
      s, [](float x, float y) { return std::pow(x, y); }, 0.5, 1.5, 0.0, 4.0);
}
void BM_pm_atan2f(benchmark::State& s) {
  // Here x stays at 0.1 or above, so angles keep within about ±1.47 rad, unlike the double pair.
  binary<float>(
      s, [](float y, float x) { return portable::atan2(y, x); }, -1.0, 1.0, 0.1, 1.0);
}
void BM_std_atan2f(benchmark::State& s) {
  binary<float>(
      s, [](float y, float x) { return std::atan2(y, x); }, -1.0, 1.0, 0.1, 1.0);
}
// PAIR1 registers its own functions; those written out by hand are registered here, each portable
// one next to its std reference.
BENCHMARK(BM_pm_pow);
BENCHMARK(BM_std_pow);
BENCHMARK(BM_pm_atan2);
BENCHMARK(BM_std_atan2);
BENCHMARK(BM_pm_expf);
BENCHMARK(BM_std_expf);
BENCHMARK(BM_pm_sinf);
BENCHMARK(BM_std_sinf);
BENCHMARK(BM_pm_cosf);
BENCHMARK(BM_std_cosf);
BENCHMARK(BM_pm_powf);
BENCHMARK(BM_std_powf);
BENCHMARK(BM_pm_atan2f);
BENCHMARK(BM_std_atan2f);

}  // namespace

BENCHMARK_MAIN();
