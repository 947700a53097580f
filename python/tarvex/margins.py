"""tarvex.margins: the heat shield sized to a margin.

Heat shields are not sized to one nominal case: the heating, the material's
properties and the initial and sink temperatures are known to some tens of
per cent. This module describes such uncertain inputs (:class:`Factor` on,
:class:`Offset` to, one member of the group D2430 or several that share one
draw), samples them (Monte Carlo, Latin hypercube or Sobol, reproducible bit
for bit from a seed), sizes every sample (:func:`size_distribution`, on a
thread pool, any ``concurrent.futures.Executor`` or a Dask client) and
returns, per station, the thickness that a required reliability demands
with its confidence interval, the nominal profile and the margin, the
root-sum-square margin of one-at-a-time sizings, each input's share and the
mass of the layer. ``tarvex-margins`` is the same from the command line.

Units are those of the input (the examples: m, s, K, kg, W, J).
"""

from __future__ import annotations

import concurrent.futures
import csv
import dataclasses
import math
import os
import tomllib
import warnings
from typing import Any, Callable, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
from scipy import stats
from scipy.stats import qmc

from . import RunError, RunWarning, SizingStart
from . import first_case as _first_case
from . import interrupt as _interrupt
from . import size as _size
from ._runs import input_of

__all__ = ["Distribution", "Normal", "LogNormal", "Uniform", "Triangular", "TruncatedNormal", "Factor", "Offset",
           "Uncertain", "METHODS", "draws", "load", "loads", "Study", "StudyInterrupted", "size_distribution",
           "quantile_interval", "layer_mass"]

Array = np.ndarray

# A sample that is not sized, or whose back face still rises at the end, is a
# status of the study, not a warning of each sizing (a filter of the sizings
# of this module alone: catch_warnings is not safe in the threads of a pool).
def _quiet_sizings() -> None:
    warnings.filterwarnings("ignore", category=RunWarning, module=r"tarvex\.margins\Z")


# ---------------------------------------------------------------- distributions

class Distribution:
    """A distribution of one uncertain quantity: its mean, standard deviation
    and inverse distribution function (the sampling maps uniform numbers in
    (0, 1) through it)."""

    kind = ""

    def ppf(self, u: Array) -> Array:
        """The values at the probabilities u (0 < u < 1)."""
        raise NotImplementedError

    @property
    def mean(self) -> float:
        raise NotImplementedError

    @property
    def std(self) -> float:
        raise NotImplementedError

    def parameters(self) -> Dict[str, float]:
        """The parameters by their names in the TOML file."""
        return {f.name: getattr(self, f.name) for f in dataclasses.fields(self)}  # type: ignore[arg-type]

    def describe(self) -> str:
        """"normal(mean=1, sd=0.1)": the kind with its parameters."""
        return self.kind + "(" + ", ".join(f"{k}={v:g}" for k, v in self.parameters().items()) + ")"


def _positive(value: float, what: str) -> float:
    value = float(value)
    if not (math.isfinite(value) and value > 0):
        raise ValueError(f"{what} must be a positive finite number, not {value!r}")
    return value


def _finite(value: float, what: str) -> float:
    value = float(value)
    if not math.isfinite(value):
        raise ValueError(f"{what} must be a finite number, not {value!r}")
    return value


@dataclasses.dataclass(frozen=True)
class Normal(Distribution):
    """Normal with the given mean and standard deviation sd."""

    mean_: float
    sd: float
    kind = "normal"

    def __init__(self, mean: float, sd: float) -> None:
        object.__setattr__(self, "mean_", _finite(mean, "normal: mean"))
        object.__setattr__(self, "sd", _positive(sd, "normal: sd"))

    def ppf(self, u: Array) -> Array:
        return self.mean_ + self.sd * stats.norm.ppf(u)

    @property
    def mean(self) -> float:
        return self.mean_

    @property
    def std(self) -> float:
        return self.sd

    def parameters(self) -> Dict[str, float]:
        return {"mean": self.mean_, "sd": self.sd}


@dataclasses.dataclass(frozen=True)
class LogNormal(Distribution):
    """Lognormal: ln X is normal with mean mu and standard deviation sigma
    (the median is exp(mu); for a factor, mu = 0 puts the median at 1)."""

    mu: float
    sigma: float
    kind = "lognormal"

    def __init__(self, mu: float, sigma: float) -> None:
        object.__setattr__(self, "mu", _finite(mu, "lognormal: mu"))
        object.__setattr__(self, "sigma", _positive(sigma, "lognormal: sigma"))

    def ppf(self, u: Array) -> Array:
        return np.exp(self.mu + self.sigma * stats.norm.ppf(u))

    @property
    def mean(self) -> float:
        return math.exp(self.mu + self.sigma ** 2 / 2)

    @property
    def std(self) -> float:
        return self.mean * math.sqrt(math.expm1(self.sigma ** 2))


@dataclasses.dataclass(frozen=True)
class Uniform(Distribution):
    """Uniform between low and high."""

    low: float
    high: float
    kind = "uniform"

    def __init__(self, low: float, high: float) -> None:
        low, high = _finite(low, "uniform: low"), _finite(high, "uniform: high")
        if not low < high:
            raise ValueError(f"uniform: low {low!r} must be below high {high!r}")
        object.__setattr__(self, "low", low)
        object.__setattr__(self, "high", high)

    def ppf(self, u: Array) -> Array:
        return self.low + (self.high - self.low) * np.asarray(u, dtype=float)

    @property
    def mean(self) -> float:
        return (self.low + self.high) / 2

    @property
    def std(self) -> float:
        return (self.high - self.low) / math.sqrt(12.0)


@dataclasses.dataclass(frozen=True)
class Triangular(Distribution):
    """Triangular from low through its mode to high."""

    low: float
    mode: float
    high: float
    kind = "triangular"

    def __init__(self, low: float, mode: float, high: float) -> None:
        low, mode, high = (_finite(v, f"triangular: {n}") for v, n in ((low, "low"), (mode, "mode"), (high, "high")))
        if not (low <= mode <= high and low < high):
            raise ValueError(f"triangular: needs low <= mode <= high and low < high, not {low!r}, {mode!r}, {high!r}")
        object.__setattr__(self, "low", low)
        object.__setattr__(self, "mode", mode)
        object.__setattr__(self, "high", high)

    def ppf(self, u: Array) -> Array:
        c = (self.mode - self.low) / (self.high - self.low)
        return stats.triang.ppf(u, c, loc=self.low, scale=self.high - self.low)

    @property
    def mean(self) -> float:
        return (self.low + self.mode + self.high) / 3

    @property
    def std(self) -> float:
        a, c, b = self.low, self.mode, self.high
        return math.sqrt((a * a + b * b + c * c - a * b - a * c - b * c) / 18)


@dataclasses.dataclass(frozen=True)
class TruncatedNormal(Distribution):
    """A normal of the given mean and sd cut to [low, high] (its mean and
    standard deviation are those of the cut distribution)."""

    mean_: float
    sd: float
    low: float
    high: float
    kind = "truncated-normal"

    def __init__(self, mean: float, sd: float, low: float, high: float) -> None:
        object.__setattr__(self, "mean_", _finite(mean, "truncated-normal: mean"))
        object.__setattr__(self, "sd", _positive(sd, "truncated-normal: sd"))
        low, high = float(low), float(high)
        if not low < high or math.isnan(low) or math.isnan(high):
            raise ValueError(f"truncated-normal: low {low!r} must be below high {high!r}")
        object.__setattr__(self, "low", low)
        object.__setattr__(self, "high", high)

    def _dist(self) -> Any:
        return stats.truncnorm((self.low - self.mean_) / self.sd, (self.high - self.mean_) / self.sd,
                               loc=self.mean_, scale=self.sd)

    def ppf(self, u: Array) -> Array:
        return self._dist().ppf(u)

    @property
    def mean(self) -> float:
        return float(self._dist().mean())

    @property
    def std(self) -> float:
        return float(self._dist().std())

    def parameters(self) -> Dict[str, float]:
        return {"mean": self.mean_, "sd": self.sd, "low": self.low, "high": self.high}


_KINDS: Dict[str, Any] = {"normal": Normal, "lognormal": LogNormal, "uniform": Uniform, "triangular": Triangular,
                          "truncated-normal": TruncatedNormal}


# ---------------------------------------------------------------- uncertain inputs

class Uncertain:
    """An uncertain quantity: one draw of its distribution applied to one or
    more members of the first case's group (several members that are one
    physical quantity share the draw, e.g. both conductivity tables)."""

    how = ""

    def __init__(self, members: Union[str, Sequence[str]], distribution: Distribution, name: Optional[str] = None):
        names = (members,) if isinstance(members, str) else tuple(members)
        if not names or not all(isinstance(m, str) and m for m in names):
            raise ValueError(f"{type(self).__name__}: give one member or several, not {members!r}")
        if len(set(n.lower() for n in names)) != len(names):
            raise ValueError(f"{type(self).__name__}: a member given twice in {members!r}")
        if not isinstance(distribution, Distribution):
            raise TypeError(f"{type(self).__name__}: {distribution!r} is no distribution")
        self.members: Tuple[str, ...] = tuple(n.lower() for n in names)
        self.distribution = distribution
        self.name = name if name is not None else "+".join(self.members)

    @property
    def nominal(self) -> float:
        """The draw that leaves the input as it is: 1 for a factor, 0 for an offset."""
        raise NotImplementedError

    def apply(self, value: Array, draw: float) -> Array:
        """The member's values under the draw."""
        raise NotImplementedError

    def describe(self) -> str:
        return f"{self.how} on {', '.join(self.members)}: {self.distribution.describe()}"

    def __repr__(self) -> str:
        members = self.members[0] if len(self.members) == 1 else list(self.members)
        return f"{type(self).__name__}({members!r}, {self.distribution!r})"

    def __eq__(self, other: object) -> bool:
        return (type(self) is type(other) and self.members == other.members  # type: ignore[attr-defined]
                and self.distribution == other.distribution and self.name == other.name)  # type: ignore[attr-defined]

    def __hash__(self) -> int:
        return hash((type(self), self.members, self.distribution, self.name))


class Factor(Uncertain):
    """Every value of the members multiplied by the draw:
    ``Factor("qctab", Normal(1.0, 0.10))``."""

    how = "factor"

    @property
    def nominal(self) -> float:
        return 1.0

    def apply(self, value: Array, draw: float) -> Array:
        return np.asarray(value, dtype=float) * draw


class Offset(Uncertain):
    """The draw added to every value of the members: ``Offset("t", Normal(0, 5))``
    (the initial temperatures 5 K up or down)."""

    how = "offset"

    @property
    def nominal(self) -> float:
        return 0.0

    def apply(self, value: Array, draw: float) -> Array:
        return np.asarray(value, dtype=float) + draw


def _uncertain_list(uncertain: Iterable[Uncertain]) -> Tuple[Uncertain, ...]:
    items = tuple(uncertain)
    if not items:
        raise ValueError("give at least one uncertain input")
    for u in items:
        if not isinstance(u, Uncertain):
            raise TypeError(f"{u!r} is no Factor or Offset")
    seen: Dict[str, str] = {}
    for u in items:
        for m in u.members:
            if m in seen:
                raise ValueError(f"{m} is uncertain twice ({seen[m]} and {u.name}): give it one draw")
            seen[m] = u.name
    return items


# ---------------------------------------------------------------- sampling

METHODS = ("monte-carlo", "lhs", "sobol")

# Probabilities are kept off 0 and 1, where unbounded distributions have no value.
_EDGE = 2.0 ** -54


def units(method: str, samples: int, dimensions: int, seed: int) -> Array:
    """Uniform numbers in (0, 1), shape (samples, dimensions), by the method:
    "monte-carlo" (numpy's PCG64 from the seed), "lhs" (a Latin hypercube,
    scipy.stats.qmc, one stratum per sample in each dimension) or "sobol"
    (scrambled Sobol points, scipy.stats.qmc; a power of 2 of samples keeps
    their balance). The same arguments give the same bits."""
    samples, dimensions = int(samples), int(dimensions)
    if samples < 1 or dimensions < 1:
        raise ValueError("samples and dimensions must be at least 1")
    rng = np.random.default_rng(int(seed))
    if method == "monte-carlo":
        u = rng.random((samples, dimensions))
    elif method == "lhs":
        u = qmc.LatinHypercube(d=dimensions, seed=rng).random(samples)
    elif method == "sobol":
        sampler = qmc.Sobol(d=dimensions, scramble=True, seed=rng)
        with np.errstate(all="ignore"):
            import warnings
            with warnings.catch_warnings():
                warnings.simplefilter("ignore", UserWarning)  # balance needs a power of 2: said in the docs
                u = sampler.random(samples)
    else:
        raise ValueError(f"method must be one of {', '.join(METHODS)}, not {method!r}")
    return np.clip(u, _EDGE, 1.0 - _EDGE)


def draws(uncertain: Sequence[Uncertain], samples: int, method: str = "lhs", seed: int = 0) -> Array:
    """The draws of every sample, shape (samples, len(uncertain)): each column
    the inverse distribution function of its input at the sampled
    probabilities."""
    items = _uncertain_list(uncertain)
    u = units(method, samples, len(items), seed)
    return np.column_stack([np.asarray(item.distribution.ppf(u[:, j]), dtype=float) for j, item in enumerate(items)])


# ---------------------------------------------------------------- TOML

def _distribution_of(table: Mapping[str, Any], where: str) -> Distribution:
    kind = table.get("distribution")
    if kind not in _KINDS:
        raise ValueError(f"{where}: distribution must be one of {', '.join(_KINDS)}, not {kind!r}")
    names = {"normal": ("mean", "sd"), "lognormal": ("mu", "sigma"), "uniform": ("low", "high"),
             "triangular": ("low", "mode", "high"), "truncated-normal": ("mean", "sd", "low", "high")}[kind]
    unknown = sorted(set(table) - set(names) - {"distribution", "factor", "offset", "name"})
    if unknown:
        raise ValueError(f"{where}: {', '.join(unknown)} is no parameter of a {kind} distribution "
                         f"(it takes {', '.join(names)})")
    missing = [n for n in names if n not in table]
    if missing:
        raise ValueError(f"{where}: a {kind} distribution needs {', '.join(missing)}")
    for n in names:
        if isinstance(table[n], bool) or not isinstance(table[n], (int, float)):
            raise ValueError(f"{where}: {n} must be a number, not {table[n]!r}")
    try:
        return _KINDS[kind](*(table[n] for n in names))
    except ValueError as e:
        raise ValueError(f"{where}: {e}") from None


@dataclasses.dataclass(frozen=True)
class Description:
    """A study as a TOML file describes it: the uncertain inputs, and the
    method, samples, reliability and seed where it gives them (None where not)."""

    uncertain: Tuple[Uncertain, ...]
    method: Optional[str] = None
    samples: Optional[int] = None
    reliability: Optional[float] = None
    seed: Optional[int] = None


def loads(text: str) -> Description:
    """A study's description from TOML text::

        method = "lhs"          # monte-carlo, lhs or sobol (optional)
        samples = 1000          # (optional)
        reliability = 0.9987    # (optional)
        seed = 1                # (optional)

        [[uncertain]]
        factor = "qctab"        # or offset = "t"; a list shares one draw
        distribution = "normal"
        mean = 1.0
        sd = 0.10

        [[uncertain]]
        factor = ["ckxitab", "cketatb"]
        distribution = "uniform"
        low = 0.9
        high = 1.1

    Raises ValueError naming what it cannot take."""
    try:
        doc = tomllib.loads(text)
    except tomllib.TOMLDecodeError as e:
        raise ValueError(f"not TOML: {e}") from None
    unknown = sorted(set(doc) - {"method", "samples", "reliability", "seed", "uncertain"})
    if unknown:
        raise ValueError(f"{', '.join(unknown)}: not a setting of a study (method, samples, reliability, seed, "
                         f"[[uncertain]])")
    entries = doc.get("uncertain")
    if not isinstance(entries, list) or not entries:
        raise ValueError("no [[uncertain]] input")
    items: List[Uncertain] = []
    for k, table in enumerate(entries, 1):
        where = f"[[uncertain]] {k}"
        if not isinstance(table, dict):
            raise ValueError(f"{where}: not a table")
        hows = [h for h in ("factor", "offset") if h in table]
        if len(hows) != 1:
            raise ValueError(f"{where}: give factor = MEMBER(S) or offset = MEMBER(S), one of them")
        members = table[hows[0]]
        if not (isinstance(members, str) or (isinstance(members, list) and all(isinstance(m, str) for m in members))):
            raise ValueError(f"{where}: {hows[0]} must name a member or a list of members, not {members!r}")
        name = table.get("name")
        if name is not None and not isinstance(name, str):
            raise ValueError(f"{where}: name must be a string")
        cls = Factor if hows[0] == "factor" else Offset
        items.append(cls(members, _distribution_of(table, where), name))
    method = doc.get("method")
    if method is not None and method not in METHODS:
        raise ValueError(f"method must be one of {', '.join(METHODS)}, not {method!r}")
    samples = doc.get("samples")
    if samples is not None and (isinstance(samples, bool) or not isinstance(samples, int) or samples < 1):
        raise ValueError(f"samples must be a positive integer, not {samples!r}")
    reliability = doc.get("reliability")
    if reliability is not None and (isinstance(reliability, bool) or not isinstance(reliability, (int, float))
                                    or not 0 < reliability < 1):
        raise ValueError(f"reliability must lie between 0 and 1, not {reliability!r}")
    seed = doc.get("seed")
    if seed is not None and (isinstance(seed, bool) or not isinstance(seed, int) or seed < 0):
        raise ValueError(f"seed must be a non-negative integer, not {seed!r}")
    return Description(_uncertain_list(items), method, samples, None if reliability is None else float(reliability),
                       seed)


def load(path: Union[str, os.PathLike]) -> Description:
    """:func:`loads` of a file."""
    with open(path, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        raise ValueError(f"{os.fsdecode(path)}: not UTF-8 text") from None
    try:
        return loads(text)
    except ValueError as e:
        raise ValueError(f"{os.fsdecode(path)}: {e}") from None


# ---------------------------------------------------------------- statistics

def quantile_interval(values: Array, reliability: float, confidence: float = 0.95) -> Tuple[float, float, float]:
    """The reliability quantile of the values and its distribution-free
    confidence interval from order statistics.

    The estimate is the order statistic x_(k), k = ceil(n p): the smallest
    value that at least a part p of the samples do not exceed. The interval
    [x_(r), x_(s)] holds the true quantile with a probability of at least the
    confidence, the number of samples below it being binomial (n, p):
    r = the largest with P(B <= r - 1) <= (1 - c)/2, s = the smallest with
    P(B <= s - 1) >= (1 + c)/2. Where s would exceed n, too few samples lie
    above the quantile to bound it, and the upper end is inf; likewise the
    lower end is -inf where r < 1. Values that are inf (samples that could
    not be sized: thicker than the bound) sort above every other.
    """
    x = np.sort(np.asarray(values, dtype=float))
    n = x.size
    if n == 0:
        raise ValueError("no values")
    p, c = float(reliability), float(confidence)
    if not 0 < p < 1 or not 0 < c < 1:
        raise ValueError("the reliability and the confidence must lie between 0 and 1")
    k = min(n, max(1, math.ceil(n * p - 1e-9)))
    cdf = stats.binom.cdf(np.arange(n + 1), n, p)  # P(B <= j), j = 0 .. n
    lows = np.nonzero(cdf <= (1 - c) / 2)[0]
    r = int(lows.max()) + 1 if lows.size else 0
    s = int(np.nonzero(cdf >= (1 + c) / 2)[0].min()) + 1
    low = -math.inf if r < 1 else float(x[r - 1])
    high = math.inf if s > n else float(x[s - 1])
    return float(x[k - 1]), low, high


def layer_mass(density: float, thickness: Array, x: Array, back_radius: Array, radius_of_curvature: Array,
               cos_theta: Array, revolution: bool) -> Tuple[Array, float]:
    """The mass of the layer: per station its areal mass rho delta (kg/m2),
    and the whole layer (kg; per unit width for a plane body, kg/m).

    The volume of the layer in the body's coordinates is the integral of
    h1 h3 dy dx over the heights 0 < y < delta(x) above the back face and the
    surface distance x, h1 = 1 + y/r and h3 = rs + y cos(theta) the scale
    factors of the program (r the radius of curvature, rs the back face's
    distance from the axis). Across the layer it is exact:
    rs delta + (rs/r + cos theta) delta^2/2 + cos(theta) delta^3/(3 r) per
    unit of x and of azimuth; along the surface the trapezoidal rule over the
    evenly spaced stations. A body of revolution (cordsy = 0) turns it by
    2 pi; a plane body gives it per unit width with h3 = 1 (the program's h3
    of a plane body is its own scale, and rs = 1, theta = 90 deg make it 1).
    """
    delta = np.asarray(thickness, dtype=float)
    x = np.asarray(x, dtype=float)
    areal = density * delta
    r = np.asarray(radius_of_curvature, dtype=float)
    inv_r = np.where(np.isfinite(r) & (r != 0), 1.0 / np.where(r == 0, 1.0, r), 0.0)
    if revolution:
        rs = np.asarray(back_radius, dtype=float)
        c = np.asarray(cos_theta, dtype=float)
        across = rs * delta + (rs * inv_r + c) * delta ** 2 / 2 + c * inv_r * delta ** 3 / 3
        scale = 2 * math.pi
    else:
        across = delta + inv_r * delta ** 2 / 2
        scale = 1.0
    if x.size < 2:
        return areal, float("nan")
    total = density * scale * float(np.sum((across[1:] + across[:-1]) / 2 * np.diff(x)))
    return areal, total


def _ranks(v: Array) -> Array:
    return stats.rankdata(v, method="average")


def rank_correlation(draws_: Array, thickness: Array) -> Array:
    """Spearman's rank correlation of each input's draws with each station's
    thickness, shape (inputs, stations); NaN where either does not vary.
    Samples that could not be sized (inf) rank above every other."""
    d = np.asarray(draws_, dtype=float)
    t = np.asarray(thickness, dtype=float)
    out = np.full((d.shape[1], t.shape[1]), np.nan)
    for j in range(d.shape[1]):
        rj = _ranks(d[:, j])
        for n in range(t.shape[1]):
            rn = _ranks(t[:, n])
            if np.ptp(rj) > 0 and np.ptp(rn) > 0:
                out[j, n] = float(np.corrcoef(rj, rn)[0, 1])
    return out


# ---------------------------------------------------------------- the sizings of a study

# Where a sample's search starts: tarvex's own start of a sizing near the
# answer (a profile, or the uniform factor, with the slopes of the back faces
# to the logarithm of the thickness).
Start = SizingStart


@dataclasses.dataclass(frozen=True)
class Sized:
    """What a sizing of a sample gave: its status (0 sized, 1 sized with a
    back face still rising at the end of the run, 2 not sized), the profile
    (None when not sized), the search runs, why it did not end with status 0
    (or ""), and the start that it leaves for a nearby case."""

    status: int
    profile: Optional[Tuple[float, ...]]
    runs: int
    why: str = ""
    next: Optional[Start] = None


# A sizer sizes the input with some members set (by name: their whole values)
# from a start (None: from the input's profile); it must be picklable to run
# on processes or a Dask cluster.
Sizer = Callable[[Mapping[str, Array], Optional[Start]], Sized]


def _sized_task(sizer: Sizer, assignments: Mapping[str, Array], start: Optional[Start]) -> Sized:
    return sizer(assignments, start)


class StudyInterrupted(KeyboardInterrupt):
    """A study stopped by Ctrl-C (or :func:`tarvex.interrupt`): ``study``
    holds the samples sized until then (``study.complete`` is False)."""

    def __init__(self, study: "Study") -> None:
        super().__init__(f"the study was interrupted after {study.done} of {study.samples} samples")
        self.study = study


# The samples are sized in waves of fixed sizes (whatever runs them): the
# first from the nominal sizing, every later one from what the waves before
# predict, so that the results do not depend on which sample ended first.
_FIRST_WAVE = 32


def _waves(samples: int) -> List[Tuple[int, int]]:
    """[first, end) of each wave: 32, 64, 128, ... samples, the last one
    taking a rest of less than half the wave before it."""
    out: List[Tuple[int, int]] = []
    start, size = 0, _FIRST_WAVE
    while start < samples:
        end = min(samples, start + size)
        if out and end - start < (out[-1][1] - out[-1][0]) / 2:
            out[-1] = (out[-1][0], end)
        else:
            out.append((start, end))
        start, size = end, size * 2
    return out


def _solve(a: List[List[float]], b: List[List[float]]) -> Optional[List[List[float]]]:
    """a x = b by elimination with partial pivoting, in Python floats (the
    same bits wherever it runs); None when a is singular."""
    n, m = len(a), len(b[0])
    a = [row[:] for row in a]
    b = [row[:] for row in b]
    for k in range(n):
        p = max(range(k, n), key=lambda i: abs(a[i][k]))
        if not abs(a[p][k]) > 0:
            return None
        a[k], a[p] = a[p], a[k]
        b[k], b[p] = b[p], b[k]
        for i in range(k + 1, n):
            f = a[i][k] / a[k][k]
            if f != 0:
                for j in range(k, n):
                    a[i][j] -= f * a[k][j]
                for j in range(m):
                    b[i][j] -= f * b[k][j]
    x = [[0.0] * m for _ in range(n)]
    for k in range(n - 1, -1, -1):
        for j in range(m):
            s = b[k][j] - math.fsum(a[k][i] * x[i][j] for i in range(k + 1, n))
            x[k][j] = s / a[k][k]
    return x


class _Predictor:
    """The logarithm of the sized thickness of each station against the
    standardized draws: least squares, linear or (with enough samples)
    quadratic in them, over the samples sized so far."""

    def __init__(self, z: Array, y: Array) -> None:
        self.coefficients: Optional[List[List[float]]] = None
        self.quadratic = False
        d = z.shape[1]
        count = z.shape[0]
        for quadratic in (True, False):
            p = 1 + d + (d * (d + 1) // 2 if quadratic else 0)
            if count < 3 * p:
                continue
            f = self.features(z, quadratic)
            ft = [list(col) for col in f.T]
            yt = [list(col) for col in y.T]
            ata = [[math.fsum(x * w for x, w in zip(ft[i], ft[j])) for j in range(p)] for i in range(p)]
            aty = [[math.fsum(x * w for x, w in zip(ft[i], yt[j])) for j in range(len(yt))] for i in range(p)]
            # A little ridge keeps the system solvable where draws repeat.
            scale = max(ata[i][i] for i in range(p))
            for i in range(p):
                ata[i][i] += 1e-12 * scale
            solved = _solve(ata, aty)
            if solved is not None:
                self.coefficients, self.quadratic = solved, quadratic
                return

    @staticmethod
    def features(z: Array, quadratic: bool) -> Array:
        cols = [np.ones(z.shape[0])] + [z[:, j] for j in range(z.shape[1])]
        if quadratic:
            cols += [z[:, i] * z[:, j] for i in range(z.shape[1]) for j in range(i, z.shape[1])]
        return np.column_stack(cols)

    def __call__(self, z: Array) -> Optional[List[float]]:
        if self.coefficients is None:
            return None
        f = self.features(z[None, :], self.quadratic)[0]
        c = self.coefficients
        return [math.fsum(f[i] * c[i][j] for i in range(len(c))) for j in range(len(c[0]))]


# ---------------------------------------------------------------- the study

class Study:
    """The result of :func:`size_distribution`.

    Attributes
    ----------
    uncertain : tuple of Factor or Offset
        The uncertain inputs, in the order of the columns of ``draws``.
    method, seed : str, int
        The sampling.
    samples : int
        The samples asked for; ``done`` of them were sized (all, unless the
        study was interrupted: ``complete``).
    reliability, confidence : float
        The reliability of the quantile and the confidence of its interval.
    per_station : bool
        One thickness a station (False: one factor on the input's profile).
    limit, tolerance : float
        The sizing band of the back face, K.
    draws : numpy.ndarray
        (samples, inputs): each sample's draw of each input.
    status : numpy.ndarray
        (samples,): 0 sized, 1 sized with a back face still rising at the
        end of the run, 2 not sized (burnt through at the search's bounds, a
        halted run, a stopped search), -1 not done (interrupted).
    sized : numpy.ndarray
        (samples, stations): each sample's sized thickness, m; inf where it
        was not sized (thicker than the bound), NaN where it was not done.
    runs : numpy.ndarray
        (samples,): the search runs of each sample's sizing.
    reasons : dict
        Why samples were not sized: {reason: count}.
    x : numpy.ndarray
        The stations' distances along the surface, m.
    nominal : numpy.ndarray
        The profile sized for the input as given (every factor 1, offset 0), m.
    quantile, lower, upper : numpy.ndarray
        Per station the thickness at the reliability over the samples done,
        with its confidence interval from order statistics (inf where too
        few samples lie beyond it to bound it), m.
    margin : numpy.ndarray
        quantile - nominal, m.
    per_sd : numpy.ndarray
        (inputs, stations): the thickness per standard deviation of each
        input, from one-at-a-time sizings at its nominal draw +- k standard
        deviations, (sized(+) - sized(-)) / (2 k), m.
    rss_margin : numpy.ndarray
        z sqrt(sum of per_sd^2), z the standard normal quantile of the
        reliability: the classic root-sum-square margin, m.
    rss_share : numpy.ndarray
        (inputs, stations): each input's part of the sum of squares.
    rank_correlation : numpy.ndarray
        (inputs, stations): Spearman's correlation of each input's draws with
        each station's sized thickness.
    areal_mass_nominal, areal_mass_quantile : numpy.ndarray
        rho delta per station, kg/m2.
    mass_nominal, mass_quantile : float
        The whole layer, kg (per unit width for a plane body, kg/m): see
        :func:`layer_mass`.
    revolution : bool
        A body of revolution (the masses are of the whole body).
    """

    def __init__(self, **fields: Any) -> None:
        self.__dict__.update(fields)

    @property
    def complete(self) -> bool:
        return bool(self.done == self.samples)

    @property
    def failed(self) -> int:
        """Samples that could not be sized."""
        return int(np.count_nonzero(self.status == 2))

    @property
    def mean_runs(self) -> float:
        """The mean number of search runs a sample took."""
        done = self.status >= 0
        return float(np.mean(self.runs[done])) if np.any(done) else float("nan")

    def __repr__(self) -> str:
        return (f"<tarvex.margins.Study: {self.done} of {self.samples} samples, {self.failed} not sized, "
                f"reliability {self.reliability}>")

    # -- the report and the records

    def report(self, input_name: str = "") -> List[str]:
        """The lines of tarvex-margins.txt."""
        z = float(stats.norm.ppf(self.reliability))
        lines = [f" tarvex-margins: {input_name}" if input_name else " tarvex-margins",
                 f" Back face at most {self.limit:g} K, sized within {self.tolerance:g} K below it, "
                 + ("one thickness a station" if self.per_station else "one factor on the given profile"),
                 f" {self.method} sampling, {self.samples} samples, seed {self.seed}; reliability {self.reliability:g}"
                 f" (z = {z:.4g}), confidence {self.confidence:g}",
                 "", " Uncertain inputs (nominal: the input as given):"]
        for u in self.uncertain:
            lines.append(f"   {u.name}: {u.describe()}")
        lines += ["", " Thickness, m (quantile: at the reliability over the samples; its interval at the confidence;"
                      " margin: quantile - nominal; RSS: z times the root sum of squares of one-at-a-time sizings at"
                      f" +-{self.rss_k:g} sd)",
                  f" {'station':>7} {'x':>11} {'nominal':>12} {'quantile':>12} {'lower':>12} {'upper':>12}"
                  f" {'margin':>12} {'RSS margin':>12}"]
        for n in range(len(self.nominal)):
            lines.append(f" {n + 1:>7} {self.x[n]:>11.5g} {self.nominal[n]:>12.6g} {_show(self.quantile[n]):>12}"
                         f" {_show(self.lower[n]):>12} {_show(self.upper[n]):>12} {_show(self.margin[n]):>12}"
                         f" {self.rss_margin[n]:>12.4g}")
        lines += ["", " Each input's share of each station's thickness (rank correlation; share of the RSS sum):",
                  f" {'station':>7} " + " ".join(f"{u.name[:21]:>21}" for u in self.uncertain)]
        for n in range(len(self.nominal)):
            lines.append(f" {n + 1:>7} " + " ".join(
                f"{_show(self.rank_correlation[j, n], '.3f'):>10} {self.rss_share[j, n]:>10.3f}"
                for j in range(len(self.uncertain))))
        where = "the whole body of revolution, kg" if self.revolution else "per unit width of the plane body, kg/m"
        lines += ["", f" Mass of the layer ({where}): nominal {self.mass_nominal:.6g}, at the quantile profile "
                      f"{_show(self.mass_quantile, '.6g')}"
                  + (f" ({100 * (self.mass_quantile / self.mass_nominal - 1):+.2f} %)"
                     if math.isfinite(self.mass_quantile) and self.mass_nominal else ""),
                  f" Areal mass, kg/m2: nominal {' '.join(f'{v:.4g}' for v in self.areal_mass_nominal)}",
                  f"   at the quantile {' '.join(_show(v, '.4g') for v in self.areal_mass_quantile)}", ""]
        done = int(np.count_nonzero(self.status >= 0))
        rising = int(np.count_nonzero(self.status == 1))
        lines.append(f" Samples: {done} of {self.samples} done" + ("" if self.complete else " (interrupted)")
                     + f", {done - self.failed} sized ({rising} with a back face still rising at the end of the run),"
                     f" {self.failed} not sized (counted as thicker than any bound)")
        for why, count in sorted(self.reasons.items(), key=lambda kv: (-kv[1], kv[0])):
            lines.append(f"   {count} x {why}")
        lines.append(f" Search runs: {self.mean_runs:.2f} a sample on average, {int(np.sum(self.runs[self.status >= 0]))}"
                     f" in all; the nominal sizing {self.nominal_runs}")
        return lines

    def write_csv(self, path: Union[str, os.PathLike]) -> None:
        """tarvex-margins.csv: a record per sample, its draws, status, search
        runs and sized thickness of each station (inf: not sized; empty: not done)."""
        with open(path, "w", newline="") as f:
            w = csv.writer(f, lineterminator="\n")
            w.writerow(["sample"] + [u.name for u in self.uncertain] + ["status", "runs"]
                       + [f"delta{n + 1}" for n in range(len(self.nominal))])
            for i in range(self.samples):
                done = self.status[i] >= 0
                w.writerow([i + 1] + [repr(float(v)) for v in self.draws[i]]
                           + ([int(self.status[i]), int(self.runs[i])] if done else ["", ""])
                           + ([repr(float(v)) if math.isfinite(v) else "inf" for v in self.sized[i]]
                              if done else [""] * len(self.nominal)))


def _show(v: float, fmt: str = ".6g") -> str:
    if math.isnan(v):
        return "-"
    if math.isinf(v):
        return "inf" if v > 0 else "-inf"
    return format(v, fmt)


def _study(sizer: Sizer, uncertain: Sequence[Uncertain], values: Mapping[str, Array], geometry: Mapping[str, Any],
           samples: int, reliability: float, per_station: bool, limit: float, tolerance: float,
           executor: Any = None, progress: Optional[Callable[[int, int], Any]] = None, seed: int = 0,
           method: str = "lhs", confidence: float = 0.95, rss_k: float = 1.0,
           interrupt: Optional[Callable[[], Any]] = None) -> Study:
    """The study on a sizer: values are the members' values as the input's
    first case gives them (every uncertain member), geometry the stations'
    (x, back_radius, radius_of_curvature, cos_theta, density, revolution)."""
    items = _uncertain_list(uncertain)
    for u in items:
        for m in u.members:
            if m not in values:
                raise ValueError(f"{m} is no member of the input's group")
    samples = int(samples)
    if samples < 1:
        raise ValueError(f"samples must be at least 1, not {samples}")
    if not 0 < reliability < 1:
        raise ValueError(f"reliability must lie between 0 and 1, not {reliability!r}")
    if not (math.isfinite(rss_k) and rss_k > 0):
        raise ValueError(f"rss_k must be positive, not {rss_k!r}")
    d = len(items)
    x_draws = draws(items, samples, method, seed)
    nominal_draw = np.array([u.nominal for u in items])
    sd = np.array([u.distribution.std for u in items])

    def assignments(draw: Array) -> Dict[str, Array]:
        out: Dict[str, Array] = {}
        for u, v in zip(items, draw):
            for m in u.members:
                out[m] = u.apply(values[m], float(v))
        return out

    nominal = sizer({}, None)
    if nominal.status not in (0, 1) or nominal.profile is None:
        raise ValueError(f"the input as given cannot be sized: {nominal.why}")
    start0 = nominal.next
    l = len(nominal.profile)
    nominal_profile = np.array(nominal.profile)

    pool = executor if executor is not None else concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1)
    own = executor is None
    status = np.full(samples, -1, dtype=np.int64)
    sized = np.full((samples, l), np.nan)
    runs = np.zeros(samples, dtype=np.int64)
    reasons: Dict[str, int] = {}
    rss_points = np.full((d, 2, l), np.nan)
    total = samples + 2 * d
    finished = 0
    fit_z: List[Array] = []
    fit_y: List[Array] = []

    def z_of(draw: Array) -> Array:
        return (draw - nominal_draw) / sd

    def target(profile: Sequence[float]) -> Array:
        return np.log(np.array(profile)) if per_station else np.array([math.log(profile[0] / nominal_profile[0])])

    fit_z.append(np.zeros(d))
    fit_y.append(target(nominal.profile))

    def start_for(draw: Array, predictor: Optional[_Predictor]) -> Optional[Start]:
        if start0 is None:
            return None
        guess = predictor(z_of(draw)) if predictor is not None else None
        if guess is None:
            return start0
        if per_station:
            # Not further than a factor of 2 from the nominal profile.
            u = [min(max(g, math.log(p) - math.log(2)), math.log(p) + math.log(2))
                 for g, p in zip(guess, nominal_profile)]
            return Start(tuple(math.exp(v) for v in u), start0.factor, start0.slopes)
        f = min(max(guess[0], -math.log(2)), math.log(2))
        return Start(start0.profile, start0.factor * math.exp(f), start0.slopes)

    def record(i: int, r: Sized) -> None:
        if r.status in (0, 1) and r.profile is not None:
            sized[i] = r.profile
            status[i] = r.status
            fit_z.append(z_of(x_draws[i]))
            fit_y.append(target(r.profile))
        else:
            sized[i] = math.inf
            status[i] = 2
            reasons[r.why] = reasons.get(r.why, 0) + 1
        runs[i] = r.runs

    def tell() -> None:
        if progress is not None:
            progress(finished, total)

    pending: List[Any] = []
    try:
        tell()
        rss_tasks = []
        for j, u in enumerate(items):
            for side, sign in enumerate((1.0, -1.0)):
                draw = nominal_draw.copy()
                draw[j] = u.nominal + sign * rss_k * sd[j]
                rss_tasks.append(((j, side, draw), pool.submit(_sized_task, sizer, assignments(draw), start0)))
        pending = [f for _, f in rss_tasks]
        predictor: Optional[_Predictor] = None
        for w, (lo, hi) in enumerate(_waves(samples)):
            futures = [(i, pool.submit(_sized_task, sizer, assignments(x_draws[i]), start_for(x_draws[i], predictor)))
                       for i in range(lo, hi)]
            pending += [f for _, f in futures]
            if w == 0:
                for (j, side, draw), f in rss_tasks:
                    r = f.result()
                    if r.status in (0, 1) and r.profile is not None:
                        rss_points[j, side] = r.profile
                        fit_z.append(z_of(draw))
                        fit_y.append(target(r.profile))
                    else:
                        rss_points[j, side] = math.inf
                    finished += 1
                    tell()
            for i, f in futures:
                record(i, f.result())
                finished += 1
                tell()
            predictor = _Predictor(np.array(fit_z), np.array(fit_y))
        pending = []
    except KeyboardInterrupt:
        for f in pending:
            f.cancel()
        if interrupt is not None:
            interrupt()
        for f in pending:
            try:
                if not f.cancelled():
                    f.result()
            except BaseException:
                pass
        raise StudyInterrupted(_summary(items, x_draws, status, sized, runs, reasons, rss_points, nominal,
                                        geometry, method, seed, reliability, confidence, per_station, limit,
                                        tolerance, rss_k)) from None
    finally:
        if own:
            pool.shutdown(wait=True)
    return _summary(items, x_draws, status, sized, runs, reasons, rss_points, nominal, geometry, method, seed,
                    reliability, confidence, per_station, limit, tolerance, rss_k)


def _summary(items: Tuple[Uncertain, ...], x_draws: Array, status: Array, sized: Array, runs: Array,
             reasons: Dict[str, int], rss_points: Array, nominal: Sized, geometry: Mapping[str, Any], method: str,
             seed: int, reliability: float, confidence: float, per_station: bool, limit: float, tolerance: float,
             rss_k: float) -> Study:
    l = sized.shape[1]
    done = status >= 0
    nominal_profile = np.array(nominal.profile)
    quantile, lower, upper = (np.full(l, np.nan) for _ in range(3))
    if np.any(done):
        for n in range(l):
            quantile[n], lower[n], upper[n] = quantile_interval(sized[done, n], reliability, confidence)
    per_sd = (rss_points[:, 0, :] - rss_points[:, 1, :]) / (2 * rss_k)
    z = float(stats.norm.ppf(reliability))
    squares = per_sd ** 2
    total = np.sum(squares, axis=0)
    with np.errstate(invalid="ignore", divide="ignore"):
        share = np.where(total > 0, squares / np.where(total > 0, total, 1.0), np.nan)
    rss_margin = z * np.sqrt(total)
    corr = rank_correlation(x_draws[done], sized[done]) if np.count_nonzero(done) > 2 else np.full((len(items), l),
                                                                                                     np.nan)
    density = float(geometry["density"])
    args = (geometry["x"], geometry["back_radius"], geometry["radius_of_curvature"], geometry["cos_theta"],
            bool(geometry["revolution"]))
    areal_nominal, mass_nominal = layer_mass(density, nominal_profile, *args)
    with np.errstate(invalid="ignore"):
        areal_quantile, mass_quantile = layer_mass(density, quantile, *args)
    frozen = {}
    for name, a in (("draws", x_draws), ("status", status), ("sized", sized), ("runs", runs),
                    ("x", np.asarray(geometry["x"], dtype=float)), ("nominal", nominal_profile),
                    ("quantile", quantile), ("lower", lower), ("upper", upper), ("margin", quantile - nominal_profile),
                    ("per_sd", per_sd), ("rss_margin", rss_margin), ("rss_share", share), ("rank_correlation", corr),
                    ("areal_mass_nominal", areal_nominal), ("areal_mass_quantile", areal_quantile)):
        a = np.array(a)
        a.setflags(write=False)
        frozen[name] = a
    return Study(uncertain=items, method=method, seed=seed, samples=len(status), done=int(np.count_nonzero(done)),
                 reliability=reliability, confidence=confidence, per_station=per_station, limit=limit,
                 tolerance=tolerance, rss_k=rss_k, reasons=dict(reasons), mass_nominal=mass_nominal,
                 mass_quantile=mass_quantile, revolution=bool(geometry["revolution"]), nominal_runs=nominal.runs,
                 **frozen)


# ---------------------------------------------------------------- pictures

def _pyplot() -> Any:
    import matplotlib
    if not os.environ.get("DISPLAY") and matplotlib.get_backend().lower() not in ("agg", "module://matplotlib_inline.backend_inline"):
        matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


def _critical(study: Study) -> int:
    """The station whose margin is the largest (0-based)."""
    margin = np.where(np.isfinite(study.margin), study.margin, np.inf)
    return int(np.argmax(margin)) if np.any(np.isfinite(study.margin)) else 0


def _station_index(study: Study, station: int) -> int:
    """The 0-based index of a station number (1 to the number of stations);
    a ValueError for any other."""
    if not 1 <= station <= len(study.nominal):
        raise ValueError(f"station {station}: the stations are numbered 1 to {len(study.nominal)}")
    return station - 1


def figure_distribution(study: Study, stations: Optional[Sequence[int]] = None) -> Any:
    """Per station the empirical distribution of the sized thickness (the
    part of the samples at or below each thickness), with the nominal
    thickness and the quantile marked: a matplotlib Figure. stations: the
    station numbers (default: the first, the one of the largest margin, the
    last)."""
    plt = _pyplot()
    l = len(study.nominal)
    chosen = sorted(set(stations if stations is not None else (1, _critical(study) + 1, l)))
    for n in chosen:
        _station_index(study, n)
    fig, axes = plt.subplots(1, len(chosen), figsize=(4.2 * len(chosen), 4.2), squeeze=False, sharey=True)
    done = study.status >= 0
    for ax, n in zip(axes[0], chosen):
        v = np.sort(study.sized[done, n - 1])
        finite = v[np.isfinite(v)]
        p = np.arange(1, v.size + 1) / max(v.size, 1)
        ax.step(finite * 1e3, p[:finite.size], where="post", color="tab:blue", label=f"{finite.size} sized samples")
        ax.axvline(study.nominal[n - 1] * 1e3, color="black", linestyle="--", linewidth=1,
                   label=f"nominal {study.nominal[n - 1] * 1e3:.3f} mm")
        if math.isfinite(study.quantile[n - 1]):
            ax.axvline(study.quantile[n - 1] * 1e3, color="tab:red", linewidth=1.5,
                       label=f"quantile {study.quantile[n - 1] * 1e3:.3f} mm")
            lo, hi = study.lower[n - 1], study.upper[n - 1]
            right = hi if math.isfinite(hi) else (finite.max() if finite.size else study.quantile[n - 1])
            left = lo if math.isfinite(lo) else (finite.min() if finite.size else study.quantile[n - 1])
            ax.axvspan(left * 1e3, right * 1e3, color="tab:red", alpha=0.15,
                       label=f"{study.confidence:g} interval" + ("" if math.isfinite(hi) else " (open above)"))
        ax.axhline(study.reliability, color="grey", linewidth=0.8, linestyle=":",
                   label=f"reliability {study.reliability:g}")
        failed = int(np.count_nonzero(~np.isfinite(v)))
        ax.set_title(f"Station {n}, x = {study.x[n - 1]:.4g} m" + (f"\n{failed} samples not sized" if failed else ""))
        ax.set_xlabel("sized thickness (mm)")
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=8, loc="lower right")
    axes[0][0].set_ylabel("part of the samples at or below")
    fig.suptitle(f"Sized thickness over {int(np.count_nonzero(done))} samples (back face at most {study.limit:g} K)")
    fig.tight_layout()
    return fig


def figure_profile(study: Study) -> Any:
    """The thickness along the surface: nominal, at the reliability, and the
    range of the sized samples (with the 5 to 95 % band): a Figure."""
    plt = _pyplot()
    fig, ax = plt.subplots(figsize=(7.5, 4.5))
    done = study.status >= 0
    x = study.x
    sized = study.sized[done]
    finite_rows = sized[np.all(np.isfinite(sized), axis=1)]
    if finite_rows.size:
        ax.fill_between(x, finite_rows.min(axis=0) * 1e3, finite_rows.max(axis=0) * 1e3, color="tab:blue", alpha=0.15,
                        label=f"range of the {finite_rows.shape[0]} sized samples")
        lo, hi = np.percentile(finite_rows, [5, 95], axis=0)
        ax.fill_between(x, lo * 1e3, hi * 1e3, color="tab:blue", alpha=0.3, label="5 to 95 % of them")
    ax.plot(x, study.nominal * 1e3, "k--o", markersize=3, label="nominal")
    q = np.where(np.isfinite(study.quantile), study.quantile, np.nan)
    ax.plot(x, q * 1e3, "-o", color="tab:red", markersize=3, label=f"at the reliability {study.reliability:g}")
    ax.plot(x, (study.nominal + study.rss_margin) * 1e3, ":", color="tab:green",
            label="nominal + RSS margin")
    ax.set_xlabel("distance along the surface x (m)")
    ax.set_ylabel("thickness (mm)")
    ax.set_title(f"Heat-shield thickness for a back face of at most {study.limit:g} K")
    ax.grid(True, alpha=0.3)
    ax.legend(fontsize=8)
    fig.tight_layout()
    return fig


def figure_shares(study: Study, station: Optional[int] = None) -> Any:
    """Each input's share of the thickness at a station (default: the one of
    the largest margin): the rank correlation of its draws with the sized
    thickness and its part of the RSS sum of squares: a Figure."""
    plt = _pyplot()
    n = _station_index(study, station) if station is not None else _critical(study)
    names = [u.name for u in study.uncertain]
    y = np.arange(len(names))
    fig, (left, right) = plt.subplots(1, 2, figsize=(9, 1.2 + 0.55 * len(names)), sharey=True)
    left.barh(y, study.rank_correlation[:, n], color="tab:blue")
    left.axvline(0, color="black", linewidth=0.8)
    left.set_xlim(-1, 1)
    left.set_xlabel("rank correlation with the sized thickness")
    right.barh(y, study.rss_share[:, n] * 100, color="tab:orange")
    right.set_xlim(0, 100)
    right.set_xlabel("share of the RSS sum of squares (%)")
    left.set_yticks(y, names)
    left.invert_yaxis()
    for ax in (left, right):
        ax.grid(True, axis="x", alpha=0.3)
    fig.suptitle(f"What the thickness of station {n + 1} (x = {study.x[n]:.4g} m) depends on")
    fig.tight_layout()
    return fig


def save_figures(study: Study, directory: Union[str, os.PathLike]) -> List[str]:
    """The three pictures as PNG files in directory: margins-distribution.png,
    margins-profile.png and margins-shares.png; their paths."""
    plt = _pyplot()
    out = []
    for name, make in (("margins-distribution.png", figure_distribution), ("margins-profile.png", figure_profile),
                       ("margins-shares.png", figure_shares)):
        fig = make(study)
        path = os.path.join(os.fsdecode(directory), name)
        fig.savefig(path, dpi=100)
        plt.close(fig)
        out.append(path)
    return out


# ---------------------------------------------------------------- the study of an input

@dataclasses.dataclass(frozen=True)
class _Sizer:
    """The sizing of a sample: tarvex's search on the input's text with the
    sample's members set (as overrides of the first case, after the user's),
    from a start. Plain data, so that processes and Dask workers get it whole."""

    text: str  # the input's text (tarvex.size takes a str with line ends as the text)
    limit: float
    tolerance: float
    uniform: bool
    max_runs: int
    overrides: Tuple[Tuple[Any, Any], ...]

    def __call__(self, assignments: Mapping[str, Array], start: Optional[Start]) -> Sized:
        cases: Dict[Any, Any] = {}
        for key, value in self.overrides:
            cases[key] = dict(value) if isinstance(value, tuple) and isinstance(key, int) else value
        first = {k: v for k, v in cases.items() if not isinstance(k, int)}
        cases = {k: v for k, v in cases.items() if isinstance(k, int)}
        first.update({m: np.asarray(v, dtype=float).tolist() for m, v in assignments.items()})
        if first:
            cases[1] = {**cases.get(1, {}), **first}
        try:
            sized = _size(self.text, self.limit, tolerance=self.tolerance, uniform=self.uniform,
                          max_runs=self.max_runs, overrides=cases or None, debug_log=False, start=start,
                          search_only=True)
        except RunError as e:  # a sample that the program refuses or halts at once
            return Sized(2, None, 0, e.reason, None)
        profile = sized.profile
        return Sized(int(sized.status), None if profile is None else tuple(float(v) for v in profile),
                     int(sized.runs), sized.message or "", sized.next_start)


def size_distribution(input: Any, limit: float, uncertain: Sequence[Uncertain], samples: int = 1000,
                      reliability: float = 0.9987, per_station: bool = True, executor: Any = None,
                      progress: Optional[Callable[[int, int], Any]] = None, seed: int = 1, *, method: str = "lhs",
                      tolerance: float = 0.1, max_runs: int = 40, confidence: float = 0.95, rss_k: float = 1.0,
                      overrides: Optional[Mapping[Any, Any]] = None) -> Study:
    """Sizes the first case of an input under uncertain inputs.

    Every sample (its draws of the uncertain inputs applied to the first
    case's group) is sized as ``tarvex.size`` sizes the input: the thinnest
    profile whose back face stays in [limit - tolerance, limit]. Then, per
    station, the thickness at the reliability is taken over the samples.

    Parameters
    ----------
    input : str or os.PathLike
        The input file, or its text (a str with a line end).
    limit : float
        The highest back-face temperature allowed, K.
    uncertain : sequence of Factor or Offset
        The uncertain inputs (each member at most once).
    samples : int
        Samples sized (besides the nominal and the one-at-a-time sizings).
    reliability : float
        The part of the samples whose thickness the quantile covers
        (0.9987: three standard deviations one-sided).
    per_station : bool
        One thickness a station (False: one factor on the given profile).
    executor : concurrent.futures.Executor or distributed.Client, optional
        What sizes the samples: by default a ThreadPoolExecutor of one thread
        a core (every sizing releases the GIL); a ProcessPoolExecutor; or a
        Dask client (the workers need the package). The results are the same
        bits whatever runs them.
    progress : callable, optional
        ``progress(done, total)`` from the calling thread as sizings end
        (total: the samples and the 2 x inputs one-at-a-time sizings).
    seed : int
        The seed of the sampling.
    method : str
        "monte-carlo", "lhs" (Latin hypercube) or "sobol" (scrambled; a
        power of 2 of samples keeps it balanced).
    tolerance, max_runs : float, int
        The sizing's band below the limit (K) and the search runs it may take.
    confidence : float
        The confidence of the quantile's interval.
    rss_k : float
        The one-at-a-time sizings are at the nominal draw +- rss_k standard
        deviations of each input.
    overrides : dict, optional
        D2430 members of the input set first, as ``tarvex.size`` takes them
        (the uncertain members then vary about these values).

    Returns
    -------
    Study

    Raises
    ------
    StudyInterrupted
        Ctrl-C: the samples sized until then in its ``study``.
    ValueError, TypeError
        An argument that cannot be used, an uncertain member that is no
        member of the group, or an input whose nominal case cannot be sized.
    tarvex.RunError
        The input cannot be read or is refused.
    """
    items = _uncertain_list(uncertain)
    _quiet_sizings()  # here: a caller's catch_warnings since the import may have dropped the filter
    names = sorted({m for u in items for m in u.members} | {"ro", "r", "cordsy"})
    case = _first_case(input, names, overrides=overrides)  # the input's own errors first
    path, text = input_of(input, "input")
    if text is None:
        with open(path, "rb") as f:
            text = f.read()
    values = dict(case.values)
    frozen_overrides = tuple(sorted(((k, tuple(sorted(v.items())) if isinstance(v, Mapping) else v)
                                     for k, v in (overrides or {}).items()), key=lambda kv: str(kv[0])))
    sizer = _Sizer(text.decode("utf-8", "surrogateescape"), float(limit), float(tolerance), not per_station, int(max_runs), frozen_overrides)
    # The geometry of the stations as the program has it at the case start
    # (x, the back face's radius and cos(theta)).
    l = len(case.x)
    geometry: Dict[str, Any] = dict(x=np.asarray(case.x, dtype=float),
                                    back_radius=np.asarray(case.back_radius, dtype=float),
                                    cos_theta=np.asarray(case.cos_theta, dtype=float),
                                    radius_of_curvature=values["r"][:l], density=float(values["ro"][0]),
                                    revolution=float(values["cordsy"][0]) == 0)
    return _study(sizer, items, values, geometry, samples, float(reliability), bool(per_station), float(limit),
                  float(tolerance), executor=executor, progress=progress, seed=int(seed), method=method,
                  confidence=float(confidence), rss_k=float(rss_k), interrupt=_interrupt)
