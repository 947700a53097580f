// The fast paths of the field editors against the exact editors: every
// descriptor family on random values (FIO_EXACTNESS_VALUES of them, 10^5 by
// default; tests/format/exactness.sh runs 10^7), on every boundary of rounding
// (ties, carries into a new digit, the largest and smallest values of each
// width), and through whole statements, where fields stand after lead blanks
// and records run one after another. The fast path must give every character
// the exact path gives, and write nothing past its field.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "format/edit.h"
#include "format/write.h"

namespace {

long values_per_family() {
  const char* n = std::getenv("FIO_EXACTNESS_VALUES");
  return n != nullptr && std::atol(n) > 0 ? std::atol(n) : 100000;
}

// head, then n times c, then tail.
std::string digits(const char* head, int n, char c, const std::string& tail) {
  std::string s(head);
  s.append(static_cast<std::size_t>(n > 0 ? n : 0), c);
  s.append(tail);
  return s;
}

double from_bits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// ---- the descriptor families -------------------------------------------------

enum class Family { e, es, f, g, list_f64, list_f32, i, i0 };

struct Field {
  Family family;
  int w;
  int d;  // I: the minimum digits m, or -1
  int e;
};

std::string name(const Field& f) {
  char text[64];
  switch (f.family) {
    case Family::e: std::snprintf(text, sizeof text, "E%d.%dE%d", f.w, f.d, f.e); break;
    case Family::es: std::snprintf(text, sizeof text, "ES%d.%dE%d", f.w, f.d, f.e); break;
    case Family::f: std::snprintf(text, sizeof text, "F%d.%d", f.w, f.d); break;
    case Family::g: std::snprintf(text, sizeof text, "G%d.%dE%d", f.w, f.d, f.e); break;
    case Family::list_f64: std::snprintf(text, sizeof text, "list f64"); break;
    case Family::list_f32: std::snprintf(text, sizeof text, "list f32"); break;
    case Family::i: std::snprintf(text, sizeof text, "I%d.%d", f.w, f.d); break;
    case Family::i0: std::snprintf(text, sizeof text, "I0.%d", f.d); break;
  }
  return text;
}

// The field by the editor (fast path first) and by the exact editor.
struct Pair {
  std::string fast;
  std::string exact;
  bool clean;  // nothing written past the field
};

Pair edit(const Field& f, double v, std::int32_t iv) {
  char a[4096 + 16];
  char b[4096 + 16];
  std::memset(a, '\x7f', sizeof a);
  std::memset(b, '\x7f', sizeof b);
  int na = 0;
  int nb = 0;
  switch (f.family) {
    case Family::e:
      na = format::edit_exp(a, v, f.w, f.d, f.e);
      nb = format::detail::exact_exp(b, v, f.w, f.d, f.e);
      break;
    case Family::es:
      na = format::edit_sci(a, v, f.w, f.d, f.e);
      nb = format::detail::exact_sci(b, v, f.w, f.d, f.e);
      break;
    case Family::f:
      na = format::edit_fixed(a, v, f.w, f.d);
      nb = format::detail::exact_fixed(b, v, f.w, f.d);
      break;
    case Family::g:
      na = format::edit_general(a, v, f.w, f.d, f.e, 0);
      nb = format::detail::exact_general(b, v, f.w, f.d, f.e, 0);
      break;
    case Family::list_f64:
      na = format::edit_list(a, v);
      nb = format::detail::exact_general(b, v, format::list_f64_width, 17, 3, 1);
      break;
    case Family::list_f32: {
      const float x = static_cast<float>(v);
      na = format::edit_list(a, x);
      nb = format::detail::exact_general(b, static_cast<double>(x), format::list_f32_width, 8, 2, 1);
      break;
    }
    case Family::i:
    case Family::i0:
      na = format::edit_int(a, iv, f.family == Family::i0 ? 0 : f.w, f.d);
      nb = format::detail::exact_int(b, iv, f.family == Family::i0 ? 0 : f.w, f.d);
      break;
  }
  Pair p{std::string(a, static_cast<std::size_t>(na)), std::string(b, static_cast<std::size_t>(nb)), true};
  for (int k = na; k < na + 16; ++k) p.clean = p.clean && a[k] == '\x7f';
  return p;
}

// ---- values --------------------------------------------------------------------

class Values {
 public:
  explicit Values(std::uint64_t seed) : rng_(seed) {}
  int rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::uint64_t bits() { return rng_(); }

  // Doubles of every kind a field meets: any bit pattern, the magnitudes the
  // programs print, short decimals as stored, the places where rounding
  // decides, subnormals, zeros, NaN and infinities.
  double any() {
    const double sign = rand(0, 1) ? 1.0 : -1.0;
    switch (rand(0, 15)) {
      case 0: return from_bits(bits());  // NaN and infinities too
      case 1: return sign * from_bits((bits() & 0x000fffffffffffffull) >> rand(0, 52));
      case 2: return sign * std::ldexp(static_cast<double>(bits() >> 11), rand(-1100, 1000));
      case 3:
      case 4:
      case 5: return sign * std::ldexp(static_cast<double>(bits() >> 11), rand(-120, 80));
      case 6:
      case 7: return static_cast<double>(rand(-9999999, 9999999)) * std::pow(10.0, rand(-30, 30));
      case 8: return sign * static_cast<double>(rand(0, 3)) * 0.0;
      default: return sign * boundary();
    }
  }

  std::int32_t integer() {
    switch (rand(0, 3)) {
      case 0: return static_cast<std::int32_t>(bits());
      case 1: return rand(-99999, 99999);
      case 2: {
        const int k = rand(0, 9);
        std::int32_t p = 1;
        for (int i = 0; i < k; ++i) p *= 10;
        return (p - rand(0, 1)) * (rand(0, 1) ? 1 : -1);
      }
      default:
        return rand(0, 1) ? std::numeric_limits<std::int32_t>::max() - rand(0, 3)
                          : std::numeric_limits<std::int32_t>::min() + rand(0, 3);
    }
  }

 private:
  std::mt19937_64 rng_;

  // Next to a decision of rounding: powers of ten, 0.99..95 x 10^k (a carry
  // into a new digit, and the bounds of the G forms), exact decimal halves of
  // both kinds (k + 1/2 times a power of two, an integer ending in 5 and zeros).
  double boundary() {
    char text[64];
    double v;
    switch (rand(0, 3)) {
      case 0:
        std::snprintf(text, sizeof text, "1e%d", rand(-320, 308));
        v = std::strtod(text, nullptr);
        break;
      case 1: {
        const int n = rand(1, 18);
        const std::string s = digits("0.", n, '9', "5e" + std::to_string(rand(-40, 40)));
        v = std::strtod(s.c_str(), nullptr);
        break;
      }
      case 2: return std::ldexp(static_cast<double>(2 * (bits() >> 12) + 1), rand(-70, 10));
      default: {
        double f = 5;
        for (int i = rand(0, 20); i > 0; --i) f *= 5;
        return std::ldexp(static_cast<double>(2 * rand(0, 100000) + 1) * f, rand(0, 30));
      }
    }
    for (int steps = rand(-3, 3); steps != 0; steps += steps < 0 ? 1 : -1)
      v = std::nextafter(v, steps < 0 ? 0.0 : HUGE_VAL);
    return v;
  }
};

// A descriptor of the family: mostly the sizes the programs use, often others.
Field descriptor(Values& r, Family family) {
  Field f{family, 0, 0, 0};
  const int e = r.rand(0, 3) == 0 ? r.rand(1, 4) : 0;
  switch (family) {
    case Family::e:
      f.d = r.rand(0, 9) == 0 ? r.rand(0, 22) : r.rand(1, 9);
      f.w = f.d + r.rand(1, 12);
      f.e = e;
      break;
    case Family::es:
      f.d = r.rand(0, 9) == 0 ? r.rand(0, 22) : r.rand(0, 8);
      f.w = f.d + r.rand(2, 12);
      f.e = e;
      break;
    case Family::f:
      f.d = r.rand(0, 9) == 0 ? r.rand(0, 22) : r.rand(0, 8);
      f.w = r.rand(0, 4) == 0 ? r.rand(1, 70) : f.d + r.rand(1, 12);
      break;
    case Family::g:
      f.d = r.rand(0, 9) == 0 ? r.rand(0, 22) : r.rand(0, 10);
      f.w = f.d + r.rand(1, 14);
      f.e = e;
      break;
    case Family::i:
      f.w = r.rand(1, 30);
      f.d = r.rand(0, 2) == 0 ? r.rand(0, f.w) : -1;
      break;
    case Family::i0: f.d = r.rand(0, 3) == 0 ? r.rand(0, 70) : -1; break;
    default: break;
  }
  return f;
}

class Exactness : public ::testing::TestWithParam<Family> {};

TEST_P(Exactness, FastPathGivesTheExactFieldsOnRandomValues) {
  const Family family = GetParam();
  Values r(0x5eed0000u + static_cast<unsigned>(family));
  const long n = values_per_family();
  long failures = 0;
  for (long k = 0; k < n && failures < 10; ++k) {
    const Field f = descriptor(r, family);
    const double v = r.any();
    const std::int32_t iv = r.integer();
    const Pair p = edit(f, v, iv);
    if (p.fast == p.exact && p.clean) continue;
    ++failures;
    ADD_FAILURE() << name(f) << " of " << std::hexfloat << v << std::defaultfloat << " (" << v << ", integer " << iv
                  << ")\n  fast  [" << p.fast << "]" << (p.clean ? "" : " wrote past the field") << "\n  exact ["
                  << p.exact << "]";
  }
}

std::string family_name(const ::testing::TestParamInfo<Family>& info) {
  static const char* const names[] = {"E", "ES", "F", "G", "ListF64", "ListF32", "I", "I0"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Families, Exactness,
                         ::testing::Values(Family::e, Family::es, Family::f, Family::g, Family::list_f64,
                                           Family::list_f32, Family::i, Family::i0),
                         family_name);

// ---- the boundaries ------------------------------------------------------------

// The values around v: v itself and its neighbours, both signs.
void around(std::vector<double>& out, double v) {
  double x = v;
  for (int i = 0; i < 3; ++i) x = std::nextafter(x, 0.0);
  for (int i = 0; i < 7; ++i, x = std::nextafter(x, HUGE_VAL)) {
    out.push_back(x);
    out.push_back(-x);
  }
}

double decimal(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Every place where a field's digits or its form change, for n significant
// digits (E, ES, G) or d places (F) and decimal exponents around the ones the
// fast path takes: ties, carries into a new digit, powers of ten.
std::vector<double> boundaries(int n) {
  std::vector<double> v;
  for (int k = -32; k <= 32; ++k) {
    const std::string exp = std::to_string(k);
    around(v, decimal(digits("1e", 0, '0', exp)));         // a power of ten
    around(v, decimal(digits("0.", n, '9', "5e" + exp)));  // carry into a new digit
    around(v, decimal(digits("0.", n, '9', "4e" + exp)));
    around(v, decimal(digits("0.", n - 1, '0', "15e" + exp)));
  }
  // Exact halves at the n-th significant digit: M / 2^j with M 5^j of n+1
  // digits, the last a 5 (the first few and the last few of each j); and
  // integers ending in 5 then zeros.
  double five = 1;
  const double lo = std::pow(10.0, n);
  const double hi = lo * 10;
  for (int j = 1; j <= 60; ++j) {
    five *= 5;
    const double first = std::ceil(lo / five);
    const double last = std::floor((hi - 1) / five);
    for (double m0 : {first, last - 8}) {
      for (int i = 0; i < 8; ++i) {
        double m = m0 + i;
        if (std::fmod(m, 2.0) == 0) continue;
        const double d = m * five;
        if (m < 1 || d < lo || d >= hi || d >= 9007199254740992.0) continue;
        around(v, std::ldexp(m, -j));
      }
    }
  }
  for (int z = 0; z <= 18; ++z) {
    double unit = 1;
    for (int i = 0; i < z; ++i) unit *= 10;
    for (int q : {0, 1, 2, 9, 10, 99, 999, 99999}) {
      const double t = (10.0 * q + 5) * unit;
      if (t < 9007199254740992.0) around(v, t);
    }
  }
  // Halves for d places: odd / 2^(d+1), and the extremes of the doubles.
  for (int m = 1; m < 64; m += 2) around(v, std::ldexp(static_cast<double>(m), -(n + 1)));
  around(v, DBL_MAX);
  around(v, DBL_MIN);
  around(v, std::numeric_limits<double>::denorm_min() * 4);
  for (int k : {-100, -99, 99, 100, 308, -307, -308, -323}) around(v, std::pow(10.0, k));
  return v;
}

TEST(ExactnessBoundaries, EveryRoundingBoundaryOfEveryDigitCount) {
  long compared = 0;
  long failures = 0;
  auto check = [&](const Field& f, double v) {
    const Pair p = edit(f, v, 0);
    ++compared;
    if (p.fast == p.exact && p.clean) return;
    if (++failures <= 10)
      ADD_FAILURE() << name(f) << " of " << std::hexfloat << v << std::defaultfloat << " (" << v << ")\n  fast  ["
                    << p.fast << "]\n  exact [" << p.exact << "]";
  };
  for (int n = 1; n <= 19; ++n) {
    const std::vector<double> values = boundaries(n);
    for (double v : values) {
      // The field just wide enough for the number, one narrower (asterisks),
      // and a roomy one.
      for (int extra : {-1, 0}) {
        check({Family::e, n + 6 + extra, n, 0}, v);
        check({Family::es, n + 6 + extra, n - 1, 0}, v);
        check({Family::g, n + 6 + extra, n, 0}, v);
        check({Family::f, n + 3 + extra, n, 0}, v);
      }
      check({Family::e, n + 5, n, 2}, v);
      check({Family::es, n + 7, n - 1, 3}, v);
      check({Family::g, n + 7, n, 3}, v);
      check({Family::f, 2 * n + 4, n, 0}, v);
      check({Family::list_f64, 0, 0, 0}, v);
      check({Family::list_f32, 0, 0, 0}, v);
    }
  }
  EXPECT_EQ(failures, 0) << "of " << compared << " fields";
  EXPECT_GT(compared, 100000);
}

TEST(ExactnessBoundaries, LargestAndSmallestValuesOfEachWidth) {
  long compared = 0;
  long failures = 0;
  auto check = [&](const Field& f, double v, std::int32_t iv) {
    const Pair p = edit(f, v, iv);
    ++compared;
    if (p.fast == p.exact && p.clean) return;
    if (++failures <= 10)
      ADD_FAILURE() << name(f) << " of " << v << " / " << iv << "\n  fast  [" << p.fast << "]\n  exact [" << p.exact
                    << "]";
  };
  // Fw.d: the largest value that still fits, 10^(w-d-1) - 0.5 x 10^-d, and
  // around it; one digit less for a negative value.
  for (int w = 1; w <= 30; ++w) {
    for (int d = 0; d < w && d <= 20; ++d) {
      for (int neg = 0; neg < 2; ++neg) {
        const int int_digits = w - d - 1 - neg;
        if (int_digits < 0) continue;
        const std::string top = digits(int_digits == 0 ? "0." : digits("", int_digits, '9', ".").c_str(), d, '9', "5");
        std::vector<double> v;
        around(v, decimal(top));
        around(v, std::pow(10.0, int_digits));
        around(v, std::ldexp(1.0, -d - 1));
        for (double x : v) check({Family::f, w, d, 0}, x, 0);
      }
    }
  }
  // Iw and Iw.m: the largest and smallest integers of w characters, and the
  // ends of the 32-bit integers.
  for (int w = 1; w <= 12; ++w) {
    for (int m = -1; m <= w; ++m) {
      std::vector<std::int32_t> ints = {0, 1, -1, std::numeric_limits<std::int32_t>::max(),
                                        std::numeric_limits<std::int32_t>::min()};
      std::int64_t p = 1;
      for (int k = 0; k < w && p < 10000000000; ++k) p *= 10;
      for (std::int64_t x : {p - 1, p, p / 10 - 1, p / 10, -(p / 10) + 1, -(p / 10)})
        if (x >= INT32_MIN && x <= INT32_MAX) ints.push_back(static_cast<std::int32_t>(x));
      for (std::int32_t x : ints) {
        check({Family::i, w, m, 0}, 0, x);
        check({Family::i0, 0, m, 0}, 0, x);
      }
    }
  }
  // E and ES: the exponent forms, two digits up to 99, three without the
  // letter up to 999, and an exponent width that just holds the exponent.
  for (double x : {1e99, 1e100, 1e-99, 1e-100, 9.99995e99, 9.99995e-100, 1e308, 1e-308, 5e-324}) {
    std::vector<double> v;
    around(v, x);
    for (double y : v)
      for (int e = 0; e <= 3; ++e)
        for (int w = 9; w <= 14; ++w) {
          check({Family::e, w, 5, e}, y, 0);
          check({Family::es, w, 4, e}, y, 0);
          check({Family::g, w, 5, e}, y, 0);
        }
  }
  EXPECT_EQ(failures, 0) << "of " << compared << " fields";
}

// ---- whole statements ----------------------------------------------------------

// Fields after lead blanks in a plan, records of them one after another: the
// statement against the same records built from the exact editors.
TEST(ExactnessStatements, FieldsAfterBlanksAndRecordAfterRecord) {
  Values r(20250101);
  const long statements = values_per_family() / 20;
  long failures = 0;
  for (long k = 0; k < statements && failures < 10; ++k) {
    static const Family families[] = {Family::e, Family::es, Family::f, Family::g, Family::i};
    const Family family = families[r.rand(0, 4)];
    Field f = descriptor(r, family);
    const int lead = r.rand(0, 3) == 0 ? 0 : r.rand(1, 20);
    const int per = r.rand(1, 12);
    const bool gaps = r.rand(0, 1) == 1;  // blanks before every field, or before the first of a record
    char desc[64];
    switch (family) {
      case Family::e: std::snprintf(desc, sizeof desc, "E%d.%d", f.w, f.d); break;
      case Family::es: std::snprintf(desc, sizeof desc, "ES%d.%d", f.w, f.d); break;
      case Family::f: std::snprintf(desc, sizeof desc, "F%d.%d", f.w, f.d); break;
      case Family::g: std::snprintf(desc, sizeof desc, "G%d.%d", f.w, f.d); break;
      default:
        if (f.d >= 0)
          std::snprintf(desc, sizeof desc, "I%d.%d", f.w, f.d);
        else
          std::snprintf(desc, sizeof desc, "I%d", f.w);
        break;
    }
    f.e = 0;
    char spec[128];
    if (lead == 0)
      std::snprintf(spec, sizeof spec, "(%d%s)", per, desc);
    else if (gaps)
      std::snprintf(spec, sizeof spec, "(%d(%dX,%s))", per, lead, desc);
    else
      std::snprintf(spec, sizeof spec, "(%dX,%d%s)", lead, per, desc);
    const format::Format format{std::string_view(spec)};
    ASSERT_TRUE(format.ok()) << spec;
    const int count = r.rand(1, 3 * per + 2);
    std::vector<double> reals(static_cast<std::size_t>(count));
    std::vector<std::int32_t> ints(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      reals[static_cast<std::size_t>(i)] = r.any();
      ints[static_cast<std::size_t>(i)] = r.integer();
    }
    std::string want;
    for (int i = 0; i < count; ++i) {
      if (lead > 0 && (gaps || i % per == 0)) want.append(static_cast<std::size_t>(lead), ' ');
      want += edit(f, reals[static_cast<std::size_t>(i)], ints[static_cast<std::size_t>(i)]).exact;
      if (i % per == per - 1 || i == count - 1) want += format::default_crlf ? "\r\n" : "\n";
    }
    format::Units u("test");
    u.open_memory_out(1);
    if (family == Family::i)
      format::write(u, 1, format, {format::Arg::array(ints.data(), count)});
    else
      format::write(u, 1, format, {format::Arg::array(reals.data(), count)});
    const std::string got = u.memory_out(1);
    if (got == want) continue;
    ++failures;
    ADD_FAILURE() << spec << " with " << count << " items\n  got\n" << got << "  want\n" << want;
  }
}

// The fields that the programs' reports are made of, each in statements of
// many values one after another (after the blanks of a skip, and without):
// values_per_family() values for each, against the exact editors.
TEST(ExactnessStatements, TheFieldsOfTheReports) {
  struct Usual {
    Family family;
    int w, d;
  };
  const Usual usual[] = {{Family::e, 15, 5},  {Family::e, 14, 5}, {Family::e, 11, 4}, {Family::es, 12, 4},
                         {Family::es, 11, 4}, {Family::f, 8, 1},  {Family::f, 6, 3},  {Family::f, 8, 5},
                         {Family::f, 9, 5},   {Family::f, 10, 4}, {Family::f, 9, 6},  {Family::g, 16, 7},
                         {Family::g, 16, 6},  {Family::g, 13, 5}, {Family::g, 12, 4}, {Family::g, 15, 8}};
  constexpr int per_statement = 64;
  for (const Usual& u : usual) {
    const Field f{u.family, u.w, u.d, 0};
    const char* letter = u.family == Family::e    ? "E"
                         : u.family == Family::es ? "ES"
                         : u.family == Family::f  ? "F"
                                                  : "G";
    for (int lead : {0, 3}) {
      char spec[64];
      if (lead == 0)
        std::snprintf(spec, sizeof spec, "(5%s%d.%d)", letter, u.w, u.d);
      else
        std::snprintf(spec, sizeof spec, "(%dX,5%s%d.%d)", lead, letter, u.w, u.d);
      const format::Format format{std::string_view(spec)};
      ASSERT_TRUE(format.ok()) << spec;
      Values r(0x0a5e0000u + static_cast<unsigned>(u.w * 100 + u.d * 10 + lead));
      long failures = 0;
      std::vector<double> reals(per_statement);
      for (long k = 0; k < values_per_family() / (8 * per_statement) && failures < 10; ++k) {
        // Any value, or one of the magnitudes the reports print: a decimal of
        // a few digits, one that ends in 5 just past the digits shown (a half
        // as written, not as stored), or a neighbour of either.
        for (double& x : reals) {
          if (r.rand(0, 1) == 0) {
            x = r.any();
            continue;
          }
          char text[64];
          const int digits = r.rand(1, 9);
          std::snprintf(text, sizeof text, "%s%d%se%d", r.rand(0, 3) == 0 ? "-" : "", r.rand(1, 999999999) % 1000000000,
                        r.rand(0, 1) == 0 ? "5" : "", r.rand(-12, 12) - digits);
          x = std::strtod(text, nullptr);
          for (int steps = r.rand(-2, 2); steps != 0; steps += steps < 0 ? 1 : -1)
            x = std::nextafter(x, steps < 0 ? 0.0 : HUGE_VAL);
        }
        std::string want;
        for (int i = 0; i < per_statement; ++i) {
          if (i % 5 == 0) want.append(static_cast<std::size_t>(lead), ' ');
          want += edit(f, reals[static_cast<std::size_t>(i)], 0).exact;
          if (i % 5 == 4 || i == per_statement - 1) want += format::default_crlf ? "\r\n" : "\n";
        }
        format::Units units("test");
        units.open_memory_out(1);
        format::write(units, 1, format, {format::Arg::array(reals.data(), per_statement)});
        const std::string got = units.memory_out(1);
        if (got == want) continue;
        ++failures;
        ADD_FAILURE() << spec << "\n  got\n" << got << "  want\n" << want;
      }
    }
  }
}

// The same with each value an item of its own (scalars, as report lines pass
// them) and steps that stand among literals: one field after its blanks, or
// a few of them, then a literal that ends each group of per fields.
TEST(ExactnessStatements, ScalarItemsAndFieldsAmongLiterals) {
  Values r(20250102);
  const long statements = values_per_family() / 20;
  long failures = 0;
  for (long k = 0; k < statements && failures < 10; ++k) {
    static const Family families[] = {Family::e, Family::es, Family::f, Family::g, Family::i};
    const Family family = families[r.rand(0, 4)];
    Field f = descriptor(r, family);
    f.e = 0;
    const int lead = r.rand(0, 2) == 0 ? 0 : r.rand(1, 20);
    const int per = r.rand(0, 1) == 0 ? 1 : r.rand(2, 6);
    char desc[64];
    switch (family) {
      case Family::e: std::snprintf(desc, sizeof desc, "E%d.%d", f.w, f.d); break;
      case Family::es: std::snprintf(desc, sizeof desc, "ES%d.%d", f.w, f.d); break;
      case Family::f: std::snprintf(desc, sizeof desc, "F%d.%d", f.w, f.d); break;
      case Family::g: std::snprintf(desc, sizeof desc, "G%d.%d", f.w, f.d); break;
      default:
        if (f.d >= 0)
          std::snprintf(desc, sizeof desc, "I%d.%d", f.w, f.d);
        else
          std::snprintf(desc, sizeof desc, "I%d", f.w);
        break;
    }
    char spec[128];
    if (lead == 0)
      std::snprintf(spec, sizeof spec, "('<',%d%s,'|')", per, desc);
    else
      std::snprintf(spec, sizeof spec, "('<',%dX,%d%s,'|')", lead, per, desc);
    const format::Format format{std::string_view(spec)};
    ASSERT_TRUE(format.ok()) << spec;
    const int count = r.rand(1, 3 * per + 2);
    std::vector<double> reals(static_cast<std::size_t>(count));
    std::vector<std::int32_t> ints(static_cast<std::size_t>(count));
    std::vector<format::Arg> items;
    for (int i = 0; i < count; ++i) {
      reals[static_cast<std::size_t>(i)] = r.any();
      ints[static_cast<std::size_t>(i)] = r.integer();
    }
    for (int i = 0; i < count; ++i) {
      if (family == Family::i)
        items.emplace_back(ints[static_cast<std::size_t>(i)]);
      else
        items.emplace_back(reals[static_cast<std::size_t>(i)]);
    }
    std::string want;
    for (int i = 0; i < count; ++i) {
      if (i % per == 0) want.append("<").append(static_cast<std::size_t>(lead), ' ');
      want += edit(f, reals[static_cast<std::size_t>(i)], ints[static_cast<std::size_t>(i)]).exact;
      if (i % per == per - 1) want += "|";
      if (i % per == per - 1 || i == count - 1) want += format::default_crlf ? "\r\n" : "\n";
    }
    format::Units u("test");
    u.open_memory_out(1);
    format::write(u, 1, format, std::span<const format::Arg>(items));
    const std::string got = u.memory_out(1);
    if (got == want) continue;
    ++failures;
    ADD_FAILURE() << spec << " with " << count << " scalar items\n  got\n" << got << "  want\n" << want;
  }
}

}  // namespace
