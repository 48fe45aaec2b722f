"""The package on the bundled open-data set, as people use it: places typed
the way they write them, the other places of a name, both readings of
Chicago's repeated and skipped hours of 2023, and abbreviations that agree
with zoneinfo's tzname() for the place's IANA zone.

The folder is XELATLAS_TEST_BUNDLED (ctest gives the set that the builder's
accuracy test builds, and runs that test first); the tests skip only when no
set was built there.
"""
import datetime as dt
import os
import random
import zoneinfo
from pathlib import Path

import pytest

import xelatlas
from xelatlas import TimeKind

UTC = dt.timezone.utc
FOLDER = os.environ.get("XELATLAS_TEST_BUNDLED") or str(
    Path(__file__).resolve().parent.parent.parent / "tools" / "builder" / "cache" / "dataset")

pytestmark = pytest.mark.skipif(not (Path(FOLDER) / "places.tsv").is_file(),
                                reason="the bundled data set is not built in %s" % FOLDER)


@pytest.fixture(scope="module")
def atlas(tmp_path_factory):
    return xelatlas.Atlas(data=FOLDER, personal=str(tmp_path_factory.mktemp("personal")))


# Texts as people type them: (text, stored name, county or None where it is
# not checked, abbreviation of the catalogue entry that answers).
FORMS = [
    ("Springfield, Sangamon County, Illinois", "Springfield", "Sangamon", "IL"),
    ("Evanston, Cook County, IL", "Evanston", "Cook", "IL"),
    ("Montreal, QC, Canada", "Montréal", "Quebec", "CAN"),
    ("Vancouver, BC, Canada", "Vancouver", "British Columbia", "CAN"),
    ("Sydney, NSW, Australia", "Sydney", "New South Wales", "AUS"),
    ("Paris, Ile-de-France, France", "Paris", "Île-de-France", "FRA"),
    ("Cork, Co. Cork, Ireland", "Cork", "Munster", "IRL"),
    ("Springfield, Sangamon, Illinois, USA", "Springfield", "Sangamon", "IL"),
    ("Springfield, Illinois, United States", "Springfield", None, "IL"),
    ("Springfield, Ill.", "Springfield", None, "IL"),
    ("Washington, D.C.", "Washington", None, "DC"),
    ("Tbilisi, Georgia", "Tbilisi", None, "GEO"),
    ("Seoul, Korea, South", "Seoul", None, "KOR"),
    ("Seoul, South Korea", "Seoul", None, "KOR"),
    ("Munich, BY, Germany", "Munich", "Bavaria", "DEU"),
    ("London, UK", "London", None, "GBR"),
    ("Frankfurt (Oder), Germany", "Frankfurt (Oder)", "Brandenburg", "DEU"),
]


@pytest.mark.parametrize("text, name, county, abbreviation", FORMS)
def test_typed_forms_find_their_places(atlas, text, name, county, abbreviation):
    place = atlas.find(text)
    assert place is not None, atlas.read(text)
    got = (place.name, place.county if county is not None else None, place.country_abbreviation)
    assert got == (name, county, abbreviation), atlas.read(text).message


def test_georgia_says_which_entry_answered(atlas):
    reading = atlas.read("Tbilisi, Georgia")
    assert [c.abbreviation for c in reading.candidates] == ["GA", "GEO"]
    assert reading.entry.abbreviation == "GEO" and reading.place.iana_zone == "Asia/Tbilisi"
    assert "fits 2 catalogue entries" in reading.message
    assert atlas.read("Atlanta, Georgia").entry.abbreviation == "GA"


@pytest.mark.parametrize("text, form, part, typed", [
    (", Nowhere County, IL", "City, County, State", "county", "Nowhere County"),
    ("Qqqqville, Illinois", None, "city", "Qqqqville"),
    ("Qqqqville, Atlantis", None, "country", "Atlantis"),
])
def test_a_miss_names_the_part(atlas, text, form, part, typed):
    with pytest.raises(xelatlas.NotFound) as caught:
        atlas.find(text, strict=True, form=form)
    assert (caught.value.part, caught.value.text) == (part, typed)


@pytest.mark.parametrize("text, name, country, typed", [
    ("London", "London", "United Kingdom", None),
    ("Breslau", "Wroclaw", "Poland", "Breslau"),
    ("Bombay", "Mumbai", "India", "Bombay"),
    ("\u041c\u043e\u0441\u043a\u0432\u0430", "Moscow", "Russia", None),  # Москва
    ("\u6771\u4eac", "Tokyo", "Japan", None),  # 東京
    ("Paris, Atlantis", "Paris", "France", None),  # the unknown part is a hint
])
def test_a_name_without_a_country_is_found_worldwide(atlas, text, name, country, typed):
    place = atlas.find(text)
    assert (place.name, place.country, place.typed_name) == (name, country, typed)


@pytest.mark.parametrize("text, least", [
    ("Sydney, Australia", 1_000_000),
    ("Paris, France", 1_000_000),
    ("Tokyo, Japan", 5_000_000),
    ("Chicago, IL", 1_000_000),
    ("Evanston, IL", 10_000),
])
def test_every_place_has_its_population(atlas, text, least):
    # Places whose name no other place of their entry shares are missing from
    # the ranks table; their population comes from the world index file.
    place = atlas.find(text)
    assert place.population is not None and place.population >= least
    same = [m.place for m in atlas.complete(place.name, country=place.country_abbreviation, limit=20)
            if m.place.index == place.index]
    assert [p.population for p in same] == [place.population]


def test_completions_and_suggestions_worldwide(atlas):
    lond = [(m.place.name, m.place.country_abbreviation) for m in atlas.complete("Lond", limit=5)]
    assert lond[:2] == [("London", "GBR"), ("Londrina", "BRA")] and ("London", "CAN") in lond  # by population
    assert [m.place.country_abbreviation for m in atlas.complete("London", limit=2)] == ["GBR", "CAN"]
    assert atlas.complete("\u041c\u043e\u0441\u043a", limit=1)[0].place.country == "Russia"
    assert (atlas.complete("Spring", country="IL", limit=1)[0].place.name) == "Springfield"
    first = atlas.suggest("Lodnon")[0]
    assert (first.place.name, first.place.country_abbreviation, first.distance) == ("London", "GBR", 1)
    assert atlas.suggest("Chicgo", country="IL")[0].place.county == "Cook"


def test_places_of_one_name_name_each_other(atlas):
    morehead = atlas.find("Morehead, KY")
    both = {(morehead.county, morehead.population_rank)} | {(p.county, p.population_rank)
                                                             for p in morehead.alternatives}
    assert both == {("Muhlenberg", 1), ("Rowan", 2)} or both == {("Rowan", 1), ("Muhlenberg", 2)}
    rowan = atlas.find("Morehead, Rowan County, KY")
    assert rowan.county == "Rowan" and "Muhlenberg" in [p.county for p in rowan.alternatives]
    assert rowan.iana_zone == "America/New_York"

    frankfurt = atlas.find("Frankfurt, Germany")
    assert frankfurt.name != "Frankfurt" and frankfurt.name.startswith("Frankfurt")  # the stored name
    others = [p.name for p in frankfurt.alternatives]
    assert frankfurt.name not in others and any(n.startswith("Frankfurt") for n in others)


@pytest.mark.parametrize("wall, kind", [
    (dt.datetime(2023, 11, 5, 1, 30), TimeKind.REPEATED),
    (dt.datetime(2023, 3, 12, 2, 30), TimeKind.SKIPPED),
    (dt.datetime(2023, 7, 1, 12, 0), TimeKind.ONCE),
])
def test_chicago_2023_readings_agree_with_zoneinfo(atlas, wall, kind):
    chicago = atlas.find("Chicago, IL")
    zone = zoneinfo.ZoneInfo("America/Chicago")
    for fold in (0, 1):
        expected = wall.replace(tzinfo=zone, fold=fold)
        reading = chicago.clock_at(wall.replace(fold=fold))
        assert reading.kind is kind and len(reading.readings) == (1 if kind is TimeKind.ONCE else 2)
        assert (reading.abbreviation, reading.utc_offset, reading.utc) == (
            expected.tzname(), expected.utcoffset(), expected.astimezone(UTC))
        mine = wall.replace(tzinfo=chicago.tzinfo, fold=fold)
        assert (mine.tzname(), mine.utcoffset(), mine.astimezone(UTC)) == (
            expected.tzname(), expected.utcoffset(), expected.astimezone(UTC))
        assert reading.zone_name == "US Central (+6)" and reading.iana_zone == "America/Chicago"


# The places and moments whose abbreviations charts print.
EXAMPLES = [
    ("Karachi, Pakistan", dt.datetime(2023, 1, 15, 12), "Asia/Karachi", "PKT"),
    ("Wellington, New Zealand", dt.datetime(2023, 1, 15, 12), "Pacific/Auckland", "NZDT"),
    ("Lima, Peru", dt.datetime(2023, 1, 15, 12), "America/Lima", None),
    ("Johannesburg, South Africa", dt.datetime(2023, 1, 15, 12), "Africa/Johannesburg", "SAST"),
    ("London, UK", dt.datetime(1970, 1, 15, 12), "Europe/London", "BST"),
    ("Berlin, Germany", dt.datetime(1945, 6, 1, 12), "Europe/Berlin", None),
    ("Berlin, Germany", dt.datetime(2023, 7, 1, 12), "Europe/Berlin", "CEST"),
    ("Chicago, IL", dt.datetime(1850, 6, 1, 12), "America/Chicago", "LMT"),
]


@pytest.mark.parametrize("text, wall, iana, name", EXAMPLES)
def test_abbreviations_and_zone_names_of_the_examples(atlas, text, wall, iana, name):
    place = atlas.find(text)
    assert place.iana_zone == iana
    expected = wall.replace(tzinfo=zoneinfo.ZoneInfo(iana)).tzname()
    if name is not None:
        assert expected == name  # the oracle itself says so
    assert wall.replace(tzinfo=place.tzinfo).tzname() == expected
    reading = place.clock_at(wall)
    assert reading.abbreviation == expected and reading.iana_zone == iana
    assert reading.library_abbreviation and (reading.zone_name or expected == "LMT")


# Places whose territory belonged to another country: the wall time, the
# zone of the day and its jurisdiction (None: the place's own zone answers).
JURISDICTIONS = [
    ("Strasbourg, France", dt.datetime(1900, 6, 1, 12), "Europe/Berlin", "German Empire"),
    ("Lviv, Ukraine", dt.datetime(1935, 6, 1, 12), "Europe/Warsaw", "Poland"),
    ("Lviv, Ukraine", dt.datetime(1942, 1, 15, 12), "Europe/Berlin", "German occupation"),
    ("Lyon, France", dt.datetime(1941, 12, 1, 12), "Europe/Monaco", "French State (unoccupied zone)"),
    ("Strasbourg, France", dt.datetime(1930, 6, 1, 12), None, None),
]


@pytest.mark.parametrize("text, wall, history, jurisdiction", JURISDICTIONS)
def test_the_clock_of_the_jurisdiction_of_the_day(atlas, text, wall, history, jurisdiction):
    """The reading names the history that answered, and the offset and
    abbreviation are zoneinfo's in that zone (the place's own otherwise);
    a tzinfo and a clock change say the same."""
    place = atlas.find(text)
    reading = place.clock_at(wall)
    assert (reading.history_zone, reading.jurisdiction) == (history, jurisdiction)
    oracle = wall.replace(tzinfo=zoneinfo.ZoneInfo(history or place.iana_zone))
    assert reading.utc_offset == oracle.utcoffset()
    assert reading.abbreviation == oracle.tzname()
    assert wall.replace(tzinfo=place.tzinfo).utcoffset() == oracle.utcoffset()
    before = [c for c in place.changes(until=wall.year) if c.local.replace(tzinfo=None) <= wall]
    assert before[-1].reading.history_zone == history


def test_abbreviations_agree_with_zoneinfo_on_random_samples(atlas):
    """Random places of the set and wall times 1900-2100: tzname() agrees
    with zoneinfo's for the place's IANA zone (places.tsv) in at least 99.9 %
    of the samples outside local mean time, and local mean time reads
    "LMT"."""
    with open(Path(FOLDER) / "places.tsv", encoding="latin-1") as f:
        rows = [line.rstrip("\n").split("\t")[:3] for line in f if line.strip()]
    # The stretches in which a jurisdiction rule gives a place another zone's
    # history (xeljurisdiction.txt by code, jurisdiction_places.tsv) have
    # another oracle: left out.
    ruled, spans = {}, {}
    with open(Path(FOLDER) / "jurisdiction_places.tsv", encoding="latin-1") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            ruled[(fields[0], fields[1])] = int(fields[5])
    with open(Path(FOLDER) / "xeljurisdiction.txt", encoding="utf-8") as f:
        next(f)
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[4] != "-":
                spans.setdefault(int(fields[1]), []).append((int(fields[2]), int(fields[3])))
    rng = random.Random(20231105)
    start = dt.datetime(1900, 1, 1)
    span = (dt.datetime(2100, 12, 31) - start).days * 1440
    agree = total = lmt = lmt_agree = 0
    differences = []
    zones = {}
    for _ in range(3000):
        country, city, iana = rows[rng.randrange(len(rows))]
        place = atlas.place(int(country), int(city))
        wall = start + dt.timedelta(minutes=rng.randrange(span))
        zone = zones.get(iana) or zones.setdefault(iana, zoneinfo.ZoneInfo(iana))
        expected = wall.replace(tzinfo=zone).tzname()
        code = ruled.get((country, city))
        if code is not None:
            moment = wall.replace(tzinfo=zone).timestamp()
            if any(a <= moment < b for a, b in spans.get(code, ())):
                continue
        got = wall.replace(tzinfo=place.tzinfo).tzname()
        if expected == "LMT":
            lmt += 1
            lmt_agree += got == "LMT"
            continue
        total += 1
        agree += got == expected
        if got != expected:
            differences.append((iana, place.name, wall, got, expected))
    print("abbreviations: %d of %d agree with zoneinfo; local mean time %d of %d" % (agree, total, lmt_agree, lmt))
    assert total > 2500 and agree >= 0.999 * total, differences[:10]
    assert lmt_agree == lmt


def test_a_name_has_no_alternatives_of_longer_names(atlas):
    # Only places of the same name are alternatives, never longer names
    # that begin with it (Chicago Heights for Chicago).
    chicago = atlas.find("Chicago, IL")
    assert all(p.name.split(" (")[0] == "Chicago" for p in chicago.alternatives)
    assert atlas.read("Chicago, IL").place == chicago


@pytest.mark.parametrize("text, offset, zone", [
    ("-05:00", -5 * 3600, 4500),  # east positive: five hours behind UTC
    ("Asia/Karachi", 5 * 3600, None),  # an IANA zone of the set's places
])
def test_zone_texts_of_the_set(atlas, text, offset, zone):
    parsed = atlas.parse_zone(text)
    assert parsed.utc_offset == dt.timedelta(seconds=offset)
    assert zone is None or parsed.zone == zone


def test_a_zone_far_from_the_longitude_is_refused(atlas):
    # "-05:00" fits 80 degrees west and is refused at 80 degrees east.
    with pytest.raises(ValueError, match="east positive"):
        atlas.personal.add("Far", latitude=20.0, longitude=80.0, zone="-05:00", time_table_code=51)
    near = atlas.personal.add("Near", latitude=40.0, longitude=-80.0, zone="-05:00", time_table_code=51)
    assert near.zone == 4500
    atlas.personal.delete(near)


def test_the_reading_says_how_each_part_was_read(atlas):
    # A town and a county of one name: the town is taken, flagged as a guess,
    # with the county's most populous place as the other reading.
    jackson = atlas.read("Jackson, Missouri, USA")
    assert (jackson.place.name, jackson.place.county, jackson.guess) == ("Jackson", "Cape Girardeau", True)
    assert jackson.other is not None and jackson.other.county == "Jackson"
    assert "also the county Jackson" in jackson.read_as
    # A town more populous than every place of the county of its name is
    # what the text names.
    assert not atlas.read("Buenos Aires, Argentina").guess
    # The form says the first part is the town: no guess; an empty town
    # part before the county: the county.
    assert not atlas.read("Jackson, Missouri, USA", form="City, State, Country").guess
    county = atlas.read(", Jackson, Missouri, USA", form="City, County, State, Country")
    assert county.county_answer and county.place.county == "Jackson" and county.county_zones >= 1
    assert county.other is None and not county.guess
    # A county that does not hold the place is overruled, and said to be.
    boston = atlas.read("Boston, Middlesex, MA")
    assert boston.place.county == "Suffolk" and "Boston lies in Suffolk, not Middlesex" in boston.read_as
    assert "Boston lies in Suffolk" in boston.message
    # A postal code left out, a division naming its country.
    assert '"22209" left out' in atlas.read("Arlington, 22209, Arlington County, VA, USA").read_as
    assert atlas.read("Bangor, Wales").place.county == "Wales"
    tippah = atlas.read("Tippah, Mississippi, USA")
    assert tippah.county_answer and tippah.place.name == "Ripley" and not tippah.guess
