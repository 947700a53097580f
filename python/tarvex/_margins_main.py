"""tarvex-margins: the heat shield of an input sized to a margin, from the
command line (the console script of tarvex.margins)."""

from __future__ import annotations

import argparse
import concurrent.futures
import os
import sys
import time
from typing import List, Optional, TextIO

from . import margins

DESCRIPTION = """\
Sizes the heat shield of INPUT's first case for a back face of at most LIMIT
under the uncertain inputs of a TOML file (a factor on, or an offset to, a
member of the group D2430 each, with its distribution): every sample is sized
as tarvex --size-for sizes the nominal case, and the thickness that the
reliability demands is taken per station. Writes into DIR tarvex-margins.txt
(the report), tarvex-margins.csv (a record per sample) and the run files of
the profile at the reliability (tarvex.out, ...); --plots also the pictures
margins-*.png. Status: 0 every sample sized, 1 some could not be (counted as
thicker than any bound) or the quantile profile's run was not clean, 2 failed,
130 interrupted (the samples done are reported as such)."""


def _escape(text: str) -> str:
    return "".join(c if c.isprintable() else repr(c)[1:-1] for c in text)


class _StatusLine:
    """The samples done on standard error, when it is a terminal."""

    def __init__(self, stream: TextIO, on: bool) -> None:
        self.stream, self.on, self.last, self.width = stream, on, 0.0, 0

    def __call__(self, done: int, total: int) -> None:
        now = time.monotonic()
        if not self.on or (now - self.last < 0.2 and done < total):
            return
        self.last = now
        text = f"tarvex-margins: {done} of {total} sizings"
        self.stream.write("\r" + text.ljust(self.width))
        self.width = len(text)
        self.stream.flush()

    def clear(self) -> None:
        if self.on and self.width:
            self.stream.write("\r" + " " * self.width + "\r")
            self.stream.flush()


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(prog="tarvex-margins", description=DESCRIPTION,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("input", metavar="INPUT", help="The tarvex input file")
    parser.add_argument("--limit", type=float, required=True, metavar="TLIMIT",
                        help="The highest back-face temperature allowed")
    parser.add_argument("--uncertain", required=True, metavar="TOML", help="The uncertain inputs (a TOML file)")
    parser.add_argument("--samples", type=int, metavar="N", help="Samples (default: the file's, else 1000)")
    parser.add_argument("--reliability", type=float, metavar="P",
                        help="The reliability of the quantile (default: the file's, else 0.9987)")
    parser.add_argument("--method", choices=margins.METHODS, help="The sampling (default: the file's, else lhs)")
    parser.add_argument("--seed", type=int, metavar="S", help="The seed of the sampling (default: the file's, else 1)")
    parser.add_argument("--tolerance", type=float, default=0.1, metavar="DT",
                        help="Sized back faces lie within DT below TLIMIT (default 0.1)")
    parser.add_argument("--uniform", action="store_true", help="One factor on the given profile (default: per station)")
    parser.add_argument("--max-runs", type=int, default=40, metavar="N", help="Search runs a sizing may take (default 40)")
    parser.add_argument("-j", "--jobs", type=int, metavar="N", help="Sizings at once (default: one a core)")
    parser.add_argument("-o", "--output-dir", default=".", metavar="DIR", help="Where the files go (made if missing)")
    parser.add_argument("--plots", action="store_true", help="Also the pictures margins-*.png")
    parser.add_argument("-q", "--quiet", action="store_true", help="No status line on standard error")
    args = parser.parse_args(argv)
    name = _escape(args.input)

    def fail(why: str, status: int = 2) -> int:
        sys.stderr.write(f"tarvex-margins: {name}: {why}\n")
        return status

    if args.jobs is not None and args.jobs < 1:
        return fail(f"-j {args.jobs}: give at least 1")
    try:
        description = margins.load(args.uncertain)
    except (OSError, ValueError) as e:
        return fail(f"{_escape(args.uncertain)}: {e}" if isinstance(e, OSError) else _escape(str(e)))
    samples = args.samples if args.samples is not None else (description.samples or 1000)
    reliability = args.reliability if args.reliability is not None else (description.reliability or 0.9987)
    method = args.method or description.method or "lhs"
    seed = args.seed if args.seed is not None else (description.seed if description.seed is not None else 1)
    out = args.output_dir
    try:
        os.makedirs(out, exist_ok=True)
    except OSError as e:
        return fail(f"cannot make {_escape(out)}: {e.strerror}")
    from . import interrupt, run, RunError
    line = _StatusLine(sys.stderr, sys.stderr.isatty() and not args.quiet)
    interrupted = False
    with concurrent.futures.ThreadPoolExecutor(args.jobs or os.cpu_count() or 1) as pool:
        try:
            study = margins.size_distribution(args.input, args.limit, description.uncertain, samples=samples,
                                              reliability=reliability, per_station=not args.uniform, executor=pool,
                                              progress=line, seed=seed, method=method, tolerance=args.tolerance,
                                              max_runs=args.max_runs)
        except margins.StudyInterrupted as e:
            study, interrupted = e.study, True
        except KeyboardInterrupt:
            line.clear()
            interrupt()
            return fail("interrupted before the first sample was sized", 130)
        except (RunError, ValueError, TypeError, OSError) as e:
            line.clear()
            return fail(_escape(str(e)))
    line.clear()
    report = study.report(args.input)
    status = 0
    try:
        with open(os.path.join(out, "tarvex-margins.txt"), "w") as f:
            f.write("\n".join(report) + "\n")
        study.write_csv(os.path.join(out, "tarvex-margins.csv"))
        if args.plots:
            margins.save_figures(study, out)
    except OSError as e:
        return fail(f"cannot write into {_escape(out)}: {e.strerror}")
    sys.stdout.write("\n".join(report) + "\n")
    if interrupted:
        sys.stderr.write(f"tarvex-margins: {name}: interrupted after {study.done} of {study.samples} samples; "
                         f"the report and the records in {_escape(out)} hold those\n")
        return 130
    if study.failed:
        status = 1
        sys.stderr.write(f"tarvex-margins: {name}: {study.failed} of {study.samples} samples could not be sized "
                         f"(counted as thicker than any bound)\n")
    if all(abs(q) < float("inf") for q in study.quantile):
        try:
            r = run(args.input, overrides={"deltao": [float(q) for q in study.quantile]}, output_dir=out)
            if r.status != 0:
                status = max(status, 1)
                sys.stderr.write(f"tarvex-margins: {name}: the run of the quantile profile: {r.message}\n")
        except RunError as e:
            return fail(f"the run of the quantile profile: {e.reason}")
    else:
        status = max(status, 1)
        sys.stderr.write(f"tarvex-margins: {name}: the quantile is beyond every sized sample at some station: "
                         f"no run files of it\n")
    return status


if __name__ == "__main__":  # pragma: no cover
    sys.exit(main())
