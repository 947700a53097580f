"""The figures of a margin study for bench/run.sh: one deterministic
per-station sizing of the benchmark case (tarvex.size, the best of two)
against a study of it (tarvex.margins.size_distribution) on a thread pool of
one thread a core, in the same process; one line of key=value fields.

    PYTHONPATH=build/python /usr/bin/python3 bench/margins.py INPUT LIMIT SAMPLES
"""

import concurrent.futures
import os
import sys
import time

import tarvex
import tarvex.margins as tm


def main() -> int:
    path, limit, samples = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
    with open(path) as f:
        text = f.read()
    sizing = []
    for _ in range(2):
        start = time.perf_counter()
        s = tarvex.size(text, limit)
        sizing.append(time.perf_counter() - start)
    uncertain = [tm.Factor("qctab", tm.Normal(1.0, 0.10)),
                 tm.Factor(["ckxitab", "cketatb"], tm.Uniform(0.9, 1.1)),
                 tm.Factor("cptab", tm.Normal(1.0, 0.05)),
                 tm.Factor("epsone", tm.Triangular(0.9, 1.0, 1.05))]
    cores = os.cpu_count() or 1
    with concurrent.futures.ThreadPoolExecutor(cores) as pool:
        start = time.perf_counter()
        study = tm.size_distribution(text, limit, uncertain, samples=samples, reliability=0.9987, executor=pool,
                                     seed=1)
        seconds = time.perf_counter() - start
    print(f"sizing={min(sizing):.4f} sizing_runs={s.runs} study={seconds:.3f} samples={samples} cores={cores} "
          f"mean_runs={study.mean_runs:.3f} failed={study.failed} nominal_runs={study.nominal_runs}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
