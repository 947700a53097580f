#!/usr/bin/python3
"""The parameter study of thread_study.py on a Dask cluster: every sizing a
task (dask.distributed, Debian python3-distributed). The input goes to the
workers as its text, so they need tarvex installed (the .deb) but no shared
file system.

On this machine, a LocalCluster of 4 worker processes:

    PYTHONPATH=build/python /usr/bin/python3 examples/python/dask_study.py --workers 4 [--check]

On machines: start a scheduler and workers (`dask-scheduler` on one host,
`dask-worker scheduler:8786` on each of the others), then

    /usr/bin/python3 examples/python/dask_study.py --scheduler scheduler:8786

or let Dask start them over SSH (asyncssh) with --ssh host1,host2,...: the
first host runs the scheduler, every host a worker.

--check also sizes every value here, one after another, and compares the
results bit for bit.
"""
import argparse
import pathlib
import sys
from typing import List, Optional

from dask.distributed import Client, LocalCluster, SpecCluster, SSHCluster

import tarvex

PANEL = pathlib.Path(__file__).resolve().parents[1] / "tarvex-sizing" / "panel.in"


def size(text: str, q: float) -> tarvex.Sizing:
    """One task: the panel sized under a heating pulse of peak q W/m2."""
    return tarvex.size(text, 500.0, overrides={"qctab": [q, q, 2.0e3, 2.0e3]})


def study(client: Client, peaks: List[float]) -> List[tarvex.Sizing]:
    text = PANEL.read_text()
    futures = client.map(size, [text] * len(peaks), peaks)
    sizings: List[tarvex.Sizing] = client.gather(futures)
    return sizings


def cluster(args: argparse.Namespace) -> Optional[SpecCluster]:
    if args.scheduler:
        return None
    if args.ssh:
        return SSHCluster(args.ssh.split(","), worker_options={"nthreads": 1})
    return LocalCluster(n_workers=args.workers, threads_per_worker=1, dashboard_address=None)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--scheduler", help="address of a running scheduler (host:8786)")
    parser.add_argument("--ssh", help="hosts to start a cluster on over SSH, the scheduler's first")
    parser.add_argument("--workers", type=int, default=4, help="workers of the local cluster (default 4)")
    parser.add_argument("--runs", type=int, default=50, help="heating values (default 50)")
    parser.add_argument("--check", action="store_true", help="compare with the sizings made here")
    args = parser.parse_args()
    peaks = [1.5e5 + k * 2.5e5 / max(args.runs - 1, 1) for k in range(args.runs)]
    local = cluster(args)
    with Client(args.scheduler or local) as client:
        sizings = study(client, peaks)
    if local is not None:
        local.close()
    for q, s in zip(peaks, sizings):
        print(f"{q:10.0f} W/m2: {s.deltao_line.strip() if s.status == 0 else s.message}")
    if args.check:
        text = PANEL.read_text()
        alone = [size(text, q) for q in peaks]
        same = all(a.report == b.report and a.stations.tobytes() == b.stations.tobytes() for a, b in zip(sizings, alone))
        print(f"{len(peaks)} sizings on the cluster equal the sizings made here" if same else "the sizings differ")
        return 0 if same else 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
