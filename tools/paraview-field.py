"""Pictures of the temperature field of a tarvex run with ParaView, from the files
that tarvex --vtk writes (tarvex-field.pvd and its .vtu files):

  tarvex-paraview.png           the layer in the body's meridian half-plane at
                                the last print, coloured by temperature, with
                                the grid and the heated surface
  tarvex-paraview-revolved.png  the same layer revolved about the body's axis
                                (Extract Surface, then Rotational Extrusion
                                about the X axis over 270 degrees)

Usage: pvpython tools/paraview-field.py DIR [OUTDIR] [--check]
Without a display: xvfb-run -a pvpython tools/paraview-field.py DIR ...
With --check it also checks that ParaView sees every print of the time series
as a time step at the times the series gives, that the temperatures it reads
at the last print are those of the print's file, and that neither picture is
blank; exit status 1 when one of these fails, 2 when DIR has no time series.
"""

import os
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

from paraview.simple import (ColorBy, ExtractBlock, ExtractSurface, GetActiveViewOrCreate, GetColorTransferFunction,
                             GetDisplayProperties, Hide, OpenDataFile, Render, ResetCamera, RotationalExtrusion,
                             SaveScreenshot, Show, Text, UpdatePipeline)
from vtkmodules.vtkIOImage import vtkPNGReader
from vtkmodules.vtkIOXML import vtkXMLUnstructuredGridReader

SIZE = [1400, 800]


def fail(why, status=1):
    print(f"paraview-field: {why}", file=sys.stderr)
    sys.exit(status)


def series(pvd):
    """(time, layer file) of every print, in the order of the series."""
    sets = ET.parse(pvd).getroot().find("Collection").findall("DataSet")
    return [(float(d.get("timestep")), d.get("file")) for d in sets if d.get("part") == "0"]


def field_range(vtu):
    reader = vtkXMLUnstructuredGridReader()
    reader.SetFileName(str(vtu))
    reader.Update()
    grid = reader.GetOutput()
    case = int(grid.GetFieldData().GetArray("case").GetValue(0))
    tau = grid.GetFieldData().GetArray("tau").GetValue(0)
    return grid.GetPointData().GetArray("temperature").GetRange(), case, tau


def blank(png):
    """True when the picture is (nearly) one colour."""
    reader = vtkPNGReader()
    reader.SetFileName(str(png))
    reader.Update()
    pixels = reader.GetOutput().GetPointData().GetScalars()
    n = pixels.GetNumberOfTuples()
    comps = pixels.GetNumberOfComponents()
    first = tuple(pixels.GetComponent(0, c) for c in range(comps))
    other = sum(1 for i in range(0, n, 7) if tuple(pixels.GetComponent(i, c) for c in range(comps)) != first)
    return other < 0.05 * (n / 7)


def first_line(path):
    try:
        with open(path, errors="replace") as f:
            return f.readline().strip()
    except OSError:
        return ""


def title(d):
    """The input's name and the title of its first case: from the input when the run
    directory holds it, else from the run's own files (the debug log names the input,
    the report starts with the title)."""
    inputs = sorted(p for p in d.iterdir() if p.suffix in (".in", ".inp", ".dat") and p.is_file())
    if len(inputs) == 1:
        first = first_line(inputs[0])
        return f"{inputs[0].name}: {first}" if first else inputs[0].name
    reading = first_line(d / "tarvex.dbg")
    name = Path(reading[len("Reading from "):]).name if reading.startswith("Reading from ") else ""
    heading = first_line(d / "tarvex.out")
    return ": ".join(part for part in (name, heading) if part)


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if not 1 <= len(args) <= 2:
        fail("usage: pvpython tools/paraview-field.py DIR [OUTDIR] [--check]", 2)
    d = Path(args[0]).resolve()
    out = Path(args[1] if len(args) > 1 else args[0]).resolve()
    pvd = d / "tarvex-field.pvd"
    if not pvd.is_file():
        fail(f"the pictures need {pvd} (run tarvex with --vtk)", 2)
    prints = series(pvd)
    if not prints:
        fail(f"{pvd} lists no print", 2)
    out.mkdir(parents=True, exist_ok=True)
    last_time, last_file = prints[-1]
    (tmin, tmax), case, tau = field_range(d / last_file)

    reader = OpenDataFile(str(pvd))
    problems = []
    seen = list(reader.TimestepValues) if len(prints) > 1 else [prints[0][0]]
    if check and seen != [t for t, _ in prints]:
        problems.append(f"ParaView sees the time steps {seen}, the series gives {[t for t, _ in prints]}")
    view = GetActiveViewOrCreate("RenderView")
    view.ViewSize = SIZE
    view.ViewTime = last_time
    view.OrientationAxesVisibility = 0
    view.Background = [1, 1, 1]
    try:
        view.UseColorPaletteForBackground = 0
    except AttributeError:
        pass
    layer = ExtractBlock(Input=reader, Selectors=["/Root/layer"])
    surface = ExtractBlock(Input=reader, Selectors=["/Root/surface"])
    UpdatePipeline(last_time, layer)
    info = layer.PointData["temperature"].GetRange() if "temperature" in layer.PointData.keys() else None
    if check and (info is None or tuple(info) != (tmin, tmax)):
        problems.append(f"ParaView reads the temperatures {info} at the last print, its file {(tmin, tmax)}")

    lut = GetColorTransferFunction("temperature")
    lut.ApplyPreset("Inferno (matplotlib)", True)
    lut.RescaleTransferFunction(tmin, tmax)
    heading = title(d)
    caption = f"{heading}\n" if heading else ""
    caption += f"temperature at the last print: case {case}, tau = {tau:g} (print {len(prints)} of {len(prints)})"

    # The half-plane: z along the axis (X), r from it (Y).
    shown = Show(layer, view)
    shown.SetRepresentationType("Surface With Edges")
    shown.EdgeColor = [0.85, 0.85, 0.85]
    ColorBy(shown, ("POINTS", "temperature"))
    shown.SetScalarBarVisibility(view, True)
    bar = lut.GetScalarBar(view) if hasattr(lut, "GetScalarBar") else None
    from paraview.simple import GetScalarBar
    bar = GetScalarBar(lut, view)
    bar.Title = "temperature"
    bar.ComponentTitle = "(units of the input)"
    bar.TitleColor = bar.LabelColor = [0, 0, 0]
    line = Show(surface, view)
    line.SetRepresentationType("Wireframe")
    ColorBy(line, None)
    line.AmbientColor = line.DiffuseColor = [0.1, 0.5, 1.0]
    line.LineWidth = 4
    text = Text(Text=caption)
    label = Show(text, view)
    label.Color = [0, 0, 0]
    label.FontSize = 14
    label.WindowLocation = "Upper Left Corner"
    label.Justification = "Left"
    shown.DataAxesGrid.GridAxesVisibility = 1
    grid = shown.DataAxesGrid
    grid.XTitle = "z (along the axis)"
    grid.YTitle = "r (from the axis)"
    for axis in ("X", "Y", "Z"):
        setattr(grid, f"{axis}TitleColor", [0, 0, 0])
        setattr(grid, f"{axis}LabelColor", [0, 0, 0])
    grid.GridColor = [0.3, 0.3, 0.3]
    view.InteractionMode = "2D"
    view.CameraPosition = [0, 0, 1]
    view.CameraFocalPoint = [0, 0, 0]
    view.CameraViewUp = [0, 1, 0]
    ResetCamera(view)
    view.CameraParallelScale *= 1.15
    Render(view)
    flat = out / "tarvex-paraview.png"
    SaveScreenshot(str(flat), view, ImageResolution=SIZE)

    # Revolved about the axis of the body (X): three quarters, so that the cut
    # shows the field through the layer.
    Hide(surface, view)
    shown.DataAxesGrid.GridAxesVisibility = 0
    Hide(layer, view)
    solid = RotationalExtrusion(Input=ExtractSurface(Input=layer))
    solid.RotationAxis = [1, 0, 0]
    solid.Angle = -270  # from +r through -r: the gap between +r and the viewer
    solid.Resolution = 72
    body = Show(solid, view)
    ColorBy(body, ("POINTS", "temperature"))
    body.SetScalarBarVisibility(view, True)
    # Some ambient light, so that the lit faces keep the colours of the scale.
    body.Ambient = 0.35
    body.Diffuse = 0.7
    text.Text = caption + "\nrevolved about the axis (Extract Surface, Rotational Extrusion about X, 270 degrees)"
    view.InteractionMode = "3D"
    view.CameraFocalPoint = [0, 0, 0]
    # From ahead of the nose and to one side: the outer face and the cut.
    view.CameraPosition = [-1.0, 0.6, 0.8]
    view.CameraViewUp = [0, 1, 0]
    ResetCamera(view)
    Render(view)
    revolved = out / "tarvex-paraview-revolved.png"
    SaveScreenshot(str(revolved), view, ImageResolution=SIZE)

    for png in (flat, revolved):
        print(f"{png}: temperature {tmin:g} to {tmax:g} at tau {tau:g}, case {case}, {len(prints)} time steps")
        if check and blank(png):
            problems.append(f"{png} is blank")
    for p in problems:
        print(f"paraview-field: {p}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    status = main(sys.argv[1:])
    sys.stdout.flush()
    sys.stderr.flush()
    # Under a virtual X server the render window's teardown may fail a GLX call,
    # and Xlib then exits with status 1: the pictures are written, so leave now.
    os._exit(status)
