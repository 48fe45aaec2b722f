"""Many local times to UTC in one call, for tables of births, events or
records (pandas or any data-frame library: no such dependency here).

    result = atlas.localize_many([("Ulm, DEU", datetime(1879, 3, 14, 11, 30)),
                                  (chicago, datetime(1944, 7, 1, 12))])
    frame = pandas.DataFrame(result.columns())

Each place text is looked up once however often it occurs, and each
(place, year) history is worked out once and cached, so a row costs a
dictionary look-up and a little arithmetic, not a call per clock question.
"""
import datetime as _dt
from dataclasses import dataclass, field
from typing import Any, Dict, Iterable, List, Optional, Protocol, Tuple, Union

from .clock import ClockReading, ClockType, TimeKind
from .dates import parse_date
from .errors import XelatlasError
from .places import Place

__all__ = ["Localized", "localize_many"]


class _Finder(Protocol):
    """What localize_many needs of an Atlas."""

    def find(self, text: str, strict: bool = False) -> Optional[Place]: ...


@dataclass
class Localized:
    """The answers of localize_many, as parallel lists (one entry per row):
    ``utc`` aware UTC datetimes, ``readings`` the clocks (ClockReading, with
    both readings of a repeated or skipped wall time in its ``readings``),
    ``kinds`` whether the row's wall time occurred once, twice or never
    (TimeKind), and ``errors`` None or the exception of a row that failed
    (with errors="keep"; the other lists hold None there)."""

    utc: List[Optional[_dt.datetime]] = field(default_factory=list)
    readings: List[Optional[ClockReading]] = field(default_factory=list)
    errors: List[Optional[Exception]] = field(default_factory=list)
    kinds: List[Optional[TimeKind]] = field(default_factory=list)

    def __len__(self) -> int:
        return len(self.utc)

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
        return {
            "utc": self.utc,
            "utc_offset_seconds": [r.utc_offset.total_seconds() if r else None for r in self.readings],
            "clock": [(r.clock.name if isinstance(r.clock, ClockType) else str(r.clock)) if r else None
                      for r in self.readings],
            "abbreviation": [r.abbreviation if r else None for r in self.readings],
            "zone_name": [r.zone_name if r else None for r in self.readings],
            "kind": [k.name if k is not None else None for k in self.kinds],
            "other_utc": [other(r) for r in self.readings],
            "error": [str(e) if e is not None else None for e in self.errors],
        }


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

    places: Dict[str, Place] = {}
    out = Localized()
    utc = _dt.timezone.utc
    for where, when in rows:
        try:
            if not isinstance(when, (_dt.datetime, str)):
                raise TypeError("a row's moment must be a datetime.datetime, not %s" % type(when).__name__)
            if isinstance(where, Place):
                place = where
            elif isinstance(where, str):
                found = places.get(where)
                if found is None:
                    found = atlas.find(where, strict=True)  # NotFound says which part missed
                    assert found is not None  # strict: a miss raises
                    places[where] = found
                place = found
            else:
                raise TypeError("a row's place must be a text or a Place, not %s" % type(where).__name__)
            tz = place.tzinfo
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
                reading = tz.reading(when.replace(tzinfo=None), when.fold or fold)
                instant = reading.utc
            out.utc.append(instant)
            out.readings.append(reading)
            out.kinds.append(reading.kind)
            out.errors.append(None)
        except (XelatlasError, TypeError) as e:
            if errors == "raise":
                raise
            out.utc.append(None)
            out.readings.append(None)
            out.kinds.append(None)
            out.errors.append(e)
    return out
