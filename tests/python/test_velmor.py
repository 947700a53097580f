"""velmor.run against the command line: the same files byte for byte, the
stations and points bit for bit as the CSV files hold them (the points: every
point of every station, as the VTK files hold them), the same statuses and
lines, the decks that raise; deck texts and discarding runs."""

import os
import shutil

import numpy as np
import pytest

import velmor
from conftest import (SOURCE, VELMOR, assert_same_files, assert_table_matches_csv, command_line, files_of,
                      velmor_decks)

DECKS = velmor_decks()
COMPRESSOR = SOURCE / "examples/velmor-compressor"
DIFFUSER = SOURCE / "examples/velmor-exhaust-diffuser/diffuser.dat"


def printed(r):
    """The points of velmor-points.csv: every second one of each station that printed its points."""
    shown = {(s["deck"], s["case"], s["station"]) for s in r.stations if s["points"] > 0}
    return r.points[np.array([(p["deck"], p["case"], p["station"]) in shown and p["i"] % 2 == 1 for p in r.points],
                             dtype=bool)]


@pytest.mark.parametrize("folder,first", [d[1:] for d in DECKS], ids=[d[0] for d in DECKS])
def test_run_writes_the_files_of_the_command_line_and_returns_their_values(folder, first, workdir):
    shutil.copytree(folder, workdir, dirs_exist_ok=True)
    status, stderr = command_line(VELMOR, ["--csv", "--vtk", "-o", "cli", first], workdir)
    try:
        r = velmor.run(first, output_dir="py", csv=True, vtk=True)
    except velmor.RunError as e:
        # A deck that cannot be read: the command line's one line, status 2.
        assert (e.status, e.input) == (status, first)
        assert stderr == f"velmor: {first}: {e.reason}\n"
        assert_same_files(workdir / "py", workdir / "cli")
        return
    assert_same_files(workdir / "py", workdir / "cli")
    assert r.status == status
    assert (None if r.message is None else f"velmor: {first}: {r.message}\n") == (stderr or None)
    assert_table_matches_csv(r.stations, workdir / "py/velmor-stations.csv")
    assert_table_matches_csv(printed(r), workdir / "py/velmor-points.csv")
    assert len(r.points) == 101 * len(r.stations)
    alone = velmor.run(first)
    assert alone.stations.tobytes() == r.stations.tobytes()
    assert alone.points.tobytes() == r.points.tobytes()
    assert alone.console == r.console


def test_a_discarding_run_makes_no_file(workdir, monkeypatch):
    monkeypatch.chdir(COMPRESSOR)
    before = files_of(COMPRESSOR)
    r = velmor.run("stage1.dat")
    assert files_of(COMPRESSOR) == before
    assert os.listdir(workdir) == []
    assert r.status == 0
    assert list(r.stations["deck"]) == ["stage1.dat"] * 4 + ["stage2.dat"] * 3
    assert list(r.points["i"]) == list(range(1, 102)) * len(r.stations)
    assert list(r.points["deck"]) == ["stage1.dat"] * 404 + ["stage2.dat"] * 303


def test_the_points_are_those_of_the_vtk_files(workdir):
    """Every point of every station, of each case as its VTK file holds them, bit for bit."""
    vtk = pytest.importorskip("vtk")
    from vtk.util.numpy_support import vtk_to_numpy
    deck = SOURCE / "tests/data/velmor-decks/failed-station/deck/deck.dat"
    r = velmor.run(deck, output_dir="py", vtk=True)
    assert set(r.stations["end"]) == {"solved", "failed"}
    reader = vtk.vtkXMLUnstructuredGridReader()  # the deck is one case
    reader.SetFileName(str(workdir / "py/velmor-case-0001.vtu"))
    reader.Update()
    grid = reader.GetOutput()
    assert grid.GetNumberOfPoints() == len(r.points) and (r.points["case"] == 1).all()
    for name in ("station", "i", "r", "z", "s", "v", "vvcr", "vm", "beta", "ps", "psi"):
        assert vtk_to_numpy(grid.GetPointData().GetArray(name)).tobytes() == r.points[name].tobytes(), name
    failed = r.stations["station"][r.stations["end"] == "failed"]
    assert np.isnan(r.points["vm"][np.isin(r.points["station"], failed)]).all()


def test_the_deck_text_runs_as_the_file(workdir):
    r = velmor.run(DIFFUSER.read_text())
    assert r.input == "<deck text>"
    file = velmor.run(DIFFUSER)
    assert list(r.stations["deck"]) == ["<deck text>"] * len(file.stations)
    for name in file.stations.dtype.names:
        if name != "deck":
            assert r.stations[name].tobytes() == file.stations[name].tobytes(), name
    for name in file.points.dtype.names:
        if name != "deck":
            assert r.points[name].tobytes() == file.points[name].tobytes(), name


def test_a_chained_deck_is_opened_relative_to_the_working_directory(workdir):
    # From elsewhere stage2.dat is not found, as on the command line, and the
    # line says where it was looked for.
    with pytest.warns(velmor.RunWarning):
        r = velmor.run(COMPRESSOR / "stage1.dat")
    status, stderr = command_line(VELMOR, [str(COMPRESSOR / "stage1.dat")], workdir)
    searched = f"FATAL ERROR. Unable to open stage2.dat (looked for relative to the working directory, {workdir})"
    assert (r.status, r.message) == (status, searched) == (2, r.message)
    assert stderr == f"velmor: {COMPRESSOR / 'stage1.dat'}: {r.message}\n"
    assert len(r.stations) == 4
    # With the deck's folder as the run's working directory it is found.
    chained = velmor.run(COMPRESSOR / "stage1.dat", cwd=COMPRESSOR)
    assert (chained.status, chained.message) == (0, None)
    assert list(chained.stations["deck"]) == [str(COMPRESSOR / "stage1.dat")] * 4 + ["stage2.dat"] * 3


def test_decks_that_cannot_be_read_raise(workdir):
    with pytest.raises(velmor.RunError) as e:
        velmor.run("absent.dat")
    assert (e.value.input, e.value.status) == ("absent.dat", 2)
    assert e.value.reason == "cannot open the deck absent.dat: No such file or directory"
    with pytest.raises(velmor.RunError, match=r"^<deck text>: end of file while reading"):
        velmor.run("TITLE\nSTATION\n")
    (workdir / "afile").write_text("")
    with pytest.raises(velmor.RunError, match="cannot create the output directory afile/x: Not a directory"):
        velmor.run(DIFFUSER, output_dir="afile/x")
