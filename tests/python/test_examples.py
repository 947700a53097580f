"""The Python examples run: the study on threads and the Dask study (a
LocalCluster of 4 workers) each equal the same sizings made one at a time, and
the notebook runs headless and saves its pictures."""

import os
import subprocess
import sys

import pytest

from conftest import SOURCE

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


@pytest.mark.watchdog(150)  # a cluster or a kernel to start: seconds alone, more under load
def test_the_dask_study_on_a_local_cluster_of_4_workers_equals_the_serial_sizings():
    need("distributed")
    out = run_example("dask_study.py", "--workers", "4", "--check")
    assert out.splitlines()[-1] == "50 sizings on the cluster equal the sizings made here"


@pytest.mark.watchdog(150)  # a cluster or a kernel to start: seconds alone, more under load
def test_the_notebook_runs_headless_and_saves_its_pictures(tmp_path, monkeypatch):
    need("nbclient")
    need("ipykernel")
    need("matplotlib")
    need("pandas")
    import nbclient
    import nbformat

    # The kernel runs in the notebook's folder: the module's path as an absolute one.
    path = [os.path.abspath(p) for p in os.environ.get("PYTHONPATH", "").split(os.pathsep) if p]
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join(path))
    monkeypatch.setenv("STUDY_IMAGES", str(tmp_path))
    monkeypatch.setenv("MPLBACKEND", "Agg")
    monkeypatch.setenv("PYDEVD_DISABLE_FILE_VALIDATION", "1")
    notebook = nbformat.read(EXAMPLES / "notebooks/heat-shield-study.ipynb", as_version=4)
    nbclient.NotebookClient(notebook, timeout=600, kernel_name="python3",
                            resources={"metadata": {"path": str(EXAMPLES / "notebooks")}}).execute()
    for name in ("python-sized-thickness.png", "python-back-face.png"):
        picture = (tmp_path / name).read_bytes()
        assert picture.startswith(b"\x89PNG") and len(picture) > 10000, name
    errors = [o for c in notebook.cells if c.cell_type == "code" for o in c.outputs if o.output_type == "error"]
    assert errors == []
