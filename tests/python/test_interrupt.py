"""Calls on threads: Ctrl-C (SIGINT to the process) stops a running call at
its next step and raises KeyboardInterrupt, interrupt() stops calls in other
threads, the progress callable is called from the calling thread, and other
Python threads go on while a call computes."""

import os
import signal
import threading
import time

import pytest

import tarvex
import velmor
from conftest import SOURCE

LONG = SOURCE / "examples/tarvex-sizing/panel.in"
ENDLESS = {"endtau": 1e7}  # minutes of time steps
DIFFUSER = SOURCE / "examples/velmor-exhaust-diffuser/diffuser.dat"


def long_deck(stations=50000):
    """A deck of many one-station cases (seconds of stations)."""
    lines = DIFFUSER.read_text().splitlines()
    station = lines[1:13]

    def block(next_card):
        b = list(station)
        b[1] = "    9    0    0%5d" % next_card
        return b

    cards = [lines[0]]
    for _ in range(stations - 1):
        cards += block(2)
    cards += block(0)
    return "\n".join(cards) + "\n"


def threads_of_process(settled_at=None):
    """The threads of this process, once a thread that has been joined has
    also left the system's list (it may linger there a moment, most under
    load): the count when it stays the same for 50 ms, or when it is down to
    settled_at; within 5 s, a thread that runs on is counted."""
    def count():
        return len(os.listdir("/proc/self/task"))

    end = time.monotonic() + 5.0
    last = count()
    while time.monotonic() < end:
        if settled_at is not None and last <= settled_at:
            break
        time.sleep(0.05)
        now = count()
        if settled_at is None and now == last:
            break
        last = now
    return last


def interrupted_by_sigint(call, after=0.5):
    """Seconds from a SIGINT sent to this process during call() until call
    raised KeyboardInterrupt."""
    sent = []

    def send():
        sent.append(time.monotonic())
        os.kill(os.getpid(), signal.SIGINT)

    timer = threading.Timer(after, send)
    timer.start()
    try:
        with pytest.raises(KeyboardInterrupt):
            call()
    finally:
        timer.cancel()
        timer.join()
    return time.monotonic() - sent[0]


# First: a call that held the GIL while it computes would starve every other
# thread, and the interrupt tests below would hang on it (the watchdog of
# conftest.py ends them); this test says why.
def test_other_threads_run_while_a_call_computes():
    ticks = []
    done = threading.Event()

    def count():
        while not done.is_set():
            ticks.append(1)
            time.sleep(0.001)

    counter = threading.Thread(target=count)
    counter.start()
    try:
        r = tarvex.size(LONG, 500.0, overrides={"endtau": 4000.0})
    finally:
        done.set()
        counter.join()
    assert r.status == 0
    # The counter went on through the whole sizing, not only between its calls.
    assert len(ticks) > 10


def test_ctrl_c_stops_a_tarvex_run_at_its_next_step(workdir):
    before = threads_of_process()
    assert interrupted_by_sigint(lambda: tarvex.run(LONG, overrides=ENDLESS, debug_log=False)) < 1.0
    assert threads_of_process(settled_at=before) == before
    # With files: those so far are kept as .partial files, as the command line keeps them.
    assert interrupted_by_sigint(lambda: tarvex.run(LONG, overrides=ENDLESS, output_dir="d", csv=True)) < 1.0
    names = sorted(os.listdir("d"))
    assert names == sorted(n + ".partial" for n in ["tarvex.dbg", "tarvex.out", "tarvex.f7", "tarvex.f8", "tarvex.f9",
                                                    "tarvex.fig", "tarvex.gnu1", "tarvex.gnu2", "tarvex.gnu3",
                                                    "tarvex-surface.csv", "tarvex-field.csv",
                                                    "tarvex-history.csv"])
    # The directory is free again.
    assert tarvex.run(LONG, output_dir="d").status == 0


def test_ctrl_c_stops_a_sizing(workdir):
    before = threads_of_process()
    assert interrupted_by_sigint(lambda: tarvex.size(LONG, 500.0, overrides=ENDLESS)) < 1.0
    assert threads_of_process(settled_at=before) == before


def test_ctrl_c_stops_a_velmor_run_at_its_next_station():
    deck = long_deck()
    before = threads_of_process()
    assert interrupted_by_sigint(lambda: velmor.run(deck)) < 1.0
    assert threads_of_process(settled_at=before) == before


@pytest.mark.parametrize("module,call", [
    (tarvex, lambda progress: tarvex.run(LONG, overrides=ENDLESS, progress=progress)),
    (velmor, lambda progress: velmor.run(long_deck(), progress=progress)),
], ids=["tarvex", "velmor"])
def test_interrupt_stops_the_calls_of_other_threads(module, call):
    started = [threading.Event() for _ in range(4)]
    ends = []

    def one(running):
        try:
            call(lambda done, *_: done > 0 and running.set())
            ends.append("returned")
        except KeyboardInterrupt:
            ends.append("interrupted")

    threads = [threading.Thread(target=one, args=(e,)) for e in started]
    for t in threads:
        t.start()
    assert all(e.wait(60) for e in started)
    module.interrupt()
    for t in threads:
        t.join(10)
    assert ends == ["interrupted"] * 4


def test_progress_is_called_from_the_calling_thread():
    seen = []

    def progress(done, total, text):
        seen.append((threading.get_ident(), done, total, text))
        if len(seen) == 5:
            raise RuntimeError("enough")

    with pytest.raises(RuntimeError, match="enough"):
        tarvex.run(LONG, overrides=ENDLESS, progress=progress)
    assert len(seen) == 5
    assert {s[0] for s in seen} == {threading.get_ident()}
    # At the start, then the time reached in the case of its end time.
    assert seen[0][1:] == (0.0, seen[0][2], "starting")
    assert all(s[2] == 1e7 and s[3].startswith("case 1, tau ") and s[3].endswith(" of 1e+07") for s in seen[2:])
    taus = [s[1] for s in seen]
    assert taus == sorted(taus) and taus[-1] > 0

