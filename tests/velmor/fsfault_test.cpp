// velmor against a hostile file system, as a whole program: a deck that cannot
// be read, a report that cannot be created, a report whose writes fail, and
// console or deck input that ends where a deck name is read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "format/units.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;

const std::string prompt = " Enter the name of the input file:\n";

std::string records(const std::string& text) {
  if (!fio::default_crlf) return text;
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A reviewed deck that chains through NEXT -1 from first.dat to second.dat, and
// the report it makes.
const fs::path chained = fs::path(TEST_DATA_DIR) / "velmor-decks" / "chained-decks";

// The deck cannot be opened: the fatal message on the console, status 0, and no
// report is made.
void expect_fatal_input(const ts::TempDir& dir, const std::string& name = "deck.dat") {
  const std::vector<std::string> before = names_in(dir.path());
  const ts::RunResult r = ts::run_program(VELMOR_EXE, dir.path(), name + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(ts::same_text(r.out, records(prompt + " FATAL ERROR. Unable to open " + name + "\n"), "standard output"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(names_in(dir.path()), before) << "the run made a file";
}

TEST(VelmorFiles, DirectoryGivenAsTheDeckIsFatal) {
  ts::TempDir dir;
  fs::create_directory(dir / "deck.dat");
  expect_fatal_input(dir);
}

// A device that never ends is no deck.
TEST(VelmorFiles, EndlessDeviceGivenAsTheDeckIsFatal) {
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  ts::TempDir dir;
  expect_fatal_input(dir, "/dev/zero");
}

TEST(VelmorFiles, UnreadableDeckIsFatal) {
  ts::TempDir dir;
  fs::copy_file(chained / "deck" / "second.dat", dir / "deck.dat");
  fs::permissions(dir / "deck.dat", fs::perms::none);
  std::FILE* probe = std::fopen((dir / "deck.dat").c_str(), "rb");
  if (probe != nullptr) {
    std::fclose(probe);
    GTEST_SKIP() << "this process may read any file (root)";
  }
  expect_fatal_input(dir);
  fs::permissions(dir / "deck.dat", fs::perms::owner_all);
}

// The report cannot be created: its fatal message on the console, status 0.
void expect_fatal_output(const ts::TempDir& dir) {
  const std::vector<std::string> before = names_in(dir.path());
  const ts::RunResult r = ts::run_program(VELMOR_EXE, dir.path(), "deck.dat\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(ts::same_text(r.out, records(prompt + " FATAL ERROR! Unable to open velmor.out\n"), "standard output"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(names_in(dir.path()), before) << "the run made a file";
}

TEST(VelmorFiles, ReportLinkedIntoAMissingDirectoryIsFatal) {
  ts::TempDir dir;
  fs::copy_file(chained / "deck" / "second.dat", dir / "deck.dat");
  fs::create_symlink(dir / "missing" / "velmor.out", dir / "velmor.out");
  expect_fatal_output(dir);
}

TEST(VelmorFiles, UnwritableWorkingDirectoryIsFatal) {
  ts::TempDir dir;
  fs::copy_file(chained / "deck" / "second.dat", dir / "deck.dat");
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  std::FILE* probe = std::fopen((dir / "probe").c_str(), "wb");
  if (probe != nullptr) {
    std::fclose(probe);
    fs::permissions(dir.path(), fs::perms::owner_all);
    GTEST_SKIP() << "this process may write into any directory (root)";
  }
  expect_fatal_output(dir);
  fs::permissions(dir.path(), fs::perms::owner_all);
}

// A report that refuses its data (a link to a full device): the write failure
// on standard error and status 2, never status 0 with a lost report.
TEST(VelmorFiles, ReportWriteThatFailsEndsTheRunWithStatus2) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ts::TempDir dir;
  fs::copy_file(chained / "deck" / "first.dat", dir / "first.dat");
  fs::copy_file(chained / "deck" / "second.dat", dir / "second.dat");
  fs::create_symlink("/dev/full", dir / "velmor.out");
  const ts::RunResult r = ts::run_program(VELMOR_EXE, dir.path(), "first.dat\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(ts::same_text(r.out, records(prompt), "standard output"));
  EXPECT_EQ(r.err, "velmor: unit 6 (velmor.out): write failed: No space left on device\n");
}

// No deck name where one is read: standard input closed or empty at the first
// prompt, or a deck that ends after a station with NEXT -1. The read of the name
// ends the run with its diagnostic and status 2.
TEST(VelmorFiles, ConsoleThatEndsAtThePromptEndsTheRunWithStatus2) {
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "standard input closed" : "standard input empty");
    ts::TempDir dir;
    const ts::RunResult r =
        ts::run_program(VELMOR_EXE, dir.path(), closed ? std::nullopt : std::optional<std::string_view>(""));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(ts::same_text(r.out, records(prompt), "standard output"));
    EXPECT_EQ(r.err, "velmor: unit 5 (console): end of file while reading a character value\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

TEST(VelmorFiles, DeckThatEndsWhereTheNextNameIsReadEndsTheRunWithStatus2) {
  ts::TempDir dir;
  // first.dat without its last card, the name of the next deck.
  std::string deck = ts::read_file(chained / "deck" / "first.dat");
  const std::string last = "second.dat\n";
  ASSERT_EQ(deck.substr(deck.size() - last.size()), last);
  deck.resize(deck.size() - last.size());
  ts::write_file(dir / "first.dat", deck);
  const ts::RunResult r = ts::run_program(VELMOR_EXE, dir.path(), "first.dat\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(ts::same_text(r.out, records(prompt), "standard output"));
  EXPECT_EQ(r.err, "velmor: unit 5 (first.dat): end of file while reading a character value\n");
  // The report of the first deck up to the prompt for the next one, as the whole
  // chained run writes it.
  const std::string whole = ts::read_file(chained / "expected" / "velmor.out");
  const std::size_t at = whole.find(prompt);
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(ts::same_text(ts::read_file(dir / "velmor.out"), records(whole.substr(0, at + prompt.size())),
                            "velmor.out"));
}

}  // namespace
