"""The results as complete as the command line's files: the starting field of
each case (print 0) and its history record, the time each print was due at,
the body coordinates of the VTK files, the run of the sized profile with the
files of --size-for, xarray Datasets that hold every value, read-only arrays
and states that cannot crash a process."""

import math
import pickle
import re
import warnings

import numpy as np
import pytest

import tarvex
import velmor
from conftest import (SOURCE, TARVEX, assert_same_files, assert_same_result, command_line, copy_input, need,
                      tarvex_inputs)

BLUNT = SOURCE / "examples/tarvex-blunt/blunt.in"
TWOCASES = SOURCE / "examples/tarvex-twocases/arcjet.in"
PANEL = SOURCE / "examples/tarvex-sizing/panel.in"
DELTMIN = SOURCE / "tests/data/tarvex-cases/deltmin/tarvex.in"
COMPRESSOR = SOURCE / "examples/velmor-compressor"


def quiet(call, *args, **kwargs):
    """A call whose RunWarning (a result with a status) is expected."""
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", tarvex.RunWarning)
        warnings.simplefilter("ignore", velmor.RunWarning)
        return call(*args, **kwargs)


def test_each_case_starts_with_its_starting_field_as_print_0():
    r = tarvex.run(TWOCASES)
    prints = [(p.case, p.print) for p in r.field]
    cases = sorted(set(c for c, _ in prints))
    assert cases == [1, 2]
    for c in cases:
        numbers = [k for case, k in prints if case == c]
        assert numbers == list(range(len(numbers)))  # 0, 1, 2, ...
    first = r.field[0]
    assert (first.case, first.print, first.tau, first.print_time) == (1, 0, 0.0, 0.0)
    # The history starts with the same state, a record per station.
    start = r.history[r.history["tau"] == r.history["tau"][0]][: first.t.shape[0]]
    assert start["tback"].tobytes() == np.ascontiguousarray(first.t[:, 0]).tobytes()
    assert start["tsurf"].tobytes() == np.ascontiguousarray(first.t[:, -1]).tobytes()
    assert start["delta"].tobytes() == first.delta.tobytes()
    # The input's starting field (t = 200*300.0 in the blunt example).
    b = tarvex.run(BLUNT).field[0]
    assert np.all(b.t == 300.0) and b.t.shape == (6, 6)
    assert b.depth.tobytes() == (b.delta[:, None] * (1 - b.eta[None, :])).tobytes()
    # The report's prints and the surface records are those after print 0.
    assert sorted(set(zip(r.surface["case"], r.surface["print"]))) == [p for p in prints if p[1] > 0]


def test_print_time_is_the_time_a_print_was_due_at():
    pd = need("pandas")
    r = tarvex.run(BLUNT)  # prfreq 2.0, endtau 10.0
    s = pd.DataFrame(r.surface)
    # The engine's tau of a print is where its step ended, with the noise of
    # its sums (2.0999999999999974); the time it was due at is the input's.
    assert [p.print_time for p in r.field] == [0.0, 2.0, 4.0, 6.0, 8.0, 10.0]
    assert (s.tau == 2.1).sum() == 0 and (s.print_time == 2.0).sum() == 6
    assert [p.tau for p in r.field][:2] == [0.0, 2.0999999999999974]
    # Print times summed as the time march sums them (0.1 + 0.1 + 0.1 is
    # 0.30000000000000004) are the decimal numbers they stand for.
    fine = tarvex.run(BLUNT, overrides={"prfreq": 0.1, "endtau": 1.0})
    due = [p.print_time for p in fine.field][1:-1]
    assert 0.3 in due and due == [round(0.1 * k, 10) for k in range(1, len(due) + 1)]
    halted = quiet(tarvex.run, DELTMIN)
    assert math.isnan(halted.field[-1].print_time)  # the print of a halt was due at no time
    assert math.isnan(halted.surface["print_time"][-1])
    assert not math.isnan(halted.field[-2].print_time)


def vtk_points(path):
    """The Points of a .vtu file as the program writes them (ASCII, every value
    in its shortest decimal form)."""
    text = path.read_text()
    block = re.search(r'<Points>\s*<DataArray[^>]*>(.*?)</DataArray>', text, re.S).group(1)
    return np.array([float(v) for v in block.split()]).reshape(-1, 3)


@pytest.mark.parametrize("path", [p for _, p in tarvex_inputs()], ids=[i for i, _ in tarvex_inputs()])
def test_the_body_coordinates_are_the_points_of_the_vtk_files(path, workdir):
    name = copy_input(path, workdir)
    r = quiet(tarvex.run, name, output_dir="d", vtk=True)
    printed = [p for p in r.field if p.print > 0]
    for k, p in enumerate(printed, start=1):
        points = vtk_points(workdir / f"d/tarvex-field-{k:04d}.vtu")
        assert p.z.ravel().tobytes() == points[:, 0].tobytes(), f"print {k}"
        assert p.r.ravel().tobytes() == points[:, 1].tobytes(), f"print {k}"


def test_size_returns_the_run_of_the_sized_profile_and_writes_the_files_of_the_command_line(workdir):
    name = copy_input(PANEL, workdir)
    status, _ = command_line(TARVEX, ["--size-for", "500", "--csv", "--vtk", "-o", "cli", name], workdir)
    s = tarvex.size(name, 500.0, output_dir="py", csv=True, vtk=True)
    assert s.status == status == 0
    assert_same_files(workdir / "py", workdir / "cli")
    again = tarvex.run(name, overrides={"deltao": list(s.profile)})
    assert_same_result(s.result, again)
    assert s.result.back_face_peak["tback"].tobytes() == s.stations["tback"].tobytes()
    assert s.result.input == s.input == name
    # Without a directory: the same results, no file.
    alone = tarvex.size(name, 500.0)
    assert_same_result(alone.result, s.result)
    assert sorted(p.name for p in workdir.iterdir()) == ["cli", name, "py"]


def test_to_xarray_holds_every_value_of_a_tarvex_result():
    need("xarray")
    r = tarvex.run(TWOCASES)
    ds = r.to_xarray()
    assert dict(ds.sizes) == {"time": len(r.field), "station": ds.sizes["station"], "row": ds.sizes["row"]}
    assert ds["t"].dims == ("time", "station", "row") and ds["z"].attrs["units"] == "m"
    for k, p in enumerate(r.field):
        l, s = p.t.shape
        at = ds.isel(time=k)
        assert (int(at["case"]), int(at["print"]), float(at["tau"])) == (p.case, p.print, p.tau)
        for name in ("t", "z", "r", "depth"):
            assert at[name].values[:l, :s].tobytes() == np.ascontiguousarray(getattr(p, name)).tobytes(), name
            assert np.isnan(at[name].values[l:, :]).all() and np.isnan(at[name].values[:, s:]).all()
        assert at["x"].values[:l].tobytes() == p.x.tobytes() and at["eta"].values[:s].tobytes() == p.eta.tobytes()
        assert at["delta"].values[:l].tobytes() == p.delta.tobytes()
    for rec in r.surface:
        k = next(k for k, p in enumerate(r.field) if (p.case, p.print) == (rec["case"], rec["print"]))
        for name in ("recession", "tsurf", "tback", "mdot", "mcdot", "msdot", "qc", "qr", "qs", "qcomb"):
            assert ds[name].values[k, rec["n"] - 1] == rec[name] or (np.isnan(rec[name]) and
                                                                      np.isnan(ds[name].values[k, rec["n"] - 1]))
    starts = [k for k, p in enumerate(r.field) if p.print == 0]
    assert np.isnan(ds["tsurf"].values[starts]).all()


def test_to_xarray_holds_every_value_of_a_velmor_result():
    need("xarray")
    r = velmor.run(COMPRESSOR / "stage1.dat", cwd=COMPRESSOR)
    ds = r.to_xarray()
    assert dict(ds.sizes) == {"station": len(r.stations), "point": len(r.points) // len(r.stations)}
    assert ds["v"].dims == ("station", "point") and ds["v"].attrs["units"] == "m/s"
    assert list(ds["nsta"].values) == list(r.stations["station"]) and list(ds["deck"].values) == list(r.stations["deck"])
    for name in r.stations.dtype.names:
        if name not in ("deck", "case", "station", "title", "end"):
            assert ds[name].values.tobytes() == np.ascontiguousarray(r.stations[name]).tobytes(), name
    width = ds.sizes["point"]
    for name in ("r", "z", "s", "v", "vvcr", "vm", "beta", "ps", "psi"):
        assert ds[name].dtype == np.float32
        assert ds[name].values.ravel().tobytes() == np.ascontiguousarray(r.points[name]).tobytes(), name
    assert list(ds["i"].values) == list(r.points["i"][:width])


def arrays_of(value):
    """Every numpy array a result holds."""
    if isinstance(value, np.ndarray):
        yield value
    elif isinstance(value, (tarvex.Result, velmor.Result, tarvex.Sizing, tarvex.Print)):
        for name in type(value).__slots__:
            if not name.startswith("_"):
                yield from arrays_of(getattr(value, name))
        if isinstance(value, tarvex.Print):
            yield value.z
            yield value.r
    elif isinstance(value, tarvex.Field):
        yield value.prints
        for p in value:
            yield from arrays_of(p)


def test_every_array_of_every_result_is_read_only_also_after_pickling():
    results = [tarvex.run(TWOCASES), tarvex.size(PANEL, 500.0), velmor.run(COMPRESSOR / "stage1.dat", cwd=COMPRESSOR)]
    for r in results + [pickle.loads(pickle.dumps(r)) for r in results]:
        arrays = list(arrays_of(r))
        assert len(arrays) >= 2
        for a in arrays:
            assert not a.flags.writeable
            with pytest.raises(ValueError, match="read-only"):
                a.flat[0] = a.flat[0]
    a, b = results[0], pickle.loads(pickle.dumps(results[0]))
    assert_same_result(a, b)


def test_a_field_state_that_does_not_fit_its_arrays_is_refused():
    f = tarvex.run(BLUNT).field
    prints, t, depth, x, delta, eta, geometry = f.__reduce__()[1]
    bad = prints.copy()
    bad["node"][-1] = 10**12
    with pytest.raises(ValueError, match="a print lies outside the arrays of the field"):
        tarvex.Field(bad, t, depth, x, delta, eta, geometry)
    bad = prints.copy()
    bad["stations"][0] = -5
    with pytest.raises(ValueError, match="outside the arrays"):
        tarvex.Field(bad, t, depth, x, delta, eta, geometry)
    with pytest.raises(ValueError, match="t is not a one-dimensional array of float64"):
        tarvex.Field(prints, t.astype(np.float32), depth, x, delta, eta, geometry)
    with pytest.raises(ValueError, match="prints is not a table"):
        tarvex.Field(np.zeros(3), t, depth, x, delta, eta, geometry)
    # A pickle of it holds the same state.
    assert len(pickle.loads(pickle.dumps(f))) == len(f)
