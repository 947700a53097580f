// Field editors: numbers into fixed-width text, exact for every double and float.
// Each writes its whole field, right-justified, into dst and returns the number of
// characters written (w, except for I0). dst must have room for max(w, 64) chars;
// nothing outside the field is written, and nothing is allocated. The usual
// fields take the fast paths of format/fast.h; the others, and the exactness
// tests, the exact editors in format::detail below.
// A value that does not fit fills the field with asterisks. NaN and infinities
// come out as "NaN", "Infinity" ("Inf" below 8 columns), "-Infinity" ("-Inf"),
// right-justified in the whole field.
#pragma once

#include <cstdint>

namespace format {

// Iw (m < 0), Iw.m, and I0 (w = 0: as many characters as needed). An I0.m field
// that would need more than i0_room characters is i0_room asterisks.
inline constexpr int i0_room = 64;
int edit_int(char* dst, std::int32_t v, int w, int m);

// Fw.d: rounded half away from zero on the exact decimal expansion.
int edit_fixed(char* dst, double v, int w, int d);

// Ew.d[Ee] and ESw.d[Ee] (e = 0: the default exponent forms E±dd, ±ddd):
// rounded to nearest, ties to even, on the exact value. Ew.0 has no digit to
// show the value with and is all asterisks.
int edit_exp(char* dst, double v, int w, int d, int e);
int edit_sci(char* dst, double v, int w, int d, int e);

// Gw.d[Ee]; scale = 1 is the scale factor of the list-directed form (E form only:
// one digit before the point and d after), scale = 0 the plain descriptor.
// Both forms round half away from zero on the exact decimal expansion. The F form
// is an F field of w-N columns (asterisks when the number does not fit in them)
// followed by N blanks.
int edit_general(char* dst, double v, int w, int d, int e, int scale);

// List-directed forms of one item (without the separating blank):
inline constexpr int list_int_width = 11;
inline constexpr int list_f64_width = 25;  // G25.17E3 with scale factor 1
inline constexpr int list_f32_width = 15;  // G15.8E2 with scale factor 1
int edit_list(char* dst, std::int32_t v);
int edit_list(char* dst, double v);
int edit_list(char* dst, float v);  // widened exactly to double

namespace detail {

// The exact editors: the same fields from the exact decimal expansion, laid out
// one digit at a time. Each gives the same characters as the editor above.
int exact_int(char* dst, std::int32_t v, int w, int m);
int exact_fixed(char* dst, double v, int w, int d);
int exact_exp(char* dst, double v, int w, int d, int e);
int exact_sci(char* dst, double v, int w, int d, int e);
int exact_general(char* dst, double v, int w, int d, int e, int scale);

}  // namespace detail

}  // namespace format
