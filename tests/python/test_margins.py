"""tarvex.margins: a study of the exact slab against the exact solution
(every sample's sized thickness within the tolerance of its exact one, the
quantile within its interval of the exact quantile of the same samples, the
RSS margin the exact linearised one), the same bits on any executor, failed
samples counted, the parts (distributions, sampling, TOML, order statistics,
the mass), the console script and its interrupt."""

import concurrent.futures
import math
import os
import pathlib
import signal
import subprocess
import time

import numpy as np
import pytest
from scipy import stats

import tarvex.margins as tm
from conftest import SOURCE, run_notebook
from slab import Slab

SLAB = Slab()
LIMIT, TOLERANCE = 500.0, 0.1
UNCERTAIN = [tm.Factor("qctab", tm.Normal(1.0, 0.08), name="flux"),
             tm.Factor(["ckxitab", "cketatb"], tm.Uniform(0.9, 1.1), name="conductivity")]
RELIABILITY = 0.9


def slab_study(samples=64, seed=7, executor=None, **options):
    return tm.size_distribution(SLAB.text(), LIMIT, UNCERTAIN, samples=samples, reliability=RELIABILITY, seed=seed,
                                tolerance=TOLERANCE, executor=executor, **options)


@pytest.fixture(scope="module")
def study():
    return slab_study()


def exact_thickness(draw):
    """The exact thickness of a sample: the band's middle at its flux and conductivity."""
    return SLAB.scaled(draw[0], draw[1]).exact(LIMIT - TOLERANCE / 2)


def test_every_sample_lies_within_the_tolerance_of_its_exact_thickness(study):
    assert study.complete and study.failed == 0
    assert np.all(study.status == 1)  # sized; the slab's back face rises to the end
    for draw, sized in zip(study.draws, study.sized):
        slab = SLAB.scaled(*draw)
        for L in sized:
            assert slab.within_tolerance(L, LIMIT, TOLERANCE), (draw, L)


def test_the_quantile_lies_within_its_interval_of_the_exact_quantile(study):
    exact = np.array([exact_thickness(d) for d in study.draws])
    quantile, lower, upper = tm.quantile_interval(exact, RELIABILITY, study.confidence)
    thinnest, thickest = SLAB.band(LIMIT, TOLERANCE)
    for n in range(3):
        assert study.lower[n] <= quantile <= study.upper[n]
        assert abs(study.quantile[n] - quantile) <= (thickest - thinnest) * quantile / thinnest
    # And the nominal one.
    assert SLAB.within_tolerance(study.nominal[1], LIMIT, TOLERANCE)


def test_the_rss_margin_matches_the_exact_linearised_one(study):
    # The exact thickness's derivatives at the nominal draws, times each
    # input's standard deviation.
    middle = LIMIT - TOLERANCE / 2
    h = 1e-5
    flux = (SLAB.scaled(1 + h, 1).exact(middle) - SLAB.scaled(1 - h, 1).exact(middle)) / (2 * h)
    k = (SLAB.scaled(1, 1 + h).exact(middle) - SLAB.scaled(1, 1 - h).exact(middle)) / (2 * h)
    sd = np.array([u.distribution.std for u in UNCERTAIN])
    exact = stats.norm.ppf(RELIABILITY) * math.hypot(flux * sd[0], k * sd[1])
    for n in range(3):
        assert study.rss_margin[n] == pytest.approx(exact, rel=0.02)
        assert study.per_sd[0, n] == pytest.approx(flux * sd[0], rel=0.02)
    assert np.all(study.rss_share[0] > 0.9)  # the flux, at 8 %, against 5.8 % of a weaker lever
    assert np.all(study.rank_correlation[0] > 0.9) and np.all(study.rank_correlation[1] < 0)


def test_the_mass_is_the_density_times_the_volume(study):
    # A plane body: per unit width, rho times the thickness over the 0.1 m of the stations.
    assert study.areal_mass_nominal == pytest.approx(1000.0 * study.nominal)
    d, x = study.nominal, study.x
    assert x[-1] - x[0] == pytest.approx(0.1)
    assert study.mass_nominal == pytest.approx(1000.0 * np.sum((d[1:] + d[:-1]) / 2 * np.diff(x)), rel=1e-12)
    assert study.mass_quantile > study.mass_nominal
    assert not study.revolution


ARRAYS = ("draws", "status", "sized", "runs", "quantile", "lower", "upper", "per_sd", "rss_margin", "rank_correlation")


def assert_same_study(a, b):
    for name in ARRAYS:
        assert getattr(a, name).tobytes() == getattr(b, name).tobytes(), name


@pytest.mark.watchdog(150)
def test_the_same_seed_gives_the_same_bits_whatever_runs_it():
    one = slab_study(40, executor=concurrent.futures.ThreadPoolExecutor(1))
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        assert_same_study(one, slab_study(40, executor=pool))
    with concurrent.futures.ProcessPoolExecutor(2) as pool:
        assert_same_study(one, slab_study(40, executor=pool))
    distributed = pytest.importorskip("distributed")
    with distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with distributed.Client(cluster) as client:
            assert_same_study(one, slab_study(40, executor=client))
    assert not np.array_equal(one.draws, slab_study(40, seed=8).draws)


def test_samples_start_near_their_answer(study):
    # From the nominal sizing and then from the samples sized before.
    assert study.mean_runs < study.nominal_runs
    assert np.mean(study.runs[32:]) <= np.mean(study.runs[:32])


# The slab wearing away by a sublimation that runs even cold (the layer
# recedes by a rate of 200 exp(-3300 K / Tsurface) kg/(m2 s), its position not
# adjusted, and halts at 10 mm): under a weak heating the layer is eaten down
# to 10 mm before its back face warms to the band, at any thickness the search
# tries; a stronger one reaches the band first.
WEARING = SLAB.text().replace(" errort", " asexp = 200.0, bsexp = 3300.0, deltmin = 0.01, iadjust = 0,"
                                         " npstag = 1, pstagtb = 1.0e5\n errort")


def test_samples_that_burn_through_are_counted_and_sort_above_every_other():
    heating = [tm.Factor("qctab", tm.Normal(1.0, 0.15), name="flux")]
    study = tm.size_distribution(WEARING, LIMIT, heating, samples=32, reliability=0.5, seed=3, tolerance=TOLERANCE)
    failed = study.status == 2
    assert 0 < study.failed == np.count_nonzero(failed) < 16
    assert study.complete
    # The weak heatings: every failed draw lies below every sized one.
    assert study.draws[failed, 0].max() < study.draws[~failed, 0].min()
    assert np.all(np.isinf(study.sized[failed])) and np.all(np.isfinite(study.sized[~failed]))
    assert sum(study.reasons.values()) == study.failed
    assert all("burns through" in why for why in study.reasons)
    # The quantile over every sample, the failed ones thicker than the bound.
    for n in range(3):
        assert study.quantile[n] == tm.quantile_interval(study.sized[:, n], 0.5)[0]
        assert study.quantile[n] == np.sort(study.sized[:, n])[15]
    # Where more than the part 1 - reliability failed, the quantile is beyond
    # every sized sample: inf, never the thickest sized one.
    strict = tm.size_distribution(WEARING, LIMIT, heating, samples=32, reliability=1 - study.failed / 64, seed=3,
                                  tolerance=TOLERANCE)
    assert strict.failed == study.failed and np.all(np.isinf(strict.quantile))
    assert any(f"{study.failed} not sized (counted as thicker than any bound)" in line
               for line in strict.report("wearing.in"))


# ---------------------------------------------------------------- the parts

def test_draws_are_reproducible_and_follow_their_distributions():
    items = [tm.Factor("qctab", tm.Normal(1.0, 0.1)), tm.Factor("cptab", tm.LogNormal(0.0, 0.2)),
             tm.Offset("t", tm.Uniform(-5.0, 5.0)), tm.Factor("epsone", tm.Triangular(0.8, 1.0, 1.1)),
             tm.Factor("ro", tm.TruncatedNormal(1.0, 0.05, 0.9, 1.05))]
    for method in tm.METHODS:
        a = tm.draws(items, 1024, method, seed=3)
        assert a.tobytes() == tm.draws(items, 1024, method, seed=3).tobytes()
        assert a.shape == (1024, 5)
        for j, item in enumerate(items):
            assert np.mean(a[:, j]) == pytest.approx(item.distribution.mean, abs=0.15 * item.distribution.std)
            assert np.std(a[:, j]) == pytest.approx(item.distribution.std, rel=0.1)
    lhs = tm.units("lhs", 100, 2, seed=1)
    # One sample in each of the 100 strata of each input.
    assert sorted(np.floor(lhs[:, 0] * 100).astype(int)) == list(range(100))
    assert np.all(tm.draws(items, 64, "sobol", 1)[:, 4] <= 1.05)


@pytest.mark.parametrize("n,p,c,expected", [
    (100, 0.9, 0.95, (90, 84, 96)),      # binomial (100, 0.9): P(B <= 83) = 0.0206, P(B <= 95) = 0.9763
    (1000, 0.9987, 0.95, (999, 996, math.inf)),  # P(B <= 995) = 0.0106; too few above the quantile to bound it
    (20, 0.5, 0.9, (10, 6, 15)),          # P(B <= 5) = 0.0207, P(B <= 6) = 0.0577; P(B <= 14) = 0.9793
])
def test_the_quantile_interval_from_order_statistics(n, p, c, expected):
    assert tm.quantile_interval(np.arange(1.0, n + 1), p, c) == expected


def test_the_interval_holds_the_quantile_as_often_as_it_says():
    rng = np.random.default_rng(5)
    hits = 0
    for _ in range(2000):
        _, lo, hi = tm.quantile_interval(rng.standard_normal(60), 0.9, 0.9)
        hits += lo <= stats.norm.ppf(0.9) <= hi
    assert hits / 2000 >= 0.88


def test_failed_samples_sort_above_every_other():
    q, lo, hi = tm.quantile_interval([1.0, 2.0, math.inf, 3.0, math.inf], 0.7)
    assert (q, hi) == (math.inf, math.inf)


def test_the_mass_of_a_hemispherical_shell():
    R, d, l = 1.0, 0.05, 20
    phi = np.linspace(0, math.pi / 2, l)  # from the stagnation point round the nose
    areal, total = tm.layer_mass(1000.0, np.full(l, d), R * phi, R * np.sin(phi), np.full(l, R), np.sin(phi), True)
    assert total == pytest.approx(1000.0 * 2 / 3 * math.pi * ((R + d) ** 3 - R ** 3), rel=1e-3)
    assert np.all(areal == 50.0)


TOML = """
method = "sobol"
seed = 4
[[uncertain]]
factor = "qctab"
distribution = "normal"
mean = 1.0
sd = 0.1
[[uncertain]]
factor = ["ckxitab", "cketatb"]
distribution = "uniform"
low = 0.9
high = 1.1
name = "conductivity"
[[uncertain]]
offset = "t"
distribution = "truncated-normal"
mean = 0
sd = 5
low = -15
high = 15
"""


def test_a_toml_description():
    d = tm.loads(TOML)
    assert (d.method, d.seed, d.samples, d.reliability) == ("sobol", 4, None, None)
    assert d.uncertain == (tm.Factor("qctab", tm.Normal(1.0, 0.1)),
                           tm.Factor(["ckxitab", "cketatb"], tm.Uniform(0.9, 1.1), name="conductivity"),
                           tm.Offset("t", tm.TruncatedNormal(0.0, 5.0, -15.0, 15.0)))


@pytest.mark.parametrize("text,why", [
    ('[[uncertain]]\nfactor = "q"\ndistribution = "normal"\nmean = 1\n', "a normal distribution needs sd"),
    ('[[uncertain]]\nfactor = "q"\ndistribution = "gamma"\n', "distribution must be one of"),
    ('[[uncertain]]\nfactor = "q"\noffset = "r"\ndistribution = "normal"\nmean = 1\nsd = 1\n', "one of them"),
    ('[[uncertain]]\nfactor = "q"\ndistribution = "uniform"\nlow = 2\nhigh = 1\n', "low 2.0 must be below high"),
    ('[[uncertain]]\nfactor = "q"\ndistribution = "normal"\nmean = 1\nsd = 1\nscale = 2\n',
     "scale is no parameter of a normal distribution"),
    ('samples = 0\n[[uncertain]]\nfactor = "q"\ndistribution = "normal"\nmean = 1\nsd = 1\n', "samples must be"),
    ('reliability = 1.5\n[[uncertain]]\nfactor = "q"\ndistribution = "normal"\nmean = 1\nsd = 1\n',
     "reliability must lie between"),
    ('method = "lhs"\n', "no \\[\\[uncertain\\]\\] input"),
    ('[[uncertain]]\nfactor = "q"\ndistribution = "normal"\nmean = 1\nsd = 1\n'
     '[[uncertain]]\noffset = "Q"\ndistribution = "normal"\nmean = 1\nsd = 1\n', "q is uncertain twice"),
    ('x = [', "not TOML"),
])
def test_a_toml_description_it_cannot_take(text, why):
    with pytest.raises(ValueError, match=why):
        tm.loads(text)


def test_uncertain_members_must_be_members():
    with pytest.raises(ValueError, match="qtab is no real member"):
        tm.size_distribution(SLAB.text(), LIMIT, [tm.Factor("qtab", tm.Normal(1, 0.1))], samples=4)


# ---------------------------------------------------------------- the console script

SCRIPT = pathlib.Path(os.environ.get("BUILD_DIR", SOURCE / "build")) / "python/bin/tarvex-margins"
SLAB_TOML = """
method = "lhs"
seed = 7
[[uncertain]]
factor = "qctab"
distribution = "normal"
mean = 1.0
sd = 0.08
name = "flux"
[[uncertain]]
factor = ["ckxitab", "cketatb"]
distribution = "uniform"
low = 0.9
high = 1.1
name = "conductivity"
"""


def margins_files(tmp_path):
    (tmp_path / "slab.in").write_text(SLAB.text())
    (tmp_path / "slab.toml").write_text(SLAB_TOML)
    return ["slab.in", "--limit", "500", "--uncertain", "slab.toml", "--reliability", str(RELIABILITY), "-o", "out"]


@pytest.mark.watchdog(60)
def test_the_console_script_writes_the_report_the_records_the_run_and_the_pictures(tmp_path):
    done = subprocess.run([str(SCRIPT), *margins_files(tmp_path), "--samples", "64", "--plots", "-j", "4"],
                          cwd=tmp_path, capture_output=True, text=True)
    assert done.returncode == 0, done.stderr
    out = tmp_path / "out"
    report = (out / "tarvex-margins.txt").read_text()
    assert report == done.stdout and "64 of 64 done, 64 sized" in report
    # The same study as the module's with the same seed: the same quantile.
    study = slab_study()
    assert f"{study.quantile[1]:.6g}" in report
    records = (out / "tarvex-margins.csv").read_text().splitlines()
    assert len(records) == 1 + 64 and records[0].startswith("sample,")
    for name in ("tarvex.out", "margins-distribution.png", "margins-profile.png", "margins-shares.png"):
        assert (out / name).stat().st_size > 0, name


def test_a_picture_of_a_station_that_is_not_there_is_refused(study):
    # Stations are numbered from 1: a 0 or one past the last names no station
    # (it must not wrap round to the last one).
    for bad in (0, len(study.nominal) + 1, -1):
        with pytest.raises(ValueError, match=f"station {bad}: the stations are numbered 1 to"):
            tm.figure_shares(study, bad)
        with pytest.raises(ValueError, match=f"station {bad}: the stations are numbered 1 to"):
            tm.figure_distribution(study, [1, bad])


@pytest.mark.watchdog(60)
def test_ctrl_c_stops_the_console_script_with_the_samples_done(tmp_path):
    process = subprocess.Popen([str(SCRIPT), *margins_files(tmp_path), "--samples", "20000", "-j", "2"],
                               cwd=tmp_path, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    time.sleep(2.0)
    process.send_signal(signal.SIGINT)
    stdout, stderr = process.communicate(timeout=40)
    assert process.returncode == 130, stderr
    assert "interrupted after" in stderr
    report = (tmp_path / "out/tarvex-margins.txt").read_text()
    assert "of 20000 done" in report and "(interrupted)" in report


@pytest.mark.watchdog(150)  # a kernel to start and 1000 sizings: seconds alone, more under load
def test_the_margins_notebook_runs_headless_and_saves_its_pictures(tmp_path, monkeypatch):
    for module in ("nbclient", "ipykernel", "matplotlib", "pandas"):
        pytest.importorskip(module)
    notebook = run_notebook(SOURCE / "examples/notebooks/heat-shield-margins.ipynb", tmp_path, monkeypatch)
    errors = [o for c in notebook.cells if c.cell_type == "code" for o in c.outputs if o.output_type == "error"]
    assert errors == []
    for name in ("margins-distribution.png", "margins-profile.png", "margins-shares.png"):
        picture = (tmp_path / name).read_bytes()
        assert picture.startswith(b"\x89PNG") and len(picture) > 10000, name
    text = "".join(o.get("text", "") for c in notebook.cells if c.cell_type == "code" for o in c.outputs)
    assert "1000 samples sized in" in text
