"""What the packages tarvex and velmor share: how a run ended, the exceptions
made from that, the warning of a result whose status is not 0, and the checks
of paths, flags, numbers and the progress callable.

The build puts this file into both packages (tarvex._runs, velmor._runs): each
package has exception types of its own (tarvex.RunError is not
velmor.RunError).
"""

from __future__ import annotations

import enum
import errno
import numbers
import os
import warnings
from typing import Any, Callable, Optional, Tuple, Union

import numpy as np
import numpy.typing as npt

_package = __name__.rpartition(".")[0]

#: A numpy array (of any dtype: the structured arrays of the results).
Array = npt.NDArray[Any]
#: A path: a str, bytes (in the file system's encoding) or an os.PathLike.
PathLike = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
#: progress(done, total, text): how far a call has come (see the functions).
Progress = Callable[[float, float, str], Any]


class Ending(enum.IntEnum):
    """How a run ended: ``Result.ending``, ``RunError.ending``.

    The status (``Result.status``) is the exit status of the same run on the
    command line: 0 for ENDED, 1 for HALTED and SUSPECT, 2 for STOPPED and
    FAILED, 128 + the signal for INTERRUPTED.
    """

    ENDED = 0  #: as its input asked
    HALTED = 1  #: a case halted (tarvex: negative or diverging temperatures, the thickness at deltmin, ...)
    SUSPECT = 2  #: it ended, but a result is not to be trusted (a temperature not finite, a mistake in a group, no case, a station without a solution)
    STOPPED = 3  #: it ended on a message of its report, with its results up to there
    FAILED = 4  #: it failed or was refused and has no results (an exception)
    INTERRUPTED = 5  #: Ctrl-C, SIGTERM, SIGHUP or interrupt() (KeyboardInterrupt)


class _Cause(enum.IntEnum):
    # What failed, as the run layer tells it (in the order of its enumeration).
    NONE = 0
    INPUT_MISSING = 1
    INPUT_INVALID = 2
    INPUT_REJECTED = 3
    INPUT_REFUSED = 4
    DIRECTORY = 5
    IN_USE = 6
    FILES = 7
    MEMORY = 8
    OTHER = 9


class RunError(RuntimeError):
    """A run that failed: it has no results.

    Attributes
    ----------
    input : str
        The input as given (a path), or ``'<input text>'`` (``'<deck text>'``).
    reason : str
        The command line's line for the run, without the program and the input.
    status : int
        The exit status of the same run on the command line (2).
    ending : Ending
        ``Ending.FAILED``.

    ``str(e)`` is ``"<input>: <reason>"``. The subclasses say what failed;
    they derive from the built-in exception of that kind as well.
    """

    def __init__(self, input: str, reason: str, status: int = 2, ending: Ending = Ending.FAILED,
                 error: int = 0) -> None:
        super().__init__(f"{input}: {reason}")
        self.input = input
        self.reason = reason
        self.status = status
        self.ending = ending
        if error and isinstance(self, OSError):
            setattr(self, "errno", error)
            setattr(self, "strerror", os.strerror(error))

    def __str__(self) -> str:
        return f"{self.input}: {self.reason}"

    def __reduce__(self) -> Any:
        return (_rebuild, (type(self), self.input, self.reason, self.status, int(self.ending),
                           getattr(self, "errno", 0) or 0, getattr(self, "filename", None)))


def _rebuild(kind: "type[RunError]", input: str, reason: str, status: int, ending: int, error: int,
             filename: Optional[str]) -> RunError:
    e = kind(input, reason, status, Ending(ending), error)
    if filename is not None:
        setattr(e, "filename", filename)
    return e


class InputNotFound(RunError, FileNotFoundError):
    """The input cannot be opened: there is no file of that name (``errno``,
    ``filename`` as for FileNotFoundError)."""


class InputUnreadable(RunError, OSError):
    """The input exists but cannot be read: a directory, a file the user may
    not read, a file too large to be an input (``errno``, ``filename``)."""


class InputRejected(RunError, ValueError):
    """The program refused the input: its checks refused a case ("Input
    rejected: l = 25 is outside 3 to 20"), a record of it cannot be read as the
    program reads it (a card), or it is one of the run's own files."""


class OutputError(RunError, OSError):
    """The run's directory (``output_dir``) cannot be made or locked, or a file
    of the run cannot be created or written (``errno`` when the system gave
    one)."""


class DirectoryInUse(OutputError, BlockingIOError):
    """Another run (of this process or another one) writes into the same
    directory."""


class RunOutOfMemory(RunError, MemoryError):
    """The run could not get the memory it needs."""


class RunWarning(UserWarning):
    """A result whose status is not 0: a halt, a result that is not to be
    trusted, a stop on a message of the report (its ``message`` says which)."""


def error_of(ending: Tuple[int, int, bytes, bytes, int, int]) -> Optional[RunError]:
    """The exception of a run that failed, from the run layer's ending
    (kind, status, input, message, cause, error); None for any other ending."""
    kind, status, input, message, cause, error = ending
    if Ending(kind) != Ending.FAILED:
        return None
    shown, reason = os.fsdecode(input), os.fsdecode(message)
    c = _Cause(cause)
    e: RunError
    if c == _Cause.INPUT_MISSING:
        e = (InputNotFound if error == errno.ENOENT else InputUnreadable)(shown, reason, status, Ending.FAILED, error)
        setattr(e, "filename", shown)
    elif c in (_Cause.INPUT_INVALID, _Cause.INPUT_REJECTED, _Cause.INPUT_REFUSED):
        e = InputRejected(shown, reason, status)
    elif c == _Cause.IN_USE:
        e = DirectoryInUse(shown, reason, status, Ending.FAILED, error)
    elif c in (_Cause.DIRECTORY, _Cause.FILES):
        e = OutputError(shown, reason, status, Ending.FAILED, error)
    elif c == _Cause.MEMORY:
        e = RunOutOfMemory(shown, reason, status)
    else:
        e = RunError(shown, reason, status)
    return e


def ending_of(ending: Tuple[int, int, bytes, bytes, int, int]) -> Tuple[Ending, int, str, Optional[str]]:
    """(ending, status, input, message) of a run that has results; the
    message is None when the status is 0."""
    kind, status, input, message, _, _ = ending
    text = os.fsdecode(message)
    return Ending(kind), status, os.fsdecode(input), text if text else None


def warn_if_not_ended(status: int, input: str, message: Optional[str], stacklevel: int = 3) -> None:
    """A RunWarning for a result whose status is not 0."""
    if status != 0:
        warnings.warn(RunWarning(f"{input}: {message}"), stacklevel=stacklevel)


def input_of(value: Any, what: str) -> Tuple[bytes, Optional[bytes]]:
    """(path, text) of an input: a path (str without a line end, bytes, an
    os.PathLike) in the file system's encoding, or the text of the input (a
    str with a line end) as UTF-8 (characters that stand for undecodable
    bytes, as ``open(..., errors="surrogateescape")`` reads them, become those
    bytes again)."""
    if isinstance(value, str) and ("\n" in value or "\r" in value):
        return b"", value.encode("utf-8", "surrogateescape")
    return path_of(value, what), None


def path_of(value: Any, what: str) -> bytes:
    """A path as bytes in the file system's encoding (os.fsencode)."""
    if isinstance(value, (str, bytes, os.PathLike)):
        path = os.fsencode(value)
        if b"\0" in path:
            raise ValueError(f"{what}: a path cannot hold a NUL character")
        return path
    raise TypeError(f"{what} must be a path (str, bytes or os.PathLike), not {type(value).__name__}")


def optional_path(value: Any, what: str) -> Optional[bytes]:
    return None if value is None else path_of(value, what)


def flag(value: Any, what: str) -> bool:
    """A bool argument (bool or numpy.bool_)."""
    if isinstance(value, (bool, np.bool_)):
        return bool(value)
    raise TypeError(f"{what} must be True or False, not {type(value).__name__}")


def is_real(value: Any) -> bool:
    """A real number: int, float, a numpy integer or floating value, any
    numbers.Real; not a bool, a complex number or a date."""
    if isinstance(value, (bool, np.bool_)):
        return False
    if isinstance(value, np.ndarray):
        return value.ndim == 0 and value.dtype.kind in "iuf"
    return isinstance(value, (numbers.Real, np.integer, np.floating))


def real(value: Any, what: str) -> float:
    """A real argument as a float (a finite or infinite double)."""
    if not is_real(value):
        raise TypeError(f"{what} must be a real number, not {type(value).__name__}")
    try:
        return float(value)
    except OverflowError:
        raise ValueError(f"{what} is too large for a 64-bit real") from None


def integer(value: Any, what: str, low: int, high: int) -> int:
    """An integer argument within low to high."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, (numbers.Integral, np.integer)):
        raise TypeError(f"{what} must be an integer, not {type(value).__name__}")
    n = int(value)
    if not low <= n <= high:
        raise ValueError(f"{what} must be {low} to {high}, not {n}")
    return n


def progress_of(progress: Any) -> Optional[Progress]:
    """None, or a callable progress(done, total, text)."""
    if progress is None or callable(progress):
        return progress  # type: ignore[no-any-return]
    raise TypeError(f"progress must be a callable progress(done, total, text) or None, not "
                    f"{type(progress).__name__}")


def frozen(a: Array) -> Array:
    """The array, read-only."""
    a.flags.writeable = False
    return a


def owned(*classes: type) -> None:
    """The classes are shown as the package's own (tarvex.RunError)."""
    for c in classes:
        c.__module__ = _package


owned(Ending, RunError, InputNotFound, InputUnreadable, InputRejected, OutputError, DirectoryInUse, RunOutOfMemory,
      RunWarning)
