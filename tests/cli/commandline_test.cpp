// The command line of both programs: an input named as an argument gives the
// files of the prompted run, -o puts them elsewhere, a batch gives each input a
// directory of files identical to its single run, and every bad command line is
// one line on standard error with status 2 before anything runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "format/units.h"
#include "tests/support/process.h"
#include "tvm/version.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;
using ts::records;

// Root of the stored inputs and expected files. The tests copy from here into temporary
// directories and run the programs there, so a run never writes beside its own reference files.
const fs::path data = TEST_DATA_DIR;

// The reviewed files of a whole run, with the line ends of this build's records.
void copy_reviewed(const fs::path& from, const fs::path& to, const std::vector<std::string>& skip) {
  // The walk does not descend, so the files to copy must lie directly in the source directory.
  for (const auto& e : fs::directory_iterator(from)) {
    const std::string name = e.path().filename().string();
    // Names are compared whole. The tarvex tests skip "console", which is compared with standard
    // output instead, and "tarvex.in", which is an input and not a product of the run.
    if (std::find(skip.begin(), skip.end(), name) != skip.end()) continue;
    const std::string ext = e.path().extension().string();
    std::string bytes = ts::read_file(e.path());
    // Files ending in .f7, .f8 and .f9 are copied byte for byte; changing line ends in them would
    // alter the very bytes to be compared. All other files pass through records first.
    if (ext != ".f7" && ext != ".f8" && ext != ".f9") bytes = records(bytes);
    ts::write_file(to / name, bytes);
  }
}

// The console of a prompted run without its first record, the prompt.
std::string afterprompt(const std::string& console) {
  // Only the first line feed counts: "prompt\nA\nB\n" becomes "A\nB\n". A console without a line
  // feed holds nothing after the prompt and gives an empty string.
  const std::size_t lf = console.find('\n');
  return lf == std::string::npos ? std::string() : console.substr(lf + 1);
}

// A working directory that holds only the given inputs.
void put(const ts::TempDir& dir, const fs::path& from, const std::string& as) { fs::copy_file(from, dir / as); }

// ---------------------------------------------------------------- tarvex

class TarvexArgument : public ::testing::TestWithParam<const char*> {};

// A run named on the command line that halts ends with status 1 and says so.
int status_of(const std::string& fixture) { return fixture == "deltmin" ? 1 : 0; }
// The whole of standard error for a single run, empty unless the case halts. The message quotes
// the input as tarvex.in, so it holds only where the case was copied under that name; the batch
// test names its inputs otherwise and builds its own lines.
std::string err_of(const std::string& fixture) {
  if (fixture != "deltmin") return "";
  return "tarvex: tarvex.in: case 1 halted at tau 0.2: Program halted because delta less than deltmin\n";
}

// The expected side is the stored fixture of a prompted run; no prompted run is made here to
// compare with.
TEST_P(TarvexArgument, GivesTheFilesOfThePromptedRun) {
  const fs::path fixture = data / "tarvex-cases" / GetParam();
  ts::TempDir work, want;
  put(work, fixture / "tarvex.in", "tarvex.in");
  copy_reviewed(fixture, want.path(), {"console", "tarvex.in"});
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"tarvex.in"});
  EXPECT_EQ(r.status, status_of(GetParam()));
  EXPECT_EQ(r.err, err_of(GetParam()));
  // With the input named as an argument nothing is asked, so the stored console is compared
  // without its prompt record.
  EXPECT_TRUE(ts::same_text(r.out, records(afterprompt(ts::read_file(fixture / "console"))), "standard output"));
  // The input goes before the comparison because want was filled without it; what remains in work
  // is what the run wrote.
  fs::remove(work / "tarvex.in");
  EXPECT_TRUE(ts::same_files(work.path(), want.path()));
}

// None of the three levels of runs/deep/one exists beforehand, so the run also has to create the
// parents. The input stays in work, outside the compared directory, and need not be removed first.
TEST_P(TarvexArgument, OutputDirectoryReceivesTheRunFiles) {
  const fs::path fixture = data / "tarvex-cases" / GetParam();
  ts::TempDir work, want;
  put(work, fixture / "tarvex.in", "tarvex.in");
  copy_reviewed(fixture, want.path(), {"console", "tarvex.in"});
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-o", "runs/deep/one", "tarvex.in"});
  EXPECT_EQ(r.status, status_of(GetParam()));
  EXPECT_EQ(r.err, err_of(GetParam()));
  EXPECT_TRUE(ts::same_files(work / "runs/deep/one", want.path()));
  // Nothing but the input and the new directory in the working directory.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(work.path())) names.push_back(e.path().filename().string());
  // Directory iteration has no specified order, so the names are sorted before they are compared
  // with a fixed list.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"runs", "tarvex.in"}));
}

// The option -o alone names no input, so the answer comes through standard input and the stored
// console is compared whole, prompt included. The run files still have to land in the named
// directory.
TEST(TarvexPrompted, OutputDirectoryWithoutAnInputKeepsThePrompt) {
  const fs::path fixture = data / "tarvex-cases/twocases";
  ts::TempDir work, want;
  put(work, fixture / "tarvex.in", "tarvex.in");
  copy_reviewed(fixture, want.path(), {"console", "tarvex.in"});
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::string_view("tarvex.in\n"), {"-o", "here"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(ts::same_text(r.out, records(ts::read_file(fixture / "console")), "standard output"));
  EXPECT_TRUE(ts::same_files(work / "here", want.path()));
}

// A plotting case (tapes and frames), two cases in one input, and a halt.
INSTANTIATE_TEST_SUITE_P(Cases, TarvexArgument, ::testing::Values("plot", "twocases", "deltmin"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST(TarvexBatch, EveryInputGetsTheFilesOfItsSingleRun) {
  // A mix of endings on purpose: deltmin halts with status 1 and the other four end with status 0,
  // while the rejected input added below fails with status 2.
  const std::vector<std::string> cases{"plot", "twocases", "deltmin", "steps", "restart"};
  ts::TempDir work;
  std::vector<std::string> args{"-j", "4", "-o", "batch"};
  for (const std::string& c : cases) {
    put(work, data / "tarvex-cases" / c / "tarvex.in", c + ".in");
    args.push_back(c + ".in");
  }
  // A run that fails (an input check, status 2) does not stop the others.
  put(work, data / "tarvex-driver/rejected-step/files/case.inp", "case.inp");
  // Given last, yet with four jobs for six inputs the order in which runs finish is open; the
  // checks below therefore search for each text instead of comparing the whole output.
  args.push_back("case.inp");
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, args);
  // The runs end with 0, 1 and 2, and the batch must report the 2, neither hiding the failure
  // behind the good runs nor stopping at the halt.
  EXPECT_EQ(r.status, 2);
  for (const std::string& c : cases) {
    ts::TempDir single;
    // The single run gets the input under the same name as in the batch, so a file that quotes its
    // input's name cannot differ for that reason.
    put(single, work / (c + ".in"), c + ".in");
    const ts::RunResult one = ts::run_program(TARVEX_EXE, single.path(), std::nullopt, {c + ".in"});
    EXPECT_EQ(one.status, status_of(c));
    // The batch directory holds run files without the input, so the input is taken out of this
    // side as well.
    fs::remove(single / (c + ".in"));
    EXPECT_TRUE(ts::same_files(work / "batch" / c, single.path())) << c;
    EXPECT_NE(r.out.find(" Reading from " + c + ".in"), std::string::npos) << c;
    // For deltmin the line sought is "tarvex: deltmin.in: halted (status 1), files in
    // batch/deltmin". The directory is the input's name without its extension, below the one given
    // to -o.
    const std::string ending = status_of(c) == 0 ? "ended (status 0)" : "halted (status 1)";
    EXPECT_NE(r.err.find("tarvex: " + c + ".in: " + ending + ", files in batch/" + c + "\n"), std::string::npos)
        << r.err;
  }
  // The rejected run is compared with stored files instead of a fresh single run. That directory
  // has no input or console among its files to leave out, so the skip list is empty.
  ts::TempDir rejected;
  copy_reviewed(data / "tarvex-driver/rejected-step/expected", rejected.path(), {});
  EXPECT_TRUE(ts::same_files(work / "batch/case", rejected.path()));
  // Only the start of the diagnostic is matched, which leaves the rejected value itself unchecked
  // here.
  EXPECT_NE(r.err.find(" Input rejected: deltau ="), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("tarvex: case.inp: failed (status 2), files in batch/case\n"), std::string::npos) << r.err;
}

// ---------------------------------------------------------------- velmor

struct VelmorCase {
  // Names the fixture's directory under velmor-decks and, with dashes turned into underscores, the
  // test instance.
  const char* name;
  const char* deck;  // the first deck, as the fixture's console answer names it
  int status = 0;    // named on the command line
  // The whole of standard error, compared exactly; a case that leaves out the last two fields
  // expects a silent run with status 0.
  const char* err = "";
};

class VelmorArgument : public ::testing::TestWithParam<VelmorCase> {};

// The decks of a fixture in the working directory; the deck chained by NEXT -1
// is found there too, since chained names are relative to the working directory.
void putdecks(const ts::TempDir& work, const fs::path& fixture) {
  // Every deck is copied under its own name, because a chained deck is looked up by the name
  // written in the deck before it.
  for (const auto& e : fs::directory_iterator(fixture / "deck")) put(work, e.path(), e.path().filename().string());
}

TEST_P(VelmorArgument, GivesTheReportOfThePromptedRun) {
  const fs::path fixture = data / "velmor-decks" / GetParam().name;
  // Each pass starts from new temporary directories, so the files of the first run cannot satisfy
  // the comparison of the second.
  for (const bool elsewhere : {false, true}) {
    ts::TempDir work, want;
    putdecks(work, fixture);
    copy_reviewed(fixture / "expected", want.path(), {});
    std::vector<std::string> args{GetParam().deck};
    // The option goes in front of the deck, giving "--output-dir report first.dat" for the first
    // fixture. The long spelling is used here, the short -o in the tarvex tests.
    if (elsewhere) args.insert(args.begin(), {"--output-dir", "report"});
    const ts::RunResult r = ts::run_program(VELMOR_EXE, work.path(), std::nullopt, args);
    EXPECT_EQ(r.status, GetParam().status);
    EXPECT_EQ(r.err, GetParam().err);
    EXPECT_TRUE(ts::same_text(r.out, records(afterprompt(ts::read_file(fixture / "stdout"))), "standard output"));
    const fs::path where = elsewhere ? work / "report" : work.path();
    // Needed when the report is written beside the decks, where they would count as extra files;
    // with a separate directory it changes nothing in the comparison.
    for (const auto& e : fs::directory_iterator(fixture / "deck")) fs::remove(work / e.path().filename().string());
    EXPECT_TRUE(ts::same_files(where, want.path())) << (elsewhere ? "with -o" : "in the working directory");
  }
}

INSTANTIATE_TEST_SUITE_P(Decks, VelmorArgument,
                         ::testing::Values(VelmorCase{"chained-decks", "first.dat"},
                                           VelmorCase{"stream-function-next2", "deck.dat"},
                                           VelmorCase{"failed-station", "deck.dat", 1,
                                                      "velmor: deck.dat: 2 stations found no solution, the first "
                                                      "station 2 of case 1 (see velmor.out)\n"}),
                         [](const ::testing::TestParamInfo<VelmorCase>& info) {
                           std::string n = info.param.name;
                           // GoogleTest allows only letters, digits and underscores in an instance
                           // name, so "chained-decks" is registered as "chained_decks".
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

TEST(VelmorBatch, EveryDeckGetsTheReportOfItsSingleRun) {
  ts::TempDir work;
  put(work, data / "velmor-decks/chained-decks/deck/first.dat", "first.dat");
  // Present but not named on the command line: it is reached only through the chain from
  // first.dat, and its results belong to the files of that run.
  put(work, data / "velmor-decks/chained-decks/deck/second.dat", "second.dat");
  // Both this deck and the next are called deck.dat in their fixtures. New names keep them apart
  // in one directory and give their outputs the directories flags and large.
  put(work, data / "velmor-decks/flags/deck/deck.dat", "flags.dat");
  put(work, data / "velmor-decks/nht-too-large/deck/deck.dat", "large.dat");
  const ts::RunResult r =
      ts::run_program(VELMOR_EXE, work.path(), std::nullopt, {"-j", "2", "first.dat", "flags.dat", "large.dat"});
  EXPECT_EQ(r.status, 2);
  // A velmor batch must leave standard output empty, unlike the tarvex batch above, whose reading
  // lines are looked for there.
  EXPECT_EQ(r.out, "");
  ts::TempDir want;
  copy_reviewed(data / "velmor-decks/chained-decks/expected", want.path(), {});
  EXPECT_TRUE(ts::same_files(work / "first", want.path()));
  ts::TempDir flags;
  copy_reviewed(data / "velmor-decks/flags/expected", flags.path(), {});
  EXPECT_TRUE(ts::same_files(work / "flags", flags.path()));
  // The failing deck's diagnostic carries the deck's name in front, which tells the reader of a
  // batch's shared standard error whose it is.
  EXPECT_NE(r.err.find("velmor: large.dat: line 3: station 1: NHT = 60 exceeds the table size 50\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("velmor: first.dat: ended (status 0), files in first\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("velmor: large.dat: failed (status 2), files in large\n"), std::string::npos) << r.err;
}

// ---------------------------------------------------------------- bad command lines

struct BadLine {
  // Serves as the instance name unchanged, so it may hold only letters, digits and underscores.
  const char* what;
  // Passed to both programs, so a line must be wrong for each of them and draw the same message.
  std::vector<std::string> args;
  // Written without the leading program name and the line end, which the test adds. The word
  // PROGRAM inside it is replaced by the name of the program under test.
  const char* err;  // the whole of standard error
};

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadCommandLine, OneLineAndStatusTwoBeforeAnyRun) {
  for (const fs::path& exe : {fs::path(TARVEX_EXE), fs::path(VELMOR_EXE)}) {
    const std::string program = exe.stem().string();
    ts::TempDir work;
    // The working directory serves every line: a.in is an input that exists, afile blocks a
    // directory of that name, sub is a directory given as input, and sub/a.dat shares its stem
    // with a.in.
    ts::write_file(work / "a.in", "title\n");
    ts::write_file(work / "afile", "");
    fs::create_directory(work / "sub");
    ts::write_file(work / "sub/a.dat", "title\n");
    const ts::RunResult r = ts::run_program(exe, work.path(), std::nullopt, GetParam().args);
    EXPECT_EQ(r.status, 2) << program;
    EXPECT_EQ(r.out, "") << program;
    std::string err = GetParam().err;
    // Replaces the first occurrence only, which is enough as long as a message holds the word
    // once. Messages without it, such as the one for "-j 0", stay as they are.
    if (const std::size_t at = err.find("PROGRAM"); at != std::string::npos) err.replace(at, 7, program);
    EXPECT_EQ(r.err, program + ": " + err + "\n") << program;
    int entries = 0;
    for (const auto& e : fs::directory_iterator(work.path())) entries += e.exists() ? 1 : 0;
    // The three are a.in, afile and sub. A directory made for output before the line was refused
    // would raise the count.
    EXPECT_EQ(entries, 3) << program << ": a run file or directory was made";
  }
}

// Where an unknown option is followed by x, as in letter_case, that x names no existing file
// either; the expected text shows that the unknown option is reported and the missing input is
// not.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadCommandLine,
    ::testing::Values(
        BadLine{"unknown_option", {"--frobnicate", "a.in"}, "unknown option --frobnicate (see PROGRAM --help)"},
        // The nearest option: a letter changed, two swapped, one added, the start of a name, letter case.
        BadLine{"misspelt_option", {"--vtl", "a.in"}, "unknown option --vtl: did you mean --vtk? (see PROGRAM --help)"},
        BadLine{
            "swapped_letters", {"--cvs=1", "a.in"}, "unknown option --cvs=1: did you mean --csv? (see PROGRAM --help)"},
        BadLine{"one_dash", {"-quiet", "a.in"}, "unknown option -quiet: did you mean --quiet? (see PROGRAM --help)"},
        BadLine{"start_of_a_name",
                {"--output", "x", "a.in"},
                "unknown option --output: did you mean --output-dir? (see PROGRAM --help)"},
        BadLine{"letter_case", {"-O", "x", "a.in"}, "unknown option -O: did you mean -o? (see PROGRAM --help)"},
        // Too far from any, or as near to two (-h, -j, -o, -q).
        BadLine{"no_near_option", {"-x", "--size", "a.in"}, "unknown options -x and --size (see PROGRAM --help)"},
        BadLine{"several",
                {"--jbos", "2", "--frob", "--verison", "a.in"},
                "unknown options --jbos (did you mean --jobs?), --frob and --verison (did you mean --version?) (see "
                "PROGRAM --help)"},
        BadLine{"flag_given_a_value",
                {"--csv=yes", "a.in"},
                "--csv: yes is no value for this flag, which takes none (or 1 or 0) (see PROGRAM --help)"},
        BadLine{"missing_value", {"a.in", "-o"}, "--output-dir: 1 required DIR missing (see PROGRAM --help)"},
        BadLine{"no_jobs", {"-j", "0", "a.in"}, "-j: 0 is not a number of runs (1 to 4096)"},
        BadLine{"jobs_not_a_number", {"-j", "many", "a.in"}, "-j: many is not a number of runs (1 to 4096)"},
        BadLine{"output_under_a_file",
                {"-o", "afile/runs", "a.in"},
                "cannot create the output directory afile/runs: Not a directory"},
        BadLine{"input_is_a_directory", {"a.in", "sub"}, "the input sub is a directory"},
        BadLine{"input_missing", {"a.in", "none.in"}, "cannot open the input none.in: no such file"},
        BadLine{"same_stem", {"a.in", "sub/a.dat"}, "the inputs a.in and sub/a.dat would share the directory a"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return std::string(info.param.what); });

TEST(HelpAndVersion, ListEveryOptionAndTheVersion) {
  for (const fs::path& exe : {fs::path(TARVEX_EXE), fs::path(VELMOR_EXE)}) {
    const std::string program = exe.stem().string();
    ts::TempDir work;
    const ts::RunResult help = ts::run_program(exe, work.path(), std::nullopt, {"--help"});
    EXPECT_EQ(help.status, 0);
    // The last entry is no option but the part of the help on exit statuses, which must be there
    // too.
    for (const char* option : {"--output-dir", "--jobs", "--quiet", "--csv", "--version", "--help", "Exit status"})
      EXPECT_NE(help.out.find(option), std::string::npos) << program << " help lacks " << option;
    EXPECT_NE(help.out.find(program == "tarvex" ? "tarvex.out" : "velmor.out"), std::string::npos);
    const ts::RunResult version = ts::run_program(exe, work.path(), std::nullopt, {"--version"});
    EXPECT_EQ(version.status, 0);
    // The whole output is compared, so the version must stand alone on one line after the
    // program's name.
    EXPECT_EQ(version.out, program + " " + TVM_VERSION + "\n");
    // Asking for help or the version must leave no run file behind.
    EXPECT_TRUE(fs::is_empty(work.path()));
  }
}

// Every line of the help within 100 columns, an option's value beside it and
// nothing glued to it, and the endings of the program's own runs only.
TEST(HelpAndVersion, LinesFitAndTellOnlyTheProgramsOwnEndings) {
  struct Help {
    fs::path exe;
    // Every text in own must occur in that program's help and none in others may. The search is
    // for plain substrings with letter case, so "group" in others also forbids "groups".
    std::vector<std::string> own, others;
  };
  // The entry for --size-tolerance begins with a line feed and keeps its run of spaces, so it also
  // fixes the indent and the column where the description starts.
  const Help helps[] = {
      {TARVEX_EXE,
       {"a case halted", "a temperature", "the input group has a mistake", "sized back face", "rejected",
        "\n  --size-tolerance DT         With --size-for: "},
       {"found no solution", "FATAL ERROR", "SPLINT", "deck"}},
      {VELMOR_EXE,
       {"(a station found no solution)", "a deck that cannot be read", "FATAL ERROR", "SPLINT ERROR"},
       {"halted", "temperature", "group", "back face", "sizing", "rejected", "--size", "tarvex"}},
  };
  for (const Help& h : helps) {
    const std::string program = h.exe.stem().string();
    ts::TempDir work;
    const ts::RunResult help = ts::run_program(h.exe, work.path(), std::nullopt, {"--help"});
    EXPECT_EQ(help.status, 0);
    std::size_t start = 0, number = 0;
    // Walks the text by line feeds: in "ab\ncd\n" the first is found at 2 and the next search
    // starts at 3. Text after the last line feed would not be measured.
    for (std::size_t lf; (lf = help.out.find('\n', start)) != std::string::npos; start = lf + 1) {
      ++number;
      // The difference leaves out the line feed and counts bytes, so a line of exactly 100 passes
      // and a character of several bytes counts more than once.
      EXPECT_LE(lf - start, 100u) << program << " help line " << number << ": " << help.out.substr(start, lf - start);
    }
    EXPECT_EQ(help.out.find("Needs"), std::string::npos) << program;
    for (const std::string& text : h.own) EXPECT_NE(help.out.find(text), std::string::npos) << program << ": " << text;
    for (const std::string& text : h.others)
      EXPECT_EQ(help.out.find(text), std::string::npos) << program << " tells of another's " << text;
  }
}

}  // namespace
