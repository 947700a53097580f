"""tarvex.run against the command line: the same files byte for byte, arrays
that hold the CSV files' values bit for bit, the same statuses and lines;
discarding runs, input texts, overrides, and the inputs that raise."""

import os
import shutil
import threading

import numpy as np
import pytest

import tarvex
from conftest import (SOURCE, TARVEX, assert_field_matches_csv, assert_same_files, assert_same_result,
                      assert_table_matches_csv, command_line, copy_input, edited, tarvex_inputs)

INPUTS = tarvex_inputs()
BLUNT = SOURCE / "examples/tarvex-blunt/blunt.in"
TWOCASES = SOURCE / "examples/tarvex-twocases/arcjet.in"
LONG = SOURCE / "examples/tarvex-sizing/panel.in"  # with a far endtau: a run that goes on for minutes


def cli_line(stderr):
    """The message of the command line's line on standard error, without the
    program and the input."""
    lines = [line for line in stderr.splitlines() if line]
    if not lines:
        return None
    assert len(lines) == 1, stderr
    return lines[0].split(": ", 2)[2]


@pytest.mark.parametrize("path", [p for _, p in INPUTS], ids=[i for i, _ in INPUTS])
def test_run_writes_the_files_of_the_command_line_and_returns_their_values(path, workdir):
    name = copy_input(path, workdir)
    status, stderr = command_line(TARVEX, ["--csv", "--vtk", "-o", "cli", name], workdir)
    r = tarvex.run(name, output_dir="py", csv=True, vtk=True)
    assert_same_files(workdir / "py", workdir / "cli")
    assert r.status == status
    assert r.message == cli_line(stderr)
    assert_table_matches_csv(r.surface, workdir / "py/tarvex-surface.csv")
    assert_field_matches_csv(r, workdir / "py/tarvex-field.csv")
    assert_table_matches_csv(r.history, workdir / "py/tarvex-history.csv")
    # The run without files has the same values.
    alone = tarvex.run(name)
    assert_same_result(alone, r)


def test_back_face_peak_is_the_highest_back_face_of_every_step():
    r = tarvex.run(BLUNT)
    peak = r.back_face_peak
    assert list(peak["n"]) == list(range(1, 7))
    # The prints are steps too: no printed back face is above the peak, and
    # the peak is at least the last one printed.
    for n in range(1, 7):
        printed = r.surface[r.surface["n"] == n]
        assert printed["tback"].max() <= peak["tback"][n - 1]
        assert printed["x"][0] == peak["x"][n - 1]
    assert 0 < peak["tau"].min() and peak["tau"].max() <= r.field[-1].tau


def test_a_halt_is_a_status_with_its_case_and_time():
    r = tarvex.run(SOURCE / "tests/data/tarvex-cases/deltmin/tarvex.in")
    assert r.status == 1
    case, tau = r.halted_at
    assert case == 1
    assert r.message == f"case 1 halted at tau {tau:.6g}: Program halted because delta less than deltmin"
    assert r.field[-1].tau == tau


def test_a_discarding_run_makes_no_file(workdir):
    before = sorted(os.listdir(BLUNT.parent))
    r = tarvex.run(str(BLUNT))
    assert os.listdir(workdir) == []
    assert sorted(os.listdir(BLUNT.parent)) == before
    assert r.status == 0 and len(r.field) > 0
    assert r.console.splitlines() == [f" Reading from {BLUNT}"]


def test_the_input_text_runs_as_the_file(workdir):
    text = BLUNT.read_text()
    assert_same_result(tarvex.run(text), tarvex.run(BLUNT))
    r = tarvex.run(text, output_dir="text")
    assert r.input == "<input text>"
    copy_input(BLUNT, workdir)
    tarvex.run("blunt.in", output_dir="file")
    ours, theirs = (workdir / "text/tarvex.dbg").read_text(), (workdir / "file/tarvex.dbg").read_text()
    # Only the line that names the input differs: it names the text as every text of the run does.
    assert ours.split("\n", 1)[1] == theirs.split("\n", 1)[1]
    assert ours.startswith(" Reading from <input text>\n")
    assert r.console.splitlines() == [" Reading from <input text>"]
    for name in os.listdir(workdir / "file"):
        if name != "tarvex.dbg":
            assert (workdir / "text" / name).read_bytes() == (workdir / "file" / name).read_bytes(), name


def test_no_debug_log_as_the_command_line(workdir):
    name = copy_input(BLUNT, workdir)
    command_line(TARVEX, ["--no-debug-log", "-o", "cli", name], workdir)
    tarvex.run(name, output_dir="py", debug_log=False)
    assert not (workdir / "py/tarvex.dbg").exists()
    assert_same_files(workdir / "py", workdir / "cli")


OVERRIDES = [
    # (id, input, overrides, the lines written into the groups: {case: [...]})
    ("scalar-and-array", BLUNT, {"endtau": 1.25, "qrat": [1.0, 0.9, 0.75, 0.5, 0.3, 0.2]},
     {1: ["endtau = 1.25", "qrat = 1.0, 0.9, 0.75, 0.5, 0.3, 0.2"]}),
    ("element", BLUNT, {"deltao(2)": 0.0123, "QRAT(3)": 0.7, "t(2, 3)": 310.0},
     {1: ["deltao(2) = 0.0123", "qrat(3) = 0.7", "t(2, 3) = 310.0"]}),
    ("first-element", BLUNT, {"deltao": 0.015}, {1: ["deltao = 0.015"]}),
    ("integer", BLUNT, {"maxitt": 7, "prfreq": np.float64(0.3)}, {1: ["maxitt = 7", "prfreq = 0.3"]}),
    ("second-case", TWOCASES, {2: {"endtau": 30.0}}, {2: ["endtau = 30.0"]}),
    ("both-cases", TWOCASES, {1: {"endtau": 10.0}, 2: {"endtau": 25.0, "epsone": 0.7}},
     {1: ["endtau = 10.0"], 2: ["endtau = 25.0", "epsone = 0.7"]}),
]


@pytest.mark.parametrize("path,overrides,lines", [o[1:] for o in OVERRIDES], ids=[o[0] for o in OVERRIDES])
def test_overrides_give_the_run_of_the_edited_input(path, overrides, lines, tmp_path, monkeypatch):
    text = path.read_text()
    for case, assignments in lines.items():
        text = edited(text, assignments, case)
    for d in ("given", "edited"):
        (tmp_path / d).mkdir()
    shutil.copy(path, tmp_path / "given/case.in")
    (tmp_path / "edited/case.in").write_text(text)
    monkeypatch.chdir(tmp_path / "edited")
    expected = tarvex.run("case.in", output_dir="run", csv=True)
    monkeypatch.chdir(tmp_path / "given")
    got = tarvex.run("case.in", output_dir="run", csv=True, overrides=overrides)
    assert_same_result(got, expected)
    # The group with the overrides is echoed in the debug log as the edited one is.
    assert_same_files(tmp_path / "given/run", tmp_path / "edited/run")
    # The overrides did change the run.
    assert got.surface.tobytes() != tarvex.run(tmp_path / "given/case.in").surface.tobytes()


@pytest.mark.parametrize("overrides,error,text", [
    ({"rho": 1.0}, ValueError, "overrides: rho is no member of D2430"),
    ({"maxitt": 2.5}, TypeError, "overrides: maxitt: maxitt is an integer member"),
    ({"qrat": [1.0] * 21}, ValueError, "overrides: qrat is given more values than it has elements"),
    ({"qrat(21)": 1.0}, ValueError, "overrides: qrat(21): subscript 21 is outside 1 to 20"),
    ({"qrat(3)": [0.7, 0.4]}, ValueError, "overrides: qrat(3) is given more values than it has elements"),
    ({"endtau(1)": 1.0}, ValueError, "overrides: endtau(1): endtau has 0 subscripts"),
    ({"endtau": "2"}, TypeError, "overrides: endtau: the value must be a number or a sequence of numbers"),
    ({"endtau": 1.0, 2: {}}, TypeError, "overrides: either members of the first case or cases by number"),
    ({0: {"endtau": 1.0}}, ValueError, "overrides: cases are numbered from 1"),
    ({3: {"endtau": 1.0}}, ValueError, "overrides of case 3: the input has 1 case"),
    ([("endtau", 1.0)], TypeError, "overrides must be a dict"),
], ids=["no-member", "integer", "too-many", "subscript", "element-values", "scalar-subscript", "text", "mixed", "case-0",
        "unread-case", "not-a-dict"])
def test_overrides_that_cannot_be_applied_raise(overrides, error, text):
    with pytest.raises(error) as e:
        tarvex.run(BLUNT, overrides=overrides)
    assert str(e.value).startswith(text)


def test_inputs_that_cannot_be_read_or_are_refused_raise(workdir):
    missing = workdir / "missing.in"
    with pytest.raises(tarvex.RunError) as e:
        tarvex.run(str(missing))
    assert e.value.input == str(missing)
    assert e.value.reason == f"cannot open the input file {missing}: No such file or directory"
    assert e.value.status == 2
    assert str(e.value) == f"{missing}: {e.value.reason}"
    with pytest.raises(tarvex.RunError, match="cannot open the input file .*: Is a directory"):
        tarvex.run(workdir)
    # A quantity outside its range: the check of the input refuses it.
    with pytest.raises(tarvex.RunError) as e:
        tarvex.run(BLUNT, overrides={"l": 25})
    assert e.value.reason == "Input rejected: l =          25 is outside 3 to 20"
    with pytest.raises(tarvex.RunError, match=r"^<input text>: Input rejected: l = +1 is outside 3 to 20$"):
        tarvex.run(edited(BLUNT.read_text(), ["l = 1"]))
    with pytest.raises(TypeError):
        tarvex.run(12)


def test_run_files_that_cannot_be_made_raise(workdir):
    (workdir / "afile").write_text("")
    with pytest.raises(tarvex.RunError) as e:
        tarvex.run(BLUNT, output_dir="afile/runs")
    assert e.value.reason == "cannot create the output directory afile/runs: Not a directory"
    # An input that is one of the files of the run.
    tarvex.run(BLUNT, output_dir="d")
    with pytest.raises(tarvex.RunError) as e:
        tarvex.run("d/tarvex.out", output_dir="d")
    assert e.value.reason == "the input d/tarvex.out is d/tarvex.out, a file this run writes"


def test_a_directory_in_use_is_refused(workdir):
    started = threading.Event()
    outcome = []

    def long_run():
        try:
            tarvex.run(LONG, output_dir="d", overrides={"endtau": 1e7}, debug_log=False,
                       progress=lambda done, *_: done > 0 and started.set())
        except KeyboardInterrupt:
            outcome.append("interrupted")

    t = threading.Thread(target=long_run)
    t.start()
    assert started.wait(30)
    try:
        with pytest.raises(tarvex.RunError) as e:
            tarvex.run(BLUNT, output_dir="d")
        assert e.value.reason == "d is in use by another run"
    finally:
        tarvex.interrupt()
        t.join()
    assert outcome == ["interrupted"]
    # The interrupted run kept its files so far as .partial files, as the command line does.
    assert (workdir / "d/tarvex.out.partial").exists()


def test_a_run_gives_the_status_and_line_of_a_mistake_in_the_group(workdir):
    text = edited(BLUNT.read_text(), ["rho = 1.0"])
    (workdir / "case.in").write_text(text)
    status, stderr = command_line(TARVEX, ["-o", "cli", "case.in"], workdir)
    r = tarvex.run("case.in", output_dir="py")
    assert (r.status, r.message) == (status, cli_line(stderr)) == (1, "line 47: rho is no member of D2430; the group was read up to it")
    assert_same_files(workdir / "py", workdir / "cli")
