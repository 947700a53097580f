// Whole runs of tarvex: each case directory under tests/data/tarvex-cases
// (every one there is) holds an input file tarvex.in, the expected console
// output (console) and the nine expected run files. The program runs in a fresh directory with the input
// file's name on standard input; every file it leaves there must match.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "format/units.h"
#include "tests/support/process.h"

namespace ts = testsupport;

namespace {

// A case directory, and what it holds (its input's first title record).
struct Case {
  std::string name;
  std::string what;
};

// Every case directory there is.
std::vector<Case> cases() {
  std::vector<Case> all;
  const ts::fs::path root = ts::fs::path(TEST_DATA_DIR) / "tarvex-cases";
  for (const std::string& name : ts::folders_in(root)) {
    const std::string input = ts::fs::exists(root / name / "tarvex.in") ? ts::read_file(root / name / "tarvex.in") : "";
    all.push_back({name, input.substr(0, input.find('\n'))});
  }
  return all;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The expected files are kept with line feeds; a build that ends its text
// records with carriage return and line feed is compared with converted copies.
bool binary(const ts::fs::path& file) {
  std::string ext = file.extension().string();
  return ext == ".f7" || ext == ".f8" || ext == ".f9" || file.filename() == "tarvex.in";
}

void copy_expected(const ts::fs::path& from, const ts::fs::path& to) {
  for (const auto& entry : ts::fs::directory_iterator(from)) {
    std::string bytes = ts::read_file(entry.path());
    if (!binary(entry.path())) bytes = ts::records(bytes);
    ts::write_file(to / entry.path().filename(), bytes);
  }
}

class WholeCase : public ::testing::TestWithParam<Case> {};

TEST_P(WholeCase, MatchesEveryRunFile) {
  const Case& c = GetParam();
  ts::fs::path expected = ts::fs::path(TEST_DATA_DIR) / "tarvex-cases" / c.name;
  ASSERT_TRUE(ts::fs::exists(expected / "tarvex.in")) << expected;
  ts::TempDir dir;
  ts::fs::copy_file(expected / "tarvex.in", dir / "tarvex.in");
  ts::RunResult r = ts::run_program(TARVEX_EXE, dir.path(), std::string_view("tarvex.in\n"));
  EXPECT_EQ(r.status, 0) << c.what;
  EXPECT_EQ(r.signal, 0) << c.what;
  EXPECT_EQ(r.err, "") << c.what;
  ts::write_file(dir / "console", r.out);
  ts::TempDir converted;
  if (format::default_crlf) copy_expected(expected, converted.path());
  EXPECT_TRUE(ts::same_files(dir.path(), format::default_crlf ? converted.path() : expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Tarvex, WholeCase, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string n = info.param.name;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// The smallest step is the single-precision value of 1e-6, 9.999999974752427e-07:
// a step halved to 9.9999999875e-07, above it though below 1e-6 itself, is still
// tried. The minstep case from an input step of 3.999999995e-06 (halved at the
// case start, then at each iteration limit) halves twice before it halts.
TEST(StepFloor, IsTheStoredSinglePrecisionValueOfOneMillionth) {
  const ts::fs::path minstep = ts::fs::path(TEST_DATA_DIR) / "tarvex-cases" / "minstep";
  std::string input = ts::read_file(minstep / "tarvex.in");
  const std::string step = "deltau = 0.1,";
  input.replace(input.find(step), step.size(), "deltau = 3.999999995e-06,");
  ts::TempDir dir;
  ts::write_file(dir / "tarvex.in", input);
  const ts::RunResult r = ts::run_program(TARVEX_EXE, dir.path(), std::string_view("tarvex.in\n"));
  EXPECT_EQ(r.status, 0);
  const std::string out = ts::read_file(dir / "tarvex.out");
  int halvings = 0;
  for (std::size_t at = out.find("I DID IT--"); at != std::string::npos; at = out.find("I DID IT--", at + 1))
    ++halvings;
  EXPECT_EQ(halvings, 2);
  EXPECT_NE(out.find(" I DID IT--      DELTAU=   0.10000E-05"), std::string::npos) << out.substr(0, 400);
  EXPECT_NE(out.find("TEMPERATURE ITERATION DOES NOT CONVERGE"), std::string::npos);
}

// The plotting case, then the same case again from its start (every member the
// first case changed is given anew), worn down to deltmin: the second case
// repeats the first one's steps until its thickness halt. The tapes then hold
// the records of the second case up to the halt and nothing else, so they are
// the first records of the plotting case's own tapes.
struct Halt {
  const char* deltmin;
  const char* what;
  int contours, rates, profiles;  // records on tapes 7, 8 and 9
};

// Thickness 0.01 - 0.002 tau. At 0.00995 the first step (to tau 0.05) halts,
// after the first contour only. At 0.0085 the step to 0.8 halts; the steps
// before it end at 0.05, 0.1, 0.2, ..., 0.7: contours at the start, at the plot
// times 0.15 (tau 0.2) and 0.35 (tau 0.4), then at every step (0.5, 0.6, 0.7);
// one print, at 0.6, with its two profiles (ntp = 2, 1, 3).
const Halt halts[] = {
    {"0.00995", "first", 1, 0, 0},
    {"0.0085", "later", 6, 1, 2},
};

void PrintTo(const Halt& h, std::ostream* os) { *os << h.what; }

class HaltedPlottingCase : public ::testing::TestWithParam<Halt> {};

TEST_P(HaltedPlottingCase, TapesHoldTheRecordsOfTheHaltingCaseOnly) {
  const Halt& h = GetParam();
  const ts::fs::path plot = ts::fs::path(TEST_DATA_DIR) / "tarvex-cases" / "plot";
  ts::TempDir dir;
  ts::write_file(dir / "tarvex.in", ts::read_file(plot / "tarvex.in") +
                                        "Plot again from the start: the wall is worn down to deltmin\n"
                                        "&D2430\n"
                                        " tauo = 0.0, deltau = 0.1, t = 200*300.0, mdoto = 20*0.0\n"
                                        " zs = 0.0, 0.001, 0.004, 0.009, theta = 90.0, 80.0, 70.0, 60.0\n"
                                        " deltao = 4*0.01, deltmin = " +
                                        h.deltmin + "\n/\n");
  ts::RunResult r = ts::run_program(TARVEX_EXE, dir.path(), std::string_view("tarvex.in\n"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  const std::string dbg = ts::read_file(dir / "tarvex.dbg");
  EXPECT_TRUE(dbg.ends_with(ts::records(" Program halted because delta less than deltmin\n")))
      << dbg.substr(dbg.size() - 200);
  const struct {
    const char* file;
    int count;
    std::size_t bytes;  // data bytes of a record, l = 4
  } tapes[] = {{"tarvex.f7", h.contours, 64}, {"tarvex.f8", h.rates, 32}, {"tarvex.f9", h.profiles, 32}};
  for (const auto& t : tapes) {
    SCOPED_TRACE(t.file);
    const std::string bytes = ts::read_file(dir / t.file);
    auto walk = ts::tape_records(bytes);
    ASSERT_TRUE(walk) << "the byte counts do not walk to the end of the file";
    ASSERT_EQ(walk->size(), static_cast<std::size_t>(t.count));
    for (const std::string& record : *walk) EXPECT_EQ(record.size(), t.bytes);
    const std::string whole = ts::read_file(plot / t.file);
    ASSERT_GT(whole.size(), bytes.size());
    EXPECT_EQ(bytes, whole.substr(0, bytes.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Tarvex, HaltedPlottingCase, ::testing::ValuesIn(halts),
                         [](const ::testing::TestParamInfo<Halt>& info) { return std::string(info.param.what); });

}  // namespace
