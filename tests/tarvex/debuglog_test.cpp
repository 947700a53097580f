// The watch on the size of the debug log: one line, once a run, when the log
// has passed its limit, with the figures of the step that took it past; no
// line for a log that stays below it or is not written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "format/units.h"
#include "tarvex/output/debuglog.h"
#include "tarvex/run/driver.h"
#include "tarvex/state/results.h"
#include "tests/support/process.h"

namespace {

namespace ts = testsupport;
namespace fs = std::filesystem;

const fs::path blunt = fs::path(TEST_DATA_DIR) / "../../examples/tarvex-blunt/blunt.in";

// The time steps of a run.
class Steps final : public tarvex::Observer {
 public:
  void step_ended(const tarvex::Run&) override { ++steps; }
  long steps = 0;
};

struct Watched {
  const char* what;
  std::int64_t limit;
  bool written;        // the run writes tarvex.dbg
  const char* passed;  // the limit as the line says it; nullptr: no line
};

void PrintTo(const Watched& w, std::ostream* os) { *os << w.what; }

class DebugLogSize : public ::testing::TestWithParam<Watched> {};

TEST_P(DebugLogSize, OneLineOnceTheLogHasPassedItsLimit) {
  const Watched& w = GetParam();
  ts::TempDir dir;
  std::vector<std::string> lines;
  tarvex::output::DebugLogWatch watch(w.limit, "tarvex: blunt.in: the log ", "; advice",
                                      [&](std::string_view line) { lines.emplace_back(line); });
  Steps steps;
  tarvex::Observers observers;
  observers.add(watch);
  observers.add(steps);
  format::Units units("tarvex");
  units.setup().directory = dir.path().string();
  if (!w.written) units.discard_file("tarvex.dbg");
  units.open_memory_out(6);
  ASSERT_EQ(tarvex::run_program(units, observers, blunt.string()), 0);
  if (w.passed == nullptr) {
    EXPECT_TRUE(lines.empty()) << lines.front();
    return;
  }
  ASSERT_EQ(lines.size(), 1u);
  const std::string& line = lines.front();
  const std::string head = std::string("tarvex: blunt.in: the log has passed ") + w.passed + " at case 1, tau ";
  EXPECT_EQ(line.substr(0, head.size()), head) << line;
  EXPECT_EQ(line.substr(line.size() - 27), " bytes a time step); advice") << line;
  // The bytes a step so far: near the whole log's bytes a step.
  const std::size_t open = line.rfind('(');
  const double per_step = std::stod(line.substr(open + 1));
  const double mean = static_cast<double>(fs::file_size(dir / "tarvex.dbg")) / static_cast<double>(steps.steps);
  EXPECT_GT(per_step, 0.5 * mean) << line;
  EXPECT_LT(per_step, 2.0 * mean) << line;
  // Told while the case went on, not at its end (10, the example's endtau).
  const double tau = std::stod(line.substr(head.size()));
  EXPECT_GT(tau, 0.0) << line;
  EXPECT_LT(tau, 10.0) << line;
  EXPECT_EQ(line.substr(line.find(" of "), 6), " of 10") << line;
}

// The example writes a debug log of about 290 kB.
INSTANTIATE_TEST_SUITE_P(Limits, DebugLogSize,
                         ::testing::Values(Watched{"passed", 100'000, true, "100 kB"},
                                           Watched{"passed_at_an_odd_size", 123'456, true, "123456 bytes"},
                                           Watched{"not_reached", 1'000'000'000, true, nullptr},
                                           Watched{"no_debug_log", 1'000, false, nullptr}),
                         [](const ::testing::TestParamInfo<Watched>& info) { return std::string(info.param.what); });

TEST(DebugLogSize, SizesAreSaidInTheirLargestWholeUnit) {
  EXPECT_EQ(tarvex::output::size_text(1'000'000'000), "1 GB");
  EXPECT_EQ(tarvex::output::size_text(3'000'000'000), "3 GB");
  EXPECT_EQ(tarvex::output::size_text(20'000), "20 kB");
  EXPECT_EQ(tarvex::output::size_text(2'500'000), "2500 kB");
  EXPECT_EQ(tarvex::output::size_text(1'500), "1500 bytes");
}

}  // namespace
