// Fast paths of the field editors: decimal rounding in 64-bit integers for
// the fields whose digits fit (at most 18 significant digits, or 17 places and a
// result below 10^18), and for the short fields (at most 7 digits or 9
// columns) first in double arithmetic, which decides unless the scaled value
// lies next to a half; laid out with fixed-size stores, the usual fields'
// characters in a word. Each editor here writes its field as its layout
// (format/layout.h) says, at p, and may store up to `slack` characters past
// the field's end (the caller provides that room and keeps only the field); it
// returns `declined`, having written nothing that counts, when the value or the
// field is one for the exact editors (format/edit.h): NaN and infinities,
// magnitudes beyond about 10^±27 from the digits shown, widths or digit counts
// beyond the fixed stores.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "format/layout.h"

namespace format::detail::fast {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

inline constexpr int slack = 48;  // characters stored past a field's end at most
inline constexpr int max_width = layout_max_width;

struct Tables {
  u64 pow5[28];  // 5^27 < 2^63
  // Division by 5^t (1 <= t <= 27) of any M < 2^62 as a multiplication:
  // floor(M / 5^t) = (M * div5[t] / 2^64) >> div5_shift[t] (Granlund and
  // Montgomery: div5[t] = ceil(2^(62+l) / 5^t) with 2^(l-1) < 5^t < 2^l, at
  // most 2^63, and the error of the product stays below 2^-l <= 5^-t).
  u64 div5[28];
  int div5_shift[28];
  u64 pow10[20];  // 10^19 < 2^64
  char pairs[200];
  char exponents[4 * 199];  // "E-99" to "E+99"
};

constexpr Tables make_tables() {
  Tables t{};
  t.pow5[0] = 1;
  for (int i = 1; i < 28; ++i) t.pow5[i] = t.pow5[i - 1] * 5;
  for (int i = 1; i < 28; ++i) {
    const int l = static_cast<int>(std::bit_width(t.pow5[i]));
    const u128 num = u128{1} << (62 + l);
    t.div5[i] = static_cast<u64>((num + t.pow5[i] - 1) / t.pow5[i]);
    t.div5_shift[i] = l - 2;
  }
  t.pow10[0] = 1;
  for (int i = 1; i < 20; ++i) t.pow10[i] = t.pow10[i - 1] * 10;
  for (int i = 0; i < 100; ++i) {
    t.pairs[2 * i] = static_cast<char>('0' + i / 10);
    t.pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  for (int x = -99; x <= 99; ++x) {
    char* e = t.exponents + 4 * (x + 99);
    const int a = x < 0 ? -x : x;
    e[0] = 'E';
    e[1] = x < 0 ? '-' : '+';
    e[2] = static_cast<char>('0' + a / 10);
    e[3] = static_cast<char>('0' + a % 10);
  }
  return t;
}
inline constexpr Tables tables = make_tables();

#define TVM_FAST_INLINE [[gnu::always_inline]] inline

// What a scaled value lost when it was cut to an integer, as a word that
// compares with `half` as the lost fraction compares with one half of a unit:
// 0 nothing lost, below half, half exactly, above half.
inline constexpr u64 half = u64{1} << 63;

// The lost bits moved to the top of a word, and whether more were lost below.
TVM_FAST_INLINE u64 lost_of_top(u64 top, bool sticky) { return top | (sticky ? 1 : 0); }

// A remainder rem of a division by unit.
TVM_FAST_INLINE u64 lost_of(u64 rem, u64 unit) {
  const u64 rest = unit - rem;
  return rem == 0 ? 0 : rem < rest ? 1 : rem == rest ? half : half + 1;
}

// Whether the cut value q goes up to q + 1: halves away from zero (away) or to
// the even q.
TVM_FAST_INLINE bool rounds_up(u64 q, u64 lost, bool away) { return lost > half - ((away || (q & 1) != 0) ? 1 : 0); }

// scale() beyond its usual case: what the cut lost when m 5^s is shifted by
// k >= 64 or not at all, and a division by 5^-s for s < 0.
[[gnu::noinline]] inline bool scale_rest(u64 m, int e, int s, u64& q, u64& lost) {
  const int a = e + s;  // m * 10^s * 2^e = m * 5^s * 2^a
  if (s >= 0) {
    if (s > 27) return false;
    const u128 n = static_cast<u128>(m) * tables.pow5[s];  // below 2^116
    const u64 lo = static_cast<u64>(n);
    const u64 hi = static_cast<u64>(n >> 64);
    if (a >= 0) {
      if (hi != 0 || a > 63) return false;
      if (a > 0 && (lo >> (64 - a)) != 0) return false;
      q = lo << a;
      lost = 0;
      return true;
    }
    const int k = -a;
    if (k < 64) {
      q = static_cast<u64>(n >> k);
      lost = lo << (64 - k);
      return true;
    }
    if (k >= 128) {  // n < 2^116 lies below half of 2^k
      q = 0;
      lost = 1;
      return true;
    }
    const int j = k - 64;
    q = hi >> j;
    lost = j == 0 ? lo : lost_of_top((hi << (64 - j)) | (lo >> j), (lo << (64 - j)) != 0);
    return true;
  }
  // s < 0: m 2^a / 5^t, t = -s. With a < 0 the quotient is that of
  // floor(m / 2^-a) by 5^t, and the remainder that of m by 5^t 2^-a.
  if (s < -27) return false;
  const int t = -s;
  const u64 d5 = tables.pow5[t];
  u64 num = m;
  int c = 0;
  if (a >= 0) {
    if (a > 9) return false;  // m * 2^a stays below 2^62
    num = m << a;
  } else {
    c = -a;
    if (c > 63 || (d5 >> (64 - c)) != 0) return false;
  }
  const u64 d = d5 << c;
  q = static_cast<u64>((static_cast<u128>(num >> c) * tables.div5[t]) >> 64) >> tables.div5_shift[t];
  lost = lost_of(num - q * d, d);
  return true;
}

// q = floor(m * 2^e * 10^s) and what the cut lost, for q below 2^64 (the
// callers' q are, so nothing of the product's high word is lost); false when
// that cannot be done in these few integer operations. The usual case first:
// m 5^s exact in 128 bits and shifted right by 1 to 63 places.
template <bool KnownS = false>  // 0 <= s <= 27 is known
TVM_FAST_INLINE bool scale(u64 m, int e, int s, u64& q, u64& lost) {
  const int k = -(e + s);
  if ((KnownS || static_cast<unsigned>(s) <= 27) && static_cast<unsigned>(k - 1) < 63) {
    const u128 n = static_cast<u128>(m) * tables.pow5[s];
    const u64 lo = static_cast<u64>(n);
    const u64 hi = static_cast<u64>(n >> 64);
    q = (lo >> k) | (hi << (64 - k));
    lost = lo << (64 - k);
    return true;
  }
  return scale_rest(m, e, s, q, lost);
}

// |v| = m * 2^e, m > 0 for a finite nonzero v, and 2^top <= |v| < 2^(top+1).
struct Binary {
  u64 m;
  int e;
  int top;
};

// The bits of a double without its sign: finite and nonzero when
// 1 <= mag < inf_bits.
inline constexpr u64 sign_bit = u64{1} << 63;
inline constexpr u64 inf_bits = 0x7ff0000000000000ull;
TVM_FAST_INLINE bool finite_nonzero(u64 mag) { return mag - 1 < inf_bits - 1; }

TVM_FAST_INLINE Binary decompose_magnitude(u64 mag) {
  const int biased = static_cast<int>(mag >> 52);
  const u64 frac = mag & ((u64{1} << 52) - 1);
  if (biased == 0) return {frac, -1074, frac == 0 ? 0 : -1075 + 64 - std::countl_zero(frac)};
  return {frac | (u64{1} << 52), biased - 1075, biased - 1023};
}

// |v| (finite, nonzero: its bits without the sign, mag) rounded to n
// significant digits (1 <= n <= 18): r of exactly n digits with |v| ~ 0.r x
// 10^p. Halves go away from zero (away) or to the even digit.
TVM_FAST_INLINE bool significant(u64 mag, int n, bool away, u64& r, int& p) {
  const Binary b = decompose_magnitude(mag);
  // 10^(p-1) <= 2^top <= |v| < 2^(top+1) < 10^(p+1).
  p = (b.top * 78913 >> 18) + 1;
  u64 q;
  u64 lost;
  if (!scale(b.m, b.e, n - p, q, lost)) return false;
  const u64 limit = tables.pow10[n];
  bool up;
  if (q >= limit) {
    // One digit too many: it decides the rounding, with what was cut below it.
    const u64 q10 = q / 10;
    const u64 last = q - q10 * 10;
    up = (last > 5) | ((last == 5) & ((lost != 0) | away | ((q10 & 1) != 0)));
    q = q10;
    ++p;
  } else {
    up = rounds_up(q, lost, away);
  }
  q += up ? 1 : 0;
  if (q == limit) {
    q = tables.pow10[n - 1];
    ++p;
  }
  r = q;
  return true;
}

TVM_FAST_INLINE bool significant(double v, int n, bool away, u64& r, int& p) {
  return significant(std::bit_cast<u64>(v) & ~sign_bit, n, away, r, p);
}

// ---- scaling in double arithmetic ------------------------------------------
// For the fields of at most 7 significant digits (or 9 characters) the value
// scaled to its digits is below 2^30, and one IEEE multiplication by a power
// of ten gives it to 2^-51.4 of itself: for F by an exact 10^k (k <= 22), so
// within 2^-23 absolutely; for E, ES and G (below 10^7 < 2^23.3) by 10^s
// exact or the least double above it (|s| <= 31), within 2^-28. Its
// rounding to an integer is the exact value's unless it lies within that of
// a half (then the integer paths above decide), and the decimal exponent
// comes exactly from a comparison with the least double at or above the
// power of ten.

struct DoubleTables {
  double pow10[23];  // 10^k, exact
  static constexpr int least_from = -31;
  static constexpr int least_count = 63;
  double least[least_count];  // the least double at or above 10^k, k = -31 .. 31
  double tens[least_count];   // 10^k, k = -31 .. 31: exact up to 10^22, else the least double above
};

// The double m x 2^(x - 52) for 2^52 <= m < 2^53.
constexpr double double_of(u64 m, int x) {
  return std::bit_cast<double>((u64(1023 + x) << 52) | (m & ((u64{1} << 52) - 1)));
}

constexpr DoubleTables make_double_tables() {
  DoubleTables t{};
  double p = 1;
  for (int k = 0; k < 23; ++k, p *= 10) t.pow10[k] = p;
  for (int k = DoubleTables::least_from; k < DoubleTables::least_from + DoubleTables::least_count; ++k) {
    u128 m = 0;  // 10^k rounded up to 53 bits, times 2^(x-52)
    int x = 0;
    if (k >= 0) {
      u128 n = 1;
      for (int i = 0; i < k; ++i) n *= 10;
      int b = 0;
      while ((n >> b) != 0) ++b;
      const int cut = b > 53 ? b - 53 : 0;
      m = n >> cut;
      if (cut > 0 && (n & ((u128{1} << cut) - 1)) != 0) ++m;
      x = cut + 52;
      while (m < (u128{1} << 52)) {  // n below 2^52: exact, moved up
        m <<= 1;
        --x;
      }
    } else {
      // 10^-t = 2^-t / 5^t: m = ceil(2^(52 + b) / 10^t) with 2^(b-1) < 10^t < 2^b.
      const int t = -k;
      u128 five = 1;
      for (int i = 0; i < t; ++i) five *= 5;
      int b = 0;
      while (((five << t) >> b) != 0) ++b;
      const u128 num = u128{1} << (52 + b - t);
      m = (num + five - 1) / five;
      x = -b;
    }
    if (m == (u128{1} << 53)) {
      m >>= 1;
      ++x;
    }
    const int at = k - DoubleTables::least_from;
    t.least[at] = double_of(static_cast<u64>(m), x);
    t.tens[at] = k >= 0 && k <= 22 ? t.pow10[k] : t.least[at];
  }
  return t;
}
inline constexpr DoubleTables double_tables = make_double_tables();

TVM_FAST_INLINE double magnitude_of(double x) { return std::bit_cast<double>(std::bit_cast<u64>(x) & ~sign_bit); }

// y (0 <= y < 2^30) to its nearest integer q, where that is sure at the
// scalings' error: false when y lies within 2^-22 of a half. Adding 2^52
// rounds y to an integer in the low bits; the difference is exact.
TVM_FAST_INLINE bool nearest_sure(double y, u64& q) {
  constexpr double shift = 0x1p52;
  const double shifted = y + shift;
  if (!(magnitude_of(y - (shifted - shift)) < 0.5 - 0x1p-22)) return false;
  q = std::bit_cast<u64>(shifted) & 0xffffffffu;
  return true;
}

// |v| (a, finite, nonzero, its bits mag) rounded to n <= 7 significant digits
// (N of them when N > 0) as significant() has it, where the double scaling
// decides: false when it does not (a half within its error, or an exponent
// beyond the tables).
template <int N = 0>
TVM_FAST_INLINE bool significant_near(double a, u64 mag, int n, u64& r, int& p) {
  if constexpr (N > 0) n = N;
  const int top = static_cast<int>(mag >> 52) - 1023;    // subnormals: beyond the tables
  int k = (top * 78913 >> 18) + 1;                       // 10^(k-1) <= 2^top: p is k or k + 1
  if (static_cast<unsigned>(k + 24) > 54) return false;  // -24 <= k <= 30: n - k within the tables
  k += a >= double_tables.least[k - DoubleTables::least_from] ? 1 : 0;
  u64 q;
  if (!nearest_sure(a * double_tables.tens[n - k - DoubleTables::least_from], q)) return false;
  if (q == tables.pow10[n]) {
    q = tables.pow10[n - 1];
    ++k;
  }
  r = q;
  p = k;
  return true;
}

// |v| (a, finite) times 10^places (places <= 17) rounded to an integer as
// fixed() has it, where the double scaling decides: false when it does not,
// or when the scaled value is 2^30 or more.
TVM_FAST_INLINE bool fixed_near(double a, int places, u64& r) {
  const double y = a * double_tables.pow10[places];
  if (!(y < 0x1p30)) return false;
  return nearest_sure(y, r);
}

// |v| (finite, nonzero: mag as above) rounded to `places` digits after the
// point (0 <= places <= 17), halves away from zero: |v| ~ r x 10^-places, r
// below 10^18, or below 2^63 for a field that takes at most 9 digits (Short:
// the rest overflows it). top: fixed_top(places).
template <bool Short = false>
TVM_FAST_INLINE bool fixed(u64 mag, int places, int top, u64& r) {
  const Binary b = decompose_magnitude(mag);
  if (b.top > top) return false;
  u64 q;
  u64 lost;
  if (!scale<true>(b.m, b.e, places, q, lost)) return false;
  if (!Short && q >= tables.pow10[18]) return false;
  r = q + (lost >= half ? 1 : 0);
  return true;
}

TVM_FAST_INLINE int count_digits(u64 r) {  // 0 for r = 0
  const int bits = 64 - std::countl_zero(r | 1);
  const int guess = (bits * 1233) >> 12;  // floor(log10(2^bits)) or one less
  return guess + (r >= tables.pow10[guess] ? 1 : 0);
}

TVM_FAST_INLINE void put_pair(char* p, unsigned v) { std::memcpy(p, tables.pairs + 2 * v, 2); }

// The eight decimal digits of x < 10^8 as eight characters in one word, the
// first digit in the byte stored first.
TVM_FAST_INLINE u64 eight_digits(std::uint32_t x) {
  const u64 hi = x / 10000;
  const u64 lo = x - static_cast<std::uint32_t>(hi) * 10000;
  u64 v = hi | (lo << 32);                              // two groups of four
  u64 t = ((v * 10486) >> 20) & 0x0000007f0000007full;  // each group / 100
  v = t | ((v - t * 100) << 16);                        // four pairs
  t = ((v * 103) >> 10) & 0x000f000f000f000full;        // each pair / 10
  v = t | ((v - t * 10) << 8);                          // eight digits
  v += 0x3030303030303030ull;
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The same for x < 10^5, in fewer operations: its first digit and two pairs.
TVM_FAST_INLINE u64 five_digits(std::uint32_t x) {
  // x / 10000 and x / 100 side by side (both exact for x < 10^6).
  const std::uint32_t first = static_cast<std::uint32_t>((u64{x} * 429497) >> 32);
  const std::uint32_t hundreds = static_cast<std::uint32_t>((u64{x} * 42949673) >> 32);
  const std::uint32_t hi = hundreds - first * 100;
  const std::uint32_t lo = x - hundreds * 100;
  std::uint16_t h;
  std::uint16_t l;
  std::memcpy(&h, tables.pairs + 2 * hi, 2);
  std::memcpy(&l, tables.pairs + 2 * lo, 2);
  const u64 d = '0' + first;
  if constexpr (std::endian::native == std::endian::big)
    return 0x3030300000000000ull | (d << 32) | (static_cast<u64>(h) << 16) | l;
  return 0x303030u | (d << 24) | (static_cast<u64>(h) << 32) | (static_cast<u64>(l) << 48);
}

// Stores the word's characters from the first on (the first n matter).
TVM_FAST_INLINE void store_word(char* p, u64 v) { std::memcpy(p, &v, 8); }
// The word without its first k characters (0 <= k < 8).
TVM_FAST_INLINE u64 drop_chars(u64 v, int k) {
  if constexpr (std::endian::native == std::endian::big) return v << (8 * k);
  return v >> (8 * k);
}

// The decimal digits of r (below 10^24 as far as it is kept: up to 24 digits)
// in three words of eight, leading zeros included: word[2] the last eight.
struct Digits {
  u64 word[3];
};

// r's last n digits (n <= 24) are all that the caller will ask for.
TVM_FAST_INLINE Digits digits_of(u64 r, int n) {
  Digits g{};
  if (n <= 5) {
    g.word[2] = five_digits(static_cast<std::uint32_t>(r));
    return g;
  }
  if (n <= 8) {
    g.word[2] = eight_digits(static_cast<std::uint32_t>(r));
    return g;
  }
  const u64 top = r / 100000000;
  g.word[2] = eight_digits(static_cast<std::uint32_t>(r - top * 100000000));
  if (n <= 16) {
    g.word[1] = eight_digits(static_cast<std::uint32_t>(top));
    return g;
  }
  const u64 top2 = top / 100000000;
  g.word[1] = eight_digits(static_cast<std::uint32_t>(top - top2 * 100000000));
  g.word[0] = eight_digits(static_cast<std::uint32_t>(top2));
  return g;
}

// The last n digits (0 <= n <= 24) to q, which may get up to 8 characters more.
TVM_FAST_INLINE void put_last(char* q, const Digits& g, int n) {
  if (n <= 0) return;
  if (n <= 8) {
    store_word(q, drop_chars(g.word[2], 8 - n));
  } else if (n <= 16) {
    store_word(q, drop_chars(g.word[1], 16 - n));
    store_word(q + n - 8, g.word[2]);
  } else {
    store_word(q, drop_chars(g.word[0], 24 - n));
    store_word(q + n - 16, g.word[1]);
    store_word(q + n - 8, g.word[2]);
  }
}

// The first of the last n digits (1 <= n <= 24).
TVM_FAST_INLINE char first_of_last(const Digits& g, int n) {
  const int i = 24 - n;  // its place among the 24
  const u64 word = g.word[i / 8];
  if constexpr (std::endian::native == std::endian::big) return static_cast<char>(word >> (56 - 8 * (i % 8)));
  return static_cast<char>(word >> (8 * (i % 8)));
}

// Blanks over at least 32 characters, or 64 (wide), by 16-character stores.
TVM_FAST_INLINE void blanks_over(char* p, bool wide) {
  constexpr const char* b16 = "                ";
  std::memcpy(p, b16, 16);
  std::memcpy(p + 16, b16, 16);
  if (wide) {
    std::memcpy(p + 32, b16, 16);
    std::memcpy(p + 48, b16, 16);
  }
}
// Blanks over at least n characters (n <= max_width).
TVM_FAST_INLINE void blanks(char* p, int n) { blanks_over(p, n > 32); }

[[gnu::noinline]] inline void stars(char* p, int n) {
  for (int i = 0; i < n; i += 16) std::memcpy(p + i, "****************", 16);
}

// The sign (neg) and the 0 before the point (zero) from q on; where the
// digits go. Both characters are stored whatever they are: what is not kept
// is written over by what follows.
TVM_FAST_INLINE char* sign_and_zero(char* q, int neg, bool zero) {
  *q = '-';
  q += neg;
  *q = '0';
  return q + (zero ? 1 : 0);
}

// ---- the fields --------------------------------------------------------------
// Each field is written at p + lead after `lead` blanks, w columns wide, as its
// layout says (one that the fast paths take: ok, lead + w <= max_width among
// others). put_*() returns the columns of its field (w; for I0 the characters
// it needs), or `declined` when the value is one for the exact editors.

inline constexpr int declined = -1;

TVM_FAST_INLINE bool negative(double v) { return (std::bit_cast<u64>(v) >> 63) != 0; }
TVM_FAST_INLINE bool finite(double v) {
  return (std::bit_cast<u64>(v) & 0x7ff0000000000000ull) != 0x7ff0000000000000ull;
}
TVM_FAST_INLINE bool zero(double v) { return (std::bit_cast<u64>(v) << 1) == 0; }

// The exponent part for the decimal exponent x: given = 0 the default forms,
// "E+dd" for |x| <= 99 and "+ddd" up to 999 (the four characters of either);
// otherwise "E+" and `given` digits (1 to 3), or nothing (0) when x needs more.
TVM_FAST_INLINE int exponent_length(int x, int given) {
  if (given == 0) return 4;  // no double has a decimal exponent beyond 999
  const int ax = x < 0 ? -x : x;
  const int digits = ax < 10 ? 1 : ax < 100 ? 2 : ax < 1000 ? 3 : 4;
  return digits <= given ? given + 2 : 0;
}

TVM_FAST_INLINE void exponent_part(char* q, int x, int given) {
  if (given == 0 && static_cast<unsigned>(x + 99) <= 198) {
    std::memcpy(q, tables.exponents + 4 * (x + 99), 4);
    return;
  }
  const char sign = x < 0 ? '-' : '+';
  const unsigned ax = static_cast<unsigned>(x < 0 ? -x : x);
  if (given == 0) {  // +ddd
    q[0] = sign;
    q[1] = static_cast<char>('0' + ax / 100);
    put_pair(q + 2, ax % 100);
    return;
  }
  q[0] = 'E';
  q[1] = sign;
  if (given == 1) {
    q[2] = static_cast<char>('0' + ax);
  } else if (given == 2) {
    put_pair(q + 2, ax);
  } else {
    q[2] = static_cast<char>('0' + ax / 100);
    put_pair(q + 3, ax % 100);
  }
}

// A number of len characters (sign and the 0 before the point counted)
// right-justified in w columns after lead blanks: the blanks, the sign, the 0,
// and where the rest of the number goes; nullptr, the field all asterisks, when
// it does not fit.
TVM_FAST_INLINE char* begin_number(char* p, int lead, int w, int len, bool neg, bool lead_zero) {
  if (len > w) {
    blanks(p, lead);
    stars(p + lead, w);
    return nullptr;
  }
  blanks(p, lead + w);
  char* q = p + lead + w - len;
  *q = '-';
  q += neg ? 1 : 0;
  *q = '0';
  q += lead_zero ? 1 : 0;
  return q;
}

// [-][0].d1..dn E±ee (lead_digit false) or [-]d1.d2..dn E±ee (lead_digit true),
// the digits the last n of dig; the 0 of the first form only when the field has
// room.
TVM_FAST_INLINE void lay_exponent(char* p, int lead, int w, bool neg, const Digits& dig, int n, int x10, int e,
                                  bool lead_digit) {
  const int exp_len = exponent_length(x10, e);
  int len = (neg ? 1 : 0) + 1 + n + exp_len;  // lead_digit: d1 '.' and n-1 digits
  const bool lead_zero = !lead_digit && len < w;
  len += lead_zero ? 1 : 0;
  char* q = begin_number(p, lead, w, exp_len == 0 ? w + 1 : len, neg, lead_zero);
  if (q == nullptr) return;
  if (lead_digit) {
    q[0] = first_of_last(dig, n);
    q[1] = '.';
    put_last(q + 2, dig, n - 1);
    q += n + 1;
  } else {
    q[0] = '.';
    put_last(q + 1, dig, n);
    q += n + 1;
  }
  exponent_part(q, x10, e);
}

// The digits of r < 10^n (n <= 8) in the first n characters of a word, and
// the same after a character c, or with a point after their first one: the
// characters of a short number in one store.
TVM_FAST_INLINE u64 short_digits(u64 r, int n) {
  const std::uint32_t x = static_cast<std::uint32_t>(r);
  return drop_chars(n <= 5 ? five_digits(x) : eight_digits(x), 8 - n);
}
TVM_FAST_INLINE u64 after_char(u64 word, char c) {  // the first 7 characters of word after c
  const u64 ch = static_cast<unsigned char>(c);
  if constexpr (std::endian::native == std::endian::big) return (word >> 8) | (ch << 56);
  return (word << 8) | ch;
}
TVM_FAST_INLINE u64 point_after(u64 word, int k) {  // the first k (0 to 7) characters, '.', the rest
  constexpr u64 point = '.';
  if constexpr (std::endian::native == std::endian::big) {
    const u64 keep = k == 0 ? 0 : ~u64{0} << (64 - 8 * k);
    return (word & keep) | (point << (56 - 8 * k)) | ((word & ~keep) >> 8);
  }
  const u64 keep = (u64{1} << (8 * k)) - 1;
  return (word & keep) | (point << (8 * k)) | ((word & ~keep) << 8);
}
TVM_FAST_INLINE u64 point_after_first(u64 word) {  // d1 '.' d2 .. d7
  constexpr u64 point = '.';
  if constexpr (std::endian::native == std::endian::big)
    return (word & 0xff00000000000000ull) | (point << 48) | ((word << 8) >> 16);
  return (word & 0xff) | (point << 8) | ((word & ~u64{0xff}) << 8);
}

// [-][0]iii.fff after lead blanks, right-justified in w columns, for r of the
// digits r x 10^-places; the 0 before the point of a value below one only when
// the field has room, asterisks when the number does not fit. Short: w <= 9,
// so that a number that fits has at most 8 digits.
template <bool Short = false>
TVM_FAST_INLINE void lay_fixed_value(char* p, int lead, int w, bool neg, u64 r, int places) {
  const int nd = count_digits(r);  // 0 for r = 0
  const int int_digits = nd > places ? nd - places : 0;
  int len = (neg ? 1 : 0) + int_digits + 1 + places;
  const bool lead_zero = int_digits == 0 && len < w;
  len += lead_zero ? 1 : 0;
  char* q = begin_number(p, lead, w, len, neg, lead_zero);
  if (q == nullptr) return;
  const int total = int_digits + places;
  if (Short || total <= 8) {
    // The integer digits (and more) from q, then the places after the point.
    // None of either (total or places 0): the word goes past the field, where
    // nothing counts.
    const std::uint32_t x = static_cast<std::uint32_t>(r);
    const u64 word = total <= 5 ? five_digits(x) : eight_digits(x);
    store_word(q, drop_chars(word, (8 - total) & 7));
    store_word(q + int_digits + 1, drop_chars(word, (8 - places) & 7));
    q[int_digits] = '.';
    return;
  }
  const Digits dig = digits_of(r, total);
  put_last(q, dig, total);
  q += int_digits;
  put_last(q + 1, dig, places);
  *q = '.';
}

// Fw.d, halves away from zero. Short: f.short_layout.
template <bool Short = false>
TVM_FAST_INLINE int put_fixed(char* p, const Layout& f, double v) {
  if (!Short && !f.ok) return declined;
  const u64 bits = std::bit_cast<u64>(v);
  const u64 mag = bits & ~sign_bit;
  u64 r = 0;
  if (finite_nonzero(mag)) {
    if (!(Short && fixed_near(std::bit_cast<double>(mag), f.n, r)) && !fixed<Short>(mag, f.n, f.top, r))
      return declined;
  } else if (mag != 0) {
    return declined;  // NaN, infinities
  }
  lay_fixed_value<Short>(p, f.lead, f.w, (bits >> 63) != 0, r, f.n);
  return f.w;
}

[[gnu::noinline]] inline int put_fixed_any(char* p, const Layout& f, double v) { return put_fixed(p, f, v); }

// Fw.d of the short layout (w <= 9), where the number starts by the table of
// the layout: the same field as put_fixed<true>.
TVM_FAST_INLINE int put_fixed_short(char* p, const Layout& f, double v) {
  const u64 bits = std::bit_cast<u64>(v);
  const u64 mag = bits & ~sign_bit;
  const int neg = static_cast<int>(bits >> 63);
  const int d = f.n;
  u64 r = 0;
  if (finite_nonzero(mag)) {
    if (!fixed_near(std::bit_cast<double>(mag), d, r) && !fixed<true>(mag, d, f.top, r)) return declined;
  } else if (mag != 0) {
    return declined;  // NaN, infinities
  }
  const int nd = count_digits(r);  // 0 for r = 0
  int digits = nd > d ? nd - d : 0;
  digits = digits > 9 ? 9 : digits;
  // NOLINTNEXTLINE(bugprone-signed-char-misuse): a column, or -1 when the number has no room
  const int start = f.fixed_start[neg][digits];
  blanks_over(p, f.wide);
  if (start < 0) {
    stars(p + f.lead, f.w);
    return f.w;
  }
  char* q = sign_and_zero(p + start, neg, digits == 0 && f.zero[neg]);
  // At most 8 digits: the number fits in 9 columns with its point.
  const int total = digits + d;
  const std::uint32_t x = static_cast<std::uint32_t>(r);
  const u64 word = total <= 5 ? five_digits(x) : eight_digits(x);
  store_word(q, drop_chars(word, (8 - total) & 7));
  store_word(q + digits + 1, drop_chars(word, (8 - d) & 7));
  q[digits] = '.';
  return f.w;
}

// Ew.d[Ee] and ESw.d[Ee], ties to even, of every layout (the short one has its
// own editor below).
[[gnu::noinline]] inline int put_exp_long(char* p, const Layout& f, double v) {
  if (!f.ok) return declined;
  int x10 = f.lead_digit ? 1 : 0;
  u64 r = 0;
  if (!finite(v) || (!zero(v) && !significant(v, f.n, false, r, x10))) return declined;
  if (f.lead_digit) --x10;
  const Digits dig = digits_of(r, f.n);
  const bool neg = negative(v);
  if (f.e != 0) {
    lay_exponent(p, f.lead, f.w, neg, dig, f.n, x10, f.e, f.lead_digit);
    return f.w;
  }
  const int start = f.start[neg ? 1 : 0];
  blanks(p, f.lead + f.w);
  if (start < 0) {
    stars(p + f.lead, f.w);
    return f.w;
  }
  char* q = p + start;
  *q = '-';
  q += neg ? 1 : 0;
  *q = '0';
  q += f.zero[neg ? 1 : 0] ? 1 : 0;
  if (f.lead_digit) {
    q[0] = first_of_last(dig, f.n);
    q[1] = '.';
    put_last(q + 2, dig, f.n - 1);
  } else {
    q[0] = '.';
    put_last(q + 1, dig, f.n);
  }
  exponent_part(q + f.n + 1, x10, 0);
  return f.w;
}

// The five digits of r < 10^5 in a word as the regular short layouts of E
// and ES with five digits lay them out: "0.ddddd" and the E of the exponent
// (E), or "d.dddd" and two characters that the exponent part overwrites (ES).
template <bool LeadDigit>
TVM_FAST_INLINE u64 five_digit_word(u64 r) {
  const u64 x = static_cast<std::uint32_t>(r);
  // x / 10000 and x / 100 side by side (both exact for x < 10^6).
  const std::uint32_t first = static_cast<std::uint32_t>((x * 429497) >> 32);
  const std::uint32_t hundreds = static_cast<std::uint32_t>((x * 42949673) >> 32);
  const std::uint32_t hi = hundreds - first * 100;
  const std::uint32_t lo = static_cast<std::uint32_t>(x) - hundreds * 100;
  std::uint16_t h;
  std::uint16_t l;
  std::memcpy(&h, tables.pairs + 2 * hi, 2);
  std::memcpy(&l, tables.pairs + 2 * lo, 2);
  u64 v;                                                    // the characters from the lowest byte up
  if constexpr (std::endian::native == std::endian::big) {  // the pairs as stored, first character high
    h = static_cast<std::uint16_t>((h >> 8) | (h << 8));
    l = static_cast<std::uint16_t>((l >> 8) | (l << 8));
  }
  const u64 d = '0' + first;
  if constexpr (LeadDigit) {
    v = d | (u64{'.'} << 8) | (u64{h} << 16) | (u64{l} << 32);
  } else {
    v = u64{'0'} | (u64{'.'} << 8) | (d << 16) | (u64{h} << 24) | (u64{l} << 40) | (u64{'E'} << 56);
  }
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The short layout (f.short_layout): ES (LeadDigit) or E, with N significant
// digits (1 to 7), or f.n of them (N = 0).
template <bool LeadDigit, int N>
TVM_FAST_INLINE int put_exp_short(char* p, const Layout& f, double v) {
  const int n = N > 0 ? N : f.n;
  const u64 bits = std::bit_cast<u64>(v);
  const u64 mag = bits & ~sign_bit;
  const int neg = static_cast<int>(bits >> 63);
  u64 r = 0;
  int x10 = 0;
  if (finite_nonzero(mag)) {
    if (!significant_near<N>(std::bit_cast<double>(mag), mag, n, r, x10) && !significant(mag, n, false, r, x10))
      return declined;
    x10 -= LeadDigit ? 1 : 0;
  } else if (mag != 0) {
    return declined;  // NaN, infinities
  }
  const int start = f.start[neg];
  blanks_over(p, f.wide);
  if (start < 0) {
    stars(p + f.lead, f.w);
    return f.w;
  }
  char* q = sign_and_zero(p + start, neg, f.zero[neg]);
  const std::uint32_t x = static_cast<std::uint32_t>(r);
  const u64 digits = drop_chars(n <= 5 ? five_digits(x) : eight_digits(x), 8 - n);
  store_word(q, LeadDigit ? point_after_first(digits) : after_char(digits, '.'));
  exponent_part(q + n + 1, x10, 0);
  return f.w;
}

[[gnu::noinline]] inline int put_exp_short5_any(char* p, const Layout& f, double v, bool lead_digit) {
  return lead_digit ? put_exp_short<true, 5>(p, f, v) : put_exp_short<false, 5>(p, f, v);
}

// Five significant digits by the binary exponent of the value: for each
// binade [2^top, 2^(top+1)) whose decimal exponents k0 or k0 + 1 (10^(k0-1)
// <= 2^top < 10^k0 <= ...) lie within the tables, the least double at or above
// 10^k0 and the scalings that bring a value below it and one at or above it
// to five digits, times 2^23: the scaled value then carries 23 bits of its
// fraction in the low bits of an integer.
struct Binade5 {
  double least;
  double scale[2];
  int k0;
};
struct Binades5 {
  static constexpr int first = 1023 - 83;  // biased exponents: from 2^-83 (below 10^-24) to 2^99 (near 10^30)
  static constexpr int count = 183;
  Binade5 b[count];
};
constexpr Binades5 make_binades5() {
  Binades5 t{};
  for (int i = 0; i < Binades5::count; ++i) {
    const int top = Binades5::first + i - 1023;
    const int k0 = (top * 78913 >> 18) + 1;
    const int at = k0 - DoubleTables::least_from;
    t.b[i].least = double_tables.least[at];
    t.b[i].scale[0] = double_tables.tens[5 - k0 - DoubleTables::least_from] * 0x1p23;
    t.b[i].scale[1] = double_tables.tens[4 - k0 - DoubleTables::least_from] * 0x1p23;
    t.b[i].k0 = k0;
  }
  return t;
}
inline constexpr Binades5 binades5 = make_binades5();
static_assert((-83 * 78913 >> 18) + 1 >= -24 && (99 * 78913 >> 18) + 1 <= 30);

// The short layout with five significant digits when it is regular
// (f.regular). The scaled value y (below 10^5 2^23 < 2^40) lies within
// 2^-34 of its exact value, and adding 2^52 rounds it to an integer, within
// 2^-24 in digit units: the last digit's rounding is sure unless the 23 bits
// below it lie within two units of one half. Such a value, zero aside one
// outside the table, goes to the editor above.
template <bool LeadDigit>
TVM_FAST_INLINE int put_exp_regular5(char* p, const Layout& f, double v) {
  const u64 bits = std::bit_cast<u64>(v);
  const u64 mag = bits & ~sign_bit;
  const unsigned i = static_cast<unsigned>(mag >> 52) - Binades5::first;
  u64 r = 0;
  int x10 = 0;
  if (i < Binades5::count) {
    const Binade5& b = binades5.b[i];
    const double a = std::bit_cast<double>(mag);
    const int up = a >= b.least ? 1 : 0;
    // Both scalings at once, the comparison then picks one.
    const u64 scaled0 = std::bit_cast<u64>(a * b.scale[0] + 0x1p52);
    const u64 scaled1 = std::bit_cast<u64>(a * b.scale[1] + 0x1p52);
    const u64 scaled = up != 0 ? scaled1 : scaled0;
    const u64 frac = scaled & ((u64{1} << 23) - 1);
    if (frac - ((u64{1} << 22) - 2) <= 4) return put_exp_short5_any(p, f, v, LeadDigit);
    r = ((scaled >> 23) & ((u64{1} << 29) - 1)) + (frac >> 22);
    x10 = b.k0 + up - (LeadDigit ? 1 : 0);
    if (r == 100000) {
      r = 10000;
      ++x10;
    }
  } else if (mag != 0) {
    return put_exp_short5_any(p, f, v, LeadDigit);  // NaN, infinities, beyond the table
  }
  blanks_over(p, f.wide);
  const int start = f.start[0];
  p[start - 1] = (bits >> 63) != 0 ? '-' : ' ';
  store_word(p + start, five_digit_word<LeadDigit>(r));
  std::memcpy(p + start + (LeadDigit ? 6 : 7), tables.exponents + 4 * (x10 + 99), 4);
  return f.w;
}

TVM_FAST_INLINE int put_exp(char* p, const Layout& f, double v) {
  if (!f.short_layout) return put_exp_long(p, f, v);
  return f.lead_digit ? put_exp_short<true, 0>(p, f, v) : put_exp_short<false, 0>(p, f, v);
}

// Gw.d[Ee] with scale factor 0 or 1 (the list-directed form, as its layout
// was made for), halves away.
TVM_FAST_INLINE int put_general(char* p, const Layout& f, double v, int scale) {
  if (!f.ok) return declined;
  const int lead = f.lead;
  const int w = f.w;
  const int d = f.n;
  const int e = f.e;
  const u64 bits = std::bit_cast<u64>(v);
  const u64 mag = bits & ~sign_bit;
  const int n = e > 0 ? e + 2 : 4;
  const bool neg = (bits >> 63) != 0;
  if (mag == 0) {
    // The F form with d-1 places in w-n columns, then n blanks.
    lay_fixed_value(p, lead, w - n, neg, 0, d - 1);
    blanks(p + lead + w - n, n);
    return w;
  }
  if (!finite_nonzero(mag)) return declined;
  u64 r = 0;
  int x10 = 0;
  if (!(d <= 7 && significant_near(std::bit_cast<double>(mag), mag, d, r, x10)) && !significant(mag, d, true, r, x10))
    return declined;
  if (x10 >= 0 && x10 <= d) {
    // Rounded to d digits the value has x10 integer digits: the F form.
    lay_fixed_value(p, lead, w - n, neg, r, d - x10);
    blanks(p + lead + w - n, n);
    return w;
  }
  if (scale == 0) {
    lay_exponent(p, lead, w, neg, digits_of(r, d), d, x10, e, false);
    return w;
  }
  if (!significant(mag, d + 1, true, r, x10)) return declined;
  lay_exponent(p, lead, w, neg, digits_of(r, d + 1), d + 1, x10 - 1, e, true);
  return w;
}

// The short layout of Gw.d (f.short_layout: scale factor 0, the default
// exponent part, d <= 7): the d digits of the value in one word, with the
// point among them in the F form, after it in the E form.
TVM_FAST_INLINE int put_general_short(char* p, const Layout& f, double v) {
  const int d = f.n;
  const u64 bits = std::bit_cast<u64>(v);
  const u64 mag = bits & ~sign_bit;
  const int neg = static_cast<int>(bits >> 63);
  if (!finite_nonzero(mag)) {
    if (mag != 0) return declined;  // NaN, infinities
    // Zero: the F form with d-1 places in w-4 columns, then 4 blanks.
    lay_fixed_value(p, f.lead, f.w - 4, neg != 0, 0, d - 1);
    std::memcpy(p + f.lead + f.w - 4, "    ", 4);
    return f.w;
  }
  u64 r = 0;
  int x10 = 0;
  if (!significant_near(std::bit_cast<double>(mag), mag, d, r, x10) && !significant(mag, d, true, r, x10))
    return declined;
  blanks_over(p, f.wide);
  const std::uint32_t x = static_cast<std::uint32_t>(r);
  const u64 digits = drop_chars(d <= 5 ? five_digits(x) : eight_digits(x), 8 - d);
  if (x10 >= 0 && x10 <= d) {
    // The F form: the number of d digits, x10 of them before the point, in
    // w-4 columns, then 4 blanks.
    const int w = f.w - 4;
    int len = neg + d + 1;
    const bool lead_zero = x10 == 0 && len < w;
    len += lead_zero ? 1 : 0;
    if (len > w) {
      stars(p + f.lead, w);
      std::memcpy(p + f.lead + w, "    ", 4);
      return f.w;
    }
    char* q = sign_and_zero(p + f.lead + w - len, neg, lead_zero);
    store_word(q, point_after(digits, x10));
    std::memcpy(q + d + 1, "    ", 4);
    return f.w;
  }
  // The E form 0.d1..dd E+xx.
  const int start = f.start[neg];
  if (start < 0) {
    stars(p + f.lead, f.w);
    return f.w;
  }
  char* q = sign_and_zero(p + start, neg, f.zero[neg]);
  store_word(q, after_char(digits, '.'));
  exponent_part(q + d + 1, x10, 0);
  return f.w;
}

[[gnu::noinline]] inline int put_general_any(char* p, const Layout& f, double v) {
  return f.short_layout ? put_general_short(p, f, v) : put_general(p, f, v, 0);
}

// Iw (m < 0), Iw.m, and I0 (w = 0: the characters needed).
TVM_FAST_INLINE int put_int(char* p, const Layout& f, std::int32_t v) {
  if (!f.ok) return declined;
  const int lead = f.lead;
  const int m = f.n;
  int w = f.w;
  const bool neg = v < 0;
  const std::uint32_t a = neg ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  const int nd = a == 0 ? 1 : count_digits(a);
  const int digits = m > nd ? m : nd;
  const int len = (neg ? 1 : 0) + digits;
  if (w == 0) {
    if (lead + len > max_width) return declined;
    w = len;
  }
  if (len > w) {
    blanks(p, lead);
    stars(p + lead, w);
    return w;
  }
  blanks(p, lead + w);
  char* q = p + lead + w - len;
  *q = '-';
  q += neg ? 1 : 0;
  if (digits <= 8) {
    store_word(q, short_digits(a, digits));  // m's leading zeros included
    return w;
  }
  put_last(q, digits_of(a, digits), digits);
  return w;
}

#undef TVM_FAST_INLINE

}  // namespace format::detail::fast
