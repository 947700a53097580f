"""The results of velmor.run: the stations and points as numpy structured
arrays, float32 values as velmor computes them, read-only."""

from __future__ import annotations

import math
from typing import TYPE_CHECKING, Any, Optional

import numpy as np

from ._runs import Array, Ending, frozen, owned

if TYPE_CHECKING:  # pragma: no cover
    import xarray

# The units of the columns in the SI units of the examples.
_UNITS = {"zmsfl": "kg/s", "flow": "kg/s", "vmax": "m/s", "vmin": "m/s", "rhub": "m", "rtip": "m", "zhub": "m",
          "ztip": "m", "dhub": "m", "vhub": "m/s", "vvcrhub": "", "vmhub": "m/s", "betahub": "degrees",
          "pshub": "Pa", "dtip": "m", "vtip": "m/s", "vvcrtip": "", "vmtip": "m/s", "betatip": "degrees",
          "pstip": "Pa", "r": "m", "z": "m", "s": "m", "v": "m/s", "vvcr": "", "vm": "m/s", "beta": "degrees",
          "ps": "Pa", "psi": ""}


class Result:
    """The results of a velmor run. Every array is read-only; ``Result``
    pickles.

    Attributes
    ----------
    input : str
        The deck as the run names it: the path as given, or ``'<deck text>'``.
    status : int
        The exit status of the same run on the command line: 0 ended as its
        deck asked; 1 a station found no solution; 2 the run stopped on a
        message of its report (FATAL ERROR, SPLINT ERROR). A status other
        than 0 also comes as a :class:`RunWarning`.
    ending : Ending
        The same as a kind: ENDED, SUSPECT or STOPPED.
    message : str or None
        Why the status is not 0 (the command line's line), or None.
    stations : numpy.ndarray
        A structured array with the columns of velmor-stations.csv: deck,
        case, station, title, end, why, the flags, zmsfl and flow (kg/s),
        delpsi, the counts, fmax and fmin (kg/s), vmax and vmin (m/s), rhub,
        rtip, zhub, ztip (m), points, and the hub and tip values (distance
        m, V m/s, V/VCR, VSUBM m/s, BETA degrees, PS Pa); float32, NaN where
        the file has an empty field.
    points : numpy.ndarray
        A structured array with the columns of velmor-points.csv: deck, case,
        station, i, r, z, s (m), v (m/s), vvcr, vm (m/s), beta (degrees), ps
        (Pa), psi.
    console : str
        What the run wrote on the console.
    """

    __slots__ = ("input", "status", "ending", "message", "stations", "points", "console")

    def __init__(self, input: str, status: int, ending: Ending, message: Optional[str], stations: Array,
                 points: Array, console: str) -> None:
        self.input = input
        self.status = status
        self.ending = Ending(ending)
        self.message = message
        self.stations = frozen(stations)
        self.points = frozen(points)
        self.console = console

    def __reduce__(self) -> Any:
        return (Result, (self.input, self.status, int(self.ending), self.message, self.stations, self.points,
                         self.console))

    def __repr__(self) -> str:
        return f"<velmor.Result of {self.input}: status {self.status}, {len(self.stations)} stations>"

    def to_xarray(self) -> "xarray.Dataset":
        """The stations and their points as an ``xarray.Dataset`` (Debian
        ``python3-xarray``).

        Returns
        -------
        xarray.Dataset
            Dimensions ``station`` (every station of the run, in the order
            they ended) and ``point`` (the points of a station's table, hub to
            tip). Coordinates: ``deck``, ``case``, ``nsta`` (the station's
            number in its case, the ``station`` column), ``title``, ``end``
            of each station, ``i`` of each point. Variables: every other
            column of :attr:`stations` (station), and of :attr:`points`
            (station × point; NaN for a station without a point table).
            float32 as computed; units in each variable's ``units``.
        """
        import xarray

        st, pt = self.stations, self.points
        n = len(st)
        # The records of the points of each station, in their order.
        row = {(str(d), int(c), int(s)): k for k, (d, c, s) in enumerate(zip(st["deck"], st["case"],
                                                                             st["station"]))}
        owners = [row[(str(d), int(c), int(s))] for d, c, s in zip(pt["deck"], pt["case"], pt["station"])]
        counts = np.bincount(np.asarray(owners, dtype=np.int64), minlength=n) if owners else np.zeros(n, np.int64)
        width = int(counts.max()) if n else 0
        place = np.zeros(len(pt), dtype=np.int64)
        seen = np.zeros(n, dtype=np.int64)
        for k, owner in enumerate(owners):
            place[k] = seen[owner]
            seen[owner] += 1
        i = np.full(width, -1, dtype=np.int32)
        for k, owner in enumerate(owners):
            i[place[k]] = pt["i"][k]
        point_vars = {}
        for name in pt.dtype.names or ():
            if name in ("deck", "case", "station", "i"):
                continue
            values = np.full((n, width), math.nan, dtype=pt.dtype[name])
            values[owners, place] = pt[name]
            point_vars[name] = (("station", "point"), values)
        coords = {"deck": ("station", np.asarray(st["deck"])), "case": ("station", np.asarray(st["case"])),
                  "nsta": ("station", np.asarray(st["station"])), "title": ("station", np.asarray(st["title"])),
                  "end": ("station", np.asarray(st["end"])), "i": ("point", i)}
        station_vars = {name: ("station", np.asarray(st[name])) for name in st.dtype.names or ()
                        if name not in ("deck", "case", "station", "title", "end")}
        ds = xarray.Dataset(data_vars={**station_vars, **point_vars}, coords=coords,
                            attrs={"input": self.input, "status": self.status, "ending": self.ending.name.lower()})
        for name, unit in _UNITS.items():
            if name in ds.variables and unit:
                ds[name].attrs["units"] = unit
        return ds


owned(Result)
