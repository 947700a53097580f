// tarvex._core, the compiled part of the Python package tarvex: runs and
// sizings on the same engine libraries as the command line, through the same
// run layer, with the results as numpy arrays. The package's __init__.py
// checks the arguments, makes the exceptions from the ending and the result
// objects from the arrays.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/programs.h"
#include "frontend/sized_run.h"
#include "python/arrays.h"
#include "python/call.h"
#include "python/records.h"
#include "python/tarvex_collect.h"
#include "python/tarvex_overrides.h"
#include "tarvex/output/interrupt.h"
#include "tarvex/output/outputs.h"
#include "tarvex/output/progress.h"
#include "tarvex/run/d2430.h"
#include "tarvex/run/driver.h"
#include "tarvex/sizing/sizing.h"
#include "tarvex/sizing/watcher.h"
#include "tarvex/state/results.h"

namespace py = pybind11;

namespace pyrun {

namespace {

namespace sz = tarvex::sizing;

// The highest back-face temperature of a station over every step of the run,
// and its time (as the sizing measures it).
struct PeakRow {
  // As wide as the doubles beside it, so the numpy record has no gap between its columns.
  std::int64_t n;
  double x, tback, tau;
};

// A station of the sizing report; tback, tau and margin are NaN when the
// station was not measured (the run ended before its first step).
struct SizedRow {
  std::int64_t n;
  double x, given, sized, tback, tau, margin;
};

// Counts the runs of a sizing, for its progress.
class RunCount final : public tarvex::Observer {
 public:
  // Written on the worker thread and read by the progress callback of the calling thread. Relaxed
  // order is enough, because the number stands alone and no other data is published through it.
  void run_started(const tarvex::Run&) override { runs.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> runs{0};
};

// What progress(done, total, text) is told of a run: the time it reached in
// the case it computes, of the case's end time.
struct Reached {
  double done, total;
  std::string text;
};
std::string figure(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}
Reached reached(const tarvex::output::Progress& p) {
  const int ncase = p.ncase.load();
  if (ncase == 0) return {0.0, std::numeric_limits<double>::quiet_NaN(), "starting"};
  const double tau = p.tau.load(), endtau = p.endtau.load();
  return {tau, endtau, "case " + std::to_string(ncase) + ", tau " + figure(tau) + " of " + figure(endtau)};
}

std::vector<PeakRow> peaks_of(const sz::Watcher& w) {
  std::vector<PeakRow> peaks;
  if (w.steps > 0)
    for (int n = 1; n <= std::min(w.l, tarvex::maxstations); ++n)
      peaks.push_back(PeakRow{n, w.x[n - 1], w.tb[n - 1], w.when[n - 1]});
  return peaks;
}

// The results of a run from its collector (its arrays handed over).
py::dict results_of(Collector& c, std::vector<PeakRow>&& peaks, const format::Ending& ending,
                    const std::string& console) {
  py::dict r;
  r["ending"] = ending_tuple(ending);
  r["console"] = py::bytes(console);
  r["halted_at"] = c.halted ? py::object(py::make_tuple(c.halt_case, c.halt_tau)) : py::object(py::none());
  r["surface"] = c.surface.take();
  r["history"] = c.history.take();
  r["prints"] = array_of(std::move(c.prints));
  r["geometry"] = array_of(std::move(c.geometry));
  r["t"] = array_of(std::move(c.t));
  r["depth"] = array_of(std::move(c.depth));
  r["x"] = array_of(std::move(c.x));
  r["delta"] = array_of(std::move(c.delta));
  r["eta"] = array_of(std::move(c.eta));
  r["back_face_peak"] = array_of(std::move(peaks));
  return r;
}

// What an ordinary run of a call attaches beside its outputs (run(), and
// the run of the sized profile of size()).
struct RunObservers {
  explicit RunObservers(const std::vector<CaseOverrides>& cases) : overrides(cases) {}
  Overrides overrides;
  Collector collector;
  tarvex::output::Progress progress;
};

// The outputs of a call: its keywords for the output set, and debug_log.
tarvex::output::OutputOptions options_of(const py::dict& outputs, bool debug_log) {
  tarvex::output::OutputOptions options;
  switch_on(options.on, results::options_of(tarvex::output::set()), py::kwargs(outputs), "run");
  options.debug_log = debug_log;
  return options;
}

// An ordinary run of the session's input with its outputs (the run layer's
// run of tarvex): the overrides and changing (the watcher that gives a sized
// run its profile) first, then the collector, watching (a watcher of the back
// face, or the count of a sizing's runs) and the progress; changing and
// watching when not nullptr. Its console into console; how it ended.
format::Ending ordinary_run(frontend::Session& session, RunObservers& o, const tarvex::output::OutputOptions& options,
                            tarvex::Observer* changing, tarvex::Observer* watching, std::string& console) {
  const std::size_t before = session.console().size();
  format::Ending ending =
      frontend::run_tarvex(session, options, {&o.overrides, changing}, {&o.collector, watching, &o.progress});
  console = session.console().substr(before);
  return ending;
}

// What a call of run() attaches, and what the calling thread reads afterwards.
struct RunJob {
  explicit RunJob(const std::vector<CaseOverrides>& cases) : run(cases) {}
  RunObservers run;
  sz::Watcher watcher;
  std::string console;
  frontend::Outcome outcome;
};

// The tick of a call: progress(done, total, text) with what the run reached.
template <class Read>
std::function<void()> ticker(const py::handle& progress, Read read) {
  return [progress, read] {
    if (progress.is_none()) return;
    const Reached r = read();
    progress(r.done, r.total, r.text);
  };
}

py::dict run(const py::bytes& path, const py::object& text, const py::list& overrides, const py::object& output_dir,
             const py::dict& outputs, bool debug_log, const py::object& progress) {
  const tarvex::output::OutputOptions options = options_of(outputs, debug_log);
  const Input in(path, text, "input");
  const std::vector<CaseOverrides> cases = overrides_of(overrides);
  check_cases(cases, in.path());
  const Where where = where_of(output_dir);
  Call call;
  const frontend::Request request = request_of(frontend::tarvex_program, in, where, call);
  auto job = std::make_unique<RunJob>(cases);
  call.run(
      [&] {
        RunJob& j = *job;
        j.outcome = frontend::run(request, [&](frontend::Session& session) {
          return ordinary_run(session, j.run, options, nullptr, &j.watcher, j.console);
        });
      },
      ticker(progress, [&] { return reached(job->run.progress); }));
  RunJob& j = *job;
  raise_if_interrupted(j.outcome.ending);
  return results_of(j.run.collector, peaks_of(j.watcher), j.outcome.ending, j.outcome.console);
}

// What a call of size() attaches, and what the calling thread reads
// afterwards.
struct SizeJob {
  explicit SizeJob(const std::vector<CaseOverrides>& cases) : run(cases) {}
  RunObservers run;  // the search runs have its overrides and progress as well
  RunCount count;
  sz::Result result;
  std::atomic<bool> sizing_done{false};  // the run of the sized profile has started
  bool ran = false;                      // the run of the sized profile was made
  std::vector<PeakRow> peaks;            // its back face, ending and console
  format::Ending ending;
  std::string console;
  frontend::Outcome outcome;
};

// A start of a search from Python: (profile (l,), factor, slopes (l, l)),
// float64 arrays (the package checks them).
sz::Start start_of(const py::object& start) {
  sz::Start s;
  if (start.is_none()) return s;
  const py::tuple t = start.cast<py::tuple>();
  const auto profile = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(t[0]);
  const auto slopes = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(t[2]);
  if (!profile || profile.ndim() != 1 || profile.shape(0) < 1 || profile.shape(0) > tarvex::maxstations)
    throw py::value_error("start: a profile of 1 to 20 stations");
  const auto l = static_cast<int>(profile.shape(0));
  if (!slopes || slopes.ndim() != 2 || slopes.shape(0) != l || slopes.shape(1) != l)
    throw py::value_error("start: slopes of l x l");
  s.l = l;
  for (int n = 0; n < l; ++n) {
    s.deltao[n] = profile.at(n);
    for (int k = 0; k < l; ++k) s.slope[n][k] = slopes.at(n, k);
  }
  s.factor = t[1].cast<double>();
  return s;
}

py::object next_of(const sz::Start& next) {
  if (next.l == 0) return py::none();
  std::vector<double> profile(next.deltao, next.deltao + next.l);
  py::array_t<double> slopes({next.l, next.l});
  for (int n = 0; n < next.l; ++n)
    for (int k = 0; k < next.l; ++k) slopes.mutable_at(n, k) = next.slope[n][k];
  return py::make_tuple(array_of(std::move(profile)), next.factor, slopes);
}

py::dict size(const py::bytes& path, const py::object& text, double limit, double tolerance, bool uniform, int max_runs,
              const py::list& overrides, const py::object& output_dir, const py::dict& outputs, bool debug_log,
              const py::object& progress, const py::object& start, bool search_only) {
  const tarvex::output::OutputOptions options = options_of(outputs, debug_log);
  const Input in(path, text, "input");
  const std::vector<CaseOverrides> cases = overrides_of(overrides);
  check_cases(cases, in.path());
  const sz::Start near = start_of(start);
  sz::Goal goal{limit, tolerance, uniform, max_runs};
  if (near.l != 0) goal.start = &near;
  const Where where = where_of(output_dir);
  Call call;
  const frontend::Request request = request_of(frontend::tarvex_program, in, where, call);
  auto job = std::make_unique<SizeJob>(cases);
  tarvex::output::Interrupt interrupt(call.stop);  // of the search runs
  call.run(
      [&] {
        SizeJob& j = *job;
        j.outcome = frontend::run(request, [&](frontend::Session& session) {
          tarvex::Observers shown;
          shown.add(j.run.overrides);
          shown.add(j.count);
          shown.add(j.run.progress);
          shown.add(interrupt);
          if (search_only) {  // the search runs alone: no run of the sized profile, no report
            j.result =
                sz::size(session.request().input, goal, shown, [&](format::Units& u) { session.set_up_discarding(u); });
            return sz::ending(j.result);
          }
          auto final_run = [&](frontend::Session& s, tarvex::Observer* first) {
            // first: the sizing's watcher, which gives the run the profile.
            j.sizing_done.store(true);
            j.ending = ordinary_run(s, j.run, options, first, nullptr, j.console);
            j.ran = true;
            j.peaks = peaks_of(*static_cast<const sz::Watcher*>(first));
            return j.ending;
          };
          return frontend::run_sized(session, goal, shown, final_run, j.result);
        });
      },
      ticker(progress, [&] {
        // The search runs made, with the part of the current one; then the
        // run of the sized profile.
        const Reached r = reached(job->run.progress);
        const int runs = job->count.runs.load();
        if (job->sizing_done.load())
          return Reached{static_cast<double>(runs), static_cast<double>(max_runs), "the sized profile: " + r.text};
        const double within = r.total > 0 && std::isfinite(r.done / r.total) ? std::min(1.0, r.done / r.total) : 0.0;
        const double done = runs == 0 ? 0.0 : runs - 1 + within;
        return Reached{done, static_cast<double>(max_runs),
                       runs == 0 ? r.text : "run " + std::to_string(runs) + ": " + r.text};
      }));
  SizeJob& j = *job;
  const sz::Result& res = j.result;
  raise_if_interrupted(j.outcome.ending);
  py::dict r;
  const bool sized = res.end == sz::Result::End::sized;
  r["ending"] = ending_tuple(j.outcome.ending);
  r["stopped"] = res.end == sz::Result::End::stopped;
  double deltao[tarvex::maxstations];
  sz::profile(res, deltao);
  r["profile"] = sized ? py::object(array_of(std::vector<double>(deltao, deltao + res.l))) : py::object(py::none());
  std::vector<SizedRow> rows;
  for (int n = 1; n <= res.l; ++n) {
    const sz::Station& st = res.stations[n - 1];
    const double nan = std::numeric_limits<double>::quiet_NaN();
    rows.push_back(st.known ? SizedRow{n, st.x, st.given, st.sized, st.tb, st.when, limit - st.tb}
                            : SizedRow{n, st.x, st.given, st.sized, nan, nan, nan});
  }
  r["stations"] = array_of(std::move(rows));
  r["runs"] = res.runs;
  r["started"] = res.started;
  r["next"] = next_of(res.next);
  py::list report;
  if (!search_only)
    for (const std::string& line : sz::report(res, goal, j.outcome.ending.input)) report.append(py::bytes(line));
  r["report"] = report;
  r["deltao_line"] = py::bytes(sz::deltao_line(deltao, res.l));
  r["result"] = sized && j.ran ? py::object(results_of(j.run.collector, std::move(j.peaks), j.ending, j.console))
                               : py::object(py::none());
  return r;
}

// What a run of the input has in its first case: the named real members as
// its group and the overrides set them, and the stations' places.
class FirstCase final : public tarvex::Observer {
 public:
  explicit FirstCase(const std::vector<std::string>& names) : values(names.size()), names_(names) {
    x.reserve(tarvex::maxstations);
    rs.reserve(tarvex::maxstations);
    cos_theta.reserve(tarvex::maxstations);
  }
  bool case_read(tarvex::Run& run, const format::Group& group) override {
    if (tarvex::case_number(run) != 1) return true;
    for (const format::Member& m : group.members)
      for (std::size_t k = 0; k < names_.size(); ++k)
        if (m.type == format::Member::Type::f64 && names_[k] == m.name)
          values[k].assign(m.f64, m.f64 + m.extent[0] * m.extent[1]);
    return true;
  }
  void case_started(const tarvex::Run& run) override {
    if (tarvex::case_number(run) != 1) return;
    l = tarvex::stations(run);
    for (int n = 1; n <= l; ++n) {
      x.push_back(tarvex::position(run, n));
      rs.push_back(tarvex::back_face_r(run, n));
      cos_theta.push_back(tarvex::cos_theta(run, n));
    }
  }
  std::vector<std::vector<double>> values;  // by names; empty: no real member of that name
  int l = 0;
  std::vector<double> x, rs, cos_theta;

 private:
  const std::vector<std::string>& names_;
};

py::dict values(const py::bytes& path, const py::object& text, const py::list& overrides,
                const std::vector<std::string>& names) {
  const tarvex::output::OutputOptions options = options_of(py::dict(), false);
  const Input in(path, text, "input");
  const std::vector<CaseOverrides> cases = overrides_of(overrides);
  check_cases(cases, in.path());
  const Where where = where_of(py::none());
  Call call;
  const frontend::Request request = request_of(frontend::tarvex_program, in, where, call);
  Overrides set(cases);
  FirstCase first(names);
  frontend::Outcome outcome;
  call.run(
      [&] {
        outcome = frontend::run(request, [&](frontend::Session& session) {
          return frontend::run_tarvex(session, options, {&set, &first}, {});
        });
      },
      [] {});
  raise_if_interrupted(outcome.ending);
  py::dict r;
  r["ending"] = ending_tuple(outcome.ending);
  py::dict named;
  for (std::size_t k = 0; k < names.size(); ++k)
    if (!first.values[k].empty()) named[py::str(names[k])] = array_of(std::vector<double>(first.values[k]));
  r["values"] = named;
  r["l"] = first.l;
  r["x"] = array_of(std::move(first.x));
  r["rs"] = array_of(std::move(first.rs));
  r["cos_theta"] = array_of(std::move(first.cos_theta));
  return r;
}

// The members of D2430 as the group reads them: name, "real" or "integer",
// shape, the values before the first case (of every element) and unit.
py::list members() {
  auto in = std::make_unique<tarvex::inputscommon>();
  auto hold = std::make_unique<tarvex::holdcommon>();
  tarvex::initial_values(*in, *hold);
  const tarvex::D2430 group(*in, *hold);
  py::list all;
  for (std::size_t k = 0; k < group.members.size(); ++k) {
    const format::Member& m = group.members[k];
    const bool real = m.type == format::Member::Type::f64;
    py::tuple shape = m.rank == 0   ? py::make_tuple()
                      : m.rank == 1 ? py::make_tuple(m.extent[0])
                                    : py::make_tuple(m.extent[0], m.extent[1]);
    const int size = m.extent[0] * m.extent[1];
    py::list values;
    for (int e = 0; e < size; ++e) {
      if (real)
        values.append(m.f64[e]);
      else
        values.append(m.i32[e]);
    }
    all.append(
        py::make_tuple(std::string(m.name), real ? "real" : "integer", shape, values, std::string(group.units[k])));
  }
  return all;
}

}  // namespace

}  // namespace pyrun

PYBIND11_MODULE(_core, m) {
  using namespace pyrun;
  m.doc() = "The compiled part of the package tarvex: use the functions of tarvex itself.";
  PYBIND11_NUMPY_DTYPE_EX(PrintRow, ncase, "case", print, "print", tau, "tau", print_time, "print_time", stations,
                          "stations", rows, "rows", node, "node", station, "station", row, "row");
  PYBIND11_NUMPY_DTYPE_EX(GeometryRow, ncase, "case", n, "n", back_z, "back_z", back_r, "back_r", sin_theta,
                          "sin_theta", cos_theta, "cos_theta");
  PYBIND11_NUMPY_DTYPE(PeakRow, n, x, tback, tau);
  PYBIND11_NUMPY_DTYPE(SizedRow, n, x, given, sized, tback, tau, margin);

  m.def("run", &run, py::arg("path"), py::arg("text"), py::arg("overrides"), py::arg("output_dir"), py::arg("outputs"),
        py::arg("debug_log"), py::arg("progress"));
  m.def("size", &size, py::arg("path"), py::arg("text"), py::arg("limit"), py::arg("tolerance"), py::arg("uniform"),
        py::arg("max_runs"), py::arg("overrides"), py::arg("output_dir"), py::arg("outputs"), py::arg("debug_log"),
        py::arg("progress"), py::arg("start"), py::arg("search_only"));
  m.def("values", &values, py::arg("path"), py::arg("text"), py::arg("overrides"), py::arg("names"));
  m.def("members", &members);
  m.def("outputs", [] { return option_list(results::options_of(tarvex::output::set())); });
  m.def("interrupt", &interrupt_all);
  m.def("handle_signals", &handle_signals);
  py::module_::import("atexit").attr("register")(py::cpp_function(&stop_calls_at_exit));
}
