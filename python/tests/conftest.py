"""Fixtures of the package's tests.

The tests run against the library named by XELATLAS_LIBRARY (ctest gives the
build's libxelatlas.so) and a writer-made data set that the write_fixture
program (XELATLAS_TEST_WRITE_FIXTURE) writes into a temporary folder.
"""
import os
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parent.parent.parent
sys.path.insert(0, str(ROOT / "python"))


def _writer() -> str:
    explicit = os.environ.get("XELATLAS_TEST_WRITE_FIXTURE")
    if explicit:
        return explicit
    candidate = ROOT / (os.environ.get("XELATLAS_BUILD_DIR") or "build") / "tests" / "write_fixture"
    if candidate.is_file():
        return str(candidate)
    pytest.fail("no write_fixture program: build it (cmake --build build --target write_fixture) "
                "or name it in XELATLAS_TEST_WRITE_FIXTURE")


@pytest.fixture(scope="session")
def fixture_set(tmp_path_factory) -> str:
    """The small writer-made set (Illinois, Missouri, DC, Canada, Mexico,
    France; see tests/support/fixtures.h)."""
    folder = tmp_path_factory.mktemp("fixture_set")
    subprocess.run([_writer(), str(folder)], check=True)
    return str(folder)


@pytest.fixture
def atlas(fixture_set, tmp_path):
    import xelatlas
    return xelatlas.Atlas(data=fixture_set, personal=str(tmp_path))
