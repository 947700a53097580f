// What the fast paths of the field editors (format/fast.h) work out once for a
// numeric field after its lead blanks, whatever its value: whether they take
// the field at all, and where its characters go. A format's plan holds the
// layouts of each data step's fields (format/parse.h), so that a statement
// computes none; the editors called alone compute theirs.
#pragma once

#include <cstdint>

namespace format::detail {

inline constexpr int layout_max_width = 64;  // widest field (lead blanks included) of the fast paths
inline constexpr int layout_max_digits = 18;

struct Layout {
  bool ok = false;            // the fast path takes the field
  bool short_layout = false;  // E, ES, G: the default exponent part and at most 7 digits; F: w <= 9
  bool lead_digit = false;    // ES: a digit before the point
  bool wide = false;          // lead + w > 32
  bool narrow = false;        // lead + w <= 16
  // E, ES: a negative number starts one column before an unsigned one, and
  // both have the 0 before the point or neither has: the sign's column is
  // start[1], whatever the value.
  bool regular = false;
  bool zero[2] = {false, false};  // E: the 0 before the point (unsigned, negative)
  int n = 0;                      // E, ES: significant digits; F, G: d; I: the minimum digits m
  int e = 0;                      // exponent digits given, 0 for the default exponent part
  int top = 0;                    // F: the largest binary exponent that the fast path takes
  int start[2] = {0, 0};          // E, ES, G: where the number starts (unsigned, negative); -1: asterisks
  // Short F: where the number starts for each sign and count of integer
  // digits (9: nine or more), -1 for asterisks; zero[] says whether a number
  // without integer digits has the 0 before its point.
  std::int8_t fixed_start[2][10] = {};
  int lead = 0;  // the blanks before the field
  int w = 0;
};

// A layout that the fast paths do not take, with its blanks and width.
constexpr Layout declined_layout(int lead, int w) {
  Layout f;
  f.lead = lead;
  f.w = w;
  return f;
}

// Fw.d: |v| 10^d below 2^63 takes binary exponents up to 62 - 3.33 d.
constexpr int fixed_top(int places) { return 62 - (places * 10 + 2) / 3; }

constexpr Layout fixed_layout(int lead, int w, int d) {
  Layout f = declined_layout(lead, w);
  f.ok = d >= 0 && d <= 17 && w > 0 && lead >= 0 && lead + w <= layout_max_width;
  if (!f.ok) return f;
  f.short_layout = w <= 9;
  f.wide = lead + w > 32;
  f.narrow = lead + w <= 16;
  f.n = d;
  f.top = fixed_top(d);
  if (f.short_layout) {
    for (int neg = 0; neg < 2; ++neg) {
      const int bare = neg + 1 + d;  // the sign, the point and the places
      f.zero[neg] = bare < w;
      for (int digits = 0; digits < 10; ++digits) {
        const int len = digits == 0 ? bare + (f.zero[neg] ? 1 : 0) : bare + digits;
        f.fixed_start[neg][digits] = static_cast<std::int8_t>(digits == 9 || len > w ? -1 : lead + w - len);
      }
    }
  }
  return f;
}

// Ew.d[Ee] (lead_digit false) and ESw.d[Ee]: with the default exponent part
// (four characters whatever the exponent), where the number starts in the
// field and whether it has the 0 before the point, for each sign.
constexpr Layout exp_layout(int lead, int w, int d, int e, bool lead_digit) {
  Layout f = declined_layout(lead, w);
  const int n = lead_digit ? d + 1 : d;
  f.ok = (lead_digit ? d >= 0 : d >= 1) && n <= layout_max_digits && e >= 0 && e <= 3 && w > 0 && lead >= 0 &&
         lead + w <= layout_max_width;
  if (!f.ok) return f;
  f.short_layout = e == 0 && n <= 7;
  f.lead_digit = lead_digit;
  f.wide = lead + w > 32;
  f.n = n;
  f.e = e;
  // [-][0].d..dE+xx or [-]d.d..dE+xx: n + 5 characters, and the sign, and the
  // 0 where there is room for it.
  const int len = n + 5;
  f.zero[0] = !lead_digit && len < w;
  f.zero[1] = !lead_digit && len + 1 < w;
  const int len0 = len + (f.zero[0] ? 1 : 0);
  const int len1 = len + 1 + (f.zero[1] ? 1 : 0);
  f.start[0] = len0 > w ? -1 : lead + w - len0;
  f.start[1] = len1 > w ? -1 : lead + w - len1;
  f.narrow = lead + w <= 16;
  f.regular = f.start[1] >= 0 && f.start[1] == f.start[0] - 1 && f.zero[0] == f.zero[1];
  return f;
}

// Gw.d[Ee] with scale factor 0 or 1 (the list-directed form). The short
// layout (the default exponent part, scale factor 0, at most 7 digits) holds
// where the E form starts, as exp_layout() has it.
constexpr Layout general_layout(int lead, int w, int d, int e, int scale) {
  Layout f = declined_layout(lead, w);
  const int n = e > 0 ? e + 2 : 4;
  f.ok = d >= 1 && d + scale <= layout_max_digits && e >= 0 && e <= 3 && w > n && lead >= 0 &&
         lead + w <= layout_max_width;
  if (!f.ok) return f;
  f.n = d;
  f.e = e;
  if (e == 0 && scale == 0 && d <= 7) {
    const Layout x = exp_layout(lead, w, d, 0, false);
    f.short_layout = true;
    f.wide = x.wide;
    for (int neg = 0; neg < 2; ++neg) {
      f.start[neg] = x.start[neg];
      f.zero[neg] = x.zero[neg];
    }
  }
  return f;
}

// Iw (m < 0), Iw.m, and I0 (w = 0).
constexpr Layout int_layout(int lead, int w, int m) {
  Layout f = declined_layout(lead, w);
  f.ok = w >= 0 && m <= 24 && lead >= 0 && lead + w <= layout_max_width;
  if (!f.ok) return f;
  f.n = m < 0 ? -1 : m;
  return f;
}

}  // namespace format::detail
