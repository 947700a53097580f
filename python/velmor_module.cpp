// velmor._core, the compiled part of the Python package velmor: runs of the
// program on the same engine libraries as the command line, through the same
// run layer, with the stations and points as numpy arrays. The package's
// __init__.py checks the arguments and makes the exceptions and results.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frontend/runfiles.h"
#include "python/arrays.h"
#include "python/call.h"
#include "velmor/cards.h"
#include "velmor/driver.h"
#include "velmor/output/csvfiles.h"
#include "velmor/output/interrupt.h"
#include "velmor/output/progress.h"
#include "velmor/output/verdict.h"
#include "velmor/output/vtkfiles.h"
#include "velmor/results.h"

namespace py = pybind11;

namespace pyrun {

namespace {

constexpr float missing = std::numeric_limits<float>::quiet_NaN();  // a field that does not apply

// A record of velmor-stations.csv.
struct StationRow {
  std::string deck, title, end, why;
  std::int32_t ncase, station, unconverged, supersonic, sonic;
  float zmsfl, flow, delpsi;
  std::int32_t ntot, passes, nsub, nadd;
  float fmax, fmin, vmax, vmin, rhub, rtip, zhub, ztip;
  std::int32_t points;
  float hub[6], tip[6];  // DISTANCE, V, V/VCR, VSUBM, BETA, PS
};

// A record of velmor-points.csv (its deck is that of its station).
struct PointRow {
  std::size_t station;  // index of its station's record
  std::int32_t i;
  velmor::Point p;
};

// The stations and points of a run, an observer.
class Collector final : public velmor::Observer {
 public:
  void station_ended(const velmor::Run& run) override {
    using namespace velmor;
    const Ending end = ending(run);
    const bool solved = end != Ending::failed;
    const StationFigures f = station_figures(run);
    StationRow r{std::string(deck_name(run)),
                 std::string(station_title(run)),
                 solved ? (end == Ending::choked ? "choked" : "solved") : "failed",
                 solved ? std::string() : std::string(failure_reason(run)),
                 case_number(run),
                 station_number(run),
                 unconverged(run) ? 1 : 0,
                 f.isuper,
                 f.isonic,
                 f.zmsfl,
                 solved ? f.flow : missing,
                 f.delpsi,
                 f.ntot,
                 f.passes,
                 f.nsub,
                 f.nadd,
                 f.fmax,
                 f.fmin,
                 f.vmax,
                 f.vmin,
                 f.rhub,
                 f.rtip,
                 f.zhub,
                 f.ztip,
                 points_printed(run) ? (npoints + 1) / 2 : 0,
                 {},
                 {}};
    const endrow* hub = hub_row(run);
    const endrow* tip = shroud_row(run);
    for (int k = 0; k < 6; ++k) {
      r.hub[k] = solved && hub != nullptr ? hub->v[k] : missing;
      r.tip[k] = solved && tip != nullptr ? tip->v[k] : missing;
    }
    stations.push_back(std::move(r));
    if (!points_printed(run)) return;
    for (std::int32_t i = 1; i <= npoints; i += 2) points.push_back(PointRow{stations.size() - 1, i, point(run, i)});
  }

  std::vector<StationRow> stations;
  std::vector<PointRow> points;
};

// Counts the stations that ended, for the progress of a call.
class StationCount final : public velmor::Observer {
 public:
  void station_ended(const velmor::Run&) override { stations.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> stations{0};
};

// A numpy structured array of n records with these columns (name, numpy
// type); the columns are filled by the caller.
py::object records(std::size_t n, const std::vector<std::pair<std::string, std::string>>& columns) {
  py::module_ np = py::module_::import("numpy");
  py::list dtype;
  for (const auto& [name, type] : columns) dtype.append(py::make_tuple(name, type));
  return np.attr("zeros")(n, np.attr("dtype")(dtype));
}

template <class Get>
void fill(py::object& table, const char* name, std::size_t n, Get get) {
  using T = decltype(get(std::size_t{0}));
  std::vector<T> column(n);
  for (std::size_t k = 0; k < n; ++k) column[k] = get(k);
  table[name] = py::array_t<T>(static_cast<py::ssize_t>(n), column.data());
}

// A text of the deck as a str (bytes that are not UTF-8 replaced).
py::str text(const std::string& s) {
  PyObject* o = PyUnicode_DecodeUTF8(s.data(), static_cast<py::ssize_t>(s.size()), "replace");
  if (o == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(o);
}

template <class Get>
void fill_text(py::object& table, const char* name, std::size_t n, Get get) {
  py::list column;
  for (std::size_t k = 0; k < n; ++k) column.append(text(get(k)));
  table[name] = column;
}

std::string width(const std::vector<StationRow>& rows, std::string StationRow::*member) {
  std::size_t w = 1;
  for (const StationRow& r : rows) w = std::max(w, py::len(text(r.*member)));
  std::string type = "U";  // numpy's unicode of that many characters
  type += std::to_string(w);
  return type;
}

py::object station_table(const std::vector<StationRow>& rows) {
  const std::size_t n = rows.size();
  std::vector<std::pair<std::string, std::string>> columns{
      {"deck", width(rows, &StationRow::deck)}, {"case", "<i4"}, {"station", "<i4"},
      {"title", width(rows, &StationRow::title)}, {"end", "U6"}, {"why", width(rows, &StationRow::why)},
      {"unconverged", "<i4"}, {"supersonic", "<i4"}, {"sonic", "<i4"}};
  for (const char* f : {"zmsfl", "flow", "delpsi"}) columns.emplace_back(f, "<f4");
  for (const char* f : {"ntot", "passes", "nsub", "nadd"}) columns.emplace_back(f, "<i4");
  for (const char* f : {"fmax", "fmin", "vmax", "vmin", "rhub", "rtip", "zhub", "ztip"}) columns.emplace_back(f, "<f4");
  columns.emplace_back("points", "<i4");
  const char* hub[6] = {"dhub", "vhub", "vvcrhub", "vmhub", "betahub", "pshub"};
  const char* tip[6] = {"dtip", "vtip", "vvcrtip", "vmtip", "betatip", "pstip"};
  for (const char* f : hub) columns.emplace_back(f, "<f4");
  for (const char* f : tip) columns.emplace_back(f, "<f4");
  py::object t = records(n, columns);
  if (n == 0) return t;
  fill_text(t, "deck", n, [&](std::size_t k) { return rows[k].deck; });
  fill(t, "case", n, [&](std::size_t k) { return rows[k].ncase; });
  fill(t, "station", n, [&](std::size_t k) { return rows[k].station; });
  fill_text(t, "title", n, [&](std::size_t k) { return rows[k].title; });
  fill_text(t, "end", n, [&](std::size_t k) { return rows[k].end; });
  fill_text(t, "why", n, [&](std::size_t k) { return rows[k].why; });
  fill(t, "unconverged", n, [&](std::size_t k) { return rows[k].unconverged; });
  fill(t, "supersonic", n, [&](std::size_t k) { return rows[k].supersonic; });
  fill(t, "sonic", n, [&](std::size_t k) { return rows[k].sonic; });
  fill(t, "zmsfl", n, [&](std::size_t k) { return rows[k].zmsfl; });
  fill(t, "flow", n, [&](std::size_t k) { return rows[k].flow; });
  fill(t, "delpsi", n, [&](std::size_t k) { return rows[k].delpsi; });
  fill(t, "ntot", n, [&](std::size_t k) { return rows[k].ntot; });
  fill(t, "passes", n, [&](std::size_t k) { return rows[k].passes; });
  fill(t, "nsub", n, [&](std::size_t k) { return rows[k].nsub; });
  fill(t, "nadd", n, [&](std::size_t k) { return rows[k].nadd; });
  fill(t, "fmax", n, [&](std::size_t k) { return rows[k].fmax; });
  fill(t, "fmin", n, [&](std::size_t k) { return rows[k].fmin; });
  fill(t, "vmax", n, [&](std::size_t k) { return rows[k].vmax; });
  fill(t, "vmin", n, [&](std::size_t k) { return rows[k].vmin; });
  fill(t, "rhub", n, [&](std::size_t k) { return rows[k].rhub; });
  fill(t, "rtip", n, [&](std::size_t k) { return rows[k].rtip; });
  fill(t, "zhub", n, [&](std::size_t k) { return rows[k].zhub; });
  fill(t, "ztip", n, [&](std::size_t k) { return rows[k].ztip; });
  fill(t, "points", n, [&](std::size_t k) { return rows[k].points; });
  for (int c = 0; c < 6; ++c) {
    fill(t, hub[c], n, [&](std::size_t k) { return rows[k].hub[c]; });
    fill(t, tip[c], n, [&](std::size_t k) { return rows[k].tip[c]; });
  }
  return t;
}

py::object point_table(const std::vector<PointRow>& points, const std::vector<StationRow>& stations) {
  const std::size_t n = points.size();
  std::vector<std::pair<std::string, std::string>> columns{
      {"deck", width(stations, &StationRow::deck)}, {"case", "<i4"}, {"station", "<i4"}, {"i", "<i4"}};
  for (const char* f : {"r", "z", "s", "v", "vvcr", "vm", "beta", "ps", "psi"}) columns.emplace_back(f, "<f4");
  py::object t = records(n, columns);
  if (n == 0) return t;
  fill_text(t, "deck", n, [&](std::size_t k) { return stations[points[k].station].deck; });
  fill(t, "case", n, [&](std::size_t k) { return stations[points[k].station].ncase; });
  fill(t, "station", n, [&](std::size_t k) { return stations[points[k].station].station; });
  fill(t, "i", n, [&](std::size_t k) { return points[k].i; });
  fill(t, "r", n, [&](std::size_t k) { return points[k].p.r; });
  fill(t, "z", n, [&](std::size_t k) { return points[k].p.z; });
  fill(t, "s", n, [&](std::size_t k) { return points[k].p.s; });
  fill(t, "v", n, [&](std::size_t k) { return points[k].p.v; });
  fill(t, "vvcr", n, [&](std::size_t k) { return points[k].p.vvcr; });
  fill(t, "vm", n, [&](std::size_t k) { return points[k].p.vm; });
  fill(t, "beta", n, [&](std::size_t k) { return points[k].p.beta; });
  fill(t, "ps", n, [&](std::size_t k) { return points[k].p.ps; });
  fill(t, "psi", n, [&](std::size_t k) { return points[k].p.psi; });
  return t;
}

// Everything a run owns that the calling thread reads afterwards.
struct RunJob {
  velmor::CsvFiles csv;
  velmor::VtkFiles vtk;
  Collector collector;
  velmor::Progress progress;
  StationCount count;
  velmor::Verdict verdict;
  frontend::Outcome outcome;
  std::atomic<bool> ended{false};
};

py::dict run(const py::bytes& path, const py::object& text, const py::object& output_dir, bool csv, bool vtk,
             const py::object& cwd, const py::object& progress) {
  const Input in(path, text, "deck");
  const Where where = where_of(output_dir);
  Call call;
  const std::string input_dir = cwd.is_none() ? std::string() : cwd.cast<py::bytes>().cast<std::string>();
  const frontend::Request request = request_of(frontend::velmor_program, in, where, call, input_dir);
  auto job = std::make_unique<RunJob>();
  velmor::Interrupt interrupt(call.stop);
  call.run(
      [&] {
        RunJob& j = *job;
        j.outcome = frontend::run(request, [&](frontend::Session& session) {
          fio::Units units("velmor");
          session.set_up(units);
          velmor::Observers observers;
          if (where.files && csv) observers.add(j.csv);
          if (where.files && vtk) observers.add(j.vtk);
          observers.add(j.collector);
          observers.add(j.progress);
          observers.add(j.count);
          observers.add(j.verdict);
          observers.add(interrupt);
          velmor::run_program(units, observers, in.path());
          session.keep_console(units);
          return j.verdict.ending();
        });
        j.ended.store(true);
      },
      [&] {
        if (progress.is_none()) return;
        const RunJob& j = *job;
        const double done = j.count.stations.load();
        // How many stations a deck holds is known at its end only.
        const double total = j.ended.load() ? done : std::numeric_limits<double>::quiet_NaN();
        const int ncase = j.progress.ncase.load();
        const std::string where = ncase == 0 ? std::string("starting")
                                             : "case " + std::to_string(ncase) + ", station " +
                                                   std::to_string(j.progress.nstation.load());
        progress(done, total, where);
      });
  RunJob& j = *job;
  raise_if_interrupted(j.outcome.ending);
  py::dict r;
  r["ending"] = ending_tuple(j.outcome.ending);
  r["console"] = py::bytes(j.outcome.console);
  r["stations"] = station_table(j.collector.stations);
  r["points"] = point_table(j.collector.points, j.collector.stations);
  return r;
}

// The fields of the cards of a station, in the order the driver reads them:
// (card, format, field, type, columns, unit).
py::list card_fields() {
  using namespace velmor;
  py::list all;
  auto text = [&](const Card& card, const char* field) {
    all.append(py::make_tuple(card.name, card.format, field, "text", "1-80", ""));
  };
  auto fields = [&](const Card& card, const auto& list, const char* type) {
    for (const auto& f : list) all.append(py::make_tuple(card.name, card.format, f.name, type, f.columns, f.unit));
  };
  text(runtitle_card, "RUNTITLE");
  text(title_card, "STATITLE");
  fields(integer_card, integer_fields, "integer");
  fields(gas_card, gas_fields, "real");
  fields(geometry_card, geometry_fields, "real");
  fields(table_cards, abscissa_fields, "NHT reals");
  fields(table_cards, table_fields, "NHT reals");
  text(filename_card, "the name of the next deck");
  return all;
}

}  // namespace

}  // namespace pyrun

PYBIND11_MODULE(_core, m) {
  using namespace pyrun;
  m.doc() = "The compiled part of the package velmor: use the functions of velmor itself.";
  m.def("run", &run, py::arg("path"), py::arg("text"), py::arg("output_dir"), py::arg("csv"), py::arg("vtk"),
        py::arg("cwd"), py::arg("progress"));
  m.def("card_fields", &card_fields);
  m.def("interrupt", &interrupt_all);
  m.def("handle_signals", &handle_signals);
  py::module_::import("atexit").attr("register")(py::cpp_function(&stop_calls_at_exit));
}
