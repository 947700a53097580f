#include "cli/tarvex_sizing.h"

#include <cmath>
#include <string>
#include <vector>

#include "format/text.h"

namespace cli {

namespace sz = tarvex::sizing;

namespace {

// CLI11 takes an empty value for a number as 0; a sizing option wants one.
CLI::Validator given(std::string_view what) {
  return CLI::Validator(
      [what = std::string(what)](std::string& value) {
        return value.empty() ? fio::cat("the value is empty: ", what, " must be a number") : std::string();
      },
      "");
}

}  // namespace

void add_sizing_options(CLI::App& app, Sizing& sizing) {
  sz::Goal& goal = sizing.goal;
  const std::string group = "Sizing";
  CLI::Option* limit =
      app.add_option("--size-for", goal.limit,
                     "Size deltao of the first case: the thinnest layer whose back face stays at or below TLIMIT")
          ->type_name("TLIMIT")
          ->check(given("TLIMIT"))
          ->group(group)
          ->each([&sizing](const std::string&) { sizing.on = true; });
  app.add_option("--size-tolerance", goal.tolerance, "Sized back faces lie within DT below TLIMIT (default 0.1)")
      ->type_name("DT")
      ->check(given("DT"))
      ->group(group)
      ->needs(limit);
  app.add_flag("--size-uniform", goal.uniform, "One factor on the whole given profile (default: one per station)")
      ->group(group)
      ->needs(limit);
  app.add_option("--size-max-runs", goal.maxruns, "Search runs before the sizing gives up (default 40)")
      ->type_name("N")
      ->check(given("N"))
      ->check(CLI::Range(1, 100000).description(""))
      ->group(group)
      ->needs(limit);
}

bool check_sizing(const Sizing& sizing, const Common& common) {
  if (!sizing.on) return true;
  if (common.inputs.empty()) {
    refuse("tarvex", "--size-for needs an INPUT on the command line");
    return false;
  }
  if (!std::isfinite(sizing.goal.limit)) {
    refuse("tarvex", "--size-for: TLIMIT must be a finite number");
    return false;
  }
  if (!(std::isfinite(sizing.goal.tolerance) && sizing.goal.tolerance > 0)) {
    refuse("tarvex", "--size-tolerance: DT must be a positive finite number");
    return false;
  }
  return true;
}

}  // namespace cli
