"""The atlas: places found by name, listings, the nearest places, and the
personal atlas (xelatlas.personal)."""
import ctypes
import datetime as _dt
import os
from pathlib import Path
from typing import Any, Callable, Iterable, Iterator, List, Optional, Tuple, TypeVar, Union

from . import _library as L
from . import _paths
from .bulk import Localized, localize_many
from .errors import NoDataSet, NotFound, XelatlasError, check_text
from .personal import PersonalAtlas
from . import world as _world
from .places import (ZONE_KINDS, Alternate, Country, County, Nearby, Place, PlaceReading, RegionTarget, Zone, from_xel,
                     place_at)

__all__ = ["Atlas"]

_CHUNK = 512  # listing entries read per hold of the lock

T = TypeVar("T")


class Atlas:
    """The atlas: a data set and a personal atlas.

    ``Atlas()`` finds the data set as the command-line tool does
    ($XELATLAS_DATA, the bundled set of the source tree or build tree, the
    installed set); ``Atlas(data=..., personal=...)`` names the folders.
    Every call holds the package's one lock (the library keeps one state for
    the process). Atlas objects of the same folders share one loaded state
    and its caches; the library holds one pair of folders at a time, and a
    call loads its own again only when another pair was loaded since and
    the call needs it (clock answers need only the same data folder, and
    are kept per data set).
    """

    def __init__(self, data: Union[str, "os.PathLike[str]", None] = None,
                 personal: Union[str, "os.PathLike[str]", None] = None):
        folder = Path(data) if data is not None else _paths.find_data_set()
        if not _paths.is_data_set(folder):
            raise NoDataSet("no data set in %s" % folder)
        self.data = str(folder)
        self.personal_folder = str(personal) if personal is not None else _paths.personal_folder()
        self._session = L.session(self.data, self.personal_folder)
        with L.LOCK:
            self._session.ensure()
        self.personal = PersonalAtlas(self, self._session)

    @property
    def format(self) -> int:
        """The data-set format the library loaded (10 legacy, 20+ current)."""
        return self._session.format

    def __repr__(self) -> str:
        return "<xelatlas.Atlas %s (format %d, revision %s)>" % (self.data, self.format, self.revision)

    def _call(self, fn: Callable[[], T]) -> T:
        result: T = self._session.call(fn)
        return result

    # -- settings ------------------------------------------------------

    def set_option(self, name: str, value: bool) -> None:
        """Changes one of the library's four settings (for every Atlas of the
        process): "abbreviations" (find() answers the country's abbreviation),
        "dup_flag", "illinois" (the Illinois table's own entries),
        "half_hour_dst" (a clock 30 minutes ahead is half-hour daylight
        time)."""
        L.set_option(name, value)

    @property
    def revision(self) -> str:
        """The data set's revision text (8 digits, year month day)."""
        out = L.text_buffer()
        self._call(lambda: check_text(L.lib().xel_revision_date(out, len(out))))
        return L.decode(out)

    # -- finding places ------------------------------------------------

    def find(self, text: str, strict: bool = False, form: Optional[str] = None) -> Optional[Place]:
        """The place a text names, read as people write places (see
        read()): "Springfield, Sangamon County, Illinois", "Montreal, QC,
        Canada", "Seoul, Korea, South", or a bare name ("Breslau", "Москва"),
        searched in the personal atlas, then worldwide.

        None when the country (and county) part is understood but no place
        of it has that name; with strict=True that miss raises NotFound
        (part "city") too. A country or county part that is not understood
        always raises NotFound with the part and what was typed there."""
        try:
            return self.read(text, form).place
        except NotFound as miss:
            if not strict and miss.part == "city" and miss.code == L.PLACE_NO_CITY:
                return None
            raise

    def read(self, text: str, form: Optional[str] = None) -> PlaceReading:
        """Reads a place text forgivingly and says what was taken.

        ``form`` is an optional hint of what each part is, as GEDCOM's
        PLAC.FORM lists the levels ("City, County, State, Country"): parts
        at levels the atlas has no field for (Street, Church, Cemetery ...)
        are left out, and an empty City part before a County part makes the
        text name that county. A form with another number of parts than the
        text is not applied (``read_as`` says so).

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
        the most populous (population_rank 1). A text without a comma, or
        one whose last part names no catalogue entry, names a place of the
        personal atlas first, then of every entry: the most populous place
        of that name, a place known by it only as another name counting a
        tenth of its people (the unknown part is kept in ``hint``).

        Returns a PlaceReading; every miss raises NotFound, whose ``part``
        ("city", "county" or "country") and ``text`` say what was not
        understood and whose reason is the library's sentence."""
        key = (text, form) + L.all_settings()
        cached = self._session.readings.get(key) if isinstance(text, str) else None
        if cached is not None:
            return cached  # type: ignore[no-any-return]

        def run() -> PlaceReading:
            reading = L.XelPlaceReading()
            if form is None:
                r = check_text(L.lib().xel_read_place(L.encode(text), ctypes.byref(reading)))
            else:
                r = check_text(L.lib().xel_read_place_form(L.encode(text), L.encode(form), ctypes.byref(reading)))
            message = L.text(reading.message)
            if r == L.NO_DATA_SET:
                raise NoDataSet(message or "no data set loaded", r)
            if r == L.OUT_OF_MEMORY:
                raise XelatlasError("the library ran out of memory", r)
            if r < 0:
                part = L.PART_NAMES.get(reading.missPart, "place")
                raise NotFound(message or "no place %r" % text, part, L.text(reading.missText), r)
            place = from_xel(self._session, reading.place)
            candidates = tuple(_country_at(i) for i in reading.candidates[:reading.candidateCount])
            if 0 <= reading.answeredBy < len(candidates):
                entry = candidates[reading.answeredBy]
            else:
                entry = _country_at(place.country_index)
            hint = L.text(reading.missText) if reading.missPart == L.PART_COUNTRY else ""
            other = None
            if reading.guess and reading.otherCountryIndex >= 0:
                other_place = L.XelPlace()
                if L.lib().xel_place_at(reading.otherCountryIndex, reading.otherCityIndex,
                                        ctypes.byref(other_place)) == 0:
                    other = from_xel(self._session, other_place)
            return PlaceReading(place=place, entry=entry, candidates=candidates,
                                county_given=bool(reading.countyGiven), message=message, hint=hint,
                                read_as=L.text(reading.reading), guess=bool(reading.guess), other=other,
                                county_answer=bool(reading.countyAnswer),
                                county_zones=reading.countyZoneCount if reading.countyAnswer else 0)
        answer = self._call(run)
        if len(self._session.readings) > 20000:
            self._session.readings.clear()
        self._session.readings[key] = answer
        return answer


    def sounds_like(self, text: str) -> List[Place]:
        """The places whose names sound like the city part of "city |
        country" (a bare name: the personal atlas), in collation order of
        the names that matched; a place that matched by several of its
        names comes once, under the first."""
        def run() -> List[Place]:
            city, county = L.text_buffer(), L.text_buffer()
            lib = L.lib()
            r = check_text(lib.xel_soundex_first(L.encode(text), city, len(city), county, len(county)))
            if r in (-2, -3):
                part = text.rsplit("|", 1)[1].strip() if "|" in text else ""
                reason = "no country named %r" % part if r == -2 else "no country given and no personal atlas"
                raise NotFound(reason, "country", part, r)
            if r == -5:
                raise NoDataSet("no data set loaded", r)
            if r < 0:
                return []
            names = [(L.decode(city), L.decode(county))]
            try:
                while check_text(lib.xel_soundex_next(r, city, len(city), county, len(county))) == 1:
                    names.append((L.decode(city), L.decode(county)))
            finally:
                lib.xel_soundex_close(r)
            if "|" in text:
                country_index = check_text(lib.xel_select_country_by_name(L.encode(text.rsplit("|", 1)[1].strip())))
            else:
                country_index = lib.xel_country_count() - 1
                lib.xel_select_country_by_index(country_index)
            return self._resolve_names(country_index, names)
        return self._call(run)

    def complete(self, text: str, country: Union[str, Country, None] = None,
                 limit: int = 10) -> List["_world.WorldMatch"]:
        """The places with a name, or one of whose names, begins with text
        (as a place picker offers them while the user types), in one
        catalogue entry or worldwide: a name equal to the whole text first,
        then by population; each place once, under its best name. Case,
        accents, blanks and punctuation do not matter. At most limit (1 to
        1000) matches."""
        return _world.search(self._session, "xel_world_complete", text, country, limit)

    def suggest(self, text: str, country: Union[str, Country, None] = None,
                limit: int = 5) -> List["_world.WorldMatch"]:
        """The places whose name is within a few edits of text (one for up
        to 4 letters, two beyond; a swap of neighbouring letters is one),
        in one catalogue entry or worldwide: those one edit away or none
        first, then two away, each group by population weighed by a main
        name, the edits and how likely the slip is (a letter left out,
        doubled or swapped before one replaced or added, a key next to the
        letter before one far from it, the first letter changed least;
        docs/api.md gives the weights). At most limit (1 to 1000) matches."""
        return _world.search(self._session, "xel_world_suggest", text, country, limit)

    def _resolve_names(self, country_index: int, names: List[Tuple[str, str]]) -> List[Place]:
        lib = L.lib()
        used = set()
        places: List[Place] = []
        for name, county in names:
            number = check_text(lib.xel_county_number(L.encode(county))) if county else 0
            at = ctypes.c_int(0)
            index = check_text(lib.xel_city_index_in_county(L.encode(name), max(number, 0), ctypes.byref(at)))
            if index < 0:
                continue
            # Places of the same name: take the next one not yet given.
            count = lib.xel_city_count()
            while index in used and index + 1 < count:
                index += 1
            used.add(index)
            place = place_at(self._session, country_index, index)
            # A place met again through one of its other names is given once.
            if place is not None and place not in places:
                places.append(place)
        return places

    def place(self, country: Union[int, str, Country], index: int) -> Place:
        """City index of a country (its position in cities(country,
        other_names=True)); an other name's record gives its place."""
        entry = country if isinstance(country, Country) else self.country(country)
        place = self._call(lambda: place_at(self._session, entry.index, index))
        if place is None:
            raise NotFound("no city %d in %s" % (index, entry.name), "city", str(index), -2)
        return place

    def near(self, latitude: float, longitude: float, limit: int = 5) -> List[Nearby]:
        """The places of the data set nearest to a point (degrees, north and
        east positive), nearest first, each with its great-circle distance
        in kilometres, as the command-line tool's near answers: the main
        names of the set's places (not other names, not the personal
        atlas), at most limit (1 to 1000) of them, asked of the library
        (xel_near), which builds its tree of the places once per data set."""
        for value, what, bound in ((latitude, "latitude", 90), (longitude, "longitude", 180)):
            if isinstance(value, bool) or not isinstance(value, (int, float)) or not -bound <= value <= bound:
                raise ValueError("%s must be a number from %d to %d: %r" % (what, -bound, bound, value))
        if isinstance(limit, bool) or not isinstance(limit, int) or not 1 <= limit <= L.NEAR_MOST:
            raise ValueError("limit must be a whole number from 1 to %d: %r" % (L.NEAR_MOST, limit))

        def run() -> List[Tuple[int, int, float]]:
            found = L.sized_array(L.XelNearPlace, limit)
            n = L.lib().xel_near(float(latitude), float(longitude), limit, 0.0, found, limit)
            if n == L.OUT_OF_MEMORY:
                raise MemoryError("the library ran out of memory")
            # No data set: no places.
            return [(found[i].countryIndex, found[i].cityIndex, found[i].distanceKm) for i in range(max(min(n, limit), 0))]
        return [Nearby(self.place(country, index), km) for country, index, km in self._call(run)]

    def regions(self, text: str) -> List[RegionTarget]:
        """The territories of today that a region text names, best first:
        a country in another language ("Allemagne", "Россия"), a withdrawn
        country ("USSR": each country holding its territory), a historic
        state or division ("East Prussia", "Middlesex", "Rhône-Alpes"), a
        division by its own name ("Bayern", "Seine-et-Marne"), as the
        library reads them (xel_region_targets); empty when it names none."""
        def run() -> List[RegionTarget]:
            capacity = 64
            while True:
                found = L.sized_array(L.XelRegionTarget, capacity)
                n = check_text(L.lib().xel_region_targets(L.encode(text), found, capacity))
                if n == L.OUT_OF_MEMORY:
                    raise MemoryError("the library ran out of memory")
                if n <= capacity:
                    break
                capacity = n
            out: List[RegionTarget] = []
            for i in range(max(n, 0)):  # no data set: no targets
                t = found[i]
                country = Country(t.countryIndex, L.text(t.country), "")
                abbreviation = ctypes.create_string_buffer(L.TEXT_CAPACITY)
                name = ctypes.create_string_buffer(L.TEXT_CAPACITY)
                if L.lib().xel_country_at(t.countryIndex, name, len(name), abbreviation, len(abbreviation)) >= 0:
                    country = Country(t.countryIndex, L.decode(name), L.decode(abbreviation))
                county = County(t.county, L.text(t.countyName)) if t.county >= 0 else None
                out.append(RegionTarget(country, county, L.text(t.named), L.REGION_KINDS.get(t.kind, "division"),
                                        t.fromYear or None, t.toYear or None, L.text(t.source)))
            return out
        return self._call(run)

    def parse_zone(self, text: str) -> Zone:
        """Reads a zone text: an offset, east positive as ISO 8601 counts
        ("-05:00" is five hours behind UTC; a bare number is refused, as the
        library's older zone texts counted west positive), an IANA name of
        the data set's places, or one of the library's zone names and
        standard abbreviations. NotFound (part "zone") when it is none of
        these."""
        out = L.XelZone()
        r = self._call(lambda: check_text(L.lib().xel_parse_zone(L.encode(text), ctypes.byref(out))))
        if r != 0:
            raise NotFound("no zone %r: give an offset east positive (\"UTC-05:00\", \"+05:30\"), an IANA "
                           "name (\"America/Chicago\") or a zone name (\"EST\")" % text, "zone", text, r)
        return Zone(ZONE_KINDS.get(out.kind, "offset"), out.zone, out.timeTableCode,
                    _dt.timedelta(seconds=out.offset), L.text(out.name))

    # -- listings ------------------------------------------------------

    def countries(self) -> Iterator[Country]:
        """The catalogue, in catalogue order (the personal atlas last)."""
        def read(index: int, name: Any, abbreviation: Any) -> Optional[Country]:
            L.lib().xel_country_at(index, name, len(name), abbreviation, len(abbreviation))
            return Country(index, L.decode(name), L.decode(abbreviation))
        return self._listing(lambda: int(L.lib().xel_country_count()), read)

    def alternates(self) -> Iterator[Alternate]:
        """The other names of catalogue entries."""
        def read(index: int, name: Any, abbreviation: Any) -> Optional[Alternate]:
            target = L.lib().xel_alternate_at(index, name, len(name), abbreviation, len(abbreviation))
            return Alternate(L.decode(name), L.decode(abbreviation), target) if target >= 0 else None
        return self._listing(lambda: int(L.lib().xel_alternate_count()), read)

    def country(self, key: Union[int, str]) -> Country:
        """A catalogue entry by index, or by name, abbreviation or alternate."""
        def run() -> Country:
            lib = L.lib()
            index = key if isinstance(key, int) else check_text(lib.xel_select_country_by_name(L.encode(key)))
            if index < 0 or index >= lib.xel_country_count():
                raise NotFound("no country %r" % (key,), "country", str(key), index if index < 0 else -2)
            return _country_at(index)
        return self._call(run)

    def counties(self, country: Union[int, str, Country]) -> Iterator[County]:
        """The counties of a country (number and name)."""
        entry = country if isinstance(country, Country) else self.country(country)

        def count() -> int:
            _select(entry.index)
            n = int(L.lib().xel_county_count())
            return n if n > 0 else 0

        def read(index: int, name: Any, _: Any) -> Optional[County]:
            number = L.lib().xel_county_at(index, name, len(name))
            return County(number, L.decode(name)) if number >= 0 else None
        return self._listing(count, read, before=lambda: _select(entry.index))

    def cities(self, country: Union[int, str, Country], other_names: bool = False) -> Iterator[Place]:
        """The places of a country, in collation order. Records that are
        other names of a place (see othernames.dat) are left out unless
        other_names is true; they then come as the place, with typed_name
        set."""
        entry = country if isinstance(country, Country) else self.country(country)
        skip = {} if other_names else self._call(lambda: L.other_name_records(entry.index))

        def count() -> int:
            _select(entry.index)
            return max(int(L.lib().xel_city_count()), 0)

        def read(index: int, _name: Any, _abbreviation: Any) -> Optional[Place]:
            return None if index in skip else place_at(self._session, entry.index, index)
        return self._listing(count, read, before=lambda: _select(entry.index))

    def zones(self) -> Iterator[Tuple[int, str]]:
        """The library's 47 named zones: (ZoneValue, name)."""
        def read(index: int, name: Any, _: Any) -> Optional[Tuple[int, str]]:
            value = L.lib().xel_zone_name_at(index, name, len(name))
            return (value, L.decode(name))
        return self._listing(lambda: int(L.lib().xel_zone_count()), read)

    def _listing(self, count: Callable[[], int], read: Callable[[int, Any, Any], Optional[T]],
                 before: Optional[Callable[[], None]] = None) -> Iterator[T]:
        """Reads a listing in chunks, each under the lock, yielding outside it."""
        start = 0
        while True:
            with L.LOCK:
                self._session.ensure()
                total = count()
                if start >= total:
                    return
                if before is not None:
                    before()
                name, abbreviation = L.text_buffer(), L.text_buffer()
                chunk = []
                for index in range(start, min(start + _CHUNK, total)):
                    item = read(index, name, abbreviation)
                    if item is not None:
                        chunk.append(item)
            start += _CHUNK
            yield from chunk

    # -- many rows -----------------------------------------------------

    def localize_many(self, rows: Iterable[Tuple[Union[str, Place], Union[_dt.datetime, str]]], fold: int = 0,
                      errors: str = "raise", calendar: Optional[str] = None) -> Localized:
        """Bulk conversion: see xelatlas.bulk.localize_many."""
        return localize_many(self, rows, fold=fold, errors=errors, calendar=calendar)


def _country_at(index: int) -> Country:
    """Catalogue entry index (lock held)."""
    name, abbreviation = L.text_buffer(), L.text_buffer()
    L.lib().xel_country_at(index, name, len(name), abbreviation, len(abbreviation))
    return Country(index, L.decode(name), L.decode(abbreviation))


def _select(index: int) -> None:
    if L.lib().xel_select_country_by_index(index) < 0:
        raise NotFound("no country with index %d" % index, "country", str(index))
