// Exact decimal rounding of doubles: the digits that the field editors lay out.
#pragma once

namespace format::detail {

// Room for the digits of any double: its exact expansion has at most 767
// significant digits; the extra room lets the conversion write whole chunks.
inline constexpr int digit_capacity = 1152;

enum class Tie : unsigned char {
  away,  // exact halves go away from zero
  even,  // exact halves go to the even digit
};

// |v| rounded: the value is 0.d1 d2 ... d(len) x 10^exp with d1 nonzero, and every
// digit after d(len) is zero. len == 0 means the rounded value is zero (exp is 0).
struct Decimal {
  int len = 0;
  int exp = 0;
};

// |v| (finite) rounded to `digits` significant digits (digits >= 1). The digit
// characters go to out, which holds digit_capacity characters.
Decimal round_significant(double v, int digits, Tie tie, char* out);

// |v| (finite) rounded to `places` digits after the decimal point (places >= 0).
Decimal round_fixed(double v, int places, Tie tie, char* out);

}  // namespace format::detail
