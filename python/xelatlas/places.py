"""Places and the other records of the atlas (catalogue entries, counties,
zone texts), built from the library's answers."""
import ctypes
import datetime as _dt
from dataclasses import dataclass, field
from typing import List, NamedTuple, Optional, Tuple, Union

from . import _library as L
from .clock import Change, ClockReading, PlaceTime
from .dates import parse_date
from .errors import XelatlasError

__all__ = ["Place", "PlaceReading", "Country", "County", "Alternate", "Zone", "Nearby"]


class Country(NamedTuple):
    """A catalogue entry: a nation, a US state, the personal atlas."""

    index: int  # type: ignore[assignment]  # the field shadows tuple.index
    name: str
    abbreviation: str


class Alternate(NamedTuple):
    """Another name of a catalogue entry, and the entry it selects."""

    name: str
    abbreviation: str
    country_index: int


class Zone(NamedTuple):
    """A zone text as Atlas.parse_zone() read it: ``kind`` "offset"
    ("UTC-05:00", "-05:00", "+0530"), "iana" ("America/Chicago") or "name"
    (the library's zone names and standard abbreviations: "EST");
    ``zone`` the library's ZoneValue for a place's fields, ``time_table_code``
    the clock-history code of the IANA zone's places (0 for the other
    kinds), ``utc_offset`` the standard offset, east positive (today's for an
    IANA zone), ``name`` the zone's name in one form ("UTC-05:00", the IANA
    name, the library's name)."""

    kind: str
    zone: int
    time_table_code: int
    utc_offset: _dt.timedelta
    name: str


ZONE_KINDS = {L.ZONE_OFFSET: "offset", L.ZONE_IANA: "iana", L.ZONE_NAME: "name"}


class County(NamedTuple):
    number: int
    name: str


@dataclass(frozen=True, eq=False)
class Place:
    """A place of the atlas.

    ``latitude`` and ``longitude`` are decimal degrees, north and east
    positive. ``zone`` is the library's ZoneValue (units of 4 seconds,
    positive west; above 12000 a zone history), ``time_table_code`` the code
    of its clock history. ``name`` is the main name (as stored: "Frankfurt
    (Oder)"); when the text found the place by one of its other names,
    ``typed_name`` holds that name.

    ``population_rank`` orders the places of one name in one catalogue
    entry by GeoNames population: 1 the most populous, 2 the next, and so
    on; 0 where the data set does not say. A text without a county takes
    the place the data set's flags mark, which the open-data builder sets
    from population too. ``population`` is the GeoNames
    population (None when unknown), ``same_name_count`` the number of
    places of this name in the entry, itself included. ``alternatives``
    lists the other places a person may have meant.
    """

    name: str
    county: str
    country: str
    latitude: float
    longitude: float
    zone: int
    time_table_code: int
    country_index: int
    index: int
    county_number: int = 0
    dup_flag: int = 0
    typed_name: Optional[str] = None
    latitude_arcsec: int = 0
    longitude_arcsec_west: int = 0
    country_abbreviation: str = ""
    population_rank: int = 0
    population: Optional[int] = None
    same_name_count: int = 0
    _session: Optional[L.Session] = field(default=None, repr=False, compare=False)
    _tz: Optional[PlaceTime] = field(default=None, init=False, repr=False, compare=False)
    _alternatives: Optional[List["Place"]] = field(default=None, init=False, repr=False, compare=False)
    # The record the place was found by (an other name's own record), whose
    # name the alternatives share; None: index.
    _record: Optional[int] = field(default=None, repr=False, compare=False)
    # Longitude in seconds of arc, east positive, as the library gives it.
    _longitude_east: int = field(default=0, repr=False, compare=False)

    def __repr__(self) -> str:
        where = ", ".join(p for p in (self.name, self.county, self.country) if p)
        other = " (typed as %r)" % self.typed_name if self.typed_name else ""
        return "<Place %s%s at %.5f, %.5f>" % (where, other, self.latitude, self.longitude)

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Place):
            return NotImplemented
        return self._identity() == other._identity()

    def __hash__(self) -> int:
        return hash(self._identity())

    def _identity(self) -> Tuple[str, str, str, int, int, int, int]:
        return (self.name, self.county, self.country, self.latitude_arcsec, self.longitude_arcsec_west, self.zone,
                self.time_table_code)

    def _own_session(self) -> L.Session:
        if self._session is None:
            raise XelatlasError("this Place was not made by an Atlas")
        return self._session

    @property
    def fields(self) -> Tuple[int, int, int, int, int]:
        """The five values the personal atlas stores (county + 1000 x
        dupFlag, latitude and longitude in seconds of arc, code, zone)."""
        return (self.county_number + 1000 * self.dup_flag, self.latitude_arcsec, self.longitude_arcsec_west,
                self.time_table_code, self.zone)

    @property
    def tzinfo(self) -> PlaceTime:
        """The place's civil time as a datetime.tzinfo (local mean time, war
        time and all), with PEP 495 folds for repeated hours."""
        if self._tz is None:
            label = ", ".join(p for p in (self.name, self.county, self.country) if p)
            record = self.index if self._record is None else self._record
            object.__setattr__(self, "_tz", PlaceTime(self._own_session(), self.zone, self.time_table_code,
                                                      self._longitude_east, label, self.country_index, record,
                                                      personal=self.country_abbreviation == L.PERSONAL_ABBREVIATION,
                                                      latitude=self.latitude_arcsec))
        assert self._tz is not None
        return self._tz

    @property
    def iana_zone(self) -> Optional[str]:
        """The IANA zone of the place's time table ("Asia/Karachi"), from
        the data set's side table; None when the set has none."""
        return self.tzinfo.iana_zone()

    @property
    def alternatives(self) -> List["Place"]:
        """The other places a person may have meant by this place's name
        (the name it was found by, typed_name, when that is an other name):
        first those of the same name in its catalogue entry (by population
        rank, each with its stored name and county), then places whose name
        begins with this one's and a further word ("Frankfurt am Main" for
        "Frankfurt (Oder)"). Empty when there are none."""
        if self._alternatives is None:
            record = self.index if self._record is None else self._record
            object.__setattr__(self, "_alternatives", alternatives(self._own_session(), self.country_index, record))
        assert self._alternatives is not None
        return list(self._alternatives)

    def clock_at(self, when: Union[_dt.datetime, str], calendar: Optional[str] = None) -> ClockReading:
        """The clock at a moment: a naive datetime is the place's own wall
        time, an aware one any instant. The reading says whether that wall
        time occurred once, twice (clocks set back) or never (clocks set
        forward) in ``kind``, and gives every reading of it in ``readings``;
        the datetime's fold chooses, as PEP 495 and zoneinfo do: fold=0 the
        offset in force before the change, fold=1 the offset after it.

        ``when`` may also be a date text, ISO or GEDCOM ("11 FEB 1731/32
        10:00"), read at this place by xelatlas.parse_date in ``calendar``
        (see there) as a wall time with fold=0; without a time of day it is
        read at noon, the library's rule for an unknown time (as the tool's
        ``time`` reads it). A text naming no single day raises DateError."""
        if isinstance(when, str):
            parsed = parse_date(when, calendar=calendar, place=self)
            when = parsed.moment if parsed.has_time else parsed.moment.replace(hour=12)
        elif calendar is not None:
            raise ValueError("calendar applies to a date text, not to a datetime (already Gregorian)")
        tz = self.tzinfo
        if when.tzinfo is not None and when.utcoffset() is not None:
            when = when.astimezone(tz)
        return tz.reading(when.replace(tzinfo=None), when.fold)

    def changes(self, until: Optional[int] = 2037) -> List[Change]:
        """The clock changes up to the end of year ``until`` (None: no
        limit, every change the library's dates reach), with aware
        datetimes (UTC and local)."""
        return self.tzinfo.changes(until)


@dataclass(frozen=True)
class PlaceReading:
    """What Atlas.read() made of a place text: the place taken, the
    catalogue entry that answered (``entry``; "Tbilisi, Georgia" is
    answered by the country, not the US state), every entry the country
    part fitted in the order tried (``candidates``), whether a county part
    was read, and the library's sentence about it (``message``: "taken:
    Morehead, Muhlenberg, Kentucky (KY); the most populous of 2 places of
    this name"). The other places of the name are ``place.alternatives``.
    A text whose last part names no catalogue entry is read worldwide:
    ``candidates`` is then empty and ``hint`` holds that part ("Ontaryo" of
    "Toronto, Ontaryo"), which did not choose the place; else "".

    ``read_as`` says how each part was read: taken as what, left out and
    why (a postal code, a building, a county the entry does not know), a
    county overruled ("Boston lies in Suffolk, not Middlesex"). ``guess`` is
    True when another reading is close ("Jackson, Missouri": the town, or
    Jackson County); ``other`` is then the other reading's place when it has
    one, to offer the user. ``county_answer`` is True when the text named a
    county and no place ("Tippah, Mississippi, USA"): ``place`` is the
    county's most populous place, standing for it, and ``county_zones``
    the number of zones its places lie in (above 1: the zone is only that
    place's)."""

    place: Place
    entry: Country
    candidates: Tuple[Country, ...]
    county_given: bool
    message: str
    hint: str = ""
    read_as: str = ""
    guess: bool = False
    other: Optional[Place] = None
    county_answer: bool = False
    county_zones: int = 0

    def __repr__(self) -> str:
        return "<PlaceReading %r by %s (%s): %s>" % (self.place, self.entry.name, self.entry.abbreviation,
                                                   self.message)


class Nearby(NamedTuple):
    """A place near a point (Atlas.near) and its great-circle distance."""

    place: Place
    distance_km: float


class RegionTarget(NamedTuple):
    """A territory of today that holds (part of) the one a region text names
    (Atlas.regions): the catalogue entry and, for part of it, the county."""

    country: Country
    county: Optional[County]   # None: the whole entry
    named: str                 # the territory named, in English ("German Empire")
    kind: str                  # "translation", "former country", "historic state", "historic division", "division"
    from_year: Optional[int]   # years in which the name stood for it; None when open
    to_year: Optional[int]
    source: str                # where the name comes from


def _degrees(arcsec: int) -> float:
    return round(arcsec / 3600.0, 6)


def from_xel(session: L.Session, found: L.XelPlace) -> Place:
    """A Place of the library's answer; a record that is an other name of
    a place gives the place, under its main name, with typed_name set."""
    fields = list(found.fields)
    stored = L.text(found.city)
    name, typed, index = stored, None, found.cityIndex
    if found.mainCityIndex >= 0:
        name, typed, index = L.text(found.mainName), stored, found.mainCityIndex
    return Place(name=name, county=L.text(found.county), country=L.text(found.country),
                 latitude=_degrees(found.latitude), longitude=_degrees(found.longitude), zone=fields[4],
                 time_table_code=fields[3], country_index=found.countryIndex, index=index,
                 county_number=found.countyNumber, dup_flag=max(fields[0], 0) // 1000,
                 typed_name=typed, latitude_arcsec=found.latitude, longitude_arcsec_west=fields[2],
                 country_abbreviation=L.text(found.countryAbbreviation),
                 population_rank=found.populationRank,
                 population=found.population if found.population >= 0 else None,
                 same_name_count=found.sameNameCount, _session=session, _record=found.cityIndex,
                 _longitude_east=found.longitude)


def place_at(session: L.Session, country_index: int, index: int) -> Optional[Place]:
    """Place index of a catalogue entry, or None (lock held, folders
    loaded; leaves the entry selected)."""
    found = L.XelPlace()
    if L.lib().xel_place_at(country_index, index, ctypes.byref(found)) != 0:
        return None
    return from_xel(session, found)


def alternatives(session: L.Session, country_index: int, index: int) -> List[Place]:
    """The other places a person may have meant by the place at index."""
    capacity = 64  # the most the library lists

    def ask() -> List[Place]:
        out = L.sized_array(L.XelPlace, capacity)
        n = L.lib().xel_place_alternatives(country_index, index, out, capacity)
        if n == L.UNKNOWN:
            return []
        if n < 0:
            raise XelatlasError("the alternatives of a place could not be read (%d)" % n, n)
        return [from_xel(session, out[i]) for i in range(min(n, capacity))]
    result: List[Place] = session.call(ask)
    return result
