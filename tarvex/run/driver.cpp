#include "tarvex/run/driver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "format/format.h"
#include "format/text.h"
#include "tarvex/run/caseinit.h"
#include "tarvex/run/checkinput.h"
#include "tarvex/run/d2430.h"
#include "tarvex/run/plotfiles.h"
#include "tarvex/run/tarvexprocedures.h"
#include "tarvex/run/timemarch.h"

namespace tarvex {

namespace {

constexpr format::Format record_text{"(A)"};
constexpr int buffer_length = 80;  // the file name and the case title

std::string_view trimmed(const char* s, int n) {
  while (n > 0 && s[n - 1] == ' ') --n;
  return {s, static_cast<std::size_t>(n)};
}

// Prompts until a named file opens on the input unit. False when the answer is
// blank or the console has no more input: the run then ends with no file made.
bool openinput(format::Units& u) {
  char name[buffer_length];
  for (;;) {
    std::fill(name, name + buffer_length, ' ');
    format::write_list(u, uout, {"Enter the name of the input file:"});
    if (format::read_status(u, uin, record_text, {format::Ref::text(name, buffer_length)}) < 0) return false;
    std::string_view file = trimmed(name, buffer_length);
    if (file.empty()) return false;
    if (u.open_old(uin, file)) return true;
    format::write_list(u, uout, {"Unable to open this file. Try again."});
  }
}

// The run on the input file open on unit 5: the run files, then the cases.
void runinput(Run& run) {
  format::Units& u = run.units;
  format::write_list(u, uout, {"Reading from ", u.name(uin)});
  u.create(udbg, "tarvex.dbg");
  format::write_list(u, udbg, {"Reading from ", u.name(uin)});
  u.create(uout, "tarvex.out");
  u.create_tape(utape7, "tarvex.f7");
  u.create_tape(utape8, "tarvex.f8");
  u.create_tape(utape9, "tarvex.f9");
  u.create(ufig, "tarvex.fig");
  u.create(ugnu1, "tarvex.gnu1");
  u.create(ugnu2, "tarvex.gnu2");
  u.create(ugnu3, "tarvex.gnu3");
  run.observers.publish(&Observer::run_started, run);

  initial_values(run.in, run.hold);

  const D2430 d2430(run.in, run.hold);
  std::array<bool, D2430::size> given;  // the members that the case's group assigned
  const format::Group group{"D2430", d2430.members, given, &run.problem};
  static_assert(sizeof run.title == buffer_length);
  char* const title = run.title;
  for (;;) {
    format::write_list(u, udbg, {"Starting a new case at statement #1"});
    if (format::read_status(u, uin, record_text, {format::Ref::text(title, buffer_length)}) < 0) return;
    // A failure inside the group is not reported: the case runs with the values
    // assigned before it.
    given.fill(false);
    if (format::read_group(u, uin, group) < 0) {
      format::write_list(u, uout, {"End of file reading namelist D2430"});
      return;
    }
    ++run.ncase;
    if (!run.observers.ask(&Observer::case_read, run, group)) continue;
    format::write_group(u, udbg, group);
    format::write_list(u, uout, {std::string_view(title, buffer_length)});
    checkinput(run);
    caseinit(run);
    run.observers.publish(&Observer::case_started, run);
    timemarch(run);
    zprint(run);
    if (run.in.iplot != 0) plotoutput(run);
    run.observers.publish(&Observer::case_ended, run);
  }
}

}  // namespace

void driver(Run& run) {
  if (openinput(run.units)) runinput(run);
}

void driver(Run& run, std::string_view input) {
  if (!run.units.open_named(uin, input))
    run.units.fail_open(format::cat("cannot open the input file ", input, ": ", std::strerror(run.units.open_error())),
                        run.units.open_error());
  runinput(run);
}

int run_program(format::Units& units, const Observers& observers, std::optional<std::string_view> input) {
  return format::run_program<Run>(units, observers, [&](Run& run) {
    if (input)
      driver(run, *input);
    else
      driver(run);
  });
}

}  // namespace tarvex
