"""GEDCOM and ISO dates read at places, as a Python user meets them."""
import datetime

import pytest

import xelatlas


@pytest.fixture(scope="module")
def atlas():
    return xelatlas.Atlas()


CASES = [
    # text, calendar, place, moment, written then
    ("11 FEB 1731/32", None, "London, England", datetime.datetime(1732, 2, 22), None),
    ("@#DJULIAN@ 2 SEP 1752", None, None, datetime.datetime(1752, 9, 13), None),
    ("31 JAN 1918 12:00:30", None, "Moscow, Russia", datetime.datetime(1918, 2, 13, 12, 0, 30), None),
    ("1700-01-01", None, "London, England", datetime.datetime(1700, 1, 1), ("julian", 1699, 12, 22)),
    ("1700-01-01", "julian", "London, England", datetime.datetime(1700, 1, 11), None),
    ("@#DFRENCH R@ 1 VEND 2", None, None, datetime.datetime(1793, 9, 22), None),
]


@pytest.mark.parametrize("text,calendar,where,moment,written", CASES)
def test_dates_read_at_places(atlas, text, calendar, where, moment, written):
    place = atlas.find(where) if where else None
    parsed = xelatlas.parse_date(text, calendar=calendar, place=place)
    assert parsed.moment == moment, parsed.message
    assert parsed.written_then == written


@pytest.mark.parametrize("text,calendar,code", [
    ("ABT 1890", None, -40), ("MAR 1890", None, -40), ("BET 1890 AND 1891", None, -40),
    ("1752-09-05", "auto", -43), ("@#DROMAN@ 1 JAN 1890", None, -45), ("12 MAX 1890", None, -41),
])
def test_no_single_day_is_refused_with_the_reason(atlas, text, calendar, code):
    with pytest.raises(xelatlas.DateError) as caught:
        xelatlas.parse_date(text, calendar=calendar, place=atlas.find("London, England"))
    assert caught.value.code == code
    assert str(caught.value)


def test_bad_calendar_and_type():
    with pytest.raises(ValueError):
        xelatlas.parse_date("1890-01-01", calendar="mayan")
    with pytest.raises(TypeError):
        xelatlas.parse_date(datetime.date(1890, 1, 1))


def test_the_library_reads_seconds_as_the_package_does(atlas):
    """xel_local_time_seconds against the package's own reading of a wall
    time to the second, through a change whose offsets differ by seconds
    (Chicago's end of local mean time, clocks set back 9 min 24 s) and a
    daylight-saving change."""
    import ctypes
    from xelatlas import _library as L

    chicago = atlas.find("Chicago, IL")
    starts = [datetime.datetime(1883, 11, 18, 11, 49), datetime.datetime(2023, 11, 5, 0, 59),
              datetime.datetime(2023, 3, 12, 1, 59)]
    compared = 0
    for start in starts:
        for step in range(0, 12 * 60 + 1, 7):
            local = start + datetime.timedelta(seconds=step)
            mine = chicago.tzinfo.reading(local, 0)
            out = L.XelLocalTime()
            with L.LOCK:
                chicago.tzinfo._session.ensure()
                r = L.lib().xel_local_time_seconds(chicago.zone, chicago.time_table_code,
                                                   -chicago.longitude_arcsec_west, chicago.country_index,
                                                   local.year, local.month, local.day, local.hour, local.minute,
                                                   local.second, L.FOLD_EARLIER, ctypes.byref(out))
            assert r == 0
            assert out.kind == int(mine.kind), local
            for reading, c in zip(mine.readings, out.readings):
                assert reading.utc == datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc) + \
                    datetime.timedelta(seconds=c.utc), local
                assert reading.abbreviation == L.text(c.abbreviation), local
            compared += 1
    assert compared == 3 * 103
