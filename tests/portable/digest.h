#pragma once
// Digests of every portable function over fixed pseudo-random arguments. The
// arguments are made with integer and exactly rounded arithmetic only, so every
// platform sees the same ones, and a build whose functions return the same bits
// gets the same digests.

#include <bit>
#include <cstdint>

#include "portable/math.h"

namespace digest {

// splitmix64.
struct Bits {
  std::uint64_t s;
  std::uint64_t next() {
    std::uint64_t z = (s += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  bool coin() { return (next() & 1) != 0; }
};

// Uniform in [a, b).
inline double uniform(Bits& g, double a, double b) {
  return a + (b - a) * (static_cast<double>(g.next() >> 11) * 0x1p-53);
}

// A random mantissa with a binary exponent uniform in [emin, emax] (normal range).
inline double magnitude(Bits& g, int emin, int emax) {
  std::uint64_t span = static_cast<std::uint64_t>(emax - emin + 1);
  std::uint64_t e = static_cast<std::uint64_t>(emin + 1023) + g.next() % span;
  return std::bit_cast<double>((e << 52) | (g.next() >> 12));
}

inline double signed_magnitude(Bits& g, int emin, int emax) {
  double v = magnitude(g, emin, emax);
  return g.coin() ? -v : v;
}

inline std::uint64_t bits(double v) { return std::bit_cast<std::uint64_t>(v); }
inline std::uint64_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// One evaluation on fresh arguments drawn from g; returns the bits of the result.
struct Function {
  const char* name;
  std::uint64_t (*once)(Bits& g);
};

inline double trig_argument(Bits& g) {
  switch (g.next() % 3) {
    case 0: return uniform(g, -10.0, 10.0);
    case 1: return uniform(g, -1e5, 1e5);
    default: return signed_magnitude(g, 20, 1023);
  }
}

inline const Function functions[] = {
    {"exp", [](Bits& g) { return bits(portable::exp(g.coin() ? uniform(g, -745.5, 710.0) : uniform(g, -1.0, 1.0))); }},
    {"log", [](Bits& g) { return bits(portable::log(g.coin() ? magnitude(g, -1022, 1023) : uniform(g, 0.5, 2.0))); }},
    {"pow",
     [](Bits& g) {
       double x = magnitude(g, -10, 10);
       if (g.coin()) return bits(portable::pow(x, uniform(g, -60.0, 60.0)));
       return bits(portable::pow(-x, static_cast<double>(static_cast<int>(g.next() % 121) - 60)));
     }},
    {"sin", [](Bits& g) { return bits(portable::sin(trig_argument(g))); }},
    {"cos", [](Bits& g) { return bits(portable::cos(trig_argument(g))); }},
    {"atan", [](Bits& g) { return bits(portable::atan(signed_magnitude(g, -40, 40))); }},
    {"atan2",
     [](Bits& g) {
       double y = signed_magnitude(g, -60, 60);
       return bits(portable::atan2(y, signed_magnitude(g, -60, 60)));
     }},
    {"expf", [](Bits& g) { return bits(portable::exp(static_cast<float>(uniform(g, -104.0, 89.0)))); }},
    {"powf",
     [](Bits& g) {
       float x = static_cast<float>(magnitude(g, -6, 6));
       return bits(portable::pow(x, static_cast<float>(uniform(g, -20.0, 20.0))));
     }},
    {"sinf",
     [](Bits& g) {
       return bits(
           portable::sin(static_cast<float>(g.coin() ? uniform(g, -100.0, 100.0) : signed_magnitude(g, 7, 127))));
     }},
    {"cosf",
     [](Bits& g) {
       return bits(
           portable::cos(static_cast<float>(g.coin() ? uniform(g, -100.0, 100.0) : signed_magnitude(g, 7, 127))));
     }},
    {"atan2f",
     [](Bits& g) {
       float y = static_cast<float>(signed_magnitude(g, -30, 30));
       return bits(portable::atan2(y, static_cast<float>(signed_magnitude(g, -30, 30))));
     }},
};

// FNV-1a over the result bits of n evaluations.
inline std::uint64_t of(const Function& f, long n) {
  Bits g{0x5eed0000u};
  std::uint64_t h = 0xcbf29ce484222325u;
  for (long i = 0; i < n; ++i) {
    std::uint64_t v = f.once(g);
    for (int b = 0; b < 8; ++b) {
      h = (h ^ ((v >> (8 * b)) & 0xffu)) * 0x100000001b3u;
    }
  }
  return h;
}

}  // namespace digest
