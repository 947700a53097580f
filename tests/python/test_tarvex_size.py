"""tarvex.size against tarvex --size-for: the same profile (the doubles of the
report's deltao line), the same report and status; a sizing that stops is a
status, one that cannot start raises; overrides size the edited input."""

import pytest

import tarvex
from conftest import SOURCE, TARVEX, command_line, copy_input, edited

PANEL = SOURCE / "examples/tarvex-sizing/panel.in"
OXIDATION = SOURCE / "examples/tarvex-oxidation/leadingedge.in"

GOALS = [
    # (id, input, limit, keyword arguments, the command line's options)
    ("per-station", PANEL, 500.0, {}, []),
    ("uniform", PANEL, 500.0, {"uniform": True}, ["--size-uniform"]),
    ("tolerance", PANEL, 450.0, {"tolerance": 0.5}, ["--size-tolerance", "0.5"]),
    ("oxidation-uniform", OXIDATION, 600.0, {"uniform": True}, ["--size-uniform"]),
    ("stopped-runs", PANEL, 500.0, {"max_runs": 2}, ["--size-max-runs", "2"]),
    ("stopped-halt", PANEL, 5000.0, {}, []),
]


def deltao_values(line):
    assert line.startswith(" deltao = ")
    return [float(v) for v in line[len(" deltao = "):].split(", ")]


@pytest.mark.parametrize("path,limit,options,args", [g[1:] for g in GOALS], ids=[g[0] for g in GOALS])
def test_size_gives_the_profile_and_report_of_the_command_line(path, limit, options, args, workdir):
    name = copy_input(path, workdir)
    status, stderr = command_line(TARVEX, ["--size-for", repr(limit), *args, "-o", "cli", name], workdir)
    report = (workdir / "cli/tarvex-size.txt").read_text().split("\n")
    assert report.pop() == ""
    s = tarvex.size(name, limit, **options)
    assert s.status == status
    assert s.report == report
    assert s.deltao_line == report[-1]
    assert list(s.stations["sized"]) == deltao_values(report[-1])
    runs = f"{s.runs} search run" + ("" if s.runs == 1 else "s")
    assert any(line.startswith((f" {runs},", f" {runs} (", f" Stopped after {runs}:")) for line in report)
    if status in (0, 1):
        # 1: sized, but a back face is still rising at the end of the run.
        assert (s.message is None) == (status == 0)
        assert stderr == ("" if status == 0 else f"tarvex: {name}: {s.message}\n")
        assert list(s.profile) == deltao_values(report[-1])
        band = options.get("tolerance", 0.1)
        # Every station in the band; uniform, the hottest one.
        inside = [s.stations["margin"].min()] if options.get("uniform") else s.stations["margin"]
        assert all(0 <= m <= band for m in inside)
    else:
        assert s.profile is None
        assert s.message.startswith("sizing stopped: ")
        assert stderr == f"tarvex: {name}: {s.message}\n"
    # No file is made by the search.
    assert sorted(p.name for p in workdir.iterdir()) == ["cli", name]


def test_overrides_size_the_edited_input(tmp_path, monkeypatch):
    heating = {"qctab": [3.0e5, 3.0e5, 2.0e3, 2.0e3], "endtau": 300.0}
    lines = ["qctab = 3.0e5, 3.0e5, 2.0e3, 2.0e3", "endtau = 300.0"]
    (tmp_path / "edited").mkdir()
    (tmp_path / "edited/panel.in").write_text(edited(PANEL.read_text(), lines))
    monkeypatch.chdir(tmp_path / "edited")
    expected = tarvex.size("panel.in", 500.0)
    monkeypatch.chdir(PANEL.parent)
    got = tarvex.size("panel.in", 500.0, overrides=heating)
    assert got.report == expected.report
    assert list(got.profile) == list(expected.profile)
    assert got.profile.tobytes() != tarvex.size("panel.in", 500.0).profile.tobytes()


def test_sizings_that_cannot_start_raise(workdir):
    with pytest.raises(ValueError, match="overrides: deltao of the first case is what the sizing sizes"):
        tarvex.size(PANEL, 500.0, overrides={"deltao": [0.02] * 6})
    with pytest.raises(ValueError, match="overrides of case 2 give l: only the thickness of the first case is sized"):
        tarvex.size(PANEL, 500.0, overrides={2: {"l": 4}})
    with pytest.raises(ValueError, match="^limit must be finite$"):
        tarvex.size(PANEL, float("inf"))
    twocases = PANEL.read_text() + PANEL.read_text().split("\n", 1)[0] + "\n&D2430\n deltao = 6*0.02\n/\n"
    with pytest.raises(tarvex.RunError) as e:
        tarvex.size(twocases, 500.0)
    assert e.value.input == "<input text>"
    assert e.value.reason == "case 2 gives deltao again: only the thickness of the first case is sized"
    missing = workdir / "missing.in"
    with pytest.raises(tarvex.RunError, match=f"^{missing}: cannot open the input file {missing}: No such file"):
        tarvex.size(missing, 500.0)
