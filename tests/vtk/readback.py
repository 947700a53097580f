#!/usr/bin/env python3
"""Reads the --vtk files of tarvex and velmor back with two readers of their own,
VTK's (python3-vtk9: vtkXMLUnstructuredGridReader) and meshio's
(python3-meshio), and checks them against the --csv files of the same run:

- tarvex: tarvex-field.pvd lists two files per print (the layer, part 0; the
  surface, part 1) at strictly increasing times; the layer's point data
  (n, m, x, eta, depth, t) are those of tarvex-field.csv at that
  print, the surface's those of tarvex-surface.csv, bit for bit, and the field
  data give the case and tau of the print, the input's name, the case's title
  and the unit of every array. The geometry: every station's
  nodes lie on a straight line from the back face, evenly spaced, the surface
  node delta away from the back-face node; the back face stays where the case
  started it; with plot frames, it is the first contour frame of tarvex.gnu1.
  The cells: the points numbered as docs/paraview.md says, every cell the
  quadrilateral of four neighbouring nodes with its corners in cyclic order,
  of non-zero area, all turning the same way; the surface the segments
  between its nodes.
- velmor: velmor.vtm has a block per case; the case's grid has its stations
  side by side, 101 points each; at the printed points the values are those of
  velmor-points.csv as 32-bit floats, bit for bit; no cell touches a failed
  station, whose block name says so; a failed station's values
  are not a number; the hub and tip points give the station's hub and tip
  values of velmor-stations.csv; the cells are the quadrilaterals between
  neighbouring points of neighbouring stations, as for tarvex; the field data
  give the case, its deck, the input's name, the deck's run title and the unit
  of every array.

Usage: tests/vtk/readback.py BUILD_DIR
Prints one line per run and "N passed, N failed"; exit status 1 when any fails.
"""

import csv
import math
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

import meshio
import numpy as np
import vtk
from meshio.vtu import _vtu
from vtk.util.numpy_support import vtk_to_numpy

# meshio 5.0 reads no String array (the texts of the field data): taken as
# their bytes, which is how the files hold them, a 0 after each text.
_vtu.vtu_to_numpy_type.setdefault("String", np.dtype(np.uint8))

TOP = Path(__file__).resolve().parent.parent.parent

TARVEX_RUNS = [
    ("examples/tarvex-twocases", "arcjet.in"),
    ("examples/tarvex-plot", "spherecone.in"),
    ("examples/tarvex-oxidation", "leadingedge.in"),
    ("examples/tarvex-blunt", "blunt.in"),
    ("tests/data/tarvex-cases/deltmin", "tarvex.in"),
    # A case's first print at the time of the last print of the case before,
    # and a case whose clock starts again: the series' times still increase.
    ("tests/vtk/series", "series.in"),
]
VELMOR_RUNS = [
    ("examples/velmor-compressor", "stage1.dat"),
    ("examples/velmor-exhaust-diffuser", "diffuser.dat"),
    ("tests/data/velmor-decks/failed-station/deck", "deck.dat"),
    ("tests/data/velmor-decks/chained-decks/deck", "first.dat"),
]


class Failure(Exception):
    pass


def expect(ok, what):
    if not ok:
        raise Failure(what)


def same(a, b, what):
    """Bit for bit, not-a-number equal to itself."""
    a = np.asarray(a)
    b = np.asarray(b)
    expect(a.shape == b.shape, f"{what}: shape {a.shape} against {b.shape}")
    expect(a.dtype == b.dtype, f"{what}: type {a.dtype} against {b.dtype}")
    bad = ~((a == b) | (np.isnan(a) & np.isnan(b))) if a.dtype.kind == "f" else a != b
    expect(not bad.any(), f"{what}: {int(bad.sum())} values differ, first at {int(np.argmax(bad))}: "
                          f"{a[bad][0]!r} against {b[bad][0]!r}" if bad.any() else what)


def read_csv(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    return [dict(zip(rows[0], row)) for row in rows[1:]]


def column(rows, name, dtype):
    if dtype == np.int32:
        return np.array([int(r[name]) for r in rows], dtype=np.int32)
    # Python's float() reads the shortest form back to the value written;
    # float32 of a float32's shortest form is that float.
    return np.array([dtype(float(r[name])) if dtype == np.float32 else float(r[name]) for r in rows], dtype=dtype)


class Both:
    """One .vtu file as VTK and as meshio read it."""

    def __init__(self, path):
        reader = vtk.vtkXMLUnstructuredGridReader()
        reader.SetFileName(str(path))
        reader.Update()
        self.grid = reader.GetOutput()
        expect(self.grid.GetNumberOfPoints() > 0, f"{path.name}: VTK read no points")
        self.mesh = meshio.read(path)
        self.name = path.name

    def point(self, name):
        a = vtk_to_numpy(self.grid.GetPointData().GetArray(name))
        same(self.mesh.point_data[name], a, f"{self.name}: {name}, meshio against VTK")
        return a

    def field(self, name):
        a = vtk_to_numpy(self.grid.GetFieldData().GetArray(name))
        same(self.mesh.field_data[name], a, f"{self.name}: field data {name}, meshio against VTK")
        return a

    def texts(self, name):
        """The texts of a String array of the field data, as VTK and as meshio read them."""
        a = self.grid.GetFieldData().GetAbstractArray(name)
        expect(a is not None and a.GetDataTypeAsString() == "string", f"{self.name}: no text field data {name}")
        texts = [a.GetValue(k) for k in range(a.GetNumberOfValues())]
        codes = bytes(self.mesh.field_data[name].tolist())
        expect(codes.endswith(b"\0") and codes[:-1].split(b"\0") == [t.encode() for t in texts],
               f"{self.name}: field data {name}: meshio reads {codes!r}, VTK {texts!r}")
        return texts

    def units(self):
        """Every array of the file has its unit in the field data: "name: unit" in "units"."""
        named = dict(t.split(": ", 1) for t in self.texts("units"))
        fields = self.grid.GetFieldData()
        arrays = [fields.GetAbstractArray(k).GetName() for k in range(fields.GetNumberOfArrays())]
        arrays = [a for a in arrays if a not in ("units", "input", "title")]
        points = self.grid.GetPointData()
        arrays += [points.GetArrayName(k) for k in range(points.GetNumberOfArrays())]
        expect(sorted(named) == sorted(arrays), f"{self.name}: units of {sorted(named)}, arrays {sorted(arrays)}")
        return named

    def points(self):
        a = vtk_to_numpy(self.grid.GetPoints().GetData())
        same(self.mesh.points, a, f"{self.name}: points, meshio against VTK")
        return a


def groups(rows):
    """The prints of tarvex-surface.csv: lists of consecutive records, station 1 first."""
    out = []
    for r in rows:
        if r["n"] == "1":
            out.append([])
        out[-1].append(r)
    return out


def contour_frames(path):
    frames, frame = [], []
    if not path.is_file():
        return frames
    for line in path.read_text().splitlines():
        if line.strip():
            frame.append([float(v) for v in line.split()])
        elif frame:
            frames.append(np.array(frame))
            frame = []
    if frame:
        frames.append(np.array(frame))
    return frames


def cells_of(grid):
    """The point numbers of every cell, as the file's connectivity lists them."""
    out = []
    for c in range(grid.GetNumberOfCells()):
        ids = grid.GetCell(c).GetPointIds()
        out.append(tuple(ids.GetId(k) for k in range(ids.GetNumberOfIds())))
    return out


def check_quads(cells, index, columns, rows, xy, what, strips=None):
    """The cells are the quadrilaterals of a grid of columns x rows nodes, each
    once: the corners of cell (a, b) are nodes (a, b), (a + 1, b), (a + 1, b + 1),
    (a, b + 1) (index(a, b) their point numbers) in one of the two cyclic
    orders, never across a diagonal; each is of non-zero area in the plane of
    xy and all turn the same way (where their corners are numbers). strips:
    the columns a whose quadrilaterals are there (default: every one)."""
    if strips is None:
        strips = range(columns - 1)
    strips = set(strips)
    where = {index(a, b): (a, b) for a in range(columns) for b in range(rows)}
    seen = set()
    turns = set()
    for c, corners in enumerate(cells):
        expect(len(corners) == 4 and all(p in where for p in corners), f"{what}: cell {c} is {corners}")
        ab = [where[p] for p in corners]
        a0, b0 = min(a for a, _ in ab), min(b for _, b in ab)
        expect(set(ab) == {(a0, b0), (a0 + 1, b0), (a0 + 1, b0 + 1), (a0, b0 + 1)},
               f"{what}: cell {c} joins the nodes {ab}, no quadrilateral of neighbours")
        for k in range(4):
            (a1, b1), (a2, b2) = ab[k], ab[(k + 1) % 4]
            expect(abs(a1 - a2) + abs(b1 - b2) == 1, f"{what}: cell {c} {ab} crosses itself (corner order)")
        expect(a0 in strips, f"{what}: cell {c} {ab} lies in a strip that has no cells")
        expect((a0, b0) not in seen, f"{what}: cell {c} repeats the quadrilateral at {(a0, b0)}")
        seen.add((a0, b0))
        p = xy[list(corners)]
        if np.isfinite(p).all():
            area = 0.5 * sum(p[k, 0] * p[(k + 1) % 4, 1] - p[(k + 1) % 4, 0] * p[k, 1] for k in range(4))
            expect(area != 0, f"{what}: cell {c} {ab} has no area")
            turns.add(area > 0)
    expect(len(seen) == len(strips) * (rows - 1), f"{what}: {len(seen)} cells for {len(strips) * (rows - 1)}")
    expect(len(turns) <= 1, f"{what}: the cells turn both ways")


def check_tarvex(work, input_name):
    report = {line.strip() for line in (work / "tarvex.out").read_text().splitlines()}
    surface = read_csv(work / "tarvex-surface.csv")
    field = read_csv(work / "tarvex-field.csv")
    prints = groups(surface)
    tree = ET.parse(work / "tarvex-field.pvd").getroot()
    expect(tree.get("type") == "Collection", "tarvex-field.pvd is no Collection")
    sets = tree.find("Collection").findall("DataSet")
    expect(len(sets) == 2 * len(prints), f"{len(sets)} data sets for {len(prints)} prints")
    times = [float(d.get("timestep")) for d in sets[0::2]]
    expect(all(b > a for a, b in zip(times, times[1:])), f"times not increasing: {times}")
    # Within a case the series keeps the case's own clock, shifted (a case
    # that starts it again follows the time the run has reached): its prints
    # lie as far apart as their times.
    for k in range(1, len(prints)):
        a, b = prints[k - 1][0], prints[k][0]
        if a["case"] == b["case"]:
            step = float(b["tau"]) - float(a["tau"])
            expect(math.isclose(times[k] - times[k - 1], step, rel_tol=1e-9, abs_tol=1e-12),
                   f"prints {k} and {k + 1} of case {a['case']}: {times[k] - times[k - 1]} apart in the series, "
                   f"{step} in time")
    at = 0  # next record of tarvex-field.csv
    back = {}  # case: back-face points of its first print
    for k, rows in enumerate(prints, start=1):
        layer_set, surface_set = sets[2 * k - 2], sets[2 * k - 1]
        expect(layer_set.get("part") == "0" and surface_set.get("part") == "1", f"print {k}: parts")
        expect(layer_set.get("timestep") == surface_set.get("timestep"), f"print {k}: the two times differ")
        layer = Both(work / layer_set.get("file"))
        surf = Both(work / surface_set.get("file"))
        l = len(rows)
        nodes = field[at:at + layer.grid.GetNumberOfPoints()]
        at += len(nodes)
        s = len(nodes) // l
        expect(s * l == len(nodes) and all(r["tau"] == rows[0]["tau"] for r in nodes), f"print {k}: nodes")
        for grid in (layer, surf):
            same(grid.field("case"), column(rows[:1], "case", np.int32), f"print {k}: case")
            same(grid.field("tau"), column(rows[:1], "tau", np.float64), f"print {k}: tau")
            same(grid.field("print"), np.array([k], dtype=np.int32), f"print {k}: print")
            expect(grid.field("TimeValue")[0] == times[k - 1], f"print {k}: TimeValue")
        for grid in (layer, surf):
            expect(grid.texts("input") == [input_name], f"print {k}: input {grid.texts('input')}")
            title = grid.texts("title")[0]
            expect(title and title in report, f"print {k}: the title {title!r} is no line of tarvex.out")
            units = grid.units()
            expect(units["tau"] == "time" and units["n"] == "" and units["x"] == "length",
                   f"print {k}: units {units}")
        expect(layer.units()["t"] == "temperature" and surf.units()["mdot"] == "mass flux",
               f"print {k}: units of t and mdot")
        if k == 1:
            # The title record as read: its first 80 characters.
            expect(title == (work / input_name).read_text().splitlines()[0][:80].rstrip(),
                   f"the first print's title {title!r} is not the input's first record")
        for name, dtype in (("t", np.float64), ("depth", np.float64), ("eta", np.float64), ("x", np.float64),
                            ("n", np.int32), ("m", np.int32)):
            same(layer.point(name), column(nodes, name, dtype), f"print {k}: layer {name}")
        for name in ("x", "delta", "recession", "tsurf", "tback", "mdot", "mcdot", "msdot", "qc", "qr", "qs",
                     "qcomb"):
            same(surf.point(name), column(rows, name, np.float64), f"print {k}: surface {name}")
        expect(layer.grid.GetNumberOfCells() == (l - 1) * (s - 1), f"print {k}: cells")
        expect(all(layer.grid.GetCellType(c) == vtk.VTK_QUAD for c in range(layer.grid.GetNumberOfCells())),
               f"print {k}: not all quadrilaterals")
        # The numbering of docs/paraview.md: station by station, row by row
        # from the back face; the cells are the quadrilaterals between
        # neighbouring nodes, the surface's the segments between its nodes.
        number = np.arange(l * s)
        same(layer.point("n"), (number // s + 1).astype(np.int32), f"print {k}: the stations of the points")
        same(layer.point("m"), (number % s + 1).astype(np.int32), f"print {k}: the rows of the points")
        check_quads(cells_of(layer.grid), lambda n, m: n * s + m, l, s, layer.points()[:, :2], f"print {k}: layer")
        expect(cells_of(surf.grid) == [(n, n + 1) for n in range(l - 1)], f"print {k}: surface segments")
        # Geometry: station by station, row by row from the back face.
        p = layer.points().reshape(l, s, 3)
        expect(not p[:, :, 2].any(), f"print {k}: points off the (z, r) plane")
        delta = column(rows, "delta", np.float64)
        for n in range(l):
            span = p[n, -1, :2] - p[n, 0, :2]
            expect(math.isclose(np.hypot(*span), delta[n], rel_tol=1e-12),
                   f"print {k}, station {n + 1}: back face to surface {np.hypot(*span)}, delta {delta[n]}")
            steps = np.diff(p[n, :, :2], axis=0)
            expect(np.allclose(steps, span / (s - 1), rtol=0, atol=1e-14 + 1e-12 * delta[n]),
                   f"print {k}, station {n + 1}: nodes not evenly spaced on a line")
        expect(np.allclose(surf.points(), p[:, -1, :], rtol=0, atol=1e-15),
               f"print {k}: surface points are not the layer's surface nodes")
        case = rows[0]["case"]
        if case not in back:
            back[case] = p[:, 0, :].copy()
        same(p[:, 0, :], back[case], f"print {k}: the back face moved within case {case}")
    expect(at == len(field), f"{len(field) - at} records of tarvex-field.csv in no file")
    frames = contour_frames(work / "tarvex.gnu1")
    if frames:
        # The first contour frame of the case: zs + deltao sin(theta) and rs, ES12.4.
        first = back[prints[0][0]["case"]][:, :2]
        expect(np.allclose(frames[0], first, rtol=1e-4, atol=1e-8),
               f"the back face {first.tolist()} is not the first contour frame {frames[0].tolist()}")
    return f"{len(prints)} prints, {len(field)} nodes" + (", back face = first contour frame" if frames else "")


def run_titles(work):
    """The run title of each case: the line before its hub table in velmor.out."""
    titles, previous = [], ""
    for line in (work / "velmor.out").read_text().splitlines():
        if line.startswith(" HUB OUTPUT DATA FOR"):
            titles.append(previous.strip())
        previous = line
    return titles


def check_velmor(work, input_name):
    titles = run_titles(work)
    stations = read_csv(work / "velmor-stations.csv")
    points = read_csv(work / "velmor-points.csv")
    tree = ET.parse(work / "velmor.vtm").getroot()
    blocks = tree.find("vtkMultiBlockDataSet").findall("DataSet")
    cases = sorted({int(r["case"]) for r in stations})
    expect(len(blocks) == len(cases), f"{len(blocks)} blocks for {len(cases)} cases")
    checked = 0
    for block, case in zip(blocks, cases):
        grid = Both(work / block.get("file"))
        mine = [r for r in stations if int(r["case"]) == case]
        expect(grid.grid.GetNumberOfPoints() == 101 * len(mine), f"case {case}: points")
        # Quadrilaterals between neighbouring solved stations, the line of a
        # solved station without a solved neighbour; no cell touches a failed one.
        ok = [st["end"] != "failed" for st in mine]
        pairs = sum(1 for j in range(len(ok) - 1) if ok[j] and ok[j + 1])
        alone = sum(1 for j in range(len(ok))
                    if ok[j] and not (j > 0 and ok[j - 1]) and not (j + 1 < len(ok) and ok[j + 1]))
        expect(grid.grid.GetNumberOfCells() == 100 * (pairs + alone), f"case {case}: cells")
        if not all(ok):
            expect("without a solution" in block.get("name"), f"case {case}: the block name {block.get('name')!r}")
        same(grid.field("case"), np.array([case], dtype=np.int32), f"case {case}: field data")
        expect(grid.texts("deck") == [mine[0]["deck"]], f"case {case}: deck {grid.texts('deck')}")
        expect(grid.texts("input") == [input_name], f"case {case}: input {grid.texts('input')}")
        expect(grid.texts("title") == [titles[case - 1]], f"case {case}: title {grid.texts('title')}")
        units = grid.units()
        expect(units["vm"] == "velocity" and units["beta"] == "degree" and units["case"] == "",
               f"case {case}: units {units}")
        values = {name: grid.point(name) for name in ("v", "vvcr", "vm", "beta", "ps", "psi", "s", "r", "z")}
        number = grid.point("station").reshape(len(mine), 101)
        index = grid.point("i").reshape(len(mine), 101)
        xyz = grid.points().reshape(len(mine), 101, 3)
        # Station j's point i is number 101 j + i; the cells join points i,
        # i + 1 of neighbouring stations (of one station: its segments).
        # A solved station without a solved neighbour is a line of segments.
        cells = cells_of(grid.grid)
        quads = [c for c in cells if len(c) == 4]
        lines = [c for c in cells if len(c) != 4]
        check_quads(quads, lambda j, i: 101 * j + i, len(mine), 101, grid.points()[:, :2], f"case {case}",
                    strips=[j for j in range(len(ok) - 1) if ok[j] and ok[j + 1]])
        lone = [j for j in range(len(ok))
                if ok[j] and not (j > 0 and ok[j - 1]) and not (j + 1 < len(ok) and ok[j + 1])]
        expect(sorted(lines) == sorted((101 * j + i, 101 * j + i + 1) for j in lone for i in range(100)),
               f"case {case}: segments")
        for j, st in enumerate(mine):
            what = f"case {case} station {st['station']}"
            expect((number[j] == int(st["station"])).all() and (index[j] == np.arange(1, 102)).all(),
                   f"{what}: numbering")
            row = {name: values[name].reshape(len(mine), 101)[j] for name in values}
            if st["end"] == "failed":
                for name in ("v", "vm", "beta", "ps"):
                    expect(np.isnan(row[name]).all(), f"{what}: failed, but {name} is a number")
            else:
                for end, i in (("hub", 0), ("tip", 100)):
                    for name in ("v", "vvcr", "vm", "beta", "ps"):
                        same(row[name][i:i + 1], column([st], name + end, np.float32), f"{what}: {name} {end}")
            same(row["z"], xyz[j, :, 0], f"{what}: z against the points")
            same(row["r"], xyz[j, :, 1], f"{what}: r against the points")
            printed = [p for p in points if p["case"] == st["case"] and p["station"] == st["station"]]
            expect(len(printed) == int(st["points"]), f"{what}: printed points")
            if printed:
                at = column(printed, "i", np.int32) - 1
                for name in ("v", "vvcr", "vm", "beta", "ps", "psi", "s"):
                    same(row[name][at], column(printed, name, np.float32), f"{what}: {name}")
                same(xyz[j, at, 0], column(printed, "z", np.float32), f"{what}: z")
                same(xyz[j, at, 1], column(printed, "r", np.float32), f"{what}: r")
                checked += len(printed)
    return f"{len(cases)} cases, {len(stations)} stations, {checked} printed points bit for bit"


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    if not build.is_absolute():
        build = TOP / build
    passed = failed = 0
    with tempfile.TemporaryDirectory() as tmp:
        for program, runs, check in (("tarvex", TARVEX_RUNS, check_tarvex), ("velmor", VELMOR_RUNS, check_velmor)):
            for where, input_name in runs:
                source = TOP / where
                work = Path(tmp) / f"{program}-{source.name}-{input_name}"
                work.mkdir()
                for f in source.iterdir():
                    if f.is_file() and f.name != "run":
                        shutil.copy(f, work / f.name)
                run = subprocess.run([str(build / program / program), "--csv", "--vtk", input_name], cwd=work,
                                     stdin=subprocess.DEVNULL, capture_output=True, text=True)
                label = f"{program} {where}/{input_name}"
                try:
                    # A halt or a station without a solution ends with status 1 and its line.
                    expect(run.returncode in (0, 1) and run.stderr.count("\n") == run.returncode,
                           f"status {run.returncode}: {run.stderr.strip()}")
                    print(f"ok      {label}: {check(work, input_name)}")
                    passed += 1
                except Failure as e:
                    print(f"FAILED  {label}: {e}")
                    failed += 1
    print(f"vtk: {passed} passed, {failed} failed")
    return 1 if failed or not passed else 0


if __name__ == "__main__":
    sys.exit(main())
