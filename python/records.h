// What the Python modules make of a program's output set and its records:
// numpy arrays of collected records, and the outputs that a call's keywords
// switch on.
#pragma once

#include <pybind11/pybind11.h>

#include <span>
#include <string>
#include <string_view>

#include "results/collect.h"
#include "results/outputs.h"

namespace pyrun {

namespace py = pybind11;

// A numpy structured array of the records: a field per column, named as the
// column, of its type (int32 "<i4", float32 "<f4", float64 "<f8"; a text
// numpy's unicode as wide as its longest value).
py::object table_of(const results::Collected& records);

// A text of the run as a str (bytes that are not UTF-8 replaced).
py::str text(std::string_view s);

// The outputs that the keywords of a call switch on (each an output's keyword,
// true or false); TypeError for any other keyword.
// The options of an output set as (keyword, flag, help) tuples.
py::list option_list(std::span<const results::Option> options);

void switch_on(results::Switches& on, std::span<const results::Option> options, const py::kwargs& keywords,
               std::string_view function);

// The lines of a docstring that tell each output's keyword ("csv  with
// output_dir: also tarvex-surface.csv and ... (as --csv)").
template <class Observers>
std::string keyword_lines(std::span<const results::Output<Observers>> set, std::size_t width) {
  std::string lines;
  for (const results::Output<Observers>& o : set) {
    std::string line(o.option.keyword);
    line.resize(std::max(width, line.size() + 1), ' ');
    line += "with output_dir: also ";
    for (std::size_t k = 0; k < o.files.size(); ++k) {
      if (k > 0) line += k + 1 == o.files.size() ? " and " : ", ";
      line += o.files[k].name;
    }
    line += " (as ";
    line += o.option.flag;
    line += ")\n";
    lines += line;
  }
  return lines;
}

}  // namespace pyrun
