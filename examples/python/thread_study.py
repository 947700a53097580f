#!/usr/bin/python3
"""A parameter study on threads: the panel of examples/tarvex-sizing sized for
a back face of at most 500 K under peak heating from 150 to 400 kW/m2, every
sizing a call of tarvex.size on a pool of threads (each call releases the GIL
while it computes, so the calls run at once, one a core).

    PYTHONPATH=build/python /usr/bin/python3 examples/python/thread_study.py [--runs N] [--check]

--check also sizes every value one after another and compares (bit for bit).
Ctrl-C stops every running sizing at its next step.
"""
import argparse
import concurrent.futures
import os
import pathlib
import sys
from typing import Dict, List

import tarvex

PANEL = pathlib.Path(__file__).resolve().parents[1] / "tarvex-sizing" / "panel.in"


def heating(q: float) -> Dict[str, List[float]]:
    """The panel's heating pulse with a peak of q W/m2 (the members of D2430)."""
    return {"qctab": [q, q, 2.0e3, 2.0e3]}


def size(q: float) -> tarvex.Sizing:
    return tarvex.size(PANEL, 500.0, overrides=heating(q))


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--runs", type=int, default=50, help="heating values (default 50)")
    parser.add_argument("--check", action="store_true", help="compare with the sizings one at a time")
    args = parser.parse_args()
    peaks = [1.5e5 + k * 2.5e5 / max(args.runs - 1, 1) for k in range(args.runs)]
    # One thread a core this process may run on (a batch job's share of the machine).
    with concurrent.futures.ThreadPoolExecutor(len(os.sched_getaffinity(0))) as pool:
        try:
            sizings = list(pool.map(size, peaks))
        except KeyboardInterrupt:
            tarvex.interrupt()  # the calls of the other threads stop too
            raise
    print(f"{'peak heating W/m2':>18} {'runs':>5}  sized thickness at stations 1 to 6 (m)")
    for q, s in zip(peaks, sizings):
        profile = " ".join(f"{d:.5f}" for d in s.profile) if s.profile is not None else str(s.message)
        print(f"{q:18.0f} {s.runs:5d}  {profile}")
    if args.check:
        alone = [size(q) for q in peaks]
        same = all(a.report == b.report and a.stations.tobytes() == b.stations.tobytes() for a, b in zip(sizings, alone))
        print("the sizings on threads equal the sizings one at a time" if same else "the sizings differ")
        return 0 if same else 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
