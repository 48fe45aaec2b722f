"""The package installed as a user installs it: pip, offline, into a
temporary target, from a copy of python/ told which build tree it belongs
to; then a fresh interpreter outside the source tree, with no variable
naming the library or a data set, imports it, finds the build tree's library
and bundled set, finds a place and converts a date."""
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parent.parent


def test_pip_install_offline_then_use(fixture_set, tmp_path):
    if subprocess.run([sys.executable, "-m", "pip", "--version"], capture_output=True).returncode != 0:
        pytest.fail("pip is missing: scripts/setup.sh installs Debian's python3-pip")
    # A copy, so that the build leaves nothing in the source tree.
    copy = tmp_path / "src"
    shutil.copytree(SOURCE, copy, ignore=shutil.ignore_patterns("tests", "__pycache__", "build", "*.egg-info"))
    target = tmp_path / "site"
    import xelatlas
    library = Path(xelatlas.library_path()).resolve()  # the build's library (ctest names it)
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "XELATLAS_LIBRARY", "XELATLAS_DATA")}
    env["PIP_NO_CACHE_DIR"] = "1"
    env["XELATLAS_BUILD_DIR"] = str(library.parent)  # the install step records this tree's paths
    done = subprocess.run([sys.executable, "-m", "pip", "install", "--quiet", "--no-build-isolation", "--no-index",
                           "--target", str(target), str(copy)], capture_output=True, text=True, env=env,
                          timeout=300)
    assert done.returncode == 0, done.stdout + done.stderr
    assert (target / "xelatlas" / "py.typed").is_file()

    script = """
import datetime, xelatlas
print(xelatlas.__file__)
print(xelatlas.library_path())
try:
    print(xelatlas.Atlas().data)
except xelatlas.NoDataSet:
    print("no data set")
atlas = xelatlas.Atlas(data=%r, personal=%r)
chicago = atlas.find("Chicago, IL")
print(chicago.name, chicago.country)
print(datetime.datetime(1880, 6, 1, 12, tzinfo=chicago.tzinfo).astimezone(datetime.timezone.utc))
""" % (fixture_set, str(tmp_path))
    del env["XELATLAS_BUILD_DIR"]
    env["PYTHONPATH"] = str(target)
    env["HOME"] = str(tmp_path / "home")
    env.pop("XDG_DATA_HOME", None)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env,
                         cwd=str(tmp_path), timeout=120)
    lines = run.stdout.splitlines()
    assert lines[:1] and lines[0].startswith(str(target)), run.stdout + run.stderr
    bundled = configured_data_set(library.parent)
    expected_set = str(bundled) if bundled is not None and (bundled / "xelia.dat").is_file() else "no data set"
    assert lines[1:] == [str(library), expected_set, "Chicago Illinois", "1880-06-01 17:50:04+00:00"], run.stderr


def configured_data_set(build: Path):
    """The bundled set a build tree was configured with (its CMake cache)."""
    for line in (build / "CMakeCache.txt").read_text(encoding="utf-8", errors="replace").splitlines():
        if line.startswith("XELATLAS_BUNDLED_DATA_DIR:"):
            return Path(line.split("=", 1)[1].strip())
    return None
