"""The tzinfo of places of the bundled open-data set against zoneinfo.

The set's folder holds places.tsv (catalogue index, city index, IANA zone,
FindCity text of every place). Hypothesis draws a place and a UTC instant
from 1900 through 2100: the place's tzinfo must give zoneinfo's local time,
and both conversions must round-trip. The set keeps offsets in units of 4
seconds and change times in whole local minutes, so offsets may differ by
2 seconds and instants in the minute after a change are left out; so are
local-mean-time stretches (zoneinfo's LMT is the zone's main city's, the
atlas's the place's own).

The folder is XELATLAS_TEST_BUNDLED (ctest gives the set that the builder's
accuracy test builds, and runs that test first); the tests skip only when no
set was built there.
"""
import datetime as dt
import os
import subprocess
import sys
import zoneinfo
from pathlib import Path

import pytest

import xelatlas

hypothesis = pytest.importorskip("hypothesis")
from hypothesis import HealthCheck, given, settings, strategies as st  # noqa: E402

UTC = dt.timezone.utc
FOLDER = os.environ.get("XELATLAS_TEST_BUNDLED") or str(
    Path(__file__).resolve().parent.parent.parent / "tools" / "builder" / "cache" / "dataset")
START = int(dt.datetime(1900, 1, 1, tzinfo=UTC).timestamp())
END = int(dt.datetime(2101, 1, 1, tzinfo=UTC).timestamp())

pytestmark = pytest.mark.skipif(not (Path(FOLDER) / "places.tsv").is_file(),
                                reason="the bundled data set is not built in %s" % FOLDER)


@pytest.fixture(scope="module")
def bundled(tmp_path_factory):
    atlas = xelatlas.Atlas(data=FOLDER, personal=str(tmp_path_factory.mktemp("personal")))
    with open(Path(FOLDER) / "places.tsv", encoding="latin-1") as f:
        places = [line.rstrip("\n").split("\t")[:4] for line in f if line.strip()]
    return atlas, places


def place_of(atlas, row):
    """The Place of a places.tsv row, by its catalogue and city index."""
    return atlas.place(int(row[0]), int(row[1]))


@settings(max_examples=150, deadline=None, derandomize=True, database=None,
          suppress_health_check=[HealthCheck.too_slow, HealthCheck.function_scoped_fixture])
@given(pick=st.floats(min_value=0, max_value=1, exclude_max=True), seconds=st.integers(START, END - 1))
def test_fromutc_agrees_with_zoneinfo(bundled, pick, seconds):
    atlas, places = bundled
    row = places[int(pick * len(places))]
    zone = zoneinfo.ZoneInfo(row[2])
    u = dt.datetime.fromtimestamp(seconds, UTC)
    expected = u.astimezone(zone)
    just_before = (u - dt.timedelta(seconds=61)).astimezone(zone)
    hypothesis.assume(expected.tzname() != "LMT" and just_before.tzname() != "LMT")
    hypothesis.assume(just_before.utcoffset() == expected.utcoffset())  # not just after a change
    tz = place_of(atlas, row).tzinfo

    local = u.astimezone(tz)
    difference = abs((local.utcoffset() - expected.utcoffset()).total_seconds())
    assert difference <= 2, (row, u, expected, local, local.tzname())
    assert local.fold == expected.fold, (row, u, expected, local)
    # Both ways: the instant comes back, and so does zoneinfo's wall time with its fold.
    assert local.astimezone(UTC) == u
    wall = expected.replace(tzinfo=None)
    again = wall.replace(tzinfo=tz, fold=expected.fold).astimezone(UTC)
    assert abs((again - u).total_seconds()) <= 2, (row, wall, expected.fold, again, u)


def zoneinfo_change_after(zone, u):
    """The first instant after u (within a year) at which zoneinfo's offset
    changes, to the second; None when there is none."""
    step = dt.timedelta(days=1)
    before = u.astimezone(zone).utcoffset()
    t = u
    for _ in range(366):
        if (t + step).astimezone(zone).utcoffset() != before:
            lo, hi = t, t + step
            while hi - lo > dt.timedelta(seconds=1):
                mid = lo + (hi - lo) / 2
                mid = mid.replace(microsecond=0)
                if mid <= lo:
                    break
                if mid.astimezone(zone).utcoffset() == before:
                    lo = mid
                else:
                    hi = mid
            return hi
        t += step
    return None


@settings(max_examples=60, deadline=None, derandomize=True, database=None,
          suppress_health_check=[HealthCheck.too_slow, HealthCheck.function_scoped_fixture])
@given(pick=st.floats(min_value=0, max_value=1, exclude_max=True), seconds=st.integers(START, END - 1),
       after=st.integers(-3 * 3600, 3 * 3600))
def test_repeated_and_skipped_hours_agree_with_zoneinfo(bundled, pick, seconds, after):
    """Instants within three hours of one of zoneinfo's changes: same local
    time, same fold, and wall times read back the same (fold=0 and fold=1)."""
    atlas, places = bundled
    row = places[int(pick * len(places))]
    zone = zoneinfo.ZoneInfo(row[2])
    change = zoneinfo_change_after(zone, dt.datetime.fromtimestamp(seconds, UTC))
    hypothesis.assume(change is not None and change.year <= 2100)
    u = change + dt.timedelta(seconds=after)
    if after >= 0:
        hypothesis.assume(after > 61)  # the set keeps change times in whole local minutes
    expected = u.astimezone(zone)
    hypothesis.assume(expected.tzname() != "LMT" and (change - dt.timedelta(seconds=1)).astimezone(zone).tzname() != "LMT")
    tz = atlas.place(int(row[0]), int(row[1])).tzinfo
    local = u.astimezone(tz)
    assert abs((local.utcoffset() - expected.utcoffset()).total_seconds()) <= 2, (row, u, expected, local)
    assert local.fold == expected.fold, (row, u, expected, local)
    wall = expected.replace(tzinfo=None)
    for fold in (0, 1):
        mine = wall.replace(tzinfo=tz, fold=fold).utcoffset()
        theirs = wall.replace(tzinfo=zone, fold=fold).utcoffset()
        if abs((wall - (change + theirs).replace(tzinfo=None)).total_seconds()) > 120:
            assert abs((mine - theirs).total_seconds()) <= 2, (row, wall, fold, mine, theirs)


def test_readme_examples(bundled):
    atlas, _ = bundled
    ulm = atlas.find("Ulm, DEU")
    assert (ulm.name, ulm.country) == ("Ulm", "Germany")
    # Ulm's own local mean time: its longitude / 15 ahead of UT.
    lmt = dt.timedelta(seconds=ulm.longitude * 240)
    assert abs(dt.datetime(1879, 3, 14, 11, 30, tzinfo=ulm.tzinfo).utcoffset() - lmt) <= dt.timedelta(seconds=1)
    assert abs(lmt - dt.timedelta(minutes=39, seconds=58)) <= dt.timedelta(seconds=5)
    chicago = atlas.find("Chicago, IL")
    assert (chicago.iana_zone, ulm.iana_zone) == ("America/Chicago", "Europe/Berlin")
    assert dt.datetime(1944, 7, 1, 12, tzinfo=chicago.tzinfo).tzname() == "CWT"
    assert chicago.clock_at(dt.datetime(1944, 7, 1, 12)).clock is xelatlas.ClockType.WAR
    # A long history: the changes go on past the library's 300-row table.
    changes = chicago.changes(until=2100)
    assert len(changes) > 300
    assert all(a.utc < b.utc for a, b in zip(changes, changes[1:]))
    assert changes[-1].utc.year == 2100
    for change in changes[::25]:
        assert change.local == change.utc.astimezone(chicago.tzinfo)


def test_readme_python_example_runs_as_written(tmp_path):
    readme = (Path(__file__).resolve().parent.parent.parent / "README.md").read_text(encoding="utf-8")
    start = readme.index("PYTHONPATH=python python3 - <<'EOF'\n") + len("PYTHONPATH=python python3 - <<'EOF'\n")
    code = readme[start:readme.index("\nEOF\n", start)]
    assert len(code.splitlines()) == 5
    env = dict(os.environ, XELATLAS_DATA=FOLDER, XDG_DATA_HOME=str(tmp_path),
               PYTHONPATH=str(Path(xelatlas.__file__).resolve().parent.parent))
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env, timeout=120)
    lines = done.stdout.splitlines()
    assert len(lines) == 2 and lines[0].startswith("<Place Ulm, "), done.stdout + done.stderr
    # 11:30 local mean time at about 9.99 degrees east: 10:50 UT, give or take the place's exact longitude.
    utc = dt.datetime.fromisoformat(lines[0].rsplit("> ", 1)[1])
    assert abs(utc - dt.datetime(1879, 3, 14, 10, 50, 2, tzinfo=UTC)) <= dt.timedelta(seconds=5)
    assert lines[1] == "CWT"
