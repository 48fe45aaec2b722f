"""The package behaves as a Python user expects: a place's tzinfo pickles
and copies, a bulk conversion keeps a bad row's error, changes() without a
limit, a personal place that cannot be saved says so, the nearest places of
a point agree with the command-line tool's, and atlases over other folders
used alternately do not load their sets again for every call."""
import copy
import datetime as dt
import json
import math
import os
import pickle
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import xelatlas
from xelatlas import _library

UTC = dt.timezone.utc

# Chicago's moments that test a tzinfo: local mean time, a repeated hour
# (both folds), a skipped one, war time.
MOMENTS = [dt.datetime(1880, 6, 1, 12), dt.datetime(1970, 10, 25, 1, 30), dt.datetime(1970, 10, 25, 1, 30, fold=1),
           dt.datetime(1970, 4, 26, 2, 30), dt.datetime(1944, 7, 1, 12)]


def answers_of(tz):
    return [(m.replace(tzinfo=tz).utcoffset(), m.replace(tzinfo=tz).tzname(), m.replace(tzinfo=tz).dst(),
             m.replace(tzinfo=tz).astimezone(UTC)) for m in MOMENTS]


def test_a_tzinfo_pickles_and_copies_and_answers_the_same(atlas, fixture_set, tmp_path):
    tz = atlas.find("Chicago, IL").tzinfo
    aware = dt.datetime(2020, 1, 1, tzinfo=tz)
    for again in (pickle.loads(pickle.dumps(aware)), copy.deepcopy(aware), copy.copy(aware)):
        assert again == aware and str(again.tzinfo) == str(tz)
        assert answers_of(again.tzinfo) == answers_of(tz)
    # In another interpreter, which loads the data set itself.
    script = ("import pickle, sys, datetime\n"
              "t = pickle.loads(sys.stdin.buffer.read())\n"
              "print(repr([(m.replace(tzinfo=t).utcoffset(), m.replace(tzinfo=t).tzname(),\n"
              "             m.replace(tzinfo=t).astimezone(datetime.timezone.utc)) for m in %r]))\n" % (MOMENTS,))
    done = subprocess.run([sys.executable, "-c", "import datetime\n" + script], input=pickle.dumps(tz),
                          capture_output=True, text=False, timeout=120,
                          env=dict(os.environ, PYTHONPATH=str(Path(xelatlas.__file__).parent.parent)))
    expected = [(o, n, u) for o, n, _, u in answers_of(tz)]
    assert done.stdout.decode().strip() == repr(expected), done.stderr.decode()


@pytest.mark.parametrize("bad, error", [
    (dt.date(1950, 1, 1), TypeError),
    ("noon", xelatlas.DateError),  # a text is read as a date: one that is none says why
    (None, TypeError),
])
def test_bulk_keeps_the_error_of_a_row_that_is_no_datetime(atlas, bad, error):
    rows = [("Chicago, IL", dt.datetime(1950, 1, 1, 12)), ("Chicago, IL", bad), ("Paris, F", dt.datetime(1950, 1, 1))]
    result = atlas.localize_many(rows, errors="keep")
    assert isinstance(result.errors[1], error) and result.utc[1] is None and result.kinds[1] is None
    assert result.errors[0] is None and result.errors[2] is None
    assert result.utc[0] == dt.datetime(1950, 1, 1, 18, tzinfo=UTC)
    assert result.columns()["error"][1]
    with pytest.raises(error):
        atlas.localize_many(rows)


def test_bulk_keeps_the_error_of_a_row_whose_place_is_neither_text_nor_place(atlas):
    result = atlas.localize_many([(None, dt.datetime(1950, 1, 1)), (42, dt.datetime(1950, 1, 1))], errors="keep")
    assert [type(e) for e in result.errors] == [TypeError, TypeError]


def test_changes_without_a_limit_reach_the_last_year_of_the_library(atlas):
    chicago = atlas.find("Chicago, IL")
    bounded = chicago.changes(until=2037)
    every = chicago.changes(until=None)
    assert every[:len(bounded)] == bounded
    # The small set's Chicago keeps the 1967 US rule: two changes a year to the end.
    assert len(every) > len(bounded) and every[-1].utc.year == 3000
    assert [c.local.fold for c in every[-4:]] == [0, 1, 0, 1]
    assert chicago.changes(until=5000) == every  # beyond the library's years: up to its last
    for change in every[-6:]:
        assert change.local == change.utc.astimezone(chicago.tzinfo)


def test_personal_add_that_cannot_be_saved_says_the_place_is_kept_in_memory(fixture_set, tmp_path):
    folder = tmp_path / "personal"
    folder.mkdir()
    atlas = xelatlas.Atlas(data=fixture_set, personal=str(folder))
    atlas.personal.add("Saved", like=atlas.find("Paris, F"))
    shutil.rmtree(folder)  # the folder is gone: the file cannot be written
    with pytest.raises(xelatlas.PersonalAtlasError) as caught:
        atlas.personal.add("Unsaved", like=atlas.find("Paris, F"))
    message = str(caught.value)
    assert "kept in memory" in message and "not saved" in message and str(folder) in message
    assert caught.value.code == -1 and caught.value.place == atlas.find("Unsaved")
    assert [p.name for p in atlas.personal] == ["Saved", "Unsaved"]  # usable for the rest of the session


@pytest.mark.parametrize("latitude, longitude", [
    (90.5, 0.0), (-91.0, 0.0), (0.0, 180.01), (0.0, -181.0), (float("nan"), 0.0), (0.0, float("inf")),
])
def test_personal_add_refuses_positions_out_of_range(atlas, latitude, longitude):
    with pytest.raises(ValueError, match="latitude|longitude"):
        atlas.personal.add("Nowhere", latitude=latitude, longitude=longitude, zone=4500, time_table_code=51,
                           force=True)
    assert len(atlas.personal) == 0


def test_personal_add_takes_the_ends_of_the_ranges(atlas):
    pole = atlas.personal.add("Pole", latitude=90, longitude=-180, zone=4500, time_table_code=51, force=True)
    assert (pole.latitude, pole.longitude) == (90.0, -180.0)


def tool_near(fixture_set, personal, latitude, longitude, limit):
    tool = os.environ.get("XELATLAS_TEST_CLI") or str(Path(_library.library_path()).parent / "tools" / "cli" /
                                                      "xelatlas")
    done = subprocess.run([tool, "--json", "--data", fixture_set, "--personal", personal, "near", str(latitude),
                           str(longitude), "--limit", str(limit)], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)["places"]


@pytest.mark.parametrize("latitude, longitude, limit", [
    (41.85, -87.65, 3),     # in Chicago
    (40.0, -89.0, 20),      # between the Illinois places; more than the set holds
    (48.0, 2.0, 2),         # near Paris
    (-33.9, 151.2, 4),      # far from every place
])
def test_near_agrees_with_the_tool(atlas, fixture_set, tmp_path, latitude, longitude, limit):
    atlas.personal.add("Here", latitude=latitude, longitude=longitude, zone=4500, time_table_code=51, force=True)
    found = atlas.near(latitude, longitude, limit=limit)
    expected = tool_near(fixture_set, str(tmp_path), latitude, longitude, limit)
    assert [(p.place.name, p.place.county, p.place.country) for p in found] == [
        (e["city"], e["county"], e["country"]) for e in expected]
    assert all(math.isclose(p.distance_km, e["distanceKm"], abs_tol=1e-6) for p, e in zip(found, expected))
    assert [p.distance_km for p in found] == sorted(p.distance_km for p in found)
    assert "Here" not in [p.place.name for p in found]  # the personal atlas is not the data set


def test_near_refuses_what_the_tool_refuses(atlas):
    for args in ((91, 0), (0, 181), (0, 0, 0), (0, 0, 1001)):
        with pytest.raises(ValueError):
            atlas.near(*args)


def test_atlases_used_alternately_do_not_reload_their_sets(fixture_set, tmp_path, monkeypatch):
    (tmp_path / "one").mkdir()
    (tmp_path / "two").mkdir()
    one = xelatlas.Atlas(data=fixture_set, personal=str(tmp_path / "one"))
    two = xelatlas.Atlas(data=fixture_set, personal=str(tmp_path / "two"))
    same = xelatlas.Atlas(data=fixture_set, personal=str(tmp_path / "one"))
    chicago, paris = one.find("Chicago, IL"), two.find("Paris, F")
    loads = []
    library = _library.lib()
    original = library.xel_set_paths
    monkeypatch.setattr(library, "xel_set_paths", lambda *a: loads.append(a) or original(*a))
    for day in range(1, 29):
        wall = dt.datetime(1950, 2, day, 12)
        assert wall.replace(tzinfo=chicago.tzinfo).utcoffset() == dt.timedelta(hours=-6)
        assert wall.replace(tzinfo=paris.tzinfo).utcoffset() == dt.timedelta(hours=1)
        assert one.find("Chicago, IL") == chicago and two.find("Paris, F") == paris
        assert same.find("Chicago, IL") == chicago
    assert loads == []  # clock answers need the data set only; repeated texts are kept per pair of folders
    # The library holds two's folders (its find came last): a question that
    # needs the other personal atlas loads it, once for each switch.
    one.personal.add("Only In One", like=chicago)
    assert len(loads) == 1
    assert len(two.personal) == 0 and len(one.personal) == 1 and len(same.personal) == 1
    assert len(loads) == 3
