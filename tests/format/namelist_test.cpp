// Namelist input and the namelist output form, on a small group of every shape:
// real and integer scalars, real and integer vectors, and a real matrix.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "format/format.h"

namespace {

using format::Member;
using T = Member::Type;

// The variables a test group reads into. Its starting values differ from element to element within
// each array, so a value stored in the wrong element, or an element overwritten by mistake, shows
// in a comparison of the whole struct.
struct Vars {
  double aexp = -1;
  double alphat[10];
  std::int32_t l = -1;
  std::int32_t ntp[7];
  double t[3 * 4];  // t(3,4), first index fastest

  // Gives alphat 100 to 109, ntp -1 to -7 and t 1000 to 1011. The expected side of a case starts
  // from these same values, so elements that a case does not change must still hold them after the
  // read.
  Vars() {
    for (int i = 0; i < 10; ++i) alphat[i] = 100 + i;
    for (int i = 0; i < 7; ++i) ntp[i] = -(i + 1);
    for (int i = 0; i < 12; ++i) t[i] = 1000 + i;
  }
  // Takes one-based subscripts as the input text writes them. The first one runs fastest over
  // three rows, so tt(2, 3) is t[(3 - 1) * 3 + (2 - 1)], which is t[7].
  double& tt(int m, int n) { return t[(n - 1) * 3 + (m - 1)]; }
  // Comparing raw bytes needs a struct without padding. It has none because l and the seven
  // elements of ntp take 32 bytes together, which leaves t aligned for double. A new field must
  // keep this, or equal values could compare as different.
  bool operator==(const Vars& o) const {
    // Bitwise, so that a changed sign of zero or a NaN shows.
    return std::memcmp(this, &o, sizeof *this) == 0;
  }
};

// Ties the variables to the member table that describes them: name, rank, extents and address,
// with rank 0 and extents {1, 1} for a scalar. The addresses point into v of the same object, so a
// copy would still describe the variables of the object it was copied from. Pass it by reference.
struct TestGroup {
  Vars v;
  Member members[5] = {
      {"aexp", 0, {1, 1}, &v.aexp}, {"alphat", 1, {10, 1}, v.alphat}, {"l", 0, {1, 1}, &v.l}, {"ntp", 1, {7, 1}, v.ntp},
      {"t", 2, {3, 4}, v.t},
  };
  // Builds a new group on each call, so a test that sets problem or given on its own group leaves
  // later calls unaffected.
  format::Group group() const { return {"D2430", members}; }
};

// What a single read leaves behind, apart from the variables: its status, and the place in the
// input where the following read would start.
struct Outcome {
  int status;
  std::string next;  // the record the next read would get, or "<eof>"
};

// Reads one group from text through a new set of units, so cases share no input position. The
// variables arrive in g. The status must be taken before next_record is called, because that call
// itself consumes a record.
Outcome read_one(std::string_view text, TestGroup& g) {
  format::Units units("test");
  units.open_memory_in(5, text);
  Outcome r;
  r.status = format::read_group(units, 5, g.group());
  std::string_view rec;
  // The record is copied into a string because units, and with it whatever storage the view may
  // refer to, ends when this function returns.
  r.next = units.in(5).next_record(rec) ? std::string(rec) : "<eof>";
  return r;
}

// One input text with everything the read must do to it. The expected variables are given as a
// change to the starting values, not in full, so a case names only the elements it expects to be
// assigned.
struct ReadCase {
  const char* what;
  const char* text;
  int status;
  std::function<void(Vars&)> change;  // applied to the starting values
  // With this default a case also checks that the read used up the whole text. Cases that expect
  // another record here set it themselves.
  const char* next = "<eof>";
};

// For cases in which no variable may change, whether the read succeeds with nothing to assign or
// fails before its first assignment.
void nothing(Vars&) {}

// The expected result of a number too large for a double: -1e400 is read as minus infinity with
// status 0, while the word inf in the input is an error.
const double inf = std::numeric_limits<double>::infinity();

// The table is built once, on the first call. For a failing case, change describes what was
// assigned before the error, because a failed read does not undo its earlier assignments. In
// "integer too large", for example, ntp(1) becomes 1 and ntp(2) keeps -2.
const std::vector<ReadCase>& read_cases() {
  static const std::vector<ReadCase> cases = {
      // Heading search.
      {"empty file", "", format::read_eof, nothing},
      {"no heading", "title\nl = 3 /\n", format::read_eof, nothing},
      {"only another group", "&OTHER l=5 /\n", format::read_eof, nothing},
      {"other group skipped", "&OTHER l=5 /\n&D2430 l=3 /\n", 0, [](Vars& v) { v.l = 3; }},
      {"longer name skipped", "&D24301 l=5 /\n&D2430 l=3 /\n", 0, [](Vars& v) { v.l = 3; }},
      {"lower-case name", "&d2430 l=3 /\n", 0, [](Vars& v) { v.l = 3; }},
      {"dollar heading and end", "$D2430 l=3 $END\n", 0, [](Vars& v) { v.l = 3; }},
      {"ampersand end", "&D2430 l=3 &end\n", 0, [](Vars& v) { v.l = 3; }},
      {"heading in a comment", "! &D2430 l=9 /\n&D2430 l=3 /\n", 0, [](Vars& v) { v.l = 3; }},
      {"heading at record end", "&D2430\nl=3\n/\n", 0, [](Vars& v) { v.l = 3; }},
      {"heading then comma", "&D2430, l=3 /\n", 0, [](Vars& v) { v.l = 3; }},
      {"heading then slash", "&D2430/\n", 0, nothing},
      {"heading then comment", "&D2430! the case\n l=3 /\n", 0, [](Vars& v) { v.l = 3; }},
      {"text before the heading", "title & more\n&D2430 l=3 /\n", 0, [](Vars& v) { v.l = 3; }},

      // Assignments and separators.
      {"five copies", "&D2430 alphat = 5*1.0 /", 0,
       [](Vars& v) {
         // Five copies fill alphat(1) to alphat(5); the other five elements keep 105 to 109.
         for (int i = 0; i < 5; ++i) v.alphat[i] = 1.0;
       }},
      {"null between commas", "&D2430 alphat = 1.0, , 3.0 /", 0,
       [](Vars& v) {
         // The empty place between the commas is a null value: it passes alphat(2) without
         // assigning it, so that element keeps 101 and 3.0 goes to alphat(3).
         v.alphat[0] = 1.0;
         v.alphat[2] = 3.0;
       }},
      {"section with copies", "&D2430 alphat(3:4) = 2*7.0 /", 0, [](Vars& v) { v.alphat[2] = v.alphat[3] = 7.0; }},
      {"too many copies", "&D2430 alphat = 11*0.0 /", format::read_error,
       [](Vars& v) {
         // Ten of the eleven copies find an element and are stored. The error comes only with the
         // eleventh.
         for (double& a : v.alphat) a = 0.0;
       }},
      {"eleven values", "&D2430 alphat = 1,2,3,4,5,6,7,8,9,10,11 /", format::read_error,
       [](Vars& v) {
         for (int i = 0; i < 10; ++i) v.alphat[i] = i + 1;
       }},
      {"copies past a section", "&D2430 alphat(9:) = 3*2.0 /", format::read_error,
       [](Vars& v) { v.alphat[8] = v.alphat[9] = 2.0; }},
      {"member named twice", "&D2430 l = 1, aexp = 2, l = 5 /", 0,
       [](Vars& v) {
         v.l = 5;
         v.aexp = 2;
       }},
      {"element named twice", "&D2430 alphat = 1, 2, alphat(2) = 9 /", 0,
       [](Vars& v) {
         // The second assignment starts again at the element it names, so alphat(2) is first 2 and
         // then 9.
         v.alphat[0] = 1;
         v.alphat[1] = 9;
       }},
      {"every separator", "&D2430 alphat = 1 2\n 3;4 ; 5\t6,\n7 ,8\n\n  9 /", 0,
       [](Vars& v) {
         // Nine values reach nine consecutive elements, so none of these separators may count as a
         // null value: not a semicolon with blanks around it, a comma at the end of a record, or
         // an empty record. alphat(10) keeps 109.
         for (int i = 0; i < 9; ++i) v.alphat[i] = i + 1;
       }},
      {"comment after a value", "&D2430 l = 3 ! not / the end\n aexp = 4 /", 0,
       [](Vars& v) {
         // The slash stands inside the comment, which runs to the end of its record. If it were
         // taken as the end mark, aexp would keep -1.
         v.l = 3;
         v.aexp = 4;
       }},
      {"trailing comma", "&D2430 aexp = 1, /", 0, [](Vars& v) { v.aexp = 1; }},
      {"trailing comma on the next record", "&D2430 aexp = 1\n, l = 2 /", 0,
       [](Vars& v) {
         // The comma that opens the second record only ends the value 1. If it counted as a
         // further null value, the read would fail as it does for two commas after a scalar.
         v.aexp = 1;
         v.l = 2;
       }},
      {"two commas after a scalar", "&D2430 aexp = 1,, /", format::read_error, [](Vars& v) { v.aexp = 1; }},
      {"null right after the equals sign", "&D2430 aexp = , l = 2 /", 0, [](Vars& v) { v.l = 2; }},
      {"empty value list", "&D2430 aexp = l = 2 /", 0, [](Vars& v) { v.l = 2; }},
      {"r star nulls", "&D2430 alphat = 3*, 4.0 /", 0, [](Vars& v) { v.alphat[3] = 4.0; }},
      {"r star nulls on a scalar", "&D2430 aexp = 2* /", format::read_error, nothing},
      {"repeat count zero", "&D2430 alphat = 0*1.0 /", format::read_error, nothing},
      {"asterisk without count", "&D2430 alphat = *1.0 /", format::read_error, nothing},
      {"no blanks around equals", "&D2430 l=3,aexp=2/", 0,
       [](Vars& v) {
         v.l = 3;
         v.aexp = 2;
       }},
      {"end mark right after a value", "&D2430 l=3&END\n", 0, [](Vars& v) { v.l = 3; }},

      // Value forms.
      {"integer into a real", "&D2430 aexp = 5 /", 0, [](Vars& v) { v.aexp = 5.0; }},
      {"D exponent", "&D2430 aexp = 1.5D2 /", 0, [](Vars& v) { v.aexp = 150.0; }},
      {"sign exponent", "&D2430 aexp = 1.5-3 /", 0, [](Vars& v) { v.aexp = 0.0015; }},
      {"plus sign exponent", "&D2430 aexp = 25+1 /", 0, [](Vars& v) { v.aexp = 250.0; }},
      {"point first", "&D2430 aexp = -.5e+1 /", 0, [](Vars& v) { v.aexp = -5.0; }},
      {"point last", "&D2430 aexp = +7. /", 0, [](Vars& v) { v.aexp = 7.0; }},
      {"nearest double", "&D2430 aexp = 0.1 /", 0, [](Vars& v) { v.aexp = 0.1; }},
      {"negative zero", "&D2430 aexp = -0.0 /", 0, [](Vars& v) { v.aexp = -0.0; }},
      {"lower-case exponent", "&D2430 aexp = 2.5e-1 /", 0, [](Vars& v) { v.aexp = 0.25; }},
      {"overflow to infinity", "&D2430 aexp = -1e400 /", 0, [](Vars& v) { v.aexp = -inf; }},
      {"underflow to zero", "&D2430 aexp = 1e-400 /", 0, [](Vars& v) { v.aexp = 0.0; }},
      {"smallest subnormal", "&D2430 aexp = 4.9406564584124654e-324 /", 0,
       [](Vars& v) { v.aexp = std::numeric_limits<double>::denorm_min(); }},
      {"exponent without digits", "&D2430 aexp = 2.5E /", format::read_error, nothing},
      {"two points", "&D2430 aexp = 1.2.3 /", format::read_error, nothing},
      {"trailing letter", "&D2430 aexp = 1x /", format::read_error, nothing},
      {"lone sign", "&D2430 aexp = - /", format::read_error, nothing},
      {"lone point", "&D2430 aexp = . /", format::read_error, nothing},
      {"infinity word", "&D2430 aexp = inf /", format::read_error, nothing},
      {"integers", "&D2430 ntp = +5, -7, 2147483647, -2147483648, 0 /", 0,
       [](Vars& v) {
         v.ntp[0] = 5;
         v.ntp[1] = -7;
         v.ntp[2] = 2147483647;
         // Written as a difference because 2147483648 does not fit a 32-bit int, so the literal
         // with a minus sign would have a wider type.
         v.ntp[3] = -2147483647 - 1;
         v.ntp[4] = 0;
       }},
      {"integer too large", "&D2430 ntp = 1, 2147483648 /", format::read_error, [](Vars& v) { v.ntp[0] = 1; }},
      {"real into an integer", "&D2430 l = 3.0 /", format::read_error, nothing},
      {"exponent into an integer", "&D2430 l = 3e1 /", format::read_error, nothing},
      {"double sign", "&D2430 l = +-3 /", format::read_error, nothing},

      // Qualifiers.
      {"matrix element", "&D2430 t(2,3) = 5.0 /", 0, [](Vars& v) { v.tt(2, 3) = 5.0; }},
      {"matrix column", "&D2430 t(:,2) = 3*1.0 /", 0,
       [](Vars& v) {
         // A column is contiguous: t(:,2) is t[3] to t[5].
         for (int m = 1; m <= 3; ++m) v.tt(m, 2) = 1.0;
       }},
      {"matrix row", "&D2430 t(1,:) = 1,2,3,4 /", 0,
       [](Vars& v) {
         // A row is not contiguous: t(1,:) is t[0], t[3], t[6] and t[9], so the reader has to step
         // by the column length.
         for (int n = 1; n <= 4; ++n) v.tt(1, n) = n;
       }},
      {"matrix block in element order", "&D2430 t(2:3,3:4) = 1,2,3,4 /", 0,
       [](Vars& v) {
         // The first subscript runs fastest inside a section too, so the four values go down
         // column 3 and then down column 4: t[7], t[8], t[10] and t[11].
         v.tt(2, 3) = 1;
         v.tt(3, 3) = 2;
         v.tt(2, 4) = 3;
         v.tt(3, 4) = 4;
       }},
      {"whole matrix", "&D2430 t = 12*0.5 /", 0,
       [](Vars& v) {
         for (double& x : v.t) x = 0.5;
       }},
      {"stride", "&D2430 t(1:3:2, 4) = 8.0, 9.0 /", 0,
       [](Vars& v) {
         // The subscript 1:3:2 picks rows 1 and 3. The row between them, t(2,4), keeps 1010.
         v.tt(1, 4) = 8;
         v.tt(3, 4) = 9;
       }},
      {"negative stride", "&D2430 alphat(10:1:-3) = 1,2,3,4 /", 0,
       [](Vars& v) {
         // Counting down from 10 by 3 gives elements 10, 7, 4 and 1, and the values are assigned
         // in that order.
         v.alphat[9] = 1;
         v.alphat[6] = 2;
         v.alphat[3] = 3;
         v.alphat[0] = 4;
       }},
      {"omitted lower bound", "&D2430 alphat(:2) = 3*1 /", format::read_error,
       [](Vars& v) { v.alphat[0] = v.alphat[1] = 1; }},
      {"omitted upper bound", "&D2430 ntp(6:) = 1, 2 /", 0,
       [](Vars& v) {
         v.ntp[5] = 1;
         v.ntp[6] = 2;
       }},
      {"stride with omitted bounds", "&D2430 ntp(::3) = 3*0 /", 0, [](Vars& v) { v.ntp[0] = v.ntp[3] = v.ntp[6] = 0; }},
      {"blanks inside the qualifier", "&D2430 alphat( 2 : 3 ) = 2*0 /", 0,
       [](Vars& v) { v.alphat[1] = v.alphat[2] = 0; }},
      {"upper-case name", "&D2430 ALPHAT(2) = 1, L = 4 /", 0,
       [](Vars& v) {
         v.alphat[1] = 1;
         v.l = 4;
       }},
      {"subscript zero", "&D2430 alphat(0) = 1 /", format::read_error, nothing},
      {"subscript past the bound", "&D2430 alphat(11) = 1 /", format::read_error, nothing},
      {"section past the bound", "&D2430 alphat(5:11) = 1 /", format::read_error, nothing},
      {"negative subscript", "&D2430 alphat(-1) = 1 /", format::read_error, nothing},
      {"qualifier on a scalar", "&D2430 aexp(1) = 1 /", format::read_error, nothing},
      {"too few subscripts", "&D2430 t(1) = 1 /", format::read_error, nothing},
      {"too many subscripts", "&D2430 t(1,2,3) = 1 /", format::read_error, nothing},
      {"stride zero", "&D2430 alphat(1:2:0) = 1 /", format::read_error, nothing},
      {"unclosed qualifier", "&D2430 alphat(2 = 1 /", format::read_error, nothing},
      {"letter subscript", "&D2430 alphat(a) = 1 /", format::read_error, nothing},
      {"empty qualifier", "&D2430 alphat() = 1 /", format::read_error, nothing},
      {"values past an empty section", "&D2430 alphat(5:4) = 1 /", format::read_error, nothing},

      // Other failures: the values before them stay assigned.
      {"not a member", "&D2430 l = 3, bogus = 1 /", format::read_error, [](Vars& v) { v.l = 3; }},
      {"no equals sign", "&D2430 l 3 /", format::read_error, nothing},
      {"ampersand not END", "&D2430 l = 3 &D2430 /", format::read_error, [](Vars& v) { v.l = 3; }},
      {"end of file before the end mark", "&D2430 l = 3\n aexp = 2\n", format::read_error,
       [](Vars& v) {
         v.l = 3;
         v.aexp = 2;
       }},
      {"value where a name belongs", "&D2430 5 /", format::read_error, nothing},

      // Where the next read starts.
      {"rest of the end record ignored", "&D2430 l=3 / aexp=9\nNEXT\n", 0, [](Vars& v) { v.l = 3; }, "NEXT"},
      {"rest after &END ignored", "&D2430 l=3 &END aexp=9\nNEXT\n", 0, [](Vars& v) { v.l = 3; }, "NEXT"},
      {"after a failure in the first record", "&D2430 l = 3,, aexp=9 /\nNEXT\n", format::read_error,
       [](Vars& v) { v.l = 3; }, "NEXT"},
      {"after a failure in a later record", "&D2430 l=3\n bogus=1 /\nNEXT\n", format::read_error,
       [](Vars& v) { v.l = 3; }, "NEXT"},
      {"end mark alone on its record", "&D2430 l=3\n/\nNEXT\n", 0, [](Vars& v) { v.l = 3; }, "NEXT"},
  };
  return cases;
}

// Runs each case on a group of its own and compares all the variables, not just those the case
// names, so a stray assignment fails the case as well.
TEST(NamelistRead, Cases) {
  for (const ReadCase& c : read_cases()) {
    SCOPED_TRACE(c.what);
    TestGroup g;
    Vars want;
    c.change(want);
    Outcome r = read_one(c.text, g);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(g.v == want);
    EXPECT_EQ(r.next, c.next);
  }
}

// Each read continues where the last one left off, and members that a group
// does not name keep the values of the earlier group.
TEST(NamelistRead, GroupAfterGroup) {
  // Uses one set of units throughout, as the position in the input has to carry over from read to
  // read. The title records are taken with next_record between the groups, which shows that a
  // group read stops right after the record with its end mark.
  format::Units units("test");
  units.open_memory_in(5, "case 1\n&D2430 l=1 aexp=2 /\ncase 2\n&D2430 l=2 /\ncase 3\n");
  TestGroup g;
  std::string_view rec;
  ASSERT_TRUE(units.in(5).next_record(rec));
  EXPECT_EQ(format::read_group(units, 5, g.group()), 0);
  EXPECT_EQ(g.v.l, 1);
  ASSERT_TRUE(units.in(5).next_record(rec));
  EXPECT_EQ(rec, "case 2");
  EXPECT_EQ(format::read_group(units, 5, g.group()), 0);
  EXPECT_EQ(g.v.l, 2);
  // The second group does not name aexp, so it keeps the 2 that the first one gave it.
  EXPECT_EQ(g.v.aexp, 2.0);
  ASSERT_TRUE(units.in(5).next_record(rec));
  EXPECT_EQ(format::read_group(units, 5, g.group()), format::read_eof);
  // A second read at the end of the input reports the end again instead of failing in another way.
  EXPECT_EQ(format::read_group(units, 5, g.group()), format::read_eof);
}

// The carriage return must not reach a value, a separator or the record handed out next: "3," and
// "1.5" both stand directly before one, and NEXT must come back without it.
TEST(NamelistRead, RecordsWithCarriageReturns) {
  TestGroup g;
  Outcome r = read_one("&D2430\r\n l = 3,\r\n aexp = 1.5\r\n /\r\nNEXT\r\n", g);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(g.v.l, 3);
  EXPECT_EQ(g.v.aexp, 1.5);
  EXPECT_EQ(r.next, "NEXT");
}

// A repeat count has no range of its own: whatever its size, r*c assigns c up
// to the last designated element and then fails with too many values (the
// elements before stay assigned), and r* passes the last one the same way. So
// the size of a count past the elements never changes what a group assigns.
TEST(NamelistRead, ARepeatCountOfAnySizeFillsTheElementsAndThenFails) {
  // The counts lie on both sides of the 32-bit and 64-bit signed limits and far beyond them. A
  // count kept in 32 bits would turn 4294967297 into 1, which fits the nine elements and would
  // hide the error. The long run of zeros is still 11, so the number of digits must not decide
  // either.
  const char* const counts[] = {"11",
                                "21",
                                "2147483647",
                                "2147483648",
                                "4294967297",
                                "99999999999",
                                "9223372036854775807",
                                "9223372036854775808",
                                "00000000000000000000000000000000011",
                                "1000000000000000000000000000000000000000000000000000000000000000000000000000"};
  for (const char* count : counts) {
    for (const bool nulls : {false, true}) {
      // l stands before the failing member and aexp after it: l must become 4, while aexp must
      // keep -1 because the read stops at the error.
      const std::string text =
          std::string("&D2430 l = 4, alphat(2:) = ") + count + (nulls ? "*" : "*1.5") + ", aexp = 2 /";
      SCOPED_TRACE(text);
      TestGroup g;
      format::GroupProblem problem;
      format::Units units("test");
      units.open_memory_in(5, text);
      format::Group group = g.group();
      group.problem = &problem;
      EXPECT_EQ(format::read_group(units, 5, group), format::read_error);
      Vars want;
      want.l = 4;
      // alphat(2:) covers nine elements, so alphat(1) keeps 100. With null values the elements are
      // passed without being assigned, and all of them keep their starting values.
      if (!nulls)
        for (int i = 1; i < 10; ++i) want.alphat[i] = 1.5;
      EXPECT_TRUE(g.v == want);
      EXPECT_EQ(problem.what, format::GroupProblem::What::too_many);
      EXPECT_EQ(problem.name_text(), "alphat");
    }
  }
  // A count that fits exactly is no error, however it is written.
  TestGroup g;
  // The count is 9 behind a row of zeros, exactly the number of elements in alphat(2:).
  EXPECT_EQ(read_one("&D2430 alphat(2:) = 0000000000000000000000009*1.5 /", g).status, 0);
  EXPECT_EQ(g.v.alphat[0], 100);
  EXPECT_EQ(g.v.alphat[9], 1.5);
}

// The output form, on values whose list-directed forms are known.
struct WriteVars {
  double aexp = 0;
  double alctab[10] = {};
  std::int32_t iadjust = 0;
  std::int32_t ntp[7] = {};
  // Five values fill the first record of a member exactly, and the expected text then has a record
  // holding a single blank before the next member.
  double v5[5] = {1.0, 0.1, 123.456, 1.0e-5, -2.5e-3};
  // Zero and minus zero are equal under ==, yet the output has one zero followed by 2*-0. Runs
  // therefore have to be told apart by sign as well as by value.
  double z[3] = {0.0, -0.0, -0.0};
  // A run counts as one item on a record: 3*1, 2, 3, 4 and 5 make the five items of the first
  // record, and 6, 7, 8 and 2*9 go on the next.
  std::int32_t k[12] = {1, 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9};
  // Eleven values show both record lengths: five on the record with the name and six on the one
  // after it. That fills the second record too, so another blank record follows.
  std::int32_t m11[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  // The four ones cover the first two columns of a 2 by 3 matrix and are written as one run, 4*,
  // so runs follow storage order across column ends.
  double tt[2 * 3] = {1.0, 1.0, 1.0, 1.0, 2.0, 2.0};
};

// Compares the output character by character, with widths, blanks and record breaks included. The
// group name is passed in lower case to show that it is written in upper case, as the member names
// are.
TEST(NamelistWrite, OutputForm) {
  WriteVars w;
  const Member members[] = {
      {"aexp", 0, {1, 1}, &w.aexp}, {"alctab", 1, {10, 1}, w.alctab}, {"iadjust", 0, {1, 1}, &w.iadjust},
      {"ntp", 1, {7, 1}, w.ntp},    {"v5", 1, {5, 1}, w.v5},          {"z", 1, {3, 1}, w.z},
      {"k", 1, {12, 1}, w.k},       {"m11", 1, {11, 1}, w.m11},       {"tt", 2, {2, 3}, w.tt},
  };
  format::Units units("test", false);
  units.open_memory_out(3);
  format::write_group(units, 3, {"d2430", members});
  const char* want =
      "&D2430\n"
      " AEXP=  0.0000000000000000     ,\n"
      " ALCTAB= 10*0.0000000000000000       ,\n"
      " IADJUST=          0,\n"
      " NTP= 7*0          ,\n"
      " V5=  1.0000000000000000     , 0.10000000000000001     ,  123.45600000000000     ,"
      " 1.00000000000000008E-005,-2.50000000000000005E-003,\n"
      " \n"
      " Z=  0.0000000000000000     , 2*-0.0000000000000000      ,\n"
      " K= 3*1          ,          2,          3,          4,          5,\n"
      "           6,          7,          8, 2*9          ,\n"
      " M11=          1,          2,          3,          4,          5,\n"
      "           6,          7,          8,          9,         10,         11,\n"
      " \n"
      " TT= 4*1.0000000000000000       , 2*2.0000000000000000       ,\n"
      " /\n";
  EXPECT_EQ(units.memory_out(3), want);
}

// With true as the second argument, every record ends in CR LF, the closing slash included.
TEST(NamelistWrite, CarriageReturnLineEnds) {
  double a = 0;
  const Member members[] = {{"aexp", 0, {1, 1}, &a}};
  format::Units units("test", true);
  units.open_memory_out(3);
  format::write_group(units, 3, {"D2430", members});
  EXPECT_EQ(units.memory_out(3), "&D2430\r\n AEXP=  0.0000000000000000     ,\r\n /\r\n");
}

// What the output form writes, the reader takes back bit for bit.
TEST(NamelistWrite, ReadsBack) {
  // The values chosen are hard to carry through text: a third, a negative zero, doubles near both
  // ends of the range, the smallest subnormal and the lowest 32-bit integer. The elements not set
  // here keep their starting values and make the trip too.
  TestGroup out;
  out.v.aexp = -2.5e-3;
  out.v.alphat[3] = 1.0 / 3.0;
  out.v.alphat[4] = -0.0;
  out.v.alphat[5] = 1.0e-300;
  out.v.alphat[6] = 1.7976931348623157e308;
  out.v.l = -2147483647 - 1;
  out.v.tt(2, 2) = 4.9406564584124654e-324;
  format::Units units("test", false);
  units.open_memory_out(3);
  format::write_group(units, 3, out.group());
  std::string text = units.memory_out(3);
  TestGroup in;  // starts from other values than out
  // Both groups are built with the same starting values. Without clearing this one first, an
  // element that the reader failed to assign would still match.
  in.v.aexp = 0;
  in.v.l = 0;
  for (double& x : in.v.alphat) x = 0;
  for (std::int32_t& x : in.v.ntp) x = 0;
  for (double& x : in.v.t) x = 0;
  Outcome r = read_one(text, in);
  EXPECT_EQ(r.status, 0) << text;
  EXPECT_TRUE(in.v == out.v) << text;
}

}  // namespace

namespace {

// The flags of the members that a group gave: set by an assigned value only
// (null values assign none), left alone for the others, and set for what an
// erroneous group assigned before its error.
TEST(NamelistRead, GivenMembers) {
  // The flags stand in the order of the member table in TestGroup, one for each member and not one
  // for each element: t(2,3) = 7 alone sets the flag of t.
  struct GivenCase {
    const char* text;
    int status;
    bool given[5];  // aexp, alphat, l, ntp, t
  };
  // In the case with bogus, alphat and t are flagged because they were assigned before the error,
  // while l after it is not.
  const GivenCase cases[] = {
      {"&D2430 aexp = 1.5, t(2,3) = 7 /", 0, {true, false, false, false, true}},
      {"&D2430 alphat = , , , l = 4 /", 0, {false, false, true, false, false}},
      {"&D2430 alphat = 3*, ntp(2:3) = 2*5 /", 0, {false, false, false, true, false}},
      {"&D2430 alphat(4) = 1.0 t = 1, bogus = 2, l = 3 /", 1, {false, true, false, false, true}},
      {"&D2430 /", 0, {false, false, false, false, false}},
  };
  for (const GivenCase& c : cases) {
    TestGroup g;
    // Cleared for each case, since a read sets flags but does not clear those already set.
    bool given[5] = {false, false, false, false, false};
    format::Units units("test");
    units.open_memory_in(5, c.text);
    format::Group group = g.group();
    group.given = given;
    EXPECT_EQ(format::read_group(units, 5, group), c.status) << c.text;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(given[i], c.given[i]) << c.text << ": member " << g.members[i].name;
  }
  // A flag already set stays set; no span, no flags.
  TestGroup g;
  bool given[5] = {true, true, true, true, true};
  format::Units units("test");
  units.open_memory_in(5, "&D2430 l = 2 /\n&D2430 l = 3 /");
  format::Group group = g.group();
  group.given = given;
  EXPECT_EQ(format::read_group(units, 5, group), 0);
  // Only l is named in this group, so the other four flags show that a read leaves set flags
  // alone.
  for (bool b : given) EXPECT_TRUE(b);
  // g.group() makes a group without given, and the read must still assign l from the second group
  // of the text.
  EXPECT_EQ(format::read_group(units, 5, g.group()), 0);
  EXPECT_EQ(g.v.l, 3);
}

}  // namespace
