// tarvex --size-for as a program: the final run is the ordinary run of the
// input with the sized profile pasted in, the report goes to standard output and
// tarvex-size.txt, the worked example sizes to its reviewed profile, a sizing
// whose back face still rises at the end of the run is flagged with status 1,
// and every refusal and stop is one line on standard error with status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "format/units.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;
using ts::records;

// A slab of 3 identical stations under a constant flux, its back face
// insulated: 400 steps of 0.25 s. Its back face rises to the end of the run.
const char* const slab =
    "Slab under a constant flux, back face insulated\n"
    "&D2430\n"
    " l = 3, s = 6, xo = 0.1, cordsy = 1\n"
    " r = 3*1.0e30, rs = 3*1.0, theta = 3*90.0\n"
    " deltao = 3*0.02, t = 200*300.0\n"
    " ro = 1000.0, ncp = 1, ttabcp = 300.0, cptab = 1000.0\n"
    " nckxi = 2, nxi = 0, ttckxi = 0.0, 5000.0, ckxitab = 1.0, 1.0\n"
    " ncketa = 2, neta = 0, ttcketa = 0.0, 5000.0, cketatb = 1.0, 1.0\n"
    " nqc = 1, qctab = 1.0e5, qrat = 3*1.0\n"
    " nhe = 1, hetab = 1.0e7, nhw = 1, hwtab = 0.0\n"
    " tauo = 0.0, deltau = 0.25, dtmax = 0.25, endtau = 100.0\n"
    " errort = 1.0e-6, maxitt = 10, prfreq = 25.0\n"
    "/\n";

const fs::path examples = fs::path(TEST_DATA_DIR) / "../../examples";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The profile line of a report: " deltao = v1, v2, ...".
std::string profileline(const std::string& report) {
  for (const std::string& line : lines(report))
    if (line.rfind(" deltao = ", 0) == 0) return line;
  return "";
}

std::vector<double> numbers(std::string line) {
  std::replace(line.begin(), line.end(), ',', ' ');
  std::istringstream in(line.substr(line.find('=') + 1));
  std::vector<double> v;
  for (double x; in >> x;) v.push_back(x);
  return v;
}

std::vector<std::string> names(const fs::path& dir) {
  std::vector<std::string> v;
  for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
  std::sort(v.begin(), v.end());
  return v;
}

const std::vector<std::string> runfiles{"tarvex.dbg",  "tarvex.f7",   "tarvex.f8",   "tarvex.f9", "tarvex.fig",
                                        "tarvex.gnu1", "tarvex.gnu2", "tarvex.gnu3", "tarvex.out"};

// The sized run's files are those of an ordinary run of the same input with the
// profile line pasted into the first group: the same run path, nothing else.
// The slab's back faces rise to the end: the files and the report are made as
// for any sizing, and the status is 1.
TEST(SizingProgram, FinalRunIsTheOrdinaryRunOfThePastedProfile) {
  for (const bool uniform : {false, true}) {
    ts::TempDir sized, pasted;
    ts::write_file(sized / "slab.in", slab);
    std::vector<std::string> args{"--size-for", "500", "slab.in"};
    if (uniform) args.insert(args.begin(), "--size-uniform");
    const ts::RunResult r = ts::run_program(TARVEX_EXE, sized.path(), std::nullopt, args);
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err,
              "tarvex: slab.in: sized, but the back faces of stations 1, 2, 3 are still rising at the end of the run: "
              "extend endtau\n");
    const std::string report = ts::read_file(sized / "tarvex-size.txt");
    // The console: the ordinary run's line, then the report, as in the file.
    EXPECT_EQ(r.out, records(" Reading from slab.in\n") + report);
    const std::string line = profileline(report);
    ASSERT_FALSE(line.empty()) << report;
    std::string text = slab;
    text.insert(text.rfind("/\n"), line + "\n");  // after the group's own deltao: the later value wins
    ts::write_file(pasted / "slab.in", text);
    const ts::RunResult o = ts::run_program(TARVEX_EXE, pasted.path(), std::nullopt, {"slab.in"});
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.out, records(" Reading from slab.in\n"));
    fs::remove(sized / "tarvex-size.txt");
    fs::remove(sized / "slab.in");
    fs::remove(pasted / "slab.in");
    EXPECT_EQ(names(sized.path()), runfiles);
    EXPECT_TRUE(ts::same_files(sized.path(), pasted.path())) << (uniform ? "uniform" : "per station");
    // The report itself: the stations, the runs and the profile.
    const std::vector<std::string> l = lines(report);
    ASSERT_EQ(l.size(), 12u) << report;
    EXPECT_EQ(l[0], " Sizing of slab.in: the back face at most 500, band 499.9 to 500");
    EXPECT_EQ(l[4].substr(0, 49), "       1   0.000000E+00     2.0000000E-02     2.0") << l[4];
    EXPECT_EQ(l[7], " Stations 1, 2, 3: still rising at the end of the run: the peak may come later; extend endtau");
    EXPECT_NE(l[9].find(" search runs, then one run with the run files"), std::string::npos) << l[9];
    EXPECT_EQ(numbers(line).size(), 3u);
  }
}

// The worked example sizes its panel to the reviewed profile (to the width of
// the band: see examples/tarvex-sizing/expected-profile), and the back faces in
// the temperature dumps of its final run's debug log peak inside the band.
TEST(SizingProgram, WorkedExampleGivesTheReviewedProfile) {
  const fs::path example = examples / "tarvex-sizing";
  const fs::path build = fs::path(TARVEX_EXE).parent_path().parent_path();
  ts::TempDir work;
  const ts::RunResult r = ts::run_program("/bin/sh", work.path(), std::nullopt,
                                          {(example / "run").string(), build.string(), example.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<double> perstation, uniform;
  for (const std::string& line : lines(ts::read_file(example / "expected-profile"))) {
    if (line.rfind("per-station ", 0) == 0) perstation = numbers(std::string("=") + line.substr(12));
    if (line.rfind("uniform ", 0) == 0) uniform = numbers(std::string("=") + line.substr(8));
  }
  ASSERT_EQ(perstation.size(), 6u);
  ASSERT_EQ(uniform.size(), 1u);
  const std::vector<double> sized = numbers(profileline(ts::read_file(work / "tarvex-size.txt")));
  const std::vector<double> factor = numbers(profileline(ts::read_file(work / "uniform-size.txt")));
  ASSERT_EQ(sized.size(), 6u);
  ASSERT_EQ(factor.size(), 6u);
  for (std::size_t n = 0; n < 6; ++n) {
    EXPECT_NEAR(sized[n] / perstation[n], 1, 1e-3) << "station " << n + 1;
    EXPECT_NEAR(factor[n] / uniform[0], 1, 1e-3) << "station " << n + 1;
  }
  // The converged iterate of every step (the dump before "Loop 400 did not
  // jump to 700"): row 1 of each column is the back face.
  std::vector<double> peak(6, 0.0), dump(6, 0.0);
  const std::vector<std::string> log = lines(ts::read_file(work / "tarvex.dbg"));
  for (std::size_t i = 0; i < log.size(); ++i) {
    if (log[i].rfind(" COLUMN ", 0) == 0 && i + 1 < log.size()) {
      const int n = std::atoi(log[i].c_str() + 8);
      if (n >= 1 && n <= 6) dump[static_cast<std::size_t>(n - 1)] = std::strtod(log[i + 1].c_str(), nullptr);
    }
    if (log[i] == " Loop 400 did not jump to 700")
      for (std::size_t n = 0; n < 6; ++n) peak[n] = std::max(peak[n], dump[n]);
  }
  for (std::size_t n = 0; n < 6; ++n) {
    // E15.5: 0.01 K at 500 K.
    EXPECT_GE(peak[n], 499.9 - 0.005) << "station " << n + 1;
    EXPECT_LE(peak[n], 500.0 + 0.005) << "station " << n + 1;
  }
}

struct Refusal {
  const char* what;
  std::vector<std::string> args;
  const char* input;
  const char* err;  // the whole of standard error
};

class SizingRefused : public ::testing::TestWithParam<Refusal> {};

TEST_P(SizingRefused, OneLineStatusTwoAndNoFile) {
  const Refusal& c = GetParam();
  ts::TempDir work;
  ts::write_file(work / "slab.in", c.input);
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, c.args);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, std::string(c.err) + "\n");
  EXPECT_EQ(names(work.path()), std::vector<std::string>{"slab.in"});
}

const std::string twocases = std::string(slab) + "Longer\n&D2430 endtau = 120.0, deltao(3) = 0.03 /\n";

INSTANTIATE_TEST_SUITE_P(
    Lines, SizingRefused,
    ::testing::Values(
        Refusal{"tolerance_alone",
                {"--size-tolerance", "1", "slab.in"},
                slab,
                "tarvex: --size-tolerance requires --size-for (see tarvex --help)"},
        Refusal{"uniform_alone",
                {"--size-uniform", "slab.in"},
                slab,
                "tarvex: --size-uniform requires --size-for (see tarvex --help)"},
        Refusal{"runs_alone",
                {"--size-max-runs", "3", "slab.in"},
                slab,
                "tarvex: --size-max-runs requires --size-for (see tarvex --help)"},
        Refusal{"no_input", {"--size-for", "500"}, slab, "tarvex: --size-for needs an INPUT on the command line"},
        Refusal{"limit_not_finite",
                {"--size-for", "inf", "slab.in"},
                slab,
                "tarvex: --size-for: TLIMIT must be a finite number"},
        Refusal{"limit_not_a_number",
                {"--size-for", "hot", "slab.in"},
                slab,
                "tarvex: --size-for: hot is not a number (see tarvex --help)"},
        Refusal{"tolerance_not_a_number",
                {"--size-for", "500", "--size-tolerance", "wide", "slab.in"},
                slab,
                "tarvex: --size-tolerance: wide is not a number (see tarvex --help)"},
        Refusal{"runs_not_a_number",
                {"--size-for", "500", "--size-max-runs", "many", "slab.in"},
                slab,
                "tarvex: --size-max-runs: many is not a number of runs (1 to 100000) (see tarvex --help)"},
        Refusal{"uniform_given_a_value",
                {"--size-for", "500", "--size-uniform=yes", "slab.in"},
                slab,
                "tarvex: --size-uniform: yes is no value for this flag, which takes none (or 1 or 0) (see tarvex "
                "--help)"},
        Refusal{"misspelt_option",
                {"--size-for", "500", "--size-unifrom", "slab.in"},
                slab,
                "tarvex: unknown option --size-unifrom: did you mean --size-uniform? (see tarvex --help)"},
        Refusal{"tolerance_zero",
                {"--size-for", "500", "--size-tolerance", "0", "slab.in"},
                slab,
                "tarvex: --size-tolerance: DT must be a positive finite number"},
        Refusal{"no_runs",
                {"--size-for", "500", "--size-max-runs", "0", "slab.in"},
                slab,
                "tarvex: --size-max-runs: 0 is not a number of runs (1 to 100000) (see tarvex --help)"},
        Refusal{"later_case_gives_deltao",
                {"--size-for", "500", "slab.in"},
                twocases.c_str(),
                "tarvex: slab.in: case 2 gives deltao again: only the thickness of the first case is sized"},
        Refusal{"rejected_input",
                {"--size-for", "500", "slab.in"},
                "Title\n&D2430 l = 25 /\n",
                "tarvex: slab.in: Input rejected: l =          25 is outside 3 to 20"},
        // CLI11 would take an empty value as 0.
        Refusal{"limit_empty",
                {"--size-for", "", "slab.in"},
                slab,
                "tarvex: --size-for: the value is empty, not a number (see tarvex --help)"},
        Refusal{"tolerance_empty",
                {"--size-for", "500", "--size-tolerance", "", "slab.in"},
                slab,
                "tarvex: --size-tolerance: the value is empty, not a number (see tarvex --help)"},
        Refusal{"runs_empty",
                {"--size-for", "500", "--size-max-runs", "", "slab.in"},
                slab,
                "tarvex: --size-max-runs: the value is empty, which is not a number of runs (1 to 100000) (see "
                "tarvex --help)"},
        // The band must lie above the back face's initial temperature, 300 K.
        Refusal{"limit_at_the_initial_temperature",
                {"--size-for", "300", "slab.in"},
                slab,
                "tarvex: slab.in: the limit 300 is at or below the back face's initial temperature, 300 at station 1 "
                "of the first case"},
        Refusal{"tolerance_past_the_initial_temperature",
                {"--size-for", "500", "--size-tolerance", "1e20", "slab.in"},
                slab,
                "tarvex: slab.in: the tolerance 1e+20 is not below the limit minus the back face's initial "
                "temperature, 500 - 300 = 200 (station 1 of the first case)"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.what); });

// A search that stops reports where it stopped (standard output and
// tarvex-size.txt), writes no run file and ends with one line and status 2.
TEST(SizingProgram, StoppedSearchReportsWhereItStopped) {
  ts::TempDir work;
  ts::write_file(work / "slab.in", slab);
  const ts::RunResult r =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"--size-for", "500", "--size-max-runs", "2", "slab.in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "tarvex: slab.in: sizing stopped: no profile put every back face in the band within 2 search runs\n");
  EXPECT_EQ(names(work.path()), (std::vector<std::string>{"slab.in", "tarvex-size.txt"}));
  const std::string report = ts::read_file(work / "tarvex-size.txt");
  EXPECT_EQ(r.out, report);
  EXPECT_NE(report.find(" Stopped after 2 search runs: no profile put every back face in the band"), std::string::npos)
      << report;
  EXPECT_NE(report.find("best thickness"), std::string::npos) << report;
  EXPECT_NE(report.find(records(" The best profile found:\n")), std::string::npos) << report;
  EXPECT_EQ(numbers(profileline(report)).size(), 3u);
}

// A back face that becomes a temperature that is not a number (the heating
// table ends at 0 at 60 s) is the search run's record from then on: the search
// stops at that run and says which station, whatever the steps after it give.
TEST(SizingProgram, ABackFaceThatIsNotANumberStopsTheSearch) {
  ts::TempDir work;
  std::string input = slab;
  const std::string heating = " nqc = 1, qctab = 1.0e5,";
  input.replace(input.find(heating), heating.size(), " nqc = 3, ttabqc = 0.0, 50.0, 60.0, qctab = 1.0e5, 1.0e5, 0.0,");
  ts::write_file(work / "slab.in", input);
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"--size-for", "500", "slab.in"});
  EXPECT_EQ(r.status, 2);
  const std::regex line("tarvex: slab.in: sizing stopped: search run 1: the back face of station 1 is nan\n");
  EXPECT_TRUE(std::regex_match(r.err, line)) << r.err;
  // The report's table: every station's Tb not a number, from the step at 60 s.
  int rows = 0;
  for (const std::string& l : lines(r.out))
    if (l.size() > 89 && l.rfind("       ", 0) == 0 && std::isdigit(static_cast<unsigned char>(l[7]))) {
      EXPECT_EQ(l.substr(59, 16), "             NaN") << l;
      EXPECT_EQ(std::strtod(l.substr(75, 14).c_str(), nullptr), 60.0) << l;
      ++rows;
    }
  EXPECT_EQ(rows, 3) << r.out;
}

// Back faces that conduction evens out: the line and the report name the
// option that sizes such a profile as a whole.
TEST(SizingProgram, EvenedOutBackFacesNameTheUniformOption) {
  ts::TempDir work;
  fs::copy_file(examples / "tarvex-oxidation/leadingedge.in", work / "edge.in");
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"--size-for", "500", "edge.in"});
  EXPECT_EQ(r.status, 2);
  const std::string hint =
      "; where conduction along the surface evens the back faces out, their differences hardly follow the "
      "thicknesses: --size-uniform sizes such a profile as a whole";
  EXPECT_EQ(r.err, "tarvex: edge.in: sizing stopped: no profile put every back face in the band within 40 search runs" +
                       hint + "\n");
  EXPECT_NE(ts::read_file(work / "tarvex-size.txt").find(hint), std::string::npos);
}

// One search run is "1 search run", in the line and in the report.
TEST(SizingProgram, OneSearchRunIsSingular) {
  ts::TempDir work;
  ts::write_file(work / "slab.in", slab);
  const ts::RunResult r =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"--size-for", "500", "--size-max-runs", "1", "slab.in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "tarvex: slab.in: sizing stopped: no profile put every back face in the band within 1 search run\n");
  EXPECT_NE(r.out.find(records(" Stopped after 1 search run: no profile put every back face in the band within 1 "
                               "search run\n")),
            std::string::npos)
      << r.out;
}

// Tb, its time and the margin of the table: ordinary values in their fixed
// forms, a margin of 1e308 in the exponent form, never asterisks (three runs:
// the thinner layers of later runs diverge).
TEST(SizingProgram, LimitOf1e308GivesNoAsterisks) {
  ts::TempDir work;
  ts::write_file(work / "slab.in", slab);
  const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt,
                                          {"--size-for", "1e308", "--size-max-runs", "3", "slab.in"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "tarvex: slab.in: sizing stopped: no profile put every back face in the band within 3 search runs\n");
  const std::string report = ts::read_file(work / "tarvex-size.txt");
  EXPECT_EQ(report.find('*'), std::string::npos) << report;
  const std::vector<std::string> l = lines(report);
  ASSERT_GE(l.size(), 7u) << report;
  for (std::size_t row = 4; row < 7; ++row) {
    EXPECT_EQ(l[row].size(), 101u) << l[row];
    EXPECT_EQ(l[row].substr(89), "  1.000E+308") << l[row];     // the margin
    EXPECT_EQ(l[row].substr(59, 16).find('.'), 11u) << l[row];  // Tb in F16.4
  }
}

// A tolerance of 150 K below a limit of 500 K on the worked example (its back
// faces start at 300 K): every sized back face at most 500 and at least 350.
TEST(SizingProgram, WideToleranceKeepsTheLimit) {
  for (const bool uniform : {false, true}) {
    ts::TempDir work;
    fs::copy_file(examples / "tarvex-sizing/panel.in", work / "panel.in");
    std::vector<std::string> args{"--size-for", "500", "--size-tolerance", "150", "panel.in"};
    if (uniform) args.insert(args.begin(), "--size-uniform");
    const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> l = lines(ts::read_file(work / "tarvex-size.txt"));
    ASSERT_GE(l.size(), 10u);
    EXPECT_EQ(l[0], " Sizing of panel.in: the back face at most 500, band 350 to 500");
    double top = 0;
    for (std::size_t row = 4; row < 10; ++row) {
      const double tb = std::strtod(l[row].substr(59, 16).c_str(), nullptr);
      EXPECT_LE(tb, 500.0) << l[row];
      if (!uniform) {
        EXPECT_GE(tb, 350.0) << l[row];
      }
      top = std::max(top, tb);
    }
    EXPECT_GE(top, 350.0);
  }
}

// The worked example ended at 150 s instead of 400 s: four of its back faces
// (all six, uniform) have not peaked when the run ends, and the sized layer is
// up to 9 % thinner than the one that holds the limit through the soak-back.
// Sized for 450 K over its whole 400 s, the thicker first station peaks after
// the end. The sizing writes its files and report as any other, says so for
// those stations in the report, names them in one line and ends with status 1.
TEST(SizingProgram, PeakAtTheLastStepIsFlaggedWithStatusOne) {
  const std::string whole = ts::read_file(examples / "tarvex-sizing/panel.in");
  std::string shortened = whole;
  const std::string full = "endtau = 400.0";
  ASSERT_NE(shortened.find(full), std::string::npos);
  shortened.replace(shortened.find(full), full.size(), "endtau = 150.0");
  struct Flagged {
    const char* what;
    const std::string& text;
    const char* limit;
    bool uniform;
    const char* line;    // standard error, after "tarvex: panel.in: sized, but "
    const char* report;  // the report, before ": still rising ..."
    const char* end;     // the time of the last step, as the table writes it
  };
  const Flagged cases[] = {
      {"ended at 150 s", shortened, "500", false, "the back faces of stations 1, 2, 3, 4 are", " Stations 1, 2, 3, 4",
       "      150.0000"},
      {"ended at 150 s, uniform", shortened, "500", true, "the back faces of stations 1, 2, 3, 4, 5, 6 are",
       " Stations 1, 2, 3, 4, 5, 6", "      150.0000"},
      {"a limit of 450", whole, "450", false, "the back face of station 1 is", " Station 1", "      400.0000"},
  };
  for (const Flagged& c : cases) {
    ts::TempDir work;
    ts::write_file(work / "panel.in", c.text);
    std::vector<std::string> args{"--size-for", c.limit, "panel.in"};
    if (c.uniform) args.insert(args.begin(), "--size-uniform");
    const ts::RunResult r = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, args);
    EXPECT_EQ(r.status, 1) << c.what << ": " << r.err;
    EXPECT_EQ(r.err, std::string("tarvex: panel.in: sized, but ") + c.line +
                         " still rising at the end of the run: extend endtau\n")
        << c.what;
    std::vector<std::string> want = runfiles;
    want.insert(want.begin(), {"panel.in", "tarvex-size.txt"});
    EXPECT_EQ(names(work.path()), want) << c.what;
    const std::string report = ts::read_file(work / "tarvex-size.txt");
    EXPECT_EQ(r.out, records(" Reading from panel.in\n") + report) << c.what;
    const std::vector<std::string> l = lines(report);
    ASSERT_GE(l.size(), 11u) << c.what;
    EXPECT_EQ(l[10],
              std::string(c.report) + ": still rising at the end of the run: the peak may come later; extend endtau")
        << c.what;
    // The stations named are those whose Tb came at the end.
    for (std::size_t row = 4; row < 10; ++row) {
      const bool rising = l[row].substr(75, 14) == c.end;
      EXPECT_EQ(rising, std::string(c.report).find(l[row].substr(7, 1)) != std::string::npos) << c.what << l[row];
    }
    // Ended early: thinner than the reviewed profile (0.019357 m at the first station).
    const std::vector<double> sized = numbers(profileline(report));
    ASSERT_EQ(sized.size(), 6u) << c.what;
    if (&c.text == &shortened) {
      EXPECT_LT(sized[0], 0.95 * 0.019357) << c.what;
    }
  }
}

// In a batch every input is sized in its own directory; the reports go into
// the batch's console output.
TEST(SizingProgram, BatchSizesEveryInput) {
  ts::TempDir work;
  // The worked example's panel: its back faces peak before the end of the run.
  const std::string panel = ts::read_file(examples / "tarvex-sizing/panel.in");
  ts::write_file(work / "one.in", panel);
  std::string thicker = panel;
  thicker.replace(thicker.find("deltao = 6*0.01"), 15, "deltao = 6*0.02");
  ts::write_file(work / "two.in", thicker);
  const ts::RunResult r =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-o", "sized", "--size-for", "500", "one.in", "two.in"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::vector<double>> profiles;
  for (const char* name : {"one", "two"}) {
    std::vector<std::string> want = runfiles;
    want.insert(want.begin(), "tarvex-size.txt");
    EXPECT_EQ(names(work / "sized" / name), want) << name;
    const std::string report = ts::read_file(work / "sized" / name / "tarvex-size.txt");
    EXPECT_NE(r.out.find(report), std::string::npos) << name;
    profiles.push_back(numbers(profileline(report)));
    EXPECT_NE(r.err.find(std::string("tarvex: ") + name + ".in: ended (status 0), files in sized/" + name + "\n"),
              std::string::npos)
        << r.err;
  }
  // The same panel from two starting thicknesses: the same layer to the band's width.
  ASSERT_EQ(profiles[0].size(), 6u);
  ASSERT_EQ(profiles[1].size(), 6u);
  EXPECT_NEAR(profiles[0][0] / profiles[1][0], 1, 1e-3);
}

TEST(SizingProgram, HelpListsTheSizingOptions) {
  ts::TempDir work;
  const ts::RunResult help = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option :
       {"--size-for TLIMIT", "--size-tolerance DT", "--size-uniform", "--size-max-runs N", "tarvex-size.txt"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

}  // namespace
