// Both programs against a hostile file system, as whole programs: inputs that
// cannot be read, run files and reports that cannot be created, writes that
// fail while the run goes on, console or deck input that ends where a file name
// is read, and console input that never ends. Some cases need a process that
// file permissions bind: run by a privileged process they are skipped, and with
// CI set they fail instead (CI runs them as an unprivileged user,
// tests/unprivileged.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// Records as this build ends them (CR LF on Windows builds).
using ts::records;

using ts::names_in;

// Whether this process can read a file that grants nobody any access (root can).
bool reads_anything(const fs::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

// Makes dir read-only; false (and dir writable again) when this process may
// write into it all the same (root may).
bool make_unwritable(const fs::path& dir) {
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  std::FILE* probe = std::fopen((dir / "probe").c_str(), "wb");
  if (probe == nullptr) return true;
  std::fclose(probe);
  fs::remove(dir / "probe");
  fs::permissions(dir, fs::perms::owner_all);
  return false;
}

// ------------------------------------------------------------------ tarvex

const std::string retry = " Unable to open this file. Try again.\n";

// A plotting case: every run file, tapes included, is written while it runs.
const fs::path plotcase = fs::path(TEST_DATA_DIR) / ".." / ".." / "examples" / "tarvex-plot" / "spherecone.in";

// The input file cannot be opened: the retry message, the prompt again, and the
// end of the console input ends the run as a blank name would. No run file is made.
void expect_asked_again(const ts::TempDir& dir, const std::string& name = "case.in") {
  const std::vector<std::string> before = names_in(dir.path());
  const ts::RunResult r = ts::run_program(TARVEX_EXE, dir.path(), name + "\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(ts::same_text(r.out, records(prompt + retry + prompt), "standard output"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(names_in(dir.path()), before) << "a run file was made";
}

TEST(TarvexFiles, MissingInputFileIsAskedForAgain) {
  ts::TempDir dir;
  expect_asked_again(dir);
}

TEST(TarvexFiles, DirectoryGivenAsTheInputFileIsAskedForAgain) {
  ts::TempDir dir;
  fs::create_directory(dir / "case.in");
  expect_asked_again(dir);
}

// A device that never ends is no input file.
TEST(TarvexFiles, EndlessDeviceGivenAsTheInputFileIsAskedForAgain) {
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  ts::TempDir dir;
  expect_asked_again(dir, "/dev/zero");
}

TEST(TarvexFiles, UnreadableInputFileIsAskedForAgain) {
  ts::TempDir dir;
  ts::write_file(dir / "case.in", "title\n&D2430 /\n");
  fs::permissions(dir / "case.in", fs::perms::none);
  SKIP_OR_FAIL_WHEN_PRIVILEGED(reads_anything(dir / "case.in"), "this process may read any file (root)");
  expect_asked_again(dir);
  fs::permissions(dir / "case.in", fs::perms::owner_all);
}

// A run file that cannot be created ends the run with one line on standard
// error and status 2; the run files before it in the order of creation are
// kept as .partial files (the file system stopped the run).
struct RunFile {
  int unit;
  const char* name;
  const char* unitname;  // what the unit is connected to when the create fails
};

const RunFile runfiles[] = {
    {3, "tarvex.dbg", nullptr},   {6, "tarvex.out", "console"}, {7, "tarvex.f7", nullptr},
    {8, "tarvex.f8", nullptr},    {9, "tarvex.f9", nullptr},    {11, "tarvex.fig", nullptr},
    {12, "tarvex.gnu1", nullptr}, {13, "tarvex.gnu2", nullptr}, {14, "tarvex.gnu3", nullptr},
};

// Ways to block the creation of a file that work for root as well.
struct Blocker {
  const char* what;
  void (*make)(const fs::path& file);
  const char* reason;  // the system's words for it
};

const Blocker blockers[] = {
    {"a directory of that name", [](const fs::path& f) { fs::create_directory(f); }, "Is a directory"},
    {"a link into a missing directory",
     [](const fs::path& f) { fs::create_symlink(f.parent_path() / "missing" / "file", f); },
     "No such file or directory"},
};

std::string cannot_create(const RunFile& f, const char* reason) {
  std::string unit = "tarvex: unit " + std::to_string(f.unit);
  if (f.unitname != nullptr) unit += std::string(" (") + f.unitname + ")";
  return unit + ": cannot create " + f.name + ": " + reason + "\n";
}

TEST(TarvexFiles, RunFileThatCannotBeCreatedEndsTheRunWithStatus2) {
  for (const Blocker& b : blockers) {
    for (std::size_t k = 0; k < std::size(runfiles); ++k) {
      const RunFile& f = runfiles[k];
      SCOPED_TRACE(std::string(f.name) + " is " + b.what);
      ts::TempDir dir;
      ts::write_file(dir / "case.in", "");
      b.make(dir / f.name);
      const ts::RunResult r = ts::run_program(TARVEX_EXE, dir.path(), "case.in\n");
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.signal, 0);
      EXPECT_TRUE(ts::same_text(r.out, records(prompt + " Reading from case.in\n"), "standard output"));
      EXPECT_EQ(r.err, cannot_create(f, b.reason));
      for (std::size_t j = 0; j < std::size(runfiles); ++j) {
        if (j == k) continue;
        const std::string name = runfiles[j].name;
        EXPECT_EQ(fs::is_regular_file(dir / (name + ".partial")), j < k) << name;
        EXPECT_FALSE(fs::exists(dir / name)) << name;
      }
      if (k > 0) {
        EXPECT_EQ(ts::read_file(dir / "tarvex.dbg.partial"), records(" Reading from case.in\n"));
      }
      if (k > 1) {
        EXPECT_EQ(ts::read_file(dir / "tarvex.out.partial"), "");
      }
    }
  }
}

TEST(TarvexFiles, UnwritableWorkingDirectoryEndsTheRunAtTheDebugLog) {
  ts::TempDir dir;
  ts::write_file(dir / "case.in", "");
  SKIP_OR_FAIL_WHEN_PRIVILEGED(!make_unwritable(dir.path()), "this process may write into any directory (root)");
  const ts::RunResult r = ts::run_program(TARVEX_EXE, dir.path(), "case.in\n");
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, cannot_create(runfiles[0], "Permission denied"));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"case.in"});
}

// A run file that refuses its data (a link to a full device): the run ends with
// the unit's write failure on standard error and status 2, never with status 0
// and a silently cut file.
TEST(TarvexFiles, WriteThatFailsWhileTheRunGoesOnEndsItWithStatus2) {
  ASSERT_TRUE(fs::is_regular_file(plotcase)) << plotcase;
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const RunFile& f : runfiles) {
    SCOPED_TRACE(f.name);
    ts::TempDir dir;
    fs::copy_file(plotcase, dir / "case.in");
    fs::create_symlink("/dev/full", dir / f.name);
    const ts::RunResult r = ts::run_program(TARVEX_EXE, dir.path(), "case.in\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.signal, 0);
    const std::string unit = "tarvex: unit " + std::to_string(f.unit) + " (" + f.name + "): ";
    EXPECT_EQ(r.err.substr(0, unit.size()), unit) << r.err;
    EXPECT_NE(r.err.find("failed: No space left on device\n"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// ------------------------------------------------------------------ velmor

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
  SKIP_OR_FAIL_WHEN_PRIVILEGED(reads_anything(dir / "deck.dat"), "this process may read any file (root)");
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
  SKIP_OR_FAIL_WHEN_PRIVILEGED(!make_unwritable(dir.path()), "this process may write into any directory (root)");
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
    EXPECT_EQ(r.err, "velmor: standard input: end of file while reading a character value\n");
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
  EXPECT_EQ(r.err, "velmor: first.dat: end of file while reading a character value\n");
  // The report of the first deck up to the prompt for the next one, as the whole
  // chained run writes it.
  const std::string whole = ts::read_file(chained / "expected" / "velmor.out");
  const std::size_t at = whole.find(prompt);
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(
      ts::same_text(ts::read_file(dir / "velmor.out"), records(whole.substr(0, at + prompt.size())), "velmor.out"));
}

// ------------------------------------------------------------------ both programs

// Standard input that never ends: the answer to the prompt is cut off at the
// bound of a console record, and the run ends there with one line on standard
// error and status 2. Nothing is written but the prompt; no file is made.
TEST(ConsoleFiles, EndlessAnswerAtThePromptEndsTheRunWithStatus2) {
  if (!fs::exists("/dev/zero")) GTEST_SKIP() << "no /dev/zero";
  for (const auto& [exe, program] : {std::pair{TARVEX_EXE, "tarvex"}, std::pair{VELMOR_EXE, "velmor"}}) {
    SCOPED_TRACE(program);
    ts::TempDir dir;
    const ts::RunResult r = ts::run_program_reading(exe, dir.path(), "/dev/zero");
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.signal, 0);
    EXPECT_TRUE(ts::same_text(r.out, records(prompt), "standard output"));
    EXPECT_EQ(r.err, std::string(program) + ": unit 5 (console): record longer than 65536 characters\n");
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

// tarvex asks again after a name that does not open; an answer past the bound
// then ends the run all the same, after what the first answer wrote.
TEST(ConsoleFiles, OverlongAnswerAfterARetryEndsTheRunWithStatus2) {
  ts::TempDir dir;
  const std::string answer = "missing.in\n" + std::string(70000, ' ') + "\n";
  const ts::RunResult r = ts::run_program(TARVEX_EXE, dir.path(), answer);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(ts::same_text(r.out, records(prompt + retry + prompt), "standard output"));
  EXPECT_EQ(r.err, "tarvex: unit 5 (console): record longer than 65536 characters\n");
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
