/*
 * Turns the override lists from Python into typed assignments and writes them into a case's group
 * once it has been read. overrides_of checks member index, first element, type and count against a
 * scratch group, so Overrides::case_read can index and copy without checks of its own. check_cases
 * then reads the input without computing and compares its case count with the highest case named.
 * Overrides holds only a reference to the vector of cases, which must outlive the run.
 */
#include "python/tarvex_overrides.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <memory>

#include "format/text.h"
#include "format/units.h"
#include "tarvex/run/d2430.h"
#include "tarvex/run/driver.h"
#include "tarvex/state/results.h"

namespace pyrun {

namespace {

// The members of D2430 as the group has them (a scratch record of no run).
struct Members {
  Members()
      : in(std::make_unique<tarvex::inputscommon>()),
        hold(std::make_unique<tarvex::holdcommon>()),
        group(std::make_unique<tarvex::D2430>(*in, *hold)) {}
  // in and hold must stay declared before group: members are initialised in this order, and group
  // is built from both.
  std::unique_ptr<tarvex::inputscommon> in;
  std::unique_ptr<tarvex::holdcommon> hold;
  std::unique_ptr<tarvex::D2430> group;
};

template <class T>
std::vector<T> values_of(const py::handle& values, std::size_t room) {
  // The dtype is tested before ensure, which could otherwise convert the values. A strided array
  // of the right type passes and ensure copies it into one contiguous block, as the pointer range
  // below needs.
  if (!py::isinstance<py::array_t<T>>(values)) throw py::value_error("overrides: values of the wrong type");
  const auto a = py::array_t<T, py::array::c_style>::ensure(values);
  if (!a || a.ndim() != 1) throw py::value_error("overrides: values of the wrong shape");
  if (static_cast<std::size_t>(a.shape(0)) > room) throw py::value_error("overrides: more values than elements");
  return std::vector<T>(a.data(), a.data() + a.shape(0));
}

}  // namespace

std::vector<CaseOverrides> overrides_of(const py::list& overrides) {
  std::vector<CaseOverrides> cases;
  if (overrides.empty()) return cases;
  const Members members;
  for (py::handle item : overrides) {
    const py::tuple c = item.cast<py::tuple>();
    CaseOverrides one;
    one.ncase = c[0].cast<int>();
    if (one.ncase < 1) throw py::value_error("overrides: cases are numbered from 1");
    for (py::handle each : c[1].cast<py::list>()) {
      const py::tuple t = each.cast<py::tuple>();
      Assignment a;
      a.member = t[0].cast<int>();
      a.first = t[1].cast<int>();
      if (a.member < 0 || a.member >= tarvex::D2430::size) throw py::value_error("overrides: no such member");
      const format::Member& m = members.group->members[static_cast<std::size_t>(a.member)];
      const int size = m.extent[0] * m.extent[1];
      if (a.first < 0 || a.first >= size) throw py::value_error("overrides: no such element");
      // A member of 20 elements with first 5 leaves room for 15 values, elements 5 to 19.
      const auto room = static_cast<std::size_t>(size - a.first);
      if (m.type == format::Member::Type::f64)
        a.reals = values_of<double>(t[2], room);
      else
        a.integers = values_of<std::int32_t>(t[2], room);
      one.assignments.push_back(std::move(a));
    }
    cases.push_back(std::move(one));
  }
  return cases;
}

bool Overrides::case_read(tarvex::Run& run, const format::Group& group) {
  const int ncase = tarvex::case_number(run);
  // The loop goes on after a match, so when a case is listed twice the later assignments overwrite
  // the earlier ones.
  for (const CaseOverrides& c : cases_) {
    if (c.ncase != ncase) continue;
    for (const Assignment& a : c.assignments) {
      const format::Member& m = group.members[static_cast<std::size_t>(a.member)];
      if (m.type == format::Member::Type::f64)
        std::copy(a.reals.begin(), a.reals.end(), m.f64 + a.first);
      else
        std::copy(a.integers.begin(), a.integers.end(), m.i32 + a.first);
      // Marks the member as given, as if the input had named it; given may be shorter than
      // members.
      if (static_cast<std::size_t>(a.member) < group.given.size())
        group.given[static_cast<std::size_t>(a.member)] = true;
    }
  }
  return true;
}

namespace {

// Counts the cases of an input and skips each one once its group is read.
class CaseCount final : public tarvex::Observer {
 public:
  bool case_read(tarvex::Run&, const format::Group&) override {
    ++cases;
    return false;
  }
  int cases = 0;
};

}  // namespace

void check_cases(const std::vector<CaseOverrides>& cases, const std::string& input) {
  int highest = 0;
  for (const CaseOverrides& c : cases) highest = std::max(highest, c.ncase);
  // Case numbers start at 1, so 0 means no overrides and the input is not read an extra time.
  if (highest == 0) return;
  // The groups read one after another, nothing computed, no file made.
  format::Units units("tarvex");
  std::string lines;
  units.set_discard();
  units.set_quiet_stops();
  units.set_diagnostics(&lines);
  CaseCount count;
  tarvex::Observers observers;
  observers.add(count);
  if (tarvex::run_program(units, observers, input) != 0) return;  // the run itself says what is wrong
  // Checking the highest is enough: overrides of cases 2 and 5 on a four-case input fail on 5.
  if (highest <= count.cases) return;
  throw py::value_error("overrides of case " + std::to_string(highest) + ": the input has " +
                        std::to_string(count.cases) + (count.cases == 1 ? " case" : " cases"));
}

}  // namespace pyrun
