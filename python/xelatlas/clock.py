"""Clock readings, the PEP 495 tzinfo of a place, and its clock changes.

Every answer comes from the library's C interface:

- A wall time is read by xel_local_time, which says whether it occurred
  once, twice (clocks set back) or never (clocks set forward) and gives each
  reading with its offset, UTC moment and abbreviations. fold=0 takes the
  offset before the change, fold=1 the one after, as zoneinfo does.
- A wall time with seconds is read by xel_local_time_seconds, to the
  second: a reading may begin inside a minute where the two offsets of a
  change differ by seconds (a change to or from local mean time).
- The clock changes of a place come from xel_place_changes; a history longer
  than the changes table goes on from the time-change lookup, day by day,
  each change with its offset from xel_clock_offset.
"""
import ctypes
import datetime as _dt
import enum
from dataclasses import dataclass, replace
from typing import Any, Dict, List, Optional, Tuple, Union

from . import _library as L
from .errors import NoAnswer

__all__ = ["ClockType", "TimeKind", "ClockReading", "Change", "PlaceTime"]

_MINUTE = _dt.timedelta(minutes=1)
_EPOCH = _dt.datetime(1970, 1, 1)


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


def clock_type(value: int) -> Union[ClockType, int]:
    """ClockType of a library value; other values (a time-table code below
    50 answered as it stands) stay plain ints."""
    try:
        return ClockType(value)
    except ValueError:
        return value


class Certainty(enum.IntEnum):
    """Whether the clock of an answer is known to have held at the place
    (XEL_CERTAINTY_*): RECORDED, no rule of the data set speaks against the
    zone's history there then; UNCERTAIN, local practice is known to have
    differed (``certainty_reason`` says how); UNJUDGED, a rule needs the
    place's latitude and the tzinfo was made without it."""

    RECORDED = 0
    UNCERTAIN = 1
    UNJUDGED = 2


def certainty(value: int) -> Union[Certainty, int]:
    """A certainty code as a Certainty where it is one."""
    try:
        return Certainty(value)
    except ValueError:
        return value


def format_offset(offset: _dt.timedelta) -> str:
    """An offset as "+05:30" ("-05:50:36" with seconds): the library's text
    without its "UTC"."""
    return L.offset_text(int(offset.total_seconds()))[3:]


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
    - ``history_zone`` and ``jurisdiction``: where the place then belonged
      to another country, the IANA zone whose history gave the clock
      ("Europe/Berlin") and that jurisdiction ("German Empire"); None where
      the place's own zone answered (the readings of a repeated or skipped
      time carry those of the reading fold chooses).
    - ``certainty``: a Certainty, and ``certainty_reason`` the library's one
      line on why the clock may not have held (empty when RECORDED): US
      daylight saving by local option before 1967 away from the zone's
      principal city, Indiana before 1970, a zone boundary nearby before
      1970, ... (docs/python.md).
    - A summer time of 20, 30 or 40 minutes (Ghana 1920-1941) is read as
      DAYLIGHT (HALF_HOUR_DAYLIGHT for 30 minutes) with its own offset, and
      ``dst`` is what the clock ran ahead (0:20).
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
    history_zone: Optional[str] = None
    jurisdiction: Optional[str] = None
    certainty: Union[Certainty, int] = Certainty.RECORDED
    certainty_reason: str = ""

    @property
    def dst(self) -> _dt.timedelta:
        """How far the clock ran ahead of standard time."""
        return _dt.timedelta(seconds=_ahead(self.zone, int(self.clock), int(self.utc_offset.total_seconds())))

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


# One reading of the library, as plain values:
# (offset, clock type, zone, abbreviation, library abbreviation, library zone name).
_Reading = Tuple[int, int, int, str, str, str]
# A minute's answer: (kind, (reading before, reading after), IANA zone or "",
# (history zone, jurisdiction) or ("", ""), certainty, its reason).
_Answer = Tuple[int, Tuple[_Reading, _Reading], str, Tuple[str, str], int, str]


def _plain(r: Any) -> _Reading:
    return (r.offset, r.clockType, r.zone, L.text(r.abbreviation), L.text(r.libraryAbbreviation),
            L.text(r.libraryZoneName))


def _ahead(zone: int, clock: int, offset: int) -> int:
    """Seconds a clock with offset runs ahead of its zone's standard time
    (the library's offset of the zone's standard clock; 0 under local mean
    time and where the library knows no offset): a summer time of 20
    minutes runs 20 minutes ahead whatever its clock type's usual hour."""
    if clock == ClockType.LOCAL_MEAN_TIME:
        return 0
    standard = L.clock_offset(zone, int(ClockType.STANDARD), 0)
    return offset - standard if standard is not None else 0


def _utc_of(local: _dt.datetime, offset: int) -> _dt.datetime:
    return (local - _dt.timedelta(seconds=offset)).replace(tzinfo=_dt.timezone.utc)


class PlaceTime(_dt.tzinfo):
    """The civil time of one place as a datetime.tzinfo (PEP 495 folds).

    It pickles and copies as the place it stands for (data folder, personal
    folder, the place's clock fields); an unpickled one loads that data set
    when first asked."""

    def __init__(self, session: L.Session, zone: int, time_table_code: int, longitude_east: int, label: str,
                 country_index: int = -1, city_index: int = -1, personal: bool = False,
                 latitude: Optional[int] = None):
        super().__init__()
        # Seconds of arc north: with it the library judges every certainty
        # rule (xel_place_time_seconds); without it those that need the
        # position answer UNJUDGED.
        self._latitude = latitude
        self._session = session
        self._zone = zone
        self._code = time_table_code
        self._longitude_east = longitude_east
        self._country = country_index
        self._city = city_index
        # A place of the personal atlas is asked with its own personal atlas
        # loaded (its catalogue entry is that atlas); any other place's clock
        # needs only the data set.
        self._data_only = not personal
        self._label = label
        self._iana: Optional[Tuple[Optional[str]]] = None

    def __repr__(self) -> str:
        return "<xelatlas tzinfo of %s>" % self._label

    def __str__(self) -> str:
        return self._label

    def __reduce__(self) -> Tuple[Any, ...]:
        return (_restore, (self._session.data, self._session.personal, self._zone, self._code,
                           self._longitude_east, self._label, self._country, self._city, not self._data_only,
                           self._latitude))

    def __deepcopy__(self, memo: Dict[int, Any]) -> "PlaceTime":
        return _restore(*self.__reduce__()[1])

    # -- the library's answers ---------------------------------------------

    @property
    def session(self) -> L.Session:
        """The session (data and personal folders) the place is read in."""
        return self._session

    @property
    def data_only(self) -> bool:
        """True when the place's clock needs only the data set (not its
        personal atlas)."""
        return self._data_only

    def wall_time_arguments(self, local: _dt.datetime, fold: int) -> Tuple[int, ...]:
        """The arguments of xel_local_time_seconds for a naive wall time, in
        its order (a row of xel_local_times)."""
        return (self._zone, self._code, self._longitude_east, self._country, local.year, local.month, local.day,
                local.hour, local.minute, local.second, fold)

    def _wall(self, local: _dt.datetime, fold: int) -> _Answer:
        """xel_local_time_seconds of a naive wall time, to the second (cached
        per data set)."""
        key = (self._zone, self._code, self._longitude_east, self._latitude, self._country, local.year, local.month,
               local.day, local.hour, local.minute, local.second, fold,
               None if self._data_only else self._session.personal) + L.clock_settings()
        cache = self._session.local_times
        found = cache.get(key)
        if found is not None:
            return found  # type: ignore[no-any-return]
        first, last = L.year_range()
        if not first <= local.year <= last:
            raise NoAnswer("the library's dates end with the year %d" % last)
        out = L.XelLocalTime()

        place = None
        if self._latitude is not None:
            place = L.XelPlace()
            place.countryIndex, place.cityIndex = self._country, self._city
            place.fields[3], place.fields[4], place.fields[5] = self._code, self._zone, self._country
            place.latitude, place.longitude = self._latitude, self._longitude_east

        def ask() -> int:
            if place is not None:
                return int(L.lib().xel_place_time_seconds(ctypes.byref(place), local.year, local.month, local.day,
                                                          local.hour, local.minute, local.second, fold,
                                                          ctypes.byref(out)))
            return int(L.lib().xel_local_time_seconds(self._zone, self._code, self._longitude_east, self._country,
                                                      local.year, local.month, local.day, local.hour, local.minute,
                                                      local.second, fold, ctypes.byref(out)))
        r = self._session.call(ask, personal_matters=not self._data_only)
        if r == L.NO_DATA_SET:
            raise NoAnswer("the data set has no time tables", r)
        if r != 0:
            code = out.lookupAnswer if r == L.TIME_NO_ANSWER and out.lookupAnswer < 0 else r
            raise NoAnswer("the time tables give no answer for %s (lookup result %d)" % (self._label, code), code)
        answer: _Answer = (out.kind, (_plain(out.readings[0]), _plain(out.readings[1])), L.text(out.ianaZone),
                           (L.text(out.historyZone), L.text(out.jurisdiction)), out.certainty,
                           L.text(out.certaintyReason))
        if len(cache) > 200000:
            cache.clear()
        cache[key] = answer
        return answer

    def _clock_reading(self, reading: _Reading, iana: str, local: Optional[_dt.datetime], kind: TimeKind,
                       fold: int, history: Tuple[str, str] = ("", ""),
                       judged: Tuple[int, str] = (0, "")) -> ClockReading:
        offset, clock, zone, abbreviation, own, zone_name = reading
        return ClockReading(clock_type(clock), abbreviation or L.offset_text(offset), _dt.timedelta(seconds=offset),
                            zone, zone_name, own, iana or self.iana_zone(),
                            _utc_of(local, offset) if local is not None else None, kind, fold,
                            history_zone=history[0] or None, jurisdiction=history[1] or None,
                            certainty=certainty(judged[0]), certainty_reason=judged[1])

    def _chosen(self, local: _dt.datetime, fold: int) -> _Reading:
        answer = self._wall(local, 1 if fold else 0)
        return answer[1][1 if fold and answer[0] != L.TIME_ONCE else 0]

    def iana_zone(self) -> Optional[str]:
        """The place's IANA zone, or None (asked once)."""
        if self._iana is None:
            out = L.text_buffer()
            r = self._session.call(lambda: L.lib().xel_iana_zone(self._zone, self._code, self._country, out,
                                                                 len(out)), personal_matters=not self._data_only)
            self._iana = ((L.decode(out) or None) if r == 0 else None,)
        return self._iana[0]

    def reading(self, local: _dt.datetime, fold: int) -> ClockReading:
        """The full reading of a naive wall time: every reading of it, the
        one fold chooses in front."""
        kind_value, readings, iana, history, judged, reason = self._wall(local, 1 if fold else 0)
        kind = TimeKind(kind_value)
        options = readings if kind != TimeKind.ONCE else readings[:1]
        # The library judges the certainty of the reading fold chooses.
        chosen_index = 1 if fold and len(options) == 2 else 0
        singles = tuple(self._clock_reading(r, iana, local, kind, index, history,
                                            (judged, reason) if index == chosen_index else (0, ""))
                        for index, r in enumerate(options))
        chosen = singles[1 if fold else 0] if len(singles) == 2 else singles[0]
        return replace(chosen, readings=singles)

    # -- datetime.tzinfo -------------------------------------------------

    def utcoffset(self, dt: Optional[_dt.datetime]) -> Optional[_dt.timedelta]:
        if dt is None:
            return None
        return _dt.timedelta(seconds=self._chosen(dt.replace(tzinfo=None), dt.fold)[0])

    def dst(self, dt: Optional[_dt.datetime]) -> Optional[_dt.timedelta]:
        if dt is None:
            return None
        reading = self._chosen(dt.replace(tzinfo=None), dt.fold)
        return _dt.timedelta(seconds=_ahead(reading[2], reading[1], reading[0]))

    def tzname(self, dt: Optional[_dt.datetime]) -> Optional[str]:
        """The abbreviation of the clock at that wall time: the IANA one
        where the data set carries the IANA tables (see ClockReading)."""
        if dt is None:
            return None
        reading = self._chosen(dt.replace(tzinfo=None), dt.fold)
        return reading[3] or L.offset_text(reading[0])

    def fromutc(self, dt: _dt.datetime) -> _dt.datetime:
        """The wall time of a UTC moment: the reading of a wall time whose
        UTC moment it is, tried with the offsets the readings around it
        give; fold=1 on the second pass of a repeated time."""
        if not isinstance(dt, _dt.datetime):
            raise TypeError("fromutc() requires a datetime argument")
        if dt.tzinfo is not self:
            raise ValueError("dt.tzinfo is not self")
        utc = dt.replace(tzinfo=None)
        tried: List[int] = []
        pending = [offset for offset in (r[0] for r in self._wall(utc, 0)[1])]
        while pending:
            offset = pending.pop(0)
            if offset in tried:
                continue
            tried.append(offset)
            local = utc + _dt.timedelta(seconds=offset)
            kind, readings = self._wall(local, 0)[:2]
            if kind != L.TIME_SKIPPED:  # a skipped wall time is no UTC moment's
                for fold, reading in enumerate(readings if kind == L.TIME_REPEATED else readings[:1]):
                    if reading[0] == offset:
                        return local.replace(tzinfo=self, fold=fold)
            pending.extend(r[0] for r in readings)
        local = utc + _dt.timedelta(seconds=tried[0])
        return local.replace(tzinfo=self)

    # -- the changes ----------------------------------------------------

    def changes(self, until: Optional[int]) -> List[Change]:
        """Every clock change up to the end of year until (None: every one
        the library's dates reach), from the library's changes of the
        place; beyond the changes table's rows, from the lookup. A year
        beyond the library's last counts as its last."""
        last_year = L.year_range()[1] if until is None else min(until, L.year_range()[1])
        rows, complete = L.place_changes(self._session, self._country, self._city, last_year)
        out: List[Change] = []
        last: Optional[_dt.datetime] = None
        # The offset of the clock before each row, as the rows go: after a
        # clock that gives no offset of its own (a time-table code passed
        # through) the offset it was read with stays in force.
        previous: Optional[int] = None
        previous_known = True
        for row in rows:
            offset: Optional[int] = row.offset if row.offsetKnown else None
            if row.beginning:
                previous, previous_known = offset, bool(row.offsetKnown)
                continue
            local = _dt.datetime(row.year, row.month, row.day, row.hour, row.minute)
            before: Optional[int]
            if row.utcKnown and (previous_known or previous is None):
                before = int((local - (_EPOCH + _dt.timedelta(seconds=row.utc))).total_seconds())
            else:
                before = previous if previous is not None else offset
            change = self._change(local, before, offset, row.clockType, row.zone, L.text(row.libraryAbbreviation),
                                  (row.certainty, L.text(row.certaintyReason)))
            out.append(change)
            previous, previous_known = int(change.reading.utc_offset.total_seconds()), bool(row.offsetKnown)
            last = local
        if not complete and last is not None:
            out.extend(self._changes_after(last, last_year))
        return out

    def _change(self, local: _dt.datetime, before: Optional[int], offset: Optional[int], clock: int, zone: int,
                own: str, judged: Tuple[int, str] = (0, "")) -> Change:
        """The change at a local minute (on the clock before it, whose offset
        is before) to a clock with offset: its instant, the wall time the
        new clock starts at (fold=1 when that repeats an hour) and its
        reading, with the texts of the wall time's reading of that offset."""
        if offset is None or before is None:
            offset = before = offset if offset is not None else (before or 0)
        utc = local - _dt.timedelta(seconds=before)
        fold = 1 if offset < before else 0
        wall = utc + _dt.timedelta(seconds=offset)
        try:
            readings, iana, history = self._wall(wall, fold)[1:4]
            same = [r for r in readings if r[0] == offset]
        except NoAnswer:
            same, iana, history = [], "", ("", "")
        if same:
            _, _, _, abbreviation, own, zone_name = same[0]
        else:
            abbreviation, zone_name = own, L.zone_name(zone)
        reading = ClockReading(clock_type(clock), abbreviation or L.offset_text(offset), _dt.timedelta(seconds=offset),
                               zone, zone_name, own, iana or self.iana_zone(),
                               history_zone=history[0] or None, jurisdiction=history[1] or None,
                               certainty=certainty(judged[0]), certainty_reason=judged[1])
        return Change(utc.replace(tzinfo=_dt.timezone.utc), wall.replace(tzinfo=self, fold=fold), reading)

    def _changes_after(self, start: _dt.datetime, last_year: int) -> List[Change]:
        """The changes after the local minute start through last_year, found
        from the time-change lookup: asked at every local midnight, each
        change narrowed down to its minute (a change and its reversal within
        one day would go unseen; no real history has one)."""
        out: List[Change] = []
        day = _dt.datetime(start.year, start.month, start.day)
        end = _dt.datetime(min(last_year, L.year_range()[1]), 12, 31)
        previous = self._lookup(day)
        while day < end:
            following = day + _dt.timedelta(days=1)
            current = self._lookup(following)
            if current != previous:
                lo, hi = day, following
                while hi - lo > _MINUTE:
                    mid = (lo + (hi - lo) // 2).replace(second=0, microsecond=0)
                    if self._lookup(mid) == previous:
                        lo = mid
                    else:
                        hi = mid
                changed = self._lookup(hi)
                before = L.clock_offset(previous[0], previous[1], self._longitude_east)
                after = L.clock_offset(changed[0], changed[1], self._longitude_east)
                if hi > start and before is not None and after is not None:
                    out.append(self._change(hi, before, after, changed[1], changed[0],
                                            L.zone_abbreviation(changed[0], changed[1])))
            previous = current
            day = following
        return out

    def _lookup(self, local: _dt.datetime) -> Tuple[int, int]:
        """(zone in force, clock type) of the time-change lookup at a local
        minute; (zone, -1) where it gives none."""
        zone, clock = ctypes.c_short(), ctypes.c_short()

        def ask() -> int:
            return int(L.lib().xel_time_change_lookup(local.year, local.month, local.day, local.hour, local.minute,
                                                      self._zone, self._code, ctypes.byref(zone),
                                                      ctypes.byref(clock), None, None, 0))
        r = self._session.call(ask, personal_matters=not self._data_only)
        return (zone.value, clock.value if r >= 0 else -1)


def _restore(data: str, personal: str, zone: int, code: int, longitude_east: int, label: str, country: int,
             city: int, own: bool, latitude: Optional[int] = None) -> PlaceTime:
    return PlaceTime(L.session(data, personal), zone, code, longitude_east, label, country, city, own, latitude)
