#!/usr/bin/env python3
"""Runs every example as its run script does (they run with --csv) and reads each CSV file it writes with Python's
csv module: the header must be the documented one (docs/results-csv.md), every
record must have a field for each column, the numeric columns must read as
numbers (nan, inf and -inf included), and the number of records must be the one
the report gives: a surface record per station and a field record per node at
every print of tarvex.out, a history record per station at every case start
("Initial tauZero" in tarvex.dbg) and after every step (" Update tau"); a
station record per station and 51 point records per point table of velmor.out.

Usage: tools/check-csv.py [BUILD_DIR]   (default: build)
Prints one line per file and "N passed, N failed"; exit status 1 when any fails.
"""

import csv
import math
import subprocess
import sys
import tempfile
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent

HEADERS = {
    "tarvex-surface.csv": "case,tau,n,x,delta,recession,tsurf,tback,mdot,mcdot,msdot,qc,qr,qs,qcomb",
    "tarvex-field.csv": "case,tau,n,m,x,eta,depth,t",
    "tarvex-history.csv": "case,tau,n,x,delta,runrecession,tsurf,tback,mdot",
    "velmor-points.csv": "deck,case,station,i,r,z,s,v,vvcr,vm,beta,ps,psi",
    "velmor-stations.csv": (
        "deck,case,station,title,end,why,unconverged,supersonic,sonic,zmsfl,flow,delpsi,ntot,passes,nsub,nadd,"
        "fmax,fmin,vmax,vmin,rhub,rtip,zhub,ztip,points,"
        "dhub,vhub,vvcrhub,vmhub,betahub,pshub,dtip,vtip,vvcrtip,vmtip,betatip,pstip"
    ),
}
# Columns that are text, or may be empty (a value that does not apply).
TEXT = {"deck", "title", "end", "why"}
INTEGER = {"case", "n", "m", "station", "i", "unconverged", "supersonic", "sonic", "ntot", "passes",
           "nsub", "nadd", "points"}
MAY_BE_EMPTY = {"why", "flow", "dhub", "vhub", "vvcrhub", "vmhub", "betahub", "pshub",
                "dtip", "vtip", "vvcrtip", "vmtip", "betatip", "pstip"}


def continued(lines, i):
    """Index after the record at i and its continuation lines (12 blanks, then text)."""
    i += 1
    while i < len(lines) and lines[i].startswith(" " * 12) and len(lines[i]) > 12 and lines[i][12] != " ":
        i += 1
    return i


def tarvex_counts(report):
    """(surface records, field records) the report's prints call for."""
    lines = report.splitlines()
    surface = field = 0
    i = 0
    while i < len(lines):
        if not lines[i].startswith(" TAU="):
            i += 1
            continue
        while not lines[i].startswith(" ETA      X="):
            i += 1
        end = continued(lines, i)
        stations = sum(len(line[12:].split()) for line in lines[i:end])
        i = end
        rows = 0
        while i < len(lines) and lines[i].strip():
            rows += 1
            i = continued(lines, i)
        surface += stations
        field += stations * rows
    return surface, field


def history_count(debug):
    """History records the debug log calls for: l at each case start and after each step."""
    records = stations = 0
    for line in debug.splitlines():
        if line.startswith(" L="):
            stations = int(line[3:].strip().rstrip(","))
        elif line.startswith("Initial tauZero") or line.startswith(" Update tau"):
            records += stations
    return records


def velmor_counts(report):
    """(station records, point records) of the report."""
    lines = report.splitlines()
    stations = sum(1 for line in lines if line == "      NHT   LSFR IPRINT   NEXT")
    tables = sum(1 for line in lines if line.startswith("   I       V             V/VCR"))
    return stations, 51 * tables


def check(path, want_records):
    """Reads the file; returns the reason it fails, or None."""
    with open(path, newline="", encoding="utf-8", errors="replace") as f:
        rows = list(csv.reader(f, strict=True))
    if not rows:
        return "empty"
    header = ",".join(rows[0])
    if header != HEADERS[path.name]:
        return f"header {header!r}"
    names = rows[0]
    for k, row in enumerate(rows[1:], start=2):
        if len(row) != len(names):
            return f"record {k} has {len(row)} fields for {len(names)} columns"
        for name, value in zip(names, row):
            if name in TEXT or (value == "" and name in MAY_BE_EMPTY):
                continue
            try:
                number = int(value) if name in INTEGER else float(value)
            except ValueError:
                return f"record {k}: {name} = {value!r} is not a number"
            if name not in INTEGER and value not in ("nan", "inf", "-inf") and not math.isfinite(number):
                return f"record {k}: {name} = {value!r}"
    if len(rows) - 1 != want_records:
        return f"{len(rows) - 1} records, the report calls for {want_records}"
    return None


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    if not build.is_absolute():
        build = TOP / build
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for example in sorted((TOP / "examples").iterdir()):
            script = example / "run"
            if not script.is_file():
                continue
            program = "tarvex" if example.name.startswith("tarvex") else "velmor"
            work = Path(tmp) / example.name
            work.mkdir()
            run = subprocess.run(["sh", str(script), str(build), str(example)], cwd=work,
                                 stdin=subprocess.DEVNULL, capture_output=True, text=True)
            if run.returncode != 0:
                print(f"FAILED  {example.name}: {program} ended with status {run.returncode}: {run.stderr.strip()}")
                failed += 1
                continue
            if program == "tarvex":
                counts = dict(zip(("tarvex-surface.csv", "tarvex-field.csv"),
                                  tarvex_counts((work / "tarvex.out").read_text())))
                counts["tarvex-history.csv"] = history_count((work / "tarvex.dbg").read_text())
            else:
                counts = dict(zip(("velmor-stations.csv", "velmor-points.csv"),
                                  velmor_counts((work / "velmor.out").read_text())))
            for name, want in sorted(counts.items()):
                path = work / name
                why = check(path, want) if path.is_file() else "missing"
                if why is None:
                    passed += 1
                    print(f"ok      {example.name}/{name} ({want} records)")
                else:
                    failed += 1
                    print(f"FAILED  {example.name}/{name}: {why}")
    print(f"csv: {passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
