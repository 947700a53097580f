"""The overrides of tarvex.run and tarvex.size: D2430 members by name, checked
against the members of the group (tarvex.members()) in size and type before
any value is converted, so that a value too large is refused in constant
memory, and handed to the run as arrays of the members' own types."""

from __future__ import annotations

import collections.abc
import re
import warnings
from typing import Any, List, Tuple

import numpy as np

from . import _members
from ._runs import Array, is_real

#: [(case, [(member index, first element, values), ...]), ...]
Parsed = List[Tuple[int, List[Tuple[int, int, Array]]]]

_INT32 = (-(2**31), 2**31 - 1)
_KEY = re.compile(r"^\s*([A-Za-z][A-Za-z0-9_]*)\s*(?:\((.*)\))?\s*$", re.DOTALL)


class OverrideWarning(UserWarning):
    """An override that may not mean what it says: a number for an array
    member sets its first element only, as ``deltao = 0.02`` in the group does.
    Name the element (``"deltao(1)"``) to mean it, or give every element (a
    sequence, ``numpy.full(6, 0.02)``)."""


def _shown(key: str) -> str:
    return key if key.isascii() and key.isprintable() else ascii(key)


def _split(key: str) -> Tuple[str, List[int]]:
    """The member's name and its subscripts ("deltao(3)": deltao, [3])."""
    m = _KEY.match(key)
    if m is None:
        name = key.split("(", 1)[0].strip().lower()
        if "(" in key:
            raise ValueError(f"overrides: {_shown(key)}: a subscript is written name(i) or name(i, j)")
        raise ValueError(f"overrides: {_shown(name)} is no member of D2430")
    name, inside = m.group(1).lower(), m.group(2)
    if inside is None:
        return name, []
    parts = [p.strip() for p in inside.split(",")]
    if len(parts) > 2:
        raise ValueError(f"overrides: {_shown(key)}: a member has at most two subscripts")
    subs = []
    for p in parts:
        if not re.fullmatch(r"[+-]?[0-9]{1,9}", p):
            raise ValueError(f"overrides: {_shown(key)}: the subscript {_shown(p)} is not an integer")
        subs.append(int(p))
    return name, subs


def _number(key: str, v: Any) -> Any:
    if not is_real(v):
        kind = type(v).__name__
        if isinstance(v, (complex, np.complexfloating)):
            why = "is complex"
        elif isinstance(v, (np.datetime64, np.timedelta64)):
            why = "is a date or a duration"
        elif isinstance(v, (bool, np.bool_)):
            why = "is a bool"
        else:
            why = f"is a {kind}"
        raise TypeError(f"overrides: {key}: the value must be a number or a sequence of numbers; {v!r:.40} {why}")
    return v


def _values(key: str, member: _members.Member, value: Any, whole: bool, room: int) -> List[Any]:
    """The values of an assignment, in array element order, refused before
    any conversion when there are more than room or the shape is not the
    member's."""
    if is_real(value) or (isinstance(value, np.ndarray) and value.ndim == 0):
        return [_number(key, value[()] if isinstance(value, np.ndarray) else value)]
    if isinstance(value, (str, bytes, bytearray, collections.abc.Mapping)):
        raise TypeError(f"overrides: {key}: the value must be a number or a sequence of numbers")
    if isinstance(value, np.ndarray):
        if value.dtype.kind not in "iuf":
            kinds = {"b": "bools", "c": "complex numbers", "M": "dates", "m": "durations", "O": "objects",
                     "U": "text", "S": "bytes", "V": "records"}
            raise TypeError(f"overrides: {key}: the value must be a number or a sequence of numbers, not an array "
                            f"of {kinds.get(value.dtype.kind, str(value.dtype))}")
        shape = value.shape
    elif isinstance(value, collections.abc.Sequence):
        n = len(value)
        if n > room:
            raise ValueError(f"overrides: {key} is given more values than it has elements")
        nested = n > 0 and isinstance(value[0], (collections.abc.Sequence, np.ndarray)) \
            and not isinstance(value[0], (str, bytes))
        if nested:
            # Rows of a member of two subscripts: each of its length, or it is refused.
            widths = {len(value[k]) if isinstance(value[k], (collections.abc.Sequence, np.ndarray)) and
                      not isinstance(value[k], (str, bytes)) else -1 for k in range(n)}
            shape = (n, widths.pop() if len(widths) == 1 else -1)
        else:
            shape = (n,)
    else:
        raise TypeError(f"overrides: {key}: the value must be a number or a sequence of numbers, not "
                        f"{type(value).__name__}")
    if len(shape) == 2:
        if not whole or len(member.shape) != 2 or tuple(shape) != member.shape:
            raise ValueError(f"overrides: {key}: a two-dimensional value gives a whole member of that shape "
                             f"{member.shape}")
        if isinstance(value, np.ndarray):
            flat = list(value.ravel(order="F"))
        else:
            flat = [value[i][j] for j in range(shape[1]) for i in range(shape[0])]
        return [_number(key, v) for v in flat]
    if len(shape) != 1:
        raise ValueError(f"overrides: {key}: the value must have one or two dimensions")
    if shape[0] > room:
        raise ValueError(f"overrides: {key} is given more values than it has elements")
    if shape[0] == 0:
        raise ValueError(f"overrides: {key}: no value is given")
    return [_number(key, value[k]) for k in range(shape[0])]


def _typed(key: str, member: _members.Member, values: List[Any]) -> Array:
    """The values as the member's type: float64, or int32 for an integer
    member (whole numbers within its range)."""
    if member.type == "real":
        out = np.empty(len(values), dtype=np.float64)
        for k, v in enumerate(values):
            try:
                out[k] = float(v)
            except OverflowError:
                raise ValueError(f"overrides: {key}: a value is too large for a 64-bit real") from None
        return out
    ints = np.empty(len(values), dtype=np.int32)
    for k, v in enumerate(values):
        if isinstance(v, (int, np.integer)):
            n = int(v)
        else:
            f = float(v)
            if not f.is_integer():
                raise TypeError(f"overrides: {key}: {member.name} is an integer member")
            n = int(f)
        if not _INT32[0] <= n <= _INT32[1]:
            raise ValueError(f"overrides: {key}: a value is outside the range of a 32-bit integer")
        ints[k] = n
    return ints


def _assignment(key: Any, value: Any, notes: List[str]) -> Tuple[int, int, Array]:
    if not isinstance(key, str):
        raise TypeError("overrides: a member is named by a str")
    name, subs = _split(key)
    index = _members.index(name)
    if index is None:
        raise ValueError(f"overrides: {_shown(name)} is no member of D2430")
    member = _members.members()[index]
    rank = len(member.shape)
    shown = _shown(key)
    if subs and len(subs) != rank:
        raise ValueError(f"overrides: {shown}: {name} has {rank} subscript{'' if rank == 1 else 's'}")
    for k, s in enumerate(subs):
        if not 1 <= s <= member.shape[k]:
            raise ValueError(f"overrides: {shown}: subscript {s} is outside 1 to {member.shape[k]}")
    size = int(np.prod(member.shape, dtype=np.int64)) if rank else 1
    first = 0
    if subs:
        first = (subs[0] - 1) + ((subs[1] - 1) * member.shape[0] if rank == 2 else 0)
    # An element takes one value, as the group reads it; a member as many as
    # it has elements, from its first.
    values = _values(shown, member, value, not subs, 1 if subs else size)
    if rank and not subs and len(values) == 1 and not isinstance(value, (collections.abc.Sequence, np.ndarray)):
        first_element = f"{name}({', '.join('1' * rank)})"
        notes.append(f"overrides: {shown} = {values[0]!r} sets {first_element} only, as in the group; name the "
                     f"element (\"{first_element}\") to mean that, or give every element "
                     f"(numpy.full({member.shape[0] if rank == 1 else member.shape}, {values[0]!r}))")
    return index, first, _typed(shown, member, values)


def _case(ncase: int, group: Any, notes: List[str]) -> Tuple[int, List[Tuple[int, int, Array]]]:
    if not isinstance(group, collections.abc.Mapping):
        raise TypeError(f"overrides of case {ncase} must be a dict of members")
    return ncase, [_assignment(k, v, notes) for k, v in group.items()]


def parse(overrides: Any, stacklevel: int = 3) -> Parsed:
    """overrides: None, {member: value} for the first case, or {case: {member:
    value}}, checked; ValueError or TypeError naming what cannot be used, an
    OverrideWarning for a number that sets the first element of an array
    (stacklevel: of the caller's caller, for warnings.warn)."""
    notes: List[str] = []
    parsed = _parse(overrides, notes)
    for note in notes:
        warnings.warn(OverrideWarning(note), stacklevel=stacklevel)
    return parsed


def _parse(overrides: Any, notes: List[str]) -> Parsed:
    if overrides is None:
        return []
    if not isinstance(overrides, collections.abc.Mapping):
        raise TypeError("overrides must be a dict: {member: value} or {case: {member: value}}")
    if len(overrides) == 0:
        return []
    keys = list(overrides.keys())

    def by_case(k: Any) -> bool:
        return isinstance(k, (int, np.integer)) and not isinstance(k, (bool, np.bool_))

    if all(by_case(k) for k in keys):
        parsed: Parsed = []
        for k in keys:
            n = int(k)
            if n < 1:
                raise ValueError("overrides: cases are numbered from 1")
            if n > _INT32[1]:
                raise ValueError(f"overrides: case {n}: cases are numbered from 1 to {_INT32[1]}")
            parsed.append(_case(n, overrides[k], notes))
        return parsed
    if any(by_case(k) for k in keys):
        raise TypeError("overrides: either members of the first case or cases by number, not both")
    return [_case(1, overrides, notes)]


def refuse_sized(parsed: Parsed) -> None:
    """The sizing reads deltao and l of the first case from the input before it
    searches: overrides of them are refused."""
    sized = {_members.index("deltao"): "deltao", _members.index("l"): "l"}
    for ncase, assignments in parsed:
        for index, _, _ in assignments:
            if index not in sized:
                continue
            name = sized[index]
            if ncase == 1:
                raise ValueError(f"overrides: {name} of the first case is what the sizing sizes: give it in the input")
            raise ValueError(f"overrides of case {ncase} give {name}: only the thickness of the first case is sized, "
                             f"at its stations")


__all__ = ["OverrideWarning", "Parsed", "parse", "refuse_sized"]
