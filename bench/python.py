"""Figures of the Python module tarvex for bench/run.sh, printed as key=value:

    pool DIR CORES INPUT...   every input run once through ThreadPoolExecutor(CORES), each
                              with its run files in DIR/<input name without extension>
    discard INPUT             one run of the input on discarding units (no file), best of 3

seconds= the wall time of the runs (the interpreter's start not counted); faults= the minor page
faults of the process while they ran (each a page of memory touched for the first time: the results
kept, the arrays that a collector grows).
"""
import concurrent.futures
import pathlib
import resource
import sys
import time

import tarvex


def faults():
    return resource.getrusage(resource.RUSAGE_SELF).ru_minflt


def pool(folder, cores, inputs):
    folder = pathlib.Path(folder)
    before = faults()
    start = time.perf_counter()
    with concurrent.futures.ThreadPoolExecutor(cores) as threads:
        results = list(threads.map(lambda p: tarvex.run(p, output_dir=folder / pathlib.Path(p).stem), inputs))
    seconds = time.perf_counter() - start
    bad = [r for r in results if r.status != 0]
    return seconds, len(bad), faults() - before


def discard(path):
    best = None
    for _ in range(3):
        start = time.perf_counter()
        r = tarvex.run(path)
        seconds = time.perf_counter() - start
        best = seconds if best is None else min(best, seconds)
    return best, 0 if r.status == 0 else 1, 0


def main():
    if sys.argv[1] == "pool":
        seconds, bad, touched = pool(sys.argv[2], int(sys.argv[3]), sys.argv[4:])
    else:
        seconds, bad, touched = discard(sys.argv[2])
    print(f"seconds={seconds:.6f} failed={bad} faults={touched}")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
