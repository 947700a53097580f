// Overrides of D2430 members from Python, set by an observer when the group of
// their case has been read, as if they were written at the end of that group.
// The package checks them against the members (tarvex.members()) before the
// call: here they arrive as numbers of members and arrays of their type.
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
  int member = 0;  // index in the group
  int first = 0;
  std::vector<double> reals;           // a real member
  std::vector<std::int32_t> integers;  // an integer member
};

struct CaseOverrides {
  int ncase = 1;
  std::vector<Assignment> assignments;
};

// overrides: [(case, [(member, first, values), ...]), ...] with values a
// one-dimensional numpy array of float64 for a real member, of int32 for an
// integer one. A member that the group does not have, or values that do not
// fit its elements from first, raise ValueError.
std::vector<CaseOverrides> overrides_of(const py::list& overrides);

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
