// Interrupts of runs named on the command line by SIGINT, SIGTERM and SIGHUP:
// the run stops at its next time step or station, keeps what it has as .partial
// files (whole records, tapes readable to their end), says so in one line and
// ends with status 128 + the signal; the complete files of an earlier run in the same
// directory stay as they were. A batch starts no further run and gives every
// input its summary line; a second signal ends the process at once. Also, with
// the same long runs: a second process into a run directory in use is refused.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/cases.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;

const fs::path source = fs::path(TEST_DATA_DIR) / ".." / "..";

// The panel example marched in steps of 0.5 ms for 400 s (about ten seconds
// of computing), plotting, with results every 0.5 s: long enough to be
// interrupted, with its report growing all the time.
std::string long_panel(const std::string& endtau = "400.0") {
  std::string text = ts::read_file(source / "examples/tarvex-sizing/panel.in");
  const std::string march = " tauo = 0.0, deltau = 0.5, dtmax = 0.5, endtau = 400.0";
  text.replace(text.find(march), march.size(),
               " tauo = 0.0, deltau = 0.0005, dtmax = 0.0005, endtau = " + endtau +
                   "\n iplot = 1, ntp = 2, 1, 8, pltime = 15*1000.0");
  const std::string print = "prfreq = 50.0";
  text.replace(text.find(print), print.size(), "prfreq = 0.5");
  return text;
}

// The name of the k-th input of a batch, "l<k>".
std::string input_name(int k) {
  std::string name = "l";
  name += std::to_string(k);
  return name;
}

// A staged file of the run in dir has grown past its first buffer.
bool report_growing(const fs::path& dir) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".tarvex.out.", 0) == 0 && e.file_size(ec) > 0) return true;
  }
  return false;
}

void expect_partial_files(const fs::path& dir) {
  const std::string out = ts::read_file(dir / "tarvex.out.partial");
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), '\n') << "the report ends with a whole record";
  EXPECT_NE(out.find(" TAU="), std::string::npos);
  for (const char* tape : {"tarvex.f7.partial", "tarvex.f8.partial", "tarvex.f9.partial"}) {
    const auto records = ts::tape_records(ts::read_file(dir / tape));
    ASSERT_TRUE(records.has_value()) << tape << " is readable to its end";
    EXPECT_FALSE(records->empty()) << tape;
  }
  EXPECT_FALSE(fs::exists(dir / "tarvex.dbg.partial"));  // --no-debug-log
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// The signals that interrupt a run (Ctrl-C, kill, a closed terminal), each
// with the status a run it stopped ends with.
struct Signal {
  int number;
  int status;
  const char* name;
};

const Signal sigint{SIGINT, 130, "sigint"};
const Signal sigterm{SIGTERM, 143, "sigterm"};
const Signal sighup{SIGHUP, 129, "sighup"};

std::string signal_name(const ::testing::TestParamInfo<Signal>& info) { return info.param.name; }

class TarvexInterrupt : public ::testing::TestWithParam<Signal> {};

TEST_P(TarvexInterrupt, KeepsThePartialFilesBesideTheEarlierCompleteOnes) {
  ts::TempDir work;
  // An earlier complete run of a short march leaves its files.
  ts::write_file(work / "panel.in", long_panel("0.01"));
  ASSERT_EQ(ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "panel.in"}).status, 0);
  std::vector<std::pair<std::string, std::string>> earlier;
  for (const auto& e : fs::directory_iterator(work.path()))
    earlier.emplace_back(e.path().filename().string(), ts::read_file(e.path()));

  ts::write_file(work / "long.in", long_panel());
  const ts::RunResult r =
      ts::run_program_signalled(TARVEX_EXE, work.path(), {"-q", "--no-debug-log", "long.in"},
                                [&](int) { return report_growing(work.path()); }, {GetParam().number});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, GetParam().status);
  const std::string head = "tarvex: long.in: interrupted at case 1, tau ";
  EXPECT_EQ(r.err.rfind(head, 0), 0u) << r.err;
  EXPECT_NE(r.err.find(" of 400; the results so far are in *.partial\n"), std::string::npos) << r.err;
  expect_partial_files(work.path());
  for (const auto& [name, bytes] : earlier) EXPECT_EQ(ts::read_file(work / name), bytes) << name;
}

INSTANTIATE_TEST_SUITE_P(Signals, TarvexInterrupt, ::testing::Values(sigint, sigterm, sighup), signal_name);

class BatchInterrupt : public ::testing::TestWithParam<Signal> {};

TEST_P(BatchInterrupt, StartsNoFurtherRunAndGivesEveryInputItsLine) {
  const Signal& sig = GetParam();
  ts::TempDir work;
  std::vector<std::string> args{"-q", "--no-debug-log", "-j", "4", "-o", "runs"};
  for (int k = 1; k <= 6; ++k) {
    ts::write_file(work / (input_name(k) + ".in"), long_panel());
    args.push_back(input_name(k) + ".in");
  }
  // Once every run of the first four has a report that grows.
  auto running = [&](int) {
    for (int k = 1; k <= 4; ++k)
      if (!fs::exists(work / "runs" / (input_name(k))) || !report_growing(work / "runs" / (input_name(k))))
        return false;
    return true;
  };
  const ts::RunResult r = ts::run_program_signalled(TARVEX_EXE, work.path(), args, running, {sig.number});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, sig.status);
  for (int k = 1; k <= 4; ++k) {
    const std::string n = input_name(k);
    std::string summary = "tarvex: " + n + ".in: interrupted (status ";
    summary.append(std::to_string(sig.status)).append("), files in runs/").append(n).append("\n");
    EXPECT_NE(r.err.find(summary), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("tarvex: " + n + ".in: interrupted at case 1, tau "), std::string::npos) << r.err;
    expect_partial_files(work / "runs" / n);
  }
  for (int k = 5; k <= 6; ++k)
    EXPECT_NE(r.err.find("tarvex: l" + std::to_string(k) + ".in: not started\n"), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchInterrupt, ::testing::Values(sigint, sigterm, sighup), signal_name);

TEST(BatchInterrupt, ASecondSignalEndsTheProcessAtOnce) {
  ts::TempDir work;
  ts::write_file(work / "long.in", long_panel());
  const ts::RunResult r =
      ts::run_program_signalled(TARVEX_EXE, work.path(), {"-q", "--no-debug-log", "long.in"},
                                [&](int sent) { return sent > 0 || report_growing(work.path()); }, {SIGINT, SIGINT});
  // The second signal may come before the first has stopped the run (killed
  // by it), or after (the run ended at its step with 130): never anything else.
  EXPECT_TRUE(r.signal == SIGINT || r.status == 130) << r.status << " " << r.signal;
}

TEST(SizingInterrupt, StopsTheSearchAndWritesNoFile) {
  ts::TempDir work;
  ts::write_file(work / "long.in", long_panel());
  const auto start = std::chrono::steady_clock::now();
  const ts::RunResult r = ts::run_program_signalled(
      TARVEX_EXE, work.path(), {"-q", "--size-for", "500", "long.in"},
      [&](int) { return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300); }, {SIGINT});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 130);
  EXPECT_EQ(r.err, "tarvex: long.in: interrupted in search run 1 of the sizing; no file was written\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(work.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"long.in"});
}

class VelmorInterrupt : public ::testing::TestWithParam<Signal> {};

TEST_P(VelmorInterrupt, StopsAtTheNextStation) {
  ts::TempDir work;
  ts::write_file(work / "duct.dat", benchcases::velmordeck(200));  // 20000 stations
  auto growing = [&](int) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(work.path(), ec))
      if (e.path().filename().string().rfind(".velmor.out.", 0) == 0 && e.file_size(ec) > 0) return true;
    return false;
  };
  const ts::RunResult r =
      ts::run_program_signalled(VELMOR_EXE, work.path(), {"-q", "duct.dat"}, growing, {GetParam().number});
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.err.rfind("velmor: duct.dat: interrupted at case ", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("; the results so far are in *.partial\n"), std::string::npos) << r.err;
  const std::string report = ts::read_file(work / "velmor.out.partial");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.back(), '\n');
  EXPECT_FALSE(fs::exists(work / "velmor.out"));
}

INSTANTIATE_TEST_SUITE_P(Signals, VelmorInterrupt, ::testing::Values(sigint, sigterm, sighup), signal_name);

// Two processes with the same -o: the one that comes while the other runs is
// refused before it writes anything, and the files of the one that ran are
// those of a lone run.
TEST(DirectoryInUse, ASecondProcessIsRefusedAndTheFirstRunsAsAlone) {
  ts::TempDir work;
  ts::write_file(work / "long.in", long_panel("100.0"));
  const std::vector<std::string> into_same{"-q", "--no-debug-log", "-o", "same", "long.in"};
  ts::RunResult second;
  bool tried = false;
  // Signal 0 sends nothing: the predicate only starts the second process once the
  // first one's report is growing (under its temporary name, so still running).
  const ts::RunResult first =
      ts::run_program_signalled(TARVEX_EXE, work.path(), into_same,
                                [&](int) {
                                  if (!report_growing(work / "same")) return false;
                                  second = ts::run_program(TARVEX_EXE, work.path(), std::nullopt, into_same);
                                  tried = true;
                                  return true;
                                },
                                {0});
  ASSERT_TRUE(tried) << "the first run ended before its report grew";
  EXPECT_EQ(second.status, 2);
  EXPECT_EQ(second.err, "tarvex: long.in: same is in use by another run\n");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");

  const ts::RunResult lone =
      ts::run_program(TARVEX_EXE, work.path(), std::nullopt, {"-q", "--no-debug-log", "-o", "lone", "long.in"});
  ASSERT_EQ(lone.status, 0) << lone.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(work / "lone")) names.push_back(e.path().filename().string());
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names)
    EXPECT_EQ(ts::read_file(work / "same" / name), ts::read_file(work / "lone" / name)) << name;
  std::size_t in_same = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(work / "same")) ++in_same;
  EXPECT_EQ(in_same, names.size()) << "no other file, no lock left behind";
}

}  // namespace

#endif
