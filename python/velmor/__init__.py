"""velmor: the meridional velocity distribution across an annular duct,
station by station (a velocity-gradient march from hub to tip, a mass-flow
integral and a parabolic root search on the hub velocity).

:func:`run` runs a deck as the command line ``velmor DECK`` does and returns
the stations and points as numpy arrays (float32, as velmor computes);
:func:`card_fields` lists the fields of a station's cards. Every call computes
on a thread of its own and releases the GIL. Values are in the units of the
deck (the examples use SI units: kg/s, m, K, kg/m³, J/(kg·K); velocities then
come out in m/s, pressures in Pa).
"""

from __future__ import annotations

import os
from typing import Any, Mapping, NamedTuple, Optional, Tuple

from . import _core
from ._results import Result
from ._runs import (DirectoryInUse, Ending, InputNotFound, InputRejected, InputUnreadable, OutputError, PathLike,
                    Progress, RunError, RunOutOfMemory, RunWarning, ending_of, error_of, flag, input_of,
                    optional_path, owned, progress_of, warn_if_not_ended)
from ._version import __version__

__all__ = ["CardField", "DirectoryInUse", "Ending", "InputNotFound", "InputRejected", "InputUnreadable",
           "OutputError", "Result", "RunError", "RunOutOfMemory", "RunWarning", "__version__", "card_fields",
           "handle_signals", "interrupt", "run"]


class CardField(NamedTuple):
    """A field of a card of a velmor deck (``velmor.card_fields()``).

    Attributes
    ----------
    card : str
        The card ("integer card", "gas card", "table cards", ...).
    format : str
        The format the card is read with ("(16I5)", "(8F10.0)").
    name : str
        The field ("NHT", "ZMSFL"), as the report prints it.
    type : str
        "integer", "real" (32-bit), "NHT reals" (a table of NHT entries,
        eight to a card) or "text".
    columns : str
        Where on the card the field is ("1-5", "8 per card, 10 columns each").
    unit : str
        The unit of its values in the SI units of the examples ("" for a
        number without one).
    """

    card: str
    format: str
    name: str
    type: str
    columns: str
    unit: str


def card_fields() -> Tuple[CardField, ...]:
    """The fields of the cards of a station, in the order the program reads
    them (from the table its reader reads them by).

    Returns
    -------
    tuple of CardField
    """
    return tuple(CardField(*f) for f in _core.card_fields())


def run(deck: PathLike, *, output_dir: Optional[PathLike] = None, csv: bool = False, vtk: bool = False,
        cwd: Optional[PathLike] = None, progress: Optional[Progress] = None) -> Result:
    """Runs a deck as ``velmor DECK`` does.

    Parameters
    ----------
    deck : str, bytes or os.PathLike
        The path of the deck (str, bytes in the file system's encoding, or
        os.PathLike), or the deck text itself (a str with a line end; every
        file and message of the run then names it ``<deck text>``).
    output_dir : str, bytes or os.PathLike, optional
        None: no file is made. Else velmor.out goes there, exactly as
        ``velmor -o DIR DECK`` writes it.
    csv : bool
        With output_dir: also velmor-points.csv and velmor-stations.csv
        (``--csv``).
    vtk : bool
        With output_dir: also velmor.vtm and its case grids for ParaView
        (``--vtk``).
    cwd : str, bytes or os.PathLike, optional
        The directory in which a deck named on a name card (after a station
        whose NEXT is -1) is looked for when its name is relative: the
        working directory of the run (None: the process's, as on the
        command line). The ``deck`` and ``output_dir`` paths are Python's
        paths, relative to the process's working directory.
    progress : callable, optional
        ``progress(done, total, text)``, called from the calling thread when
        the run starts, at most every 200 ms while it computes, and when it
        has ended: ``done`` the stations that have ended, ``total`` the
        stations of the run (NaN until it has ended: a deck says how many it
        holds only at its end), ``text`` such as "case 1, station 3".

    Returns
    -------
    Result
        The stations and points (with a :class:`RunWarning` when the status
        is not 0: a station without a solution, a FATAL or SPLINT ERROR).

    Raises
    ------
    InputNotFound, InputUnreadable
        The deck cannot be opened (FileNotFoundError, OSError).
    InputRejected
        A card of it cannot be read ("end of file while reading ..."), NHT
        exceeds the tables, the decks chain back to one read before (also a
        ValueError).
    OutputError, DirectoryInUse
        output_dir cannot be made or written, or is in use (OSError).
    RunError
        Any other failure (the base of the above).
    TypeError, ValueError
        An argument that cannot be used.
    KeyboardInterrupt
        Ctrl-C, :func:`interrupt`, or SIGTERM/SIGHUP after
        :func:`handle_signals`: the run stops at its next station.
    """
    path, text = input_of(deck, "deck")
    directory = optional_path(output_dir, "output_dir")
    csv, vtk = flag(csv, "csv"), flag(vtk, "vtk")
    for name, asked in (("csv", csv), ("vtk", vtk)):
        if asked and directory is None:
            raise ValueError(f"{name}=True writes files: give an output_dir as well")
    where = optional_path(cwd, "cwd")
    if where is not None:
        where = os.path.abspath(where)
        if not os.path.isdir(where):
            raise NotADirectoryError(f"cwd: {os.fsdecode(where)} is not a directory")
    raw: Mapping[str, Any] = _core.run(path, text, directory, {"csv": csv, "vtk": vtk}, where, progress_of(progress))
    error = error_of(raw["ending"])
    if error is not None:
        raise error
    ending, status, shown, message = ending_of(raw["ending"])
    result = Result(shown, status, ending, message, raw["stations"], raw["points"], os.fsdecode(raw["console"]))
    warn_if_not_ended(result.status, result.input, result.message)
    return result


def interrupt() -> None:
    """Asks every running call of this package, in any thread, to stop at its
    next station (each raises KeyboardInterrupt)."""
    _core.interrupt()


def handle_signals() -> None:
    """From now on SIGTERM and SIGHUP raise KeyboardInterrupt as Ctrl-C does.

    For a script that a batch scheduler (Slurm, PBS) stops with SIGTERM, or a
    terminal that closes: a running call then stops at its next station,
    keeps the files of its output_dir as .partial files beside the complete
    ones of earlier runs, and raises KeyboardInterrupt. Call it from the main
    thread; without it these signals end the process at once, as they end
    any Python program.
    """
    _core.handle_signals()


owned(CardField)
