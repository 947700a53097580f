// The tarvex driver as a whole program (console, run files, exit status) on the
// fixtures of tests/data/tarvex-driver, and in process: the group D2430, the
// defaults and the input checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "format/format.h"
#include "tarvex/run/checkinput.h"
#include "tarvex/run/d2430.h"
#include "tarvex/state/inputscommon.h"
#include "tarvex/state/run.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;

// Expected texts are kept with line feeds; a build that ends records with CR LF
// writes every record that way.
using ts::records;

// A missing file reads as empty text, so a fixture without console-out or console-err still
// demands that the program write nothing to that stream.
std::string read_if_there(const fs::path& f) { return fs::exists(f) ? ts::read_file(f) : std::string(); }

// A fixture directory holds console-in (the whole standard input), console-out
// and console-err (what the program writes there), files/ (put into the working
// directory before the run) and expected/ (the run files it must leave there).
struct WholeRun {
  // Names the directory under tarvex-driver and, with dashes turned into underscores, the test
  // case.
  const char* dir;
  int status;
  bool closed_input = false;  // run with standard input closed instead of console-in
};

class DriverRun : public ::testing::TestWithParam<WholeRun> {};

TEST_P(DriverRun, ConsoleAndRunFiles) {
  const WholeRun& c = GetParam();
  const fs::path fixture = fs::path(TEST_DATA_DIR) / "tarvex-driver" / c.dir;
  ASSERT_TRUE(fs::is_directory(fixture)) << fixture;
  // The program runs in work, while want collects what that directory must hold afterwards. The
  // input files are copied into both, so an input that the run leaves alone is not counted as a
  // difference, and one that it changes needs its new text in expected/. Since "files" is handled
  // first, an expected file of the same name is written after the input copy.
  ts::TempDir work, want;
  for (const char* part : {"files", "expected"}) {
    // Either subdirectory may be absent: the run then starts in an empty directory, or has to
    // leave nothing there beyond its inputs.
    if (!fs::is_directory(fixture / part)) continue;
    for (const auto& e : fs::directory_iterator(fixture / part)) {
      const fs::path name = e.path().filename();
      std::string bytes = ts::read_file(e.path());
      if (std::string(part) == "files") {
        ts::write_file(work / name.string(), bytes);
        ts::write_file(want / name.string(), bytes);
      } else {
        // The .f7, .f8 and .f9 files are compared byte for byte. They do not go through records(),
        // because a line-feed byte inside a binary value must not be taken for the end of a
        // record.
        bool text = name.extension() != ".f7" && name.extension() != ".f8" && name.extension() != ".f9";
        ts::write_file(want / name.string(), text ? records(bytes) : bytes);
      }
    }
  }
  // This string owns the bytes that the string_view given to run_program points at, so it has to
  // outlive the call. An empty console-in still sets the optional and gives empty input; leaving
  // it unset means closed input.
  std::optional<std::string> input;
  if (!c.closed_input) input = ts::read_file(fixture / "console-in");
  ts::RunResult r =
      ts::run_program(TARVEX_EXE, work.path(), input ? std::optional<std::string_view>(*input) : std::nullopt);
  EXPECT_EQ(r.status, c.status);
  // Checked apart from the status, so that a run ended by a signal cannot pass for one that exited
  // by itself.
  EXPECT_EQ(r.signal, 0);
  EXPECT_TRUE(ts::same_text(r.out, records(read_if_there(fixture / "console-out")), "standard output"));
  // Diagnostics on standard error are plain lines, not records of a run file.
  EXPECT_TRUE(ts::same_text(r.err, read_if_there(fixture / "console-err"), "standard error"));
  // Compares the two directories as a whole, which is why want had to receive the inputs too.
  EXPECT_TRUE(ts::same_files(work.path(), want.path()));
}

// The fixture no-console-input appears twice, with empty and with closed standard input, and both
// runs must match the same expected files. The three rejected fixtures expect status 2, the rest
// 0.
INSTANTIATE_TEST_SUITE_P(Fixtures, DriverRun,
                         ::testing::Values(WholeRun{"blank-name", 0}, WholeRun{"blanks-only-name", 0},
                                           WholeRun{"no-console-input", 0}, WholeRun{"no-console-input", 0, true},
                                           WholeRun{"retry-then-end", 0}, WholeRun{"bad-then-good-name", 0},
                                           WholeRun{"lone-title", 0}, WholeRun{"rejected-defaults", 2},
                                           WholeRun{"rejected-profile-row", 2}, WholeRun{"rejected-step", 2}),
                         [](const ::testing::TestParamInfo<WholeRun>& info) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, and they must be unique. The "_closed" suffix keeps the two
                           // no-console-input entries apart.
                           std::string name = info.param.dir;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name + (info.param.closed_input ? "_closed" : "");
                         });

// The group reaches every member where it lives, tmin included.
TEST(D2430, MembersPointIntoTheRecords) {
  format::Units units("test");
  tarvex::inputscommon in;
  tarvex::holdcommon hold;
  // The group is bound to these two records, so in and hold must stay alive and in place until
  // read_group has finished.
  const tarvex::D2430 d(in, hold);
  // The size together with the names at positions 0, 102 and 122 pins the order of the members:
  // one inserted or dropped before tmin would shift it away from 102.
  ASSERT_EQ(d.members.size(), 123u);
  EXPECT_EQ(d.members[0].name, "aexp");
  EXPECT_EQ(d.members[102].name, "tmin");
  EXPECT_EQ(d.members[122].name, "zsmax");
  // The values differ from one another, so a member bound to the wrong place shows up as a wrong
  // number below. The names are also given out of their order in the group, as zsmax, the last
  // member, comes second.
  units.open_memory_in(5,
                       "&D2430 aexp=1, zsmax=2, tmin=3, t(2,3)=4, ntp(7)=5, dtmax=6, stebol=7, xo=8,\n"
                       " theta(20)=9, tprime=10, malpha=11, mdmax=12, mdoto(1)=13 /\n");
  ASSERT_EQ(format::read_group(units, 5, d.group()), 0);
  EXPECT_EQ(in.aexp, 1);
  EXPECT_EQ(in.zsmax, 2);
  // tmin is read back from hold, whereas the other members checked here are read from in.
  EXPECT_EQ(hold.tmin, 3);
  EXPECT_EQ(in.t(2, 3), 4);
  // The storage is column by column with 10 rows, the first index running fastest: t(2,3) lies at
  // (3-1)*10 + (2-1) = 21, counted from 0.
  EXPECT_EQ(in.t.data()[2 * 10 + 1], 4);
  EXPECT_EQ(in.ntp(7), 5);
  EXPECT_EQ(in.dtmax, 6);
  EXPECT_EQ(in.stebol, 7);
  EXPECT_EQ(in.xo, 8);
  EXPECT_EQ(in.theta(20), 9);
  EXPECT_EQ(in.tprime, 10);
  EXPECT_EQ(in.malpha, 11);
  EXPECT_EQ(in.mdmax, 12);
  EXPECT_EQ(in.mdoto(1), 13);
}

TEST(Inputs, Defaults) {
  tarvex::inputscommon in;
  // These members are given other values first, so the zeros found afterwards must come from the
  // initialisation and not from a freshly built record.
  in.l = 7;
  in.t(10, 20) = 3;
  in.dtmax = 5;
  tarvex::initializeinputquantities(in);
  EXPECT_EQ(in.l, 0);
  EXPECT_EQ(in.t(10, 20), 0);
  EXPECT_EQ(in.dtmax, 0);
  EXPECT_EQ(in.stebol, 5.669999936230852e-08);
  // These members start at 1, unlike l, t and dtmax above, so clearing the whole record to zero
  // would not be enough.
  for (std::int32_t m : {in.malpha, in.malphc, in.malphs, in.mcp, in.mhe, in.mhw, in.mpstag, in.mqc, in.mqr, in.mtb})
    EXPECT_EQ(m, 1);
}

// A case that passes every check, to be spoilt one member at a time.
tarvex::inputscommon valid() {
  // The members set here are those whose zero default would be rejected: l and s need at least 3,
  // the two conductivity counts at least 2, and both steps must be positive. The table counts left
  // at 0 are accepted.
  tarvex::inputscommon in;
  tarvex::initializeinputquantities(in);
  in.dtmax = 2.0;
  in.l = 3;
  in.s = 3;
  in.ncketa = 2;
  in.nckxi = 2;
  in.deltau = 0.1;
  return in;
}

struct CheckCase {
  const char* what;
  // A plain function pointer, so the lambdas in the table cannot capture anything; they may still
  // use inf and nan, which are namespace-scope constants.
  void (*spoil)(tarvex::inputscommon&);
  // Compared as a whole, column widths included: an integer is right-aligned in 12 columns after
  // the equals sign, so 25 follows ten blanks and 7 follows eleven.
  const char* message;  // nullptr: accepted
};

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

// Limits are probed from both sides where that matters, for example l = 20 accepted and l = 25
// rejected. A case whose message is nullptr guards against a check that is too strict.
const CheckCase check_cases[] = {
    {"valid case", [](tarvex::inputscommon&) {}, nullptr},
    {"l too large", [](tarvex::inputscommon& in) { in.l = 25; }, "Input rejected: l =          25 is outside 3 to 20"},
    {"l too small", [](tarvex::inputscommon& in) { in.l = 2; }, "Input rejected: l =           2 is outside 3 to 20"},
    {"l largest", [](tarvex::inputscommon& in) { in.l = 20; }, nullptr},
    {"s too large", [](tarvex::inputscommon& in) { in.s = 11; }, "Input rejected: s =          11 is outside 3 to 10"},
    {"s negative", [](tarvex::inputscommon& in) { in.s = -3; }, "Input rejected: s =          -3 is outside 3 to 10"},
    {"s largest", [](tarvex::inputscommon& in) { in.s = 10; }, nullptr},
    {"l before s",
     [](tarvex::inputscommon& in) {
       // Both members are out of range, but the message names l alone: the check of l comes before
       // that of s, and the first failure is the one reported.
       in.l = 0;
       in.s = 0;
     },
     "Input rejected: l =           0 is outside 3 to 20"},
    {"seven profiles", [](tarvex::inputscommon& in) { in.ntp(1) = 7; },
     "Input rejected: ntp(1) =           7 is outside 0 to 6"},
    {"negative profile count", [](tarvex::inputscommon& in) { in.ntp(1) = -1; },
     "Input rejected: ntp(1) =          -1 is outside 0 to 6"},
    {"six profiles in the grid",
     [](tarvex::inputscommon& in) {
       // ntp(1) holds the count and the rows follow from ntp(2) on. The loop fills ntp(2) to
       // ntp(7) with 1, 2, 3, 3, 3, 3, capped at s = 3, so repeated rows are accepted as well.
       in.ntp(1) = 6;
       for (int k = 2; k <= 7; ++k) in.ntp(k) = k - 1 > 3 ? 3 : k - 1;
     },
     nullptr},
    {"profile row above s",
     [](tarvex::inputscommon& in) {
       // Of the two rows counted, 3 equals s and passes while 4 exceeds it. The message therefore
       // names ntp(3), the second row, by its place in the array.
       in.ntp(1) = 2;
       in.ntp(2) = 3;
       in.ntp(3) = 4;
     },
     "Input rejected: ntp(3) =           4 is outside 1 to 3"},
    {"profile row zero", [](tarvex::inputscommon& in) { in.ntp(1) = 1; },
     "Input rejected: ntp(2) =           0 is outside 1 to 3"},
    {"rows past the count are not profiles",
     [](tarvex::inputscommon& in) {
       // With a count of 1 only ntp(2) is a row, so the 99 in ntp(3) must be ignored.
       in.ntp(1) = 1;
       in.ntp(2) = 1;
       in.ntp(3) = 99;
     },
     nullptr},
    {"alphat count", [](tarvex::inputscommon& in) { in.nalpha = 11; },
     "Input rejected: nalpha =          11 is outside 0 to 10"},
    {"alctab count", [](tarvex::inputscommon& in) { in.nalphc = 11; },
     "Input rejected: nalphc =          11 is outside 0 to 10"},
    {"alstab count", [](tarvex::inputscommon& in) { in.nalphs = 11; },
     "Input rejected: nalphs =          11 is outside 0 to 10"},
    {"cptab count", [](tarvex::inputscommon& in) { in.ncp = 11; },
     "Input rejected: ncp =          11 is outside 0 to 10"},
    {"hetab count", [](tarvex::inputscommon& in) { in.nhe = 11; },
     "Input rejected: nhe =          11 is outside 0 to 10"},
    {"hwtab count", [](tarvex::inputscommon& in) { in.nhw = 16; },
     "Input rejected: nhw =          16 is outside 0 to 15"},
    {"hwtab full", [](tarvex::inputscommon& in) { in.nhw = 15; }, nullptr},
    {"pstagtb count", [](tarvex::inputscommon& in) { in.npstag = 11; },
     "Input rejected: npstag =          11 is outside 0 to 10"},
    {"qctab count", [](tarvex::inputscommon& in) { in.nqc = 11; },
     "Input rejected: nqc =          11 is outside 0 to 10"},
    {"qrtab count", [](tarvex::inputscommon& in) { in.nqr = 11; },
     "Input rejected: nqr =          11 is outside 0 to 10"},
    {"tbtab count", [](tarvex::inputscommon& in) { in.ntb = 11; },
     "Input rejected: ntb =          11 is outside 0 to 10"},
    {"full one-way tables",
     [](tarvex::inputscommon& in) {
       // Ten is the inclusive upper limit of these nine counts; nhw, whose limit is 15, has its
       // own case above.
       in.nalpha = in.nalphc = in.nalphs = in.ncp = in.nhe = in.npstag = in.nqc = in.nqr = in.ntb = 10;
     },
     nullptr},
    // A one-way table of fewer than two entries gives its first ordinate: a
    // count has an upper bound only.
    {"negative one-way counts",
     [](tarvex::inputscommon& in) {
       // The smallest 32-bit value stands beside -1 so that the check is also tried at the far end
       // of the integer range.
       in.nalpha = in.nalphc = in.nalphs = in.ncp = in.nhe = in.npstag = -1;
       in.nhw = in.nqc = in.nqr = in.ntb = std::numeric_limits<std::int32_t>::min();
     },
     nullptr},
    {"unused counts are not checked",
     [](tarvex::inputscommon& in) { in.nhc = in.nelam = in.nhcomb = in.nphc = in.npelam = in.nphcomb = -5; }, nullptr},
    {"six depths", [](tarvex::inputscommon& in) { in.neta = 6; },
     "Input rejected: neta =           6 is outside 0 to 5"},
    {"one-way conductivity table empty", [](tarvex::inputscommon& in) { in.ncketa = 0; },
     "Input rejected: ncketa =           0 is outside 2 to 10"},
    {"one-way conductivity table too long", [](tarvex::inputscommon& in) { in.ncketa = 11; },
     "Input rejected: ncketa =          11 is outside 2 to 10"},
    {"one depth",
     [](tarvex::inputscommon& in) {
       // A single depth does not make a two-way table, so ncketa keeps the one-way range of 2 to
       // 10, here at its top.
       in.neta = 1;
       in.ncketa = 10;
     },
     nullptr},
    {"two depths, blocks of one",
     [](tarvex::inputscommon& in) {
       // From two depths on, ncketa is divided into one block per depth, and the quotient, rounded
       // down, must be 2 to 10. Here 3/2 gives 1, too few; the smallest count accepted is 2*2 = 4.
       in.neta = 2;
       in.ncketa = 3;
     },
     "Input rejected: ncketa =           3 is outside 4 to 21"},
    {"two depths, blocks of eleven",
     [](tarvex::inputscommon& in) {
       // 22/2 = 11 is one value more than a block may have.
       in.neta = 2;
       in.ncketa = 22;
     },
     "Input rejected: ncketa =          22 is outside 4 to 21"},
    {"two depths, blocks of ten",
     [](tarvex::inputscommon& in) {
       // 21/2 rounds down to 10, so an uneven count still passes; this is why the upper limit is
       // 21 and not 20.
       in.neta = 2;
       in.ncketa = 21;
     },
     nullptr},
    {"five depths, fifty values",
     [](tarvex::inputscommon& in) {
       // Five blocks of ten fill the table of 50 exactly.
       in.neta = 5;
       in.ncketa = 50;
     },
     nullptr},
    {"five depths, more than fifty",
     [](tarvex::inputscommon& in) {
       // 51/5 rounds down to 10, which the block limit alone would let through. It is the total of
       // 50 that rejects this count.
       in.neta = 5;
       in.ncketa = 51;
     },
     "Input rejected: ncketa =          51 is outside 10 to 50"},
    {"six positions", [](tarvex::inputscommon& in) { in.nxi = 6; },
     "Input rejected: nxi =           6 is outside 0 to 5"},
    // Fewer than two values of the second variable: a one-way table of 2 to 10.
    {"negative positions and depths",
     [](tarvex::inputscommon& in) {
       in.nxi = -1;
       // Written as a subtraction because 2147483648, without its sign, does not fit a 32-bit int.
       // The conductivity counts stay at the 2 set by valid(), the lowest that a one-way table
       // allows.
       in.neta = -2147483647 - 1;
     },
     nullptr},
    {"negative depths, one conductivity value",
     [](tarvex::inputscommon& in) {
       // The lower limit stays at 2 and is not taken as twice the negative neta, which would let a
       // count of 1 through.
       in.neta = -1;
       in.ncketa = 1;
     },
     "Input rejected: ncketa =           1 is outside 2 to 10"},
    {"negative positions, eleven values",
     [](tarvex::inputscommon& in) {
       in.nxi = -3;
       in.nckxi = 11;
     },
     "Input rejected: nckxi =          11 is outside 2 to 10"},
    {"along-surface table negative", [](tarvex::inputscommon& in) { in.nckxi = -4; },
     "Input rejected: nckxi =          -4 is outside 2 to 10"},
    {"three positions",
     [](tarvex::inputscommon& in) {
       // The same block rule along the surface: 5/3 gives 1, too few. The range runs from 3*2 = 6
       // to 32, since 33/3 would be 11.
       in.nxi = 3;
       in.nckxi = 5;
     },
     "Input rejected: nckxi =           5 is outside 6 to 32"},
    {"start time infinite", [](tarvex::inputscommon& in) { in.tauo = inf; },
     "Input rejected: tauo =                  Infinity is not a finite number"},
    {"end time not a number", [](tarvex::inputscommon& in) { in.endtau = nan; },
     "Input rejected: endtau =                       NaN is not a finite number"},
    {"negative times",
     [](tarvex::inputscommon& in) {
       // Times may be negative, unlike the steps below; the end at -1 still lies after the start
       // at -5.
       in.tauo = -5;
       in.endtau = -1;
     },
     nullptr},
    {"step zero", [](tarvex::inputscommon& in) { in.deltau = 0; },
     "Input rejected: deltau =   0.0000000000000000      is not a positive finite number"},
    {"step negative", [](tarvex::inputscommon& in) { in.deltau = -0.5; },
     "Input rejected: deltau = -0.50000000000000000      is not a positive finite number"},
    {"step not a number", [](tarvex::inputscommon& in) { in.deltau = nan; },
     "Input rejected: deltau =                       NaN is not a positive finite number"},
    {"largest step zero", [](tarvex::inputscommon& in) { in.dtmax = 0; },
     "Input rejected: dtmax =   0.0000000000000000      is not a positive finite number"},
    {"largest step infinite", [](tarvex::inputscommon& in) { in.dtmax = inf; },
     "Input rejected: dtmax =                  Infinity is not a positive finite number"},
    {"tiny step", [](tarvex::inputscommon& in) { in.deltau = 4.9406564584124654e-324; }, nullptr},
};

TEST(CheckInput, Ranges) {
  for (const CheckCase& c : check_cases) {
    SCOPED_TRACE(c.what);
    // A fresh valid case for each entry, so that what one spoils cannot carry over into the next.
    tarvex::inputscommon in = valid();
    c.spoil(in);
    tarvex::Rejection why;
    bool rejected = tarvex::rejectinput(in, why);
    EXPECT_EQ(rejected, c.message != nullptr);
    // An accepted case has no message to compare, so why is left unread there.
    if (c.message != nullptr) {
      EXPECT_EQ(why.line(), c.message);
    }
  }
}

// A rejected case ends the run with status 2 after its record in tarvex.out.
TEST(CheckInput, RejectedCaseEndsTheRun) {
  format::Units units("test", false);
  // Opened before the checks run, so that the rejection record can be read back from memory.
  units.open_memory_out(tarvex::uout);
  tarvex::Run run(units);
  run.in = valid();
  // This call must not write either: the comparison at the end is with the whole output and allows
  // a single record.
  tarvex::checkinput(run);  // accepted: returns
  run.in.l = 21;
  try {
    tarvex::checkinput(run);
    // Reached only if checkinput returns, since the rejection leaves through the RunEnd exception.
    ADD_FAILURE() << "the case was not rejected";
  } catch (const format::RunEnd& end) {
    EXPECT_EQ(end.status, 2);
  }
  // The record is the rejection text after one leading blank and closed by a line feed.
  EXPECT_EQ(units.memory_out(tarvex::uout), " Input rejected: l =          21 is outside 3 to 20\n");
}

// A case whose one-way tables count fewer than two entries, and whose
// conductivity tables fewer than two depths or positions, runs: each such
// table gives its first ordinate wherever it is looked up (a negative count as
// a count of 1, or 0), never checks its order, and reads nothing past it.
TEST(CheckInput, NegativeTableCountsRunAsTablesOfOneEntry) {
  // Builds the input with n in place of each @ and nz in place of each #. The tables counted by @
  // hold two entries with different ordinates, so using the second would change the results.
  // ncketa and nckxi stay at 2, the smallest count that the check accepts; for these tables it is
  // neta and nxi that vary.
  auto input = [](const std::string& n, const std::string& nz) {
    std::string text =
        "Every table with the count @\n"
        "&D2430\n"
        " l = 3, s = 4, xo = 0.1, cordsy = 1, r = 3*1.0e30, rs = 3*1.0, theta = 3*90.0\n"
        " deltao = 3*0.02, t = 200*300.0, ro = 1000.0, epsone = 0.8, epsonpp = 0.5\n"
        " ncp = @, ttabcp = 300.0, 900.0, cptab = 1000.0, 1500.0\n"
        " nckxi = 2, nxi = #, ttckxi = 0.0, 5000.0, ckxitab = 1.0, 2.0, xitab = 5*0.0\n"
        " ncketa = 2, neta = #, ttcketa = 0.0, 5000.0, cketatb = 1.0, 2.0, etatab = 5*0.0\n"
        " nalpha = @, talpha = 300.0, 2000.0, alphat = 0.8, 0.6\n"
        " nhw = @, ttabhw = 300.0, 2000.0, hwtab = 0.0, 1.0e6\n"
        " nqc = @, ttabqc = 0.0, 50.0, qctab = 1.0e5, 2.0e5, qrat = 3*1.0\n"
        " nhe = @, ttabhe = 0.0, 50.0, hetab = 1.0e7, 2.0e7\n"
        " npstag = @, ttpstag = 0.0, 50.0, pstagtb = 1.0e5, 2.0e5, prat = 3*1.0\n"
        " nqr = @, ttabqr = 0.0, 50.0, qrtab = 1.0e4, 2.0e4, qrrat = 3*1.0\n"
        " ntb = @, ttabtb = 0.0, 50.0, tbtab = 300.0, 400.0\n"
        " nalphc = @, ttalc = 0.0, 50.0, alctab = 0.5, 0.6\n"
        " nalphs = @, ttals = 0.0, 50.0, alstab = 0.5, 0.6\n"
        " tauo = 0.0, deltau = 1.0, dtmax = 1.0, endtau = 20.0\n"
        " errort = 1.0e-6, maxitt = 10, prfreq = 5.0\n"
        "/\n";
    // The search starts from the beginning after every replacement and ends when no mark is left,
    // so n and nz must not contain a mark themselves.
    for (std::size_t at; (at = text.find('@')) != std::string::npos;) text.replace(at, 1, n);
    for (std::size_t at; (at = text.find('#')) != std::string::npos;) text.replace(at, 1, nz);
    return text;
  };
  // The run files but the echo of the group in tarvex.dbg, which shows the counts.
  auto results = [](const ts::TempDir& work) {
    // Cuts from the group name up to the first " /" after it. If either mark is missing the text
    // stays whole, and the differing counts would then show up in the comparison.
    std::string dbg = ts::read_file(work / "tarvex.dbg");
    const std::size_t from = dbg.find("&D2430");
    const std::size_t to = dbg.find(" /", from);
    if (from != std::string::npos && to != std::string::npos) dbg.erase(from, to - from);
    std::string all = dbg;
    // The files are joined into one string, so a difference is reported for the set and not under
    // the name of a single file.
    for (const char* f : {"tarvex.f7", "tarvex.f8", "tarvex.f9", "tarvex.fig"}) all += ts::read_file(work / f);
    return all;
  };
  // The run with counts of 1 is the reference that the other counts are compared with.
  ts::TempDir one;
  ts::write_file(one / "case.in", input("1", "1"));
  const ts::RunResult r1 = ts::run_program(TARVEX_EXE, one.path(), std::nullopt, {"-q", "case.in"});
  ASSERT_EQ(r1.status, 0) << r1.err;
  const std::string out1 = ts::read_file(one / "tarvex.out");
  // Makes sure that the reference run really reported a time step; otherwise two reports without
  // results could agree.
  ASSERT_NE(out1.find(" TAU="), std::string::npos);
  // Covers zero, -1 and the smallest 32-bit count. The first pair spells out its type so that the
  // list has one element type for the loop.
  for (const auto& [n, nz] : {std::pair<const char*, const char*>{"0", "0"}, {"-1", "-1"}, {"-2147483648", "-5"}}) {
    SCOPED_TRACE(n);
    ts::TempDir work;
    ts::write_file(work / "case.in", input(n, nz));
    const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "case.in"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The report from the record after the title, which names the count.
    const std::string out = ts::read_file(work / "tarvex.out");
    // Both texts are cut at their first line feed, because the titles differ by the count written
    // into them.
    EXPECT_TRUE(ts::same_text(out.substr(out.find('\n')), out1.substr(out1.find('\n')), "tarvex.out"));
    EXPECT_TRUE(ts::same_text(results(work), results(one), "the other run files"));
  }
}

}  // namespace
