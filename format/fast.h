// Fast paths of the field editors: decimal rounding in 64-bit integers for
// the fields whose digits fit (at most 18 significant digits, or 17 places and a
// result below 10^18), laid out with fixed-size stores. Each editor here writes
// its field at p and may store up to `slack` characters past the field's end (the
// caller provides that room and keeps only the field); it returns false, having
// written nothing that counts, when the value or the field is one for the exact
// editors (format/edit.h): NaN and infinities, magnitudes beyond about 10^±27
// from the digits shown, widths or digit counts beyond the fixed stores.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace fio::detail::fast {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

inline constexpr int slack = 48;      // characters stored past a field's end at most
inline constexpr int max_width = 64;  // widest field (lead blanks included) of the fast path
inline constexpr int max_digits = 18;

struct Tables {
  u64 pow5[28];   // 5^27 < 2^63
  u64 pow10[20];  // 10^19 < 2^64
  char pairs[200];
  char exponents[4 * 199];  // "E-99" to "E+99"
};

constexpr Tables make_tables() {
  Tables t{};
  t.pow5[0] = 1;
  for (int i = 1; i < 28; ++i) t.pow5[i] = t.pow5[i - 1] * 5;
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

#define FIO_FAST_INLINE [[gnu::always_inline]] inline

// What a scaled value lost when it was cut to an integer, as a word that
// compares with `half` as the lost fraction compares with one half of a unit:
// 0 nothing lost, below half, half exactly, above half.
inline constexpr u64 half = u64{1} << 63;

// The lost bits moved to the top of a word, and whether more were lost below.
FIO_FAST_INLINE u64 lost_of_top(u64 top, bool sticky) { return top | (sticky ? 1 : 0); }

// A remainder rem of a division by unit.
FIO_FAST_INLINE u64 lost_of(u64 rem, u64 unit) {
  const u64 rest = unit - rem;
  return rem == 0 ? 0 : rem < rest ? 1 : rem == rest ? half : half + 1;
}

// Whether the cut value q goes up to q + 1: halves away from zero (away) or to
// the even q.
FIO_FAST_INLINE bool rounds_up(u64 q, u64 lost, bool away) {
  return lost > half - ((away || (q & 1) != 0) ? 1 : 0);
}

// q = floor(m * 2^e * 10^s) and what the cut lost, for q below 2^64; false
// when that cannot be done in these few integer operations.
FIO_FAST_INLINE bool scale(u64 m, int e, int s, u64& q, u64& lost) {
  const int a = e + s;  // m * 10^s * 2^e = m * 5^s * 2^a
  if (s >= 0) {
    if (s > 27) return false;
    const u128 n = static_cast<u128>(m) * tables.pow5[s];  // below 2^116
    const u64 lo = static_cast<u64>(n);
    const u64 hi = static_cast<u64>(n >> 64);
    if (a < 0 && a > -64) {
      // The usual case: q = n >> k with k below 64. The callers' q are below
      // 2^64, so nothing of hi is lost.
      const int k = -a;
      if (k >= 64) __builtin_unreachable();
      q = static_cast<u64>(n >> k);
      lost = lo << (64 - k);
      return true;
    }
    if (a >= 0) {
      if (hi != 0 || a > 63) return false;
      if (a > 0 && (lo >> (64 - a)) != 0) return false;
      q = lo << a;
      lost = 0;
      return true;
    }
    const int k = -a;  // 64 or more
    if (k >= 128) {    // n < 2^116 lies below half of 2^k
      q = 0;
      lost = 1;
      return true;
    }
    const int j = k - 64;
    q = hi >> j;
    lost = j == 0 ? lo : lost_of_top((hi << (64 - j)) | (lo >> j), (lo << (64 - j)) != 0);
    return true;
  }
  if (s < -27) return false;
  const u64 d5 = tables.pow5[-s];
  if (a >= 0) {
    if (a > 10) return false;  // m * 2^a stays below 2^63
    const u64 num = m << a;
    q = num / d5;
    lost = lost_of(num - q * d5, d5);
    return true;
  }
  const int k = -a;
  if (k > 63 || (d5 >> (64 - k)) != 0) return false;
  const u64 d = d5 << k;
  q = m / d;
  lost = lost_of(m - q * d, d);
  return true;
}

// |v| = m * 2^e, m > 0 for a finite nonzero v, and 2^top <= |v| < 2^(top+1).
struct Binary {
  u64 m;
  int e;
  int top;
};

FIO_FAST_INLINE Binary decompose(double v) {
  const u64 bits = std::bit_cast<u64>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const u64 frac = bits & ((u64{1} << 52) - 1);
  if (biased == 0) return {frac, -1074, frac == 0 ? 0 : -1075 + 64 - std::countl_zero(frac)};
  return {frac | (u64{1} << 52), biased - 1075, biased - 1023};
}

// |v| (finite, nonzero) rounded to n significant digits (1 <= n <= 18): r of
// exactly n digits with |v| ~ 0.r x 10^p. Halves go away from zero (away) or
// to the even digit.
FIO_FAST_INLINE bool significant(double v, int n, bool away, u64& r, int& p) {
  const Binary b = decompose(v);
  // 10^(p-1) <= 2^top <= |v| < 2^(top+1) < 10^(p+1).
  p = (b.top * 78913 >> 18) + 1;
  u64 q;
  u64 lost;
  if (!scale(b.m, b.e, n - p, q, lost)) return false;
  bool up;
  if (q >= tables.pow10[n]) {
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
  if (q == tables.pow10[n]) {
    q = tables.pow10[n - 1];
    ++p;
  }
  r = q;
  return true;
}

// |v| (finite) rounded to `places` digits after the point (0 <= places <= 17):
// |v| ~ r x 10^-places, r below 10^18.
FIO_FAST_INLINE bool fixed(double v, int places, bool away, u64& r) {
  const Binary b = decompose(v);
  if (b.m == 0) {
    r = 0;
    return true;
  }
  // |v| 10^places < 2^(top+1+3.33 places) must stay below 2^63.
  if (b.top + 1 + (places * 10 + 2) / 3 > 63) return false;
  u64 q;
  u64 lost;
  if (!scale(b.m, b.e, places, q, lost)) return false;
  if (q >= tables.pow10[18]) return false;
  r = q + (rounds_up(q, lost, away) ? 1 : 0);
  return true;
}

FIO_FAST_INLINE int count_digits(u64 r) {  // r > 0
  const int bits = 64 - std::countl_zero(r);
  const int guess = (bits * 1233) >> 12;  // floor(log10(2^bits)) or one less
  return guess + (r >= tables.pow10[guess] ? 1 : 0);
}

FIO_FAST_INLINE void put_pair(char* p, unsigned v) { std::memcpy(p, tables.pairs + 2 * v, 2); }

// The eight decimal digits of x < 10^8 as eight characters in one word, the
// first digit in the byte stored first.
FIO_FAST_INLINE u64 eight_digits(std::uint32_t x) {
  const u64 hi = x / 10000;
  const u64 lo = x - static_cast<std::uint32_t>(hi) * 10000;
  u64 v = hi | (lo << 32);                                 // two groups of four
  u64 t = ((v * 10486) >> 20) & 0x0000007f0000007full;    // each group / 100
  v = t | ((v - t * 100) << 16);                           // four pairs
  t = ((v * 103) >> 10) & 0x000f000f000f000full;          // each pair / 10
  v = t | ((v - t * 10) << 8);                             // eight digits
  v += 0x3030303030303030ull;
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The same for x < 10^5, in fewer operations.
FIO_FAST_INLINE u64 five_digits(std::uint32_t x) {
  const std::uint32_t hi = x / 10000;
  const std::uint32_t lo = x - hi * 10000;
  const std::uint32_t t = (lo * 5243) >> 19;                    // lo / 100
  std::uint32_t v = t | ((lo - t * 100) << 16);                 // two pairs
  const std::uint32_t t2 = ((v * 103) >> 10) & 0x000f000fu;     // each pair / 10
  v = t2 | ((v - t2 * 10) << 8);
  u64 word = (static_cast<u64>(v + 0x30303030u) << 32) | (static_cast<u64>('0' + hi) << 24) | 0x303030u;
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Stores the word's characters from the first on (the first n matter).
FIO_FAST_INLINE void store_word(char* p, u64 v) { std::memcpy(p, &v, 8); }
// The word without its first k characters (0 <= k < 8).
FIO_FAST_INLINE u64 drop_chars(u64 v, int k) {
  if constexpr (std::endian::native == std::endian::big) return v << (8 * k);
  return v >> (8 * k);
}

// The decimal digits of r (below 10^24 as far as it is kept: up to 24 digits)
// in three words of eight, leading zeros included: word[2] the last eight.
struct Digits {
  u64 word[3];
};

// r's last n digits (n <= 24) are all that the caller will ask for.
FIO_FAST_INLINE Digits digits_of(u64 r, int n) {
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
FIO_FAST_INLINE void put_last(char* q, const Digits& g, int n) {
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
FIO_FAST_INLINE char first_of_last(const Digits& g, int n) {
  const int i = 24 - n;  // its place among the 24
  const u64 word = g.word[i / 8];
  if constexpr (std::endian::native == std::endian::big) return static_cast<char>(word >> (56 - 8 * (i % 8)));
  return static_cast<char>(word >> (8 * (i % 8)));
}

// Blanks over at least n characters (n <= max_width), by 16-character stores.
FIO_FAST_INLINE void blanks(char* p, int n) {
  constexpr const char* b16 = "                ";
  std::memcpy(p, b16, 16);
  std::memcpy(p + 16, b16, 16);
  if (n > 32) {
    std::memcpy(p + 32, b16, 16);
    std::memcpy(p + 48, b16, 16);
  }
}

inline void stars(char* p, int n) {
  for (int i = 0; i < n; i += 16) std::memcpy(p + i, "****************", 16);
}

// ---- the fields --------------------------------------------------------------
// Each field is written at p + lead after `lead` blanks, w columns wide. A
// descriptor that fits() the fast path (lead + w <= max_width among others) is
// then written by put(), which returns the columns of its field (w; for I0 the
// characters it needs), or `declined` when the value is one for the exact
// editors.

inline constexpr int declined = -1;

FIO_FAST_INLINE bool negative(double v) { return (std::bit_cast<u64>(v) >> 63) != 0; }
FIO_FAST_INLINE bool finite(double v) {
  return (std::bit_cast<u64>(v) & 0x7ff0000000000000ull) != 0x7ff0000000000000ull;
}
FIO_FAST_INLINE bool zero(double v) { return (std::bit_cast<u64>(v) << 1) == 0; }

// The exponent part for the decimal exponent x: given = 0 the default forms,
// "E+dd" for |x| <= 99 and "+ddd" up to 999 (the four characters of either);
// otherwise "E+" and `given` digits (1 to 3), or nothing (0) when x needs more.
FIO_FAST_INLINE int exponent_length(int x, int given) {
  if (given == 0) return 4;  // no double has a decimal exponent beyond 999
  const int ax = x < 0 ? -x : x;
  const int digits = ax < 10 ? 1 : ax < 100 ? 2 : ax < 1000 ? 3 : 4;
  return digits <= given ? given + 2 : 0;
}

FIO_FAST_INLINE void exponent_part(char* q, int x, int given) {
  if (given == 0 && x >= -99 && x <= 99) {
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
FIO_FAST_INLINE char* begin_number(char* p, int lead, int w, int len, bool neg, bool lead_zero) {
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
FIO_FAST_INLINE void lay_exponent(char* p, int lead, int w, bool neg, const Digits& dig, int n, int x10, int e,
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

// [-]iii.fff with `places` digits after the point: the value's digits are the
// last int_digits + places of dig. The 0 before the point of a value below one
// only when the field has room.
FIO_FAST_INLINE void lay_fixed(char* p, int lead, int w, bool neg, const Digits& dig, int int_digits, int places) {
  int len = (neg ? 1 : 0) + int_digits + 1 + places;
  const bool lead_zero = int_digits == 0 && len < w;
  len += lead_zero ? 1 : 0;
  char* q = begin_number(p, lead, w, len, neg, lead_zero);
  if (q == nullptr) return;
  put_last(q, dig, int_digits + places);  // the point goes in after the integer digits
  q += int_digits;
  put_last(q + 1, dig, places);
  *q = '.';
}

// Fw.d, halves away from zero.
FIO_FAST_INLINE bool fits_fixed(int lead, int w, int d) { return d >= 0 && d <= 17 && w > 0 && lead + w <= max_width; }
FIO_FAST_INLINE int put_fixed(char* p, int lead, double v, int w, int d) {
  u64 r;
  if (!finite(v) || !fixed(v, d, true, r)) return declined;
  const int nd = r == 0 ? 0 : count_digits(r);
  const int int_digits = nd > d ? nd - d : 0;
  lay_fixed(p, lead, w, negative(v), digits_of(r, int_digits + d), int_digits, d);
  return w;
}

// Ew.d[Ee] and ESw.d[Ee], ties to even. What of the layout does not depend on
// the value is worked out once for the descriptor: with the default exponent
// part (four characters whatever the exponent), where the number starts in the
// field and whether it has the 0 before the point, for each sign.
struct ExpForm {
  bool ok = false;  // the fast path takes the descriptor
  bool lead_digit = false;  // ES: a digit before the point
  int lead = 0;
  int w = 0;
  int n = 0;  // significant digits
  int e = 0;
  int start[2] = {0, 0};  // unsigned, negative; -1: asterisks
  bool zero[2] = {false, false};
};

FIO_FAST_INLINE ExpForm exp_form(int lead, int w, int d, int e, bool lead_digit) {
  ExpForm f;
  f.n = lead_digit ? d + 1 : d;
  f.ok = (lead_digit ? d >= 0 : d >= 1) && f.n <= max_digits && e >= 0 && e <= 3 && w > 0 && lead + w <= max_width;
  f.lead_digit = lead_digit;
  f.lead = lead;
  f.w = w;
  f.e = e;
  for (int neg = 0; neg < 2; ++neg) {
    int len = neg + 1 + f.n + 4;
    f.zero[neg] = !lead_digit && len < w;
    len += f.zero[neg] ? 1 : 0;
    f.start[neg] = len > w ? -1 : lead + w - len;
  }
  return f;
}

FIO_FAST_INLINE int put_exp_form(char* p, const ExpForm& f, double v) {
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
  if (f.n <= 8) {
    // All the digits in one word.
    const u64 word = drop_chars(dig.word[2], 8 - f.n);
    if (f.lead_digit) {
      q[0] = static_cast<char>(std::endian::native == std::endian::big ? word >> 56 : word);
      q[1] = '.';
      store_word(q + 2, drop_chars(word, 1));
    } else {
      q[0] = '.';
      store_word(q + 1, word);
    }
  } else if (f.lead_digit) {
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

FIO_FAST_INLINE bool fits_exp(int lead, int w, int d, int e) { return exp_form(lead, w, d, e, false).ok; }
FIO_FAST_INLINE int put_exp(char* p, int lead, double v, int w, int d, int e) {
  return put_exp_form(p, exp_form(lead, w, d, e, false), v);
}
FIO_FAST_INLINE bool fits_sci(int lead, int w, int d, int e) { return exp_form(lead, w, d, e, true).ok; }
FIO_FAST_INLINE int put_sci(char* p, int lead, double v, int w, int d, int e) {
  return put_exp_form(p, exp_form(lead, w, d, e, true), v);
}

// Gw.d[Ee] with scale factor 0 or 1 (the list-directed form), halves away.
FIO_FAST_INLINE bool fits_general(int lead, int w, int d, int e, int scale) {
  const int n = e > 0 ? e + 2 : 4;
  return d >= 1 && d + scale <= max_digits && e >= 0 && e <= 3 && w > n && lead + w <= max_width;
}
FIO_FAST_INLINE int put_general(char* p, int lead, double v, int w, int d, int e, int scale) {
  if (!finite(v)) return declined;
  const int n = e > 0 ? e + 2 : 4;
  const bool neg = negative(v);
  u64 r = 0;
  int x10 = 0;
  if (zero(v)) {
    // The F form with d-1 places in w-n columns, then n blanks.
    lay_fixed(p, lead, w - n, neg, digits_of(0, d - 1), 0, d - 1);
    blanks(p + lead + w - n, n);
    return w;
  }
  if (!significant(v, d, true, r, x10)) return declined;
  if (x10 >= 0 && x10 <= d) {
    // Rounded to d digits the value has x10 integer digits: the F form.
    lay_fixed(p, lead, w - n, neg, digits_of(r, d), x10, d - x10);
    blanks(p + lead + w - n, n);
    return w;
  }
  if (scale == 0) {
    lay_exponent(p, lead, w, neg, digits_of(r, d), d, x10, e, false);
    return w;
  }
  if (!significant(v, d + 1, true, r, x10)) return declined;
  lay_exponent(p, lead, w, neg, digits_of(r, d + 1), d + 1, x10 - 1, e, true);
  return w;
}

// Iw (m < 0), Iw.m, and I0 (w = 0: the characters needed).
FIO_FAST_INLINE bool fits_int(int lead, int w, int m) { return w >= 0 && m <= 24 && lead + w <= max_width; }
FIO_FAST_INLINE int put_int(char* p, int lead, std::int32_t v, int w, int m) {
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
  const Digits dig = digits_of(a, digits);
  blanks(p, lead + w);
  char* q = p + lead + w - len;
  *q = '-';
  q += neg ? 1 : 0;
  put_last(q, dig, digits);
  return w;
}

// Both steps at once.
inline int edit_fixed(char* p, int lead, double v, int w, int d) {
  return fits_fixed(lead, w, d) ? put_fixed(p, lead, v, w, d) : declined;
}
inline int edit_exp(char* p, int lead, double v, int w, int d, int e) {
  return fits_exp(lead, w, d, e) ? put_exp(p, lead, v, w, d, e) : declined;
}
inline int edit_sci(char* p, int lead, double v, int w, int d, int e) {
  return fits_sci(lead, w, d, e) ? put_sci(p, lead, v, w, d, e) : declined;
}
inline int edit_general(char* p, int lead, double v, int w, int d, int e, int scale) {
  return fits_general(lead, w, d, e, scale) ? put_general(p, lead, v, w, d, e, scale) : declined;
}
inline int edit_int(char* p, int lead, std::int32_t v, int w, int m) {
  return fits_int(lead, w, m) ? put_int(p, lead, v, w, m) : declined;
}

#undef FIO_FAST_INLINE

}  // namespace fio::detail::fast
