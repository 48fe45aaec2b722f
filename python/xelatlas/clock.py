"""Clock readings, the PEP 495 tzinfo of a place, and its clock changes.

The library answers one question: which clock held at a place at a local
wall-clock minute (its time-change lookup). Everything here is built on that
answer, so the tzinfo, clock_at() and the bulk conversion always agree with
the library:

- The moments at which a place's clock changed are found per calendar year by
  asking the lookup at every local midnight and narrowing each change down to
  its minute (a change and its reversal within one day would go unseen; no
  real history has one). The result is cached per (zone, time-table code,
  year, settings, data set).
- A change at local time T (read on the clock before it) from offset a to
  offset b repeats the local times [T - (a - b), T) when b < a and skips
  [T, T + (b - a)) when b > a. As in zoneinfo, fold=0 picks the offset before
  the change and fold=1 the offset after, in both cases.
- Local mean time is the place's own: its longitude / 15, in whole seconds
  (rounded half away from zero).
"""
import datetime as _dt
import enum
from dataclasses import dataclass, field
from typing import TYPE_CHECKING, Dict, List, Optional, Tuple, Union

from .errors import NoAnswer

if TYPE_CHECKING:  # pragma: no cover
    from .atlas import Atlas

__all__ = ["ClockType", "ClockReading", "Change", "PlaceTime"]

NO_ZONE = 30000
_MINUTES_PER_DAY = 1440
_FIRST_YEAR, _LAST_YEAR = 1, 3440  # the library's packed dates reach 3440
_TWO_DAYS = _dt.timedelta(days=2)


class ClockType(enum.IntEnum):
    """The kind of clock time in force (the library's clock types)."""

    STANDARD = 0
    DAYLIGHT = 1
    WAR = 2
    DOUBLE_DAYLIGHT = 3
    LOCAL_MEAN_TIME = 4
    HALF_HOUR_DAYLIGHT = 5

    def __repr__(self) -> str:
        return "ClockType.%s" % self.name


# Seconds a clock type runs ahead of the zone's standard time.
_AHEAD = {0: 0, 1: 3600, 2: 3600, 3: 7200, 4: 0, 5: 1800}


def clock_type(value: int) -> Union[ClockType, int]:
    """ClockType of a library value; other values (a time-table code below
    50 answered as it stands) stay plain ints."""
    try:
        return ClockType(value)
    except ValueError:
        return value


def round_half_away(x: float) -> int:
    return int(x + 0.5) if x >= 0 else -int(-x + 0.5)


def lmt_seconds(longitude_arcsec_west: int) -> int:
    """Local mean time ahead of UT, seconds, for a longitude in seconds of arc
    (positive west, as the library keeps it): 15 seconds of arc per second."""
    return round_half_away(-longitude_arcsec_west / 15.0)


# A raw answer of the lookup: (result, zone in force, clock type, abbreviation).
Key = Tuple[int, int, int, str]


def offset_seconds(key: Key, lmt: int) -> Optional[int]:
    """UTC offset (east positive) of a lookup answer; None when it has none."""
    result, zone, clock, _ = key
    if result < 0:
        return None
    if clock == ClockType.LOCAL_MEAN_TIME or zone == NO_ZONE:
        return lmt
    return -zone * 4 + _AHEAD.get(clock, 0)


@dataclass(frozen=True)
class ClockReading:
    """The clock at a place at a moment: its type, abbreviation (trailing
    blanks removed), offset from UTC (east positive) and the ZoneValue in
    force (30000 under local mean time)."""

    clock: Union[ClockType, int]
    abbreviation: str
    utc_offset: _dt.timedelta
    zone: int

    @property
    def dst(self) -> _dt.timedelta:
        """How far the clock ran ahead of standard time."""
        return _dt.timedelta(seconds=_AHEAD.get(int(self.clock), 0))

    def __repr__(self) -> str:
        name = self.clock.name.lower().replace("_", " ") if isinstance(self.clock, ClockType) else str(self.clock)
        return "<ClockReading %s %s UTC%s>" % (self.abbreviation or "-", name, format_offset(self.utc_offset))


def format_offset(offset: _dt.timedelta) -> str:
    seconds = int(offset.total_seconds())
    sign = "-" if seconds < 0 else "+"
    seconds = abs(seconds)
    text = "%s%02d:%02d" % (sign, seconds // 3600, seconds // 60 % 60)
    return text + (":%02d" % (seconds % 60) if seconds % 60 else "")


@dataclass(frozen=True)
class Change:
    """One clock change of a place: the instant (aware, UTC), the local time
    at which the new clock starts (aware, in the place's tzinfo) and the
    clock from then on."""

    utc: _dt.datetime
    local: _dt.datetime
    reading: ClockReading

    def __repr__(self) -> str:
        return "<Change %s UTC -> %s %s>" % (self.utc.strftime("%Y-%m-%d %H:%M:%S"),
                                              self.local.strftime("%Y-%m-%d %H:%M:%S"), self.reading.abbreviation)


def _minute(ordinal_minute: int) -> Tuple[int, int, int, int, int]:
    day, minute = divmod(ordinal_minute, _MINUTES_PER_DAY)
    d = _dt.date.fromordinal(day)
    return d.year, d.month, d.day, minute // 60, minute % 60


def _seconds(t: _dt.datetime) -> int:
    """Whole seconds of a naive wall time since 0001-01-01 00:00."""
    return t.toordinal() * 86400 + t.hour * 3600 + t.minute * 60 + t.second


def _from_seconds(seconds: int, microsecond: int) -> _dt.datetime:
    day, rest = divmod(seconds, 86400)
    d = _dt.date.fromordinal(day)
    return _dt.datetime(d.year, d.month, d.day, rest // 3600, rest // 60 % 60, rest % 60, microsecond)


class PlaceTime(_dt.tzinfo):
    """The civil time of one place as a datetime.tzinfo (PEP 495 folds)."""

    def __init__(self, atlas: "Atlas", zone: int, time_table_code: int, longitude_arcsec_west: int, label: str):
        super().__init__()
        self._atlas = atlas
        self._zone = zone
        self._code = time_table_code
        self._lmt = lmt_seconds(longitude_arcsec_west)
        self._label = label
        self._near: Dict[Tuple[int, int], tuple] = {}

    def __repr__(self) -> str:
        return "<xelatlas tzinfo of %s>" % self._label

    __str__ = lambda self: self._label  # noqa: E731

    # -- the lookup, minute by minute ------------------------------------

    def _key(self, ordinal_minute: int) -> Key:
        y, m, d, h, mi = _minute(ordinal_minute)
        if y > _LAST_YEAR:
            raise NoAnswer("the library's dates end with the year %d" % _LAST_YEAR)
        return self._atlas._lookup(y, m, d, h, mi, self._zone, self._code)

    def _year_changes(self, year: int) -> List[Tuple[int, Key, Key]]:
        """(local minute of the change, answer before, answer after) in year."""
        if year < _FIRST_YEAR or year > _LAST_YEAR:
            return []
        cache = self._atlas._changes_cache
        cache_key = (self._zone, self._code, year) + self._atlas._identity()
        found = cache.get(cache_key)
        if found is not None:
            return found
        first = _dt.date(year, 1, 1).toordinal()
        last = _dt.date(year + 1, 1, 1).toordinal() if year < _LAST_YEAR else _dt.date(year, 12, 31).toordinal()
        changes = []
        previous = self._key(first * _MINUTES_PER_DAY)
        for day in range(first + 1, last + 1):
            current = self._key(day * _MINUTES_PER_DAY)
            if current != previous:
                lo, hi = (day - 1) * _MINUTES_PER_DAY, day * _MINUTES_PER_DAY
                while hi - lo > 1:
                    mid = (lo + hi) // 2
                    if self._key(mid) == previous:
                        lo = mid
                    else:
                        hi = mid
                after = self._key(hi)
                changes.append((hi, previous, after))
                if after != current:  # a second change later that day
                    changes.append(self._narrow(hi, day * _MINUTES_PER_DAY, after, current))
            previous = current
        cache[cache_key] = changes
        return changes

    def _narrow(self, lo: int, hi: int, before: Key, end: Key) -> Tuple[int, Key, Key]:
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if self._key(mid) == before:
                lo = mid
            else:
                hi = mid
        return (hi, before, self._key(hi))

    def _changes_near(self, when: _dt.datetime) -> List[Tuple[int, int, int, Key, Key]]:
        """(local second of the change, offset before, offset after, answer
        before, answer after) of the changes with offsets on both sides in
        the years that lie within two days of when (no clock ever jumped by
        more than a day)."""
        low = (when - _TWO_DAYS).year if when.year > _FIRST_YEAR else when.year
        high = (when + _TWO_DAYS).year if when.year < _LAST_YEAR else when.year
        identity = self._atlas._identity()
        cached = self._near.get((low, high))
        if cached is not None and cached[0] == identity:
            return cached[1]
        out = []
        for y in range(low, high + 1):
            for minute, before, after in self._year_changes(y):
                a = offset_seconds(before, self._lmt)
                b = offset_seconds(after, self._lmt)
                if a is not None and b is not None:
                    out.append((minute * 60, a, b, before, after))
        if len(self._near) > 512:
            self._near.clear()
        self._near[(low, high)] = (identity, out)
        return out

    def _offset(self, key: Key) -> int:
        off = offset_seconds(key, self._lmt)
        if off is None:
            raise NoAnswer("the time tables give no answer for %s (lookup result %d)" % (self._label, key[0]),
                           key[0])
        return off

    # -- resolution ------------------------------------------------------

    def _resolve_local(self, local: _dt.datetime, fold: int) -> Tuple[Key, int]:
        """The answer and offset that hold for a naive wall time and fold."""
        t = _seconds(local)
        for at, a, b, before, after in self._changes_near(local):
            if (b < a and at - (a - b) <= t < at) or (b > a and at <= t < at + (b - a)):
                return (before, a) if fold == 0 else (after, b)
        key = self._key(t // 60)
        return key, self._offset(key)

    def _resolve_utc(self, utc: _dt.datetime) -> Tuple[Key, int, int]:
        """(answer, offset, fold) of the local time at a UTC wall time."""
        u = _seconds(utc)
        best = None
        first = None
        for at, a, b, before, after in self._changes_near(utc):
            at_utc = at - a
            if first is None or at_utc < first[0]:
                first = (at_utc, before, a)
            if at_utc <= u and (best is None or at_utc >= best[0]):
                best = (at_utc, after, b, a)
        if best is not None:
            at_utc, key, b, a = best
            fold = 1 if b < a and u < at_utc + (a - b) else 0
            return key, b, fold
        if first is not None:
            return first[1], first[2], 0
        guess = self._offset(self._key(u // 60))
        key = self._key((u + guess) // 60)
        return key, self._offset(key), 0

    def reading(self, local: _dt.datetime, fold: int) -> ClockReading:
        key, off = self._resolve_local(local, fold)
        return self._reading(key, off)

    def _reading(self, key: Key, off: int) -> ClockReading:
        return ClockReading(clock_type(key[2]), key[3], _dt.timedelta(seconds=off), key[1])

    # -- datetime.tzinfo -------------------------------------------------

    def utcoffset(self, dt: Optional[_dt.datetime]) -> Optional[_dt.timedelta]:
        if dt is None:
            return None
        _, off = self._resolve_local(dt.replace(tzinfo=None), dt.fold)
        return _dt.timedelta(seconds=off)

    def dst(self, dt: Optional[_dt.datetime]) -> Optional[_dt.timedelta]:
        if dt is None:
            return None
        key, _ = self._resolve_local(dt.replace(tzinfo=None), dt.fold)
        return _dt.timedelta(seconds=_AHEAD.get(key[2], 0))

    def tzname(self, dt: Optional[_dt.datetime]) -> Optional[str]:
        if dt is None:
            return None
        key, off = self._resolve_local(dt.replace(tzinfo=None), dt.fold)
        return key[3] or "UTC" + format_offset(_dt.timedelta(seconds=off))

    def fromutc(self, dt: _dt.datetime) -> _dt.datetime:
        if not isinstance(dt, _dt.datetime):
            raise TypeError("fromutc() requires a datetime argument")
        if dt.tzinfo is not self:
            raise ValueError("dt.tzinfo is not self")
        naive = dt.replace(tzinfo=None)
        _, off, fold = self._resolve_utc(naive)
        local = _from_seconds(_seconds(naive) + off, naive.microsecond)
        return local.replace(tzinfo=self, fold=fold)

    # -- the changes table ----------------------------------------------

    def changes(self, until: int) -> List[Change]:
        """Every clock change up to the end of year until, from the library's
        changes table; beyond the table's 300 rows, from the lookup."""
        rows = self._atlas._changes_table(self._zone, self._code, until)
        out: List[Change] = []
        previous: Optional[int] = None
        last_local_minute = None
        for packed, zone, kind in rows:
            minute_of_day = packed % 1500
            day = packed // 1500 % 32
            month = packed // 48000 % 13
            year = packed // 624000
            key = (0, zone, kind, self._atlas._abbreviation(zone, kind))
            off = offset_seconds(key, self._lmt)
            if packed == 0 or month == 0 or day == 0:
                previous = off
                continue
            local_minute = _dt.date(year, month, day).toordinal() * _MINUTES_PER_DAY + minute_of_day
            before = self._lmt if previous is None else previous
            out.append(self._change(local_minute, before, key, off))
            previous = off
            last_local_minute = local_minute
        if len(rows) >= 300 and last_local_minute is not None:
            start_year = _minute(last_local_minute)[0]
            for year in range(start_year, until + 1):
                for minute, before, after in self._year_changes(year):
                    if minute <= last_local_minute:
                        continue
                    a, b = offset_seconds(before, self._lmt), offset_seconds(after, self._lmt)
                    if a is None or b is None:
                        continue
                    out.append(self._change(minute, a, after, b))
        return out

    def _change(self, local_minute: int, before: Optional[int], key: Key, off: Optional[int]) -> Change:
        if off is None or before is None:
            off = before = off if off is not None else (before or 0)
        utc_seconds = local_minute * 60 - before
        utc = _from_seconds(utc_seconds, 0).replace(tzinfo=_dt.timezone.utc)
        local = _from_seconds(utc_seconds + off, 0).replace(tzinfo=self, fold=1 if off < before else 0)
        return Change(utc, local, self._reading(key, off))
