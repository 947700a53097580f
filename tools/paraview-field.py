"""Pictures of a run's --vtk files with ParaView:

  tarvex (tarvex-field.pvd and its .vtu files):
  tarvex-paraview.png           the layer in the body's meridian half-plane at
                                the last print, coloured by temperature, with
                                the grid and the heated surface (blue)
  tarvex-paraview-revolved.png  the same layer revolved about the body's axis
                                (Extract Surface, then Rotational Extrusion
                                about the X axis over 270 degrees), unlit so
                                that its colours are those of the colour bar,
                                its edges drawn to show its shape
  velmor (velmor.vtm and its velmor-case-NNNN.vtu files):
  velmor-paraview.png           the duct in the (z, r) plane, every point of
                                every station line coloured by VM; a station
                                without a solution has no cells (the block
                                names say which)

Usage: pvpython tools/paraview-field.py [--units si|english] DIR [OUTDIR] [--check]
       pvpython tools/paraview-field.py --help     (this text)
Without a display: xvfb-run -a pvpython tools/paraview-field.py DIR ...
The labels follow --units alone (the programs take the input's units as given,
and this tool cannot know them): without it they say "units of the input"; a
warning is printed when the input's title names the other system.
With --check it also checks that ParaView sees every print of the time series
as a time step at the times the series gives, that the temperatures it reads
at the last print are those of the print's file, that no picture is blank, and
that no text of a picture overlaps another (each text drawn alone against the
picture without it); exit status 1 when one of these fails, 2 when DIR has
neither a tarvex time series nor a velmor data set.
"""

import os
import re
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

import numpy as np
from paraview.simple import (ColorBy, ExtractBlock, ExtractSurface, FeatureEdges, GetActiveViewOrCreate, MergeBlocks,
                             GetColorTransferFunction, GetScalarBar, Hide, OpenDataFile, Render, ResetCamera,
                             RotationalExtrusion, SaveScreenshot, Show, Text, UpdatePipeline)
from vtkmodules.util.numpy_support import vtk_to_numpy
from vtkmodules.vtkIOImage import vtkPNGReader
from vtkmodules.vtkIOXML import vtkXMLUnstructuredGridReader

SIZE = [1400, 800]
BLUE = [0.1, 0.5, 1.0]
UNITS = {"si": {"T": "K", "t": "s", "L": "m", "V": "m/s"}, "english": {"T": "°R", "t": "s", "L": "ft", "V": "ft/s"}}


def fail(why, status=1):
    print(f"paraview-field: {why}", file=sys.stderr)
    sys.exit(status)


class Labels:
    """The axis labels and the line that says where their units come from (--units)."""

    def __init__(self, units):
        self.units = units

    def of(self, name, quantity):
        return f"{name} (units of the input)" if not self.units else f"{name} [{UNITS[self.units][quantity]}]"

    def time(self, tau):
        return f"tau = {tau:g}" + (f" {UNITS[self.units]['t']}" if self.units else " (units of the input)")

    def line(self):
        if not self.units:
            return ("Axes in the units of the input: the programs take them as given "
                    "(--units si or --units english names them).")
        system = "SI" if self.units == "si" else "English"
        return (f"Axes labelled in {system} units because --units {self.units} was given: "
                "the programs take the input's units as given and cannot check them.")

    def check_title(self, what, title):
        other = {"si": r"english|imperial|british", "english": r"si|metric"}.get(self.units)
        if other and re.search(rf"\b({other})\b", title, re.IGNORECASE):
            print(f"paraview-field: warning: the axes are labelled in the units of --units {self.units}, "
                  f"but the title of {what} names other units: {title}", file=sys.stderr)


def series(pvd):
    """(time, layer file) of every print, in the order of the series."""
    sets = ET.parse(pvd).getroot().find("Collection").findall("DataSet")
    return [(float(d.get("timestep")), d.get("file")) for d in sets if d.get("part") == "0"]


def field_range(vtu):
    grid = grid_of(vtu)
    case = int(grid.GetFieldData().GetArray("case").GetValue(0))
    tau = grid.GetFieldData().GetArray("tau").GetValue(0)
    return grid.GetPointData().GetArray("t").GetRange(), case, tau, grid.GetBounds()


def read_png(png):
    reader = vtkPNGReader()
    reader.SetFileName(str(png))
    reader.Update()
    image = reader.GetOutput()
    w, h, _ = image.GetDimensions()
    pixels = vtk_to_numpy(image.GetPointData().GetScalars())
    return pixels.reshape(h, w, -1)[:, :, :3].astype(np.int16)


def blank(png):
    """True when the picture shows (nearly) nothing in colour: its texts and axes
    are black and grey, and a duct of lone station lines still has a few
    thousand coloured pixels."""
    pixels = read_png(png).reshape(-1, 3)
    coloured = np.ptp(pixels, axis=1) > 60
    return np.count_nonzero(coloured) < 1000


def overlapping_text(view, items, scratch):
    """The pairs of texts of the picture that overlap. items: (name, hide, show) for
    each text (or group of texts that ParaView lays out together). Each text's
    pixels are those where the picture changes when it alone is hidden; two
    texts overlap when their pixels, grown by one pixel, meet."""
    def grab(name):
        png = scratch / f"{name}.png"
        Render(view)
        SaveScreenshot(str(png), view, ImageResolution=SIZE)
        return read_png(png)
    full = grab("full")
    masks = []
    for name, hide, show in items:
        hide()
        without = grab("without")
        show()
        mask = np.any(np.abs(full - without) > 40, axis=2)
        grown = mask.copy()
        grown[1:, :] |= mask[:-1, :]
        grown[:-1, :] |= mask[1:, :]
        grown[:, 1:] |= mask[:, :-1]
        grown[:, :-1] |= mask[:, 1:]
        masks.append((name, grown))
    found = []
    for a in range(len(masks)):
        for b in range(a + 1, len(masks)):
            both = np.count_nonzero(masks[a][1] & masks[b][1])
            if both > 4:
                found.append(f"{masks[a][0]} and {masks[b][0]} ({both} pixels)")
    return found


def grid_of(vtu):
    reader = vtkXMLUnstructuredGridReader()
    reader.SetFileName(str(vtu))
    reader.Update()
    return reader.GetOutput()


def text_of(grid, name):
    """A text of the file's field data, "" where it has none."""
    a = grid.GetFieldData().GetAbstractArray(name)
    return a.GetValue(0) if a is not None and a.GetNumberOfValues() > 0 else ""


def tarvex_title(d, first_file):
    """The input's name and the title of its first case, as the first print's file carries them."""
    grid = grid_of(d / first_file)
    return Path(text_of(grid, "input")).name, text_of(grid, "title")


def new_view():
    view = GetActiveViewOrCreate("RenderView")
    view.ViewSize = SIZE
    view.OrientationAxesVisibility = 0
    view.Background = [1, 1, 1]
    try:
        view.UseColorPaletteForBackground = 0
    except AttributeError:
        pass
    return view


def text(view, words, x, y, size=14, colour=(0, 0, 0)):
    """A text whose lower left corner is at (x, y) of the window (0 to 1)."""
    source = Text(Text=words)
    shown = Show(source, view)
    shown.Color = list(colour)
    shown.FontSize = size
    shown.WindowLocation = "Any Location"
    shown.Position = [x, y]
    shown.Justification = "Left"
    return source, shown


def place(view, bounds, left, bottom, width, height, beside=0.2):
    """A parallel camera that puts the (x, y) bounds in the window's box
    (left, bottom, width, height), keeping their proportions, and the drawing
    with the room beside it for the colour bar in the middle of the window
    where the box is wider than the drawing; returns the window position of a
    point (x, y)."""
    x0, x1, y0, y1 = bounds[:4]
    aspect = SIZE[0] / SIZE[1]
    scale = max((y1 - y0) / (2 * height), (x1 - x0) / (2 * width * aspect), 1e-30)
    high, wide = 2 * scale, 2 * scale * aspect
    left = max(left, (1 - (x1 - x0) / wide - beside) / 2)
    cx = x0 + (0.5 - left) * wide  # the left edge there
    cy = (y0 + y1) / 2 - (bottom + height / 2 - 0.5) * high
    view.InteractionMode = "2D"
    view.CameraPosition = [cx, cy, 1]
    view.CameraFocalPoint = [cx, cy, 0]
    view.CameraViewUp = [0, 1, 0]
    view.CameraParallelProjection = 1
    view.CameraParallelScale = scale
    view.CenterOfRotation = [cx, cy, 0]
    return lambda x, y: (0.5 + (x - cx) / wide, 0.5 + (y - cy) / high)


def beside(right, title):
    """Where the colour bar goes, right of the drawing's right edge: far enough
    for the half of its title (centred above it) that reaches back over the drawing."""
    return [min(right + max(0.06, 0.0036 * len(title) + 0.02), 0.86), 0.17]


def colour_bar(view, lut, title, at):
    bar = GetScalarBar(lut, view)
    bar.Title = title
    bar.ComponentTitle = ""
    bar.HorizontalTitle = 1
    bar.TitleColor = bar.LabelColor = [0, 0, 0]
    bar.TitleFontSize = 16
    bar.LabelFontSize = 14
    bar.AddRangeLabels = 0  # beside the title's end, the top one would meet it
    bar.WindowLocation = "Any Location"
    bar.Orientation = "Vertical"
    bar.Position = at
    bar.ScalarBarLength = 0.6
    bar.ScalarBarThickness = 20
    return bar


def padded(bounds):
    """The bounds with a margin, so that nothing drawn sits on the frame."""
    x0, x1, y0, y1 = bounds[:4]
    px, py = 0.03 * max(x1 - x0, y1 - y0), 0.03 * max(x1 - x0, y1 - y0)
    return [x0 - px, x1 + px, y0 - py, y1 + py, 0, 0]


def axes(shown, labels, bounds):
    """The grid of the (padded) bounds, its tick labels on the bottom and left
    edges only; the axis titles are texts of their own (the grid's own titles
    sit on its tick labels)."""
    grid = shown.DataAxesGrid
    grid.GridAxesVisibility = 1
    grid.UseCustomBounds = 1
    grid.CustomBounds = bounds
    grid.XTitle = grid.YTitle = grid.ZTitle = ""
    grid.FacesToRender = 0x04  # the face at Z min: the plane itself
    grid.AxesToLabel = 0x01 | 0x02  # min X and min Y
    grid.XLabelFontSize = grid.YLabelFontSize = 13
    for axis in ("X", "Y", "Z"):
        setattr(grid, f"{axis}LabelColor", [0, 0, 0])
    grid.GridColor = [0.3, 0.3, 0.3]
    grid.ShowTicks = 0  # its crosses run through the tick labels
    return grid


def half_plane_texts(view, at, bounds, labels, z_name, r_name):
    """The axis titles: r above the top of the left edge, z below the bottom edge's tick labels."""
    x0, x1, y0, y1 = bounds[:4]
    left, top = at(x0, y1)
    _, bottom = at(x0, y0)
    r_title = text(view, labels.of(r_name, "L"), left, top + 0.02)
    z_title = text(view, labels.of(z_name, "L"), left, bottom - 0.08)
    return r_title, z_title


def toggled(name, shown):
    return (name, lambda: setattr(shown, "Visibility", 0), lambda: setattr(shown, "Visibility", 1))


def bar_parts(bar):
    """The colour bar's title and its tick labels, each a text of its own (made
    transparent, so that the bar keeps its layout)."""
    return [("the colour bar's title", lambda: setattr(bar, "TitleOpacity", 0), lambda: setattr(bar, "TitleOpacity", 1)),
            ("the colour bar's labels", lambda: setattr(bar, "LabelOpacity", 0), lambda: setattr(bar, "LabelOpacity", 1))]


def tarvex_pictures(d, out, labels, check, problems):
    pvd = d / "tarvex-field.pvd"
    prints = series(pvd)
    if not prints:
        fail(f"{pvd} lists no print", 2)
    last_time, last_file = prints[-1]
    (tmin, tmax), case, tau, bounds = field_range(d / last_file)
    name, first = tarvex_title(d, prints[0][1])
    labels.check_title(name or "the input", first)

    reader = OpenDataFile(str(pvd))
    seen = list(reader.TimestepValues) if len(prints) > 1 else [prints[0][0]]
    if check and seen != [t for t, _ in prints]:
        problems.append(f"ParaView sees the time steps {seen}, the series gives {[t for t, _ in prints]}")
    view = new_view()
    view.ViewTime = last_time
    layer = ExtractBlock(Input=reader, Selectors=["/Root/layer"])
    surface = ExtractBlock(Input=reader, Selectors=["/Root/surface"])
    UpdatePipeline(last_time, layer)
    info = layer.PointData["t"].GetRange() if "t" in layer.PointData.keys() else None
    if check and (info is None or tuple(info) != (tmin, tmax)):
        problems.append(f"ParaView reads the temperatures {info} at the last print, its file {(tmin, tmax)}")

    lut = GetColorTransferFunction("t")
    lut.ApplyPreset("Inferno (matplotlib)", True)
    lut.RescaleTransferFunction(tmin, tmax)
    heading = ": ".join(part for part in (name, first) if part)
    caption = (f"{heading}\n" if heading else "") + \
        f"temperature at the last print: case {case}, {labels.time(tau)} (print {len(prints)} of {len(prints)})"

    # The half-plane: z along the axis (X), r from it (Y), the layer in the
    # left part of the window, the colour bar beside it.
    shown = Show(layer, view)
    shown.SetRepresentationType("Surface With Edges")
    shown.EdgeColor = [0.85, 0.85, 0.85]
    ColorBy(shown, ("POINTS", "t"))
    shown.SetScalarBarVisibility(view, True)
    Render(view)  # the first render resets the camera: before it is placed
    bounds = padded(bounds)
    at = place(view, bounds, 0.10, 0.16, 0.56, 0.62)
    right, _ = at(bounds[1], bounds[2])
    bar = colour_bar(view, lut, labels.of("temperature", "T"), beside(right, labels.of("temperature", "T")))
    line = Show(surface, view)
    line.SetRepresentationType("Wireframe")
    ColorBy(line, None)
    line.AmbientColor = line.DiffuseColor = BLUE
    line.LineWidth = 4
    grid = axes(shown, labels, bounds)
    _, title_shown = text(view, caption, 0.01, 0.93, 14)
    _, unit_shown = text(view, labels.line(), 0.01, 0.90, 11, (0.3, 0.3, 0.3))
    _, key_shown = text(view, "blue line: the heated surface (tarvex-surface-NNNN.vtu); grey lines: the grid's rows and stations",
                        0.01, 0.87, 12, BLUE)
    (_, r_shown), (_, z_shown) = half_plane_texts(view, at, bounds, labels, "z along the axis", "r from the axis")
    Render(view)
    flat = out / "tarvex-paraview.png"
    SaveScreenshot(str(flat), view, ImageResolution=SIZE)
    texts = [toggled("the caption", title_shown), toggled("the units line", unit_shown),
             toggled("the line key", key_shown), toggled("the r title", r_shown), toggled("the z title", z_shown),
             ("the axes", lambda: setattr(grid, "GridAxesVisibility", 0), lambda: setattr(grid, "GridAxesVisibility", 1))] + \
        bar_parts(bar)
    if check:
        with tempfile.TemporaryDirectory() as scratch:
            problems += [f"{flat}: {o} overlap" for o in overlapping_text(view, texts, Path(scratch))]

    # Revolved about the axis of the body (X): three quarters, so that the cut
    # shows the field through the layer. Unlit, so that every face shows the
    # colour of the bar for its temperature; the edges of the solid (its rims
    # and the cut) give its shape.
    Hide(surface, view)
    grid.GridAxesVisibility = 0
    r_shown.Visibility = z_shown.Visibility = key_shown.Visibility = 0
    Hide(layer, view)
    solid = RotationalExtrusion(Input=ExtractSurface(Input=layer))
    solid.RotationAxis = [1, 0, 0]
    solid.Angle = -270  # from +r through -r: the gap between +r and the viewer
    solid.Resolution = 72
    body = Show(solid, view)
    ColorBy(body, ("POINTS", "t"))
    body.SetScalarBarVisibility(view, True)
    body.Ambient = 1.0
    body.Diffuse = 0.0
    body.Specular = 0.0
    edges = FeatureEdges(Input=solid)
    edges.FeatureAngle = 40
    rims = Show(edges, view)
    ColorBy(rims, None)
    rims.AmbientColor = rims.DiffuseColor = [0.25, 0.25, 0.25]
    rims.LineWidth = 1.5
    title_source = title_shown.Input
    title_source.Text = caption + "\nrevolved about the axis (Extract Surface, Rotational Extrusion about X, 270 degrees), unlit"
    title_shown.Position = [0.01, 0.91]
    unit_shown.Visibility = 0
    bar.Position = [0.76, 0.17]
    view.InteractionMode = "3D"
    view.CameraParallelProjection = 0
    view.CameraFocalPoint = [0, 0, 0]
    # From ahead of the nose and to one side: the outer face and the cut.
    view.CameraPosition = [-1.0, 0.6, 0.8]
    view.CameraViewUp = [0, 1, 0]
    ResetCamera(view)
    Render(view)
    revolved = out / "tarvex-paraview-revolved.png"
    SaveScreenshot(str(revolved), view, ImageResolution=SIZE)
    if check:
        with tempfile.TemporaryDirectory() as scratch:
            problems += [f"{revolved}: {o} overlap" for o in overlapping_text(
                view, [toggled("the caption", title_shown)] + bar_parts(bar),
                Path(scratch))]
    for png in (flat, revolved):
        print(f"{png}: temperature {tmin:g} to {tmax:g} at tau {tau:g}, case {case}, {len(prints)} time steps")
    return [flat, revolved]


def velmor_picture(d, out, labels, check, problems):
    vtm = d / "velmor.vtm"
    blocks = ET.parse(vtm).getroot().find("vtkMultiBlockDataSet").findall("DataSet")
    if not blocks:
        fail(f"{vtm} holds no case", 2)
    names = [b.get("name") for b in blocks]
    titles = [text_of(grid_of(d / b.get("file")), "title") for b in blocks]
    lo, hi, bounds = None, None, [np.inf, -np.inf, np.inf, -np.inf]
    for b in blocks:
        grid = grid_of(d / b.get("file"))
        vm = vtk_to_numpy(grid.GetPointData().GetArray("vm"))
        used = np.zeros(len(vm), dtype=bool)
        conn = vtk_to_numpy(grid.GetCells().GetConnectivityArray()) if grid.GetNumberOfCells() else np.array([], int)
        used[conn] = True
        if used.any():
            lo = min(lo, float(np.nanmin(vm[used]))) if lo is not None else float(np.nanmin(vm[used]))
            hi = max(hi, float(np.nanmax(vm[used]))) if hi is not None else float(np.nanmax(vm[used]))
        gb = grid.GetBounds()
        bounds = [min(bounds[0], gb[0]), max(bounds[1], gb[1]), min(bounds[2], gb[2]), max(bounds[3], gb[3])]
    for k, name in enumerate(names):
        labels.check_title(name, titles[k] if k < len(titles) else "")

    view = new_view()
    reader = OpenDataFile(str(vtm))
    shown = Show(reader, view)
    ColorBy(shown, ("POINTS", "vm"))
    shown.LineWidth = 5  # a solved station without a solved neighbour is its line
    lut = GetColorTransferFunction("vm")
    lut.ApplyPreset("Viridis (matplotlib)", True)
    if lo is not None:
        lut.RescaleTransferFunction(lo, hi if hi > lo else lo + 1)
    shown.SetScalarBarVisibility(view, True)
    outline = Show(FeatureEdges(Input=MergeBlocks(Input=reader)), view)
    outline.ColorArrayName = ["POINTS", ""]
    outline.AmbientColor = outline.DiffuseColor = [0.2, 0.2, 0.2]
    outline.LineWidth = 1.5
    Render(view)  # the first render resets the camera: before it is placed
    bounds = padded(bounds)
    at = place(view, bounds, 0.10, 0.16, 0.56, 0.56)
    right, _ = at(bounds[1], bounds[2])
    bar = colour_bar(view, lut, labels.of("meridional velocity VM", "V"), beside(right, labels.of("meridional velocity VM", "V")))
    grid = axes(shown, labels, bounds)
    lines = []
    for k, name in enumerate(names[:3]):
        lines.append(name + (f": {titles[k]}" if k < len(titles) and titles[k] else ""))
    if len(names) > 3:
        lines.append(f"(and {len(names) - 3} cases more)")
    caption = "meridional velocity VM at every point of every station line, a block a case\n" + "\n".join(lines)
    top = 0.975 - 0.0215 * (len(lines) + 1)
    _, title_shown = text(view, caption, 0.01, top, 14)
    _, unit_shown = text(view, labels.line(), 0.01, top - 0.03, 11, (0.3, 0.3, 0.3))
    (_, r_shown), (_, z_shown) = half_plane_texts(view, at, bounds, labels, "axial coordinate z", "radius r")
    Render(view)
    png = out / "velmor-paraview.png"
    SaveScreenshot(str(png), view, ImageResolution=SIZE)
    if check:
        texts = [toggled("the caption", title_shown), toggled("the units line", unit_shown),
                 toggled("the r title", r_shown), toggled("the z title", z_shown),
                 ("the axes", lambda: setattr(grid, "GridAxesVisibility", 0), lambda: setattr(grid, "GridAxesVisibility", 1))] + \
            bar_parts(bar)
        with tempfile.TemporaryDirectory() as scratch:
            problems += [f"{png}: {o} overlap" for o in overlapping_text(view, texts, Path(scratch))]
    print(f"{png}: {len(names)} cases, VM {lo:g} to {hi:g}" if lo is not None else f"{png}: {len(names)} cases, no solved station")
    return [png]


def main(argv):
    if "-h" in argv or "--help" in argv:
        print(__doc__.strip())
        return 0
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    units = ""
    if args[:1] == ["--units"]:
        if len(args) < 2 or args[1] not in UNITS:
            fail("--units takes si or english", 2)
        units, args = args[1], args[2:]
    if not 1 <= len(args) <= 2:
        fail("usage: pvpython tools/paraview-field.py [--units si|english] DIR [OUTDIR] [--check]", 2)
    d = Path(args[0]).resolve()
    out = Path(args[1] if len(args) > 1 else args[0]).resolve()
    kinds = [k for k, f in (("tarvex", "tarvex-field.pvd"), ("velmor", "velmor.vtm")) if (d / f).is_file()]
    if not kinds:
        fail(f"the pictures need {d / 'tarvex-field.pvd'} or {d / 'velmor.vtm'} (run tarvex or velmor with --vtk)", 2)
    out.mkdir(parents=True, exist_ok=True)
    labels = Labels(units)
    problems = []
    pictures = []
    for kind in kinds:
        pictures += (tarvex_pictures if kind == "tarvex" else velmor_picture)(d, out, labels, check, problems)
    if check:
        problems += [f"{png} is blank" for png in pictures if blank(png)]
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
