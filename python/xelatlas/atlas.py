"""The atlas: places found by name, listings, the personal atlas."""
import ctypes
import datetime as _dt
import os
from dataclasses import dataclass, field
from pathlib import Path
from typing import Dict, Iterable, Iterator, List, NamedTuple, Optional, Tuple, Union

from . import _answers, _other_names, _paths
from ._answers import XelLocalTime, XelPlace, XelPlaceReading
from ._library import LOCK, decode, encode, lib, text_buffer
from .clock import Change, ClockReading, PlaceTime, Key
from .errors import NoAnswer, NoDataSet, NotFound, PersonalAtlasError, XelatlasError, check_text

__all__ = ["Atlas", "Place", "PlaceReading", "Country", "County", "Zone", "PersonalAtlas"]

_CHUNK = 512  # listing entries read per hold of the lock

# The (data, personal) folders the library has loaded, and its settings:
# the library has one state for the whole process, shared by every Atlas.
_loaded: Optional[Tuple[str, str]] = None
_settings: Dict[str, int] = {"abbreviations": 0, "dup_flag": 0, "illinois": 0, "half_hour_dst": 0}


class Country(NamedTuple):
    """A catalogue entry: a nation, a US state, the personal atlas."""

    index: int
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


_ZONE_KINDS = {_answers.ZONE_OFFSET: "offset", _answers.ZONE_IANA: "iana", _answers.ZONE_NAME: "name"}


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
    _atlas: "Atlas" = field(default=None, repr=False, compare=False)  # type: ignore[assignment]
    _tz: Optional[PlaceTime] = field(default=None, init=False, repr=False, compare=False)
    _alternatives: Optional[List["Place"]] = field(default=None, init=False, repr=False, compare=False)
    # The record the place was found by (an other name's own record), whose
    # name the alternatives share; None: index.
    _record: Optional[int] = field(default=None, repr=False, compare=False)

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

    def _identity(self):
        return (self.name, self.county, self.country, self.latitude_arcsec, self.longitude_arcsec_west, self.zone,
                self.time_table_code)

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
            object.__setattr__(self, "_tz", PlaceTime(self._atlas, self.zone, self.time_table_code,
                                                      self.longitude_arcsec_west, label,
                                                      country_index=self.country_index))
        return self._tz  # type: ignore[return-value]

    @property
    def iana_zone(self) -> Optional[str]:
        """The IANA zone of the place's time table ("Asia/Karachi"), from
        the data set's side table; None when the set has none."""
        return self._atlas._iana_zone(self.zone, self.time_table_code, self.country_index)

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
            object.__setattr__(self, "_alternatives", self._atlas._alternatives(self.country_index, record))
        return list(self._alternatives)  # type: ignore[arg-type]

    def clock_at(self, when: _dt.datetime) -> ClockReading:
        """The clock at a moment: a naive datetime is the place's own wall
        time, an aware one any instant. The reading says whether that wall
        time occurred once, twice (clocks set back) or never (clocks set
        forward) in ``kind``, and gives every reading of it in ``readings``;
        the datetime's fold chooses, as PEP 495 and zoneinfo do: fold=0 the
        offset in force before the change, fold=1 the offset after it."""
        tz = self.tzinfo
        if when.tzinfo is not None and when.utcoffset() is not None:
            when = when.astimezone(tz)
        return tz.reading(when.replace(tzinfo=None), when.fold)

    def changes(self, until: int = 2037) -> List[Change]:
        """The clock changes up to the end of year ``until``, with aware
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
    this name"). The other places of the name are ``place.alternatives``."""

    place: Place
    entry: Country
    candidates: Tuple[Country, ...]
    county_given: bool
    message: str

    def __repr__(self) -> str:
        return "<PlaceReading %r by %s (%s): %s>" % (self.place, self.entry.name, self.entry.abbreviation,
                                                   self.message)


def _degrees(arcsec: int) -> float:
    return round(arcsec / 3600.0, 6)


def _arcsec(degrees: float) -> int:
    from .clock import round_half_away
    return round_half_away(degrees * 3600.0)


class Atlas:
    """The atlas: a data set and a personal atlas.

    ``Atlas()`` finds the data set as the command-line tool does
    ($XELATLAS_DATA, the bundled set of the source tree or build tree, the
    installed set); ``Atlas(data=..., personal=...)`` names the folders.
    Every call holds the package's one lock (the library keeps one state for
    the process); several Atlas objects with different folders may be used,
    each call loading its own folders again when another one was used last.
    """

    def __init__(self, data: Union[str, os.PathLike, None] = None,
                 personal: Union[str, os.PathLike, None] = None):
        folder = Path(data) if data is not None else _paths.find_data_set()
        if not _paths.is_data_set(folder):
            raise NoDataSet("no data set in %s" % folder)
        self.data = str(folder)
        self.personal_folder = str(personal) if personal is not None else _paths.personal_folder()
        self._changes_cache: Dict[tuple, list] = {}
        self._lookup_cache: Dict[tuple, Key] = {}
        self._lookup_out = None  # the lookup's output objects, reused under the lock
        self.format = 0
        with LOCK:
            self._ensure()
        self.personal = PersonalAtlas(self)

    def __repr__(self) -> str:
        return "<xelatlas.Atlas %s (format %d, revision %s)>" % (self.data, self.format, self.revision)

    # -- the one state -----------------------------------------------------

    def _ensure(self) -> None:
        """Loads this atlas's folders unless they are the ones loaded."""
        global _loaded
        wanted = (self.data, self.personal_folder)
        if _loaded == wanted:
            return
        _loaded = None
        fmt = check_text(lib().xel_set_paths(encode(self.data), encode(self.personal_folder)))
        if fmt <= 0:
            raise NoDataSet("no data set could be loaded from %s" % self.data)
        self.format = fmt
        _loaded = wanted

    def _identity(self) -> tuple:
        return (self.data, _settings["illinois"], _settings["half_hour_dst"])

    # -- settings ------------------------------------------------------

    def set_option(self, name: str, value: bool) -> None:
        """Changes one of the library's four settings (for every Atlas of the
        process): "abbreviations" (find() answers the country's abbreviation),
        "dup_flag", "illinois" (the Illinois table's own entries),
        "half_hour_dst" (a clock 30 minutes ahead is half-hour daylight
        time)."""
        setters = {"abbreviations": "xel_set_return_abbreviations", "dup_flag": "xel_set_dup_return_flag",
                   "illinois": "xel_set_illinois_treatment", "half_hour_dst": "xel_set_half_hour_dst"}
        if name not in setters:
            raise ValueError("no such setting: %r (one of %s)" % (name, ", ".join(setters)))
        with LOCK:
            getattr(lib(), setters[name])(1 if value else 0)
            _settings[name] = 1 if value else 0
            self._lookup_cache.clear()

    @property
    def revision(self) -> str:
        """The data set's revision text (8 digits, year month day)."""
        with LOCK:
            self._ensure()
            out = text_buffer()
            check_text(lib().xel_revision_date(out, len(out)))
            return decode(out)

    # -- finding places ------------------------------------------------

    def find(self, text: str, strict: bool = False) -> Optional["Place"]:
        """The place a text names, read as people write places (see
        read()): "Springfield, Sangamon County, Illinois", "Montreal, QC,
        Canada", "Seoul, Korea, South", or a bare name of the personal atlas.

        None when the country (and county) part is understood but no place
        of it has that name; with strict=True that miss raises NotFound
        (part "city") too. A country or county part that is not understood
        always raises NotFound with the part and what was typed there."""
        try:
            return self.read(text).place
        except NotFound as miss:
            if not strict and miss.part == "city" and miss.code == _answers.PLACE_NO_CITY:
                return None
            raise

    def read(self, text: str) -> "PlaceReading":
        """Reads a place text forgivingly and says what was taken.

        The parts are "city[, county][, state or country][, country]":
        county words (" County", "Co.", "Parish", "Borough"), ISO 3166-2
        codes and names of provinces and states ("QC", "NSW", "Bayern"), a
        last part naming the country of a US state ("..., Illinois, USA"),
        common country forms ("USA", "UK", "Korea, South", "South Korea"),
        customary state abbreviations ("Ill.", "D.C."); case, accents and
        punctuation do not matter. When the country part fits several
        catalogue entries ("Georgia": the US state, then the country) each
        is tried in catalogue order and the reading says which answered.
        Among places of one name the county, when given, chooses; otherwise
        the most populous (population_rank 1). A text without a comma
        searches only the personal atlas.

        Returns a PlaceReading; every miss raises NotFound, whose ``part``
        ("city", "county" or "country") and ``text`` say what was not
        understood and whose reason is the library's sentence."""
        with LOCK:
            self._ensure()
            reading = XelPlaceReading()
            r = check_text(lib().xel_read_place(encode(text), ctypes.byref(reading)))
            message = _answers.text(reading.message)
            if r == _answers.NO_DATA_SET:
                raise NoDataSet(message or "no data set loaded", r)
            if r == _answers.OUT_OF_MEMORY:
                raise XelatlasError("the library ran out of memory", r)
            if r < 0:
                part = _answers.PART_NAMES.get(reading.missPart, "place")
                raise NotFound(message or "no place %r" % text, part, _answers.text(reading.missText), r)
            place = self._from_xel(reading.place)
            candidates = tuple(self._country_locked(i) for i in reading.candidates[:reading.candidateCount])
            if 0 <= reading.answeredBy < len(candidates):
                entry = candidates[reading.answeredBy]
            else:
                entry = self._country_locked(place.country_index)
            return PlaceReading(place=place, entry=entry, candidates=candidates,
                                county_given=bool(reading.countyGiven), message=message)

    def sounds_like(self, text: str) -> List["Place"]:
        """The places whose names sound like the city part of "city |
        country" (a bare name: the personal atlas), in collation order of
        the names that matched; a place that matched by several of its
        names comes once, under the first."""
        with LOCK:
            self._ensure()
            city, county = text_buffer(), text_buffer()
            L = lib()
            r = check_text(L.xel_soundex_first(encode(text), city, len(city), county, len(county)))
            if r in (-2, -3):
                part = text.rsplit("|", 1)[1].strip() if "|" in text else ""
                reason = "no country named %r" % part if r == -2 else "no country given and no personal atlas"
                raise NotFound(reason, "country", part, r)
            if r == -5:
                raise NoDataSet("no data set loaded", r)
            if r < 0:
                return []
            names = [(decode(city), decode(county))]
            try:
                while check_text(L.xel_soundex_next(r, city, len(city), county, len(county))) == 1:
                    names.append((decode(city), decode(county)))
            finally:
                L.xel_soundex_close(r)
            if "|" in text:
                country_index = check_text(L.xel_select_country_by_name(encode(text.rsplit("|", 1)[1].strip())))
            else:
                country_index = L.xel_country_count() - 1
                L.xel_select_country_by_index(country_index)
            return self._resolve_names(country_index, names)

    def _resolve_names(self, country_index: int, names: List[Tuple[str, str]]) -> List["Place"]:
        L = lib()
        used = set()
        places = []
        for name, county in names:
            number = check_text(L.xel_county_number(encode(county))) if county else 0
            at = ctypes.c_int(0)
            index = check_text(L.xel_city_index_in_county(encode(name), max(number, 0), ctypes.byref(at)))
            if index < 0:
                continue
            # Places of the same name: take the next one not yet given.
            count = L.xel_city_count()
            while index in used and index + 1 < count:
                index += 1
            used.add(index)
            place = self._place_at(country_index, index)
            # A place met again through one of its other names is given once.
            if place is not None and place not in places:
                places.append(place)
        return places

    def place(self, country: Union[int, str, Country], index: int) -> "Place":
        """City index of a country (its position in cities(country,
        other_names=True)); an other name's record gives its place."""
        entry = country if isinstance(country, Country) else self.country(country)
        with LOCK:
            self._ensure()
            place = self._place_at(entry.index, index)
        if place is None:
            raise NotFound("no city %d in %s" % (index, entry.name), "city", str(index), -2)
        return place

    def parse_zone(self, text: str) -> Zone:
        """Reads a zone text: an offset, east positive as ISO 8601 counts
        ("-05:00" is five hours behind UTC; a bare number is refused, as the
        library's older zone texts counted west positive), an IANA name of
        the data set's places, or one of the library's zone names and
        standard abbreviations. NotFound (part "zone") when it is none of
        these."""
        out = _answers.XelZone()
        with LOCK:
            self._ensure()
            r = check_text(lib().xel_parse_zone(encode(text), ctypes.byref(out)))
        if r != 0:
            raise NotFound("no zone %r: give an offset east positive (\"UTC-05:00\", \"+05:30\"), an IANA "
                           "name (\"America/Chicago\") or a zone name (\"EST\")" % text, "zone", text, r)
        return Zone(_ZONE_KINDS.get(out.kind, "offset"), out.zone, out.timeTableCode,
                    _dt.timedelta(seconds=out.offset), _answers.text(out.name))

    def _zone_fits(self, zone: int, longitude_east_arcsec: int) -> Tuple[bool, int]:
        """(whether a standard zone is plausible at a longitude, its distance
        in minutes from the longitude's mean solar time)."""
        minutes = ctypes.c_int(0)
        with LOCK:
            self._ensure()
            r = lib().xel_zone_fits_longitude(zone, longitude_east_arcsec, ctypes.byref(minutes))
        return r != 0, minutes.value

    # -- building places -----------------------------------------------

    def _place_at(self, country_index: int, index: int) -> Optional["Place"]:
        """Place index of a catalogue entry, or None (lock held; leaves the
        entry selected)."""
        found = XelPlace()
        if lib().xel_place_at(country_index, index, ctypes.byref(found)) != 0:
            return None
        return self._from_xel(found)

    def _from_xel(self, found: XelPlace) -> "Place":
        """A Place of the library's answer; a record that is an other name of
        a place gives the place, under its main name, with typed_name set."""
        fields = list(found.fields)
        stored = _answers.text(found.city)
        name, typed, index = stored, None, found.cityIndex
        if found.mainCityIndex >= 0:
            name, typed, index = _answers.text(found.mainName), stored, found.mainCityIndex
        return Place(name=name, county=_answers.text(found.county), country=_answers.text(found.country),
                     latitude=_degrees(fields[1]), longitude=_degrees(-fields[2]), zone=fields[4],
                     time_table_code=fields[3], country_index=found.countryIndex, index=index,
                     county_number=found.countyNumber, dup_flag=max(fields[0], 0) // 1000,
                     typed_name=typed, latitude_arcsec=fields[1], longitude_arcsec_west=fields[2],
                     country_abbreviation=_answers.text(found.countryAbbreviation),
                     population_rank=found.populationRank,
                     population=found.population if found.population >= 0 else None,
                     same_name_count=found.sameNameCount, _record=found.cityIndex, _atlas=self)

    def _alternatives(self, country_index: int, index: int) -> List["Place"]:
        with LOCK:
            self._ensure()
            capacity = 64  # the most the library lists
            out = (XelPlace * capacity)()
            n = lib().xel_place_alternatives(country_index, index, out, capacity)
            if n == _answers.UNKNOWN:
                return []
            if n < 0:
                raise XelatlasError("the alternatives of a place could not be read (%d)" % n, n)
            return [self._from_xel(out[i]) for i in range(min(n, capacity))]

    def _country_locked(self, index: int) -> "Country":
        name, abbreviation = text_buffer(), text_buffer()
        lib().xel_country_at(index, name, len(name), abbreviation, len(abbreviation))
        return Country(index, decode(name), decode(abbreviation))

    # -- listings ------------------------------------------------------

    def countries(self) -> Iterator[Country]:
        """The catalogue, in catalogue order (the personal atlas last)."""
        def read(index: int, name, abbreviation) -> Optional[Country]:
            lib().xel_country_at(index, name, len(name), abbreviation, len(abbreviation))
            return Country(index, decode(name), decode(abbreviation))
        return self._listing(lambda: lib().xel_country_count(), read)

    def alternates(self) -> Iterator[Alternate]:
        """The other names of catalogue entries."""
        def read(index: int, name, abbreviation) -> Optional[Alternate]:
            target = lib().xel_alternate_at(index, name, len(name), abbreviation, len(abbreviation))
            return Alternate(decode(name), decode(abbreviation), target) if target >= 0 else None
        return self._listing(lambda: lib().xel_alternate_count(), read)

    def country(self, key: Union[int, str]) -> Country:
        """A catalogue entry by index, or by name, abbreviation or alternate."""
        with LOCK:
            self._ensure()
            index = key if isinstance(key, int) else check_text(lib().xel_select_country_by_name(encode(key)))
            if index < 0 or index >= lib().xel_country_count():
                raise NotFound("no country %r" % (key,), "country", str(key), index if index < 0 else -2)
            name, abbreviation = text_buffer(), text_buffer()
            lib().xel_country_at(index, name, len(name), abbreviation, len(abbreviation))
            return Country(index, decode(name), decode(abbreviation))

    def counties(self, country: Union[int, str, Country]) -> Iterator[County]:
        """The counties of a country (number and name)."""
        entry = country if isinstance(country, Country) else self.country(country)

        def count() -> int:
            self._select(entry.index)
            n = lib().xel_county_count()
            return n if n > 0 else 0

        def read(index: int, name, _) -> Optional[County]:
            number = lib().xel_county_at(index, name, len(name))
            return County(number, decode(name)) if number >= 0 else None
        return self._listing(count, read, before=lambda: self._select(entry.index))

    def cities(self, country: Union[int, str, Country], other_names: bool = False) -> Iterator[Place]:
        """The places of a country, in collation order. Records that are
        other names of a place (see othernames.dat) are left out unless
        other_names is true; they then come as the place, with typed_name
        set."""
        entry = country if isinstance(country, Country) else self.country(country)
        skip = set() if other_names else _other_names.other_indexes(self.data, entry.index)

        def count() -> int:
            self._select(entry.index)
            return max(lib().xel_city_count(), 0)

        def read(index: int, _name, _abbreviation) -> Optional[Place]:
            return None if index in skip else self._place_at(entry.index, index)
        return self._listing(count, read, before=lambda: self._select(entry.index))

    def zones(self) -> Iterator[Tuple[int, str]]:
        """The library's 47 named zones: (ZoneValue, name)."""
        def read(index: int, name, _) -> Optional[Tuple[int, str]]:
            value = lib().xel_zone_name_at(index, name, len(name))
            return (value, decode(name))
        return self._listing(lambda: lib().xel_zone_count(), read)

    def _select(self, index: int) -> None:
        if lib().xel_select_country_by_index(index) < 0:
            raise NotFound("no country with index %d" % index, "country", str(index))

    def _listing(self, count, read, before=None) -> Iterator:
        """Reads a listing in chunks, each under the lock, yielding outside it."""
        start = 0
        while True:
            with LOCK:
                self._ensure()
                total = count()
                if start >= total:
                    return
                if before is not None:
                    before()
                name, abbreviation = text_buffer(), text_buffer()
                chunk = []
                for index in range(start, min(start + _CHUNK, total)):
                    item = read(index, name, abbreviation)
                    if item is not None:
                        chunk.append(item)
            start += _CHUNK
            yield from chunk

    # -- time ----------------------------------------------------------

    def _lookup(self, year: int, month: int, day: int, hour: int, minute: int, zone: int, code: int) -> Key:
        """The library's time-change lookup (lock taken here)."""
        cache_key = (year, month, day, hour, minute, zone, code)
        found = self._lookup_cache.get(cache_key)
        if found is not None:
            return found
        with LOCK:
            if _loaded != (self.data, self.personal_folder):
                self._ensure()
            out = self._lookup_out
            if out is None:
                out = self._lookup_out = (ctypes.c_short(), ctypes.c_short(), ctypes.c_short(),
                                          ctypes.create_string_buffer(32))
                self._lookup_refs = tuple(ctypes.byref(o) for o in out[:3])
            zone_out, clock, _, abbreviation = out
            r = lib().xel_time_change_lookup(year, month, day, hour, minute, _short(zone), _short(code),
                                             *self._lookup_refs, abbreviation, 32)
            key = (r, zone_out.value, clock.value if r >= 0 else -1, abbreviation.value.decode("utf-8").rstrip())
        if r == -5:
            raise NoAnswer("the data set has no time tables", r)
        if len(self._lookup_cache) > 200000:
            self._lookup_cache.clear()
        self._lookup_cache[cache_key] = key
        return key

    def _local_time(self, zone: int, code: int, longitude_east: int, country_index: int, when: _dt.datetime,
                    fold: int) -> Optional[XelLocalTime]:
        """The answers layer's reading of a local wall minute (lock taken
        here); None where it gives none (a year beyond its range, no answer
        of the time tables)."""
        if not 1 <= when.year <= _answers.LAST_LOCAL_TIME_YEAR:
            return None
        out = XelLocalTime()
        with LOCK:
            if _loaded != (self.data, self.personal_folder):
                self._ensure()
            r = lib().xel_local_time(zone, code, longitude_east, country_index, when.year, when.month, when.day,
                                     when.hour, when.minute, fold, ctypes.byref(out))
        return out if r == 0 else None

    def _iana_zone(self, zone: int, code: int, country_index: int) -> Optional[str]:
        with LOCK:
            self._ensure()
            out = text_buffer()
            if lib().xel_iana_zone(zone, code, country_index, out, len(out)) != 0:
                return None
            return decode(out) or None

    def _zone_name(self, zone: int) -> str:
        """The library's name of a ZoneValue ("US Central (+6)"), or ""."""
        with LOCK:
            out = text_buffer()
            if lib().xel_zone_name(zone, out, len(out)) != 0:
                return ""
            return decode(out).strip()

    def _abbreviation(self, zone: int, kind: int) -> str:
        with LOCK:
            out = text_buffer()
            lib().xel_zone_type_abbreviation(zone, kind, out, len(out))
            return decode(out).rstrip()

    def _changes_table(self, zone: int, code: int, until: int) -> List[Tuple[int, int, int]]:
        with LOCK:
            self._ensure()
            L = lib()
            n = L.xel_build_changes_table(zone, code, until, 0, 1)
            rows = []
            z, k = ctypes.c_int(), ctypes.c_int()
            for i in range(max(n, 0)):
                t = L.xel_change_at(i, ctypes.byref(z), ctypes.byref(k))
                if t >= 0:
                    rows.append((t, z.value, k.value))
            return rows

    def localize_many(self, rows: Iterable[Tuple[Union[str, Place], _dt.datetime]], fold: int = 0,
                      errors: str = "raise") -> "Localized":
        """Bulk conversion: see xelatlas.bulk.localize_many."""
        from .bulk import localize_many
        return localize_many(self, rows, fold=fold, errors=errors)


def _short(value: int) -> int:
    if not -32768 <= value <= 32767:
        raise NoAnswer("zone or time-table code %d is out of the library's range" % value)
    return value


class PersonalAtlas:
    """The personal atlas: the host's own places, kept in one file in the
    personal folder. Iterating gives its places; names are found by
    Atlas.find(name) without a country part."""

    def __init__(self, atlas: Atlas):
        self._atlas = atlas

    def __repr__(self) -> str:
        return "<xelatlas.PersonalAtlas %d places in %s>" % (len(self), self._atlas.personal_folder or self._atlas.data)

    def _index(self) -> Optional[int]:
        """The catalogue index of the personal atlas, or None (lock held)."""
        L = lib()
        n = L.xel_country_count()
        if n <= 0:
            return None
        name = text_buffer()
        abbreviation = text_buffer()
        L.xel_country_at(n - 1, name, len(name), abbreviation, len(abbreviation))
        return n - 1 if decode(abbreviation) == "Prsnl" else None

    def __len__(self) -> int:
        with LOCK:
            self._atlas._ensure()
            index = self._index()
            if index is None:
                return 0
            lib().xel_select_country_by_index(index)
            return max(lib().xel_city_count(), 0)

    def __iter__(self) -> Iterator[Place]:
        with LOCK:
            self._atlas._ensure()
            index = self._index()
        if index is None:
            return iter(())
        return self._atlas.cities(index)

    def add(self, name: str, like: Optional[Place] = None, *, latitude: Optional[float] = None,
            longitude: Optional[float] = None, zone: Union[int, str, Zone, None] = None,
            time_table_code: Optional[int] = None, force: bool = False) -> Place:
        """Adds a place named name (at most 60 characters): the position,
        zone and time-table code of ``like``, each replaced by the keyword
        given (latitude and longitude in degrees, east positive). Returns the
        new place.

        ``zone`` is a ZoneValue, a Zone, or a zone text as parse_zone() reads
        it: "UTC-05:00" (east positive, as the zone listing prints it), an
        IANA name ("America/Chicago", which brings the time-table code of its
        places unless one is given) or a zone name ("EST"). A zone given
        here whose standard time lies more than 4 hours from the mean solar
        time of the longitude is refused with ValueError (a sign mistaken,
        most often) unless force=True."""
        if isinstance(zone, str):
            zone = self._atlas.parse_zone(zone)
        if isinstance(zone, Zone):
            if time_table_code is None and zone.time_table_code:
                time_table_code = zone.time_table_code
            zone_text: Optional[str] = zone.name
            zone = zone.zone
        else:
            zone_text = None if zone is None else str(zone)
        if like is not None:
            fields = list(like.fields)
            fields[0] = 0  # a personal place has no county
        else:
            if None in (latitude, longitude, zone, time_table_code):
                raise ValueError("give a place to copy (like=...) or latitude, longitude, zone and time_table_code")
            fields = [0, 0, 0, 0, 0]
        if latitude is not None:
            fields[1] = _arcsec(latitude)
        if longitude is not None:
            fields[2] = -_arcsec(longitude)
        if time_table_code is not None:
            fields[3] = time_table_code
        if zone is not None:
            fields[4] = zone
            fits, minutes = self._atlas._zone_fits(zone, -fields[2])
            if not fits and not force:
                raise ValueError("zone %s lies %d h %02d min from the mean solar time at longitude %.4f "
                                 "(east positive); offsets count east positive (\"UTC-05:00\" is behind UTC). "
                                 "Give force=True to add it anyway" % (zone_text, abs(minutes) // 60,
                                                                       abs(minutes) % 60, -fields[2] / 3600.0))
        values = (ctypes.c_int * 5)(*fields)
        with LOCK:
            self._atlas._ensure()
            r = check_text(lib().xel_personal_add(encode(name), values))
            if r == -1:
                raise PersonalAtlasError("the personal atlas file cannot be written in %s" %
                                         (self._atlas.personal_folder or self._atlas.data), r)
            if r < 0:
                raise PersonalAtlasError("the place cannot be added (no memory, or the atlas is full)", r)
            found = self._atlas.find(name)
        if found is None:
            raise PersonalAtlasError("the place was added but cannot be found again", r)
        return found

    def delete(self, key: Union[str, int, Place]) -> int:
        """Deletes a personal place by name (or Place) or by its index;
        returns the number of places left."""
        with LOCK:
            self._atlas._ensure()
            if isinstance(key, int):
                r = lib().xel_personal_delete_at(key)
            else:
                name = key.name if isinstance(key, Place) else key
                r = check_text(lib().xel_personal_delete(encode(name)))
            if r == -1:
                raise PersonalAtlasError("the personal atlas file cannot be written", r)
            if r == -2:
                raise PersonalAtlasError("no personal atlas, or no place at index %r" % (key,), r)
            if r == -3:
                raise NotFound("no personal place named %r" % (key,), "place", str(key), r)
            return r


from .bulk import Localized  # noqa: E402  (type of Atlas.localize_many)
