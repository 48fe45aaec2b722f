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


def test_date_texts_where_the_package_takes_a_local_time(atlas):
    london = atlas.find("London, England")
    chicago = atlas.find("Chicago, IL")
    # clock_at: the text read at the place, as the same wall time would be.
    assert london.clock_at("11 FEB 1731/32 10:00") == london.clock_at(datetime.datetime(1732, 2, 22, 10))
    assert london.clock_at("1752-09-02 10:00", calendar="julian") == \
        london.clock_at(datetime.datetime(1752, 9, 13, 10))
    # Without a time of day: noon, the library's rule.
    assert chicago.clock_at("1 JUL 1918") == chicago.clock_at(datetime.datetime(1918, 7, 1, 12))
    assert chicago.clock_at("1 JUL 1918 12:00:30").utc == \
        datetime.datetime(1918, 7, 1, 17, 0, 30, tzinfo=datetime.timezone.utc)
    with pytest.raises(xelatlas.DateError):
        london.clock_at("1752-09-05 12:00", calendar="auto")
    with pytest.raises(ValueError):
        london.clock_at(datetime.datetime(1890, 1, 1), calendar="julian")

    # localize_many: texts beside datetimes; a text without a time has no
    # instant, one naming no single day fails as its row's error.
    rows = [("London, England", "11 FEB 1731/32 10:00"), (chicago, "1 JUL 1918"),
            (chicago, datetime.datetime(1918, 7, 1, 12)), ("London, England", "ABT 1890"),
            ("London, England", "1752-09-05 12:00")]
    result = atlas.localize_many(rows, errors="keep", calendar="auto")
    assert result.utc[0] == london.clock_at(datetime.datetime(1732, 2, 22, 10)).utc
    assert result.utc[1] is None and result.readings[1] == result.readings[2]
    assert result.utc[2] == datetime.datetime(1918, 7, 1, 17, tzinfo=datetime.timezone.utc)
    assert isinstance(result.errors[3], xelatlas.DateError) and result.errors[3].code == -40
    assert isinstance(result.errors[4], xelatlas.DateError) and result.errors[4].code == -43
    with pytest.raises(TypeError):
        atlas.localize_many([(chicago, datetime.date(1918, 7, 1))])
