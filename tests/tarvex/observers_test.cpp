// Observers of the command line on their own: the interrupt on whole runs in
// process (a signal set while a case computes stops the run at the end of that
// time step, one set between two cases stops it when the next case has been
// read, before any of its steps; either way the run ends with 128 + the
// signal), and the verdict on a printed field that is not finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <limits>
#include <string>
#include <vector>

#include "format/units.h"
#include "tarvex/output/interrupt.h"
#include "tarvex/output/verdict.h"
#include "tarvex/run/driver.h"
#include "tarvex/state/results.h"

namespace {

// Sets the signal when a given event of a given case comes, and keeps the case
// of every step that ended.
class Watch final : public tarvex::Observer {
 public:
  Watch(std::atomic<int>& signal, int ncase, bool at_case_end) : signal_(signal), ncase_(ncase), at_end_(at_case_end) {}
  void step_ended(const tarvex::Run& run) override {
    steps.push_back(tarvex::case_number(run));
    if (!at_end_ && tarvex::case_number(run) == ncase_ && steps.size() == 3) signal_.store(SIGINT);
  }
  void case_ended(const tarvex::Run& run) override {
    if (at_end_ && tarvex::case_number(run) == ncase_) signal_.store(SIGTERM);
  }
  std::vector<int> steps;  // the case of each step, in order

 private:
  std::atomic<int>& signal_;
  int ncase_;
  bool at_end_;
};

struct Stopped {
  int status;
  std::vector<int> steps;
};

Stopped run_twocases(bool at_case_end) {
  std::atomic<int> signal{0};
  Watch watch(signal, 1, at_case_end);
  tarvex::output::Interrupt interrupt(signal);
  format::Units units("tarvex");
  units.set_discard();
  tarvex::Observers observers;
  observers.add(watch);  // first: it sees every step before the interrupt may end the run
  observers.add(interrupt);
  const int status =
      tarvex::run_program(units, observers, std::string(TEST_DATA_DIR) + "/tarvex-cases/twocases/tarvex.in");
  return {status, watch.steps};
}

TEST(Interrupt, StopsTheRunAtTheEndOfTheStepInWhichItCame) {
  const Stopped r = run_twocases(false);
  EXPECT_EQ(r.status, 128 + SIGINT);
  EXPECT_EQ(r.steps, (std::vector<int>{1, 1, 1}));
}

TEST(Interrupt, BetweenTwoCasesStopsTheRunBeforeTheNextCaseSteps) {
  const Stopped r = run_twocases(true);
  EXPECT_EQ(r.status, 128 + SIGTERM);
  ASSERT_FALSE(r.steps.empty());
  EXPECT_EQ(r.steps.back(), 1) << "a step of case 2 was computed after the interrupt";
  EXPECT_EQ(std::count(r.steps.begin(), r.steps.end(), 2), 0);
}

// The first temperature of a print that is not finite, in the order of the
// stations and, within one, of the rows, makes the run suspect (status 1), and
// its line names it, whether it is not a number or infinite.
TEST(Verdict, TheFirstTemperatureThatIsNotFiniteMakesTheRunSuspect) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Field {
    double at23, at33;    // node (2, 3) and the node after it, (3, 3)
    const char* message;  // nullptr: the run ended as asked
  };
  const Field fields[] = {
      {inf, nan, "case 1: the temperature of station 3, row 2 is inf at tau 2.5"},
      {-inf, nan, "case 1: the temperature of station 3, row 2 is -inf at tau 2.5"},
      {nan, inf, "case 1: the temperature of station 3, row 2 is nan at tau 2.5"},
      {300, inf, "case 1: the temperature of station 3, row 3 is inf at tau 2.5"},
      {300, 1e308, nullptr},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.at23);
    format::Units units("tarvex", false);
    tarvex::Run run(units);
    run.in.l = 3;
    run.in.s = 3;
    run.ncase = 1;
    run.pk.tau = 2.5;
    for (int n = 1; n <= 3; ++n)
      for (int m = 1; m <= 3; ++m) run.pk.ttf(m, n) = 300;
    run.pk.ttf(2, 3) = f.at23;
    run.pk.ttf(3, 3) = f.at33;
    tarvex::output::Verdict verdict;
    verdict.printed(run);
    verdict.run_ended(run, 0);
    if (f.message == nullptr) {
      EXPECT_EQ(verdict.ending().kind, format::Ending::Kind::ended);
      EXPECT_EQ(verdict.ending().status, 0);
    } else {
      EXPECT_EQ(verdict.ending().kind, format::Ending::Kind::suspect);
      EXPECT_EQ(verdict.ending().status, 1);
      EXPECT_EQ(verdict.ending().message, f.message);
    }
  }
}

}  // namespace
