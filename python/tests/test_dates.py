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


def test_wall_times_are_read_to_the_second(atlas):
    """Around Chicago's end of local mean time (offsets that differ by
    seconds) and two daylight-saving changes, second by second: every
    reading's UTC moment is the wall time less its offset, seconds kept; a
    time that occurred once reads the same with either fold, one that
    occurred twice reads the earlier (larger) offset with fold 0, and the
    scan meets every kind it should."""
    from xelatlas import TimeKind

    tz = atlas.find("Chicago, IL").tzinfo
    starts = [(datetime.datetime(1883, 11, 18, 11, 45), {TimeKind.ONCE, TimeKind.REPEATED}),
              (datetime.datetime(2023, 11, 5, 0, 55), {TimeKind.ONCE, TimeKind.REPEATED}),
              (datetime.datetime(2023, 3, 12, 1, 55), {TimeKind.ONCE, TimeKind.SKIPPED})]
    for start, kinds in starts:
        seen = set()
        for step in range(0, 30 * 60, 7):
            local = start + datetime.timedelta(seconds=step)
            early, late = tz.reading(local, 0), tz.reading(local, 1)
            assert early.kind == late.kind, local
            seen.add(early.kind)
            for r in (early, late):
                assert r.utc == (local - r.utc_offset).replace(tzinfo=datetime.timezone.utc), local
            if early.kind == TimeKind.ONCE:
                assert early.utc_offset == late.utc_offset, local
            elif early.kind == TimeKind.REPEATED:
                assert early.utc_offset > late.utc_offset, local
        assert seen == kinds, start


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
