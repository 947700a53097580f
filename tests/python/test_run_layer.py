"""The modules on the run layer of the command line: a call on a daemon thread
when the interpreter exits, SIGTERM with handle_signals(), the name of a text
input in every file and message, errors that name their input once, and
overrides checked against the input's cases before anything runs."""

import os
import subprocess
import sys
import textwrap
import time

import pytest

import tarvex
import velmor
from conftest import SOURCE, edited

PANEL = SOURCE / "examples/tarvex-sizing/panel.in"
BLUNT = SOURCE / "examples/tarvex-blunt/blunt.in"
DIFFUSER = SOURCE / "examples/velmor-exhaust-diffuser/diffuser.dat"


def python(script, cwd):
    """Runs the script in a Python of its own (the modules of this build)."""
    return subprocess.run([sys.executable, "-c", textwrap.dedent(script)], cwd=cwd, stdin=subprocess.DEVNULL,
                          capture_output=True, text=True, timeout=120, env=dict(os.environ))


def kept_partial(folder):
    names = sorted(os.listdir(folder))
    assert names and all(n.endswith(".partial") for n in names), names
    return names


LONG_CALL = """
    import sys, threading
    sys.path.insert(0, {tests!r})
    import tarvex, velmor
    from test_interrupt import long_deck
    started = threading.Event()
    def call():
        if {module!r} == "tarvex":
            tarvex.run({panel!r}, overrides={{"endtau": 1e7}}, output_dir="d", debug_log=False,
                       progress=lambda done, *_: done > 0 and started.set())
        else:
            velmor.run(long_deck(), output_dir="d", progress=lambda done, *_: done > 0 and started.set())
"""


@pytest.mark.parametrize("module", ["tarvex", "velmor"])
def test_a_call_on_a_daemon_thread_ends_quietly_when_the_interpreter_exits(module, tmp_path):
    r = python(LONG_CALL.format(tests=str(SOURCE / "tests/python"), module=module, panel=str(PANEL)) + """
    threading.Thread(target=call, daemon=True).start()
    assert started.wait(60)
    """, tmp_path)
    assert r.returncode == 0, r.stderr
    assert r.stderr == ""
    # Stopped at its next step: what it had is kept as it is at an interrupt.
    assert (module + ".out.partial") in kept_partial(tmp_path / "d")


@pytest.mark.parametrize("module,signal", [("tarvex", "SIGTERM"), ("velmor", "SIGHUP")])
def test_handle_signals_turns_sigterm_and_sighup_into_the_interrupt(module, signal, tmp_path):
    r = python(LONG_CALL.format(tests=str(SOURCE / "tests/python"), module=module, panel=str(PANEL)) + f"""
    import os, signal
    {module}.handle_signals()
    threading.Thread(target=lambda: (started.wait(60), os.kill(os.getpid(), signal.{signal}))).start()
    try:
        call()
    except KeyboardInterrupt:
        print("interrupted")
    """, tmp_path)
    assert (r.returncode, r.stdout) == (0, "interrupted\n"), r.stderr
    assert (module + ".out.partial") in kept_partial(tmp_path / "d")


def test_a_text_input_is_named_so_in_every_file(workdir):
    deck = DIFFUSER.read_text()
    r = velmor.run(deck, output_dir="v", csv=True, vtk=True)
    assert r.input == "<deck text>"
    assert "/proc/self/fd" not in "".join(p.read_text() for p in (workdir / "v").iterdir())
    stations = (workdir / "v/velmor-stations.csv").read_text().splitlines()
    assert all(line.startswith("<deck text>,") for line in stations[1:])
    assert 'name="case 1 (&lt;deck text&gt;)"' in (workdir / "v/velmor.vtm").read_text()
    t = tarvex.run(BLUNT.read_text(), output_dir="t")
    assert (workdir / "t/tarvex.dbg").read_text().startswith(" Reading from <input text>\n")
    assert t.console.splitlines() == [" Reading from <input text>"]


def test_an_error_names_its_input_once(workdir):
    # A mistake in the group, then a refusal of the input: the error is the refusal.
    (workdir / "case.in").write_text(edited(BLUNT.read_text(), ["l = 25", "rho = 1.0"]))
    with pytest.raises(tarvex.RunError) as e:
        tarvex.run("case.in")
    assert e.value.reason == "Input rejected: l =          25 is outside 3 to 20"
    assert str(e.value) == f"case.in: {e.value.reason}"
    with pytest.raises(tarvex.RunError) as e:
        tarvex.run(edited(BLUNT.read_text(), ["l = 25"]))
    assert str(e.value) == "<input text>: Input rejected: l =          25 is outside 3 to 20"
    # The sizing says what its first search run refused.
    with pytest.raises(tarvex.RunError) as e:
        tarvex.size(edited(PANEL.read_text(), ["l = 25"]), 500.0)
    assert e.value.reason == "Input rejected: l =          25 is outside 3 to 20"


def test_overrides_of_a_case_the_input_lacks_are_refused_before_the_run(workdir):
    started = time.monotonic()
    with pytest.raises(ValueError, match="^overrides of case 2: the input has 1 case$"):
        tarvex.run(PANEL, overrides={1: {"endtau": 1e7}, 2: {"endtau": 1.0}}, output_dir="d")
    assert time.monotonic() - started < 5
    assert not (workdir / "d").exists()
    with pytest.raises(ValueError, match="^overrides of case 3: the input has 1 case$"):
        tarvex.size(PANEL, 500.0, overrides={3: {"endtau": 1.0}})
