// The outputs of a record table: its CSV file (a header of the column names,
// a record per record) and its VTK arrays (the constant columns as field
// data, the others as point data), with the units of its columns.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "format/units.h"
#include "results/columns.h"
#include "results/csv.h"
#include "results/vtk.h"

namespace results {

void csv_field(results::CsvRecord& r, const Value& v);

// Creates the file on the unit (in the run's directory) and writes its header
// record, the column names. A file that cannot be created ends the run:
// "cannot create <path>: <reason>" on the unit, exit status 2.
template <class At>
void create_csv(format::Units& units, int unit, std::string_view file, Table<At> table) {
  units.create(unit, file);
  format::TextOut& out = units.out(unit);
  for (std::size_t k = 0; k < table.size(); ++k) {
    if (k > 0) out.put(',');
    out.put(table[k].name);
  }
  out.end_record();
}

template <class At>
void csv_record(format::Units& units, int unit, Table<At> table, const At& at) {
  results::CsvRecord r(units, unit);
  for (const Column<At>& c : table) csv_field(r, c.get(at));
  r.end();
}

// A String array of one text.
void vtk_text(results::VtkXml& x, std::string_view name, std::string_view text);

// The constant columns of the table, their values those of the record at.
template <class At>
void vtk_field_columns(results::VtkXml& x, Table<At> table, const At& at) {
  for (const Column<At>& c : table) {
    if (!c.constant) continue;
    const Value v = c.get(at);
    switch (c.type) {
      case Type::int32: x.array<std::int32_t>(c.name, 1, 1, [&](int) { return v.i; }); break;
      case Type::float32: x.array<float>(c.name, 1, 1, [&](int) { return v.f; }); break;
      case Type::float64: x.array<double>(c.name, 1, 1, [&](int) { return v.d; }); break;
      case Type::text: vtk_text(x, c.name, v.s); break;
    }
  }
}

// "units": a String array of "<name>: <unit>", one for each column of the
// table and then each of more (arrays of the file that are no column).
struct Named {
  std::string_view name, unit;
};
void vtk_unit(results::VtkXml& x, std::string_view name, std::string_view unit);
template <class At>
void vtk_units(results::VtkXml& x, Table<At> table, std::initializer_list<Named> more = {}) {
  x.strings_start("units", static_cast<int>(table.size() + more.size()));
  for (const Column<At>& c : table) vtk_unit(x, c.name, c.unit);
  for (const Named& n : more) vtk_unit(x, n.name, n.unit);
  x.strings_end();
}

// The columns that are not constant as point data arrays of count points:
// value(k, p) is column k of the table at point p (both from 0).
template <class At, class Get>
void vtk_point_columns(results::VtkXml& x, Table<At> table, int count, Get value) {
  for (std::size_t k = 0; k < table.size(); ++k) {
    const Column<At>& c = table[k];
    if (c.constant) continue;
    switch (c.type) {
      case Type::int32: x.array<std::int32_t>(c.name, 1, count, [&](int p) { return value(k, p).i; }); break;
      case Type::float32: x.array<float>(c.name, 1, count, [&](int p) { return value(k, p).f; }); break;
      case Type::float64: x.array<double>(c.name, 1, count, [&](int p) { return value(k, p).d; }); break;
      case Type::text: break;  // a text is no point data
    }
  }
}

}  // namespace results
