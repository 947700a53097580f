/*
 * Describes the station record and the point record as two tables of columns, each column with a
 * name, a unit, a type and a function that fetches its value. A writer hands a StationAt or
 * PointAt to these functions, which keep no state and read the run at that moment, so a record
 * describes the station the run then holds. Values that need a solution pass through of_solved,
 * which makes them typed gaps for a failed station, so the set of columns stays the same.
 */
#include "velmor/output/records.h"

#include <cstdint>

#include "velmor/results.h"

namespace velmor::output {

namespace {

using results::Type;
using results::Value;

// A choked station counts as solved here, so its values are written; only Ending::failed leaves
// gaps.
bool solved(const Run& run) { return ending(run) != Ending::failed; }

// A value of a solved station, nothing for a failed one.
Value of_solved(const Run& run, float v) { return solved(run) ? Value(v) : Value::none(Type::float32); }

// Column k (DISTANCE, V, V/VCR, VSUBM, BETA, PS) of the station's row of the
// hub or shroud table.
template <int k>
Value hub(const StationAt& a) {
  // The value is missing for either of two reasons: there is no row for this station, or the
  // station failed. As k is a template argument, hub<k> is a plain function that the column table
  // can store.
  const endrow* row = hub_row(a.run);
  return row != nullptr ? of_solved(a.run, row->v[k]) : Value::none(Type::float32);
}
template <int k>
Value tip(const StationAt& a) {
  // The null check must come first, since row->v[k] is evaluated before of_solved looks at the
  // ending.
  const endrow* row = shroud_row(a.run);
  return row != nullptr ? of_solved(a.run, row->v[k]) : Value::none(Type::float32);
}

// Called afresh by each column that needs a figure, so no column depends on another having been
// fetched first.
StationFigures figures(const StationAt& a) { return station_figures(a.run); }

// zmsfl is given for every station, flow only for a solved one and why only for a failed one; a
// missing value carries the type its column declares. points matches what CsvFiles writes, which
// takes i = 1, 3, 5 and so on up to npoints: 21 points would give (21 + 1) / 2 = 11 records, and a
// station without printed points gives 0.
constexpr results::Column<StationAt> station_columns[] = {
    {"deck", "", Type::text, [](const StationAt& a) { return Value(deck_name(a.run)); }},
    {"case", "", Type::int32, [](const StationAt& a) { return Value(case_number(a.run)); }},
    {"station", "", Type::int32, [](const StationAt& a) { return Value(station_number(a.run)); }},
    {"title", "", Type::text, [](const StationAt& a) { return Value(station_title(a.run)); }},
    {"end", "", Type::text,
     [](const StationAt& a) {
       // Choked gets its own word here, although solved() accepts it.
       const Ending e = ending(a.run);
       return Value(e == Ending::failed ? "failed" : e == Ending::choked ? "choked" : "solved");
     }},
    {"why", "", Type::text,
     [](const StationAt& a) { return solved(a.run) ? Value::none(Type::text) : Value(failure_reason(a.run)); }},
    {"unconverged", "", Type::int32, [](const StationAt& a) { return Value(std::int32_t{unconverged(a.run)}); }},
    {"supersonic", "", Type::int32, [](const StationAt& a) { return Value(figures(a).isuper); }},
    {"sonic", "", Type::int32, [](const StationAt& a) { return Value(figures(a).isonic); }},
    {"zmsfl", "mass flow", Type::float32, [](const StationAt& a) { return Value(figures(a).zmsfl); }},
    {"flow", "mass flow", Type::float32, [](const StationAt& a) { return of_solved(a.run, figures(a).flow); }},
    {"delpsi", "1", Type::float32, [](const StationAt& a) { return Value(figures(a).delpsi); }},
    {"ntot", "", Type::int32, [](const StationAt& a) { return Value(figures(a).ntot); }},
    {"passes", "", Type::int32, [](const StationAt& a) { return Value(figures(a).passes); }},
    {"nsub", "", Type::int32, [](const StationAt& a) { return Value(figures(a).nsub); }},
    {"nadd", "", Type::int32, [](const StationAt& a) { return Value(figures(a).nadd); }},
    {"fmax", "mass flow", Type::float32, [](const StationAt& a) { return Value(figures(a).fmax); }},
    {"fmin", "mass flow", Type::float32, [](const StationAt& a) { return Value(figures(a).fmin); }},
    {"vmax", "velocity", Type::float32, [](const StationAt& a) { return Value(figures(a).vmax); }},
    {"vmin", "velocity", Type::float32, [](const StationAt& a) { return Value(figures(a).vmin); }},
    {"rhub", "length", Type::float32, [](const StationAt& a) { return Value(figures(a).rhub); }},
    {"rtip", "length", Type::float32, [](const StationAt& a) { return Value(figures(a).rtip); }},
    {"zhub", "length", Type::float32, [](const StationAt& a) { return Value(figures(a).zhub); }},
    {"ztip", "length", Type::float32, [](const StationAt& a) { return Value(figures(a).ztip); }},
    {"points", "", Type::int32,
     [](const StationAt& a) { return Value(std::int32_t{points_printed(a.run) ? (npoints + 1) / 2 : 0}); }},
    {"dhub", "length", Type::float32, hub<0>},
    {"vhub", "velocity", Type::float32, hub<1>},
    {"vvcrhub", "1", Type::float32, hub<2>},
    {"vmhub", "velocity", Type::float32, hub<3>},
    {"betahub", "degree", Type::float32, hub<4>},
    {"pshub", "pressure", Type::float32, hub<5>},
    {"dtip", "length", Type::float32, tip<0>},
    {"vtip", "velocity", Type::float32, tip<1>},
    {"vvcrtip", "1", Type::float32, tip<2>},
    {"vmtip", "velocity", Type::float32, tip<3>},
    {"betatip", "degree", Type::float32, tip<4>},
    {"pstip", "pressure", Type::float32, tip<5>},
};

// A value of the solution at the point: nothing at a failed station.
Value solution(const PointAt& a, float Point::*member) { return of_solved(a.run, point(a.run, a.i).*member); }

// r, z and s are given for a failed station too; the columns from v on go through solution and are
// missing there. i is the point's own number, so the records of CsvFiles show 1, 3, 5 and not 1,
// 2, 3.
constexpr results::Column<PointAt> point_columns[] = {
    {"deck", "", Type::text, [](const PointAt& a) { return Value(deck_name(a.run)); }, true},
    {"case", "", Type::int32, [](const PointAt& a) { return Value(case_number(a.run)); }, true},
    {"station", "", Type::int32, [](const PointAt& a) { return Value(station_number(a.run)); }},
    {"i", "", Type::int32, [](const PointAt& a) { return Value(std::int32_t{a.i}); }},
    {"r", "length", Type::float32, [](const PointAt& a) { return Value(point(a.run, a.i).r); }},
    {"z", "length", Type::float32, [](const PointAt& a) { return Value(point(a.run, a.i).z); }},
    {"s", "length", Type::float32, [](const PointAt& a) { return Value(point(a.run, a.i).s); }},
    {"v", "velocity", Type::float32, [](const PointAt& a) { return solution(a, &Point::v); }},
    {"vvcr", "1", Type::float32, [](const PointAt& a) { return solution(a, &Point::vvcr); }},
    {"vm", "velocity", Type::float32, [](const PointAt& a) { return solution(a, &Point::vm); }},
    {"beta", "degree", Type::float32, [](const PointAt& a) { return solution(a, &Point::beta); }},
    {"ps", "pressure", Type::float32, [](const PointAt& a) { return solution(a, &Point::ps); }},
    {"psi", "1", Type::float32, [](const PointAt& a) { return solution(a, &Point::psi); }},
};

}  // namespace

// The extern declarations in records.h give these const objects external linkage; without that
// include they would be local to this file and its users would not link.
const results::Table<StationAt> station_record{station_columns};
const results::Table<PointAt> point_record{point_columns};

}  // namespace velmor::output
