#!/usr/bin/env python3
"""Writes the input of the golden batch run: a CSV of 100,000 rows (by
default) with the columns the tool's batch command reads (place, latitude,
longitude, datetime) and two that pass through (id, note).

    make_batch_input.py --out batch_input.csv [--rows 100000] [--seed 20250201]

The same arguments give the same bytes on any machine and any Python 3: the
random numbers come from a SplitMix64 generator written out here, the
places from inputs/batch_places.txt (committed; the data set is not read)
and the clock-change dates from the rules below, not from a time-zone
database. The rows mix:
  - places by name, at any minute from 1800 through 2030;
  - the same places near the clock changes of their rules (US, European
    Union, Australian, New Zealand), every quarter hour from 2 hours before
    to 2 hours after: repeated and skipped local times;
  - positions (latitude, longitude) where the nearest place answers;
  - local mean time (years before 1880), date-only rows, "T" separators,
    seconds, blanks around values;
  - rows the tool cannot answer or cannot read: no such place or country,
    no date, impossible dates and times, years out of range, positions out
    of range or not numbers, neither place nor position, texts that are not
    UTF-8 or longer than the library takes, quotes and line breaks inside
    fields, missing and extra fields, blank lines.
After them comes one more record whose quote is never closed (the reader
reports it and stops there).
"""
import argparse
import datetime
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
PLACES = os.path.join(HERE, "inputs", "batch_places.txt")
MASK = (1 << 64) - 1


class SplitMix64:
    """A small generator whose sequence is fixed by its definition."""

    def __init__(self, seed: int):
        self.state = seed & MASK

    def next(self) -> int:
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, n: int) -> int:
        """A whole number in [0, n) (the tiny bias of a modulo does not matter here)."""
        return self.next() % n

    def pick(self, items):
        return items[self.below(len(items))]

    def between(self, lo: int, hi: int) -> int:
        """A whole number in [lo, hi]."""
        return lo + self.below(hi - lo + 1)


def read_places(path: str):
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


# -- clock-change rules (local wall time of each change) ------------------

def nth_sunday(year: int, month: int, n: int) -> datetime.date:
    """The n-th Sunday of a month (n = -1: the last)."""
    if n > 0:
        first = datetime.date(year, month, 1)
        return first + datetime.timedelta(days=(6 - first.weekday()) % 7 + 7 * (n - 1))
    nxt = datetime.date(year + (month == 12), month % 12 + 1, 1)
    last = nxt - datetime.timedelta(days=1)
    return last - datetime.timedelta(days=(last.weekday() - 6) % 7)


def us_changes(year: int):
    if 2007 <= year:
        return [(nth_sunday(year, 3, 2), 2), (nth_sunday(year, 11, 1), 2)]
    if 1987 <= year <= 2006:
        return [(nth_sunday(year, 4, 1), 2), (nth_sunday(year, 10, -1), 2)]
    if 1967 <= year <= 1986:
        return [(nth_sunday(year, 4, -1), 2), (nth_sunday(year, 10, -1), 2)]
    return []


def eu_changes(utc_offset_hours: int):
    def changes(year: int):
        if year < 1996:
            return []
        hour = 1 + utc_offset_hours  # 01:00 UTC, in local standard time
        return [(nth_sunday(year, 3, -1), hour), (nth_sunday(year, 10, -1), hour + 1)]
    return changes


def au_changes(year: int):
    if year < 2008:
        return []
    return [(nth_sunday(year, 4, 1), 3), (nth_sunday(year, 10, 1), 2)]


def nz_changes(year: int):
    if year < 2008:
        return []
    return [(nth_sunday(year, 4, 1), 3), (nth_sunday(year, 9, -1), 2)]


RULED = [
    ("Chicago, IL", us_changes), ("New York City, NY", us_changes), ("Denver, CO", us_changes),
    ("Los Angeles, Los Angeles, CA", us_changes), ("Anchorage, AK", us_changes), ("Indianapolis, IN", us_changes),
    ("Phoenix, AZ", us_changes), ("Honolulu, HI", us_changes), ("Atlanta, Georgia", us_changes),
    ("Springfield, Sangamon, IL", us_changes), ("Morehead, KY", us_changes), ("Montreal, QC, Canada", us_changes),
    ("Paris, FRA", eu_changes(1)), ("Berlin, Germany", eu_changes(1)), ("Zürich, CHE", eu_changes(1)),
    ("London, UK", eu_changes(0)), ("Lisbon, PRT", eu_changes(0)), ("Dublin, Ireland", eu_changes(0)),
    ("Athens, Greece", eu_changes(2)), ("Tbilisi, Georgia", eu_changes(4)),
    ("Sydney, NSW, Australia", au_changes), ("Adelaide, Australia", au_changes), ("Perth, Australia", au_changes),
    ("Wellington, New Zealand", nz_changes),
]

# Known positions: cities, and spots far from any (oceans, poles, the date line).
POSITIONS = [
    ("41.8781", "-87.6298"), ("51.5074", "-0.1278"), ("48.8566", "2.3522"), ("35.6762", "139.6503"),
    ("-33.8688", "151.2093"), ("40.7128", "-74.0060"), ("19.0760", "72.8777"), ("-23.5505", "-46.6333"),
    ("0", "0"), ("90", "0"), ("-90", "180"), ("0", "-180"), ("0", "180"), ("-45", "-130"), ("71.2906", "-156.7886"),
    ("64.1466", "-21.9426"), ("-13.8333", "-171.7667"), ("1.3521", "103.8198"), ("41.7151", "44.8271"),
]

NOTES = ["", "", "", "", "twin", "a, b", 'said "yes"', "ünïcödé", "line one\nline two", "tab\there", " padded ",
         "semi;colon", "'single'"]

BAD_DATETIMES = [
    "", "   ", "2023-02-30 12:00", "1966-04-31 10:00", "1900-02-29 12:00", "2023-13-01 00:00",
    "2023-01-01 24:00", "2023-01-01 12:60", "2023-01-01 7:00", "12:00", "2023/01/01 12:00", "23-01-01 12:00",
    "0000-01-01 00:00", "3001-01-01 00:00", "2023-01-01 12:00 extra", "2023-01-01X12:00", "noon", "2023-06-01 12:00:61",
]

BAD_POSITIONS = [("abc", "10"), ("95", "10"), ("-91", "0"), ("10", "181"), ("10", "-180.5"), ("1e3", "0"),
                 ("", "10"), ("10", ""), ("nan", "0"), ("0x10", "0"), ("12,5", "3")]

BAD_PLACES = ["Qqqqville, IL", "Gotham, IL", "Paris, Atlantis", "Springfield, USA", "Springfield, Nowhere County, IL",
              "Chicago", ", FRA", "Springfeld, IL", "Mnchen, DEU"]


def quote(field: bytes) -> bytes:
    """RFC 4180 quoting of one field."""
    if any(c in field for c in b',"\r\n'):
        return b'"' + field.replace(b'"', b'""') + b'"'
    return field


def random_minute(rng: SplitMix64, first: int = 1800, last: int = 2030) -> datetime.datetime:
    start = datetime.datetime(first, 1, 1)
    span = (datetime.datetime(last + 1, 1, 1) - start).days * 1440
    return start + datetime.timedelta(minutes=rng.below(span))


def datetime_text(rng: SplitMix64, when: datetime.datetime) -> str:
    style = rng.below(100)
    if style < 82:
        return when.strftime("%Y-%m-%d %H:%M")
    if style < 87:
        return when.strftime("%Y-%m-%dT%H:%M")
    if style < 92:
        return when.strftime("%Y-%m-%d %H:%M") + ":%02d" % rng.below(60)
    if style < 96:
        return when.strftime("%Y-%m-%d")
    return "  " + when.strftime("%Y-%m-%d %H:%M") + " "


def near_a_change(rng: SplitMix64):
    """A place of RULED and a local time within two hours of one of its changes."""
    for _ in range(100):
        place, rule = rng.pick(RULED)
        changes = rule(rng.between(1967, 2030))
        if changes:
            day, hour = rng.pick(changes)
            at = datetime.datetime(day.year, day.month, day.day, hour)
            return place, at + datetime.timedelta(minutes=15 * rng.between(-8, 8))
    raise RuntimeError("no rule answered")


def row(rng: SplitMix64, places, number: int) -> bytes:
    """One record (without its line end): id, place, latitude, longitude, datetime, note."""
    place = latitude = longitude = ""
    kind = rng.below(1000)
    raw_place = None
    if kind < 560:  # a place by name, any minute
        place = rng.pick(places)
        when = datetime_text(rng, random_minute(rng))
    elif kind < 700:  # near a clock change
        place, at = near_a_change(rng)
        when = at.strftime("%Y-%m-%d %H:%M")
    elif kind < 760:  # local mean time years
        place = rng.pick(places)
        when = random_minute(rng, 1800, 1879).strftime("%Y-%m-%d %H:%M")
    elif kind < 860:  # a position, random or known
        if rng.below(4) == 0:
            latitude, longitude = rng.pick(POSITIONS)
        else:
            latitude = "%.4f" % (rng.between(-600000, 720000) / 10000.0)
            longitude = "%.4f" % (rng.between(-1800000, 1800000) / 10000.0)
        when = datetime_text(rng, random_minute(rng))
    elif kind < 900:  # a date the tool cannot read
        place = rng.pick(places)
        when = rng.pick(BAD_DATETIMES)
    elif kind < 930:  # a position it cannot read
        latitude, longitude = rng.pick(BAD_POSITIONS)
        when = random_minute(rng).strftime("%Y-%m-%d %H:%M")
    elif kind < 965:  # a place it does not know
        place = rng.pick(BAD_PLACES)
        when = random_minute(rng).strftime("%Y-%m-%d %H:%M")
    elif kind < 975:  # neither place nor position
        when = random_minute(rng).strftime("%Y-%m-%d %H:%M")
    elif kind < 985:  # a place text that is not UTF-8
        raw_place = rng.pick([b"Caf\xe9, FRA", b"M\xfcnchen, DEU", b"Z\xc3rich, CHE", b"\xff\xfe, IL"])
        when = random_minute(rng).strftime("%Y-%m-%d %H:%M")
    elif kind < 990:  # a place text longer than the library takes, or just long
        place = "x" * rng.pick([300, 1030, 2000]) + ", IL"
        when = random_minute(rng).strftime("%Y-%m-%d %H:%M")
    else:  # a place and a position together: the place decides
        place = rng.pick(places)
        latitude, longitude = rng.pick(POSITIONS)
        when = random_minute(rng).strftime("%Y-%m-%d %H:%M")
    note = rng.pick(NOTES)
    fields = [str(number).encode(), raw_place if raw_place is not None else place.encode("utf-8"),
              latitude.encode(), longitude.encode(), when.encode(), note.encode("utf-8")]
    shape = rng.below(1000)
    if shape < 3:
        fields = fields[:4]  # a short record: no datetime, no note
    elif shape < 6:
        fields.append(b"an extra field")
    line = b",".join(quote(f) for f in fields)
    if shape == 6:
        line += b"\n"  # followed by a blank line
    return line


def generate(rows: int, seed: int, places_path: str = PLACES) -> bytes:
    rng = SplitMix64(seed)
    places = read_places(places_path)
    out = [b"id,place,latitude,longitude,datetime,note"]
    for number in range(1, rows + 1):
        out.append(row(rng, places, number))
    # The last record's quote is never closed: the reader reports it and stops.
    out.append(b'%d,"Chicago, IL,2000-01-01 12:00,unterminated' % (rows + 1))
    return b"\n".join(out) + b"\n"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", required=True, help="the CSV to write (- for standard output)")
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--seed", type=int, default=20250201)
    parser.add_argument("--places", default=PLACES)
    args = parser.parse_args()
    data = generate(args.rows, args.seed, args.places)
    if args.out == "-":
        sys.stdout.buffer.write(data)
    else:
        with open(args.out, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
