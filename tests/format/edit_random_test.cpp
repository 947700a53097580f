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
    for (int k = e; k > 0; k -= 28) multiply(std::uint64_t{1} << std::min(k, 28));
  } else {
    // m / 2^k = m * 5^k / 10^k
    x.frac = -e;
    for (int k = -e; k > 0; k -= 12) {
      std::uint64_t p = 1;
      for (int i = 0; i < std::min(k, 12); ++i) p *= 5;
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

// |x| rounded to q places after the point (q < 0: to a multiple of 10^-q); the
// result R stands for R x 10^-q.
std::string round_places(const Exact& x, int q, Rule rule) {
  const int drop = x.frac - q;
  if (drop <= 0) return is_zero(x) ? "0" : x.digits + std::string(static_cast<std::size_t>(-drop), '0');
  std::string s = x.digits;
  if (static_cast<int>(s.size()) < drop + 1) s.insert(0, static_cast<std::size_t>(drop + 1) - s.size(), '0');
  std::string kept = s.substr(0, s.size() - static_cast<std::size_t>(drop));
  const std::string tail = s.substr(s.size() - static_cast<std::size_t>(drop));
  int against_half;
  if (tail[0] != '5') against_half = tail[0] < '5' ? -1 : 1;
  else against_half = tail.find_first_not_of('0', 1) == std::string::npos ? 0 : 1;
  const bool up = against_half > 0 ||
                  (against_half == 0 && (rule == Rule::away || (kept.back() - '0') % 2 == 1));
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    while (i >= 0 && kept[static_cast<std::size_t>(i)] == '9') kept[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) kept.insert(0, "1");
    else ++kept[static_cast<std::size_t>(i)];
  }
  const std::size_t nz = kept.find_first_not_of('0');
  return nz == std::string::npos ? "0" : kept.substr(nz);
}

// Rounded to n significant digits: value 0.digits x 10^exp, exactly n digits.
struct Sig {
  std::string digits;
  int exp = 0;
};

Sig round_sig(const Exact& x, int n, Rule rule) {
  if (is_zero(x)) return {std::string(static_cast<std::size_t>(n), '0'), 0};
  int p = static_cast<int>(x.digits.size()) - x.frac;
  std::string r = round_places(x, n - p, rule);
  if (static_cast<int>(r.size()) > n) {
    ++p;
    r.resize(static_cast<std::size_t>(n));
  }
  return {r, p};
}

// a <= b on exact values (frac >= 0 on both).
bool less_equal(const Exact& a, const Exact& b) {
  const int f = std::max(a.frac, b.frac);
  std::string sa = is_zero(a) ? "" : a.digits + std::string(static_cast<std::size_t>(f - a.frac), '0');
  std::string sb = is_zero(b) ? "" : b.digits + std::string(static_cast<std::size_t>(f - b.frac), '0');
  if (sa.size() != sb.size()) return sa.size() < sb.size();
  return sa <= sb;
}

std::string stars(int w) { return std::string(static_cast<std::size_t>(w), '*'); }

std::string field(const std::string& body, int w) {
  if (static_cast<int>(body.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - body.size(), ' ') + body;
}

std::string exponent_part(int x, int e) {
  const std::string sign = x < 0 ? "-" : "+";
  const std::string digits = std::to_string(x < 0 ? -x : x);
  if (e == 0) {
    if (digits.size() <= 2) return "E" + sign + std::string(2 - digits.size(), '0') + digits;
    if (digits.size() == 3) return sign + digits;
    return "";
  }
  if (static_cast<int>(digits.size()) > e) return "";
  return "E" + sign + std::string(static_cast<std::size_t>(e) - digits.size(), '0') + digits;
}

std::string ref_fixed(bool neg, const Exact& x, int w, int d) {
  const std::string r = round_places(x, d, Rule::away);
  std::string ip, fp;
  if (static_cast<int>(r.size()) > d) {
    ip = r.substr(0, r.size() - static_cast<std::size_t>(d));
    fp = r.substr(r.size() - static_cast<std::size_t>(d));
  } else {
    fp = std::string(static_cast<std::size_t>(d) - r.size(), '0') + r;
  }
  if (ip == "0") ip.clear();
  std::string body = std::string(neg ? "-" : "") + ip + "." + fp;
  if (ip.empty() && static_cast<int>(body.size()) < w) body.insert(neg ? 1 : 0, "0");
  return field(body, w);
}

// 0.ddd form (d digits) or, with lead, d.ddd (one digit and then d digits).
std::string ref_exponent_layout(bool neg, bool zero, const Sig& s, int w, int d, int e, bool lead) {
  if (!lead && d == 0) return stars(w);
  const int x10 = zero ? 0 : (lead ? s.exp - 1 : s.exp);
  const std::string ep = exponent_part(x10, e);
  if (ep.empty()) return stars(w);
  std::string body = neg ? "-" : "";
  if (lead) body += s.digits.substr(0, 1) + "." + s.digits.substr(1);
  else body += "." + s.digits;
  body += ep;
  if (!lead && static_cast<int>(body.size()) < w) body.insert(neg ? 1 : 0, "0");
  return field(body, w);
}

std::string ref_exp(bool neg, const Exact& x, int w, int d, int e) {
  if (d == 0) return stars(w);
  return ref_exponent_layout(neg, is_zero(x), round_sig(x, d, Rule::even), w, d, e, false);
}

std::string ref_sci(bool neg, const Exact& x, int w, int d, int e) {
  return ref_exponent_layout(neg, is_zero(x), round_sig(x, d + 1, Rule::even), w, d, e, true);
}

// 10^(k-1) x (1 - 0.5 x 10^-d) = 0.99...95 (d nines) x 10^(k-1).
Exact g_threshold(int k, int d) { return {std::string(static_cast<std::size_t>(d), '9') + "5", d + 2 - k}; }

std::string ref_general(bool neg, const Exact& x, int w, int d, int e, int scale) {
  const int n = e > 0 ? e + 2 : 4;
  auto fixed_form = [&](int places) {
    if (w <= n) return stars(w);
    return ref_fixed(neg, x, w - n, places) + std::string(static_cast<std::size_t>(n), ' ');
  };
  if (is_zero(x)) return fixed_form(std::max(d - 1, 0));
  // T(k) lies in (10^(k-2), 10^(k-1)], so only k near the decimal exponent p of x
  // can satisfy T(k) <= x < T(k+1).
  const int p = static_cast<int>(x.digits.size()) - x.frac;
  for (int k = std::max(0, p - 2); k <= std::min(d, p + 2); ++k) {
    if (less_equal(g_threshold(k, d), x) && !less_equal(g_threshold(k + 1, d), x)) return fixed_form(d - k);
  }
  if (scale == 0) {
    if (d == 0) return stars(w);
    return ref_exponent_layout(neg, false, round_sig(x, d, Rule::away), w, d, e, false);
  }
  return ref_exponent_layout(neg, false, round_sig(x, d + 1, Rule::away), w, d, e, true);
}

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
      compare('F', v, w, d, 0, 0, ref_fixed(neg, x, w, d));
    }
    const int e = rand(0, 2) == 0 ? rand(1, 4) : 0;
    {
      int d = rand(1, max_d);
      if (on_last && len >= 2 && len <= 1100) d = len - 1;
      const int w = d + rand(3, 10);
      compare('E', v, w, d, e, 0, ref_exp(neg, x, w, d, e));
    }
    {
      int d = rand(0, max_d);
      if (on_last && len >= 3 && len <= 1100) d = len - 2;
      const int w = d + rand(4, 10);
      compare('S', v, w, d, e, 0, ref_sci(neg, x, w, d, e));
    }
    {
      int d = rand(0, 9) == 0 ? 0 : rand(1, single ? 10 : 22);
      if (on_last && len >= 2 && len <= 1100) d = len - 1;
      const int scale = rand(0, 1);
      const int w = d + rand(2, 12);
      compare('G', v, w, d, e, scale, ref_general(neg, x, w, d, e, scale));
    }
    // The descriptors the programs use most, and the list-directed forms.
    compare('E', v, 15, 5, 0, 0, ref_exp(neg, x, 15, 5, 0));
    compare('F', v, 8, 1, 0, 0, ref_fixed(neg, x, 8, 1));
    compare('S', v, 12, 4, 0, 0, ref_sci(neg, x, 12, 4, 0));
    compare('G', v, 16, 7, 0, 0, ref_general(neg, x, 16, 7, 0, 0));
    if (single) {
      compare('L', v, 15, 8, 2, 1, ref_general(neg, x, 15, 8, 2, 1));
    } else {
      compare('L', v, 25, 17, 3, 1, ref_general(neg, x, 25, 17, 3, 1));
    }
    ++values_;
  }

  long failures() const { return failures_; }
  long values() const { return values_; }

 private:
  std::mt19937_64 rng_;
  long failures_ = 0;
  long values_ = 0;
  std::vector<char> buf_ = std::vector<char>(4096);

  void compare(char kind, double v, int w, int d, int e, int scale, const std::string& want) {
    if (static_cast<int>(buf_.size()) < w + 8) buf_.resize(static_cast<std::size_t>(w) + 8);
    std::fill(buf_.begin(), buf_.begin() + w + 8, '\x7f');
    char* dst = buf_.data();
    int n = 0;
    switch (kind) {
      case 'F': n = fio::edit_fixed(dst, v, w, d); break;
      case 'E': n = fio::edit_exp(dst, v, w, d, e); break;
      case 'S': n = fio::edit_sci(dst, v, w, d, e); break;
      case 'G': n = fio::edit_general(dst, v, w, d, e, scale); break;
      case 'L': n = w == fio::list_f64_width ? fio::edit_list(dst, v) : fio::edit_list(dst, static_cast<float>(v)); break;
      default: break;
    }
    bool ok = n == w && std::string(dst, static_cast<std::size_t>(w)) == want;
    for (int i = w; i < w + 8; ++i) ok = ok && dst[i] == '\x7f';
    if (ok) return;
    if (++failures_ <= 20) {
      ADD_FAILURE() << kind << w << "." << d << " e=" << e << " scale=" << scale << " of "
                    << std::hexfloat << v << std::defaultfloat << " (" << v << ")\n  got  [" << std::string(dst, static_cast<std::size_t>(std::max(n, 0)))
                    << "]\n  want [" << want << "]";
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
  switch (c.rand(0, 5)) {
    case 0:  // any finite bit pattern: every exponent range
      for (;;) {
        const double v = from_bits(c.bits());
        if (std::isfinite(v)) return v;
      }
    case 1:  // usual magnitudes
      return std::ldexp(static_cast<double>(c.bits() >> 11) / 9007199254740992.0, c.rand(-40, 60)) *
             (c.rand(0, 1) ? 1 : -1);
    case 2:  // subnormals and zeros
      if (c.rand(0, 50) == 0) return c.rand(0, 1) ? 0.0 : -0.0;
      return from_bits((c.bits() & 0x800fffffffffffffull) >> c.rand(0, 51));
    case 3:  // short decimals as stored
      return static_cast<double>(c.rand(-999999, 999999)) * std::pow(10.0, c.rand(-12, 12));
    default:
      return near_boundary(c);
  }
}

TEST(EditRandom, DoublesAgainstExactReference) {
  Checker c(20240611);
  for (int i = 0; i < 400000 && c.failures() < 20; ++i) c.check(random_double(c), false);
  EXPECT_EQ(c.failures(), 0) << "of " << c.values() << " values";
}

TEST(EditRandom, FloatsAgainstExactReference) {
  Checker c(77);
  for (int i = 0; i < 200000 && c.failures() < 20; ++i) {
    float f;
    if (c.rand(0, 1) == 0) {
      do f = float_from_bits(static_cast<std::uint32_t>(c.bits())); while (!std::isfinite(f));
    } else {
      f = static_cast<float>(near_boundary(c));
      if (!std::isfinite(f)) f = 1.0f;
    }
    c.check(static_cast<double>(f), true);
  }
  EXPECT_EQ(c.failures(), 0) << "of " << c.values() << " values";
}

}  // namespace
