"""The results of tarvex.run and tarvex.size: numpy arrays, read-only, in the
units of the input (a consistent SI case: m, s, K, kg, W, J, Pa)."""

from __future__ import annotations

import collections.abc
import math
from typing import TYPE_CHECKING, Any, Dict, Iterator, List, NamedTuple, Optional, Tuple, Union, overload

import numpy as np

from ._runs import Array, Ending, frozen, owned

if TYPE_CHECKING:  # pragma: no cover
    import xarray

_PRINT_COLUMNS = ("case", "print", "tau", "print_time", "stations", "rows", "node", "station", "row")
_GEOMETRY_COLUMNS = ("case", "n", "back_z", "back_r", "sin_theta", "cos_theta")


class Print:
    """The temperature field of one print, or of a case's start (print 0).

    Attributes
    ----------
    case : int
        The number of the case in the input, from 1.
    print : int
        The number of the print in its case: 0 is the field the case starts
        from (its ``t`` at ``tauo``, before the first step), 1 the first
        print of the report, and so on.
    tau : float
        The model time of the print as the engine holds it, s (the ``tau``
        of tarvex-field.csv; for print 0 the case's ``tauo``).
    print_time : float
        The time the print was due at, s: ``tauo`` for print 0, then ``tauo``
        + k ``prfreq`` to 15 significant digits (2.1, where ``tau`` may be
        2.0999999999999974), ``endtau`` for the print at the end of a case,
        NaN for the print of a halt. For selecting prints.
    t : numpy.ndarray
        Temperatures, K, shape (stations, rows): ``t[n-1, m-1]`` of station
        n, row m (row 1 the back face, row ``s`` the heated surface).
    x : numpy.ndarray
        Distance of each station along the surface, m.
    delta : numpy.ndarray
        Thickness of each station, m.
    eta : numpy.ndarray
        Normalised coordinate of each row: 0 at the back face, 1 at the
        heated surface.
    depth : numpy.ndarray
        Depth of each node below the heated surface, m, shape (stations, rows).
    z, r : numpy.ndarray
        Body coordinates of each node, m, shape (stations, rows): z along the
        axis of revolution, r the distance from it (the points of the VTK
        files: the layer of station n lies along its normal, from its back
        face where the case started it).
    """

    __slots__ = ("case", "print", "tau", "print_time", "t", "x", "delta", "eta", "depth", "_back")

    def __init__(self, case: int, print: int, tau: float, print_time: float, t: Array, x: Array,
                 delta: Array, eta: Array, depth: Array, back: Array) -> None:
        self.case = case
        self.print = print
        self.tau = tau
        self.print_time = print_time
        self.t, self.x, self.delta, self.eta, self.depth = t, x, delta, eta, depth
        self._back = back  # back_z, back_r, sin_theta, cos_theta of each station

    @property
    def z(self) -> Array:
        """Axial body coordinate of each node, m, shape (stations, rows)."""
        height = self.eta[np.newaxis, :] * self.delta[:, np.newaxis]
        return frozen(self._back["back_z"][:, np.newaxis] - height * self._back["sin_theta"][:, np.newaxis])

    @property
    def r(self) -> Array:
        """Distance of each node from the axis of revolution, m, shape
        (stations, rows)."""
        height = self.eta[np.newaxis, :] * self.delta[:, np.newaxis]
        return frozen(self._back["back_r"][:, np.newaxis] + height * self._back["cos_theta"][:, np.newaxis])

    def __repr__(self) -> str:
        return f"<tarvex.Print case {self.case}, print {self.print}, tau {self.tau!r}>"


def _check_fields(a: Any, names: Tuple[str, ...], what: str) -> Array:
    if not isinstance(a, np.ndarray) or a.dtype.names is None or any(n not in a.dtype.names for n in names):
        raise ValueError(f"tarvex.Field: {what} is not a table of {', '.join(names)}")
    return a


def _check_values(a: Any, what: str) -> Array:
    if not isinstance(a, np.ndarray) or a.ndim != 1 or a.dtype != np.float64:
        raise ValueError(f"tarvex.Field: {what} is not a one-dimensional array of float64")
    return frozen(a)


class Field(collections.abc.Sequence):  # type: ignore[type-arg]
    """The fields of a run: a sequence of :class:`Print`, every print of the
    report and, before the prints of each case, the field the case starts
    from (print 0). ``field[k]``, ``field[-1]``, ``len(field)``, slices."""

    def __init__(self, prints: Array, t: Array, depth: Array, x: Array, delta: Array,
                 eta: Array, geometry: Array) -> None:
        self._prints = frozen(_check_fields(prints, _PRINT_COLUMNS, "prints"))
        self._geometry = frozen(_check_fields(geometry, _GEOMETRY_COLUMNS, "geometry"))
        self._t, self._depth = _check_values(t, "t"), _check_values(depth, "depth")
        self._x, self._delta = _check_values(x, "x"), _check_values(delta, "delta")
        self._eta = _check_values(eta, "eta")
        # Every print lies inside the arrays (a state from elsewhere may not).
        p = self._prints
        l, s = p["stations"], p["rows"]
        inside = ((l >= 1) & (l <= 20) & (s >= 1) & (s <= 10) & (p["node"] >= 0) & (p["station"] >= 0)
                  & (p["row"] >= 0) & (p["node"] + l * s <= len(self._t)) & (p["node"] + l * s <= len(self._depth))
                  & (p["station"] + l <= len(self._x)) & (p["station"] + l <= len(self._delta))
                  & (p["row"] + s <= len(self._eta)))
        if not bool(np.all(inside)):
            raise ValueError("tarvex.Field: a print lies outside the arrays of the field")
        # The geometry of each print's case has its stations (at once for
        # every print: a run has thousands, and this holds the GIL).
        cases, counts = np.unique(self._geometry["case"], return_counts=True)
        at = np.minimum(np.searchsorted(cases, p["case"]), max(len(cases) - 1, 0))
        fits = (cases[at] == p["case"]) & (counts[at] == l) if len(cases) else np.zeros(len(p), dtype=bool)
        if not bool(np.all(fits)):
            k = int(np.argmin(fits))
            raise ValueError(f"tarvex.Field: the geometry of case {p['case'][k]} has not {l[k]} stations")

    def __len__(self) -> int:
        return len(self._prints)

    @overload
    def __getitem__(self, i: int) -> Print: ...

    @overload
    def __getitem__(self, i: slice) -> List[Print]: ...

    def __getitem__(self, i: Union[int, slice]) -> Union[Print, List[Print]]:
        if isinstance(i, slice):
            return [self[k] for k in range(*i.indices(len(self)))]
        n = len(self)
        k = int(i)
        if k < 0:
            k += n
        if not 0 <= k < n:
            raise IndexError(f"print {i} of {n}")
        p = self._prints[k]
        l, s = int(p["stations"]), int(p["rows"])
        node, station, row = int(p["node"]), int(p["station"]), int(p["row"])
        back = self._geometry[self._geometry["case"] == p["case"]]
        return Print(int(p["case"]), int(p["print"]), float(p["tau"]), float(p["print_time"]),
                     self._t[node:node + l * s].reshape(l, s), self._x[station:station + l],
                     self._delta[station:station + l], self._eta[row:row + s],
                     self._depth[node:node + l * s].reshape(l, s), back)

    def __iter__(self) -> Iterator[Print]:
        for k in range(len(self)):
            yield self[k]

    @property
    def prints(self) -> Array:
        """A table of the prints: case, print, tau, print_time, stations, rows
        and where each print's values start in the field's arrays."""
        return self._prints

    def __reduce__(self) -> Any:
        return (Field, (self._prints, self._t, self._depth, self._x, self._delta, self._eta, self._geometry))

    def __repr__(self) -> str:
        return f"<tarvex.Field of {len(self)} prints>"


class Result:
    """The results of a run (``tarvex.run``, and the run of the sized profile
    of ``tarvex.size``). Every array is read-only; ``Result`` pickles.

    Attributes
    ----------
    input : str
        The input as the run names it: the path as given, or
        ``'<input text>'``.
    status : int
        The exit status of the same run on the command line: 0 ended as its
        input asked; 1 a case halted, a result is not to be trusted (a
        temperature that is not finite, a mistake in a group, no case in the
        input); 2 stopped on a message of its report (with the results up to
        there). A status other than 0 also comes as a :class:`RunWarning`.
    ending : Ending
        The same as a kind: ENDED, HALTED, SUSPECT or STOPPED.
    message : str or None
        Why the status is not 0, as the command line's line says it without
        the program and the input ("case 1 halted at tau 0.2: Program halted
        because delta less than deltmin"); None for status 0.
    halted_at : tuple of (int, float) or None
        (case, tau in s) of the halt that ended the run.
    surface : numpy.ndarray
        A structured array: the columns of tarvex-surface.csv (case, tau in s,
        n, x in m, delta in m, recession in m, tsurf and tback in K, mdot,
        mcdot and msdot in kg/(m²·s), qc, qr, qs and qcomb in W/m²), the same
        values bit for bit, a record per station at every print, then
        ``print`` (its number in the case, from 1) and ``print_time`` (s, as
        :attr:`Print.print_time`). ``pandas.DataFrame(result.surface)``.
    field : Field
        The fields of the prints, each case's starting field first (print 0).
    history : numpy.ndarray
        A structured array: the records of tarvex-history.csv bit for bit
        (case, tau in s, n, x in m, delta in m, runrecession in m, tsurf and
        tback in K, mdot in kg/(m²·s)), one per station at the start of every
        case and after every time step.
    back_face_peak : numpy.ndarray
        Per station of the first case: n, x in m, the highest back-face
        temperature over every step of the run (tback, K) and its time (tau,
        s), as the sizing measures it.
    console : str
        What the run wrote on the console.
    """

    __slots__ = ("input", "status", "ending", "message", "halted_at", "surface", "field", "history",
                 "back_face_peak", "console")

    def __init__(self, input: str, status: int, ending: Ending, message: Optional[str],
                 halted_at: Optional[Tuple[int, float]], surface: Array, field: Field, history: Array,
                 back_face_peak: Array, console: str) -> None:
        self.input = input
        self.status = status
        self.ending = Ending(ending)
        self.message = message
        self.halted_at = None if halted_at is None else (int(halted_at[0]), float(halted_at[1]))
        self.surface = frozen(surface)
        self.field = field
        self.history = frozen(history)
        self.back_face_peak = frozen(back_face_peak)
        self.console = console

    def __reduce__(self) -> Any:
        return (Result, (self.input, self.status, int(self.ending), self.message, self.halted_at, self.surface,
                         self.field, self.history, self.back_face_peak, self.console))

    def __repr__(self) -> str:
        return f"<tarvex.Result of {self.input}: status {self.status}, {len(self.field)} prints>"

    def to_xarray(self) -> "xarray.Dataset":
        """The prints as an ``xarray.Dataset`` (Debian ``python3-xarray``).

        Returns
        -------
        xarray.Dataset
            Dimensions ``time`` (every element of :attr:`field`, the starting
            field of each case first), ``station`` and ``row`` (the largest
            grid of the run; a case with fewer stations or rows has NaN
            beyond its own). Coordinates: ``case``, ``print``, ``tau`` (s) and
            ``print_time`` (s) of each time; ``x`` (m, time × station),
            ``eta`` (time × row), the body coordinates ``z`` and ``r`` and the
            ``depth`` (m, time × station × row). Variables: ``t`` (K, time ×
            station × row), ``delta`` (m) and the columns of :attr:`surface`
            (time × station; NaN at the case starts, which the report does
            not print). The history stays in :attr:`history`.
        """
        import xarray

        field = self.field
        n = len(field)
        stations = int(field.prints["stations"].max()) if n else 0
        rows = int(field.prints["rows"].max()) if n else 0
        nodes = np.full((n, stations, rows), math.nan)
        t, depth, z, r = nodes.copy(), nodes.copy(), nodes.copy(), nodes.copy()
        x = np.full((n, stations), math.nan)
        delta = x.copy()
        eta = np.full((n, rows), math.nan)
        at = {}
        for k, p in enumerate(field):
            l, s = p.t.shape
            t[k, :l, :s], depth[k, :l, :s], z[k, :l, :s], r[k, :l, :s] = p.t, p.depth, p.z, p.r
            x[k, :l], delta[k, :l], eta[k, :s] = p.x, p.delta, p.eta
            at[(p.case, p.print)] = k
        surface = {}
        names = [c for c in self.surface.dtype.names or () if c not in ("case", "tau", "n", "x", "delta", "print",
                                                                        "print_time")]
        for c in names:
            surface[c] = np.full((n, stations), math.nan)
        for rec in self.surface:
            k = at[(int(rec["case"]), int(rec["print"]))]
            for c in names:
                surface[c][k, int(rec["n"]) - 1] = rec[c]
        prints = field.prints
        units = {"tau": "s", "print_time": "s", "x": "m", "z": "m", "r": "m", "depth": "m", "t": "K",
                 "delta": "m", "recession": "m", "tsurf": "K", "tback": "K", "mdot": "kg/(m²·s)",
                 "mcdot": "kg/(m²·s)", "msdot": "kg/(m²·s)", "qc": "W/m²", "qr": "W/m²", "qs": "W/m²",
                 "qcomb": "W/m²"}
        ds = xarray.Dataset(
            data_vars={"t": (("time", "station", "row"), t), "delta": (("time", "station"), delta),
                       **{c: (("time", "station"), v) for c, v in surface.items()}},
            coords={"case": ("time", np.asarray(prints["case"])), "print": ("time", np.asarray(prints["print"])),
                    "tau": ("time", np.asarray(prints["tau"])),
                    "print_time": ("time", np.asarray(prints["print_time"])),
                    "station": ("station", np.arange(1, stations + 1)), "row": ("row", np.arange(1, rows + 1)),
                    "x": (("time", "station"), x), "eta": (("time", "row"), eta),
                    "z": (("time", "station", "row"), z), "r": (("time", "station", "row"), r),
                    "depth": (("time", "station", "row"), depth)},
            attrs={"input": self.input, "status": self.status, "ending": self.ending.name.lower()})
        for name, unit in units.items():
            if name in ds.variables:
                ds[name].attrs["units"] = unit
        return ds


class SizingStart(NamedTuple):
    """Where the search of a sizing starts (``tarvex.size(start=...)``): near
    the answer, as the sizing of a nearby case (``Sizing.next_start``) or a
    prediction from several leaves it.

    Attributes
    ----------
    profile : tuple of float
        Per station: the thickness of the first search run, m (per station
        sizing).
    factor : float
        Uniform sizing: the factor on the input's profile of the first run.
    slopes : tuple of tuple of float
        [n][m]: d Tb(n) / d ln deltao(m), K, as the nearby search last
        estimated it (uniform: [0][0], d max Tb / d ln factor); 0 where
        unknown.
    """

    profile: Tuple[float, ...]
    factor: float
    slopes: Tuple[Tuple[float, ...], ...]


class FirstCase(NamedTuple):
    """The first case of an input as the program reads it
    (``tarvex.first_case``).

    Attributes
    ----------
    values : dict of str to numpy.ndarray
        The real members asked for, every element as the group and the
        overrides set them (in the member's unit).
    x : numpy.ndarray
        Per station the distance along the surface from the stagnation
        point, m.
    back_radius : numpy.ndarray
        Per station the back face's distance from the axis, m.
    cos_theta : numpy.ndarray
        Per station the cosine of the body angle.
    """

    values: Dict[str, Array]
    x: Array
    back_radius: Array
    cos_theta: Array


class Sizing:
    """The result of a sizing (``tarvex.size``).

    Attributes
    ----------
    input : str
        The input as the run names it.
    status : int
        0: sized; 1: sized, but a back face was still rising at the end of the
        run; 2: the search stopped without a profile (a status, with the
        report; a :class:`RunWarning` as well).
    ending : Ending
        ENDED, SUSPECT or STOPPED.
    message : str or None
        Why the status is not 0 (the command line's line), or None.
    profile : numpy.ndarray or None
        The sized ``deltao`` of the first case, m (the doubles of the report's
        deltao line); None when the search stopped.
    stations : numpy.ndarray
        The table of the report: per station n, x (m), the given and the
        sized thickness (m), the back-face peak tback (K), its time tau (s)
        and the margin to the limit (K); NaN where a station was not measured.
    runs : int
        Search runs made.
    report : list of str
        The lines of tarvex-size.txt as the command line writes them.
    deltao_line : str
        The profile as a line for the input group.
    result : Result or None
        The run of the sized profile (the run whose files ``output_dir``
        gets), None when the search stopped or ran alone
        (``search_only``).
    started : bool
        The search began at the ``start`` it was given (False: at the
        input's profile, also when the start did not fit).
    next_start : SizingStart or None
        Where the sizing of a nearby case may start: the sized profile with
        the search's last slopes (None when not sized).
    """

    __slots__ = ("input", "status", "ending", "message", "profile", "stations", "runs", "report", "deltao_line",
                 "result", "started", "next_start")

    def __init__(self, input: str, status: int, ending: Ending, message: Optional[str],
                 profile: Optional[Array], stations: Array, runs: int, report: List[str],
                 deltao_line: str, result: Optional[Result], started: bool = False,
                 next_start: Optional[SizingStart] = None) -> None:
        self.input = input
        self.status = status
        self.ending = Ending(ending)
        self.message = message
        self.profile = None if profile is None else frozen(profile)
        self.stations = frozen(stations)
        self.runs = runs
        self.report = list(report)
        self.deltao_line = deltao_line
        self.result = result
        self.started = bool(started)
        self.next_start = next_start

    def __reduce__(self) -> Any:
        return (Sizing, (self.input, self.status, int(self.ending), self.message, self.profile, self.stations,
                         self.runs, self.report, self.deltao_line, self.result, self.started, self.next_start))

    def __repr__(self) -> str:
        return f"<tarvex.Sizing of {self.input}: status {self.status}, {self.runs} search runs>"


owned(Print, Field, Result, Sizing, SizingStart, FirstCase)
