// The Python module velmor: runs of the program on the same engine libraries
// as the command line, with the stations and points as numpy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/programs.h"
#include "python/call.h"
#include "python/records.h"
#include "velmor/output/outputs.h"
#include "velmor/output/progress.h"
#include "velmor/output/records.h"
#include "tvm/version.h"

namespace py = pybind11;

namespace pyrun {

namespace {

// The stations and every point of every station line of a run (the records
// of the station and point tables, as the VTK files hold the points), an
// observer.
class Collector final : public velmor::Observer {
 public:
  void station_ended(const velmor::Run& run) override {
    stations.add(velmor::output::station_record, velmor::output::StationAt{run});
    for (int i = 1; i <= velmor::npoints; ++i) points.add(velmor::output::point_record, velmor::output::PointAt{run, i});
  }

  results::Collected stations{velmor::output::station_record};
  results::Collected points{velmor::output::point_record};
};

struct RunResult {
  std::string input;
  int status = 0;
  py::object message, stations, points;
  std::string console;
};

py::handle run_error;

// Everything a run owns that the calling thread reads afterwards.
struct RunJob {
  Collector collector;
  velmor::output::Progress progress;
  frontend::Outcome outcome;
};

py::object run(py::handle deck, py::handle output_dir, py::handle progress, const py::kwargs& outputs) {
  velmor::output::OutputOptions options;
  switch_on(options.on, results::options_of(velmor::output::set()), outputs, "run");
  const Input in(deck, "deck");
  const Where where = where_of(output_dir);
  Call call;
  const frontend::Request request = request_of(frontend::velmor_program, in, where, call);
  auto job = std::make_unique<RunJob>();
  call.run(
      [&] {
        RunJob& j = *job;
        j.outcome = frontend::run(request, [&](frontend::Session& session) {
          return frontend::run_velmor(session, options, {&j.collector, &j.progress});
        });
      },
      [&] {
        if (progress.is_none()) return;
        progress(job->progress.ncase.load(), job->progress.nstation.load());
      });
  RunJob& j = *job;
  const format::Ending& ending = j.outcome.ending;
  raise_for(run_error, ending);
  RunResult r;
  r.input = ending.input;
  r.status = ending.status;
  r.message = ending.message.empty() ? py::object(py::none()) : py::object(py::str(ending.message));
  r.stations = table_of(j.collector.stations);
  r.points = table_of(j.collector.points);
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
  m.attr("__version__") = TVM_VERSION;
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
                    "A numpy structured array with the columns of velmor-points.csv, a record for every point of "
                    "every station line (as the VTK files hold them; NaN where a failed station has no solution): "
                    "velmor-points.csv holds those of stations[\"points\"] > 0 with an odd i.")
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

  // The module's own, for as long as the process runs: pybind11 keeps the pointer.
  static const std::string run_doc =
      R"doc(Runs a deck as `velmor DECK` does and returns a velmor.Result.

deck        a path (str or os.PathLike), or the deck text itself (a str with a line end); a deck named on
            a NEXT -1 card is opened relative to the working directory, as on the command line
output_dir  None: no file is made; else velmor.out goes there, exactly as `velmor -o DIR DECK` writes it
)doc" + keyword_lines(velmor::output::set(), 12) +
      R"doc(progress    a callable progress(case, station), called from the calling thread a few times a second

Stations without a solution and FATAL or SPLINT errors are a status; a deck that cannot be read raises
velmor.RunError; Ctrl-C (or velmor.interrupt()) stops the run at its next station and raises
KeyboardInterrupt.)doc";
  m.def("run", &run, py::arg("deck"), py::kw_only(), py::arg("output_dir") = py::none(),
        py::arg("progress") = py::none(), run_doc.c_str());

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
