"""Many local times to UTC in one call, for tables of births, events or
records (pandas or any data-frame library: no such dependency here).

    result = atlas.localize_many([("Ulm, DEU", datetime(1879, 3, 14, 11, 30)),
                                  (chicago, datetime(1944, 7, 1, 12))])
    frame = pandas.DataFrame(result.columns())

Each place text is looked up once however often it occurs, and each
(place, year) history is worked out once and cached, so a row costs a
dictionary look-up and a little arithmetic, not a call per clock question.
"""
import array
import ctypes
import datetime as _dt
from typing import Any, Dict, Iterable, List, Optional, Protocol, Tuple, Union

from . import _library as L
from .clock import ClockReading, ClockType, TimeKind
from .dates import parse_date
from .errors import XelatlasError
from .places import Place

__all__ = ["Localized", "localize_many"]


class _Finder(Protocol):
    """What localize_many needs of an Atlas."""

    def find(self, text: str, strict: bool = False) -> Optional[Place]: ...


class Localized:
    """The answers of localize_many, as parallel lists (one entry per row):
    ``utc`` aware UTC datetimes, ``readings`` the clocks (ClockReading, with
    both readings of a repeated or skipped wall time in its ``readings``),
    ``kinds`` whether the row's wall time occurred once, twice or never
    (TimeKind), and ``errors`` None or the exception of a row that failed
    (with errors="keep"; the other lists hold None there). The readings of
    rows of wall times are made when ``readings`` (or ``columns()``) is
    first asked for, under the clock settings of the conversion."""

    def __init__(self, utc: Optional[List[Optional[_dt.datetime]]] = None,
                 readings: Optional[List[Optional[ClockReading]]] = None,
                 errors: Optional[List[Optional[Exception]]] = None,
                 kinds: Optional[List[Optional[TimeKind]]] = None):
        self.utc: List[Optional[_dt.datetime]] = utc if utc is not None else []
        self._readings: List[Optional[ClockReading]] = readings if readings is not None else []
        self.errors: List[Optional[Exception]] = errors if errors is not None else []
        self.kinds: List[Optional[TimeKind]] = kinds if kinds is not None else []
        # Rows whose reading is still to be made: (row, tzinfo, wall time, fold).
        self._unread: List[Tuple[int, Any, _dt.datetime, int]] = []
        self._settings = L.clock_settings()

    @property
    def readings(self) -> List[Optional[ClockReading]]:
        if self._unread:
            with L.LOCK:
                before = L.restore_clock_settings(self._settings)
                try:
                    for row, tz, local, fold in self._unread:
                        self._readings[row] = tz.reading(local, fold)
                finally:
                    L.restore_clock_settings(before)
            self._unread = []
        return self._readings

    @readings.setter
    def readings(self, value: List[Optional[ClockReading]]) -> None:
        self._readings = value
        self._unread = []

    def __len__(self) -> int:
        return len(self.utc)

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Localized):
            return NotImplemented
        return (self.utc, self.readings, self.errors, self.kinds) == (other.utc, other.readings, other.errors,
                                                                      other.kinds)

    def __repr__(self) -> str:
        failed = sum(e is not None for e in self.errors)
        return "<Localized %d rows, %d failed>" % (len(self.utc), failed)

    def columns(self) -> Dict[str, List[Any]]:
        """Column name -> list: utc, utc_offset_seconds, clock (the
        ClockType's name), abbreviation (IANA where the data set carries
        it), zone_name (the library's), kind ("ONCE", "REPEATED",
        "SKIPPED"), other_utc (for a repeated or skipped wall time the UTC
        moment of its other reading, else None), error (text or None).
        Ready for pandas.DataFrame(result.columns())."""
        def other(r: Optional[ClockReading]) -> Optional[_dt.datetime]:
            if r is None or r.kind == TimeKind.ONCE:
                return None
            return next((o.utc for o in r.readings if o.fold != r.fold), None)
        readings = self.readings
        return {
            "utc": self.utc,
            "utc_offset_seconds": [r.utc_offset.total_seconds() if r else None for r in readings],
            "clock": [(r.clock.name if isinstance(r.clock, ClockType) else str(r.clock)) if r else None
                      for r in readings],
            "abbreviation": [r.abbreviation if r else None for r in readings],
            "zone_name": [r.zone_name if r else None for r in readings],
            "kind": [k.name if k is not None else None for k in self.kinds],
            "other_utc": [other(r) for r in readings],
            "error": [str(e) if e is not None else None for e in self.errors],
        }


_KINDS = {TimeKind.ONCE.value: TimeKind.ONCE, TimeKind.REPEATED.value: TimeKind.REPEATED,
          TimeKind.SKIPPED.value: TimeKind.SKIPPED}


def localize_many(atlas: _Finder, rows: Iterable[Tuple[Union[str, Place], Union[_dt.datetime, str]]], fold: int = 0,
                  errors: str = "raise", calendar: Optional[str] = None) -> Localized:
    """Converts (place text or Place, local datetime) rows to UTC instants
    and clock readings. A naive datetime is the place's wall time; its own
    fold (or the ``fold`` argument, when given as 1) picks the reading of a
    repeated or skipped wall time (PEP 495: fold=0 the offset before the
    change, fold=1 the one after), and the row's kind says that it was
    one. An aware datetime is taken as the instant it is (its kind says
    whether its wall time at the place was a repeated one). errors="raise"
    stops at the first row that fails (a place not found, no answer);
    errors="keep" records the exception and goes on; a row whose datetime
    is not a datetime or a text (a date, None) or whose place is neither a
    text nor a Place fails with TypeError, kept as such.

    A row's moment may be a date text, ISO or GEDCOM ("12 MAR 1890 10:30"),
    read at its place by xelatlas.parse_date in ``calendar`` as a wall time
    (``fold`` picks the reading); one without a time of day is read at noon
    and has no UTC instant (None), as the tool's batch reads it; one that
    names no single day ("ABT 1890") fails with DateError."""
    if errors not in ("raise", "keep"):
        raise ValueError('errors must be "raise" or "keep"')

    out = Localized()
    utc = _dt.timezone.utc
    datetime_type = _dt.datetime
    # Rows of naive wall times are read by the library in one call
    # (xel_local_times) after this pass: their rows, tzinfos and wall times
    # in `waiting`, their arguments in `wanted`. A place text met before
    # goes straight there. With errors="raise" the pass stops at the first
    # row that fails; a waiting row before it that the library cannot
    # answer is then the one raised.
    zones: Dict[str, Any] = {}
    waiting: List[Tuple[int, Any, _dt.datetime, int]] = []
    wanted = array.array("i")
    sessions: Dict[int, Any] = {}
    failed: Optional[Exception] = None
    results: Dict[int, Tuple[Optional[_dt.datetime], Optional[ClockReading], Optional[TimeKind],
                             Optional[Exception]]] = {}
    row = -1
    for where, when in rows:
        row += 1
        if type(when) is datetime_type and when.tzinfo is None and type(where) is str:
            tz = zones.get(where)
            if tz is not None:
                chosen = 1 if (when.fold or fold) else 0
                waiting.append((row, tz, when, chosen))
                wanted.extend(tz.wall_time_arguments(when, chosen))
                continue
        try:
            if not isinstance(when, (_dt.datetime, str)):
                raise TypeError("a row's moment must be a datetime.datetime, not %s" % type(when).__name__)
            if isinstance(where, Place):
                place = where
            elif isinstance(where, str):
                found = atlas.find(where, strict=True)  # NotFound says which part missed
                assert found is not None  # strict: a miss raises
                place = found
            else:
                raise TypeError("a row's place must be a text or a Place, not %s" % type(where).__name__)
            tz = place.tzinfo
            sessions[id(tz.session)] = tz.session
            if isinstance(where, str):
                zones[where] = tz
            instant: Optional[_dt.datetime]
            if isinstance(when, str):
                parsed = parse_date(when, calendar=calendar, place=place)
                local = parsed.moment if parsed.has_time else parsed.moment.replace(hour=12)
                reading = tz.reading(local, fold)
                instant = reading.utc if parsed.has_time else None
            elif when.tzinfo is not None and when.utcoffset() is not None:
                instant = when.astimezone(utc)
                local = instant.astimezone(tz)
                reading = tz.reading(local.replace(tzinfo=None), local.fold)
            else:
                local = when.replace(tzinfo=None) if when.tzinfo is not None else when
                chosen = 1 if (when.fold or fold) else 0
                waiting.append((row, tz, local, chosen))
                wanted.extend(tz.wall_time_arguments(local, chosen))
                continue
            results[row] = (instant, reading, reading.kind, None)
        except (XelatlasError, TypeError) as e:
            if errors == "raise":
                failed = e
                break
            results[row] = (None, None, None, e)
    count = row + 1 if failed is None else row
    out.utc = [None] * count
    out._readings = [None] * count
    out.kinds = [None] * count
    out.errors = [None] * count
    for r, done in results.items():
        if r < count:
            out.utc[r], out._readings[r], out.kinds[r], out.errors[r] = done
    if waiting:
        answers = _read_wall_times(waiting, wanted, sessions)
        step = L.LOCAL_TIMES_OUT
        shifts: Dict[int, _dt.timedelta] = {}
        unread = out._unread
        for k, (r, tz, local, chosen) in enumerate(waiting):
            at = step * k
            if answers[at] == 0:
                offset = answers[at + 3]
                shift = shifts.get(offset)
                if shift is None:
                    shift = shifts[offset] = _dt.timedelta(seconds=offset)
                out.utc[r] = (local - shift).replace(tzinfo=utc)
                out.kinds[r] = _KINDS[answers[at + 1]]
                unread.append((r, tz, local, chosen))
                continue
            # The row's own reading says why (and raises it).
            try:
                reading = tz.reading(local, chosen)
                out.utc[r], out._readings[r], out.kinds[r] = reading.utc, reading, reading.kind
            except XelatlasError as e:
                if errors == "raise":
                    raise
                out.errors[r] = e
    if failed is not None:
        raise failed
    return out


def _read_wall_times(waiting: List[Tuple[int, Any, _dt.datetime, int]], wanted: "array.array[int]",
                     sessions: Dict[int, Any]) -> "array.array[int]":
    """xel_local_times of the waiting rows (their arguments in `wanted`),
    one call for the places of each session (data and personal folders)
    met: the answers, LOCAL_TIMES_OUT ints a row in the order of `waiting`."""
    step_in, step = L.LOCAL_TIMES_IN, L.LOCAL_TIMES_OUT
    answers = array.array("i", bytes(4 * step * len(waiting)))
    groups: List[Tuple[Any, List[int]]]
    if len(sessions) == 1:
        groups = [(next(iter(sessions.values())), list(range(len(waiting))))]
    else:
        by_session: Dict[int, List[int]] = {}
        for k, entry in enumerate(waiting):
            by_session.setdefault(id(entry[1].session), []).append(k)
        groups = [(waiting[ks[0]][1].session, ks) for ks in by_session.values()]
    for session, ks in groups:
        personal = any(not waiting[k][1].data_only for k in ks)
        if len(groups) == 1:
            rows, out = wanted, answers
        else:
            rows = array.array("i")
            for k in ks:
                rows.extend(wanted[step_in * k:step_in * k + step_in])
            out = array.array("i", bytes(4 * step * len(ks)))
        c_rows = (ctypes.c_int * len(rows)).from_buffer(rows)
        c_out = (ctypes.c_int * len(out)).from_buffer(out)
        n = len(ks)
        session.call(lambda: L.lib().xel_local_times(n, c_rows, c_out), personal_matters=personal)
        del c_rows, c_out  # the arrays may be resized again once no ctypes view holds them
        if len(groups) > 1:
            for n_k, k in enumerate(ks):
                answers[step * k:step * k + step] = out[step * n_k:step * n_k + step]
    return answers
