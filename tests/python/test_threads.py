"""Many calls at once on threads give the results of the same calls one at a
time: runs share nothing."""

import concurrent.futures

import tarvex
import velmor
from conftest import SOURCE, assert_same_result, tarvex_inputs, velmor_decks

PANEL = SOURCE / "examples/tarvex-sizing/panel.in"


def thirty_two_inputs():
    """The inputs of the examples and fixtures, and panels under heating of
    other strengths: 32 different runs."""
    calls = [(path, None) for _, path in tarvex_inputs()]
    k = 0
    while len(calls) < 32:
        q = 1.5e5 + 2.0e4 * k
        calls.append((PANEL, {"qctab": [q, q, 2.0e3, 2.0e3]}))
        k += 1
    return calls


def test_32_tarvex_runs_on_8_threads_equal_the_runs_alone(tmp_path):
    calls = thirty_two_inputs()
    assert len({(str(p), repr(o)) for p, o in calls}) == 32
    alone = [tarvex.run(p, overrides=o) for p, o in calls]
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        together = list(pool.map(lambda c: tarvex.run(c[0], overrides=c[1]), calls))
    for a, b in zip(together, alone):
        assert_same_result(a, b)
    # And with their files, each in a directory of its own.
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        filed = list(pool.map(lambda kc: tarvex.run(kc[1][0], overrides=kc[1][1], output_dir=tmp_path / str(kc[0]),
                                                    csv=True), enumerate(calls)))
    for a, b in zip(filed, alone):
        assert_same_result(a, b)


def test_sizings_on_threads_equal_the_sizings_alone():
    heating = [{"qctab": [q, q, 2.0e3, 2.0e3]} for q in (2.0e5, 2.5e5, 3.0e5, 3.5e5, 4.0e5, 4.5e5)]
    alone = [tarvex.size(PANEL, 500.0, overrides=h) for h in heating]
    with concurrent.futures.ThreadPoolExecutor(6) as pool:
        together = list(pool.map(lambda h: tarvex.size(PANEL, 500.0, overrides=h), heating))
    for a, b in zip(together, alone):
        assert (a.status, a.runs, a.report) == (b.status, b.runs, b.report)
        assert a.profile.tobytes() == b.profile.tobytes()
        assert a.stations.tobytes() == b.stations.tobytes()


def test_velmor_runs_on_threads_equal_the_runs_alone():
    # As texts: a chained deck is then looked for in the working directory,
    # and not found (the same for every run).
    decks = [(folder, first) for _, folder, first in velmor_decks()]

    def one(deck):
        folder, first = deck
        text = (folder / first).read_text(errors="surrogateescape")
        try:
            r = velmor.run(text)
        except velmor.RunError as e:
            return ("raised", e.reason)
        return (r.status, r.message, r.stations.tobytes(), r.points.tobytes())

    alone = [one(d) for d in decks] * 4
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        together = list(pool.map(one, decks * 4))
    assert together == alone
