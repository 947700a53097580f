"""The packages as packages: their version and metadata, a signature and a
numpy-style docstring for every public function, the stubs that mypy checks
(the packages, the examples, a typed script of a user), and an install under
a prefix that the interpreter finds without a path (its user site)."""

import importlib.metadata
import inspect
import os
import pathlib
import re
import subprocess
import sys
import textwrap

import pytest

import tarvex
import velmor
from conftest import SOURCE, TARVEX, VELMOR, need

BUILD = pathlib.Path(os.environ.get("BUILD_DIR", SOURCE / "build"))
PACKAGES = pathlib.Path(tarvex.__file__).parents[1]


def project_version():
    text = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"project\(\w+ VERSION ([0-9.]+)", text).group(1)


@pytest.mark.parametrize("module,exe", [(tarvex, TARVEX), (velmor, VELMOR)], ids=["tarvex", "velmor"])
def test_the_version_is_the_projects_everywhere(module, exe):
    version = project_version()
    assert module.__version__ == version
    assert importlib.metadata.version(module.__name__) == version
    metadata = importlib.metadata.metadata(module.__name__)
    assert metadata["Name"] == module.__name__ and "numpy" in metadata.get_all("Requires-Dist")
    assert version in subprocess.run([exe, "--version"], capture_output=True, text=True).stdout
    assert (pathlib.Path(module.__file__).parent / "py.typed").exists()


def public(module):
    return [(name, getattr(module, name)) for name in module.__all__ if not name.startswith("_")]


@pytest.mark.parametrize("module", [tarvex, velmor], ids=["tarvex", "velmor"])
def test_every_public_function_has_a_signature_and_a_numpy_docstring(module):
    functions = [(n, f) for n, f in public(module) if inspect.isfunction(f)]
    assert {n for n, _ in functions} >= {"run", "interrupt", "handle_signals"}
    for name, f in functions:
        signature = inspect.signature(f)
        assert all(p.annotation is not inspect.Parameter.empty for p in signature.parameters.values()), name
        assert signature.return_annotation is not inspect.Signature.empty, name
        doc = inspect.getdoc(f)
        assert doc, name
        if signature.parameters:
            for section in ("Parameters\n----------", "Returns\n-------", "Raises\n------"):
                assert section in doc, f"{name}: no {section.splitlines()[0]}"
            for parameter in signature.parameters:
                assert re.search(rf"^(\w+, )*{parameter}\b[^\n]* : ", doc, re.M), f"{name}: {parameter} is not described"
    # The result types say what each attribute holds, with its unit.
    for name, kind in public(module):
        if inspect.isclass(kind) and not issubclass(kind, BaseException) and kind.__module__ == module.__name__:
            assert inspect.getdoc(kind), name
    run_doc = inspect.getdoc(module.Result)
    assert "Attributes\n----------" in run_doc and "input : str" in run_doc


@pytest.mark.parametrize("module,functions", [(tarvex, ("run", "size")), (velmor, ("run",))], ids=["tarvex", "velmor"])
def test_every_output_of_the_set_is_a_keyword_of_the_calls_that_run(module, functions):
    outputs = module._core.outputs()
    assert [keyword for keyword, _, _ in outputs] == ["csv", "vtk"]
    for name in functions:
        parameters = inspect.signature(getattr(module, name)).parameters
        for keyword, flag, _ in outputs:
            assert keyword in parameters, f"{name}() has no keyword {keyword} for {flag}"
            p = parameters[keyword]
            assert (p.kind, p.default, p.annotation) == (inspect.Parameter.KEYWORD_ONLY, False, "bool")
            assert flag in inspect.getdoc(getattr(module, name)), f"{name}(): {keyword} does not say it is {flag}"


def test_results_say_their_units():
    doc = inspect.getdoc(tarvex.Result) + inspect.getdoc(tarvex.Print)
    for quantity in ("tau in s", "x in m", "tsurf and tback in K", "W/m²", "kg/(m²·s)", "Temperatures, K"):
        assert quantity in doc, quantity
    assert "m/s" in inspect.getdoc(velmor.Result) and "Pa" in inspect.getdoc(velmor.Result)


# One run of mypy for everything (it reads numpy's stubs once: most of its
# time), its cache in the build tree for the next run.
MYPY_CONFIG = """
[mypy]
strict = True
# Dask, which the study on a cluster uses, has calls mypy does not know the types of.
[mypy-dask_study]
disallow_untyped_calls = False
"""


def mypy(folder, *args):
    (folder / "mypy.ini").write_text(MYPY_CONFIG)
    done = subprocess.run([sys.executable, "-m", "mypy", "--config-file", str(folder / "mypy.ini"),
                           "--cache-dir", str(BUILD / "mypy-cache"), "--no-error-summary", *args],
                          capture_output=True, text=True, cwd=folder,
                          env={**os.environ, "MYPYPATH": str(PACKAGES)})
    return done.returncode, done.stdout + done.stderr


USER_SCRIPT = """
    import os
    from typing import Any, List, Optional

    import numpy.typing as npt

    import tarvex
    import velmor


    def peak(path: str, overrides: Optional[tarvex.Overrides] = None) -> float:
        try:
            r = tarvex.run(path, overrides=overrides, progress=lambda done, total, text: None)
        except tarvex.InputNotFound as e:
            print(e.filename, e.errno)
            raise
        if r.ending is tarvex.Ending.HALTED:
            assert r.halted_at is not None
            return r.halted_at[1]
        first: tarvex.Print = r.field[0]
        times: npt.NDArray[Any] = r.surface["print_time"]
        return float(r.back_face_peak["tback"].max() + first.t.min() + times.size)


    def sized(path: "os.PathLike[str]") -> List[float]:
        s = tarvex.size(path, 500.0, tolerance=0.2, max_runs=10)
        if s.profile is None or s.result is None:
            return []
        return [float(d) for d in s.profile] + [s.result.to_xarray()["t"].size]


    def duct(deck: bytes) -> int:
        m: List[velmor.CardField] = list(velmor.card_fields())
        return len(velmor.run(deck, cwd=b".").stations) + len(m) + len(tarvex.members())
"""

MISTAKES = """
    import tarvex
    import velmor

    r = tarvex.run(12)
    s: str = tarvex.size("panel.in", 500.0).status
    velmor.run("deck.dat", csv="yes")
    tarvex.run("x.in", progress=lambda: None)
    p = tarvex.size("panel.in", 500.0).profile
    p.sum()
"""


@pytest.mark.watchdog(240)  # mypy reads numpy's stubs: 45 s alone, more under load
def test_mypy_passes_on_the_packages_the_examples_and_a_users_script(tmp_path):
    need("mypy")
    (tmp_path / "user.py").write_text(textwrap.dedent(USER_SCRIPT))
    # The stubs are strict enough to find a user's mistakes, each on its line.
    (tmp_path / "mistakes.py").write_text(textwrap.dedent(MISTAKES))
    examples = sorted(str(p) for p in (SOURCE / "examples/python").glob("*.py"))
    packages = [str(PACKAGES / "tarvex"), str(PACKAGES / "velmor")]
    status, out = mypy(tmp_path, *packages, *examples, "user.py", "mistakes.py")
    errors = [line for line in out.splitlines() if ": error:" in line]
    assert all(line.startswith("mistakes.py:") for line in errors), out
    lines = {int(m.group(1)) for m in re.finditer(r"^mistakes\.py:(\d+): error", out, re.M)}
    assert lines == {5, 6, 7, 8, 10}, out
    assert status == 1


def install_dir(prefix, home):
    done = subprocess.run(["/usr/bin/python3", "-E", str(SOURCE / "python/install_dir.py"), str(prefix)],
                          capture_output=True, text=True, env={**os.environ, "HOME": str(home)}, check=True)
    return done.stdout.strip()


def interpreter_path(home):
    done = subprocess.run(["/usr/bin/python3", "-c", "import sys, site; print(sys.path); print(site.getusersitepackages())"],
                          capture_output=True, text=True, env={"PATH": "/usr/bin:/bin", "HOME": str(home)}, check=True)
    return done.stdout


@pytest.mark.skipif(not pathlib.Path("/usr/bin/python3").exists(), reason="no /usr/bin/python3")
def test_the_install_directory_is_one_that_the_interpreter_reads(tmp_path):
    read = interpreter_path(tmp_path)
    for prefix in ("/usr", "/usr/local"):
        assert repr(install_dir(prefix, tmp_path)) in read, prefix
    # The user base: its site, which the interpreter reads once it exists.
    assert install_dir(tmp_path / ".local", tmp_path) in read
    # Any other prefix: lib/pythonX.Y/site-packages under it (for PYTHONPATH).
    other = install_dir(tmp_path / "opt", tmp_path)
    assert other == str(tmp_path / f"opt/lib/python{sys.version_info[0]}.{sys.version_info[1]}/site-packages")


@pytest.mark.watchdog(60)
@pytest.mark.skipif(not (BUILD / "cmake_install.cmake").exists(), reason="no build tree to install from")
def test_an_install_into_the_user_base_is_found_without_a_path(tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    subprocess.run(["cmake", "--install", str(BUILD), "--prefix", str(home / ".local"), "--component", "python"],
                   check=True, capture_output=True, env={**os.environ, "HOME": str(home)})
    env = {"PATH": "/usr/bin:/bin", "HOME": str(home)}  # no PYTHONPATH
    done = subprocess.run(["/usr/bin/python3", "-c", textwrap.dedent("""
        import importlib.metadata, tarvex, velmor
        print(tarvex.__file__)
        print(velmor.__file__)
        print(importlib.metadata.version("tarvex"), tarvex.__version__)
        print(tarvex.run("\\n").message)
    """)], capture_output=True, text=True, env=env, cwd=tmp_path)
    assert done.returncode == 0, done.stderr
    site = home / f".local/lib/python{sys.version_info[0]}.{sys.version_info[1]}/site-packages"
    assert done.stdout.splitlines() == [str(site / "tarvex/__init__.py"), str(site / "velmor/__init__.py"),
                                        f"{project_version()} {project_version()}", "no case in the input"]
    assert sorted(p.name for p in site.iterdir()) == sorted(
        ["tarvex", "velmor", f"tarvex-{project_version()}.dist-info", f"velmor-{project_version()}.dist-info"])
