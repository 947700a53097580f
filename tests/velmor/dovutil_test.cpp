// dovutil: file opening with its fatal messages, array columns, the date string,
// spacing laws and the reporting assertion.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "format/read.h"
#include "format/units.h"
#include "format/write.h"
#include "tests/support/process.h"
#include "velmor/dovutil.h"

namespace {

using testsupport::TempDir;

// Exercises the velmor helper routines one at a time and checks what they write, store or throw.
// Console catches unit 6 in memory, so a test can verify a fatal message as well as its absence.
// The file-opening tests combine it with a temporary directory, and the failing ones with
// endstatus, which turns the RunEnd exception into a number. Each test builds its own objects, so
// the tests can run in any order.
struct Console {
  format::Units units{"velmor", false};  // records end with a line feed
  Console() { units.open_memory_out(6); }
  const std::string& text() { return units.memory_out(6); }
};

// The status of the run end that f throws, or -1 when it returns.
template <class F>
int endstatus(F f) {
  // Only RunEnd is caught; another exception passes through and fails the test. The -1 keeps a
  // normal return apart from status 0, which the failed opens use.
  try {
    f();
  } catch (const format::RunEnd& end) {
    return end.status;
  }
  return -1;
}

TEST(OpenInputFile, MissingFileWritesFatalMessageAndEndsNormally) {
  TempDir dir;
  Console c;
  const std::string name = (dir / "deck1").string();
  // The name arrives padded with blanks, as from a fixed-length field; the padding must not reach
  // the message.
  EXPECT_EQ(endstatus([&] { velmor::openinputfile(c.units, 5, name + "    "); }), 0);
  EXPECT_EQ(c.text(), " FATAL ERROR. Unable to open " + name + "\n");
}

TEST(OpenInputFile, MissingFileWithExtensionNamesThePlainName) {
  TempDir dir;
  Console c;
  const std::string name = (dir / "deck1").string();
  EXPECT_EQ(endstatus([&] { velmor::openinputfile(c.units, 5, name, "dat"); }), 0);
  EXPECT_EQ(c.text(), " FATAL ERROR. Unable to open " + name + "\n");
}

TEST(OpenInputFile, FallsBackToTheNameWithExtension) {
  TempDir dir;
  testsupport::write_file(dir / "deck1.dat", "first card\n");
  Console c;
  // Leading blanks of the extension move behind it, where they are not part of the name.
  velmor::openinputfile(c.units, 5, (dir / "deck1").string() + "  ", "  dat");
  // Exactly the ten characters of the A10 field with no terminator, so the string below is built
  // with an explicit length.
  char card[10];
  constexpr format::Format a10{"(A10)"};
  format::read(c.units, 5, a10, {format::Ref::text(card, 10)});
  EXPECT_EQ(std::string(card, 10), "first card");
  EXPECT_EQ(c.text(), "");
}

TEST(OpenInputFile, ExistingFileNeedsNoExtension) {
  TempDir dir;
  testsupport::write_file(dir / "deck1", "x\n");
  Console c;
  velmor::openinputfile(c.units, 5, (dir / "deck1").string(), "dat");
  EXPECT_EQ(c.units.name(5), (dir / "deck1").string());
  EXPECT_EQ(c.text(), "");
}

TEST(OpenOutputFile, UnwritablePlaceWritesFatalMessageAndEndsNormally) {
  TempDir dir;
  Console c;
  // The directory "missing" is never created, so the file cannot be created inside it.
  const std::string name = (dir / "missing" / "velmor.out").string();
  EXPECT_EQ(endstatus([&] { velmor::openoutputfile(c.units, 7, name + " "); }), 0);
  EXPECT_EQ(c.text(), " FATAL ERROR! Unable to open " + name + "\n");
}

TEST(OpenOutputFile, ReplacesAnOldFileAndKeepsAFileItAlreadyHolds) {
  TempDir dir;
  const std::string name = (dir / "velmor.out").string();
  testsupport::write_file(name, "old report\n");
  {
    format::Units units("velmor", false);
    velmor::openoutputfile(units, 7, name);
    format::write_list(units, 7, {"first"});
    // The same name apart from trailing blanks: the unit keeps its open file, so "first" survives.
    // The earlier open did discard "old report".
    velmor::openoutputfile(units, 7, name + "  ");
    format::write_list(units, 7, {"second"});
    // The file has to be closed before it is read back below.
    EXPECT_EQ(units.close_all(0), 0);
  }
  EXPECT_EQ(testsupport::read_file(name), " first\n second\n");
}

TEST(PrintArrays, ColumnsOfTenWithOptionalArrays) {
  Console c;
  // Fields are ten wide with six decimals. 10.000000 fits, but 1000.000000 needs eleven
  // characters, so that field is filled with asterisks.
  const std::vector<float> x{1.5f, -0.25f}, y{2.0f, 10.0f}, a1{0.125f, 1000.0f}, a2{-1.0f, 0.0f};
  velmor::printarrays(c.units, 6, x, y);
  velmor::printarrays(c.units, 6, x, y, a1, a2);
  EXPECT_EQ(c.text(),
            "   1.500000  2.000000\n"
            "  -0.250000 10.000000\n"
            "   1.500000  2.000000  0.125000 -1.000000\n"
            "  -0.250000 10.000000**********  0.000000\n");
}

TEST(PrintArrays, NumberedLinesCarryTheIndexInFiveColumns) {
  Console c;
  std::vector<float> x(12, 0.5f), y(12, 2.0f), a1(12, 3.0f);
  velmor::printarraysnumbered(c.units, 6, x, y, a1);
  std::string want;
  for (int i = 1; i <= 12; ++i) {
    // One blank plus an index right-aligned in five columns makes six characters: five blanks
    // before a single digit, four before 10 to 12.
    want += std::string(i < 10 ? 5 : 4, ' ') + std::to_string(i) + "  0.500000  2.000000  3.000000\n";
  }
  EXPECT_EQ(c.text(), want);
}

TEST(PrintArrays, ShortestArraySetsTheLineCount) {
  Console c;
  const std::vector<float> x{1.0f, 2.0f, 3.0f}, y{1.0f, 2.0f}, a1{4.0f, 5.0f, 6.0f};
  velmor::printarrays(c.units, 6, x, y, a1);
  EXPECT_EQ(c.text(), "   1.000000  1.000000  4.000000\n   2.000000  2.000000  5.000000\n");
}

std::string datetime(int hour, int minute, int day, int month, int year) {
  std::tm when{};
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_mday = day;
  // std::tm counts months from 0 and years from 1900, so December 2026 is stored as 11 and 126.
  when.tm_mon = month - 1;
  when.tm_year = year - 1900;
  // The result fills all 15 characters and leaves no room for a terminator.
  char str[15];
  velmor::getdatetimestr(str, when);
  return std::string(str, 15);
}

TEST(GetDateTimeStr, HourMinuteDayMonthYear) {
  EXPECT_EQ(datetime(14, 5, 21, 12, 2026), "14:05 21Dec2026");
  // Hour and minute are padded with zeros, the day with a blank.
  EXPECT_EQ(datetime(0, 0, 1, 1, 2000), "00:00  1Jan2000");
  EXPECT_EQ(datetime(9, 59, 30, 6, 1999), "09:59 30Jun1999");
}

TEST(GetDateTimeStr, CurrentTimeHasTheSameShape) {
  char str[15];
  velmor::getdatetimestr(str);
  const std::string s(str, 15);
  EXPECT_EQ(s[2], ':');
  // The month sits at offsets 8 to 10, after the time, a blank and the two-character day; the year
  // takes 11 to 14.
  EXPECT_NE(std::string("JanFebMarAprMayJunJulAugSepOctNovDec").find(s.substr(8, 3)), std::string::npos);
  EXPECT_GE(std::stoi(s.substr(11, 4)), 2024);
}

TEST(FillArray, LinearSpacingIsTheDefaultAndTheFallback) {
  std::vector<float> x(5, -9.0f);
  velmor::fillarray(0.0f, 1.0f, x);
  EXPECT_EQ(x, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
  std::vector<float> y(5, -9.0f);
  // Mode 7 selects no law and falls back to equal steps, here -1 because the end lies below the
  // start.
  velmor::fillarray(2.0f, -2.0f, y, 7);
  EXPECT_EQ(y, (std::vector<float>{2.0f, 1.0f, 0.0f, -1.0f, -2.0f}));
}

TEST(FillArray, TwoEntriesSetOnlyTheEnds) {
  for (int mode : {1, 2, 3, 4}) {
    std::vector<float> x{-9.0f, -9.0f};
    velmor::fillarray(3.0f, 4.0f, x, mode);
    EXPECT_EQ(x, (std::vector<float>{3.0f, 4.0f})) << "mode " << mode;
  }
}

TEST(FillArray, CosineAndSineLaws) {
  // Midpoint t = 0.5: 0.5*(1 - cos(pi/2)), 1 - cos(pi/4), sin(pi/4).
  struct Case {
    int mode;
    float mid;
  } cases[] = {{2, 0.5f}, {3, 0.29289322f}, {4, 0.70710678f}};
  for (const Case& k : cases) {
    std::vector<float> x(3, -9.0f);
    velmor::fillarray(0.0f, 2.0f, x, k.mode);
    EXPECT_EQ(x[0], 0.0f);
    // The law is scaled by the range of 2, so mode 3 gives about 0.586 and mode 4 about 1.414. The
    // ends are compared exactly, the midpoint only to float rounding.
    EXPECT_NEAR(x[1], 2.0f * k.mid, 2e-7f) << "mode " << k.mode;
    EXPECT_EQ(x[2], 2.0f);
  }
  // Mode 2 clusters towards both ends, mode 3 towards the start, mode 4 the end.
  std::vector<float> x(11);
  // With 11 entries, equal steps would put x[1] at 0.1 and x[9] at 0.9. Mode 2 gives about 0.024
  // and 0.976, mode 3 0.012 and 0.844, mode 4 0.156 and 0.988.
  velmor::fillarray(0.0f, 1.0f, x, 2);
  EXPECT_LT(x[1], 0.1f);
  EXPECT_GT(x[9], 0.9f);
  velmor::fillarray(0.0f, 1.0f, x, 3);
  EXPECT_LT(x[1], 0.1f);
  EXPECT_LT(x[9], 0.9f);
  velmor::fillarray(0.0f, 1.0f, x, 4);
  EXPECT_GT(x[1], 0.1f);
  EXPECT_GT(x[9], 0.9f);
}

TEST(FillArray, EmptyAndSingleEntry) {
  std::vector<float> none;
  // An empty array has neither a first nor a last entry to set, and the call must simply return.
  velmor::fillarray(1.0f, 2.0f, none);
  std::vector<float> one{-9.0f};
  velmor::fillarray(1.0f, 2.0f, one);
  EXPECT_EQ(one[0], 2.0f);  // x(n) = b is set after x(1) = a
}

TEST(DovAssert, ReportsOnlyAFalseConditionAndGoesOn) {
  Console c;
  velmor::dovassert(c.units, true, "never shown");
  EXPECT_EQ(c.text(), "");
  // Without a message only the first line is written, so the two failing calls produce three
  // lines.
  velmor::dovassert(c.units, false);
  velmor::dovassert(c.units, false, "NHT out of range");
  EXPECT_EQ(c.text(), " Assertion failed.\n Assertion failed.\n NHT out of range\n");
}

}  // namespace
