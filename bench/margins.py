"""The figures of a margin study for bench/run.sh: one deterministic
per-station sizing of the benchmark case (tarvex.size: the search and the
run of the sized profile, the best of two) against a study of it
(tarvex.margins.size_distribution, on its default thread pool of one thread
a core), in the same process; one line of key=value fields.

    PYTHONPATH=build/python /usr/bin/python3 bench/margins.py INPUT LIMIT SAMPLES
"""

import sys
import time
import warnings

import tarvex
import tarvex.margins as tm

# The benchmark case's uncertain inputs: its heating, its conductivity (both
# tables, one draw), its specific heat and its emissivity.
UNCERTAIN = [tm.Factor("qctab", tm.Normal(1.0, 0.10), name="heating"),
             tm.Factor(["ckxitab", "cketatb"], tm.Uniform(0.9, 1.1), name="conductivity"),
             tm.Factor("cptab", tm.Normal(1.0, 0.05), name="specific heat"),
             tm.Factor("epsone", tm.Triangular(0.9, 1.0, 1.05), name="emissivity")]


def main() -> int:
    path, limit, samples = sys.argv[1], float(sys.argv[2]), int(sys.argv[3])
    with open(path) as f:
        text = f.read()
    sizing = []
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvex.RunWarning)
        for _ in range(2):
            start = time.perf_counter()
            s = tarvex.size(text, limit, debug_log=False)
            sizing.append(time.perf_counter() - start)
    start = time.perf_counter()
    study = tm.size_distribution(text, limit, UNCERTAIN, samples=samples, reliability=0.9987, seed=1)
    seconds = time.perf_counter() - start
    one_at_a_time = 2 * len(UNCERTAIN)
    print(f"sizing={min(sizing):.4f} sizing_runs={s.runs} study={seconds:.3f} samples={samples} "
          f"mean_runs={study.mean_runs:.3f} failed={study.failed} nominal_runs={study.nominal_runs} "
          f"one_at_a_time={one_at_a_time}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
