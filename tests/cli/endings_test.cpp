// How a run named on the command line ends, and what it leaves: its exit
// status and its one line on standard error for every kind of ending, the
// summary lines of a batch, the files of earlier runs, an input that is one of
// the run's own files, the lock of a run directory, --no-debug-log, and the
// names a batch cannot give a run directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "format/units.h"
#include "platform/fs.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;

const fs::path source = fs::path(TEST_DATA_DIR) / ".." / "..";
const fs::path data = TEST_DATA_DIR;

std::string panel() { return ts::read_file(source / "examples/tarvex-sizing/panel.in"); }

// The text with its first from replaced.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The panel example with one text replaced.
std::string panel_with(const std::string& from, const std::string& to) { return replaced(panel(), from, to); }

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

const std::vector<std::string> run_files{"tarvex.dbg",  "tarvex.f7",   "tarvex.f8",   "tarvex.f9", "tarvex.fig",
                                         "tarvex.gnu1", "tarvex.gnu2", "tarvex.gnu3", "tarvex.out"};

// ---------------------------------------------------------------- statuses

struct Ending {
  const char* what;
  std::string input;  // the text of case.in
  int status;
  const char* err;  // all of standard error
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.what; }

class TarvexEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(TarvexEnding, StatusAndOneLineSayHowTheRunEnded) {
  const Ending& e = GetParam();
  ts::TempDir work;
  ts::write_file(work / "case.in", e.input);
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
  EXPECT_EQ(r.status, e.status);
  EXPECT_EQ(r.err, e.err);
  // Whatever the ending, the run files are in place under their own names.
  for (const std::string& f : run_files) EXPECT_TRUE(fs::is_regular_file(work / f)) << f;
  for (const std::string& n : names_in(work.path())) EXPECT_EQ(n.find(".tmp"), std::string::npos) << n;
  // The same input at the console keeps the status it always had.
  ts::TempDir prompted;
  ts::write_file(prompted / "case.in", e.input);
  const ts::RunResult p = ts::run_program(TARVEX_EXE, prompted.path(), std::string_view("case.in\n"));
  EXPECT_EQ(p.status, e.status == 2 && std::string(e.err).find("rejected") != std::string::npos ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, TarvexEnding,
    ::testing::Values(
        Ending{"as asked", panel(), 0, ""},
        Ending{"halt", ts::read_file(data / "tarvex-cases/negative/tarvex.in"), 1,
               "tarvex: case.in: case 1 halted at tau 0.3: Program halted because of negative temperatures\n"},
        Ending{"temperature not a number",
               panel_with("qctab  = 2.5e5, 2.5e5, 2.0e3, 2.0e3", "qctab = 2.5e5, 2.5e5, 0, 0"), 1,
               "tarvex: case.in: case 1: the temperature of station 1, row 1 is nan at tau 100.5\n"},
        Ending{"table out of order", panel_with("ttabcp = 300.0, 800.0, 1500.0", "ttabcp = 300.0, 800.0, 800.0"), 2,
               "tarvex: case.in: case 1 stopped at tau 0.25: a table is out of order for ftlup at position 3 (see "
               "tarvex.out)\n"},
        // The rest of the group unread, its input check refuses a member it did not reach.
        Ending{"no member of the group, so a refusal", panel_with(" ro = 1450.0", " rho = 1450.0"), 2,
               "tarvex: case.in: line 15: rho is no member of D2430; the group was read up to it, so the case was "
               "rejected: ncketa = 0 is outside 2 to 10\n"},
        // A member that the group gave before its mistake: the mistake is not why.
        Ending{"no member of the group, and a refusal of what it gave",
               replaced(panel_with(" ro = 1450.0", " rho = 1450.0"), " l = 6,", " l = 25,"), 2,
               "tarvex: case.in: line 15: rho is no member of D2430; the group was read up to it\n"
               "tarvex: case.in: Input rejected: l =          25 is outside 3 to 20\n"},
        // The mistake in the first case, the refusal of the second.
        Ending{"no member of the first group, a refusal of the second",
               panel_with(" errort = 1.0e-4, maxitt = 10, prfreq = 50.0",
                          " errort = 1.0e-4, maxitt = 10, prfreq = 50.0, maxit = 5") +
                   "second\n&D2430 endtau = 400.5, deltau = -1.0 /\n",
               2,
               "tarvex: case.in: line 35: maxit is no member of D2430; the group was read up to it\n"
               "tarvex: case.in: Input rejected: deltau =  -1.0000000000000000      is not a positive finite number\n"},
        Ending{"a value of the wrong form, so a refusal", panel_with(" l = 6,", " l = 6, s = 8x,"), 2,
               "tarvex: case.in: line 8: a value of s does not have the form of its type; the group was read up to "
               "it, so the case was rejected: s = 0 is outside 3 to 10\n"},
        // An input that holds no case at all (nothing computed) is no result to trust.
        Ending{"no case: an empty file", "", 1, "tarvex: case.in: no case in the input\n"},
        Ending{"no case: another program's input", ts::read_file(data / "velmor-decks/chain-missing/deck/deck.dat"), 1,
               "tarvex: case.in: no case in the input\n"},
        Ending{"no member of the group at its end",
               panel_with(" errort = 1.0e-4, maxitt = 10, prfreq = 50.0",
                          " errort = 1.0e-4, maxitt = 10, prfreq = 50.0, maxit = 5"),
               1, "tarvex: case.in: line 35: maxit is no member of D2430; the group was read up to it\n"}),
    [](const ::testing::TestParamInfo<Ending>& info) { return ts::test_name(info.param.what); });

// A repeat count past the last element, however large, fills every element and
// then stops the group as too many values: the run is the same for each count.
TEST(TarvexEnding, ARepeatCountPastTheElementsAssignsTheSameWhateverItsSize) {
  const std::string end = " errort = 1.0e-4, maxitt = 10, prfreq = 50.0";
  std::string first_err;
  ts::TempDir first;
  for (const char* count : {"21", "2147483647", "2147483648", "99999999999", "100000000000000000000000"}) {
    SCOPED_TRACE(count);
    ts::TempDir work;
    std::string given = end;
    given.append("\n rs = ").append(count).append("*1.0");
    ts::write_file(work / "case.in", panel_with(end, given));
    const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "tarvex: case.in: line 36: rs is given more values than it has elements; the group was read up to it\n");
    const std::string dbg = ts::read_file(work / "tarvex.dbg");
    EXPECT_NE(dbg.find(ts::records(" RS= 20*1.0000000000000000       ,\n")), std::string::npos);
    if (first_err.empty()) {
      first_err = r.err;
      for (const std::string& f : run_files) fs::copy_file(work / f, first / f);
    } else {
      for (const std::string& f : run_files) EXPECT_EQ(ts::read_file(work / f), ts::read_file(first / f)) << f;
    }
  }
}

TEST(VelmorEnding, FatalErrorsEndWithStatus2AndALineNamingTheRun) {
  const fs::path deck = data / "velmor-decks/chain-missing/deck/deck.dat";
  {
    ts::TempDir work;
    fs::copy_file(deck, work / "deck.dat");
    const ts::RunResult r = ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-q", "deck.dat"});
    EXPECT_EQ(r.status, 2);
    // The line says where the chained deck was looked for.
    EXPECT_EQ(r.err,
              "velmor: deck.dat: FATAL ERROR. Unable to open absent.dat (looked for relative to the working "
              "directory, " +
                  fs::canonical(work.path()).string() + ")\n");
    // The report text is as it always was.
    EXPECT_EQ(ts::read_file(work / "velmor.out"),
              ts::records(ts::read_file(data / "velmor-decks/chain-missing/expected/velmor.out")));
  }
  {
    ts::TempDir work;
    fs::copy_file(deck, work / "deck.dat");
    fs::create_directories(work / "out/velmor.out");  // the report cannot be made
    const ts::RunResult r = ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-q", "-o", "out", "deck.dat"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, ts::records(" FATAL ERROR! Unable to open velmor.out\n"));
    EXPECT_EQ(r.err, "velmor: deck.dat: FATAL ERROR! Unable to open velmor.out\n");
  }
}

// A deck that cannot be read names the file and the line of the card, named on
// the command line and at the console alike.
struct CardLine {
  const char* what;
  const char* deck;     // deck.dat in the working directory (first.dat with second.dat when chained)
  const char* replace;  // in the deck: a text and what takes its place ("" for the deck as it is)
  const char* with;
  const char* named;     // standard error of "velmor deck.dat"
  const char* prompted;  // standard error of the run asked for at the console
};

void PrintTo(const CardLine& c, std::ostream* os) { *os << c.what; }

class VelmorCardLine : public ::testing::TestWithParam<CardLine> {};

TEST_P(VelmorCardLine, NamesTheFileAndTheLine) {
  const CardLine& c = GetParam();
  const bool chained = std::string(c.deck) == "chained-decks";
  const fs::path decks = data / "velmor-decks" / c.deck / "deck";
  for (const bool named : {true, false}) {
    ts::TempDir work;
    const std::string first = chained ? "first.dat" : "deck.dat";
    fs::copy_file(decks / first, work / first);
    const std::string edited = chained ? "second.dat" : "deck.dat";
    std::string text = ts::read_file(decks / edited);
    if (*c.replace != '\0') {
      const std::size_t at = text.find(c.replace);
      ASSERT_NE(at, std::string::npos) << c.replace;
      text.replace(at, std::string(c.replace).size(), c.with);
    }
    ts::write_file(work / edited, text);
    const ts::RunResult r = named ? ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-q", first})
                                  : ts::run_program(VELMOR_EXE, work.path(), first + "\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, named ? c.named : c.prompted) << (named ? "named" : "at the console");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decks, VelmorCardLine,
    ::testing::Values(CardLine{"bad integer", "bad-field", "", "",
                               "velmor: deck.dat: line 3: bad integer value '1 2'\n",
                               "velmor: deck.dat: line 3: bad integer value '1 2'\n"},
                      CardLine{"bad real in a chained deck", "chained-decks", "287.05", "28x.05",
                               "velmor: first.dat: second.dat: line 4: bad real value '28x.05'\n",
                               "velmor: second.dat: line 4: bad real value '28x.05'\n"},
                      CardLine{"end of the deck", "end-of-file", "", "",
                               "velmor: deck.dat: end of file while reading an integer\n",
                               "velmor: deck.dat: end of file while reading an integer\n"},
                      CardLine{"NHT above the tables", "nht-too-large", "", "",
                               "velmor: deck.dat: line 3: station 1: NHT = 60 exceeds the table size 50\n",
                               "velmor: deck.dat: line 3: station 1: NHT = 60 exceeds the table size 50\n"}),
    [](const ::testing::TestParamInfo<CardLine>& info) { return ts::test_name(info.param.what); });

// ---------------------------------------------------------------- batches

TEST(BatchEnding, SummaryLinesNameEachEndingAndTheStatusIsTheHighest) {
  ts::TempDir work;
  fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "good.in");
  fs::copy_file(data / "tarvex-cases/deltmin/tarvex.in", work / "thin.in");
  ts::write_file(work / "nan.in", panel_with("qctab  = 2.5e5, 2.5e5, 2.0e3, 2.0e3", "qctab = 2.5e5, 2.5e5, 0, 0"));
  const ts::RunResult halts =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", "b1", "thin.in", "nan.in", "good.in"});
  EXPECT_EQ(halts.status, 1);
  EXPECT_NE(halts.err.find("tarvex: good.in: ended (status 0), files in b1/good\n"), std::string::npos) << halts.err;
  EXPECT_NE(halts.err.find("tarvex: thin.in: halted (status 1), files in b1/thin\n"), std::string::npos) << halts.err;
  EXPECT_NE(halts.err.find("tarvex: nan.in: suspect (status 1), files in b1/nan\n"), std::string::npos) << halts.err;
  EXPECT_NE(halts.err.find("tarvex: thin.in: case 1 halted at tau 0.2"), std::string::npos) << halts.err;

  ts::write_file(work / "bad.in", "x\n&D2430 l = 99 /\n");
  const ts::RunResult fails =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", "b2", "bad.in", "thin.in", "good.in"});
  EXPECT_EQ(fails.status, 2);
  EXPECT_NE(fails.err.find("tarvex: bad.in: failed (status 2), files in b2/bad\n"), std::string::npos) << fails.err;
}

TEST(BatchPlan, RunDirectoriesDifferInMoreThanLetterCaseAndHaveANameOfTheirOwn) {
  ts::TempDir work;
  for (const char* name : {"Case.in", "sub/case.in", "...in", "a.in"}) {
    fs::create_directories((work / name).parent_path());
    fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / name);
  }
  const ts::RunResult clash = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"Case.in", "sub/case.in"});
  EXPECT_EQ(clash.status, 2);
  EXPECT_EQ(clash.err, "tarvex: the inputs Case.in and sub/case.in would share the directory case\n");
  const ts::RunResult dots = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-o", "runs", "a.in", "...in"});
  EXPECT_EQ(dots.status, 2);
  EXPECT_EQ(dots.err, "tarvex: the input ...in has no name of its own for its run directory\n");
  EXPECT_FALSE(fs::exists(work / "runs"));
  EXPECT_FALSE(fs::exists(work / "a"));
}

// ---------------------------------------------------------------- the files of a run

// The program's own files that a run did not write go when it puts its own in
// place: the CSV files and the sizing report of an earlier run, .partial files
// and temporary files of runs that never ended. Nothing else is touched.
TEST(RunFiles, FilesOfEarlierRunsWithOtherOptionsAreRemoved) {
  ts::TempDir work;
  fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "case.in");
  for (const char* stale : {"tarvex-field.csv", "tarvex-surface.csv", "tarvex-size.txt", "tarvex.out.partial",
                            ".tarvex.out.12345.tmp", "notes.txt", "tarvex.out.old"})
    ts::write_file(work / stale, "an earlier run's\n");
  fs::create_directory(work / "tarvex-field.csv.partial");  // not a regular file: kept
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> want = run_files;
  want.insert(want.end(), {"case.in", "notes.txt", "tarvex-field.csv.partial", "tarvex.out.old"});
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(work.path()), want);
  EXPECT_EQ(ts::read_file(work / "tarvex.out"), ts::records(ts::read_file(data / "tarvex-cases/plot/tarvex.out")));
}

// A run into a directory that holds a complete earlier set puts each of its
// files in place whole, and nothing of the earlier set stays under any name
// of the run's: another link to an earlier file keeps that file as it was.
TEST(RunFiles, ARunOverAnEarlierSetReplacesEveryFileWhole) {
  ts::TempDir work;
  fs::copy_file(data / "tarvex-cases/taper/tarvex.in", work / "case.in");
  ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string earlier = ts::read_file(work / "tarvex.out");
  fs::create_hard_link(work / "tarvex.out", work / "kept.out");
  fs::remove(work / "case.in");
  fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "case.in");
  r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> want = run_files;
  want.insert(want.end(), {"case.in", "kept.out"});
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(work.path()), want);
  for (const char* name : {"tarvex.out", "tarvex.fig", "tarvex.gnu3"})
    EXPECT_EQ(ts::read_file(work / name), ts::records(ts::read_file(data / "tarvex-cases/plot" / name))) << name;
  EXPECT_EQ(ts::read_file(work / "kept.out"), earlier);
  EXPECT_NE(earlier, ts::read_file(work / "tarvex.out"));
}

// Where the file system cannot swap two names, the earlier set is renamed
// over, with the same result.
TEST(RunFiles, WithoutTheSwapAnEarlierSetIsRenamedOver) {
#ifndef NO_EXCHANGE_LIB
  GTEST_SKIP() << "no LD_PRELOAD on this build";
#else
  ts::TempDir work, log;
  fs::copy_file(data / "tarvex-cases/taper/tarvex.in", work / "case.in");
  ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
  ASSERT_EQ(r.status, 0) << r.err;
  fs::remove(work / "case.in");
  fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "case.in");
  const fs::path calls = log / "calls";
  ::setenv("LD_PRELOAD", NO_EXCHANGE_LIB, 1);
  ::setenv("NO_EXCHANGE_CALLS", calls.c_str(), 1);
  r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
  ::unsetenv("LD_PRELOAD");
  ::unsetenv("NO_EXCHANGE_CALLS");
  EXPECT_EQ(r.status, 0) << r.err;
  ASSERT_TRUE(fs::exists(calls)) << "renameat2 was not called";
  std::vector<std::string> want = run_files;
  want.push_back("case.in");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(names_in(work.path()), want);
  for (const char* name : {"tarvex.out", "tarvex.fig", "tarvex.gnu3"})
    EXPECT_EQ(ts::read_file(work / name), ts::records(ts::read_file(data / "tarvex-cases/plot" / name))) << name;
#endif
}

// An input (or a deck that a deck chains to) that is one of the files the run
// writes is refused before anything is made: the file stays as it was.
TEST(RunFiles, AnInputThatIsOneOfTheRunsFilesIsRefused) {
  {
    ts::TempDir work;
    fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "tarvex.dbg");
    const std::string before = ts::read_file(work / "tarvex.dbg");
    const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "tarvex.dbg"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tarvex: tarvex.dbg: the input tarvex.dbg is tarvex.dbg, a file this run writes\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names_in(work.path()), std::vector<std::string>{"tarvex.dbg"});
    EXPECT_EQ(ts::read_file(work / "tarvex.dbg"), before);
  }
  {
    // The same file under another name: a link into the output directory.
    ts::TempDir work;
    fs::create_directory(work / "out");
    fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "out/tarvex.out");
    fs::create_hard_link(work / "out/tarvex.out", work / "case.in");
    const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", "out", "case.in"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "tarvex: case.in: the input case.in is out/tarvex.out, a file this run writes\n");
    EXPECT_EQ(names_in(work / "out"), std::vector<std::string>{"tarvex.out"});
  }
  {
    // A velmor deck that chains to the report of the run.
    ts::TempDir work;
    std::string deck = ts::read_file(data / "velmor-decks/chain-missing/deck/deck.dat");
    deck.replace(deck.find("absent.dat"), 10, "velmor.out");
    ts::write_file(work / "deck.dat", deck);
    ts::write_file(work / "velmor.out", "an earlier report\n");
    const ts::RunResult r = ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-q", "deck.dat"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "velmor: deck.dat: the input velmor.out is velmor.out, a file this run writes\n");
  }
}

// One run at a time writes into a directory: a second one, of this process or
// another, is refused before it writes anything.
TEST(RunFiles, ADirectoryInUseByAnotherRunIsRefused) {
  ts::TempDir work;
  fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "case.in");
  fs::create_directory(work / "busy");
  platform::DirectoryLock held;
  ASSERT_TRUE(held.acquire((work / "busy").string(), ".tarvex.lock"));
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", "busy", "case.in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarvex: case.in: busy is in use by another run\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(fs::is_empty(work / "busy")) << "the directory itself is locked: no lock file";
  // The prompted run takes the same lock, before it asks for a name.
  const ts::RunResult asked = ts::run_program(TARVEX_EXE, work.path(), std::string_view("case.in\n"), {"-o", "busy"});
  EXPECT_EQ(asked.status, 2);
  EXPECT_EQ(asked.err, "tarvex: busy is in use by another run\n");
  EXPECT_EQ(asked.out, "");
  EXPECT_TRUE(fs::is_empty(work / "busy"));
  held.release();
  const ts::RunResult again = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", "busy", "case.in"});
  EXPECT_EQ(again.status, 0) << again.err;
}

TEST(RunFiles, NoDebugLogLeavesTheOtherFilesAsTheyAre) {
  ts::TempDir work, plain;
  fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "case.in");
  fs::copy_file(data / "tarvex-cases/plot/tarvex.in", plain / "case.in");
  ASSERT_EQ(ts::run_program(TARVEX_EXE, plain.path(), std::nullopt, {"-q", "case.in"}).status, 0);
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "--no-debug-log", "case.in"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(work / "tarvex.dbg"));
  fs::remove(plain / "tarvex.dbg");
  EXPECT_TRUE(ts::same_files(work.path(), plain.path()));
}

// A name on the command line is the file's name as given: its blanks are kept.
TEST(RunFiles, CommandLineNamesKeepTheirTrailingBlanks) {
  ts::TempDir work;
  fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "case.in");
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in "});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarvex: cannot open the input case.in : no such file\n");
}

// Inputs that cannot be runs say why, in one line.
TEST(RunFiles, InputsThatCannotBeReadSayWhy) {
  ts::TempDir work;
  // Too large to be an input: refused before it is read (the file holds no data).
  {
    std::FILE* f = std::fopen((work / "big.in").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    fs::resize_file(work / "big.in", std::uintmax_t{300} << 20);
  }
  const ts::RunResult big = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "big.in"});
  EXPECT_EQ(big.status, 2);
  EXPECT_EQ(big.err, "tarvex: big.in: cannot open the input file big.in: File too large\n");
  const std::string longname(300, 'x');
  const ts::RunResult name = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", longname + ".in"});
  EXPECT_EQ(name.status, 2);
  EXPECT_EQ(name.err, "tarvex: cannot open the input " + longname + ".in: File name too long\n");
  const ts::RunResult dir = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "-o", longname, "big.in"});
  EXPECT_EQ(dir.status, 2);
  EXPECT_EQ(dir.err, "tarvex: cannot create the output directory " + longname + ": File name too long\n");
}

// A console that refuses what the run writes is a failure of the run.
TEST(RunFiles, StandardOutputThatRefusesTheTextGivesStatus2) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ts::TempDir work;
  fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / "case.in");
  const std::string script = std::string(TARVEX_EXE) + " -q case.in >/dev/full";
  const ts::RunResult r = ts::run_program("/bin/sh", work.path(), std::nullopt, {"-c", script});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

// ---------------------------------------------------------------- limits

// A batch under a limit of the shell: every run reported, none ends the process.
void batch_under(const std::string& limit, const std::vector<int>& statuses) {
  ts::TempDir work;
  std::string inputs;
  for (int k = 1; k <= 8; ++k) {
    std::string name(1, 'p');  // built without the concatenation GCC 12 warns about
    name.append(std::to_string(k)).append(".in");
    fs::copy_file(data / "tarvex-cases/plot/tarvex.in", work / name);
    inputs.append(" ").append(name);
  }
  const std::string script = limit + " && exec " + std::string(TARVEX_EXE) + " -q --csv -j 8 -o runs" + inputs;
  const ts::RunResult r = ts::run_program("/bin/sh", work.path(), std::nullopt, {"-c", script});
  EXPECT_EQ(r.signal, 0) << r.err;
  EXPECT_NE(std::find(statuses.begin(), statuses.end(), r.status), statuses.end()) << r.status << "\n" << r.err;
  for (int k = 1; k <= 8; ++k) {
    const std::string line = "tarvex: p" + std::to_string(k) + ".in: ";
    const bool ended = r.err.find(line + "ended (status 0)") != std::string::npos;
    const bool failed = r.err.find(line + "failed (status 2)") != std::string::npos;
    EXPECT_TRUE(ended || failed) << r.err;
  }
  // Every line that tells of memory names its run's input.
  for (std::size_t at = 0; at < r.err.size();) {
    const std::size_t end = r.err.find('\n', at);
    const std::string one = r.err.substr(at, end - at);
    at = end == std::string::npos ? r.err.size() : end + 1;
    if (one.find("out of memory") == std::string::npos) continue;
    EXPECT_TRUE(one.size() == 28 && one.starts_with("tarvex: p") && one.ends_with(".in: out of memory")) << one;
  }
}

TEST(Limits, ABatchWithFewFilesOpenRunsEveryRun) { batch_under("ulimit -n 64", {0}); }

TEST(Limits, ABatchShortOfMemoryReportsEveryRun) {
  // Its shadow memory needs far more address space than any limit here.
  if (ts::sanitized) GTEST_SKIP() << "a sanitized build cannot start under a limit of its address space";
  for (const char* limit : {"ulimit -v 60000", "ulimit -v 45000", "ulimit -v 30000", "ulimit -v 25000"}) {
    SCOPED_TRACE(limit);
    batch_under(limit, {0, 2});
  }
}

}  // namespace
