#!/usr/bin/env python3
"""An interrupted --vtk run keeps a series that opens as it is, with VTK's
readers, beside the complete series of an earlier run in the same directory:

- tarvex: tarvex-field.pvd.partial names, for every print of the interrupted
  run, its own layer and surface frames (tarvex-*-NNNN.partial.vtu), every one
  of them and no frame of the earlier run; each reads back with
  vtkXMLUnstructuredGridReader with the print number and time the series gives
  it.
- velmor: velmor.vtm.partial read by vtkXMLMultiBlockDataReader has a block for
  every case of the interrupted run (velmor-case-NNNN.partial.vtu), each with
  its stations' points.

The earlier run's series and frames are untouched.

Usage: tests/vtk/partial.py TARVEX VELMOR
"""

import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET
from pathlib import Path

import vtk

vtk.vtkObject.GlobalWarningDisplayOff()  # a frame that does not read is a failure of its own

TOP = Path(__file__).resolve().parent.parent.parent


def run(exe, args, cwd):
    subprocess.run([exe, "-q", *args], cwd=cwd, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)


def interrupted(exe, args, cwd, started):
    """The run stopped by SIGINT once started() holds; its exit status."""
    p = subprocess.Popen([exe, "-q", *args], cwd=cwd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 60
    while not started() and time.monotonic() < deadline:
        time.sleep(0.01)
    p.send_signal(signal.SIGINT)
    _, err = p.communicate(timeout=60)
    return p.returncode, err


def staged(folder, name):
    return any(p.name.startswith(f".{name}.") for p in folder.iterdir())


def files(folder):
    return {p.name: p.read_bytes() for p in folder.iterdir() if p.is_file()}


def check(ok, what):
    if not ok:
        raise AssertionError(what)


def tarvex(exe, work):
    panel = (TOP / "examples/tarvex-sizing/panel.in").read_text()
    (work / "panel.in").write_text(panel)
    (work / "long.in").write_text(panel.replace("endtau = 400.0", "endtau = 1.0e7"))
    run(exe, ["--vtk", "panel.in"], work)
    before = files(work)
    status, err = interrupted(exe, ["--vtk", "--no-debug-log", "long.in"], work,
                              lambda: staged(work, "tarvex-field-0020.vtu"))
    check(status == 130, f"tarvex ended with {status}: {err}")
    check(files(work).items() >= before.items(), "the earlier run's files changed")
    sets = ET.parse(work / "tarvex-field.pvd.partial").getroot().find("Collection").findall("DataSet")
    layers = [d for d in sets if d.get("part") == "0"]
    kept = sorted(p.name for p in work.glob("tarvex-field-*.partial.vtu"))
    check(len(layers) >= 20 and sorted(d.get("file") for d in layers) == kept,
          f"the series names {len(layers)} layers, {len(kept)} are kept")
    for d in sets:
        name = d.get("file")
        check(name.endswith(".partial.vtu"), f"{name} is no frame of the interrupted run")
        reader = vtk.vtkXMLUnstructuredGridReader()
        reader.SetFileName(str(work / name))
        reader.Update()
        grid = reader.GetOutput()
        check(grid.GetNumberOfPoints() > 0, f"{name} has no points")
        fields = grid.GetFieldData()
        k = layers.index(d) + 1 if d in layers else [s for s in sets if s.get("part") == "1"].index(d) + 1
        check(fields.GetArray("print").GetValue(0) == k, f"{name} is not print {k}")
        check(fields.GetArray("TimeValue").GetValue(0) == float(d.get("timestep")), f"{name} is not at its time")
    return len(layers)


def velmor(exe, work):
    lines = (TOP / "examples/velmor-exhaust-diffuser/diffuser.dat").read_text().splitlines()
    station = lines[1:13]

    def deck(stations):
        cards = [lines[0]]
        for k in range(stations):
            block = list(station)
            block[1] = "    9    0    0%5d" % (0 if k == stations - 1 else 2)
            cards += block
        return "\n".join(cards) + "\n"

    (work / "short.dat").write_text(deck(3))
    (work / "long.dat").write_text(deck(50000))
    run(exe, ["--vtk", "short.dat"], work)
    before = files(work)
    status, err = interrupted(exe, ["--vtk", "long.dat"], work, lambda: staged(work, "velmor-case-0010.vtu"))
    check(status == 130, f"velmor ended with {status}: {err}")
    check(files(work).items() >= before.items(), "the earlier run's files changed")
    reader = vtk.vtkXMLMultiBlockDataReader()
    reader.SetFileName(str(work / "velmor.vtm.partial"))
    reader.Update()
    blocks = reader.GetOutput()
    kept = list(work.glob("velmor-case-*.partial.vtu"))
    check(blocks.GetNumberOfBlocks() == len(kept) >= 10,
          f"{blocks.GetNumberOfBlocks()} blocks, {len(kept)} cases kept")
    for k in range(blocks.GetNumberOfBlocks()):
        block = blocks.GetBlock(k)
        check(block is not None and block.GetNumberOfPoints() == 101, f"block {k} did not read")
    return blocks.GetNumberOfBlocks()


def main():
    tarvex_exe, velmor_exe = sys.argv[1:3]
    failed = 0
    for name, test, exe in (("tarvex", tarvex, tarvex_exe), ("velmor", velmor, velmor_exe)):
        with tempfile.TemporaryDirectory() as work:
            try:
                n = test(exe, Path(work))
                print(f"ok      {name}: the .partial series opens with its {n} frames")
            except (AssertionError, subprocess.SubprocessError, OSError, AttributeError) as e:
                print(f"FAILED  {name}: {e}")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
