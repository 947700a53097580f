"""Both modules' __version__ is the project's version (project(VERSION) in
CMakeLists.txt), the one the programs' --version prints."""

import re
import subprocess

import tarvex
import velmor
from conftest import SOURCE, TARVEX, VELMOR


def test_the_modules_carry_the_version_of_the_project():
    version = re.search(r"project\(tarvex_velmor VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text()).group(1)
    assert tarvex.__version__ == velmor.__version__ == version
    for program, exe in (("tarvex", TARVEX), ("velmor", VELMOR)):
        done = subprocess.run([exe, "--version"], capture_output=True, text=True)
        assert (done.returncode, done.stdout) == (0, f"{program} {version}\n")
