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


# The side tables the open-data builder writes beside a set, for the small
# set: IANA zones of its time tables, abbreviations of their periods (Paris
# read "WET"/"WEST" from 1911 and "CET"/"CEST" from 1940, as the IANA
# database has it, where the library's own table says "CET" throughout),
# population ranks of Illinois' two Springfields and ISO 3166-2 codes of
# Canada's provinces.
SIDE_TABLES = {
    "xelzones.txt": "xelatlas zones 1 20261216\n"
                    "5400\t50\t0\tAmerica/Chicago\tAmerica/Chicago\t5\n"
                    "4500\t51\t3\tAmerica/Toronto\tAmerica/Toronto\t3\n"
                    "-900\t53\t5\tEurope/Paris\tEurope/Paris\t3\n",
    "xelabbr.txt": "xelatlas abbreviations 1 20261216\n"
                   "America/Chicago\t-99999999999\t-21600\tCST\n"
                   "America/Chicago\t-99999999999\t-18000\tCDT\n"
                   "America/Toronto\t-99999999999\t-18000\tEST\n"
                   "Europe/Paris\t-1855958901\t0\tWET\n"
                   "Europe/Paris\t-1855958901\t3600\tWEST\n"
                   "Europe/Paris\t-932432400\t3600\tCET\n"
                   "Europe/Paris\t-932432400\t7200\tCEST\n",
    "xelrank.txt": "xelatlas ranks 1 20261216\n"
                   "0\t3\t1\t114394\n"
                   "0\t4\t2\t1245\n",
    "xelsubd.txt": "xelatlas subdivisions 1 20261216\n"
                   "3\t1\tON\tOntario\t1\n"
                   "3\t2\tQC\tQu\u00e9bec\t1\n",
}


@pytest.fixture(scope="session")
def answers_set(fixture_set, tmp_path_factory) -> str:
    """The small set with the side tables above."""
    import shutil
    folder = tmp_path_factory.mktemp("answers_set") / "set"
    shutil.copytree(fixture_set, folder)
    for name, content in SIDE_TABLES.items():
        (folder / name).write_text(content, encoding="utf-8")
    return str(folder)


@pytest.fixture
def answers(answers_set, tmp_path):
    import xelatlas
    return xelatlas.Atlas(data=answers_set, personal=str(tmp_path))
