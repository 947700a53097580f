/*
 * Declares the sizing options and judges their values in two stages. During the parse, validators
 * refuse text that is not a number or a run count outside its range, and CLI11 sees to it that the
 * other options come with --size-for. After the parse, check_sizing tests what a validator lets
 * through, such as an infinite limit, and what depends on the rest of the command line.
 */
#include "cli/tarvex_sizing.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "format/text.h"

namespace cli {

namespace sz = tarvex::sizing;

namespace {

// A value that is a number (CLI11 takes an empty one as 0 and says no more
// of one that is not than "Could not convert").
CLI::Validator number() {
  return CLI::Validator(
      [](std::string& value) {
        char* end = nullptr;
        (void)std::strtold(value.c_str(), &end);
        // An empty string tells CLI11 that the value passes. The whole text must be used up: "12x"
        // stops strtold at the x and is refused, while "inf" and "nan" pass here and are left to
        // check_sizing.
        if (!value.empty() && end == value.c_str() + value.size()) return std::string();
        return value.empty() ? std::string("the value is empty, not a number") : format::cat(value, " is not a number");
      },
      "");
}

// A whole number from 1 to most.
CLI::Validator runs(long long most) {
  return CLI::Validator(
      [most](std::string& value) {
        char* end = nullptr;
        const long long n = std::strtoll(value.c_str(), &end, 10);
        // A number too large for long long comes back from strtoll as the largest one, so it fails
        // n <= most like other large values.
        if (!value.empty() && end == value.c_str() + value.size() && n >= 1 && n <= most) return std::string();
        return format::cat(value.empty() ? std::string("the value is empty, which") : value,
                           " is not a number of runs (1 to ", most, ")");
      },
      "");
}

}  // namespace

void add_sizing_options(CLI::App& app, Sizing& sizing) {
  sz::Goal& goal = sizing.goal;
  goal.uniform_named = "--size-uniform";
  const std::string group = "Sizing";
  // Kept so that the options below can name it in needs(). The options hold references into
  // sizing, which must therefore outlive the parse.
  CLI::Option* limit =
      app.add_option("--size-for", goal.limit,
                     "Size deltao of the first case: the thinnest layer whose back face stays at or below TLIMIT")
          ->type_name("TLIMIT")
          ->check(number())
          ->group(group)
          ->each([&sizing](const std::string&) { sizing.on = true; });
  app.add_option("--size-tolerance", goal.tolerance,
                 "With --size-for: the sized back faces lie within DT below TLIMIT (default 0.1)")
      ->type_name("DT")
      ->check(number())
      ->group(group)
      ->needs(limit);
  add_flag(app, "--size-uniform", goal.uniform, "With --size-for: one factor on the whole profile, not one per station")
      ->group(group)
      ->needs(limit);
  app.add_option("--size-max-runs", goal.maxruns,
                 "With --size-for: search runs before the sizing gives up (default 40)")
      ->type_name("N")
      ->check(runs(100000))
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
  // Zero is refused along with negative values, infinities and NaN.
  if (!(std::isfinite(sizing.goal.tolerance) && sizing.goal.tolerance > 0)) {
    refuse("tarvex", "--size-tolerance: DT must be a positive finite number");
    return false;
  }
  return true;
}

}  // namespace cli
