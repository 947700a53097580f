"""The Python examples run: the study on threads and the Dask study (a
LocalCluster of 4 workers) each equal the same sizings made one at a time, and
the notebook runs headless and saves its pictures."""

import os
import subprocess
import sys

import pytest

from conftest import SOURCE, run_notebook

EXAMPLES = SOURCE / "examples"


def need(module):
    """A module the example needs: in CI it must be there, elsewhere the test is skipped without it."""
    if os.environ.get("CI"):
        __import__(module)
    else:
        pytest.importorskip(module)


def run_example(script, *args):
    done = subprocess.run([sys.executable, str(EXAMPLES / "python" / script), *args], stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, timeout=600)
    assert done.returncode == 0, done.stdout
    return done.stdout


def test_the_study_on_threads_equals_the_sizings_one_at_a_time():
    out = run_example("thread_study.py", "--runs", "16", "--check")
    assert out.endswith("the sizings on threads equal the sizings one at a time\n")
    assert len(out.splitlines()) == 18


POOL_SIZE = """
import concurrent.futures, os, runpy, sys
os.sched_setaffinity(0, {{min(os.sched_getaffinity(0))}})  # one core, as a batch job may be given
sizes = []
class Pool(concurrent.futures.ThreadPoolExecutor):
    def __init__(self, workers=None, *args, **kwargs):
        sizes.append(workers)
        super().__init__(workers, *args, **kwargs)
concurrent.futures.ThreadPoolExecutor = Pool
sys.argv = [{script!r}, "--runs", "2"]
try:
    runpy.run_path({script!r}, run_name="__main__")
except SystemExit:
    pass
print("pools", sizes)
"""


def test_the_study_sizes_its_pool_by_the_cores_it_may_run_on():
    script = str(EXAMPLES / "python/thread_study.py")
    done = subprocess.run([sys.executable, "-c", POOL_SIZE.format(script=script)], capture_output=True, text=True,
                          timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines()[-1] == "pools [1]"


@pytest.mark.watchdog(150)  # a cluster or a kernel to start: seconds alone, more under load
def test_the_dask_study_on_a_local_cluster_of_4_workers_equals_the_serial_sizings():
    need("distributed")
    out = run_example("dask_study.py", "--workers", "4", "--check")
    assert out.splitlines()[-1] == "50 sizings on the cluster equal the sizings made here"


@pytest.mark.watchdog(150)  # a cluster or a kernel to start: seconds alone, more under load
def test_the_notebook_runs_headless_from_another_folder_and_saves_its_pictures(tmp_path, monkeypatch):
    need("nbclient")
    need("ipykernel")
    need("matplotlib")
    need("pandas")
    notebook = run_notebook(EXAMPLES / "notebooks/heat-shield-study.ipynb", tmp_path, monkeypatch)
    for name in ("python-sized-thickness.png", "python-back-face.png"):
        picture = (tmp_path / name).read_bytes()
        assert picture.startswith(b"\x89PNG") and len(picture) > 10000, name
    errors = [o for c in notebook.cells if c.cell_type == "code" for o in c.outputs if o.output_type == "error"]
    assert errors == []


def test_the_notebook_says_where_it_looked_for_its_input(tmp_path):
    need("nbformat")
    import nbformat

    notebook = nbformat.read(EXAMPLES / "notebooks/heat-shield-study.ipynb", as_version=4)
    setup = next(c.source for c in notebook.cells if c.cell_type == "code" and "def example(" in c.source)
    setup = setup.split("\npanel = ", 1)[0]  # its function, without the rest
    script = setup + "\nexample('tarvex-sizing/panel.in')\n"
    env = {k: v for k, v in os.environ.items() if k != "STUDY_EXAMPLES"}
    env["PYTHONPATH"] = os.pathsep.join(os.path.abspath(p) for p in env.get("PYTHONPATH", "").split(os.pathsep) if p)
    done = subprocess.run([sys.executable, "-c", script], cwd=tmp_path, capture_output=True, text=True, env=env)
    installed = [p for p in ("/usr/share/doc/tarvex-velmor/examples", "/usr/local/share/doc/tarvex-velmor/examples")
                 if os.path.isdir(p)]
    if installed:
        pytest.skip(f"the examples are installed in {installed[0]}: the notebook finds them there")
    assert done.returncode == 1
    assert "FileNotFoundError: examples/tarvex-sizing/panel.in is not in any of" in done.stderr
    assert "set STUDY_EXAMPLES to the examples folder of tarvex-velmor" in done.stderr
    # Given where they are, it finds them from anywhere.
    done = subprocess.run([sys.executable, "-c", script.replace("example('", "print(example('") + ")"],
                          cwd=tmp_path, capture_output=True, text=True, env={**env, "STUDY_EXAMPLES": str(EXAMPLES)})
    assert done.stdout.strip() == str(EXAMPLES / "tarvex-sizing/panel.in")
