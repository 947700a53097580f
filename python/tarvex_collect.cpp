#include "python/tarvex_collect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "tarvex/state/results.h"

namespace pyrun {

using namespace tarvex;
using namespace tarvex::output;

namespace {

// The time a print was due at as a script writes it: the sum of the print
// intervals to 15 significant digits (2.1, not 2.0999999999999996).
double as_written(double due) {
  if (!std::isfinite(due)) return due;
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, due, std::chars_format::general, 15).ptr;
  double v = due;
  std::from_chars(text, end, v);
  return v;
}

// How many of something a span of time holds at one per interval, within
// reason: a case that announces more gets its arrays grown as it goes.
std::size_t count_in(double span, double interval) {
  constexpr double most = 1 << 20;
  if (!(span > 0) || !(interval > 0)) return 0;
  const double n = span / interval;
  return n < most ? static_cast<std::size_t>(n) : static_cast<std::size_t>(most);
}

template <class Vector>
void reserve_more(Vector& v, std::size_t more) {
  if (v.capacity() - v.size() < more) v.reserve(v.size() + more);
}

// The accessor of a column of the field record.
Collector::Get field_column(std::string_view name) { return results::find(field_record, name)->get; }

}  // namespace

Collector::Collector()
    : surface(surface_record, {{"print", results::Type::int32}, {"print_time", results::Type::float64}}),
      history(history_record, {}),
      t_(field_column("t")),
      depth_(field_column("depth")),
      x_(field_column("x")),
      eta_(field_column("eta")) {}

void Collector::reserve(const Run& run) {
  const std::size_t l = static_cast<std::size_t>(std::clamp(stations(run), 0, maxstations));
  const std::size_t s = static_cast<std::size_t>(std::clamp(rows(run), 0, maxrows));
  const double span = end_time(run) - step_time(run);
  // Steps: at the smaller of the starting step and the largest one; prints:
  // one per print interval, at most one per step, and the case's start, a
  // halt and its end.
  std::size_t steps = count_in(span, std::min(step_size(run), run.in.dtmax)) + 4;
  std::size_t prints = std::min(steps, run.in.prfreq > 0 ? count_in(span, run.in.prfreq) : steps) + 4;
  // A case may announce far more than it makes (a small starting step that
  // the step control soon doubles: a thousand times more steps than it
  // takes). The reservation stays within a budget, which a run under a limit
  // of address space (ulimit -v) can afford on every thread; beyond it the
  // arrays grow as the case goes.
  constexpr double budget = 64.0 * 1024 * 1024;  // bytes
  const double per_print = static_cast<double>(l) * static_cast<double>(surface.record_size()) +
                           static_cast<double>(l * s) * 2 * sizeof(double) +
                           static_cast<double>(l) * 2 * sizeof(double) + static_cast<double>(s) * sizeof(double) +
                           sizeof(PrintRow);
  const double per_step = static_cast<double>(l) * static_cast<double>(history.record_size());
  const double wanted = static_cast<double>(steps + 1) * per_step + static_cast<double>(prints) * per_print;
  if (wanted > budget) {
    const double part = budget / wanted;
    steps = static_cast<std::size_t>(static_cast<double>(steps) * part);
    prints = static_cast<std::size_t>(static_cast<double>(prints) * part);
  }
  history.reserve((steps + 1) * l);
  surface.reserve(prints * l);
  reserve_more(this->prints, prints);
  reserve_more(t, prints * l * s);
  reserve_more(depth, prints * l * s);
  reserve_more(x, prints * l);
  reserve_more(delta, prints * l);
  reserve_more(eta, prints * s);
  reserve_more(geometry, l);
}

template <class Temperature>
void Collector::field(const Run& run, double tau, double print_time, Temperature temperature) {
  const int l = stations(run), s = rows(run);
  prints.push_back(PrintRow{case_number(run), print_, tau, print_time, l, s, static_cast<std::int64_t>(t.size()),
                            static_cast<std::int64_t>(x.size()), static_cast<std::int64_t>(eta.size())});
  for (int n = 1; n <= l; ++n) {
    x.push_back(x_(FieldAt{run, 1, n}).d);
    delta.push_back(thickness(run, n));
    for (int m = 1; m <= s; ++m) {
      t.push_back(temperature(m, n));
      depth.push_back(depth_(FieldAt{run, m, n}).d);
    }
  }
  for (int m = 1; m <= s; ++m) eta.push_back(eta_(FieldAt{run, m, 1}).d);
}

void Collector::history_records(const Run& run, bool start) {
  for (int n = 1; n <= stations(run); ++n) history.add(history_record, HistoryAt{run, n, run_thickness_.from(), start});
}

void Collector::case_started(const Run& run) {
  reserve(run);
  const std::int64_t ncase = case_number(run);
  case_thickness_.case_started(run);
  for (int n = 1; n <= stations(run); ++n) {
    geometry.push_back(
        GeometryRow{ncase, n, back_face_z(run, n), back_face_r(run, n), sin_theta(run, n), cos_theta(run, n)});
  }
  print_ = 0;
  prfreq_ = run.in.prfreq;
  endtau_ = end_time(run);
  due_ = step_time(run) + prfreq_;  // as the time march counts its print times
  // The field the case starts from, before any sweep: its t, at its tauo (no
  // record of the field record, whose t is the last sweep's).
  field(run, step_time(run), step_time(run), [&](int m, int n) { return start_temperature(run, m, n); });
  run_thickness_.case_started(run);
  history_records(run, true);
}

void Collector::step_ended(const Run& run) { history_records(run, false); }

void Collector::printed(const Run& run) {
  // A print at a print time, until the end of the case or a halt says it was
  // that one's (case_ended, run_ended).
  ++print_;
  const double print_time = as_written(due_);
  due_ = due_ + prfreq_;
  for (int n = 1; n <= stations(run); ++n) {
    surface.add(surface_record, SurfaceAt{run, n, case_thickness_.from()});
    surface.set(surface.size() - 1, 0, static_cast<std::int32_t>(print_));
    surface.set(surface.size() - 1, 1, print_time);
  }
  field(run, model_time(run), print_time, [&](int m, int n) { return t_(FieldAt{run, m, n}).d; });
}

void Collector::set_last_print_time(double time) {
  if (prints.empty() || prints.back().print == 0) return;
  PrintRow& p = prints.back();
  p.print_time = time;
  // Its surface records are the last ones.
  for (std::size_t k = 0; k < static_cast<std::size_t>(p.stations); ++k) surface.set(surface.size() - 1 - k, 1, time);
}

// The print before the end of a case is the case's final print.
void Collector::case_ended(const Run&) { set_last_print_time(endtau_); }

void Collector::run_ended(const Run& run, int) {
  halted = !halt_message(run).empty();
  if (!halted) return;
  halt_case = case_number(run);
  halt_tau = model_time(run);
  // The halt printed its state, due at no print time.
  set_last_print_time(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace pyrun
