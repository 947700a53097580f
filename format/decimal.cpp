// Exact decimal rounding of doubles: the exact decimal expansion (at most 767
// significant digits) from a fixed-size bignum on the stack, a fraction only
// down to just past the rounding place, then rounded as a digit string. The
// field editors take it for the fields that their fast paths (format/fast.h)
// leave to it, and the exactness tests hold the fast paths against it.
#include "format/decimal.h"

#include <bit>
#include <cstdint>

namespace format::detail {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

constexpr u64 ten19 = 10000000000000000000ull;

struct Table {
  u64 pow10[20];  // 10^19 < 2^64
};

constexpr Table make_table() {
  Table t{};
  t.pow10[0] = 1;
  for (int i = 1; i < 20; ++i) t.pow10[i] = t.pow10[i - 1] * 10;
  return t;
}
constexpr Table tab = make_table();

constexpr char two_digits[] =
    "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
    "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";

struct Binary {
  u64 m;  // 0 for zero
  int e;
};

Binary decompose(double v) {
  const u64 bits = std::bit_cast<u64>(v);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const u64 frac = bits & ((u64{1} << 52) - 1);
  if (biased == 0) return {frac, -1074};
  return {frac | (u64{1} << 52), biased - 1075};
}

int count_digits(u64 r) {
  int n = 1;
  while (n < 20 && r >= tab.pow10[n]) ++n;
  return n;
}

// The n low decimal digits of r, leading zeros included.
void put_digits(char* out, u64 r, int n) {
  char* p = out + n;
  while (n >= 2) {
    const unsigned k = static_cast<unsigned>(r % 100) * 2;
    r /= 100;
    p -= 2;
    p[0] = two_digits[k];
    p[1] = two_digits[k + 1];
    n -= 2;
  }
  if (n == 1) p[-1] = static_cast<char>('0' + r % 10);
}

// Strips trailing zeros; a string of zeros becomes zero.
Decimal trimmed(const char* d, Decimal x) {
  while (x.len > 0 && d[x.len - 1] == '0') --x.len;
  if (x.len == 0) x.exp = 0;
  return x;
}

// The significant digits of m * 2^e (m > 0), without trailing zeros. A value with
// a fraction stops once the digits pass the rounding place (the first `count`
// digits, or with `fixed` the digits down to 10^-count): a final 1 then stands
// for the nonzero digits that follow.
Decimal exact_digits(u64 m, int e, bool fixed, int count, char* out) {
  Decimal x;
  if (e >= 0) {
    // An integer of at most 1024 bits in 32-bit limbs: peel off 9 digits at a time
    // (dividing by a constant stays in 64-bit arithmetic).
    std::uint32_t limb[34] = {};
    const int ws = e / 32;
    const int bs = e % 32;
    const u128 shifted = static_cast<u128>(m) << bs;  // < 2^85
    limb[ws] = static_cast<std::uint32_t>(shifted);
    limb[ws + 1] = static_cast<std::uint32_t>(shifted >> 32);
    limb[ws + 2] = static_cast<std::uint32_t>(shifted >> 64);
    int n = ws + 3;
    while (n > 0 && limb[n - 1] == 0) --n;
    std::uint32_t chunk[36];
    int nc = 0;
    while (n > 0) {
      u64 r = 0;
      for (int i = n - 1; i >= 0; --i) {
        const u64 cur = (r << 32) | limb[i];
        limb[i] = static_cast<std::uint32_t>(cur / 1000000000u);
        r = cur % 1000000000u;
      }
      chunk[nc++] = static_cast<std::uint32_t>(r);
      while (n > 0 && limb[n - 1] == 0) --n;
    }
    x.len = count_digits(chunk[nc - 1]);
    put_digits(out, chunk[nc - 1], x.len);
    for (int i = nc - 2; i >= 0; --i) {
      put_digits(out + x.len, chunk[i], 9);
      x.len += 9;
    }
    x.exp = x.len;
    return trimmed(out, x);
  }
  // Integer part, then the fraction f / 2^k: multiplying by 10^19 brings the next
  // 19 digits above bit k. Every step clears 19 more low bits, so it ends.
  const int k = -e;
  const u64 ip = k < 64 ? m >> k : 0;
  u64 f[19] = {};
  f[0] = k < 64 ? m & ((u64{1} << k) - 1) : m;
  if (ip != 0) {
    x.len = count_digits(ip);
    put_digits(out, ip, x.len);
    x.exp = x.len;
  }
  const int nl = (k + 63) / 64;  // limbs below bit k
  const int cw = k / 64;
  const int cb = k % 64;
  int lo = 0;  // limbs below lo are zero
  for (;;) {
    while (lo < nl && f[lo] == 0) ++lo;
    if (lo == nl) break;
    if (x.len > 0 && x.len > (fixed ? x.exp + count : count)) {
      out[x.len++] = '1';
      break;
    }
    u64 carry = 0;
    for (int i = lo; i < nl; ++i) {
      const u128 t = static_cast<u128>(f[i]) * ten19 + carry;
      f[i] = static_cast<u64>(t);
      carry = static_cast<u64>(t >> 64);
    }
    f[nl] = carry;
    const u64 c = cb == 0 ? f[cw] : (f[cw] >> cb) | (f[cw + 1] << (64 - cb));
    f[nl] = 0;
    if (cb != 0) f[nl - 1] &= (u64{1} << cb) - 1;
    if (x.len == 0) {
      // Still in the zeros after the point.
      if (c == 0) {
        x.exp -= 19;
        if (fixed && x.exp + count < 0) {
          // Below 10^-(count+1): a stand-in digit that rounds to zero.
          out[0] = '1';
          return {1, x.exp};
        }
        continue;
      }
      x.len = count_digits(c);
      x.exp -= 19 - x.len;
      put_digits(out, c, x.len);
    } else {
      put_digits(out + x.len, c, 19);
      x.len += 19;
    }
  }
  return trimmed(out, x);
}

// Keeps the first `keep` digits of the exact digits x, rounding by what follows.
Decimal round_digits(char* d, Decimal x, int keep, Tie tie) {
  if (keep >= x.len) return x;
  if (keep < 0) return {};
  bool up;
  if (d[keep] != '5') {
    up = d[keep] > '5';
  } else if (x.len > keep + 1) {
    up = true;  // trailing zeros are stripped, so something nonzero follows the 5
  } else {
    up = tie == Tie::away || (keep > 0 && ((d[keep - 1] - '0') & 1) != 0);
  }
  if (!up) return trimmed(d, {keep, x.exp});
  int i = keep - 1;
  while (i >= 0 && d[i] == '9') --i;
  if (i < 0) {
    d[0] = '1';
    return {1, x.exp + 1};
  }
  ++d[i];
  return {i + 1, x.exp};
}

// The one rounding: to `count` significant digits, or with `fixed` to `count`
// places after the point.
Decimal round_decimal(double v, bool fixed, int count, Tie tie, char* out) {
  const Binary b = decompose(v);
  if (b.m == 0) return {};
  const Decimal x = exact_digits(b.m, b.e, fixed, count, out);
  return round_digits(out, x, fixed ? x.exp + count : count, tie);
}

}  // namespace

Decimal round_significant(double v, int digits, Tie tie, char* out) {
  return round_decimal(v, false, digits, tie, out);
}

Decimal round_fixed(double v, int places, Tie tie, char* out) { return round_decimal(v, true, places, tie, out); }

}  // namespace format::detail
