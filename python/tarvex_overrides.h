// Overrides of D2430 members from Python: parsed and checked against the group
// before the run starts, and set by an observer when the group of their case
// has been read, as if they were written at the end of that group.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tarvex/state/observer.h"

namespace pyrun {

namespace py = pybind11;

// Values for consecutive elements of one member, in array element order from
// element first (0: the first element).
struct Assignment {
  int member = 0;   // index in the group
  std::string name;
  int first = 0;
  std::vector<double> reals;          // a real member
  std::vector<std::int32_t> integers; // an integer member
};

struct CaseOverrides {
  int ncase = 1;
  std::vector<Assignment> assignments;
};

// overrides: None, {name: value, ...} for the first case, or {case: {name:
// value, ...}, ...}. A name is a member ("deltao"), or an element of one
// ("deltao(3)", "t(2, 1)"), which takes one number. A member takes a number
// (its first element, as "deltao = 0.01" in the group assigns it), a
// sequence of numbers (its elements from the first, in array element order),
// or for a member of two subscripts a two-dimensional array of its whole
// shape. Raises ValueError or TypeError naming the member that cannot take the
// value.
std::vector<CaseOverrides> parse_overrides(py::handle overrides);

class Overrides final : public tarvex::Observer {
 public:
  explicit Overrides(const std::vector<CaseOverrides>& cases) : cases_(cases) {}
  bool case_read(tarvex::Run& run, const format::Group& group) override;

 private:
  const std::vector<CaseOverrides>& cases_;
};

// Every case that the overrides name is a case of the input (read, before
// any run, group by group): ValueError "overrides of case 3: the input has 1
// case" otherwise. An input that cannot be read is left to its run to tell.
void check_cases(const std::vector<CaseOverrides>& cases, const std::string& input);

}  // namespace pyrun
