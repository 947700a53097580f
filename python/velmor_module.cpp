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

#include "frontend/programs.h"
#include "python/arrays.h"
#include "python/call.h"
#include "python/records.h"
#include "velmor/cards.h"
#include "velmor/output/outputs.h"
#include "velmor/output/progress.h"
#include "velmor/output/records.h"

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
    for (int i = 1; i <= velmor::npoints; ++i)
      points.add(velmor::output::point_record, velmor::output::PointAt{run, i});
  }

  results::Collected stations{velmor::output::station_record};
  results::Collected points{velmor::output::point_record};
};

// Counts the stations that ended, for the progress of a call.
class StationCount final : public velmor::Observer {
 public:
  void station_ended(const velmor::Run&) override { stations.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> stations{0};
};

// Everything a run owns that the calling thread reads afterwards.
struct RunJob {
  Collector collector;
  velmor::output::Progress progress;
  StationCount count;
  frontend::Outcome outcome;
  std::atomic<bool> ended{false};
};

py::dict run(const py::bytes& path, const py::object& text, const py::object& output_dir, const py::dict& outputs,
             const py::object& cwd, const py::object& progress) {
  velmor::output::OutputOptions options;
  switch_on(options.on, results::options_of(velmor::output::set()), py::kwargs(outputs), "run");
  const Input in(path, text, "deck");
  const Where where = where_of(output_dir);
  Call call;
  const std::string input_dir = cwd.is_none() ? std::string() : cwd.cast<py::bytes>().cast<std::string>();
  const frontend::Request request = request_of(frontend::velmor_program, in, where, call, input_dir);
  auto job = std::make_unique<RunJob>();
  call.run(
      [&] {
        RunJob& j = *job;
        j.outcome = frontend::run(request, [&](frontend::Session& session) {
          return frontend::run_velmor(session, options, {&j.collector, &j.progress, &j.count});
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
        const std::string where =
            ncase == 0 ? std::string("starting")
                       : "case " + std::to_string(ncase) + ", station " + std::to_string(j.progress.nstation.load());
        progress(done, total, where);
      });
  RunJob& j = *job;
  raise_if_interrupted(j.outcome.ending);
  py::dict r;
  r["ending"] = ending_tuple(j.outcome.ending);
  r["console"] = py::bytes(j.outcome.console);
  r["stations"] = table_of(j.collector.stations);
  r["points"] = table_of(j.collector.points);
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
  m.def("run", &run, py::arg("path"), py::arg("text"), py::arg("output_dir"), py::arg("outputs"), py::arg("cwd"),
        py::arg("progress"));
  m.def("card_fields", &card_fields);
  m.def("outputs", [] { return option_list(results::options_of(velmor::output::set())); });
  m.def("interrupt", &interrupt_all);
  m.def("handle_signals", &handle_signals);
  py::module_::import("atexit").attr("register")(py::cpp_function(&stop_calls_at_exit));
}
