// CSV records on a text unit: quoting of text fields, numbers in their shortest
// round-trip form, non-finite numbers, empty fields and the record end.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

#include "format/units.h"
#include "results/csv.h"

namespace {

// The records that body writes on a memory unit whose records end as on Linux.
template <class Body>
std::string csv(Body body, bool crlf = false) {
  // The flag picks the record end, "\n" or "\r\n". Unit 1 is the number that every body below
  // writes to, and its text is read back only after body has returned, so a body must end its
  // records itself.
  format::Units units("test", crlf);
  units.open_memory_out(1);
  body(units);
  return units.memory_out(1);
}

TEST(CsvRecord, QuotesTextOnlyWhenItHoldsACommaAQuoteOrALineEnd) {
  struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"with blanks  ", "with blanks  "},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"semi;colon", "semi;colon"},
  };
  for (const auto& c : cases) {
    const std::string out = csv([&](format::Units& u) {
      results::CsvRecord r(u, 1);
      // The number after the text shows that the separator follows the closing quote: a,b must
      // come out as "a,b",1, while an empty text leaves just ,1 with no quotes.
      r.text(c.text).num(std::int32_t{1});
      r.end();
    });
    EXPECT_EQ(out, std::string(c.field) + ",1\n") << c.text;
  }
}

TEST(CsvRecord, NumbersReadBackToTheSameValue) {
  // Both zeros, the least subnormal (5e-324), the least normal and the largest double stand beside
  // everyday values, so the ends of the range are read back too.
  const double doubles[] = {0.0,
                            -0.0,
                            1.0,
                            0.1,
                            1.0 / 3.0,
                            -2.5e-3,
                            1e16,
                            5e-324,
                            1.7976931348623157e308,
                            2.2250738585072014e-308,
                            123456.789,
                            299792458.0};
  for (double v : doubles) {
    const std::string out = csv([&](format::Units& u) {
      results::CsvRecord r(u, 1);
      r.num(v);
      r.end();
    });
    double back = 0;
    // The last character is the record's "\n", left out of the range so that res.ptr at its end
    // proves the whole field was taken as one number.
    const std::from_chars_result res = std::from_chars(out.data(), out.data() + out.size() - 1, back);
    EXPECT_EQ(res.ec, std::errc()) << out;
    EXPECT_EQ(res.ptr, out.data() + out.size() - 1) << out;
    // -0.0 == 0.0 holds, so the comparison of values below would not notice a lost sign of zero.
    EXPECT_EQ(std::signbit(back), std::signbit(v)) << out;
    EXPECT_EQ(back, v) << out;
  }
  const float floats[] = {0.0f, 0.1f, 1.0f / 3.0f, 3.4028235e38f, 1e-45f, 101325.0f};
  for (float v : floats) {
    const std::string out = csv([&](format::Units& u) {
      results::CsvRecord r(u, 1);
      r.num(v);
      r.end();
    });
    float back = 0;
    // Parsed straight to float, because the digits are only enough to single out a float: 0.1 read
    // as a double is not the value of 0.1f.
    std::from_chars(out.data(), out.data() + out.size() - 1, back);
    EXPECT_EQ(back, v) << out;
  }
}

TEST(CsvRecord, WritesTheShortestForm) {
  const std::string out = csv([](format::Units& u) {
    results::CsvRecord r(u, 1);
    // 2147483648 does not fit an int, so the least value is reached by a subtraction.
    r.num(0.1).num(0.1f).num(1e16).num(-0.0).num(2.5).num(std::int32_t{-2147483647 - 1}).num(std::int32_t{0});
    r.end();
  });
  // 0.1f is its own shortest form as a float, not the digits of its double.
  EXPECT_EQ(out, "0.1,0.1,1e+16,-0,2.5,-2147483648,0\n");
}

TEST(CsvRecord, NonFiniteNumbersAreNanInfAndMinusInf) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string out = csv([&](format::Units& u) {
    results::CsvRecord r(u, 1);
    // A NaN with its sign flipped must still print as nan, whereas infinity keeps its minus.
    r.num(std::numeric_limits<double>::quiet_NaN()).num(-std::numeric_limits<double>::quiet_NaN());
    r.num(inf).num(-inf).num(std::numeric_limits<float>::quiet_NaN()).num(-std::numeric_limits<float>::infinity());
    r.end();
  });
  EXPECT_EQ(out, "nan,nan,inf,-inf,nan,-inf\n");
}

TEST(CsvRecord, EmptyFieldsKeepTheirPlaceAndRecordsEndAsTheUnitsDo) {
  const auto body = [](format::Units& u) {
    results::write_csv_header(u, 1, "a,b,c");
    results::CsvRecord r(u, 1);
    // Three fields give two commas, so the empty ones at both ends still show: ,2,
    r.empty().num(std::int32_t{2}).empty();
    r.end();
    results::CsvRecord s(u, 1);
    // A record of one empty field has no separator and comes out as a bare line end.
    s.empty();
    s.end();
  };
  EXPECT_EQ(csv(body), "a,b,c\n,2,\n\n");
  EXPECT_EQ(csv(body, true), "a,b,c\r\n,2,\r\n\r\n");
}

}  // namespace
