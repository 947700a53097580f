# The compiled part of the package tarvex (python/tarvex_module.cpp). The
# package's own functions check every argument before they call these.
from typing import Any, Dict, List, Optional, Tuple

from ._runs import Array, Progress

_Overrides = List[Tuple[int, List[Tuple[int, int, Array]]]]

# outputs: the outputs of the program's output set by their keywords ("csv", "vtk"), on or off.
def run(path: bytes, text: Optional[bytes], overrides: _Overrides, output_dir: Optional[bytes],
        outputs: Dict[str, bool], debug_log: bool, progress: Optional[Progress]) -> Dict[str, Any]: ...
def size(path: bytes, text: Optional[bytes], limit: float, tolerance: float, uniform: bool, max_runs: int,
         overrides: _Overrides, output_dir: Optional[bytes], outputs: Dict[str, bool], debug_log: bool,
         progress: Optional[Progress]) -> Dict[str, Any]: ...
def members() -> List[Tuple[str, str, Tuple[int, ...], List[Any], str]]: ...
def interrupt() -> None: ...
def handle_signals() -> None: ...
