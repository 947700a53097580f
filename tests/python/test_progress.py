"""progress(done, total, text): one signature for every call, called when the
call starts, at most every 200 ms while it computes and when it has ended; a
progress that is no callable is refused before anything runs."""

import math
import time

import pytest

import tarvex
import velmor
from conftest import SOURCE

BLUNT = SOURCE / "examples/tarvex-blunt/blunt.in"
PANEL = SOURCE / "examples/tarvex-sizing/panel.in"
DIFFUSER = SOURCE / "examples/velmor-exhaust-diffuser/diffuser.dat"


class Calls:
    """The calls of a progress(done, total, text) with three parameters, and when each came."""

    def __init__(self):
        self.seen = []

    def __call__(self, done, total, text):
        self.seen.append((time.monotonic(), done, total, text))


def test_a_short_run_is_told_at_its_start_and_its_end():
    calls = Calls()
    r = tarvex.run(BLUNT, progress=calls)
    first, last = calls.seen[0], calls.seen[-1]
    assert first[1:3] == (0.0, first[2]) and math.isnan(first[2]) and first[3] == "starting"
    # The time the run reached: that of its last print, one step past its last step.
    end = r.field[-1].tau
    assert last[1:] == (end, 10.0, f"case 1, tau {end:.6g} of 10")
    assert all(isinstance(s[1], float) and isinstance(s[2], float) and isinstance(s[3], str) for s in calls.seen)


def test_a_long_run_is_told_at_most_every_200_ms():
    calls = Calls()

    def progress(done, total, text):
        calls(done, total, text)
        if calls.seen[-1][0] - calls.seen[0][0] > 1.2:
            raise KeyboardInterrupt  # enough: it stops the run

    with pytest.raises(KeyboardInterrupt):
        tarvex.run(PANEL, overrides={"endtau": 1e7}, progress=progress)
    times = [s[0] for s in calls.seen]
    gaps = [b - a for a, b in zip(times, times[1:])]
    assert len(gaps) >= 4 and all(0.19 <= g < 0.5 for g in gaps), gaps
    done = [s[1] for s in calls.seen]
    assert done == sorted(done) and done[-1] > 0 and calls.seen[-1][2] == 1e7


def test_a_sizing_counts_its_runs_and_velmor_its_stations():
    calls = Calls()
    s = tarvex.size(PANEL, 500.0, progress=calls)
    done = [c[1] for c in calls.seen]
    assert done == sorted(done) and done[0] == 0.0
    assert all(c[2] == 40.0 for c in calls.seen)
    assert all(c[3] == "starting" or c[3].startswith(("run ", "the sized profile: ")) for c in calls.seen)
    assert calls.seen[-1][1] == s.runs and calls.seen[-1][3].startswith("the sized profile: case 1, tau ")
    calls = Calls()
    r = velmor.run(DIFFUSER, progress=calls)
    assert calls.seen[0][1] == 0.0 and math.isnan(calls.seen[0][2]) and calls.seen[0][3] == "starting"
    assert calls.seen[-1][1:] == (len(r.stations), len(r.stations), f"case 1, station {r.stations['station'][-1]}")


@pytest.mark.parametrize("call", [
    lambda p: tarvex.run(BLUNT, output_dir="d", progress=p),
    lambda p: tarvex.size(PANEL, 500.0, output_dir="d", progress=p),
    lambda p: velmor.run(DIFFUSER, output_dir="d", progress=p),
], ids=["run", "size", "velmor"])
@pytest.mark.parametrize("progress", [3, "print", [print]], ids=["int", "str", "list"])
def test_a_progress_that_is_no_callable_is_refused_at_once(call, progress, workdir):
    started = time.monotonic()
    with pytest.raises(TypeError, match="^progress must be a callable progress"):
        call(progress)
    assert time.monotonic() - started < 0.05
    assert not (workdir / "d").exists()


def test_an_exception_of_progress_at_the_start_runs_nothing(workdir):
    def refuse(done, total, text):
        raise RuntimeError(text)

    with pytest.raises(RuntimeError, match="^starting$"):
        tarvex.run(BLUNT, output_dir="d", progress=refuse)
    assert not (workdir / "d").exists()
