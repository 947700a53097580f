"""What a call takes: the members of D2430 and the fields of velmor's cards as
their readers have them, overrides refused in size and type before anything is
converted (in constant memory), paths of every form (non-UTF-8 names too),
flags and numbers checked, and no bare casting error from the compiled part."""

import math
import os
import pathlib
import re
import shutil
import subprocess
import time
import warnings

import numpy as np
import pytest

import tarvex
import velmor
from conftest import SOURCE, TARVEX, assert_same_files, assert_same_result

BLUNT = SOURCE / "examples/tarvex-blunt/blunt.in"
PANEL = SOURCE / "examples/tarvex-sizing/panel.in"
DIFFUSER = SOURCE / "examples/velmor-exhaust-diffuser/diffuser.dat"


def documented_members():
    """The table of docs/tarvex-input.md: (name, type, shape, default, unit)."""
    rows = []
    for line in (SOURCE / "docs/tarvex-input.md").read_text().splitlines():
        m = re.match(r"^\| (\d+) \| `(\w+)` \| (\w+) \| ([^|]+) \| ([^|]+) \| ([^|]+) \|", line)
        if m:
            shape = () if m.group(4).strip() == "scalar" else tuple(int(v) for v in m.group(4).strip("() ").split(","))
            unit = m.group(6).strip().replace("`", "")
            rows.append((m.group(2), m.group(3), shape, m.group(5).strip(), "" if unit == "—" else unit))
    return rows


def test_members_are_the_groups_members_with_their_types_shapes_defaults_and_units(workdir):
    members = tarvex.members()
    documented = documented_members()
    assert len(members) == len(documented) == 123
    for m, (name, kind, shape, default, unit) in zip(members, documented):
        assert (m.name, m.type, m.shape, m.unit) == (name, kind, shape, unit)
        assert m.default == float(default.split()[0]), name
    # The order is the group's, as its echo in the debug log lists it.
    tarvex.run(BLUNT, output_dir="d")
    echo = (workdir / "d/tarvex.dbg").read_text().split("&D2430", 1)[1]
    assert re.findall(r"^ *(\w+) *=", echo, re.M)[:123] == [m.name.upper() for m in members]
    by_name = {m.name: m for m in members}
    assert by_name["dtmax"].default == 2.0 and by_name["stebol"].default == 5.669999936230852e-08
    assert isinstance(by_name["malpha"].default, int) and by_name["malpha"].default == 1


def test_card_fields_are_the_fields_the_deck_is_read_by():
    fields = velmor.card_fields()
    names = [f.name for f in fields]
    assert names == ["RUNTITLE", "STATITLE", "NHT", "LSFR", "IPRINT", "NEXT", "GAM", "AR", "ZMSFL", "RHUB", "RTIP",
                     "ZHUB", "ZTIP", "CURVH", "CURVT", "ALH", "ALT", "STRFN", "QDIST", "ZLAMDA", "TIP", "RHOIP",
                     "the name of the next deck"]
    by = {f.name: f for f in fields}
    assert (by["NHT"].card, by["NHT"].format, by["NHT"].type, by["NHT"].columns) == (
        "integer card", "(16I5)", "integer", "1-5")
    assert (by["ZMSFL"].columns, by["ZMSFL"].unit, by["ALT"].columns, by["ALT"].unit) == (
        "21-30", "kg/s", "71-80", "degrees")
    assert by["TIP"].type == "NHT reals" and by["RHOIP"].unit == "kg/m³"
    # Every field of the documentation's table of fields.
    doc = (SOURCE / "docs/velmor-deck.md").read_text().split("### The fields", 1)[1].split("\n\n", 2)[1]
    documented = {name for row in doc.splitlines()[2:] for name in re.findall(r"`(\w+)`", row.split("|")[1])}
    assert documented == set(names[2:-1])


def rss_kib():
    return int(re.search(r"VmRSS:\s+(\d+) kB", pathlib.Path("/proc/self/status").read_text()).group(1))


HUGE = [
    # (id, overrides made before the call, the exception, its text)
    ("broadcast-1e9", lambda: {"deltao": np.broadcast_to(0.02, (10**9,))}, ValueError,
     "overrides: deltao is given more values than it has elements"),
    ("zeros-1e7", lambda: {"t": np.zeros(10**7)}, ValueError, "overrides: t is given more values than it has elements"),
    ("list-1e7", lambda: {"qrat": [0.5] * 10**7}, ValueError, "overrides: qrat is given more values than it has elements"),
    ("broadcast-2d", lambda: {"t": np.broadcast_to(300.0, (10**5, 10**4))}, ValueError,
     "overrides: t: a two-dimensional value gives a whole member of that shape (10, 20)"),
    ("range-1e12", lambda: {"deltao": range(10**12)}, ValueError, "overrides: deltao is given more values"),
]


@pytest.mark.parametrize("make,error,text", [h[1:] for h in HUGE], ids=[h[0] for h in HUGE])
def test_a_huge_override_is_refused_at_once_in_constant_memory(make, error, text):
    overrides = make()
    before = rss_kib()
    start = time.monotonic()
    with pytest.raises(error) as e:
        tarvex.run(BLUNT, overrides=overrides)
    assert time.monotonic() - start < 0.1
    assert rss_kib() - before < 10 * 1024
    assert str(e.value).startswith(text)


BAD = [
    # (id, overrides, the exception, its text)
    ("complex", {"endtau": 1 + 2j}, TypeError, "overrides: endtau: the value must be a number"),
    ("complex-array", {"qrat": np.ones(3, dtype=np.complex128)}, TypeError, "overrides: qrat: the value must be a number or a sequence of numbers, not an array of complex numbers"),
    ("complex-in-list", {"qrat": [1.0, 2j]}, TypeError, "overrides: qrat: the value must be a number"),
    ("datetime", {"endtau": np.datetime64("2020-01-01")}, TypeError, "overrides: endtau: the value must be a number"),
    ("datetime-array", {"pltime": np.array(["2020-01-01"], dtype="datetime64[D]")}, TypeError,
     "overrides: pltime: the value must be a number or a sequence of numbers, not an array of dates"),
    ("bool", {"iplot": True}, TypeError, "overrides: iplot: the value must be a number"),
    ("bools", {"qrat": np.array([True, False])}, TypeError, "overrides: qrat: the value must be a number"),
    ("object-array", {"qrat": np.array([1.0, "x"], dtype=object)}, TypeError, "overrides: qrat: the value must be a number"),
    ("generator", {"qrat": (q for q in [1.0])}, TypeError, "overrides: qrat: the value must be a number"),
    ("text", {"endtau": "2"}, TypeError, "overrides: endtau: the value must be a number"),
    ("bytes-key", {b"endtau": 1.0}, TypeError, "overrides: a member is named by a str"),
    ("too-large-real", {"endtau": 10**400}, ValueError, "overrides: endtau: a value is too large for a 64-bit real"),
    ("too-large-integer", {"maxitt": 2**40}, ValueError, "overrides: maxitt: a value is outside the range of a 32-bit integer"),
    ("case-2-to-40", {2**40: {"endtau": 1.0}}, ValueError, "overrides: case 1099511627776: cases are numbered from 1 to"),
    ("lone-surrogate", {"t\udc80": 1.0}, ValueError, "overrides: 't\\udc80' is no member of D2430"),
    ("no-member", {"rho": 1.0}, ValueError, "overrides: rho is no member of D2430"),
    ("nan-integer", {"maxitt": math.nan}, TypeError, "overrides: maxitt: maxitt is an integer member"),
    ("nested-for-a-vector", {"qrat": [[1.0, 2.0]]}, ValueError, "overrides: qrat: a two-dimensional value"),
    ("ragged", {"t": [[300.0] * 20] * 9 + [[300.0]]}, ValueError, "overrides: t: a two-dimensional value"),
    ("three-dimensions", {"t": np.zeros((2, 2, 2))}, ValueError, "overrides: t: the value must have one or two"),
    ("empty", {"qrat": []}, ValueError, "overrides: qrat: no value is given"),
    ("subscript-text", {"qrat(x)": 1.0}, ValueError, "overrides: qrat(x): the subscript x is not an integer"),
]


@pytest.mark.parametrize("overrides,error,text", [b[1:] for b in BAD], ids=[b[0] for b in BAD])
def test_an_override_that_cannot_be_used_is_refused_naming_it(overrides, error, text, workdir):
    with pytest.raises(error) as e:
        tarvex.run(BLUNT, overrides=overrides, output_dir="d")
    assert str(e.value).startswith(text), str(e.value)
    assert not (workdir / "d").exists()  # before anything is made


def test_numpy_values_of_every_number_type_are_taken():
    expected = tarvex.run(BLUNT, overrides={"endtau": 1.25, "maxitt": 7, "qrat": [1.0, 0.9, 0.75]})
    for endtau, maxitt, qrat in [(np.float32(1.25), np.int64(7), np.array([1.0, 0.9, 0.75])),
                                 (np.float64(1.25), np.uint8(7), (1, 0.9, 0.75)),
                                 (np.array(1.25), 7.0, np.array([1.0, 0.9, 0.75], dtype=np.float64)[::1])]:
        assert_same_result(tarvex.run(BLUNT, overrides={"endtau": endtau, "maxitt": maxitt, "qrat": qrat}), expected)
    # The whole field as a two-dimensional array, in the member's shape.
    t = np.full((10, 20), 300.0)
    t[1, 2] = 310.0
    assert_same_result(tarvex.run(BLUNT, overrides={"t": t}), tarvex.run(BLUNT, overrides={"t(2, 3)": 310.0}))


def test_a_number_for_an_array_member_sets_its_first_element_with_a_warning():
    with pytest.warns(tarvex.OverrideWarning, match=r"deltao = 0\.015 sets deltao\(1\) only") as caught:
        first = tarvex.run(BLUNT, overrides={"deltao": 0.015})
    assert caught[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        named = tarvex.run(BLUNT, overrides={"deltao(1)": 0.015})
        every = tarvex.run(BLUNT, overrides={"deltao": np.full(6, 0.015)})
    assert_same_result(first, named)
    assert every.field[0].delta.tolist() == [0.015] * 6 and first.field[0].delta.tolist()[1:] == [0.02] * 5


def test_calls_with_arguments_that_cannot_be_used_raise_at_once(workdir):
    for call, error, text in [
        (lambda: tarvex.run(12), TypeError, "input must be a path"),
        (lambda: tarvex.run(BLUNT, output_dir=3), TypeError, "output_dir must be a path"),
        (lambda: tarvex.run("bl\0unt.in"), ValueError, "input: a path cannot hold a NUL character"),
        (lambda: tarvex.run(BLUNT, csv=True), ValueError, "csv=True writes files: give an output_dir as well"),
        (lambda: tarvex.run(BLUNT, vtk=True), ValueError, "vtk=True writes files"),
        (lambda: velmor.run(DIFFUSER, csv=True), ValueError, "csv=True writes files"),
        (lambda: tarvex.run(BLUNT, csv="yes", output_dir="d"), TypeError, "csv must be True or False"),
        (lambda: tarvex.run(BLUNT, debug_log=1), TypeError, "debug_log must be True or False"),
        (lambda: tarvex.size(PANEL, 500 + 1j), TypeError, "limit must be a real number"),
        (lambda: tarvex.size(PANEL, "500"), TypeError, "limit must be a real number"),
        (lambda: tarvex.size(PANEL, 10**400), ValueError, "limit is too large"),
        (lambda: tarvex.size(PANEL, 500.0, tolerance=0.0), ValueError, "tolerance must be positive"),
        (lambda: tarvex.size(PANEL, 500.0, max_runs=2.5), TypeError, "max_runs must be an integer"),
        (lambda: tarvex.size(PANEL, 500.0, max_runs=2**40), ValueError, "max_runs must be 1 to 100000"),
        (lambda: tarvex.size(PANEL, 500.0, uniform=None), TypeError, "uniform must be True or False"),
        (lambda: velmor.run(DIFFUSER, cwd=workdir / "nowhere"), NotADirectoryError, "cwd: "),
        (lambda: tarvex.run("\udcff\ud800\n"), UnicodeEncodeError, ""),
    ]:
        with pytest.raises(error) as e:
            call()
        assert str(e.value).startswith(text), str(e.value)
    assert sorted(os.listdir(workdir)) == []


def test_paths_of_every_form_and_names_that_are_no_utf8(workdir):
    name = b"caf\xe9.in"  # Latin-1: not UTF-8
    shutil.copy(BLUNT, os.path.join(os.fsencode(workdir), name))
    subprocess.run([os.fsencode(TARVEX), b"-q", b"--csv", b"-o", b"cli", name], cwd=workdir, check=True,
                   capture_output=True)
    expected = tarvex.run(BLUNT)
    for given, where in [(name, b"py\xe9"), (os.fsdecode(name), os.fsdecode(b"py2\xe9")),
                         (pathlib.Path(os.fsdecode(name)), pathlib.Path(os.fsdecode(b"py3\xe9")))]:
        r = tarvex.run(given, output_dir=where, csv=True)
        assert r.input == os.fsdecode(name) == "caf\udce9.in"
        assert r.surface.tobytes() == expected.surface.tobytes()
        assert_same_files(os.fsdecode(os.fsencode(where)), workdir / "cli")
    with pytest.raises(tarvex.InputNotFound) as e:
        tarvex.run(b"nowhere\xff.in")
    assert e.value.filename == os.fsdecode(b"nowhere\xff.in")
    shutil.copy(DIFFUSER, os.path.join(os.fsencode(workdir), b"d\xe9ck.dat"))
    assert velmor.run(b"d\xe9ck.dat", output_dir=b"v\xe9").input == os.fsdecode(b"d\xe9ck.dat")
    assert os.listdir(os.path.join(os.fsencode(workdir), b"v\xe9")) == [b"velmor.out"]


def test_a_chained_deck_is_looked_for_in_the_runs_working_directory(workdir):
    compressor = SOURCE / "examples/velmor-compressor"
    shutil.copytree(compressor, workdir / "duct")
    # The deck by its path from here, the deck it chains to in its folder.
    assert velmor.run("duct/stage1.dat", cwd="duct").status == 0
    assert velmor.run("duct/stage1.dat", cwd=pathlib.Path("duct").resolve()).status == 0
    assert velmor.run(b"duct/stage1.dat", cwd=b"duct").status == 0
    with pytest.warns(velmor.RunWarning) as caught:
        r = velmor.run("duct/stage1.dat", cwd=".")
    assert r.message == f"FATAL ERROR. Unable to open stage2.dat (looked for relative to the working directory, {workdir})"
    assert str(caught[0].message) == f"duct/stage1.dat: {r.message}"
