// The Python module velmor: runs of the program on the same engine libraries
// as the command line, with the stations and points as numpy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "frontend/runfiles.h"
#include "python/call.h"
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

struct RunResult {
  std::string input;
  int status = 0;
  py::object message, stations, points;
  std::string console;
};

py::handle run_error;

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
  velmor::Verdict verdict;
  frontend::Outcome outcome;
};

py::object run(py::handle deck, py::handle output_dir, bool csv, bool vtk, py::handle progress) {
  const Input in(deck, "deck");
  const Where where = where_of(output_dir);
  Call call;
  const frontend::Request request = request_of(frontend::velmor_program, in, where, call);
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
          observers.add(j.verdict);
          observers.add(interrupt);
          velmor::run_program(units, observers, in.path());
          session.keep_console(units);
          return j.verdict.ending();
        });
      },
      [&] {
        if (progress.is_none()) return;
        progress(job->progress.ncase.load(), job->progress.nstation.load());
      });
  RunJob& j = *job;
  const fio::Ending& ending = j.outcome.ending;
  raise_for(run_error, ending);
  RunResult r;
  r.input = ending.input;
  r.status = ending.status;
  r.message = ending.message.empty() ? py::object(py::none()) : py::object(py::str(ending.message));
  r.stations = station_table(j.collector.stations);
  r.points = point_table(j.collector.points, j.collector.stations);
  r.console = j.outcome.console;
  return py::cast(std::move(r));
}

}  // namespace

}  // namespace pyrun

PYBIND11_MODULE(velmor, m) {
  using namespace pyrun;
  m.doc() =
      "velmor: the meridional velocity distribution across an annular duct, station by station. run() runs a "
      "deck as the command line does and releases the GIL while it computes.";
  run_error = make_run_error(m);

  py::class_<RunResult>(m, "Result", "The results of a run.")
      .def_readonly("input", &RunResult::input)
      .def_readonly("status", &RunResult::status,
                    "0: the run ended as its deck asked; 1: a station found no solution; 2: the run stopped on a "
                    "message of its report (FATAL ERROR, SPLINT ERROR), as the command line's exit status.")
      .def_readonly("message", &RunResult::message, "Why the status is not 0 (the command line's line), or None.")
      .def_readonly("stations", &RunResult::stations,
                    "A numpy structured array with the columns of velmor-stations.csv (NaN where the file has an "
                    "empty field), float32 values as computed.")
      .def_readonly("points", &RunResult::points,
                    "A numpy structured array with the columns of velmor-points.csv.")
      .def_readonly("console", &RunResult::console, "What the run wrote on the console.")
      .def(py::pickle(
          [](const RunResult& r) {
            return py::make_tuple(r.input, r.status, r.message, r.stations, r.points, r.console);
          },
          [](const py::tuple& t) {
            return RunResult{t[0].cast<std::string>(), t[1].cast<int>(), t[2], t[3], t[4], t[5].cast<std::string>()};
          }))
      .def("__repr__", [](const RunResult& r) {
        return "<velmor.Result of " + r.input + ": status " + std::to_string(r.status) + ", " +
               std::to_string(py::len(r.stations)) + " stations>";
      });

  m.def("run", &run, py::arg("deck"), py::kw_only(), py::arg("output_dir") = py::none(), py::arg("csv") = false,
        py::arg("vtk") = false, py::arg("progress") = py::none(),
        R"doc(Runs a deck as `velmor DECK` does and returns a velmor.Result.

deck        a path (str or os.PathLike), or the deck text itself (a str with a line end); a deck named on
            a NEXT -1 card is opened relative to the working directory, as on the command line
output_dir  None: no file is made; else velmor.out goes there, exactly as `velmor -o DIR DECK` writes it
csv         with output_dir: also velmor-points.csv and velmor-stations.csv
vtk         with output_dir: also velmor.vtm and its case grids for ParaView (as --vtk)
progress    a callable progress(case, station), called from the calling thread a few times a second

Stations without a solution and FATAL or SPLINT errors are a status; a deck that cannot be read raises
velmor.RunError; Ctrl-C (or velmor.interrupt()) stops the run at its next station and raises
KeyboardInterrupt.)doc");

  m.def("interrupt", &interrupt_all,
        "Asks every running call of this module, in any thread, to stop at its next station (each raises "
        "KeyboardInterrupt).");
  m.def("handle_signals", &handle_signals,
        R"doc(From now on SIGTERM and SIGHUP raise KeyboardInterrupt as Ctrl-C does, in the main thread.

For a script that a batch scheduler (Slurm, PBS) stops with SIGTERM, or a terminal that closes: a running
call then stops at its next station, keeps the files of its output_dir as .partial files beside the
complete ones of earlier runs, and raises KeyboardInterrupt. Call it from the main thread.)doc");
  py::module_::import("atexit").attr("register")(py::cpp_function(&stop_calls_at_exit));
}
