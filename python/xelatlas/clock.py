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
- Abbreviations and zone names come from the answers layer of the library
  (xel_local_time): the IANA abbreviation of the place's zone for that
  moment and offset where the data set carries the IANA tables ("PKT",
  "NZDT", "LMT"), else the library's own; the library's own abbreviation and
  zone name stay available beside it.
"""
import datetime as _dt
import enum
from dataclasses import dataclass, replace
from typing import TYPE_CHECKING, Dict, List, Optional, Tuple, Union

from . import _answers
from .errors import NoAnswer

if TYPE_CHECKING:  # pragma: no cover
    from .atlas import Atlas

__all__ = ["ClockType", "TimeKind", "ClockReading", "Change", "PlaceTime"]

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


class TimeKind(enum.IntEnum):
    """How often a local wall time occurred at a place."""

    ONCE = 0
    REPEATED = 1  # clocks were set back: it occurred twice
    SKIPPED = 2   # clocks were set forward: it never occurred

    def __repr__(self) -> str:
        return "TimeKind.%s" % self.name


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
    """The clock at a place at a moment.

    - ``clock``: the clock type; ``utc_offset``: offset from UTC, east
      positive; ``zone``: the library's ZoneValue in force (30000 under
      local mean time).
    - ``abbreviation``: as the IANA database gives it for the place's zone,
      that moment and that offset ("PKT", "NZDT", "LMT"; "+05" where the
      database has no letters), when the data set carries the IANA tables;
      otherwise the library's own. ``library_abbreviation`` and
      ``zone_name`` are the library's own ("CDT", "US Central (+6)");
      ``iana_zone`` the place's IANA zone ("America/Chicago") or None.
    - ``utc``: the UTC moment of this reading of the wall time (aware), when
      the reading is of a wall time (clock_at, the bulk conversion).
    - ``kind``: whether the wall time occurred once, twice (REPEATED) or
      never (SKIPPED); ``readings`` gives every reading of it, in PEP 495
      order: for a repeated or skipped time, (fold=0: the offset before the
      change, fold=1: the offset after it); ``fold`` says which of them this
      one is. A reading inside ``readings`` has no readings of its own.
    """

    clock: Union[ClockType, int]
    abbreviation: str
    utc_offset: _dt.timedelta
    zone: int
    zone_name: str = ""
    library_abbreviation: str = ""
    iana_zone: Optional[str] = None
    utc: Optional[_dt.datetime] = None
    kind: TimeKind = TimeKind.ONCE
    fold: int = 0
    readings: Tuple["ClockReading", ...] = ()

    @property
    def dst(self) -> _dt.timedelta:
        """How far the clock ran ahead of standard time."""
        return _dt.timedelta(seconds=_AHEAD.get(int(self.clock), 0))

    @property
    def repeated(self) -> bool:
        """The wall time occurred twice (clocks were set back)."""
        return self.kind == TimeKind.REPEATED

    @property
    def skipped(self) -> bool:
        """The wall time never occurred (clocks were set forward)."""
        return self.kind == TimeKind.SKIPPED

    def __repr__(self) -> str:
        name = self.clock.name.lower().replace("_", " ") if isinstance(self.clock, ClockType) else str(self.clock)
        text = "<ClockReading %s %s UTC%s" % (self.abbreviation or "-", name, format_offset(self.utc_offset))
        if self.kind != TimeKind.ONCE:
            text += ", %s, fold=%d" % (self.kind.name.lower(), self.fold)
            others = [r for r in self.readings if r.fold != self.fold]
            if others:
                text += " (fold=%d: %s UTC%s)" % (others[0].fold, others[0].abbreviation,
                                                  format_offset(others[0].utc_offset))
        return text + ">"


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

    def __init__(self, atlas: "Atlas", zone: int, time_table_code: int, longitude_arcsec_west: int, label: str,
                 country_index: int = -1):
        super().__init__()
        self._atlas = atlas
        self._zone = zone
        self._code = time_table_code
        self._lmt = lmt_seconds(longitude_arcsec_west)
        self._longitude_east = -longitude_arcsec_west
        self._country = country_index
        self._label = label
        self._near: Dict[Tuple[int, int], tuple] = {}
        self._iana: Optional[Tuple[Optional[str]]] = None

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

    def _resolve_all(self, local: _dt.datetime) -> Tuple[TimeKind, Tuple[Tuple[Key, int], ...]]:
        """How often a naive wall time occurred, and its readings (answer,
        offset): one, or (before the change, after it) for a repeated or
        skipped time."""
        t = _seconds(local)
        for at, a, b, before, after in self._changes_near(local):
            if b < a and at - (a - b) <= t < at:
                return TimeKind.REPEATED, ((before, a), (after, b))
            if b > a and at <= t < at + (b - a):
                return TimeKind.SKIPPED, ((before, a), (after, b))
        key = self._key(t // 60)
        return TimeKind.ONCE, ((key, self._offset(key)),)

    def _resolve_local(self, local: _dt.datetime, fold: int) -> Tuple[Key, int]:
        """The answer and offset that hold for a naive wall time and fold."""
        _, options = self._resolve_all(local)
        return options[fold] if len(options) == 2 else options[0]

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

    def iana_zone(self) -> Optional[str]:
        """The place's IANA zone, or None (asked once)."""
        if self._iana is None:
            self._iana = (self._atlas._iana_zone(self._zone, self._code, self._country),)
        return self._iana[0]

    def _texts(self, answer, key: Key, off: int) -> Tuple[str, str, str, Optional[str]]:
        """(abbreviation, library abbreviation, library zone name, IANA zone)
        of the reading with offset off: from the answers layer's reading of
        the wall time (answer) with that offset, else the library's own."""
        if answer is not None:
            for r in (answer.readings[answer.chosen], answer.readings[1 - answer.chosen]):
                if r.offset == off:
                    abbreviation = _answers.text(r.abbreviation)
                    return (abbreviation or "UTC" + format_offset(_dt.timedelta(seconds=off)),
                            _answers.text(r.libraryAbbreviation), _answers.text(r.libraryZoneName),
                            _answers.text(answer.ianaZone) or self.iana_zone())
        own = key[3]
        return (own or "UTC" + format_offset(_dt.timedelta(seconds=off)), own, self._atlas._zone_name(key[1]),
                self.iana_zone())

    def _answer(self, local: _dt.datetime, fold: int):
        return self._atlas._local_time(self._zone, self._code, self._longitude_east, self._country, local, fold)

    def reading(self, local: _dt.datetime, fold: int) -> ClockReading:
        """The full reading of a naive wall time: every reading of it, the
        one fold chooses in front."""
        kind, options = self._resolve_all(local)
        answer = self._answer(local, 1 if fold else 0)
        singles = []
        for index, (key, off) in enumerate(options):
            abbreviation, own, zone_name, iana = self._texts(answer, key, off)
            utc = (local - _dt.timedelta(seconds=off)).replace(tzinfo=_dt.timezone.utc)
            singles.append(ClockReading(clock_type(key[2]), abbreviation, _dt.timedelta(seconds=off), key[1],
                                        zone_name, own, iana, utc, kind, index))
        chosen = singles[1 if fold else 0] if len(singles) == 2 else singles[0]
        return replace(chosen, readings=tuple(singles))

    def _reading(self, key: Key, off: int, local: Optional[_dt.datetime] = None, fold: int = 0) -> ClockReading:
        """The reading of one answer, texts from the wall time local when given."""
        answer = self._answer(local, fold) if local is not None else None
        abbreviation, own, zone_name, iana = self._texts(answer, key, off)
        return ClockReading(clock_type(key[2]), abbreviation, _dt.timedelta(seconds=off), key[1], zone_name, own,
                            iana)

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
        """The abbreviation of the clock at that wall time: the IANA one
        where the data set carries the IANA tables (see ClockReading)."""
        if dt is None:
            return None
        local = dt.replace(tzinfo=None)
        key, off = self._resolve_local(local, dt.fold)
        return self._texts(self._answer(local, 1 if dt.fold else 0), key, off)[0]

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
        fold = 1 if off < before else 0
        wall = _from_seconds(utc_seconds + off, 0)
        return Change(utc, wall.replace(tzinfo=self, fold=fold), self._reading(key, off, wall, fold))
