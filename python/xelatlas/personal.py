"""The personal atlas: the host's own places, kept in one file in the
personal folder."""
import ctypes
import math
from typing import Any, Iterator, List, Optional, Protocol, Tuple, Union

from . import _library as L
from .errors import NotFound, PersonalAtlasError, check_text
from .places import Place, Zone

__all__ = ["PersonalAtlas"]


class _Atlas(Protocol):
    """What the personal atlas needs of its Atlas."""

    @property
    def personal_folder(self) -> str: ...

    @property
    def data(self) -> str: ...

    def find(self, text: str, strict: bool = False) -> Optional[Place]: ...

    def parse_zone(self, text: str) -> Zone: ...

    def cities(self, country: Any, other_names: bool = False) -> Iterator[Place]: ...


def _arcsec(degrees: float) -> int:
    """Degrees as whole seconds of arc, rounded half away from zero (as the
    command-line tool rounds them)."""
    x = degrees * 3600.0
    return int(x + 0.5) if x >= 0 else -int(-x + 0.5)


def _in_range(value: float, what: str, limit: int) -> float:
    if not isinstance(value, (int, float)) or isinstance(value, bool) or math.isnan(value) or not (
            -limit <= value <= limit):
        raise ValueError("%s must be a number from %d to %d degrees: %r" % (what, -limit, limit, value))
    return float(value)


class PersonalAtlas:
    """The personal atlas: the host's own places, kept in one file in the
    personal folder. Iterating gives its places; names are found by
    Atlas.find(name) without a country part."""

    def __init__(self, atlas: _Atlas, session: L.Session):
        self._atlas = atlas
        self._session = session

    def __repr__(self) -> str:
        return "<xelatlas.PersonalAtlas %d places in %s>" % (len(self), self._atlas.personal_folder or self._atlas.data)

    def _where(self) -> str:
        return self._atlas.personal_folder or self._atlas.data

    def _index(self) -> Optional[int]:
        """The catalogue index of the personal atlas, or None (lock held)."""
        n = L.lib().xel_country_count()
        if n <= 0:
            return None
        name, abbreviation = L.text_buffer(), L.text_buffer()
        L.lib().xel_country_at(n - 1, name, len(name), abbreviation, len(abbreviation))
        return n - 1 if L.decode(abbreviation) == L.PERSONAL_ABBREVIATION else None

    def __len__(self) -> int:
        def count() -> int:
            index = self._index()
            if index is None:
                return 0
            L.lib().xel_select_country_by_index(index)
            return max(int(L.lib().xel_city_count()), 0)
        result: int = self._session.call(count)
        return result

    def __iter__(self) -> Iterator[Place]:
        index = self._session.call(self._index)
        if index is None:
            return iter(())
        return self._atlas.cities(index)

    def add(self, name: str, like: Optional[Place] = None, *, latitude: Optional[float] = None,
            longitude: Optional[float] = None, zone: Union[int, str, Zone, None] = None,
            time_table_code: Optional[int] = None, force: bool = False) -> Place:
        """Adds a place named name (at most 60 characters): the position,
        zone and time-table code of ``like``, each replaced by the keyword
        given (latitude from -90 to 90 and longitude from -180 to 180
        degrees, east positive; others raise ValueError). Returns the new
        place.

        ``zone`` is a ZoneValue, a Zone, or a zone text as parse_zone() reads
        it: "UTC-05:00" (east positive, as the zone listing prints it), an
        IANA name ("America/Chicago", which brings the time-table code of its
        places unless one is given) or a zone name ("EST"). A zone given
        here whose standard time lies more than 4 hours from the mean solar
        time of the longitude is refused with ValueError (a sign mistaken,
        most often) unless force=True.

        When the personal atlas file cannot be written the place is still
        added for the rest of the session, in memory (the library's rule),
        and PersonalAtlasError says so; its ``place`` is the place added."""
        if latitude is not None:
            latitude = _in_range(latitude, "latitude", 90)
        if longitude is not None:
            longitude = _in_range(longitude, "longitude", 180)
        if isinstance(zone, str):
            zone = self._atlas.parse_zone(zone)
        if isinstance(zone, Zone):
            if time_table_code is None and zone.time_table_code:
                time_table_code = zone.time_table_code
            zone_text: Optional[str] = zone.name
            zone = zone.zone
        else:
            zone_text = None if zone is None else str(zone)
        fields: List[int]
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
            fits, minutes = self._zone_fits(zone, -fields[2])
            if not fits and not force:
                raise ValueError("zone %s lies %d h %02d min from the mean solar time at longitude %.4f "
                                 "(east positive); offsets count east positive (\"UTC-05:00\" is behind UTC). "
                                 "Give force=True to add it anyway" % (zone_text, abs(minutes) // 60,
                                                                       abs(minutes) % 60, -fields[2] / 3600.0))
        values = (ctypes.c_int * 5)(*fields)
        with L.LOCK:
            r = self._session.call(lambda: check_text(L.lib().xel_personal_add(L.encode(name), values)))
            self._session.readings.clear()  # the atlas changed (in memory at least) unless r < -1
            if r < 0 and r != -1:
                raise PersonalAtlasError("the place cannot be added (no memory, or the atlas is full)", r)
            found = self._atlas.find(name)
        if r == -1:
            error = PersonalAtlasError("the place %r is kept in memory for this session but not saved: the personal "
                                       "atlas file cannot be written in %s" % (name, self._where()), r)
            error.place = found
            raise error
        if found is None:
            raise PersonalAtlasError("the place was added but cannot be found again", r)
        return found

    def _zone_fits(self, zone: int, longitude_east_arcsec: int) -> Tuple[bool, int]:
        """(whether a standard zone is plausible at a longitude, its distance
        in minutes from the longitude's mean solar time)."""
        minutes = ctypes.c_int(0)
        r = self._session.call(lambda: L.lib().xel_zone_fits_longitude(zone, longitude_east_arcsec,
                                                                        ctypes.byref(minutes)))
        return r != 0, minutes.value

    def delete(self, key: Union[str, int, Place]) -> int:
        """Deletes a personal place by name (or Place) or by its index;
        returns the number of places left."""
        def run() -> int:
            if isinstance(key, int):
                return int(L.lib().xel_personal_delete_at(key))
            name = key.name if isinstance(key, Place) else key
            return int(check_text(L.lib().xel_personal_delete(L.encode(name))))
        r: int = self._session.call(run)
        self._session.readings.clear()
        if r == -1:
            raise PersonalAtlasError("the personal atlas file cannot be written", r)
        if r == -2:
            raise PersonalAtlasError("no personal atlas, or no place at index %r" % (key,), r)
        if r == -3:
            raise NotFound("no personal place named %r" % (key,), "place", str(key), r)
        return r
