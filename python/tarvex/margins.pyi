# The types of tarvex.margins (the module is pure Python on numpy and scipy;
# scipy and matplotlib have no types of their own, so the package's users are
# checked against these).
import os
from typing import Any, Callable, Dict, List, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

from . import SizingStart

Array = npt.NDArray[np.float64]

class Distribution:
    kind: str
    def ppf(self, u: Array) -> Array: ...
    @property
    def mean(self) -> float: ...
    @property
    def std(self) -> float: ...
    def parameters(self) -> Dict[str, float]: ...
    def describe(self) -> str: ...

class Normal(Distribution):
    mean_: float
    sd: float
    def __init__(self, mean: float, sd: float) -> None: ...

class LogNormal(Distribution):
    mu: float
    sigma: float
    def __init__(self, mu: float, sigma: float) -> None: ...

class Uniform(Distribution):
    low: float
    high: float
    def __init__(self, low: float, high: float) -> None: ...

class Triangular(Distribution):
    low: float
    mode: float
    high: float
    def __init__(self, low: float, mode: float, high: float) -> None: ...

class TruncatedNormal(Distribution):
    mean_: float
    sd: float
    low: float
    high: float
    def __init__(self, mean: float, sd: float, low: float, high: float) -> None: ...

class Uncertain:
    how: str
    members: Tuple[str, ...]
    distribution: Distribution
    name: str
    def __init__(self, members: Union[str, Sequence[str]], distribution: Distribution,
                 name: Optional[str] = None) -> None: ...
    @property
    def nominal(self) -> float: ...
    def apply(self, value: Array, draw: float) -> Array: ...
    def describe(self) -> str: ...

class Factor(Uncertain): ...
class Offset(Uncertain): ...

METHODS: Tuple[str, ...]

def draws(uncertain: Sequence[Uncertain], samples: int, method: str = "lhs", seed: int = 0) -> Array: ...

class Description:
    uncertain: Tuple[Uncertain, ...]
    method: Optional[str]
    samples: Optional[int]
    reliability: Optional[float]
    seed: Optional[int]
    def __init__(self, uncertain: Tuple[Uncertain, ...], method: Optional[str], samples: Optional[int],
                 reliability: Optional[float], seed: Optional[int]) -> None: ...

def loads(text: str) -> Description: ...
def load(path: Union[str, "os.PathLike[str]"]) -> Description: ...
def quantile_interval(values: Array, reliability: float, confidence: float = 0.95) -> Tuple[float, float, float]: ...
def layer_mass(density: float, thickness: Array, x: Array, back_radius: Array, radius_of_curvature: Array,
               cos_theta: Array, revolution: bool) -> Tuple[Array, float]: ...

Start = SizingStart

class Sized:
    status: int
    profile: Optional[Tuple[float, ...]]
    runs: int
    why: str
    next: Optional[SizingStart]
    def __init__(self, status: int, profile: Optional[Tuple[float, ...]], runs: int, why: str = "",
                 next: Optional[SizingStart] = None) -> None: ...

Sizer = Callable[[Mapping[str, Array], Optional[SizingStart]], Sized]

class Study:
    uncertain: Tuple[Uncertain, ...]
    method: str
    seed: int
    samples: int
    done: int
    reliability: float
    confidence: float
    per_station: bool
    limit: float
    tolerance: float
    draws: Array
    status: npt.NDArray[np.int64]
    sized: Array
    runs: npt.NDArray[np.int64]
    reasons: Dict[str, int]
    x: Array
    nominal: Array
    quantile: Array
    lower: Array
    upper: Array
    margin: Array
    per_sd: Array
    rss_margin: Array
    rss_share: Array
    rank_correlation: Array
    areal_mass_nominal: Array
    areal_mass_quantile: Array
    mass_nominal: float
    mass_quantile: float
    revolution: bool
    nominal_runs: int
    def __init__(self, **fields: Any) -> None: ...
    @property
    def complete(self) -> bool: ...
    @property
    def failed(self) -> int: ...
    @property
    def mean_runs(self) -> float: ...
    def report(self, input_name: str = "") -> List[str]: ...
    def write_csv(self, path: Union[str, "os.PathLike[str]"]) -> None: ...

class StudyInterrupted(KeyboardInterrupt):
    study: Study
    def __init__(self, study: Study) -> None: ...

def size_distribution(input: Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"], limit: float,
                      uncertain: Sequence[Uncertain], samples: int = 1000, reliability: float = 0.9987,
                      per_station: bool = True, executor: Any = None,
                      progress: Optional[Callable[[int, int], Any]] = None, seed: int = 1, *, method: str = "lhs",
                      tolerance: float = 0.1, max_runs: int = 40, confidence: float = 0.95, rss_k: float = 1.0,
                      overrides: Optional[Mapping[Any, Any]] = None) -> Study: ...

# matplotlib.figure.Figure (matplotlib has no types of its own here).
def figure_distribution(study: Study, stations: Optional[Sequence[int]] = None) -> Any: ...
def figure_profile(study: Study) -> Any: ...
def figure_shares(study: Study, station: Optional[int] = None) -> Any: ...
def save_figures(study: Study, directory: Union[str, "os.PathLike[str]"]) -> List[str]: ...
