// The whole-run helpers themselves: a child's streams, status, working
// directory and timeout, and the file comparison.
#include <gtest/gtest.h>

#include "tests/support/process.h"

namespace ts = testsupport;

TEST(Support, RunsProgramWithInputAndCapturesStreams) {
  ts::TempDir dir;
  // The input has no final line feed, so the output check also shows that none is added on the way
  // through.
  ts::RunResult r = ts::run_program("/bin/cat", dir.path(), std::string_view("a\nb"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "a\nb");
  EXPECT_EQ(r.err, "");
  r = ts::run_program("/bin/cat", dir.path(), std::nullopt);  // closed input: cat fails
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err, "");
  r = ts::run_program("/bin/pwd", dir.path(), std::nullopt);
  // The temporary directory may be reached through a symbolic link, while pwd prints the resolved
  // path, hence canonical.
  EXPECT_EQ(r.out, ts::fs::canonical(dir.path()).string() + "\n");
  r = ts::run_program("/bin/false", dir.path(), std::string_view(""));
  EXPECT_EQ(r.status, 1);
  ts::write_file(dir / "in", "from a file\n");
  r = ts::run_program_reading("/bin/cat", dir.path(), dir / "in");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "from a file\n");
}

TEST(Support, ComparesDirectoriesFileByFile) {
  ts::TempDir a, b;
  ts::write_file(a / "x.out", "one\ntwo\n");
  ts::write_file(b / "x.out", "one\ntwo\n");
  EXPECT_TRUE(ts::same_files(a.path(), b.path()));
  ts::write_file(b / "x.out", "one\ntwO\n");
  auto r = ts::same_files(a.path(), b.path());
  ASSERT_FALSE(r);
  // Lines and columns count from 1: "two" and "twO" first differ at the third character of the
  // second line.
  EXPECT_NE(std::string(r.message()).find("line 2, column 3"), std::string::npos) << r.message();
  // Makes x.out equal again, so that the extra file is the only difference left.
  ts::write_file(b / "x.out", "one\ntwo\n");
  ts::write_file(a / "extra", "");
  r = ts::same_files(a.path(), b.path());
  ASSERT_FALSE(r);
  EXPECT_NE(std::string(r.message()).find("unexpected file extra"), std::string::npos);
  EXPECT_FALSE(ts::same_files(b.path(), a.path()));
}

// Among the rejected tapes, "abc" framed by counts of 4 fails because the walk takes the next
// count's first byte as data, leaving three bytes for the closing count.
TEST(Support, WalksTheRecordsOfATape) {
  // The explicit lengths keep the zero bytes, at which construction from a plain literal would
  // stop.
  const std::string four("\x04\0\0\0", 4), none("\0\0\0\0", 4);
  // The two zero counts in a row frame a record without data, hence the empty second string.
  auto walk = ts::tape_records(four + "abcd" + four + none + none);
  ASSERT_TRUE(walk);
  EXPECT_EQ(*walk, (std::vector<std::string>{"abcd", ""}));
  walk = ts::tape_records("");
  ASSERT_TRUE(walk);
  EXPECT_TRUE(walk->empty());
  // Counts that do not walk to the end exactly.
  for (const std::string& bad : {four + "abcd" + four + "x", four + "abcd", four + "abc" + four,
                                 four + "abcd" + std::string("\x05\0\0\0", 4), std::string("\x04\0", 2)})
    EXPECT_FALSE(ts::tape_records(bad)) << bad.size();
}
