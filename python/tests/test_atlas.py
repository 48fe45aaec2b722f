"""The package against the writer-made set: every function's main path and
its errors."""
import datetime as dt
import os
import subprocess
import sys
import threading
from pathlib import Path

import pytest

import xelatlas
from xelatlas import ClockType

UTC = dt.timezone.utc
H = dt.timedelta(hours=1)
# Chicago of the fixture: longitude 315060 seconds of arc west, so local
# mean time is 315060 / 15 = 21004 s (5:50:04) behind UT.
CHICAGO_LMT = -dt.timedelta(seconds=21004)


def test_find_answers_a_place_with_python_conventions(atlas):
    chicago = atlas.find("Chicago, Cook, IL")
    assert (chicago.name, chicago.county, chicago.country) == ("Chicago", "Cook", "Illinois")
    assert chicago.latitude == pytest.approx(41.85)
    assert chicago.longitude == pytest.approx(-87.516667)  # west is negative
    assert (chicago.zone, chicago.time_table_code, chicago.typed_name) == (5400, 50, None)
    assert chicago.iana_zone is None  # a writer-made set has no side tables
    assert atlas.find("chicago, il") == chicago
    assert "Chicago, Cook, Illinois" in repr(chicago)
    # UTF-8 both ways: the name typed with an accent, and as stored.
    montreal = atlas.find("Montréal, Quebec, CDN")
    assert (montreal.name, montreal.county, montreal.country) == ("Montréal", "Quebec", "Canada")
    assert atlas.find("Ciudad de México, MX").county == "México"
    assert atlas.find("Gotham, IL") is None


@pytest.mark.parametrize("text, form, part, typed, code", [
    ("Ulm, Atlantis", None, "country", "Atlantis", -2),
    # A county part the entry does not know only filters; a county the form
    # says the text names (its City part empty) must be known.
    (", Nowhere, IL", "City, County, State", "county", "Nowhere", -4),
    ("Gotham, Far, Atlantis", None, "country", "Atlantis", -2),  # a name found nowhere keeps the country's miss
])
def test_find_says_which_part_was_not_recognised(atlas, text, form, part, typed, code):
    with pytest.raises(xelatlas.NotFound) as caught:
        atlas.find(text, form=form)
    assert (caught.value.part, caught.value.text, caught.value.code) == (part, typed, code)
    assert isinstance(caught.value, LookupError)


def test_texts_the_library_cannot_take_are_refused(atlas):
    with pytest.raises(xelatlas.BadText) as caught:
        atlas.find("x" * 1100 + ", IL")
    assert caught.value.code == -22
    assert atlas.find("x" * 300 + ", IL") is None  # read, but no name is that long
    with pytest.raises(xelatlas.BadText):
        atlas.find("Chicago\udcff, IL")  # a lone surrogate is not UTF-8
    with pytest.raises(TypeError):
        atlas.find(b"Chicago, IL")


def test_sounds_like_gives_every_place_once(atlas):
    places = atlas.sounds_like("Springfeld | IL")
    assert [(p.name, p.county) for p in places] == [("Springfield", "Sangamon"), ("Springfield", "Clark")]
    assert len({p.index for p in places}) == 2
    assert atlas.sounds_like("Qqqq | IL") == []
    with pytest.raises(xelatlas.NotFound) as caught:
        atlas.sounds_like("Springfield | Atlantis")
    assert caught.value.text == "Atlantis"


def test_listings_are_iterators(atlas):
    countries = atlas.countries()
    assert iter(countries) is countries
    assert [c.abbreviation for c in countries] == ["IL", "MO", "DC", "CDN", "MEX", "F"]
    assert [(a.name, a.country_index) for a in atlas.alternates()] == [("United Mexican States", 4),
                                                                       ("Republique Francaise", 5)]
    assert list(atlas.counties("IL")) == [(1, "Cook"), (2, "Sangamon"), (3, "Clark"), (4, "Champaign")]
    assert [p.name for p in atlas.cities("MX")] == ["Ciudad de México", "Guadalajara", "Monterrey"]
    assert [p.name for p in atlas.cities(atlas.country("France"))] == ["Lyon", "Nice", "Paris"]
    assert list(atlas.counties("DC")) == []
    assert (4500, "US Eastern (+5)") in list(atlas.zones())
    with pytest.raises(xelatlas.NotFound):
        atlas.country("Atlantis")
    # A listing survives other calls between its items.
    cities = atlas.cities("IL")
    first = next(cities)
    atlas.find("Paris, F")
    assert [first.name] + [p.name for p in cities] == ["Champaign", "Chicago", "Marshall", "Springfield",
                                                       "Springfield", "Urbana"]


def test_tzinfo_local_mean_time_standard_and_daylight(atlas):
    tz = atlas.find("Chicago, IL").tzinfo
    before = dt.datetime(1880, 6, 1, 12, tzinfo=tz)
    assert before.utcoffset() == CHICAGO_LMT
    assert before.tzname() == "LMT" and before.dst() == dt.timedelta(0)
    assert before.astimezone(UTC) == dt.datetime(1880, 6, 1, 17, 50, 4, tzinfo=UTC)
    summer = dt.datetime(1918, 7, 1, 12, tzinfo=tz)
    assert (summer.utcoffset(), summer.dst(), summer.tzname()) == (-5 * H, H, "CDT")
    winter = dt.datetime(1950, 1, 1, 12, tzinfo=tz)
    assert (winter.utcoffset(), winter.dst(), winter.tzname()) == (-6 * H, dt.timedelta(0), "CST")
    assert str(tz) == "Chicago, Cook, Illinois"
    # The years of the library's time answers: 1 to 3000.
    with pytest.raises(xelatlas.NoAnswer):
        dt.datetime(3001, 1, 1, tzinfo=tz).utcoffset()
    assert dt.datetime(3000, 6, 1, tzinfo=tz).utcoffset() == -5 * H  # the US rule holds on


@pytest.mark.parametrize("wall, fold, offset, name", [
    # 1970-10-25, last Sunday of October: 01:00-02:00 happens twice.
    (dt.datetime(1970, 10, 25, 1, 30), 0, -5 * H, "CDT"),
    (dt.datetime(1970, 10, 25, 1, 30), 1, -6 * H, "CST"),
    (dt.datetime(1970, 10, 25, 0, 59), 1, -5 * H, "CDT"),  # before the repeated hour fold changes nothing
    (dt.datetime(1970, 10, 25, 2, 0), 0, -6 * H, "CST"),
    # 1970-04-26, last Sunday of April: 02:00-03:00 is skipped; fold=0 reads
    # it with the offset before the change, fold=1 with the one after.
    (dt.datetime(1970, 4, 26, 2, 30), 0, -6 * H, "CST"),
    (dt.datetime(1970, 4, 26, 2, 30), 1, -5 * H, "CDT"),
    (dt.datetime(1970, 4, 26, 3, 0), 0, -5 * H, "CDT"),
    # 1883-11-18 12:00 local mean time: clocks went back 9:56 to standard time.
    (dt.datetime(1883, 11, 18, 11, 55), 0, CHICAGO_LMT, "LMT"),
    (dt.datetime(1883, 11, 18, 11, 55), 1, -6 * H, "CST"),
])
def test_pep495_repeated_and_skipped_times(atlas, wall, fold, offset, name):
    local = wall.replace(tzinfo=atlas.find("Chicago, IL").tzinfo, fold=fold)
    assert local.utcoffset() == offset
    assert local.tzname() == name


def test_fromutc_round_trips_across_every_change(atlas):
    tz = atlas.find("Chicago, IL").tzinfo
    for start in (dt.datetime(1883, 11, 18, 17, tzinfo=UTC), dt.datetime(1918, 3, 31, 7, tzinfo=UTC),
                  dt.datetime(1970, 4, 26, 7, tzinfo=UTC), dt.datetime(1970, 10, 25, 5, tzinfo=UTC),
                  dt.datetime(1999, 12, 31, 23, tzinfo=UTC)):
        folds = 0
        for minutes in range(0, 180, 5):
            u = start + dt.timedelta(minutes=minutes)
            local = u.astimezone(tz)
            folds += local.fold
            assert local.astimezone(UTC) == u, (u, local)
            # The wall time with its fold names the same instant again.
            again = local.replace(tzinfo=None).replace(tzinfo=tz, fold=local.fold)
            assert again.astimezone(UTC) == u
        if start.month == 10:
            assert folds == 12  # the second 01:00-02:00 hour, every 5 minutes


def test_clock_at_and_changes(atlas):
    chicago = atlas.find("Chicago, IL")
    reading = chicago.clock_at(dt.datetime(1918, 7, 1, 12))
    assert (reading.clock, reading.abbreviation, reading.utc_offset, reading.zone) == (ClockType.DAYLIGHT, "CDT",
                                                                                       -5 * H, 5400)
    assert reading.dst == H
    assert chicago.clock_at(dt.datetime(1850, 1, 1)).clock is ClockType.LOCAL_MEAN_TIME
    # An aware datetime is an instant: 1970-10-25 07:30 UTC is the second 01:30.
    second = chicago.clock_at(dt.datetime(1970, 10, 25, 7, 30, tzinfo=UTC))
    assert (second.clock, second.abbreviation) == (ClockType.STANDARD, "CST")
    assert "CDT daylight UTC-05:00" in repr(reading)

    changes = chicago.changes(until=1968)
    assert [(c.utc, c.reading.clock) for c in changes] == [
        (dt.datetime(1883, 11, 18, 17, 50, 4, tzinfo=UTC), ClockType.STANDARD),
        (dt.datetime(1918, 3, 31, 8, tzinfo=UTC), ClockType.DAYLIGHT),
        (dt.datetime(1918, 10, 27, 7, tzinfo=UTC), ClockType.STANDARD),
        (dt.datetime(1967, 4, 30, 8, tzinfo=UTC), ClockType.DAYLIGHT),
        (dt.datetime(1967, 10, 29, 7, tzinfo=UTC), ClockType.STANDARD),
        (dt.datetime(1968, 4, 28, 8, tzinfo=UTC), ClockType.DAYLIGHT),
        (dt.datetime(1968, 10, 27, 7, tzinfo=UTC), ClockType.STANDARD),
    ]
    for change in changes:
        assert change.local == change.utc.astimezone(chicago.tzinfo)
        assert change.local.utcoffset() == change.reading.utc_offset
    assert changes[2].local.fold == 1 and changes[2].local.hour == 1


def test_zone_history_place_marshall(atlas):
    # Marshall's zone was US Eastern from 1936-03-01 to 1936-11-15.
    marshall = atlas.find("Marshall, Clark, IL")
    assert marshall.zone == 12002
    assert marshall.clock_at(dt.datetime(1936, 6, 1, 12)).utc_offset == -5 * H
    assert marshall.clock_at(dt.datetime(1937, 6, 1, 12)).utc_offset == -6 * H
    u = dt.datetime(1936, 11, 15, 6, 30, tzinfo=UTC)  # 01:30 Eastern, then again 00:30.. Central
    assert u.astimezone(marshall.tzinfo).astimezone(UTC) == u


def test_personal_atlas_add_find_iterate_delete(atlas, tmp_path):
    paris = atlas.find("Paris, F")
    assert len(atlas.personal) == 0 and list(atlas.personal) == []
    home = atlas.personal.add("Zürich “Alt”", like=paris, latitude=47.3769)
    assert (home.name, home.country, home.county) == ('Zürich "Alt"', "Personal Zezuv", "")
    assert home.latitude == pytest.approx(47.3769, abs=1 / 3600)
    assert home.longitude == paris.longitude and home.zone == paris.zone
    atlas.personal.add("Cabin", latitude=45.5, longitude=-84.25, zone=4500, time_table_code=51)
    assert [p.name for p in atlas.personal] == ["Cabin", 'Zürich "Alt"']
    assert atlas.find("cabin").longitude == -84.25
    assert (tmp_path / "xelpa.dat").is_file()
    assert atlas.personal.delete("Cabin") == 1
    assert atlas.personal.delete(0) == 0
    with pytest.raises(xelatlas.PersonalAtlasError):
        atlas.personal.delete(5)
    with pytest.raises(ValueError):
        atlas.personal.add("Nowhere")
    # Time-table code 0 has no answer: an exception with the library's result.
    unknown = atlas.personal.add("Unknown clock", like=paris, time_table_code=0)
    with pytest.raises(xelatlas.NoAnswer) as caught:
        unknown.clock_at(dt.datetime(1950, 1, 1))
    assert caught.value.code == -1
    with pytest.raises(xelatlas.NoAnswer):
        dt.datetime(1950, 1, 1, tzinfo=unknown.tzinfo).astimezone(UTC)
    atlas.personal.delete(unknown)
    with pytest.raises(xelatlas.BadText):
        atlas.personal.add("x" * 61, like=paris)


def test_bulk_conversion(atlas):
    chicago = atlas.find("Chicago, IL")
    rows = [("Chicago, IL", dt.datetime(1880, 6, 1, 12)),
            (chicago, dt.datetime(1970, 10, 25, 1, 30, fold=1)),
            ("Paris, F", dt.datetime(1950, 1, 1, 12)),
            ("Gotham, IL", dt.datetime(1950, 1, 1)),
            (chicago, dt.datetime(1970, 10, 25, 7, 30, tzinfo=UTC))]
    with pytest.raises(xelatlas.NotFound):
        atlas.localize_many(rows)
    result = atlas.localize_many(rows, errors="keep")
    assert len(result) == 5
    assert result.utc[0] == dt.datetime(1880, 6, 1, 17, 50, 4, tzinfo=UTC)
    assert result.utc[1] == dt.datetime(1970, 10, 25, 7, 30, tzinfo=UTC)
    assert result.readings[2].abbreviation == "CET"
    assert result.utc[3] is None and isinstance(result.errors[3], xelatlas.NotFound)
    assert result.readings[4].abbreviation == "CST"
    columns = result.columns()
    assert columns["clock"][:3] == ["LOCAL_MEAN_TIME", "STANDARD", "STANDARD"]
    assert columns["utc_offset_seconds"][0] == -21004
    assert columns["error"][3] and columns["error"][0] is None
    assert xelatlas.localize_many(atlas, rows[:1]).utc == result.utc[:1]


def test_bulk_rows_read_as_each_row_alone(atlas):
    # The wall times read in one library call answer as each row read on
    # its own: repeated, skipped and ordinary times, both folds, seconds
    # and microseconds, local mean time, a year the library does not read,
    # mixed with aware datetimes and texts, and the first failure in row
    # order raised.
    chicago = atlas.find("Chicago, IL")
    walls = [dt.datetime(1970, 10, 25, 1, 30), dt.datetime(1970, 10, 25, 1, 30, fold=1),
             dt.datetime(1970, 4, 26, 2, 30), dt.datetime(1970, 4, 26, 2, 30, fold=1),
             dt.datetime(1883, 11, 18, 11, 55, 7, 250), dt.datetime(1944, 7, 1, 12, 0, 59),
             dt.datetime(2023, 6, 1, 23, 59, 59, 999999)]
    rows = [(place, when) for when in walls for place in ("Chicago, IL", chicago, "Paris, F")]
    rows += [("Chicago, IL", "1970-10-25 01:30"), (chicago, dt.datetime(1970, 10, 25, 6, 30, tzinfo=UTC))]
    for fold in (0, 1):
        result = atlas.localize_many(rows, fold=fold)
        for (where, when), instant, kind, reading in zip(rows, result.utc, result.kinds, result.readings):
            place = atlas.find(where) if isinstance(where, str) else where
            if isinstance(when, dt.datetime) and when.tzinfo is None:
                alone = place.tzinfo.reading(when, 1 if (when.fold or fold) else 0)
                assert (instant, kind, reading) == (alone.utc, alone.kind, alone), (where, when, fold)
        assert result.kinds[0] == xelatlas.TimeKind.REPEATED and result.kinds[6] == xelatlas.TimeKind.SKIPPED
    late = rows[:2] + [(chicago, dt.datetime(9999, 1, 1)), ("Gotham, IL", dt.datetime(1950, 1, 1))]
    with pytest.raises(xelatlas.NoAnswer):
        atlas.localize_many(late)
    kept = atlas.localize_many(late, errors="keep")
    assert [type(e).__name__ if e else None for e in kept.errors] == [None, None, "NoAnswer", "NotFound"]
    assert kept.utc[2] is None and kept.readings[2] is None and kept.kinds[2] is None


def test_data_set_and_errors(fixture_set, tmp_path, monkeypatch):
    with pytest.raises(xelatlas.NoDataSet):
        xelatlas.Atlas(data=str(tmp_path), personal=str(tmp_path))
    monkeypatch.setenv("XELATLAS_DATA", fixture_set)
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path / "xdg"))
    atlas = xelatlas.Atlas()
    assert atlas.data == fixture_set
    assert atlas.personal_folder == str(tmp_path / "xdg" / "xelatlas")
    assert atlas.revision == "20261216" and atlas.format == 20
    monkeypatch.setenv("XELATLAS_DATA", str(tmp_path / "missing"))
    with pytest.raises(xelatlas.NoDataSet) as caught:
        xelatlas.Atlas()
    assert "missing" in str(caught.value)


def test_two_atlases_keep_their_own_folders(fixture_set, tmp_path):
    one = xelatlas.Atlas(data=fixture_set, personal=str(tmp_path / "one"))
    os.makedirs(tmp_path / "one", exist_ok=True)
    os.makedirs(tmp_path / "two", exist_ok=True)
    two = xelatlas.Atlas(data=fixture_set, personal=str(tmp_path / "two"))
    one.personal.add("Only In One", like=one.find("Paris, F"))
    assert len(two.personal) == 0
    assert len(one.personal) == 1


def test_settings(atlas):
    atlas.set_option("abbreviations", True)
    try:
        assert atlas.find("Chicago, IL").country == "Illinois"  # Place names the country in full
    finally:
        atlas.set_option("abbreviations", False)
    with pytest.raises(ValueError):
        atlas.set_option("colour", True)


def test_one_lock_serialises_threads(atlas):
    texts = ["Chicago, IL", "Paris, F", "Montréal, CDN", "Springfield, Sangamon, IL"]
    expected = {t: atlas.find(t) for t in texts}
    failures = []

    def work(text):
        for _ in range(200):
            if atlas.find(text) != expected[text]:
                failures.append(text)

    threads = [threading.Thread(target=work, args=(t,)) for t in texts]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []


def test_interpreter_exits_cleanly_after_using_the_library(fixture_set, tmp_path):
    script = ("import datetime, xelatlas\n"
              "a = xelatlas.Atlas(data=%r, personal=%r)\n"
              "p = a.find('Chicago, IL')\n"
              "print(datetime.datetime(1950, 1, 1, tzinfo=p.tzinfo).utcoffset())\n") % (fixture_set, str(tmp_path))
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120,
                          env=dict(os.environ, PYTHONPATH=str(Path(xelatlas.__file__).parent.parent)))
    assert done.stdout.strip() == "-1 day, 18:00:00", done.stderr
    assert done.returncode == 0, done.stderr


def test_other_names_answer_with_the_main_name(fixture_set, tmp_path):
    # A copy of the set whose othernames.dat (as the open-data builder writes
    # it) says that Urbana (IL, city 5) is an other name of Champaign (city 0).
    import shutil
    import struct
    data = tmp_path / "set"
    shutil.copytree(fixture_set, data)
    (data / "othernames.dat").write_bytes(b"XELOTH2\0" + b"20261216" + struct.pack("<I", 1) + struct.pack("<HHII", 0, 0, 0, 1)
                                          + struct.pack("<II", 5, 0))
    atlas = xelatlas.Atlas(data=str(data), personal=str(tmp_path))
    found = atlas.find("Urbana, Champaign, IL")
    assert (found.name, found.typed_name, found.index) == ("Champaign", "Urbana", 0)
    assert "typed as 'Urbana'" in repr(found)
    assert "Urbana" not in [p.name for p in atlas.cities("IL")]
    assert [p.typed_name for p in atlas.cities("IL", other_names=True)][-1] == "Urbana"
    # A damaged table counts for nothing (the library reads it when the set loads).
    (data / "othernames.dat").write_bytes(b"XELOTH2\0" + b"20261216" + struct.pack("<I", 1) + struct.pack("<HHII", 0, 0, 9, 1))
    (tmp_path / "again").mkdir()
    atlas = xelatlas.Atlas(data=str(data), personal=str(tmp_path / "again"))
    assert atlas.find("Urbana, Champaign, IL").name == "Urbana"


def test_utf8_validation_agrees_with_pythons_codec(atlas):
    # Python's strict UTF-8 decoder is the oracle: the library refuses a text
    # with XEL_BAD_TEXT exactly when the decoder refuses it.
    from hypothesis import given, settings, strategies as st
    from xelatlas._library import lib

    # Raw bytes, and texts of any characters (surrogates too) cut anywhere.
    texts = st.builds(lambda t, cut: t.encode("utf-8", "surrogatepass")[:cut], st.text(max_size=12),
                      st.integers(0, 48))

    @settings(max_examples=400, deadline=None, derandomize=True, database=None)
    @given(st.one_of(st.binary(max_size=40), texts).filter(lambda b: b"\0" not in b))
    def check(raw):
        try:
            raw.decode("utf-8")
            valid = True
        except UnicodeDecodeError:
            valid = False
        with xelatlas.LOCK:
            result = lib().xel_zone_from_name(raw)
        assert (result == -20) == (not valid), (raw, result)

    check()


# -- the answers layer: forgiving place reading, alternatives, IANA names ----

@pytest.mark.parametrize("text, name, county, abbreviation", [
    ("Springfield, Sangamon County, Illinois", "Springfield", "Sangamon", "IL"),
    ("springfield, clark co., il", "Springfield", "Clark", "IL"),
    ("Springfield, Illinois, USA", "Springfield", "Sangamon", "IL"),  # rank 1 without a county
    ("Springfield, Ill.", "Springfield", "Sangamon", "IL"),
    ("Springfield, Greene County, Missouri, United States", "Springfield", "Greene", "MO"),
    ("Montreal, QC, Canada", "Montréal", "Quebec", "CDN"),
    ("Washington, D.C.", "Washington", "", "DC"),
    ("Ciudad de Mexico, United Mexican States", "Ciudad de México", "México", "MEX"),
])
def test_find_reads_places_as_people_write_them(answers, text, name, county, abbreviation):
    place = answers.find(text)
    assert (place.name, place.county, place.country_abbreviation) == (name, county, abbreviation)
    reading = answers.read(text)
    assert reading.place == place and reading.entry.abbreviation == abbreviation
    assert reading.entry in reading.candidates and reading.message.startswith("taken: ")


@pytest.mark.parametrize("text, form, part, typed, code", [
    ("Gotham, IL", None, "city", "Gotham", -1),
    (", Nowhere County, IL", "City, County, State", "county", "Nowhere County", -4),
    ("Gotham, Atlantis", None, "country", "Atlantis", -2),
    ("Springfield, USA", None, "country", "USA", -2),  # the state is missing
    ("Nowhere Farm", None, "city", "Nowhere Farm", -1),  # a bare name found in no country
])
def test_a_miss_names_the_part_not_understood(answers, text, form, part, typed, code):
    with pytest.raises(xelatlas.NotFound) as caught:
        answers.read(text, form)
    assert (caught.value.part, caught.value.text, caught.value.code) == (part, typed, code)
    assert typed in str(caught.value) or part == "city"
    with pytest.raises(xelatlas.NotFound):
        answers.find(text, strict=True, form=form)
    if part == "city":
        assert answers.find(text, form=form) is None  # a plain find keeps answering None for a name not found
    else:
        with pytest.raises(xelatlas.NotFound):
            answers.find(text, form=form)


def test_places_of_one_name_rank_and_alternatives(answers, atlas):
    taken = answers.find("Springfield, IL")
    assert (taken.county, taken.population_rank, taken.population, taken.same_name_count) == ("Sangamon", 1,
                                                                                             114394, 2)
    [other] = taken.alternatives
    assert (other.name, other.county, other.population_rank, other.population) == ("Springfield", "Clark", 2, 1245)
    assert other.alternatives == [taken]
    assert answers.find("Chicago, IL").alternatives == []
    assert "most populous of 2" in answers.read("Springfield, IL").message
    # Without the rank table the data set's flags decide; ranks are unknown.
    plain = atlas.find("Springfield, IL")
    assert (plain.county, plain.population_rank, plain.population) == ("Sangamon", 0, None)
    assert [p.county for p in plain.alternatives] == ["Clark"]


def test_abbreviations_come_from_the_iana_tables(answers, atlas):
    paris = answers.find("Paris, F")
    assert paris.iana_zone == "Europe/Paris"
    # The library's own table calls UTC+01:00 "CET" throughout; the IANA one
    # says WEST in 1930 and CET from 1940.
    cases = [(dt.datetime(1930, 1, 1, 12), "WEST"), (dt.datetime(1950, 1, 1, 12), "CET")]
    for wall, name in cases:
        assert dt.datetime.combine(wall.date(), wall.time(), paris.tzinfo).tzname() == name
        reading = paris.clock_at(wall)
        assert (reading.abbreviation, reading.library_abbreviation, reading.iana_zone) == (name, "CET",
                                                                                           "Europe/Paris")
        assert reading.zone_name == "Central European (-1)"
        assert reading.utc == (wall - H).replace(tzinfo=UTC)
    assert dt.datetime(1850, 1, 1, tzinfo=answers.find("Chicago, IL").tzinfo).tzname() == "LMT"
    # The same place without the tables: the library's names.
    plain = atlas.find("Paris, F")
    assert plain.iana_zone is None
    assert plain.clock_at(dt.datetime(1930, 1, 1, 12)).abbreviation == "CET"
    for change in paris.changes(until=1950):
        assert change.reading.abbreviation == change.local.tzname()


@pytest.mark.parametrize("wall, kind, readings", [
    # (abbreviation, offset, UTC) for fold=0, then fold=1. The small set's
    # Chicago keeps the 1967 US rule: last Sundays of April and October.
    (dt.datetime(1970, 10, 25, 1, 30), xelatlas.TimeKind.REPEATED,
     [("CDT", -5 * H, dt.datetime(1970, 10, 25, 6, 30)), ("CST", -6 * H, dt.datetime(1970, 10, 25, 7, 30))]),
    (dt.datetime(1970, 4, 26, 2, 30), xelatlas.TimeKind.SKIPPED,
     [("CST", -6 * H, dt.datetime(1970, 4, 26, 8, 30)), ("CDT", -5 * H, dt.datetime(1970, 4, 26, 7, 30))]),
    (dt.datetime(1970, 7, 1, 12, 0), xelatlas.TimeKind.ONCE,
     [("CDT", -5 * H, dt.datetime(1970, 7, 1, 17, 0))]),
    # 1883-11-18 12:00 local mean time: clocks went back 9:56 to standard time.
    (dt.datetime(1883, 11, 18, 11, 55), xelatlas.TimeKind.REPEATED,
     [("LMT", CHICAGO_LMT, dt.datetime(1883, 11, 18, 17, 45, 4)), ("CST", -6 * H, dt.datetime(1883, 11, 18, 17, 55))]),
])
def test_clock_at_gives_both_readings_of_a_repeated_or_skipped_hour(answers, wall, kind, readings):
    chicago = answers.find("Chicago, IL")
    expected = [(a, o, u.replace(tzinfo=UTC)) for a, o, u in readings]
    for fold in (0, 1):
        reading = chicago.clock_at(wall.replace(fold=fold))
        assert reading.kind is kind and reading.repeated == (kind is xelatlas.TimeKind.REPEATED)
        assert [(r.abbreviation, r.utc_offset, r.utc) for r in reading.readings] == expected
        chosen = expected[fold] if len(expected) == 2 else expected[0]
        assert (reading.abbreviation, reading.utc_offset, reading.utc) == chosen
        # tzinfo agrees with the reading, fold for fold.
        aware = wall.replace(tzinfo=chicago.tzinfo, fold=fold)
        assert (aware.tzname(), aware.utcoffset(), aware.astimezone(UTC)) == chosen
    if kind is not xelatlas.TimeKind.ONCE:
        assert kind.name.lower() in repr(chicago.clock_at(wall))


def test_bulk_reports_repeated_and_skipped_rows(answers):
    rows = [("Chicago, IL", dt.datetime(1970, 10, 25, 1, 30)),
            ("Chicago, IL", dt.datetime(1970, 10, 25, 1, 30, fold=1)),
            ("Chicago, IL", dt.datetime(1970, 4, 26, 2, 30)),
            ("Paris, F", dt.datetime(1930, 1, 1, 12)),
            ("Atlantis, IL", dt.datetime(2023, 1, 1))]
    result = answers.localize_many(rows, errors="keep")
    columns = result.columns()
    assert columns["kind"] == ["REPEATED", "REPEATED", "SKIPPED", "ONCE", None]
    assert columns["utc"][:3] == [dt.datetime(1970, 10, 25, 6, 30, tzinfo=UTC),
                                  dt.datetime(1970, 10, 25, 7, 30, tzinfo=UTC),
                                  dt.datetime(1970, 4, 26, 8, 30, tzinfo=UTC)]
    assert columns["other_utc"][:4] == [dt.datetime(1970, 10, 25, 7, 30, tzinfo=UTC),
                                        dt.datetime(1970, 10, 25, 6, 30, tzinfo=UTC),
                                        dt.datetime(1970, 4, 26, 7, 30, tzinfo=UTC), None]
    assert columns["abbreviation"][:4] == ["CDT", "CST", "CST", "WEST"]
    assert columns["zone_name"][3] == "Central European (-1)"
    assert result.kinds[4] is None and result.errors[4].part == "city"
    # fold=1 for every row takes the later reading.
    later = answers.localize_many(rows[:1] + rows[2:3], fold=1)
    assert later.utc == [dt.datetime(1970, 10, 25, 7, 30, tzinfo=UTC), dt.datetime(1970, 4, 26, 7, 30, tzinfo=UTC)]


@pytest.mark.parametrize("text, kind, zone, code, offset", [
    ("-05:00", "offset", 4500, 0, -5 * H),  # east positive: five hours behind UTC
    ("UTC+5:30", "offset", -4950, 0, 5.5 * H),
    ("EST", "name", 4500, 0, -5 * H),
    ("America/Chicago", "iana", 5400, 50, -6 * H),
])
def test_zone_texts(answers, text, kind, zone, code, offset):
    parsed = answers.parse_zone(text)
    assert (parsed.kind, parsed.zone, parsed.time_table_code, parsed.utc_offset) == (kind, zone, code, offset)


def test_unknown_zone_texts_are_refused(answers):
    for text in ("5", "Nowhere/Zone", ""):
        with pytest.raises(xelatlas.NotFound) as caught:
            answers.parse_zone(text)
        assert (caught.value.part, caught.value.text) == ("zone", text)


def test_personal_add_takes_zone_texts_and_refuses_a_zone_far_from_the_place(answers):
    cabin = answers.personal.add("Cabin", latitude=45.5, longitude=-84.25, zone="-05:00", time_table_code=51)
    assert (cabin.zone, cabin.time_table_code) == (4500, 51)
    farm = answers.personal.add("Farm", latitude=40.1, longitude=-88.2, zone="America/Chicago")
    assert (farm.zone, farm.time_table_code) == (5400, 50)  # the IANA zone brings its clock history
    assert farm.clock_at(dt.datetime(1970, 7, 1, 12)).abbreviation == "CDT"
    # "+05:00" at 80 degrees west is the sign mistaken: refused unless forced.
    with pytest.raises(ValueError, match="east positive"):
        answers.personal.add("Mistake", latitude=40.0, longitude=-80.0, zone="+05:00", time_table_code=51)
    assert answers.find("Mistake") is None
    forced = answers.personal.add("Mistake", latitude=40.0, longitude=-80.0, zone="+05:00", time_table_code=51,
                                  force=True)
    assert forced.zone == -4500
