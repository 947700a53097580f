// Formatted card input: fields, records, conversion and the statuses and
// diagnostics of bad input, read from memory units.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "format/read.h"
#include "format/write.h"

namespace {

struct Deck {
  format::Units units{"test", false};
  explicit Deck(std::string_view text) { units.open_memory_in(1, text, "deck.dat"); }
  int read(std::string_view spec, std::initializer_list<format::Ref> items) {
    format::Format f(spec);
    return format::read_status(units, 1, f, items);
  }
};

// One field read with the format into an integer / a double / a float;
// the status is returned through ok.
std::int32_t int_of(std::string_view card, std::string_view spec, int* status = nullptr) {
  Deck d(card);
  std::int32_t v = -777;
  int s = d.read(spec, {v});
  if (status)
    *status = s;
  else
    EXPECT_EQ(s, 0) << "'" << card << "'";
  return v;
}

double real_of(std::string_view card, std::string_view spec = "(F10.0)", int* status = nullptr) {
  Deck d(card);
  double v = -777;
  int s = d.read(spec, {v});
  if (status)
    *status = s;
  else
    EXPECT_EQ(s, 0) << "'" << card << "'";
  return v;
}

float float_of(std::string_view card, std::string_view spec = "(F40.0)") {
  Deck d(card);
  float v = -777;
  EXPECT_EQ(d.read(spec, {v}), 0) << "'" << card << "'";
  return v;
}

int status_of(std::string_view card, std::string_view spec, format::Kind kind) {
  Deck d(card);
  std::int32_t i = 0;
  double x = 0;
  return kind == format::Kind::i32 ? d.read(spec, {i}) : d.read(spec, {x});
}

TEST(Read, IntegerFields) {
  EXPECT_EQ(int_of("   42", "(I5)"), 42);
  EXPECT_EQ(int_of(" -42 ", "(I5)"), -42);
  EXPECT_EQ(int_of("+7", "(I5)"), 7);
  EXPECT_EQ(int_of("     ", "(I5)"), 0);
  EXPECT_EQ(int_of("\n", "(I5)"), 0);
  EXPECT_EQ(int_of("123456789", "(I3)"), 123);
  EXPECT_EQ(int_of("2147483647", "(I10)"), 2147483647);
  EXPECT_EQ(int_of("-2147483648", "(I11)"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(int_of(std::string(30000, '0') + "5", "(I32767)"), 5);
  for (std::string_view bad : {"1 2", "12x", "-", "+ 5", "1.0", "2147483648", "-2147483649", "99999999999999999999"})
    EXPECT_GT(status_of(bad, "(I20)", format::Kind::i32), 0) << bad;
}

TEST(Read, RealFields) {
  EXPECT_EQ(real_of("     12345"), 12345.0);
  EXPECT_EQ(real_of("12"), 12.0);
  EXPECT_EQ(real_of("1.5E2"), 150.0);
  EXPECT_EQ(real_of("     1.5E2"), 150.0);
  EXPECT_EQ(real_of("  -3.25   "), -3.25);
  EXPECT_EQ(real_of("1.5-3"), 0.0015);
  EXPECT_EQ(real_of("1.5+3"), 1500.0);
  EXPECT_EQ(real_of("1.5d2"), 150.0);
  EXPECT_EQ(real_of("-.5e-1"), -0.05);
  EXPECT_EQ(real_of("2."), 2.0);
  EXPECT_EQ(real_of("1.5 7"), 1.5);  // the mantissa ends at a blank, the rest is ignored
  EXPECT_EQ(real_of("          "), 0.0);
  EXPECT_TRUE(std::signbit(real_of("  -0.0")));
  EXPECT_EQ(real_of("12345", "(F10.2)"), 123.45);   // implied decimal point
  EXPECT_EQ(real_of("12.345", "(F10.2)"), 12.345);  // a point overrides d
  EXPECT_EQ(real_of("12345E1", "(F10.2)"), 1234.5);
  EXPECT_EQ(real_of("1234567", "(F4.1)"), 123.4);
  EXPECT_EQ(real_of("INF"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(real_of(" -Infinity"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(real_of("nan")));
  EXPECT_EQ(real_of("1E999999999999", "(F20.0)"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(real_of("1E-999999", "(F20.0)"), 0.0);
  EXPECT_EQ(real_of("4.9E-324", "(F20.0)"), std::numeric_limits<double>::denorm_min());
  for (std::string_view bad : {"x1.0", "1.5E2 3", "1.5E", "1.2.3", ".", "-", "1.5Q", "INFX", "NAN 1", "1.0E+"})
    EXPECT_GT(status_of(bad, "(F10.0)", format::Kind::f64), 0) << bad;
}

TEST(Read, RealsRoundOnceToTheItemsPrecision) {
  EXPECT_EQ(float_of("0.1"), 0.1f);
  EXPECT_EQ(real_of("0.1"), 0.1);
  // Just above the halfway point between 1 and the next float: a float reads
  // the next float, where rounding to double first would give 1.
  EXPECT_EQ(float_of("1.000000059604644775390625001"), std::nextafter(1.0f, 2.0f));
  EXPECT_EQ(float_of("1.000000059604644775390625"), 1.0f);  // exact half: to even
  EXPECT_EQ(float_of("1E39"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(float_of("1.4E-45"), std::numeric_limits<float>::denorm_min());
  // Halfway between 1 and the next double, then a nonzero digit far beyond the
  // first 800: the nonzero tail decides.
  std::string half = "1.00000000000000011102230246251565404236316680908203125";
  EXPECT_EQ(real_of(half, "(F2000.0)"), 1.0);
  EXPECT_EQ(real_of(half + std::string(1000, '0') + "1", "(F2000.0)"), std::nextafter(1.0, 2.0));
  EXPECT_EQ(real_of(std::string(900, '1') + ".5E-899", "(F2000.0)"), 1.1111111111111112);
}

TEST(Read, CommasEndNumericFields) {
  Deck d("1,2,3\n-4,,5.5,");
  std::int32_t v[16];
  std::fill(std::begin(v), std::end(v), -1);
  ASSERT_EQ(d.read("(16I5)", {format::Ref::array(v, 5)}), 0);
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 3);
  EXPECT_EQ(v[3], 0);
  EXPECT_EQ(v[4], 0);
  double x[3];
  ASSERT_EQ(d.read("(8F10.0)", {format::Ref::array(x, 3)}), 0);
  EXPECT_EQ(x[0], -4.0);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(x[2], 5.5);
  // In an A field a comma is an ordinary character.
  Deck t("a,b,c");
  char s[5];
  ASSERT_EQ(t.read("(A5)", {format::Ref::text(s, 5)}), 0);
  EXPECT_EQ(std::string(s, 5), "a,b,c");
}

TEST(Read, CardsAndRecords) {
  // Blank cards, short cards and whole-record consumption.
  Deck d("\n  7\n\n" + std::string(100, 'z') + "\nnext\n");
  std::int32_t a[4] = {9, 9, 9, 9};
  ASSERT_EQ(d.read("(16I5)", {format::Ref::array(a, 4)}), 0);
  EXPECT_EQ(a[0] + a[1] + a[2] + a[3], 0);
  ASSERT_EQ(d.read("(16I5)", {format::Ref::array(a, 4)}), 0);
  EXPECT_EQ(a[0], 7);
  EXPECT_EQ(a[3], 0);
  double x[8];
  ASSERT_EQ(d.read("(8F10.0)", {format::Ref::array(x, 8)}), 0);
  EXPECT_EQ(x[7], 0.0);
  char title[80];
  ASSERT_EQ(d.read("(A)", {format::Ref::text(title, 80)}), 0);
  EXPECT_EQ(std::string(title, 80), std::string(80, 'z'));
  ASSERT_EQ(d.read("(A)", {format::Ref::text(title, 80)}), 0);
  EXPECT_EQ(std::string(title, 80), "next" + std::string(76, ' '));
  std::int32_t before = 5;
  EXPECT_LT(d.read("(I5)", {before}), 0);  // end of file: the item is unchanged
  EXPECT_EQ(before, 5);

  // Reversion reads the next card; the rest of a card is never read.
  Deck r("1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9\n        99\n        77\n");
  double t[9];
  ASSERT_EQ(r.read("(8F2.0)", {format::Ref::array(t, 9)}), 0);
  EXPECT_EQ(t[7], 8.0);
  EXPECT_EQ(t[8], 0.0);  // the first two columns of the second card
  std::int32_t k = 0;
  ASSERT_EQ(r.read("(I10)", {k}), 0);
  EXPECT_EQ(k, 77);

  // nX skips columns and a slash moves to the next card.
  Deck s("ab12cd34\n56\n");
  std::int32_t p = 0, q = 0, u = 0;
  ASSERT_EQ(s.read("(2X,I2,2X,I2/I2)", {p, q, u}), 0);
  EXPECT_EQ(p, 12);
  EXPECT_EQ(q, 34);
  EXPECT_EQ(u, 56);
}

TEST(Read, CharacterFields) {
  Deck d("abcdef\nabcdef\nabcdef\nab\n");
  char s[5];
  ASSERT_EQ(d.read("(A3)", {format::Ref::text(s, 5)}), 0);
  EXPECT_EQ(std::string(s, 5), "abc  ");
  ASSERT_EQ(d.read("(A6)", {format::Ref::text(s, 3)}), 0);
  EXPECT_EQ(std::string(s, 3), "def");
  ASSERT_EQ(d.read("(A)", {format::Ref::text(s, 5)}), 0);
  EXPECT_EQ(std::string(s, 5), "abcde");
  ASSERT_EQ(d.read("(A4)", {format::Ref::text(s, 3)}), 0);  // the field extends past the record with blanks
  EXPECT_EQ(std::string(s, 3), "b  ");
}

TEST(Read, TitleCardsRoundTripThroughRawText) {
  std::string card = "  VELMOR TEST DECK,  STATION 3   (20A4) ";
  Deck d(card + "\n");
  std::int32_t raw[20];
  ASSERT_EQ(d.read("(20A4)", {format::Ref::raw(raw, 20)}), 0);
  d.units.open_memory_out(2);
  constexpr format::Format echo{"(20X,20A4)"};
  format::write(d.units, 2, echo, {format::Arg::raw(raw, 20)});
  std::string padded = card;
  padded.resize(80, ' ');
  EXPECT_EQ(d.units.memory_out(2), std::string(20, ' ') + padded + "\n");
}

TEST(Read, CrLfLinesAndALastLineWithoutLineFeed) {
  Deck d("12\r\nabc\r\n\r\n7");
  std::int32_t v = 0;
  ASSERT_EQ(d.read("(I5)", {v}), 0);
  EXPECT_EQ(v, 12);
  char s[4];
  ASSERT_EQ(d.read("(A)", {format::Ref::text(s, 4)}), 0);
  EXPECT_EQ(std::string(s, 4), "abc ");
  ASSERT_EQ(d.read("(A)", {format::Ref::text(s, 4)}), 0);
  EXPECT_EQ(std::string(s, 4), "    ");
  ASSERT_EQ(d.read("(I5)", {v}), 0);
  EXPECT_EQ(v, 7);
  EXPECT_LT(d.read("(I5)", {v}), 0);
  Deck empty("");
  EXPECT_LT(empty.read("(A)", {format::Ref::text(s, 4)}), 0);
}

TEST(Read, ABadFieldKeepsTheValuesReadBeforeIt) {
  Deck d("    1    x    3\n");
  std::int32_t a = 0, b = -1, c = -1;
  EXPECT_GT(d.read("(3I5)", {a, b, c}), 0);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, -1);
  EXPECT_EQ(c, -1);
  // End of file in the middle of a statement is an end-of-file status too.
  Deck e("    1\n");
  EXPECT_LT(e.read("(I5/I5)", {a, b}), 0);
  // An item that does not suit its descriptor.
  Deck f("1\n");
  float x = 0;
  EXPECT_GT(f.read("(I5)", {x}), 0);
}

// Without a status the run ends; the diagnostic names the unit and the value.
std::string diagnostic(std::string_view text, std::string_view spec, std::initializer_list<format::Ref> items) {
  format::Units u("velmor", false);
  u.open_memory_in(5, text, "deck.dat");
  format::Format f(spec);
  std::string line = "<none>";
  int status = 0;
  testing::internal::CaptureStderr();
  try {
    format::read(u, 5, f, items);
  } catch (const format::RunEnd& e) {
    status = e.status;
  }
  line = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 2);
  return line;
}

TEST(Read, DiagnosticsOfReadWithoutStatus) {
  std::int32_t i = 0;
  double x = 0;
  float y = 0;
  char s[8];
  EXPECT_EQ(diagnostic("", "(16I5)", {i}), "velmor: deck.dat: end of file while reading an integer\n");
  EXPECT_EQ(diagnostic("", "(A)", {format::Ref::text(s, 8)}),
            "velmor: deck.dat: end of file while reading a character value\n");
  EXPECT_EQ(diagnostic("1\n2\n   x1.0\n", "(I5/I5/F10.0)", {i, i, x}),
            "velmor: deck.dat: line 3: bad real value 'x1.0'\n");
  EXPECT_EQ(diagnostic("  1 2\n", "(I5)", {i}), "velmor: deck.dat: line 1: bad integer value '1 2'\n");
  EXPECT_EQ(diagnostic("1.5\n", "(F5.0)", {i}),
            "velmor: unit 5 (deck.dat): item 1 is an integer, which F5.0 cannot read, in format (F5.0)\n");
  EXPECT_EQ(diagnostic(std::string(100, '#') + "\x01", "(F200.0)", {y}),
            "velmor: deck.dat: line 1: bad real value '" + std::string(40, '#') + "...'\n");
  EXPECT_EQ(diagnostic("1\n", "(I1,(1X))", {i, i}),
            "velmor: unit 5 (deck.dat): format (I1,(1X)) has no edit descriptor for item 2\n");
}

TEST(Read, WideFieldsAndLongRecordsStayInsideTheirBuffers) {
  std::string huge(200000, '7');
  Deck d(huge + "\n" + huge);
  char s[3];
  ASSERT_EQ(d.read("(A32767)", {format::Ref::text(s, 3)}), 0);
  EXPECT_EQ(std::string(s, 3), "777");
  double x = 0;
  EXPECT_EQ(d.read("(F32767.0)", {x}), 0);
  EXPECT_GT(x, 1e300);
  EXPECT_EQ(x, std::numeric_limits<double>::infinity());
  Deck e("5\n");
  std::int32_t v[3] = {};
  EXPECT_EQ(e.read("(32767(32767(32767I1)))", {format::Ref::array(v, 3)}), 0);  // fields past the record are blank
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[2], 0);
}

}  // namespace
