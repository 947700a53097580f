/*
 * Defines the columns of the surface, field and history records as tables of accessors, each of
 * which computes its value from the run when a record is written. A record holds references to the
 * run and to a thickness array, so both must outlive it. CaseThickness and RunThickness fill those
 * arrays at the start of a case, and the recession columns subtract the present thickness from
 * them.
 */
#include "tarvex/output/records.h"

#include <cstdint>

#include "tarvex/state/results.h"

namespace tarvex::output {

namespace {

using results::Type;
using results::Value;

// Recession is positive where the layer has thinned: a start of 0.5 and a present thickness of
// 0.45 give 0.05. Only case and tau carry the trailing true; their accessors read nothing of the
// station, so they are the same throughout a print.
constexpr results::Column<SurfaceAt> surface_columns[] = {
    {"case", "", Type::int32, [](const SurfaceAt& a) { return Value(std::int32_t{case_number(a.run)}); }, true},
    {"tau", "time", Type::float64, [](const SurfaceAt& a) { return Value(model_time(a.run)); }, true},
    {"n", "", Type::int32, [](const SurfaceAt& a) { return Value(std::int32_t{a.n}); }},
    {"x", "length", Type::float64, [](const SurfaceAt& a) { return Value(position(a.run, a.n)); }},
    {"delta", "length", Type::float64, [](const SurfaceAt& a) { return Value(thickness(a.run, a.n)); }},
    {"recession", "length", Type::float64,
     [](const SurfaceAt& a) { return Value(a.start(a.n) - thickness(a.run, a.n)); }},
    {"tsurf", "temperature", Type::float64, [](const SurfaceAt& a) { return Value(surface_temperature(a.run, a.n)); }},
    {"tback", "temperature", Type::float64,
     [](const SurfaceAt& a) { return Value(back_face_temperature(a.run, a.n)); }},
    {"mdot", "mass flux", Type::float64, [](const SurfaceAt& a) { return Value(mass_loss_rate(a.run, a.n)); }},
    {"mcdot", "mass flux", Type::float64, [](const SurfaceAt& a) { return Value(oxidation_rate(a.run, a.n)); }},
    {"msdot", "mass flux", Type::float64, [](const SurfaceAt& a) { return Value(sublimation_rate(a.run, a.n)); }},
    {"qc", "heat flux", Type::float64, [](const SurfaceAt& a) { return Value(convective_heating(a.run, a.n)); }},
    {"qr", "heat flux", Type::float64, [](const SurfaceAt& a) { return Value(radiative_heating(a.run, a.n)); }},
    {"qs", "heat flux", Type::float64, [](const SurfaceAt& a) { return Value(net_heat_input(a.run, a.n)); }},
    {"qcomb", "heat flux", Type::float64, [](const SurfaceAt& a) { return Value(combustion_heat(a.run, a.n)); }},
};

// x depends on the station alone and eta on the row alone; depth and t need both.
constexpr results::Column<FieldAt> field_columns[] = {
    {"case", "", Type::int32, [](const FieldAt& a) { return Value(std::int32_t{case_number(a.run)}); }, true},
    {"tau", "time", Type::float64, [](const FieldAt& a) { return Value(model_time(a.run)); }, true},
    {"n", "", Type::int32, [](const FieldAt& a) { return Value(std::int32_t{a.n}); }},
    {"m", "", Type::int32, [](const FieldAt& a) { return Value(std::int32_t{a.m}); }},
    {"x", "length", Type::float64, [](const FieldAt& a) { return Value(position(a.run, a.n)); }},
    {"eta", "1", Type::float64, [](const FieldAt& a) { return Value(eta(a.run, a.m)); }},
    {"depth", "length", Type::float64, [](const FieldAt& a) { return Value(depth(a.run, a.m, a.n)); }},
    {"t", "temperature", Type::float64, [](const FieldAt& a) { return Value(temperature(a.run, a.m, a.n)); }},
};

// Row m of station n in the field of the record: the one the case starts
// from, before any sweep, or the last sweep's.
double history_temperature(const HistoryAt& a, int m) {
  // Only the temperatures make this choice; the other history columns read the run the same way at
  // a start and after a step.
  return a.start ? start_temperature(a.run, m, a.n) : temperature(a.run, m, a.n);
}

// Time here is step_time, where the print records use model_time. The surface is the last row,
// rows(run), and the back face is row 1, both taken through history_temperature so that a starting
// record shows the starting field.
constexpr results::Column<HistoryAt> history_columns[] = {
    {"case", "", Type::int32, [](const HistoryAt& a) { return Value(std::int32_t{case_number(a.run)}); }, true},
    {"tau", "time", Type::float64, [](const HistoryAt& a) { return Value(step_time(a.run)); }, true},
    {"n", "", Type::int32, [](const HistoryAt& a) { return Value(std::int32_t{a.n}); }},
    {"x", "length", Type::float64, [](const HistoryAt& a) { return Value(position(a.run, a.n)); }},
    {"delta", "length", Type::float64, [](const HistoryAt& a) { return Value(thickness(a.run, a.n)); }},
    {"runrecession", "length", Type::float64,
     [](const HistoryAt& a) { return Value(a.from(a.n) - thickness(a.run, a.n)); }},
    {"tsurf", "temperature", Type::float64,
     [](const HistoryAt& a) { return Value(history_temperature(a, rows(a.run))); }},
    {"tback", "temperature", Type::float64, [](const HistoryAt& a) { return Value(history_temperature(a, 1)); }},
    {"mdot", "mass flux", Type::float64, [](const HistoryAt& a) { return Value(mass_loss_rate(a.run, a.n)); }},
};

}  // namespace

void CaseThickness::case_started(const Run& run) {
  // Every case overwrites its own stations; entries past stations(run) keep what an earlier case
  // left there.
  for (int n = 1; n <= stations(run); ++n) thickness_(n) = thickness(run, n);
}

void RunThickness::case_started(const Run& run) {
  // Only stations beyond the highest one seen so far are taken. With cases of 3, 5 and 2 stations,
  // the first fills 1 to 3, the second 4 and 5, and the third none.
  for (int n = stations_ + 1; n <= stations(run); ++n) thickness_(n) = thickness(run, n);
  // The count never shrinks; otherwise a larger case after a smaller one would replace starting
  // thicknesses already taken.
  if (stations(run) > stations_) stations_ = stations(run);
}

// The extern declarations in the header give these const objects external linkage, so the other
// writers can share them.
const results::Table<SurfaceAt> surface_record{surface_columns};
const results::Table<FieldAt> field_record{field_columns};
const results::Table<HistoryAt> history_record{history_columns};

}  // namespace tarvex::output
