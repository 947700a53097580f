// The Python module tarvex: runs and sizings of the program on the same engine
// libraries as the command line, with the results as numpy arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/programs.h"
#include "python/call.h"
#include "python/records.h"
#include "python/tarvex_collect.h"
#include "python/tarvex_overrides.h"
#include "tarvex/output/interrupt.h"
#include "tarvex/output/outputs.h"
#include "tarvex/output/progress.h"
#include "tarvex/sizing/sizing.h"
#include "tarvex/sizing/watcher.h"
#include "tvm/version.h"
#include "tarvex/state/results.h"

namespace py = pybind11;

namespace pyrun {

namespace {

namespace sz = tarvex::sizing;

// The highest back-face temperature of a station over every step of the run,
// and its time (as the sizing measures it).
struct PeakRow {
  std::int64_t n;
  double x, tback, tau;
};

// A station of the sizing report; tback, tau and margin are NaN when the
// station was not measured (the run ended before its first step).
struct SizedRow {
  std::int64_t n;
  double x, given, sized, tback, tau, margin;
};

// The field of one print, as Python sees it.
struct Print {
  std::int32_t ncase;
  double tau;
  py::array t, x, eta, depth;
};

struct RunResult {
  std::string input;
  int status = 0;
  py::object message, halted_at, surface, field, back_face_peak;
  std::string console;
};

struct SizeResult {
  std::string input;
  int status = 0;
  py::object message, profile, stations;
  int runs = 0;
  std::vector<std::string> report;
  std::string deltao_line;
};

py::handle run_error;

// Counts the runs of a sizing, for its progress.
class RunCount final : public tarvex::Observer {
 public:
  void run_started(const tarvex::Run&) override { runs.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> runs{0};
};

// The message of an ending as Python sees it: None when there is none.
py::object message_of(const format::Ending& ending) {
  return ending.message.empty() ? py::object(py::none()) : py::object(py::str(ending.message));
}

template <class T>
py::array_t<T> array_of(const std::vector<T>& v) {
  return py::array_t<T>(static_cast<py::ssize_t>(v.size()), v.data());
}

// The same without a copy: the array holds the values.
template <class T>
py::array_t<T> array_of(std::vector<T>&& v) {
  auto* held = new std::vector<T>(std::move(v));
  const py::capsule owner(held, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array_t<T>(static_cast<py::ssize_t>(held->size()), held->data(), owner);
}

// A read-only view of values that field (a tarvex.Field) holds.
py::array view(const double* at, std::initializer_list<py::ssize_t> shape, const py::object& field) {
  py::array a = py::array_t<double>(std::vector<py::ssize_t>(shape), at, field);
  a.attr("setflags")(py::arg("write") = false);
  return a;
}

// Print i of the field (negative: from the end).
Print print_of(const py::object& self, py::ssize_t i) {
  const Field& f = self.cast<const Field&>();
  const auto n = static_cast<py::ssize_t>(f.prints.size());
  if (i < 0) i += n;
  if (i < 0 || i >= n) throw py::index_error("print " + std::to_string(i) + " of " + std::to_string(n));
  const FieldPrint& p = f.prints[static_cast<std::size_t>(i)];
  return Print{p.ncase, p.tau, view(f.t.data() + p.nodes, {p.l, p.s}, self),
               view(f.x.data() + p.stations, {p.l}, self), view(f.eta.data() + p.rows, {p.s}, self),
               view(f.depth.data() + p.nodes, {p.l, p.s}, self)};
}

template <class T>
std::vector<T> vector_of(const py::handle& a) {
  return a.cast<std::vector<T>>();
}

py::tuple field_state(const Field& f) {
  py::list prints;
  for (const FieldPrint& p : f.prints) prints.append(py::make_tuple(p.ncase, p.tau, p.l, p.s, p.nodes, p.stations, p.rows));
  return py::make_tuple(prints, array_of(f.t), array_of(f.depth), array_of(f.x), array_of(f.eta));
}

std::shared_ptr<Field> field_from(const py::tuple& state) {
  auto f = std::make_shared<Field>();
  for (py::handle p : state[0].cast<py::list>()) {
    const py::tuple t = p.cast<py::tuple>();
    f->prints.push_back(FieldPrint{t[0].cast<std::int32_t>(), t[1].cast<double>(), t[2].cast<int>(), t[3].cast<int>(),
                                   t[4].cast<std::size_t>(), t[5].cast<std::size_t>(), t[6].cast<std::size_t>()});
  }
  f->t = vector_of<double>(state[1]);
  f->depth = vector_of<double>(state[2]);
  f->x = vector_of<double>(state[3]);
  f->eta = vector_of<double>(state[4]);
  return f;
}

// Everything a run owns that the calling thread reads afterwards.
struct RunJob {
  explicit RunJob(const std::vector<CaseOverrides>& cases) : overrides(cases) {}
  Overrides overrides;
  Collector collector;
  sz::Watcher watcher;
  tarvex::output::Progress progress;
  frontend::Outcome outcome;
};

py::object run(py::handle input, py::handle overrides, py::handle output_dir, bool debug_log, py::handle progress,
               const py::kwargs& outputs) {
  tarvex::output::OutputOptions options;
  switch_on(options.on, results::options_of(tarvex::output::set()), outputs, "run");
  options.debug_log = debug_log;
  const Input in(input, "input");
  const std::vector<CaseOverrides> cases = parse_overrides(overrides);
  check_cases(cases, in.path());
  const Where where = where_of(output_dir);
  Call call;
  const frontend::Request request = request_of(frontend::tarvex_program, in, where, call);
  auto job = std::make_unique<RunJob>(cases);
  call.run(
      [&] {
        RunJob& j = *job;
        j.outcome = frontend::run(request, [&](frontend::Session& session) {
          return frontend::run_tarvex(session, options, {&j.overrides}, {&j.collector, &j.watcher, &j.progress});
        });
      },
      [&] {
        if (progress.is_none()) return;
        progress(job->progress.ncase.load(), job->progress.tau.load(), job->progress.endtau.load());
      });
  RunJob& j = *job;
  const format::Ending& ending = j.outcome.ending;
  raise_for(run_error, ending);

  RunResult r;
  r.input = ending.input;
  r.status = ending.status;
  r.message = message_of(ending);
  r.halted_at = j.collector.halted ? py::object(py::make_tuple(j.collector.halt_case, j.collector.halt_tau))
                                   : py::object(py::none());
  r.surface = table_of(j.collector.surface);
  // Held once: the prints' arrays are made when they are asked for.
  r.field = py::cast(std::make_shared<Field>(std::move(j.collector.field)));
  std::vector<PeakRow> peaks;
  const sz::Watcher& w = j.watcher;
  if (w.steps > 0)
    for (int n = 1; n <= std::min(w.l, tarvex::maxstations); ++n)
      peaks.push_back(PeakRow{n, w.x[n - 1], w.tb[n - 1], w.when[n - 1]});
  r.back_face_peak = array_of(peaks);
  r.console = j.outcome.console;
  return py::cast(std::move(r));
}

// Everything a sizing owns that the calling thread reads afterwards.
struct SizeJob {
  explicit SizeJob(const std::vector<CaseOverrides>& cases) : overrides(cases) {}
  Overrides overrides;
  RunCount count;
  tarvex::output::Progress progress;
  sz::Result result;
  frontend::Outcome outcome;
};

py::object size(py::handle input, double limit, double tolerance, bool uniform, int max_runs, py::handle overrides,
                py::handle progress) {
  const Input in(input, "input");
  const std::vector<CaseOverrides> cases = parse_overrides(overrides);
  // The sizing reads the input alone before its search runs: what it sizes
  // and the stations it sizes them at come from the input.
  for (const CaseOverrides& c : cases)
    for (const Assignment& a : c.assignments) {
      if (a.name != "deltao" && a.name != "l") continue;
      if (c.ncase == 1)
        throw py::value_error("overrides: " + a.name + " of the first case is what the sizing sizes: give it in the input");
      throw py::value_error("overrides of case " + std::to_string(c.ncase) + " give " + a.name +
                            ": only the thickness of the first case is sized, at its stations");
    }
  check_cases(cases, in.path());
  const sz::Goal goal{limit, tolerance, uniform, max_runs};
  Call call;
  const frontend::Request request = request_of(frontend::tarvex_program, in, Where{}, call);
  auto job = std::make_unique<SizeJob>(cases);
  tarvex::output::Interrupt interrupt(call.stop);
  call.run(
      [&] {
        SizeJob& j = *job;
        j.outcome = frontend::run(request, [&](frontend::Session& session) {
          tarvex::Observers others;
          others.add(j.overrides);
          others.add(j.count);
          others.add(j.progress);
          others.add(interrupt);
          j.result = sz::size(in.path(), goal, others, [&](format::Units& u) { session.set_up_discarding(u); });
          return sz::ending(j.result);
        });
      },
      [&] {
        if (progress.is_none()) return;
        progress(job->count.runs.load(), job->progress.ncase.load(), job->progress.tau.load(),
                 job->progress.endtau.load());
      });
  SizeJob& j = *job;
  const sz::Result& res = j.result;
  const format::Ending& ending = j.outcome.ending;
  // Refused: a RunError. Stopped: a status with its report, as the command line writes it.
  if (res.end != sz::Result::End::stopped) raise_for(run_error, ending);
  SizeResult r;
  r.input = ending.input;
  const bool sized = res.end == sz::Result::End::sized;
  r.status = ending.status;
  r.message = message_of(ending);
  double deltao[tarvex::maxstations];
  sz::profile(res, deltao);
  r.profile = sized ? py::object(py::array_t<double>(res.l, deltao)) : py::object(py::none());
  std::vector<SizedRow> rows;
  for (int n = 1; n <= res.l; ++n) {
    const sz::Station& st = res.stations[n - 1];
    const double nan = std::numeric_limits<double>::quiet_NaN();
    rows.push_back(st.known ? SizedRow{n, st.x, st.given, st.sized, st.tb, st.when, limit - st.tb}
                            : SizedRow{n, st.x, st.given, st.sized, nan, nan, nan});
  }
  r.stations = array_of(rows);
  r.runs = res.runs;
  r.report = sz::report(res, goal, ending.input);
  r.deltao_line = sz::deltao_line(deltao, res.l);
  return py::cast(std::move(r));
}

}  // namespace

}  // namespace pyrun

PYBIND11_MODULE(tarvex, m) {
  using namespace pyrun;
  m.doc() =
      "tarvex: the transient temperature field in a heat-shield layer on a body of revolution, with mass loss by "
      "sublimation or oxidation and the recession of the surface. run() runs an input as the command line does, "
      "size() sizes the thickness of its first case (tarvex --size-for); both release the GIL while they compute.";

  PYBIND11_NUMPY_DTYPE(PeakRow, n, x, tback, tau);
  PYBIND11_NUMPY_DTYPE(SizedRow, n, x, given, sized, tback, tau, margin);

  m.attr("__version__") = TVM_VERSION;
  run_error = make_run_error(m);

  py::class_<Print>(m, "Print", "The temperature field of one print.")
      .def_readonly("case", &Print::ncase, "The number of the case, from 1.")
      .def_readonly("tau", &Print::tau, "The model time of the print (the tau of tarvex-field.csv).")
      .def_readonly("t", &Print::t, "Temperatures, shape (stations, rows): t[n-1, m-1] of station n, row m "
                                    "(row 1 the back face).")
      .def_readonly("x", &Print::x, "Distance of each station along the surface.")
      .def_readonly("eta", &Print::eta, "Normalised coordinate of each row: 0 at the back face, 1 at the surface.")
      .def_readonly("depth", &Print::depth, "Depth of each node below the heated surface, shape (stations, rows).")
      .def(py::pickle([](const Print& p) { return py::make_tuple(p.ncase, p.tau, p.t, p.x, p.eta, p.depth); },
                      [](const py::tuple& t) {
                        return Print{t[0].cast<std::int32_t>(), t[1].cast<double>(), t[2], t[3], t[4], t[5]};
                      }))
      .def("__repr__", [](const Print& p) {
        return "<tarvex.Print case " + std::to_string(p.ncase) + ", tau " + py::repr(py::float_(p.tau)).cast<std::string>() +
               ">";
      });

  py::class_<Field, std::shared_ptr<Field>>(m, "Field", "The fields of every print of a run: a sequence of tarvex.Print.")
      .def("__len__", [](const Field& f) { return f.prints.size(); })
      .def("__getitem__", [](const py::object& self, py::ssize_t i) { return print_of(self, i); })
      .def("__getitem__",
           [](const py::object& self, const py::slice& slice) {
             py::ssize_t start = 0, stop = 0, step = 0, length = 0;
             if (!slice.compute(static_cast<py::ssize_t>(self.cast<const Field&>().prints.size()), &start, &stop,
                                &step, &length))
               throw py::error_already_set();
             py::list prints;
             for (py::ssize_t k = 0; k < length; ++k) prints.append(print_of(self, start + k * step));
             return prints;
           })
      .def(py::pickle([](const Field& f) { return field_state(f); },
                      [](const py::tuple& state) { return field_from(state); }))
      .def("__repr__", [](const Field& f) { return "<tarvex.Field of " + std::to_string(f.prints.size()) + " prints>"; });

  py::class_<RunResult>(m, "Result", "The results of a run.")
      .def_readonly("input", &RunResult::input)
      .def_readonly("status", &RunResult::status,
                    "0: the run ended as its input asked; 1: its results are incomplete or suspect (a case "
                    "halted, a temperature is not finite, the input group has a mistake); 2: it stopped on a "
                    "message of its report (as the command line's exit status).")
      .def_readonly("message", &RunResult::message, "Why the status is not 0 (the command line's line), or None.")
      .def_readonly("halted_at", &RunResult::halted_at, "(case, tau) of the halt that ended the run, or None.")
      .def_readonly("surface", &RunResult::surface,
                    "A numpy structured array with the columns of tarvex-surface.csv: a record per station at "
                    "every print (pandas.DataFrame(result.surface) makes a frame of it).")
      .def_readonly("field", &RunResult::field,
                    "The fields of the prints: a sequence of tarvex.Print, one per print (field[k], len(field)).")
      .def_readonly("back_face_peak", &RunResult::back_face_peak,
                    "Per station of the first case: the highest back-face temperature over every step of the run "
                    "(tback) and its time (tau), as the sizing measures it.")
      .def_readonly("console", &RunResult::console, "What the run wrote on the console.")
      .def(py::pickle(
          [](const RunResult& r) {
            return py::make_tuple(r.input, r.status, r.message, r.halted_at, r.surface, r.field, r.back_face_peak,
                                  r.console);
          },
          [](const py::tuple& t) {
            return RunResult{t[0].cast<std::string>(), t[1].cast<int>(), t[2], t[3], t[4], t[5], t[6],
                             t[7].cast<std::string>()};
          }))
      .def("__repr__", [](const RunResult& r) {
        return "<tarvex.Result of " + r.input + ": status " + std::to_string(r.status) + ", " +
               std::to_string(py::len(r.field)) + " prints>";
      });

  py::class_<SizeResult>(m, "Sizing", "The result of a sizing.")
      .def_readonly("input", &SizeResult::input)
      .def_readonly("status", &SizeResult::status,
                    "0: sized; 1: sized, but a back face was still rising at the end of the run; 2: the search "
                    "stopped without a profile.")
      .def_readonly("message", &SizeResult::message, "Why the status is not 0 (the command line's line), or None.")
      .def_readonly("profile", &SizeResult::profile,
                    "The sized deltao of the first case (the doubles of the report's deltao line), or None.")
      .def_readonly("stations", &SizeResult::stations,
                    "The table of the report: per station x, the given and the sized thickness, the back-face "
                    "peak tback, its time tau and the margin to the limit (NaN: not measured).")
      .def_readonly("runs", &SizeResult::runs, "Search runs made.")
      .def_readonly("report", &SizeResult::report, "The lines of tarvex-size.txt as the command line writes them.")
      .def_readonly("deltao_line", &SizeResult::deltao_line, "The profile as a line for the input group.")
      .def(py::pickle(
          [](const SizeResult& r) {
            return py::make_tuple(r.input, r.status, r.message, r.profile, r.stations, r.runs, r.report,
                                  r.deltao_line);
          },
          [](const py::tuple& t) {
            return SizeResult{t[0].cast<std::string>(), t[1].cast<int>(), t[2], t[3], t[4], t[5].cast<int>(),
                              t[6].cast<std::vector<std::string>>(), t[7].cast<std::string>()};
          }))
      .def("__repr__", [](const SizeResult& r) {
        return "<tarvex.Sizing of " + r.input + ": status " + std::to_string(r.status) + ", " +
               std::to_string(r.runs) + " search runs>";
      });

  // The module's own, for as long as the process runs: pybind11 keeps the pointer.
  static const std::string run_doc =
      R"doc(Runs every case of an input as `tarvex INPUT` does and returns a tarvex.Result.

input       a path (str or os.PathLike), or the input text itself (a str with a line end)
overrides   {member: value} for the first case, or {case: {member: value}}: D2430 members set as if
            written at the end of that case's group ("deltao": [0.01, 0.012], "deltao(2)": 0.012)
output_dir  None: no file is made; else the run files go there, exactly as `tarvex -o DIR INPUT`
            writes them (temporary names, the lock of the directory, earlier files removed)
)doc" + keyword_lines(tarvex::output::set(), 12) +
      R"doc(debug_log   False: no tarvex.dbg (as --no-debug-log)
progress    a callable progress(case, tau, endtau), called from the calling thread a few times a second

A run that halts, or whose results are suspect, returns with its status; an input that cannot be read or
is refused raises tarvex.RunError; Ctrl-C (or tarvex.interrupt()) stops the run at its next step and
raises KeyboardInterrupt.)doc";
  m.def("run", &run, py::arg("input"), py::kw_only(), py::arg("overrides") = py::none(),
        py::arg("output_dir") = py::none(), py::arg("debug_log") = true, py::arg("progress") = py::none(),
        run_doc.c_str());

  m.def("size", &size, py::arg("input"), py::arg("limit"), py::kw_only(), py::arg("tolerance") = 0.1,
        py::arg("uniform") = false, py::arg("max_runs") = 40, py::arg("overrides") = py::none(),
        py::arg("progress") = py::none(),
        R"doc(Sizes deltao of the first case as `tarvex --size-for LIMIT INPUT` does and returns a tarvex.Sizing.

The thinnest profile whose back face stays at or below limit, every station within tolerance below it
(uniform: one factor on the given profile). The search runs make no file. overrides apply to every search
run (not to deltao or l of the first case). progress(run, case, tau, endtau) as for run().)doc");

  m.def("interrupt", &interrupt_all,
        "Asks every running call of this module, in any thread, to stop at its next step (each raises "
        "KeyboardInterrupt).");
  m.def("handle_signals", &handle_signals,
        R"doc(From now on SIGTERM and SIGHUP raise KeyboardInterrupt as Ctrl-C does, in the main thread.

For a script that a batch scheduler (Slurm, PBS) stops with SIGTERM, or a terminal that closes: a running
call then stops at its next step, keeps the files of its output_dir as .partial files beside the complete
ones of earlier runs, and raises KeyboardInterrupt. Call it from the main thread.)doc");
  py::module_::import("atexit").attr("register")(py::cpp_function(&stop_calls_at_exit));
}
