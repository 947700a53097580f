#include "python/tarvex_overrides.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "format/text.h"
#include "format/units.h"
#include "tarvex/run/d2430.h"
#include "tarvex/run/driver.h"
#include "tarvex/state/results.h"

namespace pyrun {

namespace {

// The members of D2430, their names and shapes (the storage is a scratch
// record of no run).
class Members {
 public:
  Members() : in_(std::make_unique<tarvex::inputscommon>()), hold_(std::make_unique<tarvex::holdcommon>()),
              group_(std::make_unique<tarvex::D2430>(*in_, *hold_)) {}
  const format::Member* find(std::string_view name, int& index) const {
    for (std::size_t i = 0; i < group_->members.size(); ++i)
      if (group_->members[i].name == name) {
        index = static_cast<int>(i);
        return &group_->members[i];
      }
    return nullptr;
  }

 private:
  std::unique_ptr<tarvex::inputscommon> in_;
  std::unique_ptr<tarvex::holdcommon> hold_;
  std::unique_ptr<tarvex::D2430> group_;
};

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// "name" or "name(i)" or "name(i, j)": the name and the subscripts (none: 0).
void split_key(const std::string& key, std::string& name, int (&sub)[2], int& subs) {
  subs = 0;
  const std::size_t open = key.find('(');
  name = lower(trim(std::string_view(key).substr(0, open)));
  if (open == std::string::npos) return;
  if (key.back() != ')') throw py::value_error("overrides: " + key + ": a subscript is written name(i) or name(i, j)");
  std::string_view rest = std::string_view(key).substr(open + 1, key.size() - open - 2);
  while (subs < 2) {
    const std::size_t comma = rest.find(',');
    const std::string text = trim(rest.substr(0, comma));
    int v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
      throw py::value_error(format::cat("overrides: ", key, ": the subscript ", text, " is not an integer"));
    sub[subs++] = v;
    if (comma == std::string_view::npos) return;
    rest = rest.substr(comma + 1);
  }
  throw py::value_error("overrides: " + key + ": a member has at most two subscripts");
}

bool is_number(py::handle v) {
  if (py::isinstance<py::bool_>(v)) return false;
  return py::isinstance<py::int_>(v) || py::isinstance<py::float_>(v) ||
         py::isinstance(v, py::module_::import("numbers").attr("Number"));
}

// The values of an assignment, in array element order.
std::vector<py::object> values_of(const std::string& key, const format::Member& m, py::handle value, bool whole) {
  std::vector<py::object> values;
  if (is_number(value)) {
    values.push_back(py::reinterpret_borrow<py::object>(value));
    return values;
  }
  if (py::isinstance<py::str>(value) || py::isinstance<py::bytes>(value) || py::isinstance<py::bool_>(value))
    throw py::type_error("overrides: " + key + ": the value must be a number or a sequence of numbers");
  py::array a;
  try {
    a = py::array::ensure(value);
  } catch (const py::error_already_set&) {
  }
  if (!a || a.dtype().kind() == 'O' || a.dtype().kind() == 'U' || a.dtype().kind() == 'S' || a.dtype().kind() == 'b')
    throw py::type_error("overrides: " + key + ": the value must be a number or a sequence of numbers");
  if (a.ndim() == 2) {
    if (!whole || m.rank != 2 || a.shape(0) != m.extent[0] || a.shape(1) != m.extent[1])
      throw py::value_error("overrides: " + key + ": a two-dimensional value gives a whole member of that shape (" +
                            std::to_string(m.extent[0]) + ", " + std::to_string(m.extent[1]) + ")");
    for (py::ssize_t j = 0; j < a.shape(1); ++j)
      for (py::ssize_t i = 0; i < a.shape(0); ++i) values.push_back(a[py::make_tuple(i, j)]);
    return values;
  }
  if (a.ndim() != 1) throw py::value_error("overrides: " + key + ": the value must have one or two dimensions");
  for (py::ssize_t i = 0; i < a.shape(0); ++i) values.push_back(a[py::int_(i)]);
  if (values.empty()) throw py::value_error("overrides: " + key + ": no value is given");
  return values;
}

Assignment assignment(const Members& members, const std::string& key, py::handle value) {
  std::string name;
  int sub[2] = {1, 1};
  int subs = 0;
  split_key(key, name, sub, subs);
  Assignment a;
  const format::Member* m = members.find(name, a.member);
  if (m == nullptr) throw py::value_error("overrides: " + name + " is no member of D2430");
  a.name = name;
  if (subs > 0 && subs != m->rank)
    throw py::value_error("overrides: " + key + ": " + name + " has " + std::to_string(m->rank) +
                          (m->rank == 1 ? " subscript" : " subscripts"));
  for (int k = 0; k < subs; ++k)
    if (sub[k] < 1 || sub[k] > m->extent[k])
      throw py::value_error("overrides: " + key + ": subscript " + std::to_string(sub[k]) + " is outside 1 to " +
                            std::to_string(m->extent[k]));
  a.first = (sub[0] - 1) + (sub[1] - 1) * m->extent[0];
  const std::vector<py::object> values = values_of(key, *m, value, subs == 0);
  // An element takes one value, as the group reads it; a member takes as many
  // as it has elements, from its first.
  const int size = subs > 0 ? 1 : m->extent[0] * m->extent[1];
  if (static_cast<int>(values.size()) > size)
    throw py::value_error("overrides: " + key + " is given more values than it has elements");
  for (const py::object& v : values) {
    if (m->type == format::Member::Type::f64) {
      a.reals.push_back(v.cast<double>());
      continue;
    }
    const double d = v.cast<double>();
    if (!(std::floor(d) == d && d >= std::numeric_limits<std::int32_t>::min() &&
          d <= std::numeric_limits<std::int32_t>::max()))
      throw py::type_error(format::cat("overrides: ", key, ": ", name, " is an integer member"));
    a.integers.push_back(static_cast<std::int32_t>(d));
  }
  return a;
}

CaseOverrides case_overrides(const Members& members, int ncase, py::handle group) {
  if (!py::isinstance<py::dict>(group))
    throw py::type_error("overrides of case " + std::to_string(ncase) + " must be a dict of members");
  CaseOverrides c;
  c.ncase = ncase;
  for (auto [key, value] : py::reinterpret_borrow<py::dict>(group)) {
    if (!py::isinstance<py::str>(key)) throw py::type_error("overrides: a member is named by a str");
    c.assignments.push_back(assignment(members, key.cast<std::string>(), value));
  }
  return c;
}

}  // namespace

std::vector<CaseOverrides> parse_overrides(py::handle overrides) {
  std::vector<CaseOverrides> cases;
  if (overrides.is_none()) return cases;
  if (!py::isinstance<py::dict>(overrides))
    throw py::type_error("overrides must be a dict: {member: value} or {case: {member: value}}");
  const py::dict all = py::reinterpret_borrow<py::dict>(overrides);
  if (all.empty()) return cases;
  const Members members;
  bool by_case = false, by_member = false;
  for (auto item : all) {
    (py::isinstance<py::int_>(item.first) && !py::isinstance<py::bool_>(item.first) ? by_case : by_member) = true;
  }
  if (by_case && by_member)
    throw py::type_error("overrides: either members of the first case or cases by number, not both");
  if (by_member) {
    cases.push_back(case_overrides(members, 1, all));
    return cases;
  }
  for (auto [key, group] : all) {
    const int ncase = key.cast<int>();
    if (ncase < 1) throw py::value_error("overrides: cases are numbered from 1");
    cases.push_back(case_overrides(members, ncase, group));
  }
  return cases;
}

bool Overrides::case_read(tarvex::Run& run, const format::Group& group) {
  const int ncase = tarvex::case_number(run);
  for (const CaseOverrides& c : cases_) {
    if (c.ncase != ncase) continue;
    for (const Assignment& a : c.assignments) {
      const format::Member& m = group.members[static_cast<std::size_t>(a.member)];
      if (m.type == format::Member::Type::f64)
        std::copy(a.reals.begin(), a.reals.end(), m.f64 + a.first);
      else
        std::copy(a.integers.begin(), a.integers.end(), m.i32 + a.first);
      if (static_cast<std::size_t>(a.member) < group.given.size()) group.given[static_cast<std::size_t>(a.member)] = true;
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
  if (highest <= count.cases) return;
  throw py::value_error("overrides of case " + std::to_string(highest) + ": the input has " +
                        std::to_string(count.cases) + (count.cases == 1 ? " case" : " cases"));
}

}  // namespace pyrun
