"""What the tests of the Python modules share: the programs of the build, the
inputs of the examples and fixtures, runs of the command line, the values of
its CSV files compared with the modules' arrays bit for bit, and a watchdog
on every test."""

import csv
import faulthandler
import math
import os
import pathlib
import shutil
import subprocess

import numpy as np
import pytest

SOURCE = pathlib.Path(os.environ.get("SOURCE_DIR", pathlib.Path(__file__).resolve().parents[2]))
TARVEX = os.environ.get("TARVEX_EXE", str(SOURCE / "build/tarvex/tarvex"))
VELMOR = os.environ.get("VELMOR_EXE", str(SOURCE / "build/velmor/velmor"))


# The seconds a test may take, setup and teardown included (most take well
# under one; @pytest.mark.watchdog(seconds) gives a test another budget). Past
# them the watchdog writes the stack of every thread to standard error and ends
# the process with status 1: a call that hangs, even one that holds the GIL by
# mistake, fails its test in seconds with the place where it hangs. The
# watchdog is faulthandler's thread, which needs no GIL (pytest-timeout's
# signal handler and thread both do, and so would wait as long as the hang).
WATCHDOG_SECONDS = 20.0
_stderr = None  # the process's own standard error, past pytest's capture


def pytest_configure(config):
    global _stderr
    config.addinivalue_line("markers", "watchdog(seconds): the seconds the test may take before the watchdog "
                                       "ends the process with the stacks of its threads")
    capture = config.pluginmanager.getplugin("capturemanager")
    if capture is not None:
        with capture.global_and_fixture_disabled():
            _stderr = os.dup(2)
    else:
        _stderr = os.dup(2)


def pytest_unconfigure(config):
    # The end of the process waits for every thread a test left: one that runs
    # on is a hang as well.
    faulthandler.dump_traceback_later(WATCHDOG_SECONDS, exit=True, file=_stderr)


@pytest.hookimpl(hookwrapper=True)
def pytest_runtest_protocol(item, nextitem):
    marker = item.get_closest_marker("watchdog")
    seconds = float(marker.args[0]) if marker else WATCHDOG_SECONDS
    faulthandler.dump_traceback_later(seconds, exit=True, file=_stderr)
    try:
        yield
    finally:
        faulthandler.cancel_dump_traceback_later()


def pytest_runtest_logreport(report):
    # A failure is named at once: a later test that hangs would end the
    # process before pytest's summary.
    if report.failed:
        line = f"FAILED {report.nodeid} ({report.when})"
        if report.longrepr is not None and hasattr(report.longrepr, "reprcrash") and report.longrepr.reprcrash:
            line += f": {report.longrepr.reprcrash.message.splitlines()[0]}"
        os.write(_stderr, ("\n" + line + "\n").encode())


def tarvex_inputs():
    """Every input of the examples and of the whole-run fixtures: (id, path)."""
    found = [(p.parent.name, p) for p in sorted((SOURCE / "examples").glob("tarvex-*/*.in"))]
    found += [("case-" + p.parent.name, p) for p in sorted((SOURCE / "tests/data/tarvex-cases").glob("*/tarvex.in"))]
    return found


def velmor_decks():
    """Every deck of the examples and of the deck fixtures: (id, folder of the
    deck and the decks it chains to, name of the first deck)."""
    found = []
    for d in sorted((SOURCE / "examples").glob("velmor-*")):
        first = "stage1.dat" if (d / "stage1.dat").exists() else sorted(d.glob("*.dat"))[0].name
        found.append((d.name, d, first))
    for d in sorted((SOURCE / "tests/data/velmor-decks").glob("*/")):
        if (d / "deck").is_dir() and (d / "stdin").exists():
            found.append(("deck-" + d.name, d / "deck", (d / "stdin").read_text().strip()))
    return found


def command_line(exe, args, cwd):
    """The command line's run: its exit status and standard error."""
    done = subprocess.run([exe, "-q", *args], cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, text=True)
    return done.returncode, done.stderr


def files_of(folder):
    """Every file under folder, by its relative name, with its bytes."""
    folder = pathlib.Path(folder)
    return {str(p.relative_to(folder)): p.read_bytes() for p in sorted(folder.rglob("*")) if p.is_file()}


def assert_same_files(ours, theirs):
    a, b = files_of(ours), files_of(theirs)
    assert sorted(a) == sorted(b)
    for name in a:
        assert a[name] == b[name], f"{name} differs"


def read_csv(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], rows[1:]


def same_value(value, text, kind):
    """A value of an array and the CSV field that the run wrote for it, as the
    same number bit for bit: f8 as a double, f4 as a float, an empty field as
    NaN (velmor's fields that do not apply)."""
    if kind in ("i", "b"):
        return int(text) == int(value)
    if kind == "U":
        return text == value
    if text == "":
        return math.isnan(value)
    typed = np.float64(text) if kind == "f8" else np.float32(text)
    if np.isnan(typed):
        return bool(np.isnan(value))
    return typed.tobytes() == np.asarray(value, dtype=typed.dtype).tobytes()


def assert_table_matches_csv(table, path, columns=None):
    """Every record of the structured array against the CSV file, column by
    column of the file (or the given columns of it)."""
    header, rows = read_csv(path)
    assert len(table) == len(rows), f"{path}: {len(rows)} records, the array has {len(table)}"
    for name in columns or header:
        assert name in table.dtype.names, f"{name} is not a column of the array"
        dtype = table.dtype[name]
        kind = dtype.kind if dtype.kind in "iUb" else f"f{dtype.itemsize}"
        k = header.index(name)
        for i, row in enumerate(rows):
            assert same_value(table[name][i], row[k], kind), f"{path}: record {i + 1}, {name}: {row[k]} != {table[name][i]!r}"


def field_records(result):
    """The records of tarvex-field.csv made from the prints of a result (the
    file has no record of a case's start, print 0)."""
    for p in result.field:
        if p.print == 0:
            continue
        for n in range(p.t.shape[0]):
            for m in range(p.t.shape[1]):
                yield p.case, p.tau, n + 1, m + 1, p.x[n], p.eta[m], p.depth[n, m], p.t[n, m]


def assert_field_matches_csv(result, path):
    header, rows = read_csv(path)
    assert header == ["case", "tau", "n", "m", "x", "eta", "depth", "t"]
    ours = list(field_records(result))
    assert len(ours) == len(rows)
    kinds = ["i", "f8", "i", "i", "f8", "f8", "f8", "f8"]
    for i, (mine, row) in enumerate(zip(ours, rows)):
        for k, kind in enumerate(kinds):
            assert same_value(mine[k], row[k], kind), f"{path}: record {i + 1}, {header[k]}: {row[k]} != {mine[k]!r}"


def assert_same_arrays(a, b):
    """Two results' arrays hold the same bits."""
    assert a.dtype == b.dtype and a.shape == b.shape
    assert a.tobytes() == b.tobytes()


def assert_same_result(a, b):
    """Two tarvex results hold the same values, bit for bit."""
    assert (a.status, a.ending, a.message, a.halted_at) == (b.status, b.ending, b.message, b.halted_at)
    assert_same_arrays(a.surface, b.surface)
    assert_same_arrays(a.history, b.history)
    assert_same_arrays(a.back_face_peak, b.back_face_peak)
    assert len(a.field) == len(b.field)
    for p, q in zip(a.field, b.field):
        assert (p.case, p.print, p.tau) == (q.case, q.print, q.tau)
        assert np.array_equal(p.print_time, q.print_time, equal_nan=True)
        for name in ("t", "x", "eta", "depth", "delta", "z", "r"):
            assert_same_arrays(getattr(p, name), getattr(q, name))


def edited(text, assignments, case=1):
    """The input text with the assignments written at the end of the group of
    the case (before the line that ends it)."""
    lines = text.splitlines(keepends=True)
    seen = 0
    for i, line in enumerate(lines):
        if line.strip().upper().startswith("&D2430"):
            seen += 1
        elif seen == case and line.strip() == "/":
            return "".join(lines[:i]) + "".join(f" {a}\n" for a in assignments) + "".join(lines[i:])
    raise ValueError(f"no group of case {case}")


@pytest.fixture
def workdir(tmp_path, monkeypatch):
    """An empty working directory for the test."""
    monkeypatch.chdir(tmp_path)
    return tmp_path


def copy_input(path, folder):
    shutil.copy(path, folder)
    return pathlib.Path(path).name


def need(module):
    """A module a test needs beyond numpy and pytest: in CI it must be there (.ci/run
    installs it), elsewhere the test is skipped without it."""
    if os.environ.get("CI"):
        return __import__(module)
    return pytest.importorskip(module)


def run_notebook(path, images, monkeypatch):
    """Executes a notebook headless as its documented command does, its kernel
    at the repository's root (elsewhere than the notebook's folder, so the
    package's path is made absolute), its pictures into images; the notebook
    with its outputs."""
    import nbclient
    import nbformat

    path_entries = [os.path.abspath(p) for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p]
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(path_entries))
    monkeypatch.setenv("STUDY_IMAGES", str(images))
    monkeypatch.setenv("MPLBACKEND", "Agg")
    monkeypatch.setenv("PYDEVD_DISABLE_FILE_VALIDATION", "1")
    monkeypatch.delenv("STUDY_EXAMPLES", raising=False)
    notebook = nbformat.read(path, as_version=4)
    nbclient.NotebookClient(notebook, timeout=600, kernel_name="python3",
                            resources={"metadata": {"path": str(SOURCE)}}).execute()
    return notebook
