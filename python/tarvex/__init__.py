"""tarvex: the transient temperature field in a layer of heat-shield material
on a body of revolution heated by an aerodynamic flow, with mass loss by
sublimation or oxidation and the recession of the surface.

:func:`run` runs an input as the command line ``tarvex INPUT`` does and
returns its results as numpy arrays; :func:`size` sizes the thickness of its
first case (``tarvex --size-for``); :func:`members` lists the input quantities
of the group D2430. Every call computes on a thread of its own and releases
the GIL. Values are in the units of the input (the examples and the docs use
SI units: m, s, K, kg, W, J, Pa).
"""

from __future__ import annotations

import math
import os
from typing import Any, Mapping, Optional, Sequence, Tuple

import numpy as np

from . import _core, _overrides
from ._members import Member, members as _all_members
from ._overrides import OverrideWarning
from ._results import Field, FirstCase, Print, Result, Sizing, SizingStart
from ._runs import (DirectoryInUse, Ending, InputNotFound, InputRejected, InputUnreadable, OutputError, PathLike,
                    Progress, RunError, RunOutOfMemory, RunWarning, ending_of, error_of, flag, input_of, integer,
                    optional_path, progress_of, real, warn_if_not_ended)
from ._version import __version__

__all__ = ["DirectoryInUse", "Ending", "Field", "FirstCase", "InputNotFound", "InputRejected", "InputUnreadable", "Member",
           "OutputError", "OverrideWarning", "Print", "Result", "RunError", "RunOutOfMemory", "RunWarning", "Sizing",
           "SizingStart", "__version__", "first_case", "handle_signals", "interrupt", "members", "run", "size"]

#: overrides: {member: value} for the first case, or {case: {member: value}}.
Overrides = Mapping[Any, Any]


def members() -> Tuple[Member, ...]:
    """The input quantities of a case: the members of the group D2430.

    Returns
    -------
    tuple of Member
        In the order of the group (the order of its echo in tarvex.dbg), each
        with its name, type ("real" or "integer"), shape, the value before the
        first case and unit, as the program's reader has them.
    """
    return _all_members()


def _files(output_dir: Optional[PathLike], csv: Any, vtk: Any, debug_log: Any) -> Tuple[Optional[bytes], bool, bool,
                                                                                        bool]:
    directory = optional_path(output_dir, "output_dir")
    csv, vtk, debug_log = flag(csv, "csv"), flag(vtk, "vtk"), flag(debug_log, "debug_log")
    for name, asked in (("csv", csv), ("vtk", vtk)):
        if asked and directory is None:
            raise ValueError(f"{name}=True writes files: give an output_dir as well")
    return directory, csv, vtk, debug_log


def _result(raw: Mapping[str, Any]) -> Result:
    ending, status, shown, message = ending_of(raw["ending"])
    field = Field(raw["prints"], raw["t"], raw["depth"], raw["x"], raw["delta"], raw["eta"], raw["geometry"])
    return Result(shown, status, ending, message, raw["halted_at"], raw["surface"], field, raw["history"],
                  raw["back_face_peak"], os.fsdecode(raw["console"]))


def run(input: PathLike, *, overrides: Optional[Overrides] = None, output_dir: Optional[PathLike] = None,
        csv: bool = False, vtk: bool = False, debug_log: bool = True, progress: Optional[Progress] = None) -> Result:
    """Runs every case of an input as ``tarvex INPUT`` does.

    Parameters
    ----------
    input : str, bytes or os.PathLike
        The path of the input file (str, bytes in the file system's encoding,
        or os.PathLike), or the input text itself (a str with a line end;
        every file and message of the run then names it ``<input text>``).
    overrides : dict, optional
        D2430 members set as if they were written at the end of the group:
        ``{member: value}`` for the first case, ``{case: {member: value}}``
        by case number. A number sets a scalar, or the first element of an
        array as the group does (with an :class:`OverrideWarning`); a
        sequence sets the elements from the first (``"qrat": [1.0, 0.8]``);
        ``"deltao(3)": 0.012`` one element; a two-dimensional array of the
        member's shape the whole of ``t``. Values in the member's unit
        (:func:`members`).
    output_dir : str, bytes or os.PathLike, optional
        None: no file is made. Else the run files go there, exactly as
        ``tarvex -o DIR INPUT`` writes them (under temporary names, put in
        place when the run ends as the program means it, kept as .partial
        files when it is stopped).
    csv : bool
        With output_dir: also tarvex-surface.csv, tarvex-field.csv and
        tarvex-history.csv (``--csv``).
    vtk : bool
        With output_dir: also the VTK files for ParaView (``--vtk``).
    debug_log : bool
        False: no tarvex.dbg (``--no-debug-log``).
    progress : callable, optional
        ``progress(done, total, text)``, called from the calling thread when
        the run starts, at most every 200 ms while it computes, and when it
        has ended: ``done`` the time the run has reached in its case (s),
        ``total`` the case's end time ``endtau`` (s; NaN before the first
        case is read), ``text`` such as "case 1, tau 12.5 of 400". An
        exception it raises stops the run and goes on.

    Returns
    -------
    Result
        The results (with a :class:`RunWarning` when the status is not 0: a
        halt, a suspect result, a stop on a message of the report).

    Raises
    ------
    InputNotFound
        The input file does not exist (also a FileNotFoundError).
    InputUnreadable
        It cannot be read (an OSError).
    InputRejected
        The program refuses the input: "Input rejected: l = 25 is outside 3
        to 20" (also a ValueError).
    OutputError, DirectoryInUse
        output_dir cannot be made, is in use by another run, or a file of the
        run cannot be written (OSError).
    RunError
        Any other failure (the base of the above).
    TypeError, ValueError
        An argument or an override that cannot be used, before anything runs
        or is made (naming it).
    KeyboardInterrupt
        Ctrl-C, :func:`interrupt`, or SIGTERM/SIGHUP after
        :func:`handle_signals`: the run stops at its next time step, its files
        so far kept as .partial files.
    """
    path, text = input_of(input, "input")
    parsed = _overrides.parse(overrides)
    directory, csv, vtk, debug_log = _files(output_dir, csv, vtk, debug_log)
    raw = _core.run(path, text, parsed, directory, {"csv": csv, "vtk": vtk}, debug_log, progress_of(progress))
    error = error_of(raw["ending"])
    if error is not None:
        raise error
    result = _result(raw)
    warn_if_not_ended(result.status, result.input, result.message)
    return result


def size(input: PathLike, limit: float, *, tolerance: float = 0.1, uniform: bool = False,
         max_runs: int = 40, overrides: Optional[Overrides] = None, output_dir: Optional[PathLike] = None,
         csv: bool = False, vtk: bool = False, debug_log: bool = True, progress: Optional[Progress] = None,
         start: Optional[SizingStart] = None, search_only: bool = False) -> Sizing:
    """Sizes ``deltao`` of the first case as ``tarvex --size-for LIMIT INPUT``
    does: the thinnest profile whose back face stays at or below the limit.

    Parameters
    ----------
    input : str, bytes or os.PathLike
        The input, as for :func:`run`.
    limit : float
        The highest back-face temperature allowed, K.
    tolerance : float
        Every sized station lies within this below the limit, K (> 0).
    uniform : bool
        One factor on the whole given profile (``--size-uniform``) instead of
        a thickness per station.
    max_runs : int
        Search runs before the sizing gives up (1 to 100000).
    overrides : dict, optional
        As for :func:`run`, applied to every search run and the run of the
        sized profile; not ``deltao`` or ``l`` of the first case, which the
        sizing reads from the input.
    output_dir : str, bytes or os.PathLike, optional
        None: no file. Else the files of ``tarvex --size-for LIMIT -o DIR
        INPUT``: the run files of the sized profile and tarvex-size.txt.
    csv, vtk, debug_log : bool
        As for :func:`run` (``--csv``, ``--vtk``, ``--no-debug-log``), for the
        run of the sized profile.
    progress : callable, optional
        ``progress(done, total, text)`` as for :func:`run`: ``done`` the
        search runs made (with the part of the current one), ``total``
        ``max_runs``, ``text`` such as "run 3: case 1, tau 12.5 of 400";
        then "the sized profile: case 1, tau ..." for its run.
    start : SizingStart, optional
        Start the search near the answer: its first run at ``start.profile``
        (per station) or ``start.factor`` (uniform), steered from there by
        ``start.slopes`` (``Sizing.next_start`` of a nearby case, or a
        prediction). A start whose number of stations differs from the
        input's is refused (ValueError).
    search_only : bool
        The search runs alone: no run of the sized profile (``Sizing.result``
        None), no report, and no file (not with output_dir).

    Returns
    -------
    Sizing
        The profile, the report and the run of the sized profile
        (``Sizing.result``). A search that stops is status 2 (with a
        :class:`RunWarning`), not an exception.

    Raises
    ------
    InputNotFound, InputUnreadable, InputRejected, OutputError, RunError
        As for :func:`run`: the input cannot be sized (also an input that its
        first search run refuses, or whose later cases give deltao again).
    TypeError, ValueError
        An argument or an override that cannot be used.
    KeyboardInterrupt
        As for :func:`run`.
    """
    path, text = input_of(input, "input")
    limit_k = real(limit, "limit")
    tolerance_k = real(tolerance, "tolerance")
    if not math.isfinite(limit_k):
        raise ValueError("limit must be finite")
    if not (math.isfinite(tolerance_k) and tolerance_k > 0):
        raise ValueError("tolerance must be positive and finite")
    runs = integer(max_runs, "max_runs", 1, 100000)
    parsed = _overrides.parse(overrides)
    _overrides.refuse_sized(parsed)
    directory, csv, vtk, debug_log = _files(output_dir, csv, vtk, debug_log)
    alone = flag(search_only, "search_only")
    if alone and directory is not None:
        raise ValueError("search_only=True makes no file: give no output_dir")
    raw = _core.size(path, text, limit_k, tolerance_k, flag(uniform, "uniform"), runs, parsed, directory,
                     {"csv": csv, "vtk": vtk}, debug_log, progress_of(progress), _start_of(start), alone)
    ending, status, shown, message = ending_of(raw["ending"])
    if raw["stopped"]:
        ending = Ending.STOPPED
    else:
        error = error_of(raw["ending"])
        if error is not None:
            raise error
    sized = Sizing(shown, status, ending, message, raw["profile"], raw["stations"], raw["runs"],
                   [os.fsdecode(line) for line in raw["report"]], os.fsdecode(raw["deltao_line"]),
                   None if raw["result"] is None else _result(raw["result"]), raw["started"],
                   None if raw["next"] is None else _next_start(raw["next"]))
    warn_if_not_ended(sized.status, sized.input, sized.message)
    return sized


def _start_of(start: Optional[SizingStart]) -> Optional[Tuple[Any, float, Any]]:
    if start is None:
        return None
    if not isinstance(start, tuple) or len(start) != 3:
        raise TypeError("start must be a tarvex.SizingStart (profile, factor, slopes)")
    profile = np.asarray(start[0], dtype=float)
    slopes = np.asarray(start[2], dtype=float)
    factor = real(start[1], "start.factor")
    if profile.ndim != 1 or not 1 <= profile.size <= 20 or slopes.shape != (profile.size, profile.size):
        raise ValueError("start: a profile of 1 to 20 stations and slopes of stations x stations")
    if not (np.all(np.isfinite(profile)) and np.all(np.isfinite(slopes)) and math.isfinite(factor)):
        raise ValueError("start: every value must be finite")
    return profile, factor, slopes


def _next_start(raw: Tuple[Any, float, Any]) -> SizingStart:
    return SizingStart(tuple(float(v) for v in raw[0]), float(raw[1]),
                       tuple(tuple(float(v) for v in row) for row in raw[2]))


def first_case(input: PathLike, members: Sequence[str], *, overrides: Optional[Overrides] = None) -> FirstCase:
    """The first case of an input as the program reads it: the real members
    asked for and the places of the stations.

    It runs the input (no file, no debug log) and keeps what the first case
    had when it started.

    Parameters
    ----------
    input : str, bytes or os.PathLike
        The input, as for :func:`run`.
    members : sequence of str
        Names of real members of the group D2430 (:func:`members`).
    overrides : dict, optional
        As for :func:`run`.

    Returns
    -------
    FirstCase

    Raises
    ------
    ValueError
        A name that is no real member of the group.
    InputNotFound, InputUnreadable, InputRejected, RunError
        As for :func:`run`.
    """
    path, text = input_of(input, "input")
    reals = {m.name for m in _all_members() if m.type == "real"}
    names = [str(m) for m in members]
    for name in names:
        if name not in reals:
            raise ValueError(f"{name} is no real member of the group D2430")
    parsed = _overrides.parse(overrides)
    raw = _core.values(path, text, parsed, names)
    error = error_of(raw["ending"])
    if error is not None:
        raise error
    if int(raw["l"]) == 0:
        raise RunError(os.fsdecode(path) if text is None else "<input text>", "the first case did not start")
    return FirstCase({k: np.asarray(v, dtype=float) for k, v in raw["values"].items()}, raw["x"], raw["rs"],
                     raw["cos_theta"])


def interrupt() -> None:
    """Asks every running call of this package, in any thread, to stop at its
    next time step (each raises KeyboardInterrupt)."""
    _core.interrupt()


def handle_signals() -> None:
    """From now on SIGTERM and SIGHUP raise KeyboardInterrupt as Ctrl-C does.

    For a script that a batch scheduler (Slurm, PBS) stops with SIGTERM, or a
    terminal that closes: a running call then stops at its next step, keeps
    the files of its output_dir as .partial files beside the complete ones of
    earlier runs, and raises KeyboardInterrupt. Call it from the main thread
    (signal.signal's rule); without it these signals end the process at once,
    as they end any Python program.
    """
    _core.handle_signals()
