"""The package installed as a user installs it: pip, offline, into a
temporary target; then a fresh interpreter outside the source tree imports
it, finds a place and converts a date."""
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
    env = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    env["PIP_NO_CACHE_DIR"] = "1"
    done = subprocess.run([sys.executable, "-m", "pip", "install", "--quiet", "--no-build-isolation", "--no-index",
                           "--target", str(target), str(copy)], capture_output=True, text=True, env=env,
                          timeout=300)
    assert done.returncode == 0, done.stdout + done.stderr
    assert (target / "xelatlas" / "py.typed").is_file()

    script = """
import datetime, xelatlas
print(xelatlas.__file__)
atlas = xelatlas.Atlas(data=%r, personal=%r)
chicago = atlas.find("Chicago, IL")
print(chicago.name, chicago.country)
print(datetime.datetime(1880, 6, 1, 12, tzinfo=chicago.tzinfo).astimezone(datetime.timezone.utc))
""" % (fixture_set, str(tmp_path))
    env["PYTHONPATH"] = str(target)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, env=env,
                         cwd=str(tmp_path), timeout=120)
    lines = run.stdout.splitlines()
    assert lines[:1] and lines[0].startswith(str(target)), run.stdout + run.stderr
    assert lines[1:] == ["Chicago Illinois", "1880-06-01 17:50:04+00:00"], run.stderr
