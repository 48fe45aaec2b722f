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
from typing import TYPE_CHECKING, Dict, Iterable, List, Optional, Tuple, Union

from .clock import ClockReading, ClockType
from .errors import NotFound, XelatlasError

if TYPE_CHECKING:  # pragma: no cover
    from .atlas import Atlas, Place

__all__ = ["Localized", "localize_many"]


@dataclass
class Localized:
    """The answers of localize_many, as parallel lists (one entry per row):
    ``utc`` aware UTC datetimes, ``readings`` the clocks (ClockReading), and
    ``errors`` None or the exception of a row that failed (with
    errors="keep"; utc and readings are None there)."""

    utc: List[Optional[_dt.datetime]] = field(default_factory=list)
    readings: List[Optional[ClockReading]] = field(default_factory=list)
    errors: List[Optional[Exception]] = field(default_factory=list)

    def __len__(self) -> int:
        return len(self.utc)

    def __repr__(self) -> str:
        failed = sum(e is not None for e in self.errors)
        return "<Localized %d rows, %d failed>" % (len(self.utc), failed)

    def columns(self) -> Dict[str, list]:
        """Column name -> list: utc, utc_offset_seconds, clock (the
        ClockType's name), abbreviation, error (text or None). Ready for
        pandas.DataFrame(result.columns())."""
        return {
            "utc": self.utc,
            "utc_offset_seconds": [r.utc_offset.total_seconds() if r else None for r in self.readings],
            "clock": [(r.clock.name if isinstance(r.clock, ClockType) else str(r.clock)) if r else None
                      for r in self.readings],
            "abbreviation": [r.abbreviation if r else None for r in self.readings],
            "error": [str(e) if e is not None else None for e in self.errors],
        }


def localize_many(atlas: "Atlas", rows: Iterable[Tuple[Union[str, "Place"], _dt.datetime]], fold: int = 0,
                  errors: str = "raise") -> Localized:
    """Converts (place text or Place, local datetime) rows to UTC instants
    and clock readings. A naive datetime is the place's wall time; its own
    fold (or the ``fold`` argument, when given as 1) picks the repeated hour.
    An aware datetime is taken as the instant it is. errors="raise" stops at
    the first row that fails (a place not found, no answer); errors="keep"
    records the exception and goes on."""
    if errors not in ("raise", "keep"):
        raise ValueError('errors must be "raise" or "keep"')
    from .atlas import Place

    places: Dict[str, Optional["Place"]] = {}
    out = Localized()
    utc = _dt.timezone.utc
    for where, when in rows:
        try:
            if isinstance(where, Place):
                place = where
            else:
                place = places.get(where)
                if place is None:
                    place = atlas.find(where)
                    if place is None:
                        raise NotFound("no place %r" % where, "city", where)
                    places[where] = place
            tz = place.tzinfo
            if when.tzinfo is not None and when.utcoffset() is not None:
                instant = when.astimezone(utc)
                local = instant.astimezone(tz)
                reading = tz.reading(local.replace(tzinfo=None), local.fold)
            else:
                local = when.replace(tzinfo=tz, fold=when.fold or fold)
                instant = local.astimezone(utc)
                reading = tz.reading(when, local.fold)
            out.utc.append(instant)
            out.readings.append(reading)
            out.errors.append(None)
        except XelatlasError as e:
            if errors == "raise":
                raise
            out.utc.append(None)
            out.readings.append(None)
            out.errors.append(e)
    return out
