// Units: text files, the console, tapes, and the failures of each.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "format/read.h"
#include "format/write.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;

constexpr format::Format line{"(A)"};

// Runs body, which must end the run; returns the status and what it wrote to
// standard error.
template <class Body>
std::pair<int, std::string> ended(Body body) {
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    body();
  } catch (const format::RunEnd& e) {
    status = e.status;
  }
  return {status, testing::internal::GetCapturedStderr()};
}

TEST(Units, TextFilesRoundTrip) {
  ts::TempDir dir;
  std::string name = (dir / "report.out").string();
  {
    format::Units u("test", false);
    EXPECT_EQ(u.name(6), "console");
    ASSERT_TRUE(u.open_replace(6, name + "   "));  // trailing blanks are not part of a name
    EXPECT_EQ(u.name(6), name);
    format::write(u, 6, line, {"first"});
    std::string wide(200000, 'w');  // more than one buffer
    format::write(u, 6, line, {std::string_view(wide)});
    EXPECT_EQ(u.close_all(0), 0);
    EXPECT_FALSE(u.is_open(6));
  }
  std::string text = ts::read_file(name);
  EXPECT_EQ(text, "first\n" + std::string(200000, 'w') + "\n");

  format::Units u("test", false);
  ASSERT_TRUE(u.open_old(5, name));
  char s[5];
  format::read(u, 5, line, {format::Ref::text(s, 5)});
  EXPECT_EQ(std::string(s, 5), "first");
  EXPECT_EQ(u.in(5).record_number(), 1);
  // A failed open leaves the unit as it was.
  EXPECT_FALSE(u.open_old(5, (dir / "missing").string()));
  EXPECT_FALSE(u.open_old(5, dir.path().string()));  // a directory is not a text file
  EXPECT_FALSE(u.open_old(5, "   "));
  EXPECT_EQ(u.name(5), name);
  EXPECT_FALSE(u.open_replace(6, (dir / "no" / "such" / "dir").string()));
  EXPECT_EQ(u.name(6), "console");
  format::read(u, 5, line, {format::Ref::text(s, 5)});
  EXPECT_EQ(std::string(s, 5), "wwwww");
}

TEST(Units, CrLfFilesAndReopeningAReportStartsItAfresh) {
  ts::TempDir dir;
  std::string name = (dir / "velmor.out").string();
  format::Units u("test", true);
  ASSERT_TRUE(u.open_replace(6, name));
  format::write(u, 6, line, {"old report"});
  ASSERT_TRUE(u.open_replace(6, name));
  format::write(u, 6, line, {"new"});
  format::write_list(u, 6, {"x", 1});
  EXPECT_EQ(u.close_all(0), 0);
  EXPECT_EQ(ts::read_file(name), "new\r\n x           1\r\n");
}

TEST(Units, InputRecords) {
  format::Units u("test", false);
  struct Case {
    const char* text;
    std::vector<std::string> records;
  } cases[] = {
      {"", {}}, {"\n", {""}}, {"a\nb", {"a", "b"}}, {"a\r\n\r\nb\r\n", {"a", "", "b"}}, {"a\rb\n", {"a\rb"}},
  };
  for (const Case& c : cases) {
    u.open_memory_in(1, c.text);
    format::TextIn& in = u.in(1);
    std::vector<std::string> got;
    std::string_view r;
    while (in.next_record(r)) got.emplace_back(r);
    EXPECT_EQ(got, c.records) << c.text;
    EXPECT_TRUE(in.at_end());
  }
}

TEST(Units, ConsoleInputLineByLine) {
  ts::TempDir dir;
  std::string name = (dir / "stdin").string();
  ts::write_file(name, "deck.dat\r\n" + std::string(3000, 'n') + "\nlast");
  ASSERT_NE(std::freopen(name.c_str(), "rb", stdin), nullptr);
  format::Units u("test", false);
  EXPECT_EQ(u.name(5), "console");
  char s[80];
  format::read(u, 5, line, {format::Ref::text(s, 80)});
  EXPECT_EQ(std::string(s, 80), "deck.dat" + std::string(72, ' '));
  format::read(u, 5, line, {format::Ref::text(s, 80)});
  EXPECT_EQ(std::string(s, 80), std::string(80, 'n'));
  format::read(u, 5, line, {format::Ref::text(s, 80)});
  EXPECT_EQ(std::string(s, 4), "last");
  EXPECT_LT(format::read_status(u, 5, line, {format::Ref::text(s, 80)}), 0);
  std::fclose(stdin);
}

// A console record is bounded: one longer than 65536 characters (standard input
// that never ends, such as /dev/zero) ends the run. The line end is not part of
// the record; every other byte is, NUL included.
TEST(Units, ConsoleRecordLongerThanTheBoundEndsTheRun) {
  const std::size_t most = format::TextIn::max_console_record;
  ASSERT_EQ(most, 65536u);
  const std::string full(most, 'x');
  struct Case {
    std::string input;
    std::size_t length;  // of the record read, or 0: the run ends
  } cases[] = {
      {std::string("a\0b\n", 4), 3},
      {full + "\n", most},
      {full + "\r\n", most},
      {full, most},
      {full + "x\n", 0},
      {full + "\r", 0},  // no line feed follows: the carriage return is part of the record
      {full + "\rx\n", 0},
      {full + "x", 0},
      {std::string(5 * most, '\0'), 0},
  };
  ts::TempDir dir;
  std::string name = (dir / "stdin").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.size());
    ts::write_file(name, c.input);
    ASSERT_NE(std::freopen(name.c_str(), "rb", stdin), nullptr);
    format::Units u("test", false);
    std::string_view record;
    if (c.length > 0) {
      ASSERT_TRUE(u.in(5).next_record(record));
      EXPECT_EQ(record, std::string_view(c.input).substr(0, c.length));
      EXPECT_FALSE(u.in(5).next_record(record));
      continue;
    }
    auto [status, err] = ended([&] { u.in(5).next_record(record); });
    EXPECT_EQ(status, 2);
    EXPECT_EQ(err, "test: unit 5 (console): record longer than 65536 characters\n");
  }
  std::fclose(stdin);
}

TEST(Units, TapesFrameRecordsAndEndWhereMarked) {
  ts::TempDir dir;
  std::string name = (dir / "tarvex.f8").string();
  format::Units u("test", false);
  ASSERT_TRUE(u.open_tape(8, name));
  format::Tape& t = u.tape(8);
  double a[5] = {1, 2, 3, 4, 5}, b[2] = {-1, -2};
  t.write_record(a, sizeof a);
  t.write_record(b, 0);
  t.write_record(b, sizeof b);
  ASSERT_TRUE(t.rewind());
  double got[5] = {};
  EXPECT_EQ(t.read_record(got, sizeof got), 40);
  EXPECT_EQ(got[4], 5.0);
  EXPECT_EQ(t.read_record(got, sizeof got), 0);
  EXPECT_EQ(t.read_record(got, 8), 16);  // only the first value fits; the rest is skipped
  EXPECT_EQ(got[0], -1.0);
  EXPECT_EQ(got[1], 2.0);
  EXPECT_EQ(t.read_record(got, sizeof got), -1);

  // Mark the end after the first record, then write a new second one.
  ASSERT_TRUE(t.rewind());
  EXPECT_EQ(t.read_record(got, sizeof got), 40);
  ASSERT_TRUE(t.endfile());
  ASSERT_TRUE(t.rewind());
  EXPECT_EQ(t.read_record(got, sizeof got), 40);
  EXPECT_EQ(t.read_record(got, sizeof got), -1);
  t.write_record(b, sizeof b);
  ASSERT_TRUE(t.endfile());
  ASSERT_TRUE(t.rewind());
  EXPECT_EQ(t.read_record(got, sizeof got), 40);
  EXPECT_EQ(t.read_record(got, sizeof got), 16);
  EXPECT_EQ(t.read_record(got, sizeof got), -1);
  EXPECT_EQ(u.close_all(0), 0);

  // 48 + 24 bytes: 4-byte little-endian counts around the data.
  std::string bytes = ts::read_file(name);
  ASSERT_EQ(bytes.size(), 72u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x28\0\0\0", 4));
  EXPECT_EQ(bytes.substr(44, 4), std::string("\x28\0\0\0", 4));
  EXPECT_EQ(bytes.substr(48, 4), std::string("\x10\0\0\0", 4));
}

// A tape is sequential: the record written after a rewind, or after reads,
// becomes the last record of the file, and the records that followed it are
// gone. Operations: a digit writes a record of that many values, R rewinds, r
// reads a record, E marks the end of the file.
TEST(Units, TapeRecordWrittenAfterARewindOrAReadIsTheLast) {
  struct Case {
    const char* ops;
    std::vector<int> values;  // values in each record of the file afterwards
  } cases[] = {
      {"123", {1, 2, 3}},
      {"123R4", {4}},
      {"123Rr4", {1, 4}},
      {"123Rrr5", {1, 2, 5}},
      {"123Rrrr4", {1, 2, 3, 4}},
      {"123Rrrrr4", {1, 2, 3, 4}},  // a read at the end changes nothing
      {"123R45", {4, 5}},           // only the first write after the rewind cuts
      {"123RrE", {1}},
      {"123RrER", {1}},
      {"123R", {1, 2, 3}},  // a rewind alone ends nothing
      {"123RrrR", {1, 2, 3}},
      {"32R1Rr2", {1, 2}},
      {"123RE", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ops);
    ts::TempDir dir;
    std::string name = (dir / "tarvex.f9").string();
    format::Units u("test", false);
    ASSERT_TRUE(u.open_tape(9, name));
    format::Tape& t = u.tape(9);
    double v[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    double got[9];
    for (const char* op = c.ops; *op != '\0'; ++op) {
      if (*op == 'R')
        ASSERT_TRUE(t.rewind());
      else if (*op == 'E')
        ASSERT_TRUE(t.endfile());
      else if (*op == 'r')
        t.read_record(got, sizeof got);
      else
        t.write_record(v, 8 * (*op - '0'));
    }
    EXPECT_EQ(u.close_all(0), 0);
    auto walk = ts::tape_records(ts::read_file(name));
    ASSERT_TRUE(walk) << "the byte counts do not walk to the end of the file";
    std::vector<int> values;
    for (const std::string& r : *walk) values.push_back(static_cast<int>(r.size() / 8));
    EXPECT_EQ(values, c.values);
  }
}

// A tape on a device, which keeps nothing, can be rewound, ended and written.
TEST(Units, TapeOnADeviceHasNothingToCut) {
  if (!std::filesystem::exists("/dev/null")) GTEST_SKIP() << "no /dev/null";
  format::Units u("test", false);
  ASSERT_TRUE(u.open_tape(7, "/dev/null"));
  format::Tape& t = u.tape(7);
  double v[2] = {1, 2};
  t.write_record(v, sizeof v);
  ASSERT_TRUE(t.rewind());
  ASSERT_TRUE(t.endfile());
  t.write_record(v, sizeof v);
  ASSERT_TRUE(t.rewind());
  EXPECT_EQ(t.read_record(v, sizeof v), -1);
  t.write_record(v, sizeof v);
  EXPECT_EQ(u.close_all(0), 0);
}

TEST(Units, DamagedTapesReadAsTheirEnd) {
  ts::TempDir dir;
  std::string name = (dir / "tape").string();
  const std::string good = std::string("\x04\0\0\0", 4) + "abcd" + std::string("\x04\0\0\0", 4);
  const std::string damaged[] = {
      std::string("\x04\0\0", 3),                                            // cut inside a count
      std::string("\x04\0\0\0", 4) + "ab",                                   // cut inside the data
      std::string("\x04\0\0\0", 4) + "abcd" + std::string("\x05\0\0\0", 4),  // counts disagree
      std::string("\xff\xff\xff\x7f", 4) + "abcd",                           // a count past the end
      std::string("\xfc\xff\xff\xff", 4) + "abcd",                           // a negative count
  };
  for (const std::string& tail : damaged) {
    format::Units u("test", false);
    ASSERT_TRUE(u.open_tape(7, name));
    ts::write_file(name, good + tail);
    format::Tape& t = u.tape(7);
    char got[8] = {};
    EXPECT_EQ(t.read_record(got, 8), 4);
    EXPECT_EQ(std::string(got, 4), "abcd");
    EXPECT_EQ(t.read_record(got, 8), -1);
  }
}

TEST(Units, FailingWritesEndTheRunWithStatus2) {
  // Buffered output that the device refuses is found when the units close.
  {
    format::Units u("tarvex", false);
    ASSERT_TRUE(u.open_replace(3, "/dev/full"));
    format::write_list(u, 3, {"Reading from ", "x"});
    testing::internal::CaptureStderr();
    EXPECT_EQ(u.close_all(0), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tarvex: unit 3 (/dev/full): write failed: No space left on device\n");
  }
  // A full buffer is written at once, and the run ends there; other units are
  // flushed first and the failure is told once.
  ts::TempDir dir;
  std::string other = (dir / "tarvex.out").string();
  format::Units u("tarvex", false);
  ASSERT_TRUE(u.open_replace(6, other));
  ASSERT_TRUE(u.open_replace(3, "/dev/full"));
  format::write(u, 6, line, {"kept"});
  std::string wide(format::TextOut::buffer_size + 10, 'x');
  auto [status, err] = ended([&] { format::write(u, 3, line, {std::string_view(wide)}); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "tarvex: unit 3 (/dev/full): write failed: No space left on device\n");
  EXPECT_EQ(ts::read_file(other), "kept\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(u.close_all(2), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(Units, FailingTapeWritesEndTheRun) {
  format::Units u("tarvex", false);
  ASSERT_TRUE(u.open_tape(7, "/dev/full"));
  std::string big(100000, 'x');
  auto [status, err] = ended([&] { u.tape(7).write_record(big.data(), static_cast<std::int32_t>(big.size())); });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(err, "tarvex: unit 7 (/dev/full): write failed: No space left on device\n");
}

TEST(Units, MisusedUnitsEndTheRun) {
  format::Units u("velmor", false);
  auto [s1, e1] = ended([&] { u.out(4); });
  EXPECT_EQ(s1, 2);
  EXPECT_EQ(e1, "velmor: unit 4: not connected for formatted output\n");
  auto [s2, e2] = ended([&] { u.in(6); });
  EXPECT_EQ(e2, "velmor: unit 6 (console): not connected for formatted input\n");
  auto [s3, e3] = ended([&] { u.tape(100); });
  EXPECT_EQ(e3, "velmor: unit 100 does not exist\n");
  auto [s4, e4] = ended([&] { u.stop(); });
  EXPECT_EQ(s4, 0);
  EXPECT_EQ(e4, "");
}

// A discarding run makes none of the files it creates and keeps nothing of what
// it writes to them or to the console; its inputs are read as always.
TEST(Units, DiscardingMakesNoFilesAndKeepsNothing) {
  ts::TempDir dir;
  ts::write_file(dir / "input.txt", "a record\n");
  testing::internal::CaptureStdout();
  int status = -1;
  {
    format::Units u("test", false);
    u.setup().directory = dir.path().string();
    u.set_discard();
    EXPECT_TRUE(u.discards());
    format::write(u, 6, line, {"not on the console"});
    ASSERT_TRUE(u.open_replace(3, "report.out"));
    ASSERT_TRUE(u.open_tape(7, "tape.f7"));
    EXPECT_FALSE(u.open_replace(4, "   "));  // a blank name is still no name
    EXPECT_EQ(u.name(3), "report.out");
    EXPECT_TRUE(u.out(3).discards());
    EXPECT_TRUE(u.out(6).discards());
    format::write(u, 3, line, {std::string_view(std::string(100000, 'x'))});
    format::write_list(u, 3, {"list", 1});
    const double values[3] = {1, 2, 3};
    format::Tape& t = u.tape(7);
    EXPECT_TRUE(t.write_record(values, sizeof values));
    EXPECT_TRUE(t.endfile());
    EXPECT_TRUE(t.rewind());
    double back[3];
    EXPECT_EQ(t.read_record(back, sizeof back), -1);  // nothing was kept
    // Reopening a unit, and reading an input, go on as always.
    ASSERT_TRUE(u.open_replace(3, "other.out"));
    ASSERT_TRUE(u.open_old(5, (dir / "input.txt").string()));
    char s[8];
    format::read(u, 5, line, {format::Ref::text(s, 8)});
    EXPECT_EQ(std::string(s, 8), "a record");
    status = u.close_all(0);
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(status, 0);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"input.txt"});
}

}  // namespace
