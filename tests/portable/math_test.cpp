// The portable elementary functions: special values of C's Annex F, exact cases,
// accuracy against x86-64 long double (64-bit mantissa) over random arguments, and
// digests that every platform's build must reproduce (tests/portable/determinism.sh
// checks the Windows build under wine).

#include "portable/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "tests/portable/digest.h"

namespace {

using L = long double;
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr float inff = std::numeric_limits<float>::infinity();
constexpr float nanf = std::numeric_limits<float>::quiet_NaN();
constexpr double pio2 = 0x1.921fb54442d18p+0;  // pi/2, pi/4, 3pi/4 and pi rounded
constexpr double pio4 = 0x1.921fb54442d18p-1;
constexpr double three_pio4 = 0x1.2d97c7f3321d2p+1;
constexpr double pi = 0x1.921fb54442d18p+1;
// The smallest positive subnormal double, used to probe underflow and results that must equal a
// tiny argument.
constexpr double least = 0x1p-1074;

// The same value, the sign of zero included; any NaN matches any NaN.
template <class T>
bool same(T a, T b) {
  // Only a NaN differs from itself, so this branch settles every comparison that involves one.
  if (a != a || b != b) return a != a && b != b;
  // The equality alone would accept -0.0 for 0.0, so the sign bits are compared as well.
  return a == b && std::signbit(a) == std::signbit(b);
}

struct Unary {
  double x, want;
};

struct Binary {
  double x, y, want;  // y is the second argument: pow(x, y), atan2(x, y)
};

// The pointer type selects the double overload of functions such as portable::exp, which also has
// a float one. EXPECT rather than ASSERT lets the rest of the table run after a mismatch.
void expect_unary(double (*f)(double), const char* name, std::initializer_list<Unary> cases) {
  for (const Unary& c : cases) {
    double got = f(c.x);
    EXPECT_TRUE(same(got, c.want)) << name << "(" << c.x << ") = " << got << ", want " << c.want;
  }
}

void expect_binary(double (*f)(double, double), const char* name, std::initializer_list<Binary> cases) {
  for (const Binary& c : cases) {
    double got = f(c.x, c.y);
    EXPECT_TRUE(same(got, c.want)) << name << "(" << c.x << ", " << c.y << ") = " << got << ", want " << c.want;
  }
}

TEST(PortableMath, SpecialValuesOfTheOneArgumentFunctions) {
  // The finite ends lie just outside the range: the largest double is about exp(709.78), and
  // results below about exp(-745.13) round to zero.
  expect_unary(portable::exp, "exp",
               {{nan, nan},
                {inf, inf},
                {-inf, 0.0},
                {0.0, 1.0},
                {-0.0, 1.0},
                {1e-300, 1.0},
                {710.0, inf},
                {1e300, inf},
                {-746.0, 0.0},
                {-1e300, 0.0}});
  // Both zeros give minus infinity, while even the smallest negative number gives NaN.
  expect_unary(
      portable::log, "log",
      {{nan, nan}, {-1.0, nan}, {-inf, nan}, {-least, nan}, {0.0, -inf}, {-0.0, -inf}, {inf, inf}, {1.0, 0.0}});
  // For x = 2^-30 the first correction, x^3/6, is about 2^-62 of x, far below half an ulp, so the
  // sine rounds to x itself.
  expect_unary(portable::sin, "sin",
               {{nan, nan}, {inf, nan}, {-inf, nan}, {0.0, 0.0}, {-0.0, -0.0}, {least, least}, {-0x1p-30, -0x1p-30}});
  expect_unary(portable::cos, "cos", {{nan, nan}, {inf, nan}, {-inf, nan}, {0.0, 1.0}, {-0.0, 1.0}, {least, 1.0}});
  // The arctangent of 2^1023 differs from pi/2 by about 2^-1023, which is lost in rounding.
  expect_unary(portable::atan, "atan",
               {{nan, nan},
                {inf, pio2},
                {-inf, -pio2},
                {0.0, 0.0},
                {-0.0, -0.0},
                {least, least},
                {1.0, pio4},
                {-1.0, -pio4},
                {0x1p1023, pio2}});
}

TEST(PortableMath, PowFollowsTheSpecialCasesOfC) {
  // Some rows turn on parity or rounding. Doubles from 2^53 up are even integers, so -2 to such a
  // power is plus infinity. 1.0 / 3.0 is not an integer, so -8 to that power is NaN and not -2.
  // 2^-1074.5 is above half of the least subnormal and rounds up to it, while 2^-1075 is exactly
  // half and goes to the even neighbour, zero.
  expect_binary(portable::pow, "pow",
                {
                    // y = +-0 or x = +1: one, even with a NaN
                    {nan, 0.0, 1.0},
                    {nan, -0.0, 1.0},
                    {inf, 0.0, 1.0},
                    {1.0, nan, 1.0},
                    {1.0, -inf, 1.0},
                    {nan, 1.0, nan},
                    {2.0, nan, nan},
                    {-1.0, nan, nan},
                    // zero base: odd negative integers keep the sign of zero
                    {0.0, -3.0, inf},
                    {-0.0, -3.0, -inf},
                    {0.0, -2.0, inf},
                    {-0.0, -2.0, inf},
                    {-0.0, -0.5, inf},
                    {-0.0, -inf, inf},
                    {0.0, 3.0, 0.0},
                    {-0.0, 3.0, -0.0},
                    {-0.0, 2.0, 0.0},
                    {-0.0, 0.5, 0.0},
                    {-0.0, inf, 0.0},
                    // infinite exponent
                    {-1.0, inf, 1.0},
                    {-1.0, -inf, 1.0},
                    {0.5, -inf, inf},
                    {-0.5, -inf, inf},
                    {2.0, -inf, 0.0},
                    {-2.0, -inf, 0.0},
                    {0.5, inf, 0.0},
                    {-0.5, inf, 0.0},
                    {2.0, inf, inf},
                    {-2.0, inf, inf},
                    // infinite base
                    {-inf, -3.0, -0.0},
                    {-inf, -2.0, 0.0},
                    {-inf, -0.5, 0.0},
                    {-inf, 3.0, -inf},
                    {-inf, 2.0, inf},
                    {-inf, 0.5, inf},
                    {inf, -1.0, 0.0},
                    {inf, 0.5, inf},
                    // negative base: integer exponents only
                    {-2.0, 0.5, nan},
                    {-2.0, 1.5, nan},
                    {-8.0, 1.0 / 3.0, nan},
                    {-1.0, 0.5, nan},
                    {-2.0, 3.0, -8.0},
                    {-2.0, 2.0, 4.0},
                    {-2.0, -1.0, -0.5},
                    {-1.0, 3.0, -1.0},
                    {-1.0, 1e300, 1.0},
                    {-2.0, 0x1p53, inf},
                    {-2.0, 0x1p53 + 2.0, inf},
                    {-0.5, 0x1p60, 0.0},
                    {-10.0, 309.0, -inf},
                    {-10.0, 310.0, inf},
                    {-10.0, -401.0, -0.0},
                    {-10.0, -400.0, 0.0},
                    // exact results, overflow and underflow at the ends of the range
                    {2.0, 10.0, 1024.0},
                    {10.0, 2.0, 100.0},
                    {4.0, 0.5, 2.0},
                    {9.0, 0.5, 3.0},
                    {0.5, 3.0, 0.125},
                    {10.0, -1.0, 0.1},
                    {3.0, 1.0, 3.0},
                    {2.0, 1023.0, 0x1p1023},
                    {2.0, 1024.0, inf},
                    {0.5, -1024.0, inf},
                    {2.0, -1022.0, 0x1p-1022},
                    {2.0, -1074.0, least},
                    {2.0, -1074.5, least},
                    {2.0, -1075.0, 0.0},
                    {2.0, -1076.0, 0.0},
                    {least, 1.0, least},
                    {least, 0.5, 0x1p-537},
                    {0x1p1023, 2.0, inf},
                    {0x1p-600, 2.0, 0.0},
                    {1.5, 2000.0, inf},
                    {1.5, -2000.0, 0.0},
                });
}

TEST(PortableMath, Atan2FollowsTheSpecialCasesOfC) {
  // The first number of a row is y. The sign of a zero x picks the half-plane, so (0.0, -0.0)
  // gives pi and (0.0, 0.0) gives 0. Pairs such as 0x1p1023 twice or least twice check that
  // operands at the ends of the range still give pi/4.
  expect_binary(portable::atan2, "atan2",
                {
                    {nan, 1.0, nan},           {1.0, nan, nan},         {nan, nan, nan},
                    {inf, nan, nan},           {0.0, -0.0, pi},         {-0.0, -0.0, -pi},
                    {0.0, 0.0, 0.0},           {-0.0, 0.0, -0.0},       {0.0, -1.0, pi},
                    {-0.0, -1.0, -pi},         {0.0, 1.0, 0.0},         {-0.0, 1.0, -0.0},
                    {-1.0, 0.0, -pio2},        {-1.0, -0.0, -pio2},     {1.0, 0.0, pio2},
                    {1.0, -0.0, pio2},         {1.0, -inf, pi},         {-1.0, -inf, -pi},
                    {1.0, inf, 0.0},           {-1.0, inf, -0.0},       {inf, 1.0, pio2},
                    {-inf, -1.0, -pio2},       {inf, -inf, three_pio4}, {-inf, -inf, -three_pio4},
                    {inf, inf, pio4},          {-inf, inf, -pio4},      {1.0, 1.0, pio4},
                    {-1.0, -1.0, -three_pio4}, {least, 1.0, least},     {least, 0x1p1000, 0.0},
                    {1e-300, -1e300, pi},      {1e300, 1e-300, pio2},   {0x1p1023, 0x1p1023, pio4},
                    {least, least, pio4},
                });
}

TEST(PortableMath, FloatSpecialValuesAndEnds) {
  struct F1 {
    float (*f)(float);
    float x, want;
  };
  // The names are overloaded, so a pointer of the float type is what picks the float version; the
  // table then stores it directly.
  float (*const expf)(float) = portable::exp;
  float (*const sinf)(float) = portable::sin;
  float (*const cosf)(float) = portable::cos;
  // The exp rows straddle the ends of the float range: 89 is above ln of the largest float, about
  // 88.72, and -104 is below ln(2^-150), about -103.97. exp(-103.5) is about 2^-149.3, more than
  // half of the least subnormal, and so rounds up to it.
  const F1 unary[] = {
      {expf, nanf, nanf},  {expf, inff, inff},    {expf, -inff, 0.0f},          {expf, 0.0f, 1.0f},
      {expf, 89.0f, inff}, {expf, -104.0f, 0.0f}, {expf, -103.5f, 0x1p-149f},   {sinf, nanf, nanf},
      {sinf, inff, nanf},  {sinf, -0.0f, -0.0f},  {sinf, 0x1p-149f, 0x1p-149f}, {cosf, nanf, nanf},
      {cosf, -inff, nanf}, {cosf, -0.0f, 1.0f},
  };
  for (const F1& c : unary) {
    EXPECT_TRUE(same(c.f(c.x), c.want)) << c.x << " -> " << c.f(c.x) << ", want " << c.want;
  }
  struct F2 {
    float (*f)(float, float);
    float x, y, want;
  };
  float (*const powf)(float, float) = portable::pow;
  float (*const atan2f)(float, float) = portable::atan2;
  // 2^-150 lies exactly half-way between zero and the least float subnormal and goes to the even
  // one, zero. An odd power of -2 that overflows keeps its minus sign.
  const F2 binary[] = {
      {powf, nanf, 0.0f, 1.0f},
      {powf, 1.0f, nanf, 1.0f},
      {powf, -2.0f, 0.5f, nanf},
      {powf, -2.0f, 3.0f, -8.0f},
      {powf, 2.0f, 128.0f, inff},
      {powf, -2.0f, 129.0f, -inff},
      {powf, 2.0f, -149.0f, 0x1p-149f},
      {powf, 2.0f, -150.0f, 0.0f},
      {powf, -0.0f, -1.0f, -inff},
      {powf, 0x1p127f, 2.0f, inff},
      {powf, 16.0f, 0.25f, 2.0f},
      {atan2f, 0.0f, -0.0f, static_cast<float>(pi)},
      {atan2f, -0.0f, 0.0f, -0.0f},
      {atan2f, 1.0f, 0.0f, static_cast<float>(pio2)},
      {atan2f, inff, -inff, static_cast<float>(three_pio4)},
      {atan2f, nanf, 1.0f, nanf},
  };
  for (const F2& c : binary) {
    EXPECT_TRUE(same(c.f(c.x, c.y), c.want)) << c.x << ", " << c.y << " -> " << c.f(c.x, c.y) << ", want " << c.want;
  }
}

// Errors in ulps of the correctly rounded result, against a reference good to about
// 2^-63. A result that differs from the rounded reference counts as misrounded only
// where the reference lies clearly off the half-way point between the two.
template <class T>
struct Accuracy {
  const char* what;
  long n = 0;
  long misrounded = 0;
  // Results that differ from the rounded reference but lie too near a tie for the reference to
  // tell which neighbour is right.
  long undecided = 0;
  L max_ulp = 0;
  double worst_x = 0, worst_y = 0;

  // Takes one result with its reference; x and y serve only to report the worst case. A test may
  // call it more than once per draw, so n counts results and not draws.
  void add(T got, L ref, double x, double y = 0) {
    ++n;
    T rounded = static_cast<T>(ref);
    // An ulp has no use once either side is infinite. Matching infinities pass with no error, and
    // a mismatch is noted as an infinite error, which makes the limit in sweep fail.
    if (std::isinf(rounded) || std::isinf(got)) {
      if (got != rounded) note(std::numeric_limits<L>::infinity(), x, y);
      if (got != rounded) ++misrounded;
      return;
    }
    int e;
    // frexp gives ref as m * 2^e with m in [0.5, 1), so the spacing of T around ref is 2^(e -
    // digits). For a double reference of 1.0, e is 1 and the ulp is 2^(1 - 53) = 2^-52.
    std::frexp(ref, &e);
    constexpr int digits = std::numeric_limits<T>::digits;
    constexpr int min_exp = std::numeric_limits<T>::min_exponent;
    // Below the normal range the spacing stops shrinking, so the exponent is held at min_exponent.
    // For double that is 2^(-1021 - 53) = 2^-1074.
    L ulp = std::ldexp(L{1}, (e < min_exp ? min_exp : e) - digits);
    note(std::fabs(static_cast<L>(got) - ref) / ulp, x, y);
    if (got != rounded) {
      // For neighbouring values of T this is the tie point at which rounding switches from one to
      // the other.
      L mid = (static_cast<L>(got) + static_cast<L>(rounded)) / 2;
      // A relative error of 2^-63 amounts to at most about 2^-10 ulp of a double, since a value is
      // less than 2^53 ulps. The margin of 2^-9 is twice that, so beyond it the reference can be
      // believed.
      if (std::fabs(ref - mid) > ulp * 0x1p-9L) {
        ++misrounded;
      } else {
        ++undecided;
      }
    }
  }
  void note(L err, double x, double y) {
    if (err > max_ulp) {
      max_ulp = err;
      worst_x = x;
      worst_y = y;
    }
  }
  // Divides by n, so at least one result must have been added before.
  void report() const {
    std::printf(
        "  %-40s n=%ld  max %.4f ulp  equal to the rounded reference %.4f%%, misrounded %ld, too close to call %ld\n",
        what, n, static_cast<double>(max_ulp),
        100.0 * static_cast<double>(n - misrounded - undecided) / static_cast<double>(n), misrounded, undecided);
  }
};

// With the limit of 1e-4 used for the double functions, 100000 results allow at most 10 misrounded
// ones.
constexpr long samples = 100000;

// Runs draw, which takes arguments from the generator and adds results to the tally, then checks
// the two limits. T cannot be deduced and has to be named by the caller.
template <class T, class Draw>
void sweep(const char* what, Draw draw, double max_misrounded) {
  Accuracy<T> a{what};
  // The fixed seed gives the same arguments on every run, so a failure can be repeated.
  digest::Bits g{0xacc0u};
  for (long i = 0; i < samples; ++i) draw(g, a);
  a.report();
  // Correct rounding keeps the error within 0.5 ulp. The extra 0.01 leaves room for a near tie
  // that went the other way and for the error of the reference.
  EXPECT_LT(a.max_ulp, 0.51L) << what << ": worst at " << a.worst_x << ", " << a.worst_y;
  // Scaled by the number of results and not by samples, because some draws add two. A limit of 0
  // admits no misrounded result.
  EXPECT_LE(static_cast<double>(a.misrounded), max_misrounded * static_cast<double>(a.n)) << what;
}

// One-argument double functions over a range of arguments.
template <class Arg>
void sweep1(const char* what, double (*f)(double), L (*ref)(L), Arg arg) {
  sweep<double>(
      what,
      [&](digest::Bits& g, Accuracy<double>& a) {
        // Drawn once and kept, so the function and its reference see the same argument; widening
        // it to long double is exact.
        double x = arg(g);
        a.add(f(x), ref(x), x);
      },
      1e-4);
}

// The long double argument selects the long double overload of the std function. With double the
// reference would be no more precise than what is being tested.
L expl_(L x) { return std::exp(x); }
L logl_(L x) { return std::log(x); }
L sinl_(L x) { return std::sin(x); }
L cosl_(L x) { return std::cos(x); }
L atanl_(L x) { return std::atan(x); }

TEST(PortableMath, DoubleResultsAreWithinHalfAnUlpAndAlmostAlwaysCorrectlyRounded) {
  // Stops the build where long double has fewer than 64 mantissa bits, since the half-ulp
  // judgement in Accuracy would then mean nothing.
  static_assert(std::numeric_limits<L>::digits >= 64, "the reference needs x87 long double");
  using digest::magnitude;
  using digest::signed_magnitude;
  using digest::uniform;
  using G = digest::Bits;
  // Both ends reach slightly past the finite range, so results that round to zero or overflow to
  // infinity are drawn too.
  sweep1("exp over [-745.2, 709.8]", portable::exp, expl_, [](G& g) { return uniform(g, -745.2, 709.8); });
  sweep1("exp over [-1, 1]", portable::exp, expl_, [](G& g) { return uniform(g, -1.0, 1.0); });
  // Results here lose mantissa bits as they shrink, and their error is measured against the fixed
  // spacing of 2^-1074.
  sweep1("exp into subnormals [-745.2, -708.4]", portable::exp, expl_, [](G& g) { return uniform(g, -745.2, -708.4); });
  sweep1("log over all positive doubles", portable::log, logl_, [](G& g) {
    // The shift leaves 52 random mantissa bits under a zero exponent field, which is a subnormal.
    // Setting the lowest bit rules out zero, whose logarithm is infinite.
    if (g.next() % 16 == 0) return std::bit_cast<double>((g.next() >> 12) | 1);  // subnormal
    return magnitude(g, -1022, 1023);
  });
  // The logarithm passes through zero at 1, so an absolute error that is harmless elsewhere would
  // be many ulps of the result here.
  sweep1("log near 1", portable::log, logl_, [](G& g) { return uniform(g, 1.0 - 1e-3, 1.0 + 1e-3); });
  sweep1("sin over [-10, 10]", portable::sin, sinl_, [](G& g) { return uniform(g, -10.0, 10.0); });
  sweep1("sin over [-1e6, 1e6]", portable::sin, sinl_, [](G& g) { return uniform(g, -1e6, 1e6); });
  // For such arguments pi must be subtracted a huge number of times, so the remainder is right
  // only if the reduction carries many more bits of pi than a double holds.
  sweep1("sin of huge arguments", portable::sin, sinl_, [](G& g) { return signed_magnitude(g, 20, 1023); });
  sweep1("cos over [-10, 10]", portable::cos, cosl_, [](G& g) { return uniform(g, -10.0, 10.0); });
  sweep1("cos over [-1e6, 1e6]", portable::cos, cosl_, [](G& g) { return uniform(g, -1e6, 1e6); });
  sweep1("cos of huge arguments", portable::cos, cosl_, [](G& g) { return signed_magnitude(g, 20, 1023); });
  sweep1("atan over 2^-30 .. 2^30", portable::atan, atanl_, [](G& g) { return signed_magnitude(g, -30, 30); });
  sweep1("atan over [-4, 4]", portable::atan, atanl_, [](G& g) { return uniform(g, -4.0, 4.0); });

  // args receives x and y by reference and must set both, as they are not initialized before the
  // call.
  auto pow_sweep = [](const char* what, auto args) {
    sweep<double>(
        what,
        [&](G& g, Accuracy<double>& a) {
          double x, y;
          args(g, x, y);
          a.add(portable::pow(x, y), std::pow(static_cast<L>(x), static_cast<L>(y)), x, y);
        },
        1e-4);
  };
  pow_sweep("pow, x in 2^-10..2^10, |y| < 60", [](G& g, double& x, double& y) {
    x = magnitude(g, -10, 10);
    y = uniform(g, -60.0, 60.0);
  });
  // An error in log(x) is multiplied by y, here by up to 60000, which makes this a hard case. The
  // result stays finite: 60000 * ln(1.01) is about 597, below the overflow point near 709.8.
  pow_sweep("pow near 1 with large y", [](G& g, double& x, double& y) {
    x = uniform(g, 0.99, 1.01);
    y = uniform(g, -6e4, 6e4);
  });
  // At |y| near 2 many results overflow or underflow. Quartering y in about half of the draws
  // brings |y| under 0.5, where the results stay in range.
  pow_sweep("pow of tiny and huge x, |y| < 2", [](G& g, double& x, double& y) {
    x = magnitude(g, -1022, 1023);
    y = uniform(g, -2.0, 2.0);
    if (g.coin()) y = y / 4;
  });
  pow_sweep("pow of negative x, integer y", [](G& g, double& x, double& y) {
    x = -uniform(g, 0.1, 10.0);
    // The remainder 0 to 200 becomes an integer from -100 to 100. It is cast to int before the
    // subtraction because the generator returns an unsigned value, which would wrap below zero.
    y = static_cast<double>(static_cast<int>(g.next() % 201) - 100);
  });
  sweep<double>(
      "atan2 over 2^-60 .. 2^60, all quadrants",
      [](G& g, Accuracy<double>& a) {
        // Drawn in separate statements to fix the order, since C++ does not fix the order in which
        // function arguments are evaluated. In the report x stands for the first argument, which
        // is y here.
        double y = signed_magnitude(g, -60, 60);
        double x = signed_magnitude(g, -60, 60);
        a.add(portable::atan2(y, x), std::atan2(static_cast<L>(y), static_cast<L>(x)), y, x);
      },
      1e-4);
  // The exponents of y and x can differ by more than 2000, so their quotient may overflow or
  // vanish while the angle is still well defined.
  sweep<double>(
      "atan2 over the whole range",
      [](G& g, Accuracy<double>& a) {
        double y = signed_magnitude(g, -1022, 1023);
        double x = signed_magnitude(g, -1022, 1023);
        a.add(portable::atan2(y, x), std::atan2(static_cast<L>(y), static_cast<L>(x)), y, x);
      },
      1e-4);
}

TEST(PortableMath, FloatResultsAreCorrectlyRounded) {
  using digest::magnitude;
  using digest::signed_magnitude;
  using digest::uniform;
  using G = digest::Bits;
  // Rounds a drawn double to float before use, so the float function and the long double reference
  // get exactly the same argument.
  auto f = [](double v) { return static_cast<float>(v); };
  // The limit passed last is 0: unlike the double sweeps, not one clearly misrounded result is
  // accepted for the float functions.
  sweep<float>(
      "exp(float) over [-104, 89]",
      [&](G& g, Accuracy<float>& a) {
        float x = f(uniform(g, -104.0, 89.0));
        a.add(portable::exp(x), std::exp(static_cast<L>(x)), x);
      },
      0);
  sweep<float>(
      "pow(float), x in 2^-6..2^6, |y| < 20",
      [&](G& g, Accuracy<float>& a) {
        float x = f(magnitude(g, -6, 6));
        float y = f(uniform(g, -20.0, 20.0));
        a.add(portable::pow(x, y), std::pow(static_cast<L>(x), static_cast<L>(y)), x, y);
      },
      0);
  // Sine and cosine share each argument, so this sweep tallies 200000 results from 100000 draws.
  sweep<float>(
      "sin(float), cos(float) over [-10, 10]",
      [&](G& g, Accuracy<float>& a) {
        float x = f(uniform(g, -10.0, 10.0));
        a.add(portable::sin(x), std::sin(static_cast<L>(x)), x);
        a.add(portable::cos(x), std::cos(static_cast<L>(x)), x);
      },
      0);
  sweep<float>(
      "sin(float), cos(float) of any float",
      [&](G& g, Accuracy<float>& a) {
        // The exponents run over the whole normal float range, from arguments whose sine is the
        // argument itself to ones that need a long reduction.
        float x = f(signed_magnitude(g, -126, 127));
        a.add(portable::sin(x), std::sin(static_cast<L>(x)), x);
        a.add(portable::cos(x), std::cos(static_cast<L>(x)), x);
      },
      0);
  sweep<float>(
      "atan2(float), all quadrants",
      [&](G& g, Accuracy<float>& a) {
        float y = f(signed_magnitude(g, -30, 30));
        float x = f(signed_magnitude(g, -30, 30));
        a.add(portable::atan2(y, x), std::atan2(static_cast<L>(y), static_cast<L>(x)), y, x);
      },
      0);
}

// Digests of 50000 evaluations of each function, the same for the Linux build and
// the MinGW-w64 build run under wine (tests/portable/determinism.sh 50000). A change
// here means the functions no longer return the bits they did: a changed algorithm,
// or a compiler that contracts or reorders floating-point operations.
TEST(PortableMath, DigestsAreThoseOfEveryPlatform) {
  struct Pin {
    const char* name;
    std::uint64_t digest;
  };
  // Has to stay in the order of digest::functions, because the loop pairs the two tables by index.
  const Pin pins[] = {
      {"exp", 0x0b9c868d401c637cu},   {"log", 0x1ee9d199f541550du},  {"pow", 0x327787d4d7053295u},
      {"sin", 0x73859d26560a0c71u},   {"cos", 0xa294f6182caefa39u},  {"atan", 0x67e89feb5f20f8d9u},
      {"atan2", 0xa80af87311d12e3au}, {"expf", 0x670c7f8627fba397u}, {"powf", 0xff886bce3e62e572u},
      {"sinf", 0xbd94ee24a7203eadu},  {"cosf", 0xef9eaa8c76aa6568u}, {"atan2f", 0x6b0ca63fb7674592u},
  };
  // Must hold before the loop, which uses one index for both tables; ASSERT ends the test here if
  // a function was added or removed without its pin.
  ASSERT_EQ(std::size(pins), std::size(digest::functions));
  for (std::size_t i = 0; i < std::size(pins); ++i) {
    // Shows a reordered table as a wrong name instead of just an unexplained digest mismatch.
    EXPECT_STREQ(digest::functions[i].name, pins[i].name);
    // digest::of starts its generator from the same seed for each function, so adding or moving
    // one leaves the other digests alone. The count is part of the pin: another number of
    // evaluations hashes a different run of results.
    EXPECT_EQ(digest::of(digest::functions[i], 50000), pins[i].digest) << pins[i].name;
  }
}

}  // namespace
