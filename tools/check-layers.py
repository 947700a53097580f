#!/usr/bin/env python3
"""Fails on an #include that runs against the layers (CONTRIBUTING.md, Layers).

Every C++ file of the layers' folders may include the headers of its own
folder and of the folders below it (LAYERS: each folder with the folders it
builds on directly; what those build on counts too), and of no other folder:
an include of a layer above, or of a program's folder from the other program,
or of tests/, bench/ or fuzz/ fails. A header that a folder keeps to itself
(OWN) may only be included from that folder. tests/, bench/ and fuzz/ may
include anything, and every layer the headers the build writes (GENERATED).

Usage: tools/check-layers.py [ROOT]
Prints each include that runs against the layers as FILE:LINE: ... and exits
1 when there is one, 0 otherwise (with a line that counts what it read).
"""

import re
import sys
from pathlib import Path

# Each folder with the folders it builds on directly.
LAYERS = {
    "platform": [],
    "portable": [],
    "format": ["platform"],
    "results": ["format"],
    "tarvex/state": ["format"],
    "tarvex/thermal": ["tarvex/state", "portable"],
    "tarvex/run": ["tarvex/thermal"],
    "tarvex/output": ["tarvex/state", "results"],
    "tarvex/sizing": ["tarvex/run"],
    "velmor": ["format", "portable", "platform"],
    "velmor/output": ["velmor", "results"],
    "frontend": ["tarvex/output", "tarvex/run", "tarvex/sizing", "velmor/output"],
    "cli": ["frontend", "tarvex/sizing"],
    "python": ["frontend", "tarvex/sizing"],
}
# The headers that only their own folder includes.
OWN = {"format/check.h", "format/cursor.h", "format/decimal.h", "format/fast.h"}
# Headers that the build writes (cmake/), which every layer may include.
GENERATED = {"tvm/version.h"}
# Folders above every layer, which may include anything; so may every layer the headers the build generates (GENERATED).
OUTSIDE = ("tests", "bench", "fuzz")

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def below(folder, seen=None):
    """The folders a folder builds on, directly or through others."""
    seen = set() if seen is None else seen
    for lower in LAYERS[folder]:
        if lower not in seen:
            seen.add(lower)
            below(lower, seen)
    return seen


def layer_of(path):
    """The layer a file or header belongs to: its longest folder of LAYERS."""
    parts = Path(path).parts[:-1]
    for n in range(len(parts), 0, -1):
        folder = "/".join(parts[:n])
        if folder in LAYERS:
            return folder
    return None


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent)
    problems, files, includes = [], 0, 0
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(root).as_posix()
        if rel.startswith(("build", ".git")) or rel.split("/")[0] in OUTSIDE:
            continue
        mine = layer_of(rel)
        if mine is None:
            continue
        files += 1
        allowed = below(mine) | {mine}
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), start=1):
            m = INCLUDE.match(line)
            if not m:
                continue
            includes += 1
            header = m.group(1)
            if header in GENERATED:
                continue
            theirs = layer_of(header)
            if header.split("/")[0] in OUTSIDE:
                problems.append(f"{rel}:{number}: includes {header}, of {header.split('/')[0]}/, which no layer uses")
            elif theirs is None:
                problems.append(f"{rel}:{number}: includes {header}, which is in no layer")
            elif theirs not in allowed:
                problems.append(f"{rel}:{number}: includes {header}: {mine}/ does not build on {theirs}/")
            elif header in OWN and theirs != mine:
                problems.append(f"{rel}:{number}: includes {header}, which {theirs}/ keeps to itself")
    for p in problems:
        print(p)
    print(f"check-layers: {files} files, {includes} includes, {len(problems)} against the layers")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
