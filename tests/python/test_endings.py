"""How a call ends, as Python types: the exception of each cause of a failure
(from the run layer's ending, never from its message), a RunWarning for every
result whose status is not 0, and a run that reads no case."""

import errno
import fcntl
import os
import pickle
import re
import subprocess
import warnings

import pytest

import tarvex
import velmor
from conftest import SOURCE, TARVEX, command_line, copy_input, edited

BLUNT = SOURCE / "examples/tarvex-blunt/blunt.in"
DIFFUSER = SOURCE / "examples/velmor-exhaust-diffuser/diffuser.dat"


def held(folder):
    """The lock of a run's directory, as another run holds it."""
    folder.mkdir(exist_ok=True)
    fd = os.open(folder, os.O_RDONLY)
    fcntl.flock(fd, fcntl.LOCK_EX)
    return fd


FAILURES = [
    # (id, the call in workdir, its exception, the built-in one it also is, its errno or None)
    ("missing", lambda w: tarvex.run(w / "missing.in"), tarvex.InputNotFound, FileNotFoundError, errno.ENOENT),
    ("a-directory", lambda w: tarvex.run(w), tarvex.InputUnreadable, OSError, errno.EISDIR),
    ("rejected", lambda w: tarvex.run(BLUNT, overrides={"l": 25}), tarvex.InputRejected, ValueError, None),
    ("its-own-file", lambda w: (tarvex.run(BLUNT, output_dir="d"), tarvex.run("d/tarvex.out", output_dir="d")),
     tarvex.InputRejected, ValueError, None),
    ("no-directory", lambda w: ((w / "f").write_text(""), tarvex.run(BLUNT, output_dir="f/d")), tarvex.OutputError,
     OSError, errno.ENOTDIR),
    ("in-use", lambda w: (held(w / "d"), tarvex.run(BLUNT, output_dir="d")), tarvex.DirectoryInUse, BlockingIOError,
     errno.EWOULDBLOCK),
    ("sizing-missing", lambda w: tarvex.size(w / "missing.in", 500.0), tarvex.InputNotFound, FileNotFoundError,
     errno.ENOENT),
    ("sizing-refused", lambda w: tarvex.size(edited(BLUNT.read_text(), ["l = 25"]), 500.0), tarvex.InputRejected,
     ValueError, None),
    ("deck-missing", lambda w: velmor.run("absent.dat"), velmor.InputNotFound, FileNotFoundError, errno.ENOENT),
    ("deck-cut-short", lambda w: velmor.run("TITLE\nSTATION\n"), velmor.InputRejected, ValueError, None),
    ("deck-in-use", lambda w: (held(w / "v"), velmor.run(DIFFUSER, output_dir="v")), velmor.DirectoryInUse,
     BlockingIOError, errno.EWOULDBLOCK),
]


@pytest.mark.parametrize("call,kind,builtin,number", [f[1:] for f in FAILURES], ids=[f[0] for f in FAILURES])
def test_each_failure_raises_an_exception_of_its_kind(call, kind, builtin, number, workdir):
    with pytest.raises(kind) as e:
        call(workdir)
    error = e.value
    assert isinstance(error, builtin) and isinstance(error, RuntimeError)
    module = tarvex if isinstance(error, tarvex.RunError) else velmor
    assert isinstance(error, module.RunError)
    assert (error.status, error.ending) == (2, module.Ending.FAILED)
    assert str(error) == f"{error.input}: {error.reason}"
    if number is not None:
        assert error.errno == number
    # It pickles (to a Dask client, say) as what it is.
    again = pickle.loads(pickle.dumps(error))
    assert type(again) is type(error) and str(again) == str(error)
    assert (again.input, again.reason, again.status, getattr(again, "errno", None)) == (
        error.input, error.reason, error.status, getattr(error, "errno", None))


def test_the_kind_comes_from_the_ending_not_from_the_message(workdir):
    # An input whose name reads like another failure is still not found.
    with pytest.raises(tarvex.InputNotFound) as e:
        tarvex.run("Input rejected: l = 25 is outside 3 to 20")
    assert not isinstance(e.value, ValueError)
    assert e.value.filename == "Input rejected: l = 25 is outside 3 to 20"


def test_a_result_whose_status_is_not_0_comes_with_a_run_warning():
    with pytest.warns(tarvex.RunWarning) as caught:
        r = tarvex.run(SOURCE / "tests/data/tarvex-cases/deltmin/tarvex.in")
    assert (r.status, r.ending) == (1, tarvex.Ending.HALTED)
    assert [str(w.message) for w in caught] == [f"{r.input}: {r.message}"]
    assert caught[0].filename == __file__  # the caller's line
    with pytest.warns(velmor.RunWarning, match="found no solution"):
        v = velmor.run(SOURCE / "tests/data/velmor-decks/failed-station/deck/deck.dat")
    assert (v.status, v.ending) == (1, velmor.Ending.SUSPECT)
    # A result that ended as asked warns of nothing; warnings as errors stop a script at the first one.
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert tarvex.run(BLUNT).ending == tarvex.Ending.ENDED
        with pytest.raises(tarvex.RunWarning):
            tarvex.run(SOURCE / "tests/data/tarvex-cases/deltmin/tarvex.in")


@pytest.mark.parametrize("text", ["", "\x00\xff random bytes \x1b\n" * 3, "deck"],
                         ids=["empty", "random-bytes", "a-velmor-deck"])
def test_an_input_without_a_case_is_status_1_on_both_front_ends(text, workdir):
    if text == "deck":
        (workdir / "case.in").write_bytes(DIFFUSER.read_bytes())
    else:
        (workdir / "case.in").write_text(text)
    status, stderr = command_line(TARVEX, ["-o", "cli", "case.in"], workdir)
    assert (status, stderr) == (1, "tarvex: case.in: no case in the input\n")
    with pytest.warns(tarvex.RunWarning, match="^case.in: no case in the input$"):
        r = tarvex.run("case.in")
    assert (r.status, r.ending, r.message) == (1, tarvex.Ending.SUSPECT, "no case in the input")
    assert len(r.field) == 0 and len(r.surface) == 0 and len(r.history) == 0
    # The prompted run keeps the status it always had, and says nothing more.
    (workdir / "prompted").mkdir()
    (workdir / "prompted/case.in").write_bytes((workdir / "case.in").read_bytes())
    done = subprocess.run([TARVEX], input=b"case.in\n", cwd=workdir / "prompted", capture_output=True)
    assert (done.returncode, done.stderr) == (0, b"")
    # (Records end in CR LF in a build that writes them so.)
    assert done.stdout.replace(b"\r\n", b"\n") == b" Enter the name of the input file:\n Reading from case.in\n"


def test_the_ending_of_each_result(workdir):
    assert tarvex.run(BLUNT).ending is tarvex.Ending.ENDED
    name = copy_input(SOURCE / "tests/data/tarvex-cases/negative/tarvex.in", workdir)
    with pytest.warns(tarvex.RunWarning):
        assert tarvex.run(name).ending is tarvex.Ending.HALTED
    with pytest.warns(tarvex.RunWarning):
        stopped = tarvex.run(edited(BLUNT.read_text(), ["ttabcp = 300.0, 800.0, 800.0", "ncp = 3"]))
    assert (stopped.status, stopped.ending) == (2, tarvex.Ending.STOPPED)
    with pytest.warns(tarvex.RunWarning):
        s = tarvex.size(SOURCE / "examples/tarvex-sizing/panel.in", 500.0, max_runs=2)
    assert (s.status, s.ending, s.profile, s.result) == (2, tarvex.Ending.STOPPED, None, None)
    assert [e.name for e in tarvex.Ending] == ["ENDED", "HALTED", "SUSPECT", "STOPPED", "FAILED", "INTERRUPTED"]
    assert tarvex.Ending.HALTED == 1 and isinstance(tarvex.Ending.HALTED, int)


def enumerators(header, name):
    """The enumerators of enum class name in a C++ header, in their order."""
    body = re.search(rf"enum class {name}\b[^{{]*{{(.*?)}};", header, re.S).group(1)
    return [re.match(r"\s*(\w+)", line).group(1) for line in re.sub(r"//[^\n]*", "", body).split(",") if line.strip()]


@pytest.mark.parametrize("module", [tarvex, velmor], ids=["tarvex", "velmor"])
def test_the_endings_and_causes_are_the_run_layers_by_number(module):
    # The compiled part hands them over as the numbers of the run layer's
    # enumerators: the packages' enumerations hold them in the same order.
    header = (SOURCE / "format/run.h").read_text()
    assert [e.name.lower() for e in module.Ending] == enumerators(header, "Kind")
    assert [c.name.lower() for c in module._runs._Cause] == enumerators(header, "Cause")
