// Field editors: integer, fixed, exponent, scientific, general and list-directed
// fields, character for character, including rounding of exact halves, fields too
// narrow for their number, NaN and infinities, and very wide fields.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "format/edit.h"

namespace {

// The names inf, nan and tiny are used unqualified in the tables. A sign is put on them where it
// is tested, as in -inf and -nan.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double tiny = 4.9406564584124654e-324;  // smallest subnormal

enum class D { I, F, E, ES, G, GL };  // GL: G with the list-directed scale factor 1

struct Case {
  D op;
  int w;
  int d;  // I: minimum digits (-1: none)
  int e;
  double v;
  const char* want;
};

// Runs one editor into a buffer with guard bytes after the field.
std::string run(D op, int w, int d, int e, double v) {
  // With w of 0 there is no width to size the buffer by, so at least 64 characters are kept for
  // the field. The 16 beyond that are guard bytes. The filler 0x7f is a control character that no
  // expected field contains.
  std::vector<char> buf(static_cast<std::size_t>(std::max(w, 64)) + 16, '\x7f');
  int n = 0;
  switch (op) {
    case D::I: n = format::edit_int(buf.data(), static_cast<std::int32_t>(v), w, d); break;
    case D::F: n = format::edit_fixed(buf.data(), v, w, d); break;
    case D::E: n = format::edit_exp(buf.data(), v, w, d, e); break;
    case D::ES: n = format::edit_sci(buf.data(), v, w, d, e); break;
    case D::G: n = format::edit_general(buf.data(), v, w, d, e, 0); break;
    case D::GL: n = format::edit_general(buf.data(), v, w, d, e, 1); break;
  }
  // Checks from the returned length to the end of the buffer, so a length that is too short is
  // caught as well as an overrun. Both this message and the next come back as the field's text,
  // which matches no expected string, so the case fails and shows the reason.
  for (std::size_t i = static_cast<std::size_t>(n); i < buf.size(); ++i) {
    if (buf[i] != '\x7f') return "wrote past the field";
  }
  // I0 is exempt because its length follows from the number.
  if (w > 0 && n != w) return "returned " + std::to_string(n);
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

void check_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // EXPECT lets the remaining rows run after a failure. The row is printed because the reported
    // source line is the same for each of them.
    EXPECT_EQ(run(c.op, c.w, c.d, c.e, c.v), c.want)
        << "op " << static_cast<int>(c.op) << " w=" << c.w << " d=" << c.d << " e=" << c.e << " v=" << c.v;
  }
}

// The minimum digits count digits without the sign: -7 with three digits is "-007", which fits 4
// columns and turns a field of 3 into asterisks.
TEST(EditInt, WidthsSignsAndMinimumDigits) {
  check_all({
      {D::I, 5, -1, 0, 42, "   42"},
      {D::I, 5, -1, 0, -42, "  -42"},
      {D::I, 1, -1, 0, 0, "0"},
      {D::I, 2, -1, 0, 123, "**"},
      {D::I, 3, -1, 0, -100, "***"},
      {D::I, 4, -1, 0, -100, "-100"},
      {D::I, 2, 2, 0, 5, "05"},
      {D::I, 4, 3, 0, -7, "-007"},
      {D::I, 3, 3, 0, -7, "***"},
      {D::I, 2, 0, 0, 0, " 0"},
      {D::I, 11, -1, 0, -2147483648.0, "-2147483648"},
      {D::I, 10, -1, 0, -2147483648.0, "**********"},
      {D::I, 11, -1, 0, 2147483647.0, " 2147483647"},
      // I0: exactly the characters needed.
      {D::I, 0, -1, 0, 0, "0"},
      {D::I, 0, -1, 0, 1234, "1234"},
      {D::I, 0, -1, 0, -2147483648.0, "-2147483648"},
      {D::I, 0, 3, 0, 5, "005"},
  });
  // An I0.m field longer than the room the caller gives is asterisks, not an
  // overrun (run() checks the guard bytes after 64 characters).
  EXPECT_EQ(run(D::I, 0, 63, 0, -5), "-" + std::string(62, '0') + "5");
  // 64 digits fill the room exactly. The same field with a minus sign needs 65 characters, so the
  // next case is 64 asterisks.
  EXPECT_EQ(run(D::I, 0, 64, 0, 5), std::string(64, '0').replace(63, 1, "5"));
  EXPECT_EQ(run(D::I, 0, 64, 0, -5), std::string(64, '*'));
  EXPECT_EQ(run(D::I, 0, 32767, 0, 5), std::string(64, '*'));
}

// Rounding looks at the stored binary value. 1234.25 is stored exactly, so one place gives 1234.3,
// while 2.675 is stored slightly below the half and gives 2.67. A negative value that rounds to
// zero keeps its minus sign.
TEST(EditFixed, RoundsTheExactValueHalfAwayFromZero) {
  check_all({
      {D::F, 10, 4, 0, 0.0001234, "    0.0001"},
      {D::F, 10, 4, 0, -0.00004, "   -0.0000"},
      {D::F, 8, 1, 0, 1234.25, "  1234.3"},
      {D::F, 8, 1, 0, -1234.25, " -1234.3"},
      {D::F, 8, 1, 0, -0.04, "    -0.0"},
      {D::F, 5, 2, 0, 0.125, " 0.13"},
      {D::F, 5, 2, 0, 0.375, " 0.38"},
      {D::F, 5, 2, 0, -0.625, "-0.63"},
      {D::F, 3, 0, 0, 2.5, " 3."},
      {D::F, 3, 0, 0, -2.5, "-3."},
      {D::F, 2, 0, 0, 0.5, "1."},
      // Not halves as stored: 2.67499999..., 1.00499999..., 9.99499999...
      {D::F, 5, 2, 0, 2.675, " 2.67"},
      {D::F, 6, 2, 0, 1.005, "  1.00"},
      {D::F, 5, 2, 0, 9.995, " 9.99"},
      {D::F, 8, 1, 0, 9.96, "    10.0"},
      {D::F, 4, 1, 0, 9.94, " 9.9"},
      {D::F, 5, 1, 0, tiny, "  0.0"},
      {D::F, 8, 1, 0, -tiny, "    -0.0"},
  });
}

// The zero before the point is the first thing given up: 0.500 needs 5 columns, and in 4 it
// becomes .500. The sign is kept, so -0.0 in 3 columns is -.0. Asterisks come when the remaining
// characters still do not fit, as for 9.96 in F3.1, which rounds to 10.0.
TEST(EditFixed, LeadingZeroOnlyWhenThereIsRoom) {
  check_all({
      {D::F, 5, 3, 0, 0.5, "0.500"},
      {D::F, 4, 3, 0, 0.5, ".500"},
      {D::F, 6, 3, 0, 0.5, " 0.500"},
      {D::F, 4, 1, 0, 0.0, " 0.0"},
      {D::F, 4, 1, 0, -0.0, "-0.0"},
      {D::F, 3, 1, 0, -0.0, "-.0"},
      {D::F, 2, 0, 0, 0.4, "0."},
      {D::F, 1, 0, 0, 0.4, "."},
      {D::F, 8, 5, 0, 100.0, "********"},
      {D::F, 3, 1, 0, 9.96, "***"},
      {D::F, 8, 1, 0, 1e300, "********"},
  });
}

// Digits do not stop at the 17 that identify a double. The stored 0.1 has exactly 55 decimal
// places, so d of 57 adds two zeros. DBL_MAX has 309 digits before the point, which with ".0" and
// one blank makes 312 columns.
TEST(EditFixed, ShowsTheExactExpansionThenZeros) {
  check_all({
      {D::F, 25, 20, 0, 0.1, "   0.10000000000000000555"},
      {D::F, 60, 55, 0, 0.1, "   0.1000000000000000055511151231257827021181583404541015625"},
      {D::F, 62, 57, 0, 0.1, "   0.100000000000000005551115123125782702118158340454101562500"},
      {D::F, 15, 12, 0, 0x1p-10, " 0.000976562500"},
      {D::F, 25, 1, 0, 0x1p70, " 1180591620717411303424.0"},
      {D::F, 26, 1, 0, 1e23, " 99999999999999991611392.0"},
      {D::F, 312, 1, 0, DBL_MAX,
       " 1797693134862315708145274237317043567980705675258449965989174768031572607800285387605895586327668781"
       "7154045895351438246423432132688946418276846754670353751698604991057655128207624549009038932894407586"
       "8508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184"
       "124858368.0"},
  });
}

// Here exact halves go to the even digit, unlike in F: 0.125 to two digits is 0.12 and 0.375 is
// 0.38. F5.2 gives 0.13 for the same 0.125.
TEST(EditExp, RoundsTiesToEven) {
  check_all({
      {D::E, 11, 4, 0, 1234.5678, " 0.1235E+04"},
      {D::E, 10, 2, 0, 0.125, "  0.12E+00"},
      {D::E, 10, 2, 0, 0.375, "  0.38E+00"},
      {D::E, 10, 2, 0, -0.625, " -0.62E+00"},
      {D::E, 14, 6, 0, 0x1p-9, "  0.195312E-02"},  // 0.001953125
      {D::E, 9, 3, 0, 0.9995, "0.100E+01"},        // 0.99950000000000005...
      {D::E, 9, 3, 0, 0.99949999, "0.999E+00"},
      {D::E, 14, 5, 0, 0.001, "   0.10000E-02"},
      {D::E, 20, 12, 0, 1e23, "  0.100000000000E+24"},
      {D::E, 42, 35, 0, 0x1p100, " 0.12676506002282294014967032053760000E+31"},
      {D::E, 10, 3, 0, 0.0, " 0.000E+00"},
      {D::E, 10, 3, 0, -0.0, "-0.000E+00"},
  });
}

// Without an exponent width the exponent takes four columns: E, sign and two digits up to 99, then
// sign and three digits with the letter dropped. With a width given, an exponent that needs more
// digits fills the field with asterisks. So 1e-100, written 0.1000E-99, fits a width of 2 and
// 1e-101 does not.
TEST(EditExp, LeadingZeroAndExponentForms) {
  check_all({
      {D::E, 8, 2, 0, 0.125, "0.12E+00"},
      {D::E, 7, 2, 0, 0.125, ".12E+00"},
      {D::E, 6, 2, 0, 0.125, "******"},
      {D::E, 8, 2, 0, -0.125, "-.12E+00"},
      {D::E, 15, 5, 0, 1e100, "    0.10000+101"},
      {D::E, 15, 5, 0, 1e-100, "    0.10000E-99"},
      {D::E, 15, 5, 0, 1e-200, "    0.10000-199"},  // 9.99999999999999982e-201 as stored
      {D::E, 15, 5, 0, tiny, "    0.49407-323"},
      {D::E, 15, 5, 0, DBL_MAX, "    0.17977+309"},
      {D::E, 12, 4, 3, 1234.5678, " 0.1235E+004"},
      {D::E, 10, 4, 1, 1234.5678, " 0.1235E+4"},
      {D::E, 12, 4, 1, 1e10, "************"},
      {D::E, 12, 4, 2, 1e-100, "  0.1000E-99"},
      {D::E, 12, 4, 2, 1e-101, "************"},
      {D::E, 8, 0, 0, 5.0, "********"},  // no digit could show the value
  });
}

TEST(EditSci, OneNonzeroDigitBeforeThePoint) {
  check_all({
      {D::ES, 11, 4, 0, 0.0, " 0.0000E+00"},
      {D::ES, 12, 4, 0, 1e100, "  1.0000+100"},
      {D::ES, 10, 3, 0, 1234.5, " 1.234E+03"},
      {D::ES, 10, 3, 0, 1235.5, " 1.236E+03"},
      {D::ES, 9, 2, 0, 9.995, " 9.99E+00"},
      {D::ES, 9, 2, 0, 9.9951, " 1.00E+01"},
      {D::ES, 6, 0, 0, 25.0, "2.E+01"},
      {D::ES, 6, 0, 0, 35.0, "4.E+01"},
      {D::ES, 5, 0, 0, 25.0, "*****"},
      {D::ES, 12, 4, 0, tiny, "  4.9407-324"},
      {D::ES, 12, 4, 0, -1.5e-5, " -1.5000E-05"},
      {D::ES, 12, 4, 0, 12345.0, "  1.2345E+04"},
      {D::ES, 13, 5, 0, 0x1p-9, "  1.95312E-03"},
      {D::ES, 10, 4, 1, 1e10, "**********"},
      {D::ES, 11, 4, 3, 1e-5, "1.0000E-005"},
      {D::ES, 11, 4, 0, -0.0, "-0.0000E+00"},
  });
}

// In the fixed form d counts significant digits, and four blanks stand where the exponent would
// be: 123.456 with d of 4 is 123.5 and the blanks. The form depends on the rounded value, so
// 9999.4 stays fixed as 9999. while 9999.6 would round to 10000, five digits, and takes the E
// form.
TEST(EditGeneral, ChoosesTheFormByMagnitude) {
  check_all({
      {D::G, 15, 8, 0, 3.0, "  3.0000000    "},
      {D::G, 15, 8, 0, 0.05, " 0.50000000E-01"},
      {D::G, 16, 7, 0, 0.0, "    0.000000    "},
      {D::G, 16, 7, 0, -0.0, "   -0.000000    "},
      {D::G, 10, 1, 0, 0.0, "    0.    "},
      {D::G, 12, 4, 0, 9999.4, "   9999.    "},
      {D::G, 12, 4, 0, 9999.6, "  0.1000E+05"},
      {D::G, 12, 4, 0, 123.456, "   123.5    "},
      {D::G, 16, 7, 0, 1e7, "   0.1000000E+08"},
      {D::G, 16, 7, 0, 9999999.4, "    9999999.    "},
      {D::G, 16, 7, 0, 0.1, "   0.1000000    "},
      {D::G, 13, 5, 0, 1.0, "   1.0000    "},
      {D::G, 15, 8, 0, -1e-10, "-0.10000000E-09"},
      {D::G, 40, 30, 0, 1.0 / 3.0, "    0.333333333333333314829616256247    "},
  });
}

// A value that meets the upper bound takes the E form, because half away from zero would carry it
// to 10^d: 9.5 with d of 1 rounds to 10 and is shown as 0.1E+02.
TEST(EditGeneral, BoundsOfTheFixedForm) {
  check_all({
      // Lower bound 0.1 - 0.5e-4 = 0.09995; 0.09995 is stored just below it.
      {D::G, 10, 3, 0, 0.0999, " 0.999E-01"},
      {D::G, 10, 3, 0, 0.09995, " 0.999E-01"},
      {D::G, 10, 3, 0, 0.09996, " 0.100    "},
      // Upper bound 10^d - 0.5 and the bounds between k and k+1, met exactly.
      {D::G, 10, 3, 0, 999.5, " 0.100E+04"},
      {D::G, 10, 3, 0, 999.4, "  999.    "},
      {D::G, 10, 1, 0, 9.5, "   0.1E+02"},
      {D::G, 10, 1, 0, 9.499999, "    9.    "},
      {D::G, 10, 2, 0, 99.5, "  0.10E+03"},
      {D::G, 10, 2, 0, 99.49, "   99.    "},
      {D::G, 10, 3, 0, 99.95, "  100.    "},  // 99.950000000000003 as stored
      {D::G, 10, 3, 0, 99.94, "  99.9    "},
  });
}

// G does not follow the ties to even of E: 0.001953125 to six digits is 0.195313E-02 here and
// 0.195312E-02 under E14.6.
TEST(EditGeneral, RoundsHalfAwayInBothForms) {
  check_all({
      {D::G, 10, 2, 0, 0.125, "  0.13    "},
      {D::G, 10, 1, 0, 2.5, "    3.    "},
      {D::G, 14, 6, 0, 0x1p-9, "  0.195313E-02"},
  });
}

// An exponent width e reserves e+2 columns, so 12.34 with e of 3 is followed by five blanks. In
// G5.1 one column remains for the number "1.", which needs two, so that column alone is an
// asterisk. In G4.1 nothing remains and the whole field is asterisks.
TEST(EditGeneral, ExponentWidthAndNarrowFields) {
  check_all({
      {D::G, 12, 4, 3, 1e-5, " 0.1000E-004"},
      {D::G, 12, 4, 3, 12.34, "  12.34     "},
      {D::G, 5, 1, 0, 1.0, "*    "},
      {D::G, 4, 1, 0, 1.0, "****"},
      {D::G, 10, 3, 1, 1e20, "**********"},
  });
}

// The scale factor moves one digit before the point in the E form and leaves the fixed form as it
// is. The bounds of the two forms differ too: 9999.6 with d of 4 goes to the E form, where five
// digits show it without rounding.
TEST(EditGeneral, ScaleFactorOneInTheExponentForm) {
  check_all({
      {D::GL, 25, 17, 3, 1e-5, " 1.00000000000000008E-005"},
      {D::GL, 25, 17, 3, 1.0, "  1.0000000000000000     "},
      {D::GL, 12, 4, 0, 9999.6, "  9.9996E+03"},  // d+1 digits in the E form
      {D::GL, 12, 4, 0, 0x1p-9, "  1.9531E-03"},  // 0.001953125: 1.9531|25, not a half
      {D::GL, 11, 3, 0, 0x1p-9, "  1.953E-03"},
      {D::GL, 12, 5, 0, 0x1p-9, " 1.95313E-03"},  // 1.95312|5: the half goes away
  });
}

// The long name needs 8 columns, or 9 with a minus sign; below that Inf is used, and below 3 or 4
// columns asterisks. NaN carries no sign even for -nan. G leaves no blanks at the end for these
// values.
TEST(EditNonfinite, NamesRightJustifiedInTheWholeField) {
  check_all({
      {D::F, 10, 3, 0, nan, "       NaN"},
      {D::F, 3, 1, 0, nan, "NaN"},
      {D::F, 2, 1, 0, nan, "**"},
      {D::F, 10, 3, 0, -nan, "       NaN"},
      {D::E, 8, 2, 0, inf, "Infinity"},
      {D::E, 7, 2, 0, inf, "    Inf"},
      {D::E, 3, 1, 0, inf, "Inf"},
      {D::E, 2, 1, 0, inf, "**"},
      {D::E, 9, 2, 0, -inf, "-Infinity"},
      {D::E, 8, 2, 0, -inf, "    -Inf"},
      {D::E, 4, 1, 0, -inf, "-Inf"},
      {D::E, 3, 1, 0, -inf, "***"},
      {D::ES, 12, 4, 0, -inf, "   -Infinity"},
      {D::G, 16, 7, 0, inf, "        Infinity"},
      {D::G, 16, 7, 0, nan, "             NaN"},
  });
}

// The buffer is left unset, since only the returned number of characters is read. 64 is ample for
// the 25, 15 and 11 columns of the three overloads.
std::string list(double v) {
  char buf[64];
  return std::string(buf, static_cast<std::size_t>(format::edit_list(buf, v)));
}
// Without this overload a float argument would be promoted to double and tested in the 25-column
// layout.
std::string list(float v) {
  char buf[64];
  return std::string(buf, static_cast<std::size_t>(format::edit_list(buf, v)));
}
std::string list(std::int32_t v) {
  char buf[64];
  return std::string(buf, static_cast<std::size_t>(format::edit_list(buf, v)));
}

// The digits are those of G25.17E3 with scale factor 1: 17 significant digits in the fixed form
// and 18 in the exponent form. 1.0e16 has 17 digits and stays fixed, while 1.0e17 has 18 and takes
// the exponent form.
TEST(EditList, DoublesInTwentyFiveColumns) {
  EXPECT_EQ(list(0.0), "  0.0000000000000000     ");
  EXPECT_EQ(list(1.0), "  1.0000000000000000     ");
  EXPECT_EQ(list(0.1), " 0.10000000000000001     ");
  EXPECT_EQ(list(123.456), "  123.45600000000000     ");
  EXPECT_EQ(list(1.0e-5), " 1.00000000000000008E-005");
  EXPECT_EQ(list(-2.5e-3), "-2.50000000000000005E-003");
  EXPECT_EQ(list(1.0e16), "  10000000000000000.     ");
  EXPECT_EQ(list(1.0e17), " 1.00000000000000000E+017");
  EXPECT_EQ(list(-0.0), " -0.0000000000000000     ");
  EXPECT_EQ(list(DBL_MAX), " 1.79769313486231571E+308");
  EXPECT_EQ(list(tiny), " 4.94065645841246544E-324");
  EXPECT_EQ(list(nan), "                      NaN");
  EXPECT_EQ(list(-inf), "                -Infinity");
}

// The fixed form has 8 significant digits and the exponent form 9, enough to show that the stored
// float is printed and not the decimal written in the source: 1.0e-5f appears as 9.99999975E-06.
TEST(EditList, FloatsWidenedExactlyInFifteenColumns) {
  EXPECT_EQ(list(0.0f), "  0.0000000    ");
  EXPECT_EQ(list(1.0f), "  1.0000000    ");
  EXPECT_EQ(list(0.1f), " 0.10000000    ");      // 0.100000001490116...
  EXPECT_EQ(list(123.456f), "  123.45600    ");  // 123.456001281738...
  EXPECT_EQ(list(1.0e-5f), " 9.99999975E-06");   // 9.99999974737875...e-6
  EXPECT_EQ(list(-2.5e-3f), "-2.49999994E-03");  // -2.49999994412064...e-3
  EXPECT_EQ(list(1.0e16f), " 1.00000003E+16");   // 10000000272564224
  EXPECT_EQ(list(3.4e38f), " 3.39999995E+38");
  EXPECT_EQ(list(-std::numeric_limits<float>::infinity()), "      -Infinity");
}

// 11 columns are just what the smallest 32-bit integer needs.
TEST(EditList, IntegersInElevenColumns) {
  EXPECT_EQ(list(std::int32_t{1}), "          1");
  // 2147483648 does not fit a 32-bit int, so the value is built from two parts that do.
  EXPECT_EQ(list(std::int32_t{-2147483647 - 1}), "-2147483648");
}

// Decimal digits of 5^n by schoolbook multiplication.
std::string pow5_digits(int n) {
  // The most significant digit stands first, so each multiplication runs from the back of the
  // string. From "25": 5*5 leaves 5 and carries 2, 2*5+2 leaves 2 and carries 1, and the 1 goes in
  // front to give "125".
  std::string s = "1";
  for (int i = 0; i < n; ++i) {
    int carry = 0;
    // The index is signed because the loop ends when it falls below zero.
    for (int k = static_cast<int>(s.size()) - 1; k >= 0; --k) {
      const int t = (s[static_cast<std::size_t>(k)] - '0') * 5 + carry;
      s[static_cast<std::size_t>(k)] = static_cast<char>('0' + t % 10);
      // t is at most 9*5+4 = 49, so the carry is at most 4 and one inserted digit is enough.
      carry = t / 10;
    }
    if (carry != 0) s.insert(0, 1, static_cast<char>('0' + carry));
  }
  return s;
}

TEST(EditWide, FieldsOfThousandsOfColumnsHoldEveryExactDigit) {
  // 2^-1074 = 5^1074 / 10^1074: 1074 places, the last one a 5.
  const std::string p = pow5_digits(1074);
  // 5^1074 has 751 digits, so 323 zeros come first to put the last digit at place 1074.
  const std::string places = std::string(1074 - p.size(), '0') + p;
  // Two blanks, "0." and 1076 places make 1080 columns; the last two places lie past the end of
  // the expansion and are zeros.
  EXPECT_EQ(run(D::F, 1080, 1076, 0, tiny), "  0." + places + "00");
  // Rounded at the last place but one: an exact half, away from zero.
  std::string up = places.substr(0, 1073);
  up.back() = static_cast<char>(up.back() + 1);  // ...25 -> ...3 (the digit before the 5 is 2)
  // Raising the last digit by one is right only if it does not carry, so the 2 is checked here.
  ASSERT_EQ(places.substr(1072, 2), "25");
  // The width is exact: three characters for "-0." and 1073 places.
  EXPECT_EQ(run(D::F, 1076, 1073, 0, -tiny), "-0." + up);
  // ES with every significant digit and then zeros; ties to even drop the 5.
  const std::string sig = p;  // 751 digits
  // The digit, the point and 780 places take 782 columns and "-324" takes 4, which leaves 14
  // blanks.
  EXPECT_EQ(run(D::ES, 800, 780, 0, tiny), std::string(800 - 782 - 4, ' ') + sig.substr(0, 1) + "." + sig.substr(1) +
                                               std::string(780 - (sig.size() - 1), '0') + "-324");
  // One digit fewer than the expansion has leaves an exact half. The digit before it is an even 2,
  // so ES keeps it, where F above rounded the same digits up to 3.
  EXPECT_EQ(run(D::ES, 800, static_cast<int>(sig.size()) - 2, 0, tiny),
            std::string(800 - sig.size() - 4, ' ') + sig.substr(0, 1) + "." + sig.substr(1, sig.size() - 2) + "-324");
  // The widest field there is.
  const std::string f = run(D::F, 32767, 32765, 0, 1.0);
  // "1." and 32765 places fill the 32767 columns with no blank left.
  EXPECT_EQ(f, "1." + std::string(32765, '0'));
  const std::string e = run(D::E, 32767, 32760, 0, 1.0 / 3.0);
  // The stored third ends after 54 places, and zeros fill the rest. One blank, "0.", 32760 places
  // and the exponent make up the width.
  EXPECT_EQ(e, " 0.333333333333333314829616256247390992939472198486328125" + std::string(32760 - 54, '0') + "E+00");
  // As many places as columns leave no room for the point and the exponent.
  EXPECT_EQ(run(D::E, 32767, 32767, 0, 1.0), std::string(32767, '*'));
  // 0.5 takes the fixed form, so the field must still end in the four blanks at this size.
  EXPECT_EQ(run(D::G, 32767, 32000, 0, 0.5).substr(32767 - 4), "    ");
}

}  // namespace
