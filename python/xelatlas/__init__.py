"""xelatlas: offline place lookup and the civil-time history of every place.

    >>> import datetime, xelatlas
    >>> atlas = xelatlas.Atlas()
    >>> ulm = atlas.find("Ulm, DEU")
    >>> datetime.datetime(1879, 3, 14, 11, 30, tzinfo=ulm.tzinfo).astimezone(datetime.timezone.utc)

A pure-Python package over the C interface of libxelatlas.so (ctypes). The
library keeps one state for the whole process; the package serialises every
call with one lock (xelatlas.LOCK), so it may be used from several threads,
one call at a time.
"""
from ._library import LOCK, library_path
from .atlas import Atlas
from .bulk import Localized, localize_many
from .dates import DateError, ParsedDate, parse_date
from .clock import Change, ClockReading, ClockType, PlaceTime, TimeKind
from .personal import PersonalAtlas
from .world import WorldMatch
from .places import Alternate, Country, County, Nearby, Place, PlaceReading, RegionTarget, Zone
from .errors import (BadText, BufferTooSmall, LibraryNotFound, NoAnswer, NoDataSet, NotFound, PersonalAtlasError,
                     XelatlasError)

__version__ = "1.0.0"

__all__ = [
    "Atlas", "Place", "PlaceReading", "Country", "County", "Alternate", "PersonalAtlas", "Zone", "Nearby", "RegionTarget",
    "ClockType", "TimeKind", "ClockReading", "Change", "PlaceTime",
    "Localized", "localize_many", "parse_date", "ParsedDate", "DateError",
    "WorldMatch",
    "XelatlasError", "LibraryNotFound", "NoDataSet", "NotFound", "NoAnswer", "BadText", "BufferTooSmall",
    "PersonalAtlasError",
    "LOCK", "library_path",
]
