/*
 * Turns collected columns into a numpy structured array, and applies a call's keywords to the
 * switches of an output set. The array takes two passes over the columns: the first settles each
 * field's type and keeps decoded texts in a list per column, the second fills the zeroed array
 * field by field. Failures leave as C++ exceptions that pybind11 raises in Python.
 */
#include "python/records.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <vector>

#include "format/text.h"

namespace pyrun {

py::str text(std::string_view s) {
  PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<py::ssize_t>(s.size()), "replace");
  if (o == nullptr) throw py::error_already_set();
  // The decoder returned a new reference; the str takes it over without counting it again.
  return py::reinterpret_steal<py::str>(o);
}

namespace {

// Given no base object, pybind11 copies the values, so the array does not depend on the life of v.
template <class T>
py::array_t<T> numbers(const std::vector<T>& v) {
  return py::array_t<T>(static_cast<py::ssize_t>(v.size()), v.data());
}

}  // namespace

py::object table_of(const results::Collected& records) {
  py::module_ np = py::module_::import("numpy");
  py::list dtype;
  std::vector<py::list> texts(records.columns().size());
  for (std::size_t k = 0; k < records.columns().size(); ++k) {
    const results::Collected::Column& c = records.columns()[k];
    std::string type;
    switch (c.type) {
      case results::Type::int32: type = "<i4"; break;
      case results::Type::float32: type = "<f4"; break;
      case results::Type::float64: type = "<f8"; break;
      case results::Type::text: {
        // The width has to be known before the array is allocated. It counts characters after
        // decoding, not bytes: "ab" and "wxyz" give U4. Starting at 1 keeps a column of empty
        // texts from a zero width.
        std::size_t w = 1;
        for (const std::string& s : c.s) {
          py::str t = text(s);
          w = std::max(w, py::len(t));
          texts[k].append(t);
        }
        type = "U" + std::to_string(w);
        break;
      }
    }
    dtype.append(py::make_tuple(std::string(c.name), type));
  }
  py::object table = np.attr("zeros")(records.size(), np.attr("dtype")(dtype));
  // With no records the empty array still carries its fields and their types.
  if (records.size() == 0) return table;
  for (std::size_t k = 0; k < records.columns().size(); ++k) {
    const results::Collected::Column& c = records.columns()[k];
    const std::string name(c.name);
    switch (c.type) {
      case results::Type::int32: table[name.c_str()] = numbers(c.i); break;
      case results::Type::float32: table[name.c_str()] = numbers(c.f); break;
      case results::Type::float64: table[name.c_str()] = numbers(c.d); break;
      case results::Type::text: table[name.c_str()] = texts[k]; break;
    }
  }
  return table;
}

py::list option_list(std::span<const results::Option> options) {
  py::list all;
  for (const results::Option& o : options)
    all.append(py::make_tuple(std::string(o.keyword), std::string(o.flag), std::string(o.help)));
  return all;
}

void switch_on(results::Switches& on, std::span<const results::Option> options, const py::kwargs& keywords,
               std::string_view function) {
  for (const auto& [key, value] : keywords) {
    const std::string name = py::str(key);
    std::size_t k = 0;
    while (k < options.size() && options[k].keyword != name) ++k;
    // No option has this keyword. Switches set by earlier keywords stay set when this throws.
    if (k == options.size()) {
      std::string known;
      for (const results::Option& o : options) {
        if (!known.empty()) known += ", ";
        known += o.keyword;
      }
      throw py::type_error(
          format::cat(function, "() got an unexpected keyword argument '", name, "' (the outputs are ", known, ")"));
    }
    // Switch k belongs to options[k]; outputs that the call does not name keep their state.
    on.on[k] = value.cast<bool>();
  }
}

}  // namespace pyrun
