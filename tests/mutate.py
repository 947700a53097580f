#!/usr/bin/python3
"""A mutation check of the test suite, on demand (too slow for every run).

Usage: tests/mutate.sh [JOBS]   (it calls this script with the scratch copy)
       mutate.py SCRATCH_SOURCE SCRATCH_BUILD JOBS

Each fault below is a small, realistic change of the product: a sign, a
constant, a bound, a missing step. In a scratch copy of the tree each is put in
alone, the tree is built and every test runs; the fault is caught when a test
fails (a fault that stops the build counts as not applied, which fails the
check: the list must only hold faults that compile). The table printed at the
end says for each fault whether it was caught; the exit status is 1 when any
survived.
"""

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
    ("tarvex/thermal/solmat.cpp", "x[k] = y[k] - gamma[k] * x[k + 1];", "x[k] = y[k] + gamma[k] * x[k + 1];",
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
    ("format/csv.cpp", "if (c == '\"') out_.put('\"');", "",
     "CSV quotes inside a text field not doubled"),
    ("format/namelist_read.cpp", "repeat = repeat * 10 + (d - '0');", "repeat = repeat * 10 + (d - '1');",
     "namelist repeat counts read one too small a digit"),
    ("cli/batch.cpp", "status = std::max(status, o.status);", "status = o.status;",
     "batch status that of the last run, not the highest"),
    ("tarvex/output/verdict.cpp", "ending_ = {Kind::halted, 1,", "ending_ = {Kind::halted, 0,",
     "a halted run reported as ended"),
    ("format/units_files.cpp", "interrupted_ != 0 ? s.final + std::string(partial) : s.final", "s.final",
     "an interrupted run's files put in place under their names"),
    ("tarvex/output/csvfiles.cpp", "r.num(start_thickness_(n) - thickness(run, n));",
     "r.num(thickness(run, n) - start_thickness_(n));", "CSV recession with the wrong sign"),
]


def run(cmd, cwd, log):
    with open(log, "w") as out:
        return subprocess.run(cmd, cwd=cwd, stdout=out, stderr=subprocess.STDOUT).returncode


def main():
    src, build, jobs = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3]
    logs = build / "mutation-logs"
    logs.mkdir(exist_ok=True)
    make = ["cmake", "--build", str(build), "-j", jobs]
    test = ["ctest", "--test-dir", str(build), "-j", jobs, "--timeout", "300"]
    if run(make, src, logs / "baseline-build.log") != 0 or run(test, src, logs / "baseline-test.log") != 0:
        print("mutate: the tree does not build and pass its tests as it is; see", logs)
        return 2
    rows = []
    for k, (file, before, after, what) in enumerate(FAULTS, 1):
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
                verdict = "caught" if run(test, src, logs / f"{k:02d}-test.log") != 0 else "SURVIVED"
        finally:
            path.write_text(text)
        rows.append((k, what, file, f"{verdict} ({time.time() - start:.0f} s)"))
        print(f"{k:2d}  {rows[-1][3]:<32} {what}", flush=True)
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
