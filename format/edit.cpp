// Field editors: the fast paths of format/fast.h for the usual fields, and the
// exact editors, whose rounded digits come from format/decimal and whose layouts
// place sign, digits, point and exponent into the field one by one.
#include "format/edit.h"

#include <cmath>
#include <cstring>

#include "format/decimal.h"
#include "format/fast.h"

namespace format {

namespace fast = detail::fast;

namespace {

using detail::Decimal;
using detail::Tie;

int stars(char* dst, int w) {
  std::memset(dst, '*', static_cast<std::size_t>(w));
  return w;
}

// Blanks up to where a number of len characters starts in a field of w.
char* right_justify(char* dst, int w, int len) {
  std::memset(dst, ' ', static_cast<std::size_t>(w - len));
  return dst + (w - len);
}

// Digit i of the rounded value (0 is the leading one); zeros past the stored ones.
char digit_at(const char* dig, Decimal x, int i) { return i >= 0 && i < x.len ? dig[i] : '0'; }

// Copies digits i0 .. i0+n-1 of the rounded value to p.
char* put_digits(char* p, const char* dig, Decimal x, int i0, int n) {
  for (int i = i0; i < i0 + n; ++i) *p++ = digit_at(dig, x, i);
  return p;
}

// NaN and infinities, right-justified in the whole field.
int edit_nonfinite(char* dst, double v, int w) {
  const char* text;
  if (std::isnan(v))
    text = "NaN";
  else if (v > 0)
    text = w >= 8 ? "Infinity" : "Inf";
  else
    text = w >= 9 ? "-Infinity" : "-Inf";
  const int len = static_cast<int>(std::strlen(text));
  if (len > w) return stars(dst, w);
  std::memcpy(right_justify(dst, w, len), text, static_cast<std::size_t>(len));
  return w;
}

// [-]ddd.ddd with `places` digits after the point; the 0 before the point of a
// value below one only when the field has room for it.
int lay_fixed(char* dst, int w, bool neg, const char* dig, Decimal x, int places) {
  const int int_digits = x.len > 0 && x.exp > 0 ? x.exp : 0;
  int len = (neg ? 1 : 0) + int_digits + 1 + places;
  const bool lead_zero = int_digits == 0 && len < w;
  if (lead_zero) ++len;
  if (len > w) return stars(dst, w);
  char* p = right_justify(dst, w, len);
  if (neg) *p++ = '-';
  if (lead_zero) *p++ = '0';
  p = put_digits(p, dig, x, 0, int_digits);
  *p++ = '.';
  // Digit i stands for 10^(exp-1-i), so the first place after the point is i = exp.
  put_digits(p, dig, x, x.exp, places);
  return w;
}

int count_digits(int n) {
  int k = 1;
  while (n >= 10) {
    n /= 10;
    ++k;
  }
  return k;
}

// Length of the exponent part for the decimal exponent x, or 0 when x cannot be
// written: "E+dd" / "+ddd" by default, "E+" and e digits when e is given.
int exponent_length(int x, int e) {
  const int ax = x < 0 ? -x : x;
  if (e == 0) return ax <= 999 ? 4 : 0;
  return count_digits(ax) <= e ? e + 2 : 0;
}

void put_exponent(char* p, int x, int e) {
  const char sign = x < 0 ? '-' : '+';
  int ax = x < 0 ? -x : x;
  int n = e;
  if (e == 0) {
    n = ax <= 99 ? 2 : 3;
    if (n == 2) *p++ = 'E';
  } else {
    *p++ = 'E';
  }
  *p++ = sign;
  for (int i = n - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + ax % 10);
    ax /= 10;
  }
}

// Exponent forms. lead = false: [-][0].ddd (d digits) times 10^exp, the 0 only when
// the field has room. lead = true: [-]d.ddd (one digit before the point, d after).
int lay_exponent(char* dst, int w, bool neg, const char* dig, Decimal x, int d, int e, bool lead) {
  if (!lead && d == 0) return stars(dst, w);  // no digit could show the value
  const int x10 = x.len == 0 ? 0 : (lead ? x.exp - 1 : x.exp);
  const int exp_len = exponent_length(x10, e);
  if (exp_len == 0) return stars(dst, w);
  int len = (neg ? 1 : 0) + (lead ? 1 : 0) + 1 + d + exp_len;
  const bool lead_zero = !lead && len < w;
  if (lead_zero) ++len;
  if (len > w) return stars(dst, w);
  char* p = right_justify(dst, w, len);
  if (neg) *p++ = '-';
  if (lead_zero) *p++ = '0';
  if (lead) *p++ = digit_at(dig, x, 0);
  *p++ = '.';
  p = put_digits(p, dig, x, lead ? 1 : 0, d);
  put_exponent(p, x10, e);
  return w;
}

// The F form of G: a field of w-n columns followed by n blanks.
int lay_general_fixed(char* dst, int w, int n, bool neg, const char* dig, Decimal x, int places) {
  if (w <= n) return stars(dst, w);
  lay_fixed(dst, w - n, neg, dig, x, places);
  std::memset(dst + (w - n), ' ', static_cast<std::size_t>(n));
  return w;
}

}  // namespace

namespace detail {

int exact_int(char* dst, std::int32_t v, int w, int m) {
  if (w < 0) return 0;
  const bool neg = v < 0;
  std::uint32_t a = neg ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
  char buf[10];
  int nd = 0;
  do {
    buf[9 - nd++] = static_cast<char>('0' + a % 10);
    a /= 10;
  } while (a != 0);
  const int digits = m > nd ? m : nd;
  const int len = (neg ? 1 : 0) + digits;
  if (w == 0) w = len <= i0_room ? len : i0_room;
  if (len > w) return stars(dst, w);
  char* p = right_justify(dst, w, len);
  if (neg) *p++ = '-';
  std::memset(p, '0', static_cast<std::size_t>(digits - nd));
  std::memcpy(p + (digits - nd), buf + 10 - nd, static_cast<std::size_t>(nd));
  return w;
}

int exact_fixed(char* dst, double v, int w, int d) {
  if (w <= 0) return 0;
  if (!std::isfinite(v)) return edit_nonfinite(dst, v, w);
  // |v| >= 2^b >= 10^floor(b log10 2): with that many integer digits or more the
  // field overflows whatever the rounding, so skip the digits.
  if (v != 0 && ((std::ilogb(v) * 78913) >> 18) >= w) return stars(dst, w);
  char dig[detail::digit_capacity];
  const Decimal x = detail::round_fixed(v, d, Tie::away, dig);
  return lay_fixed(dst, w, std::signbit(v), dig, x, d);
}

int exact_exp(char* dst, double v, int w, int d, int e) {
  if (w <= 0) return 0;
  if (!std::isfinite(v)) return edit_nonfinite(dst, v, w);
  if (d == 0) return stars(dst, w);
  char dig[detail::digit_capacity];
  const Decimal x = detail::round_significant(v, d, Tie::even, dig);
  return lay_exponent(dst, w, std::signbit(v), dig, x, d, e, false);
}

int exact_sci(char* dst, double v, int w, int d, int e) {
  if (w <= 0) return 0;
  if (!std::isfinite(v)) return edit_nonfinite(dst, v, w);
  char dig[detail::digit_capacity];
  const Decimal x = detail::round_significant(v, d + 1, Tie::even, dig);
  return lay_exponent(dst, w, std::signbit(v), dig, x, d, e, true);
}

int exact_general(char* dst, double v, int w, int d, int e, int scale) {
  if (w <= 0) return 0;
  if (!std::isfinite(v)) return edit_nonfinite(dst, v, w);
  const int n = e > 0 ? e + 2 : 4;
  const bool neg = std::signbit(v);
  char dig[detail::digit_capacity];
  if (v == 0) return lay_general_fixed(dst, w, n, neg, dig, Decimal{}, d > 0 ? d - 1 : 0);
  if (d == 0) {
    // The F form is taken for 0.05 <= |v| < 0.5; no double lies in [0.05, 0.05 as
    // stored), which is just above 0.05, so the comparisons are exact.
    const double a = std::fabs(v);
    if (a >= 0.05 && a < 0.5) return lay_general_fixed(dst, w, n, neg, dig, Decimal{}, 0);
  } else {
    // Rounded to d significant digits, |v| has the decimal exponent k of the F form
    // exactly when the rounded value is at least 0.1 and below 10^d.
    const Decimal x = detail::round_significant(v, d, Tie::away, dig);
    if (x.exp >= 0 && x.exp <= d) return lay_general_fixed(dst, w, n, neg, dig, x, d - x.exp);
    if (scale == 0) return lay_exponent(dst, w, neg, dig, x, d, e, false);
  }
  if (scale == 0) return stars(dst, w);
  const Decimal x = detail::round_significant(v, d + 1, Tie::away, dig);
  return lay_exponent(dst, w, neg, dig, x, d, e, true);
}

}  // namespace detail

namespace {

// A fast field built in room of its own, then copied: the fast paths store past
// the field's end, which dst need not have.
// The first n and the last n of k characters (n <= k <= 2n): all of them, in
// two stores of n.
template <int n>
void copy_ends(char* dst, const char* src, int k) {
  char chunk[n];
  std::memcpy(chunk, src, n);
  std::memcpy(dst, chunk, n);
  std::memcpy(chunk, src + k - n, n);
  std::memcpy(dst + k - n, chunk, n);
}

template <class Fast>
bool fast_field(char* dst, int& k, Fast fast) {
  char room[fast::max_width + fast::slack];
  k = fast(room);
  if (k < 0) return false;
  // k <= max_width characters: a call of memcpy would cost more than the field.
  if (k >= 32)
    copy_ends<32>(dst, room, k);
  else if (k >= 16)
    copy_ends<16>(dst, room, k);
  else if (k >= 8)
    copy_ends<8>(dst, room, k);
  else if (k >= 4)
    copy_ends<4>(dst, room, k);
  else
    for (int i = 0; i < k; ++i) dst[i] = room[i];
  return true;
}

}  // namespace

int edit_int(char* dst, std::int32_t v, int w, int m) {
  const detail::Layout f = detail::int_layout(0, w, m);
  int k;
  if (f.ok && fast_field(dst, k, [&](char* p) { return fast::put_int(p, f, v); })) return k;
  return detail::exact_int(dst, v, w, m);
}

int edit_fixed(char* dst, double v, int w, int d) {
  const detail::Layout f = detail::fixed_layout(0, w, d);
  int k;
  if (f.ok && fast_field(dst, k, [&](char* p) {
        return f.short_layout ? fast::put_fixed<true>(p, f, v) : fast::put_fixed(p, f, v);
      }))
    return k;
  return detail::exact_fixed(dst, v, w, d);
}

// E (LeadDigit false) and ES: the short layout's editor, five digits (E15.5,
// ES12.4 and the like) by name, or the editor of every layout.
template <bool LeadDigit>
int put_exp_field(char* p, const detail::Layout& f, double v) {
  if (!f.short_layout) return fast::put_exp_long(p, f, v);
  return f.n == 5 ? fast::put_exp_short<LeadDigit, 5>(p, f, v) : fast::put_exp_short<LeadDigit, 0>(p, f, v);
}

int edit_exp(char* dst, double v, int w, int d, int e) {
  const detail::Layout f = detail::exp_layout(0, w, d, e, false);
  int k;
  if (f.ok && fast_field(dst, k, [&](char* p) { return put_exp_field<false>(p, f, v); })) return k;
  return detail::exact_exp(dst, v, w, d, e);
}

int edit_sci(char* dst, double v, int w, int d, int e) {
  const detail::Layout f = detail::exp_layout(0, w, d, e, true);
  int k;
  if (f.ok && fast_field(dst, k, [&](char* p) { return put_exp_field<true>(p, f, v); })) return k;
  return detail::exact_sci(dst, v, w, d, e);
}

int edit_general(char* dst, double v, int w, int d, int e, int scale) {
  const detail::Layout f = detail::general_layout(0, w, d, e, scale);
  int k;
  if (f.ok && fast_field(dst, k, [&](char* p) {
        return f.short_layout ? fast::put_general_short(p, f, v) : fast::put_general(p, f, v, scale);
      }))
    return k;
  return detail::exact_general(dst, v, w, d, e, scale);
}

int edit_list(char* dst, std::int32_t v) { return edit_int(dst, v, list_int_width, -1); }

int edit_list(char* dst, double v) { return edit_general(dst, v, list_f64_width, 17, 3, 1); }

int edit_list(char* dst, float v) { return edit_general(dst, static_cast<double>(v), list_f32_width, 8, 2, 1); }

}  // namespace format
