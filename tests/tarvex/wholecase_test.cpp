// Whole runs of tarvex: each case directory under tests/data/tarvex-cases holds
// an input file tarvex.in, the expected console output (console) and the nine
// expected run files. The program runs in a fresh directory with the input
// file's name on standard input; every file it leaves there must match.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "format/units.h"
#include "tests/support/process.h"

namespace ts = testsupport;

namespace {

struct Case {
  const char* name;
  const char* what;
};

const Case cases[] = {
    {"steps", "multi-step case: step halving and doubling, prints with deferral, dtmax"},
    {"negative", "halt on a negative temperature"},
    {"deltmin", "halt on a thickness at or below deltmin"},
    {"rowlimit", "halt at the iteration limit of a row step"},
    {"minstep", "halt when a column step halved at its iteration limit falls below the minimum"},
    {"rowstep", "halt when the step control halves a row step below the minimum"},
    {"diverging", "halt on a node whose change grows from the third iteration on"},
    {"jump", "halt on a change of 1000 K or more at the second iteration, through the rescan"},
    {"restart", "iteration limit of a column step: I DID IT-- and the restarted step"},
    {"plot", "plotting case: tapes 7 to 9 and the plot frames"},
    {"twocases", "two cases, the second assigning a few members only"},
};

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
  if (fio::default_crlf) copy_expected(expected, converted.path());
  EXPECT_TRUE(ts::same_files(dir.path(), fio::default_crlf ? converted.path() : expected)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Tarvex, WholeCase, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
