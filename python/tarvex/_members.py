"""The members of the namelist group D2430 as the program's reader has them:
names, types, shapes, the values before the first case, and units."""

from __future__ import annotations

import functools
from typing import Dict, NamedTuple, Optional, Tuple, Union

import numpy as np

from . import _core
from ._runs import Array


class Member(NamedTuple):
    """A member of the input group D2430 (``tarvex.members()``).

    Attributes
    ----------
    name : str
        Its name, lower case ("deltao").
    type : str
        "real" (a 64-bit float) or "integer" (a 32-bit integer).
    shape : tuple of int
        () for a scalar, (n,) for a vector, (10, 20) for the node matrix ``t``
        (rows through the thickness by stations along the surface).
    default : float or int or numpy.ndarray
        The value before the first case: of every element when they are all
        the same (every array of D2430), else an array of the shape.
    unit : str
        The unit of its values in a consistent SI case ("" for a number
        without one, such as a count, a ratio or a switch).
    """

    name: str
    type: str
    shape: Tuple[int, ...]
    default: Union[float, int, Array]
    unit: str


@functools.lru_cache(maxsize=None)
def members() -> Tuple[Member, ...]:
    found = []
    for name, kind, shape, values, unit in _core.members():
        if all(v == values[0] for v in values):
            default: Union[float, int, Array] = values[0]
        else:
            a = np.array(values, dtype=np.float64 if kind == "real" else np.int32).reshape(shape, order="F")
            a.flags.writeable = False
            default = a
        found.append(Member(name, kind, tuple(shape), default, unit))
    return tuple(found)


@functools.lru_cache(maxsize=None)
def _indices() -> Dict[str, int]:
    return {m.name: k for k, m in enumerate(members())}


def index(name: str) -> Optional[int]:
    """The place of the member in the group, or None."""
    return _indices().get(name)
