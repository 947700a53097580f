// pow(float, float) on each of its paths: results that are floats or lie half
// way between two (exact in integers here), powers of two on the fast path,
// and the arguments of velmor's marches (x below 1, y about 2.5 to 3.5) and
// exponents beyond the fast path's 16 against x86-64 long double.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "portable/math.h"
#include "tests/portable/digest.h"

namespace {

// x = g^(2^t) 2^s and y = b / 2^t give x^y = g^b 2^(s b / 2^t) exactly: every
// such result of at most 40 bits for g below 2^13, among them hundreds of 25
// bits, half way between two floats (where the fast path cannot be sure).
TEST(PowFloat, ExactResultsAndHalfWayPointsAreRoundedOnce) {
  long checked = 0;
  long halfway = 0;
  long wrong = 0;
  for (int t = 0; t <= 3; ++t) {
    const int root = 1 << t;
    for (std::uint64_t g = 3; g < (1u << 13); g += 2) {
      std::uint64_t a = 1;  // g^(2^t)
      for (int i = 0; i < root && a < (1u << 24); ++i) a *= g;
      if (a >= (1u << 24)) break;
      for (int b = 1; b <= 40; ++b) {
        if (t > 0 && b % 2 == 0) continue;
        std::uint64_t c = 1;
        for (int i = 0; i < b && c < (std::uint64_t{1} << 40); ++i) c *= g;
        if (c >= (std::uint64_t{1} << 40)) break;
        if (c >= (1u << 24) && c < (1u << 25)) ++halfway;
        for (int s : {-40, -8, 0, 8, 40}) {
          const float x = std::ldexp(static_cast<float>(a), s * root);
          if (!std::isnormal(x)) continue;  // x must keep its bits
          const float y = static_cast<float>(b) / static_cast<float>(root);
          const float want =
              static_cast<float>(std::ldexp(static_cast<double>(c), s * b));  // rounded once, halves to even
          const float got = portable::pow(x, y);
          ++checked;
          if (got != want && ++wrong <= 10)
            ADD_FAILURE() << "pow(" << std::hexfloat << x << ", " << y << ") = " << got << ", want " << want;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << checked;
  EXPECT_GT(halfway, 500);
}

// The fast path takes powers of two too: 2^(e y) exactly where it is a
// normal float, rounded once where it is not a power of two.
TEST(PowFloat, PowersOfTwoComeOutOfEveryPath) {
  for (int e = -126; e <= 127; ++e) {
    const float x = std::ldexp(1.0f, e);
    for (float y : {1.0f, 2.0f, -1.0f, 0.5f, 3.0f, 0.25f, -0.75f, 2.5f, 15.0f, -16.0f, 17.0f}) {
      const long double want = std::pow(static_cast<long double>(x), static_cast<long double>(y));
      const float got = portable::pow(x, y);
      if (want < 0x1p-149L || want >= 0x1p128L) continue;  // the double rules, tested elsewhere
      EXPECT_EQ(got, static_cast<float>(want)) << "pow(2^" << e << ", " << y << ")";
    }
  }
}

// Against long double (64 bits), where the reference is clearly off a half-way
// point: velmor's bases below one with its exponents, and exponents beyond 16
// that go to the careful path.
TEST(PowFloat, MarchArgumentsAndLargeExponentsAreCorrectlyRounded) {
  static_assert(std::numeric_limits<long double>::digits >= 64, "the reference needs x87 long double");
  digest::Bits g{0x90f};
  long compared = 0;
  for (int i = 0; i < 400000; ++i) {
    const bool large = i % 4 == 3;
    const float x = static_cast<float>(large ? digest::uniform(g, 0.9, 1.1) : digest::uniform(g, 0.3, 1.0));
    const float y = static_cast<float>(large ? digest::uniform(g, 16.0, 200.0) : digest::uniform(g, 2.0, 4.0));
    const long double ref = std::pow(static_cast<long double>(x), static_cast<long double>(y));
    const float got = portable::pow(x, y);
    const float rounded = static_cast<float>(ref);
    if (got == rounded) {
      ++compared;
      continue;
    }
    const long double mid = (static_cast<long double>(got) + static_cast<long double>(rounded)) / 2;
    EXPECT_LE(std::fabs(ref - mid), std::fabs(ref) * 0x1p-55L) << "pow(" << std::hexfloat << x << ", " << y << ")";
  }
  EXPECT_GT(compared, 399000);
}

}  // namespace
