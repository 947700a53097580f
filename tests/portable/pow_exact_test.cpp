// pow(float, float) where x^y is a dyadic rational that exact integer arithmetic
// gives: bases of short mantissa k 2^e (k odd) to small integer powers, and
// squares and fourth powers to halves and quarters. Many of these results lie
// exactly half-way between two floats, or are floats themselves, the cases where
// a result computed in double must not be rounded to float without care (a
// random sweep meets none of them). Each must be the float nearest to the exact
// value, ties to even, on every rounding boundary: normal, subnormal and past
// the largest float.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "portable/math.h"

namespace {

int bit_length(std::uint64_t v) { return 64 - std::countl_zero(v); }

// The float nearest to K 2^E (K > 0), ties to even: K rounded to 24 bits, or to
// the multiple of 2^-149 below the normal range; infinity past the largest float.
float nearest(std::uint64_t K, int E) {
  int drop = bit_length(K) - 24;
  if (E + drop < -149) drop = -149 - E;
  if (drop > bit_length(K)) return 0.0f;  // below half the least subnormal
  if (drop > 0) {
    const std::uint64_t q = K >> drop;
    const std::uint64_t rem = K - (q << drop);
    const std::uint64_t half = std::uint64_t{1} << (drop - 1);
    K = rem > half || (rem == half && (q & 1) != 0) ? q + 1 : q;
    E += drop;
  }
  if (K == 0) return 0.0f;
  if (bit_length(K) + E > 128) return std::numeric_limits<float>::infinity();
  return std::ldexp(static_cast<float>(K), E);  // K has at most 24 bits (25 after carrying, a power of two)
}

// k^p when it fits in 63 bits, else 0.
std::uint64_t power(std::uint64_t k, int p) {
  std::uint64_t v = 1;
  for (int i = 0; i < p; ++i) {
    if (v > (std::uint64_t{1} << 63) / k) return 0;
    v *= k;
  }
  return v;
}

struct Tally {
  long cases = 0, halfway = 0, exact = 0, subnormal = 0, overflow = 0, wrong = 0;
  std::ostringstream first;

  // pow(x, y) against the float nearest to K 2^E, for x and -x (y an integer).
  void check(float x, float y, std::uint64_t K, int E, bool odd) {
    const float want = nearest(K, E);
    const int drop = bit_length(K) - 24;
    ++cases;
    if (drop <= 0 && E >= -149) ++exact;
    if (drop > 0 && K % 2 == 1 && drop == 1) ++halfway;
    if (want != 0 && std::fabs(want) < std::numeric_limits<float>::min()) ++subnormal;
    if (std::isinf(want)) ++overflow;
    compare(x, y, want);
    if (odd) compare(-x, y, -want);
  }

  void compare(float x, float y, float want) {
    const float got = portable::pow(x, y);
    if (std::memcmp(&got, &want, sizeof got) == 0) return;
    if (wrong++ < 8) first << std::hexfloat << "pow(" << x << ", " << y << ") = " << got << ", exact " << want << "\n";
  }
};

TEST(PortablePow, FloatResultsOnRoundingBoundariesAreTheNearest) {
  Tally t;
  // Where each k^p lands: across the normal range, just below the largest float
  // (and past it), and among the subnormals.
  auto placements = [](int bits, int p, auto&& each) {
    for (int e : {-40, -9, 0, 11, 30}) each(e);
    // The largest e with k^p 2^(e p) below 2^128, and the one that takes it past.
    const int top = (128 - bits) / p;
    each(top);
    each(top + 1);
    // Results of about 2^-140 and 2^-148: k^p rounded to a few bits.
    each(-(140 + bits) / p);
    each(-(148 + bits) / p);
  };
  // x = k 2^e, y = p: x^y = k^p 2^(e p), from 22 to 30 significant bits
  // (exact floats, half-way cases at 25 bits, the boundaries near them).
  for (int p = 2; p <= 40; ++p) {
    for (std::uint64_t k = 3; k < (std::uint64_t{1} << 24); k += 2) {
      const std::uint64_t K = power(k, p);
      if (K == 0 || bit_length(K) > 30) break;
      const int bits = bit_length(K);
      if (bits < 22) continue;
      placements(bits, p, [&](int e) {
        const float x = std::ldexp(static_cast<float>(k), e);
        if (x == 0 || std::isinf(x) || std::fabs(x) < std::numeric_limits<float>::min()) return;
        t.check(x, static_cast<float>(p), K, e * p, p % 2 == 1);
      });
    }
  }
  // x = k^q 2^(e q), y = p / q (q = 2, 4, p odd): x^y = k^p 2^(e p).
  for (int q : {2, 4}) {
    for (int p = 1; p <= 39; p += 2) {
      for (std::uint64_t k = 3; k < (std::uint64_t{1} << 12); k += 2) {
        const std::uint64_t base = power(k, q);
        const std::uint64_t K = power(k, p);
        if (base == 0 || bit_length(base) > 24 || K == 0 || bit_length(K) > 30) break;
        const int bits = bit_length(K);
        if (bits < 22) continue;
        placements(bits, p, [&](int e) {
          const float x = std::ldexp(static_cast<float>(base), e * q);
          if (x == 0 || std::isinf(x) || std::fabs(x) < std::numeric_limits<float>::min()) return;
          t.check(x, static_cast<float>(p) / static_cast<float>(q), K, e * p, false);
        });
      }
    }
  }
  EXPECT_EQ(t.wrong, 0) << t.wrong << " of " << t.cases << " results are not the nearest float:\n" << t.first.str();
  // The table reaches every kind of boundary.
  EXPECT_GT(t.halfway, 1000);
  EXPECT_GT(t.exact, 1000);
  EXPECT_GT(t.subnormal, 100);
  EXPECT_GT(t.overflow, 100);
}

// The reference itself on values whose nearest floats are known.
TEST(PortablePow, TheExactReferenceRoundsHalfWayCasesToEven) {
  EXPECT_EQ(nearest((1u << 24) + 1, 0), 16777216.0f);                               // half-way, down to even
  EXPECT_EQ(nearest((1u << 24) + 3, 0), 16777220.0f);                               // half-way, up to even
  EXPECT_EQ(nearest((1u << 25) + 1, 0), 33554432.0f);                               // a quarter above: down
  EXPECT_EQ(nearest((1u << 25) + 3, 0), 33554436.0f);                               // three quarters: up
  EXPECT_EQ(nearest(3, -300), 0.0f);                                                // far below the subnormals
  EXPECT_EQ(nearest(27, -150), std::ldexp(14.0f, -149));                            // 13.5 subnormal units: to even
  EXPECT_EQ(nearest(25, -150), std::ldexp(12.0f, -149));                            // 12.5: to even
  EXPECT_EQ(nearest(1, -150), 0.0f);                                                // half the least subnormal: to zero
  EXPECT_EQ(nearest(3, -151), std::ldexp(1.0f, -149));                              // three quarters of it: up
  EXPECT_EQ(nearest((1u << 25) - 1, 103), std::numeric_limits<float>::infinity());  // rounds past the largest
  EXPECT_EQ(nearest((1u << 24) - 1, 104), std::numeric_limits<float>::max());
}

}  // namespace
