#!/usr/bin/python3
"""A mutation check of the test suite, on demand (too slow for every run).

Usage: tests/mutate.sh [JOBS [PATTERN]]   (it calls this script with the scratch copy)
       mutate.py SCRATCH_SOURCE SCRATCH_BUILD JOBS [PATTERN]
PATTERN (a regular expression) keeps the faults whose description it finds.

Each fault below is a small, realistic change of the product: a sign, a
constant, a bound, a missing step. In a scratch copy of the tree each is put in
alone, the tree is built and every test runs; the fault is caught when a test
fails (a fault that stops the build counts as not applied, which fails the
check: the list must only hold faults that compile). The table printed at the
end says for each fault whether it was caught, and by which tests; the exit
status is 1 when any survived.
"""

import re
import subprocess
import sys
import time
from pathlib import Path

# (file, the text as it stands, the text with the fault, what the fault is)
FAULTS = [
    ("tarvex/thermal/colmn.cpp", "+ pk.sig * qsp * fq(n + 1)", "- pk.sig * qsp * fq(n + 1)",
     "radiation exchange between stations with the wrong sign"),
    ("tarvex/thermal/colmn.cpp", "+ pk.sig * qsp * fq(n + 1)", "+ 10 * pk.sig * qsp * fq(n + 1)",
     "radiation exchange between stations ten times too strong"),
    ("tarvex/sizing/band.h", "return low() <= tb && tb <= limit;", "return low() < tb && tb <= limit;",
     "sizing band open at its low end"),
    ("tarvex/sizing/band.h", "double low() const { return limit - tolerance; }",
     "double low() const { return limit - 2 * tolerance; }", "sizing band twice as wide"),
    ("tarvex/sizing/stations.cpp", "if (!band_.holds(tb[n])) return false;",
     "if (!band_.holds(tb[n]) && !band_.holds(tb[n] - band_.tolerance)) return false;",
     "per-station band twice as wide"),
    ("velmor/station.cpp", "constexpr float sband = 0.01f;", "constexpr float sband = 0.011f;",
     "near-sonic band 0.011 instead of 0.01"),
    ("tarvex/thermal/interpolationmethods.h",
     "return (yt(i) * (xt(i + 1) - x) - yt(i + 1) * (xt(i) - x)) / (xt(i + 1) - xt(i));",
     "return (yt(i) * (xt(i + 1) - x) + yt(i + 1) * (xt(i) - x)) / (xt(i + 1) - xt(i));",
     "linear table lookup with a wrong sign"),
    ("tarvex/thermal/interpolationmethods.cpp", "if (den != 0) term", "if (den > 0) term",
     "Lagrange interpolation drops the factors of falling abscissae"),
    ("tarvex/thermal/solmat.cpp", "sys.x[k] = y[k] - gamma[k] * sys.x[k + 1];", "sys.x[k] = y[k] + gamma[k] * sys.x[k + 1];",
     "line solver back substitution with the wrong sign"),
    ("tarvex/thermal/adjust.cpp", "* rootrns / (pk.gg", "* rootrns * 1.01 / (pk.gg",
     "heating distribution of the receding nose 1 % off"),
    ("tarvex/run/timemarch.cpp", "constexpr double dtfloor = 9.999999974752427e-07;",
     "constexpr double dtfloor = 1e-06;", "smallest step as the exact 1e-6, not its stored float value"),
    ("tarvex/run/caseinit.cpp", "constexpr double degree = 0.01745329238474369;",
     "constexpr double degree = 0.017453292519943295;", "degrees converted with the exact pi/180"),
    ("velmor/station.cpp", "s.GCOS[p] = s.CURV[p] * c;", "s.GCOS[p] = -s.CURV[p] * c;",
     "velocity gradient with the curvature term of the wrong sign"),
    ("velmor/contin.cpp", "s.X3 = s.X2 - d;", "s.X3 = s.X2 + d;",
     "root search steps the wrong way when shifting its points down"),
    ("format/fast.h", "!significant(v, f.n, false, r, x10)", "!significant(v, f.n, true, r, x10)",
     "E and ES fields round halves away from zero on the fast path (not to even)"),
    ("format/edit.cpp", "detail::round_fixed(v, d, Tie::away, dig)", "detail::round_fixed(v, d, Tie::even, dig)",
     "F fields round halves to even on the exact path (not away from zero)"),
    ("results/csv.cpp", "if (c == '\"') out_.put('\"');", "",
     "CSV quotes inside a text field not doubled"),
    ("format/namelist_read.cpp", "repeat = repeat * 10 + (d - '0');", "repeat = repeat * 10 + (d - '1');",
     "namelist repeat counts read one too small a digit"),
    ("cli/batch.cpp", "status = std::max(status, s.outcome.ending.status);", "status = s.outcome.ending.status;",
     "batch status that of the last run, not the highest"),
    ("tarvex/output/verdict.cpp", "    ending_.kind = Kind::halted;\n    ending_.status = 1;",
     "    ending_.kind = Kind::halted;\n    ending_.status = 0;",
     "a halted run reported as ended"),
    ("frontend/transaction.cpp", "    case format::StopKind::rejected: return false;",
     "    case format::StopKind::rejected:\n    case format::StopKind::interrupted: return false;",
     "an interrupted run's files put in place under their names"),
    ("tarvex/output/records.cpp", "return Value(a.start(a.n) - thickness(a.run, a.n));",
     "return Value(thickness(a.run, a.n) - a.start(a.n));", "surface recession with the wrong sign (CSV, VTK, Python)"),
    # The paths a second round of tests holds.
    ("frontend/signals.cpp", "for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction", "for (int s : {SIGINT, SIGTERM}) sigaction",
     "SIGHUP not caught"),
    ("tarvex/output/records.cpp",
     "return a.start ? start_temperature(a.run, m, a.n) : temperature(a.run, m, a.n);",
     "return temperature(a.run, m, a.n);",
     "history at a case start from the last sweep's field, not the starting one"),
    ("results/grid.cpp", "const int corner[4] = {j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i};",
     "const int corner[4] = {j * n + i, j * n + i + 1, (j + 1) * n + i, (j + 1) * n + i + 1};",
     "VTK quadrilaterals (both programs') with their corners in bow-tie order"),
    ("tarvex/thermal/sqaero.cpp", "in.hwtab.data(), tables.hw);", "in.hwtab.data(), tables.alpha);",
     "the wall-enthalpy table shares the absorptance table's remembered order"),
    ("tarvex/run/caseinit.cpp", "  run.lookups = lookupstate{};", "",
     "the tables' remembered order kept from the case before"),
    ("tarvex/thermal/interpolationmethods.h",
     "if (order.checked && n > 1 && m != 0 && m != 2 && m != -2) {",
     "if (order.checked && n > 1 && m != 0 && m != 2) {",
     "the direct linear lookup taken for the three-point mode -2"),
    ("portable/single.cpp", "constexpr std::uint64_t window = std::uint64_t{1} << 17;",
     "constexpr std::uint64_t window = std::uint64_t{1} << 3;",
     "pow(float, float) keeps its plain double result too near a half-way point"),
    ("format/namelist_read.cpp", "if (repeat > past) repeat = past;",
     "if (repeat > std::numeric_limits<std::int32_t>::max()) return Next::error;",
     "namelist repeat counts above 2^31-1 refused before any element is assigned"),
    ("tarvex/run/checkinput.cpp", "return v > hi && outside(r, name, 0, v, 0, hi);",
     "return (v > hi || v < 0) && outside(r, name, 0, v, 0, hi);", "negative table counts rejected"),
    ("python/call.cpp", "  tick();  // at the start\n  PyThreadState* state = PyEval_SaveThread();",
     "  tick();  // at the start\n  PyThreadState* state = PyThreadState_Get();", "a Python call keeps the GIL while it waits for its run"),
    ("python/call.cpp", "  for (std::atomic<int>* flag : r.flags) flag->store(SIGINT);",
     "  for (std::atomic<int>* flag : r.flags) (void)flag;", "Python's interrupt() stops no call"),
    # Observers, front-end paths and fast paths: each fault names a path whose test the note lists.
    ("tarvex/output/interrupt.h", "  bool case_read(Run& run, const format::Group&) override {\n    check(run);",
     "  bool case_read(Run& run, const format::Group&) override {", "an interrupt not seen at a case read"),
    ("tarvex/output/verdict.cpp", "      if (std::isfinite(t)) continue;", "      if (!std::isnan(t)) continue;",
     "an infinite printed temperature not reported as suspect"),
    ("velmor/output/verdict.cpp", "  } else if (failed_ == 1) {", "  } else if (failed_ >= 1) {",
     "several failed stations reported as one"),
    ("tarvex/output/progress.cpp", "tau.store(model_time(run), std::memory_order_relaxed);",
     "tau.store(end_time(run), std::memory_order_relaxed);", "the status line shows the end time for tau"),
    ("tarvex/output/vtkfiles.cpp", "time = std::nextafter(times_.back(), INFINITY);", "time = times_.back();",
     "two prints of the VTK series at the same time"),
    ("tarvex/output/vtkfiles.cpp", "  if (stepped_ && step_time(run) + shift_ < reached_) shift_ = reached_ - step_time(run);",
     "", "the VTK series does not shift a case whose clock starts again"),
    ("tarvex/sizing/watcher.cpp", "if (steps == 0 || !(v <= top)) {", "if (steps == 0 || v > top) {",
     "a back face that is not a number not kept as the sizing's record"),
    ("cli/batch.cpp", "    if (interrupted()) break;  // no run starts after an interrupt", "",
     "a batch starts runs after an interrupt"),
    ("frontend/runfiles.cpp", "    if (matches(f.name, name)) return &f;", "    if (false && matches(f.name, name)) return &f;",
     "a named run knows none of its program's files"),
    ("cli/progress.cpp", "if (term == nullptr || *term == '\\0' || std::strcmp(term, \"dumb\") == 0) return false;",
     "if (term == nullptr || *term == '\\0') return false;", "a status line on a dumb terminal"),
    ("format/fast.h", "  if (x10 >= 0 && x10 <= d) {\n    // Rounded to d digits", "  if (x10 >= 0 && x10 < d) {\n    // Rounded to d digits",
     "G fields take the exponent form a decade early on the fast path"),
    ("tarvex/thermal/interpolationmethods.h", "          istart = t(i) < x ? i + 1 : i - 1;",
     "          istart = t(i) <= x ? i + 1 : i - 1;", "the direct two-way lookup at a jump takes the upper side"),
    ("python/tarvex/_overrides.py", "first = (subs[0] - 1) + ((subs[1] - 1) * member.shape[0] if rank == 2 else 0)",
     "first = (subs[0] - 1) + ((subs[1] - 1) * member.shape[1] if rank == 2 else 0)", "Python overrides of t(m, n) address the wrong element"),
]


def run(cmd, cwd, log):
    with open(log, "w") as out:
        return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def failed_tests(log):
    """The names ctest lists as failed in its log, and how many there are."""
    text = Path(log).read_text(errors="replace")
    at = text.find("The following tests FAILED:")
    names = re.findall(r"^\s*\d+ - (\S+) \(", text[at:], re.M) if at >= 0 else []
    if not names:
        return ""
    shown = ", ".join(names[:3]) + (f" and {len(names) - 3} more" if len(names) > 3 else "")
    return f" by {len(names)}: {shown}"


def main():
    src, build, jobs = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    keep = re.compile(sys.argv[4]) if len(sys.argv) > 4 else None
    logs = build / "mutation-logs"
    logs.mkdir(exist_ok=True)
    make = ["cmake", "--build", str(build), "-j", jobs]
    test = ["ctest", "--test-dir", str(build), "-j", jobs, "--timeout", "300"]
    if run(make, src, logs / "baseline-build.log") != 0 or run(test, src, logs / "baseline-test.log") != 0:
        print("mutate: the tree does not build and pass its tests as it is; see", logs)
        return 2
    rows = []
    for k, (file, before, after, what) in enumerate(FAULTS, 1):
        if keep is not None and not keep.search(what):
            continue
        path = src / file
        text = path.read_text()
        if text.count(before) != 1:
            rows.append((k, what, file, "NOT APPLIED (the text is not there once)"))
            continue
        start = time.time()
        path.write_text(text.replace(before, after))
        try:
            if run(make, src, logs / f"{k:02d}-build.log") != 0:
                verdict = "NOT APPLIED (does not build)"
            else:
                log = logs / f"{k:02d}-test.log"
                verdict = f"caught{failed_tests(log)}" if run(test, src, log) != 0 else "SURVIVED"
        finally:
            path.write_text(text)
        rows.append((k, what, file, f"{verdict} ({time.time() - start:.0f} s)"))
        print(f"{k:2d}  {what}: {rows[-1][3]}", flush=True)
    run(make, src, logs / "restore-build.log")
    print()
    print("| # | fault | file | result |")
    print("|---|---|---|---|")
    for k, what, file, verdict in rows:
        print(f"| {k} | {what} | `{file}` | {verdict} |")
    caught = sum(1 for r in rows if r[3].startswith("caught"))
    print(f"\nmutate: {caught} of {len(rows)} faults caught")
    return 0 if caught == len(rows) else 1


if __name__ == "__main__":
    sys.exit(main())
