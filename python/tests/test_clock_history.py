"""Clock answers of the bundled open-data set that the time tables alone
cannot give, against zoneinfo: local mean time on the side of the date line
the zone's history gives it (every zone of the set, and Alaska, the
Philippines and Samoa by name), summer times of 20, 30 and 40 minutes read
as summer time with their offsets (every zone whose rules in tzdata.zi save
that much), and the certainty of answers where local practice is known to
have differed from the zone's history.

The folder is XELATLAS_TEST_BUNDLED (ctest gives the set that the builder's
accuracy test builds, and runs that test first); the tests skip only when no
set was built there.
"""
import datetime as dt
import os
import zoneinfo
from pathlib import Path

import pytest

import xelatlas
from xelatlas import Certainty, ClockType

UTC = dt.timezone.utc
FOLDER = os.environ.get("XELATLAS_TEST_BUNDLED") or str(
    Path(__file__).resolve().parent.parent.parent / "tools" / "builder" / "cache" / "dataset")
TZDATA = Path("/usr/share/zoneinfo/tzdata.zi")
FRACTIONAL = {"0:20": 1200, "0:30": 1800, "0:40": 2400}

pytestmark = pytest.mark.skipif(not (Path(FOLDER) / "places.tsv").is_file(),
                                reason="the bundled data set is not built in %s" % FOLDER)


@pytest.fixture(scope="module")
def bundled(tmp_path_factory):
    atlas = xelatlas.Atlas(data=FOLDER, personal=str(tmp_path_factory.mktemp("personal")))
    first = {}
    with open(Path(FOLDER) / "places.tsv", encoding="latin-1") as f:
        for line in f:
            row = line.rstrip("\n").split("\t")
            if len(row) >= 3:
                first.setdefault(row[2], (int(row[0]), int(row[1])))
    return atlas, first


def seconds(delta):
    return int(delta.total_seconds())


def test_local_mean_time_lies_on_the_zones_side_of_the_date_line(bundled):
    """At 1800-06-01 every place of a zone whose history starts with local
    mean time keeps the zone's date: its offset lies within 12 hours of
    zoneinfo's (the place's own longitude against the zone city's)."""
    atlas, first = bundled
    moment = dt.datetime(1800, 6, 1, tzinfo=UTC)
    wrong = []
    for zone, (country, city) in sorted(first.items()):
        expected = seconds(moment.astimezone(zoneinfo.ZoneInfo(zone)).utcoffset())
        got = seconds(moment.astimezone(atlas.place(country, city).tzinfo).utcoffset())
        if abs(got - expected) >= 12 * 3600:
            wrong.append("%s: %+d s, zoneinfo %+d s" % (zone, got, expected))
    assert not wrong, wrong


# (place, local wall time, zone): the offset within a minute of zoneinfo's
# (the place's own longitude), and the same UTC day.
DATE_LINE = [
    ("Sitka, AK", dt.datetime(1860, 1, 1, 12), "America/Sitka"),
    ("Sitka, AK", dt.datetime(1867, 10, 17, 12), "America/Sitka"),
    ("Sitka, AK", dt.datetime(1867, 10, 20, 12), "America/Sitka"),
    ("Juneau, AK", dt.datetime(1850, 6, 1, 12), "America/Juneau"),
    ("Manila, PHL", dt.datetime(1840, 1, 1, 12), "Asia/Manila"),
    ("Manila, PHL", dt.datetime(1845, 6, 1, 12), "Asia/Manila"),
    ("Apia, WSM", dt.datetime(1880, 6, 1, 12), "Pacific/Apia"),
    ("Apia, WSM", dt.datetime(1900, 6, 1, 12), "Pacific/Apia"),
]


@pytest.mark.parametrize("text,wall,zone", DATE_LINE)
def test_date_line_cases(bundled, text, wall, zone):
    atlas, _ = bundled
    place = atlas.find(text)
    reading = place.clock_at(wall)
    expected = seconds(wall.replace(tzinfo=zoneinfo.ZoneInfo(zone)).utcoffset())
    assert reading.clock == ClockType.LOCAL_MEAN_TIME
    assert abs(seconds(reading.utc_offset) - expected) < 60, (reading, expected)
    assert reading.utc.date() == (wall - dt.timedelta(seconds=expected)).date()


def fractional_zones():
    """The zones of tzdata.zi with a save of 20, 30 or 40 minutes: in a
    rule they use or fixed on one of their lines."""
    rules, zones, current = set(), {}, None
    for line in TZDATA.read_text(encoding="utf-8").splitlines():
        f = line.split()
        if not f or f[0].startswith("#"):
            continue
        if f[0] == "R":
            current = None
            if f[8] in FRACTIONAL:
                rules.add(f[1])
        elif f[0] == "L":
            current = None
        elif f[0] == "Z":
            current = f[1]
            zones[current] = [f[3]]
        elif current is not None:
            zones[current].append(f[1])
    return sorted(z for z, used in zones.items() if any(u in rules or u in FRACTIONAL for u in used))


def test_fractional_summer_times_are_summer_time(bundled):
    """Every zone of the set that saved 20, 30 or 40 minutes: at noon UTC on
    the 1st, 11th and 21st of every month 1900-2030, where zoneinfo's dst() is
    such a save the place's clock is daylight (half-hour daylight for 30
    minutes) with zoneinfo's offset and dst()."""
    atlas, first = bundled
    zones = [z for z in fractional_zones() if z in first]
    assert len(zones) >= 10, zones
    wrong, found = [], {}
    for zone in zones:
        place = atlas.place(*first[zone])
        zi = zoneinfo.ZoneInfo(zone)
        for year in range(1900, 2031):
            for month in range(1, 13):
                for day in (1, 11, 21):
                    u = dt.datetime(year, month, day, 12, tzinfo=UTC)
                    local = u.astimezone(zi)
                    save = seconds(local.dst())
                    if save == 0:
                        continue
                    reading = place.clock_at(u.astimezone(place.tzinfo).replace(tzinfo=None))
                    if save not in FRACTIONAL.values():
                        # zoneinfo guesses dst() from the neighbouring offsets
                        # (Rarotonga's half hour of 1978-1991 it calls an
                        # hour): where the library reads a fractional save
                        # there, the offsets still agree.
                        if (seconds(reading.dst) in FRACTIONAL.values()
                                and abs(seconds(reading.utc_offset) - seconds(local.utcoffset())) > 2):
                            wrong.append("%s %s: %r, zoneinfo %s" % (zone, u.date(), reading, local.utcoffset()))
                        continue
                    found[zone] = found.get(zone, 0) + 1
                    clock = ClockType.HALF_HOUR_DAYLIGHT if save == 1800 else ClockType.DAYLIGHT
                    if (reading.clock != clock or seconds(reading.dst) != save
                            or abs(seconds(reading.utc_offset) - seconds(local.utcoffset())) > 2):
                        wrong.append("%s %s: %r dst %s, zoneinfo %s dst %s" % (
                            zone, u.date(), reading, reading.dst, local.utcoffset(), local.dst()))
    assert not wrong, wrong[:20]
    # Ghana, Sierra Leone, New Zealand, Uruguay and Malaya at least.
    assert {"Africa/Accra", "Africa/Freetown", "Pacific/Auckland", "America/Montevideo",
            "Asia/Singapore"} <= set(found), found


def test_accra_changes_call_its_twenty_minutes_summer_time(bundled):
    atlas, _ = bundled
    changes = atlas.find("Accra, Ghana").changes(until=1941)
    twenty = [c for c in changes if seconds(c.reading.utc_offset) == 1200]
    assert twenty and all(c.reading.clock == ClockType.DAYLIGHT and seconds(c.reading.dst) == 1200
                          for c in twenty)
    # 1919-11-24, then each September 1920-1939 and May 1940-1941.
    assert [c.local.date() for c in twenty[:2]] == [dt.date(1919, 11, 24), dt.date(1920, 9, 1)]
    assert len(twenty) == 1 + 20 + 2


# (place, local wall time, certainty, the reason's beginning)
CERTAINTY = [
    ("Chicago, IL", dt.datetime(1930, 7, 1, 12), Certainty.RECORDED, ""),
    ("Springfield, Sangamon, IL", dt.datetime(1930, 7, 1, 12), Certainty.UNCERTAIN, "US daylight saving"),
    ("Springfield, Sangamon, IL", dt.datetime(1930, 1, 15, 12), Certainty.RECORDED, ""),
    ("Springfield, Sangamon, IL", dt.datetime(1944, 7, 1, 12), Certainty.RECORDED, ""),
    ("Springfield, Sangamon, IL", dt.datetime(1950, 7, 1, 12), Certainty.UNCERTAIN, "US daylight saving"),
    ("Springfield, Sangamon, IL", dt.datetime(1967, 7, 1, 12), Certainty.RECORDED, ""),
    ("Brooklyn, NY", dt.datetime(1930, 7, 1, 12), Certainty.RECORDED, ""),
    ("Albany, Albany, NY", dt.datetime(1930, 7, 1, 12), Certainty.UNCERTAIN, "US daylight saving"),
    ("Indianapolis, IN", dt.datetime(1955, 1, 15, 12), Certainty.UNCERTAIN, "Indiana's clocks"),
    ("Indianapolis, IN", dt.datetime(1975, 1, 15, 12), Certainty.RECORDED, ""),
    ("Detroit, MI", dt.datetime(1900, 6, 1, 12), Certainty.UNCERTAIN, "Detroit 1900"),
    ("Detroit, MI", dt.datetime(1974, 7, 1, 12), Certainty.RECORDED, ""),
    ("Louisville, Jefferson, KY", dt.datetime(1950, 1, 15, 12), Certainty.UNCERTAIN, "the times of day"),
    ("Tornio, FIN", dt.datetime(1950, 1, 15, 12), Certainty.UNCERTAIN, "boundaries moved"),
    ("Haparanda, SWE", dt.datetime(1950, 1, 15, 12), Certainty.UNCERTAIN, "boundaries moved"),
    ("Tornio, FIN", dt.datetime(1975, 1, 15, 12), Certainty.RECORDED, ""),
    ("Paris, FRA", dt.datetime(1950, 6, 1, 12), Certainty.RECORDED, ""),
    ("Halifax, NS, Canada", dt.datetime(1960, 7, 1, 12), Certainty.RECORDED, ""),
    ("Truro, NS, Canada", dt.datetime(1960, 7, 1, 12), Certainty.UNCERTAIN, "many places of Nova Scotia"),
    ("Truro, NS, Canada", dt.datetime(1975, 7, 1, 12), Certainty.RECORDED, ""),
    ("Chengdu, CHN", dt.datetime(1940, 7, 1, 12), Certainty.UNCERTAIN, "China 1918-1949"),
    # Chengdu keeps Asia/Chongqing's history from the backzone data, which
    # the tz comments dispute before 1980.
    ("Chengdu, CHN", dt.datetime(1960, 7, 1, 12), Certainty.UNCERTAIN, "the tz comments dispute"),
    ("Chengdu, CHN", dt.datetime(1985, 7, 1, 12), Certainty.RECORDED, ""),
]


@pytest.mark.parametrize("text,wall,expected,reason", CERTAINTY)
def test_certainty_of_answers(bundled, text, wall, expected, reason):
    atlas, _ = bundled
    reading = atlas.find(text).clock_at(wall)
    assert reading.certainty == expected, reading.certainty_reason
    assert reading.certainty_reason.startswith(reason)
    assert (reading.certainty_reason == "") == (expected == Certainty.RECORDED)


def test_changes_carry_certainty(bundled):
    atlas, _ = bundled
    springfield = atlas.find("Springfield, Sangamon, IL").changes(until=1970)
    judged = {c.local.year: c.reading.certainty for c in springfield}
    assert judged[1925] == Certainty.UNCERTAIN and judged[1918] == Certainty.RECORDED
    assert all(c.reading.certainty == Certainty.RECORDED
               for c in atlas.find("Chicago, IL").changes(until=1966))
