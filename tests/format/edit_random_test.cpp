// Randomized check of F, E, ES, G and list-directed editing against a slow exact
// reference built straight from the editing rules: the exact decimal expansion of
// the stored value as a digit string (base 10^9 arithmetic), the rounding rule
// applied to that string, the choice of the G form by its inequalities compared
// exactly, and the layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "format/edit.h"

namespace {

// |v| = digits x 10^-frac; digits has no leading zeros ("0" for zero).
struct Exact {
  std::string digits;
  int frac = 0;
};

Exact expand(double v) {
  Exact x;
  const double a = std::fabs(v);
  if (a == 0) {
    x.digits = "0";
    return x;
  }
  int ex = 0;
  const double fr = std::frexp(a, &ex);
  std::uint64_t m = static_cast<std::uint64_t>(std::ldexp(fr, 53));
  int e = ex - 53;
  while ((m & 1) == 0) {
    m >>= 1;
    ++e;
  }
  constexpr std::uint64_t base = 1000000000;
  std::vector<std::uint64_t> limbs;  // least significant first
  while (m != 0) {
    limbs.push_back(m % base);
    m /= base;
  }
  auto multiply = [&](std::uint64_t f) {
    std::uint64_t carry = 0;
    for (auto& l : limbs) {
      const std::uint64_t t = l * f + carry;
      l = t % base;
      carry = t / base;
    }
    while (carry != 0) {
      limbs.push_back(carry % base);
      carry /= base;
    }
  };
  if (e >= 0) {
    for (int k = e; k > 0; k -= 30) multiply(std::uint64_t{1} << std::min(k, 30));
  } else {
    // m / 2^k = m * 5^k / 10^k
    x.frac = -e;
    for (int k = -e; k > 0; k -= 13) {
      std::uint64_t p = 1;
      for (int i = 0; i < std::min(k, 13); ++i) p *= 5;
      multiply(p);
    }
  }
  x.digits = std::to_string(limbs.back());
  for (int i = static_cast<int>(limbs.size()) - 2; i >= 0; --i) {
    char nine[9];
    std::uint64_t l = limbs[static_cast<std::size_t>(i)];
    for (int k = 8; k >= 0; --k, l /= 10) nine[k] = static_cast<char>('0' + l % 10);
    x.digits.append(nine, 9);
  }
  return x;
}

bool is_zero(const Exact& x) { return x.digits == "0"; }

enum class Rule { away, even };

// Rounded to n significant digits: value 0.digits x 10^exp, exactly n digits.
struct Sig {
  std::string digits;
  int exp = 0;
};

// a <= b on exact values.
bool less_equal(const Exact& a, const Exact& b) {
  if (is_zero(a) || is_zero(b)) return is_zero(a);
  // Compare the decimal exponents, then the digits from the leading one on.
  const int pa = static_cast<int>(a.digits.size()) - a.frac;
  const int pb = static_cast<int>(b.digits.size()) - b.frac;
  if (pa != pb) return pa < pb;
  const std::size_t n = std::max(a.digits.size(), b.digits.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char ca = i < a.digits.size() ? a.digits[i] : '0';
    const char cb = i < b.digits.size() ? b.digits[i] : '0';
    if (ca != cb) return ca < cb;
  }
  return true;
}

// The expected text of a field, built by the rules. Its strings keep their room
// from one field to the next.
class Reference {
 public:
  const std::string& fixed(bool neg, const Exact& x, int w, int d) {
    lay_fixed(neg, x, w, d);
    return out_;
  }

  const std::string& exp(bool neg, const Exact& x, int w, int d, int e) {
    if (d == 0) return stars(w);
    round_sig(x, d, Rule::even);
    return lay_exponent(neg, is_zero(x), w, d, e, false);
  }

  const std::string& sci(bool neg, const Exact& x, int w, int d, int e) {
    round_sig(x, d + 1, Rule::even);
    return lay_exponent(neg, is_zero(x), w, d, e, true);
  }

  const std::string& general(bool neg, const Exact& x, int w, int d, int e, int scale) {
    const int n = e > 0 ? e + 2 : 4;
    if (is_zero(x)) return general_fixed(neg, x, w, n, std::max(d - 1, 0));
    // T(k) lies in (10^(k-2), 10^(k-1)], so only k near the decimal exponent p of
    // x can satisfy T(k) <= x < T(k+1).
    const int p = static_cast<int>(x.digits.size()) - x.frac;
    for (int k = std::max(0, p - 2); k <= std::min(d, p + 2); ++k) {
      if (less_equal(threshold(k, d), x) && !less_equal(threshold(k + 1, d), x)) {
        return general_fixed(neg, x, w, n, d - k);
      }
    }
    if (scale == 0) {
      if (d == 0) return stars(w);
      round_sig(x, d, Rule::away);
      return lay_exponent(neg, false, w, d, e, false);
    }
    round_sig(x, d + 1, Rule::away);
    return lay_exponent(neg, false, w, d, e, true);
  }

 private:
  std::string r_, body_, out_;
  Sig sig_;
  Exact t_;

  // |x| rounded to q places after the point (q < 0: to a multiple of 10^-q) into
  // r_, which stands for r_ x 10^-q.
  void round_places(const Exact& x, int q, Rule rule) {
    const int n = static_cast<int>(x.digits.size());
    const int drop = x.frac - q;  // digits that go
    if (drop <= 0) {
      r_ = x.digits;
      if (!is_zero(x)) r_.append(static_cast<std::size_t>(-drop), '0');
      return;
    }
    const int keep = n - drop;  // digits that stay; below zero the first to go is an implicit 0
    int against_half = -1;
    if (keep >= 0 && !is_zero(x)) {
      const char first = x.digits[static_cast<std::size_t>(keep)];
      if (first != '5')
        against_half = first < '5' ? -1 : 1;
      else
        against_half = x.digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) == std::string::npos ? 0 : 1;
    }
    if (keep > 0)
      r_.assign(x.digits, 0, static_cast<std::size_t>(keep));
    else
      r_.assign(1, '0');
    const bool up = against_half > 0 || (against_half == 0 && (rule == Rule::away || (r_.back() - '0') % 2 == 1));
    if (!up) return;
    int i = static_cast<int>(r_.size()) - 1;
    while (i >= 0 && r_[static_cast<std::size_t>(i)] == '9') r_[static_cast<std::size_t>(i--)] = '0';
    if (i < 0)
      r_.insert(r_.begin(), '1');
    else
      ++r_[static_cast<std::size_t>(i)];
  }

  // x rounded to n significant digits into sig_.
  void round_sig(const Exact& x, int n, Rule rule) {
    if (is_zero(x)) {
      sig_.digits.assign(static_cast<std::size_t>(n), '0');
      sig_.exp = 0;
      return;
    }
    sig_.exp = static_cast<int>(x.digits.size()) - x.frac;
    round_places(x, n - sig_.exp, rule);
    if (static_cast<int>(r_.size()) > n) {
      ++sig_.exp;
      r_.resize(static_cast<std::size_t>(n));
    }
    sig_.digits = r_;
  }

  // 10^(k-1) x (1 - 0.5 x 10^-d) = 0.99...95 (d nines) x 10^(k-1).
  const Exact& threshold(int k, int d) {
    t_.digits.assign(static_cast<std::size_t>(d), '9');
    t_.digits += '5';
    t_.frac = d + 2 - k;
    return t_;
  }

  const std::string& stars(int w) {
    out_.assign(static_cast<std::size_t>(w), '*');
    return out_;
  }

  // body_ right-justified in w columns into out_.
  const std::string& field(int w) {
    if (static_cast<int>(body_.size()) > w) return stars(w);
    out_.assign(static_cast<std::size_t>(w) - body_.size(), ' ');
    out_ += body_;
    return out_;
  }

  void exponent_part(int x, int e) {
    const char sign = x < 0 ? '-' : '+';
    const std::string digits = std::to_string(x < 0 ? -x : x);
    if (e == 0) {
      if (digits.size() <= 2) {
        body_ += 'E';
        body_ += sign;
        body_.append(2 - digits.size(), '0');
      } else {
        body_ += sign;
      }
      body_ += digits;
      return;
    }
    body_ += 'E';
    body_ += sign;
    body_.append(static_cast<std::size_t>(e) - digits.size(), '0');
    body_ += digits;
  }

  static bool exponent_fits(int x, int e) {
    const int digits = static_cast<int>(std::to_string(x < 0 ? -x : x).size());
    return e == 0 ? digits <= 3 : digits <= e;
  }

  const std::string& lay_fixed(bool neg, const Exact& x, int w, int d) {
    round_places(x, d, Rule::away);
    body_.clear();
    if (neg) body_ += '-';
    const int int_digits = static_cast<int>(r_.size()) > d ? static_cast<int>(r_.size()) - d : 0;
    const bool int_zero = int_digits == 0 || r_ == "0";
    if (!int_zero) body_.append(r_, 0, static_cast<std::size_t>(int_digits));
    body_ += '.';
    if (static_cast<int>(r_.size()) < d) body_.append(static_cast<std::size_t>(d) - r_.size(), '0');
    body_.append(r_, static_cast<std::size_t>(int_digits), std::string::npos);
    if (int_zero && static_cast<int>(body_.size()) < w) body_.insert(body_.begin() + (neg ? 1 : 0), '0');
    return field(w);
  }

  const std::string& general_fixed(bool neg, const Exact& x, int w, int n, int places) {
    if (w <= n) return stars(w);
    lay_fixed(neg, x, w - n, places);
    out_.append(static_cast<std::size_t>(n), ' ');
    return out_;
  }

  // 0.ddd form (d digits) or, with lead, d.ddd (one digit and then d digits).
  const std::string& lay_exponent(bool neg, bool zero, int w, int d, int e, bool lead) {
    if (!lead && d == 0) return stars(w);
    const int x10 = zero ? 0 : (lead ? sig_.exp - 1 : sig_.exp);
    if (!exponent_fits(x10, e)) return stars(w);
    body_.clear();
    if (neg) body_ += '-';
    if (lead) {
      body_ += sig_.digits[0];
      body_ += '.';
      body_.append(sig_.digits, 1, std::string::npos);
    } else {
      body_ += '.';
      body_ += sig_.digits;
    }
    exponent_part(x10, e);
    if (!lead && static_cast<int>(body_.size()) < w) body_.insert(body_.begin() + (neg ? 1 : 0), '0');
    return field(w);
  }
};

// ---- the comparison --------------------------------------------------------

class Checker {
 public:
  explicit Checker(std::uint64_t seed) : rng_(seed) {}

  int rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::uint64_t bits() { return rng_(); }
  std::mt19937_64& rng() { return rng_; }

  // Width and digits of one field: mostly of usual sizes, sometimes with the
  // rounding placed on the last digit of the exact expansion, which of a
  // non-integer is always 5 (an exact half).
  void check(double v, bool single) {
    const Exact x = expand(v);
    const bool neg = std::signbit(v);
    const int len = static_cast<int>(x.digits.size());
    const bool on_last = rand(0, 3) == 0;
    const int max_d = single ? 12 : 30;
    {
      int d = rand(0, max_d);
      if (on_last && x.frac >= 1 && x.frac <= 1100) d = x.frac - 1;
      const int w = rand(0, 2) == 0 ? rand(1, 30) : d + rand(2, 24) + std::max(len - x.frac, 0) * rand(0, 1);
      compare('F', v, w, d, 0, 0, ref_.fixed(neg, x, w, d));
    }
    const int e = rand(0, 2) == 0 ? rand(1, 4) : 0;
    {
      int d = rand(1, max_d);
      if (on_last && len >= 2 && len <= 1100) d = len - 1;
      const int w = d + rand(3, 10);
      compare('E', v, w, d, e, 0, ref_.exp(neg, x, w, d, e));
    }
    {
      int d = rand(0, max_d);
      if (on_last && len >= 3 && len <= 1100) d = len - 2;
      const int w = d + rand(4, 10);
      compare('S', v, w, d, e, 0, ref_.sci(neg, x, w, d, e));
    }
    {
      int d = rand(0, 9) == 0 ? 0 : rand(1, single ? 10 : 22);
      if (on_last && len >= 2 && len <= 1100) d = len - 1;
      const int scale = rand(0, 1);
      const int w = d + rand(2, 12);
      compare('G', v, w, d, e, scale, ref_.general(neg, x, w, d, e, scale));
    }
    // The descriptors the programs use most, and the list-directed forms.
    compare('E', v, 15, 5, 0, 0, ref_.exp(neg, x, 15, 5, 0));
    compare('F', v, 8, 1, 0, 0, ref_.fixed(neg, x, 8, 1));
    compare('S', v, 12, 4, 0, 0, ref_.sci(neg, x, 12, 4, 0));
    compare('G', v, 16, 7, 0, 0, ref_.general(neg, x, 16, 7, 0, 0));
    if (single) {
      compare('L', v, 15, 8, 2, 1, ref_.general(neg, x, 15, 8, 2, 1));
    } else {
      compare('L', v, 25, 17, 3, 1, ref_.general(neg, x, 25, 17, 3, 1));
    }
    ++values_;
  }

  long failures() const { return failures_; }
  long values() const { return values_; }

 private:
  std::mt19937_64 rng_;
  Reference ref_;
  long failures_ = 0;
  long values_ = 0;
  std::vector<char> buf_ = std::vector<char>(4096);

  void compare(char kind, double v, int w, int d, int e, int scale, const std::string& want) {
    if (static_cast<int>(buf_.size()) < w + 8) buf_.resize(static_cast<std::size_t>(w) + 8);
    std::fill(buf_.begin(), buf_.begin() + w + 8, '\x7f');
    char* dst = buf_.data();
    int n = 0;
    switch (kind) {
      case 'F': n = format::edit_fixed(dst, v, w, d); break;
      case 'E': n = format::edit_exp(dst, v, w, d, e); break;
      case 'S': n = format::edit_sci(dst, v, w, d, e); break;
      case 'G': n = format::edit_general(dst, v, w, d, e, scale); break;
      case 'L':
        n = w == format::list_f64_width ? format::edit_list(dst, v) : format::edit_list(dst, static_cast<float>(v));
        break;
      default: break;
    }
    bool ok = n == w && std::string(dst, static_cast<std::size_t>(w)) == want;
    for (int i = w; i < w + 8; ++i) ok = ok && dst[i] == '\x7f';
    if (ok) return;
    if (++failures_ <= 20) {
      ADD_FAILURE() << kind << w << "." << d << " e=" << e << " scale=" << scale << " of " << std::hexfloat << v
                    << std::defaultfloat << " (" << v << ")\n  got  ["
                    << std::string(dst, static_cast<std::size_t>(std::max(n, 0))) << "]\n  want [" << want << "]";
    }
  }
};

double from_bits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

float float_from_bits(std::uint32_t b) {
  float v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}

// Values that sit exactly on or next to the place where a rounding decides:
// powers of ten, the bounds of the G forms, exact decimal halves.
double near_boundary(Checker& c) {
  char text[64];
  const int kind = c.rand(0, 3);
  if (kind == 0) {
    std::snprintf(text, sizeof text, "1e%d", c.rand(-323, 308));
  } else if (kind == 1) {
    // 10^(k-1) x (1 - 0.5 x 10^-d), the bound between two G forms.
    const int d = c.rand(1, 17);
    std::string s = "0." + std::string(static_cast<std::size_t>(d), '9') + "5e" + std::to_string(c.rand(-2, d + 1));
    std::snprintf(text, sizeof text, "%s", s.c_str());
  } else if (kind == 2) {
    // (k + 0.5) x 2^j
    const double k = static_cast<double>(c.rand(0, 1 << 20));
    return std::ldexp(k + 0.5, c.rand(-30, 30)) * (c.rand(0, 1) ? 1 : -1);
  } else {
    // An odd multiple of 5^(j+1) x 2^j: an integer that ends in a 5 and j zeros.
    const int j = c.rand(0, 20);
    double f = 1;
    for (int i = 0; i <= j; ++i) f *= 5;
    const double odd = static_cast<double>(2 * c.rand(0, 1000) + 1);
    return std::ldexp(odd * f, j);
  }
  double v = std::strtod(text, nullptr);
  for (int steps = c.rand(-3, 3); steps != 0; steps += steps < 0 ? 1 : -1) {
    v = std::nextafter(v, steps < 0 ? 0.0 : HUGE_VAL);
  }
  return c.rand(0, 1) ? v : -v;
}

double random_double(Checker& c) {
  const int kind = c.rand(0, 31);
  const double sign = c.rand(0, 1) ? 1 : -1;
  if (kind < 2) {
    // Any finite bit pattern: every exponent range.
    for (;;) {
      const double v = from_bits(c.bits());
      if (std::isfinite(v)) return v;
    }
  }
  if (kind < 3) {
    // Subnormals and zeros.
    if (c.rand(0, 50) == 0) return sign * 0.0;
    return sign * from_bits((c.bits() & 0x000fffffffffffffull) >> c.rand(0, 51));
  }
  if (kind < 5) {
    // Large and small beyond the usual: 2^-300 to 2^300.
    return sign * std::ldexp(static_cast<double>(c.bits() >> 11) / 9007199254740992.0, c.rand(-300, 300));
  }
  if (kind < 16) {
    // Usual magnitudes.
    return sign * std::ldexp(static_cast<double>(c.bits() >> 11) / 9007199254740992.0, c.rand(-40, 60));
  }
  if (kind < 22) {
    // Short decimals as stored.
    return static_cast<double>(c.rand(-999999, 999999)) * std::pow(10.0, c.rand(-12, 12));
  }
  return near_boundary(c);
}

float random_float(Checker& c) {
  float f = 1.0f;
  switch (c.rand(0, 2)) {
    case 0:  // any finite bit pattern
      do f = float_from_bits(static_cast<std::uint32_t>(c.bits()));
      while (!std::isfinite(f));
      return f;
    case 1:  // usual magnitudes
      return static_cast<float>(std::ldexp(static_cast<double>(c.bits() >> 40) / 16777216.0, c.rand(-30, 40))) *
             (c.rand(0, 1) ? 1.0f : -1.0f);
    default: f = static_cast<float>(near_boundary(c)); return std::isfinite(f) ? f : 1.0f;
  }
}

// Shards of the run, so that the test runner can take them side by side.
class EditRandom : public ::testing::TestWithParam<int> {};

TEST_P(EditRandom, DoublesAgainstExactReference) {
  Checker c(20240611 + static_cast<std::uint64_t>(GetParam()));
  for (int i = 0; i < 250000 && c.failures() < 20; ++i) c.check(random_double(c), false);
  EXPECT_EQ(c.failures(), 0) << "of " << c.values() << " values";
}

TEST_P(EditRandom, FloatsAgainstExactReference) {
  Checker c(77 + static_cast<std::uint64_t>(GetParam()));
  for (int i = 0; i < 250000 && c.failures() < 20; ++i) c.check(static_cast<double>(random_float(c)), true);
  EXPECT_EQ(c.failures(), 0) << "of " << c.values() << " values";
}

INSTANTIATE_TEST_SUITE_P(Shard, EditRandom, ::testing::Range(0, 4), [](const ::testing::TestParamInfo<int>& info) {
  return "shard_" + std::to_string(info.param);
});

}  // namespace
