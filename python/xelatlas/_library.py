"""The one owner of libxelatlas.so in the package: finding and loading it,
the C interface's structures, constants and signatures (a mirror of
include/xelatlas_c.h), and the loaded state.

The library keeps one process-wide state and takes no locks, so every call
into it goes through LOCK (one re-entrant lock for the whole process).

Where the library is looked for, in order:
1. the file named by the environment variable XELATLAS_LIBRARY;
2. the build tree, when the package is used from the source tree
   (<source>/python/xelatlas): <source>/$XELATLAS_BUILD_DIR or <source>/build;
3. the library of the build tree the package was installed from (pip
   records it in xelatlas/_installed.py, see setup.py);
4. the installed library: libxelatlas.so.1 through the dynamic loader
   (ldconfig's folders, LD_LIBRARY_PATH), then ctypes.util.find_library.

The loaded state: a Session stands for one (data folder, personal folder)
pair; every Atlas of the same pair shares it, with its caches. Only one pair
can be loaded in the library at a time; a call loads its session's folders
only when the library holds a different pair, and a call that reads only
the data set (clock questions) does not reload for another personal folder
over the same data set.
"""
import ctypes
import ctypes.util
import os
import threading
from pathlib import Path
from typing import Any, Callable, Dict, List, Optional, Tuple

from .errors import LibraryNotFound, NoAnswer, NoDataSet, check_text

LOCK = threading.RLock()

# -- constants of include/xelatlas_c.h ---------------------------------------

TEXT_CAPACITY = 256     # XEL_TEXT_CAPACITY: bytes that hold any text answer
MESSAGE_CAPACITY = 512  # XEL_MESSAGE_CAPACITY
NEAR_MOST = 1000  # XEL_NEAR_MOST: the most places xel_near lists

PLACE_NO_CITY = -1
PLACE_NO_COUNTRY = -2
PLACE_NO_PERSONAL = -3
PLACE_NO_COUNTY = -4
NO_DATA_SET = -5
OUT_OF_RANGE = -30
UNKNOWN = -31
OUT_OF_MEMORY = -32
TIME_NO_ANSWER = -33

NO_ZONE = 30000     # XEL_NO_ZONE
PERSONAL_ABBREVIATION = "Prsnl"  # the catalogue entry of the personal atlas (docs/api.md)
CHANGE_ROWS = 300   # XEL_CHANGE_ROWS: rows of the changes table

# XelPlaceReading.missPart
PART_NONE, PART_CITY, PART_COUNTY, PART_COUNTRY = 0, 1, 2, 3
PART_NAMES = {PART_NONE: "place", PART_CITY: "city", PART_COUNTY: "county", PART_COUNTRY: "country"}

# XelLocalTime.kind and the fold argument.
TIME_ONCE, TIME_REPEATED, TIME_SKIPPED = 0, 1, 2
CERTAINTY_RECORDED, CERTAINTY_UNCERTAIN, CERTAINTY_UNJUDGED = 0, 1, 2  # XEL_CERTAINTY_*
# Ints a row of xel_local_times takes and gives (XEL_LOCAL_TIMES_IN, _OUT).
LOCAL_TIMES_IN, LOCAL_TIMES_OUT = 11, 4
FOLD_LIBRARY, FOLD_EARLIER, FOLD_LATER = -1, 0, 1

# XelZone.kind
ZONE_OFFSET, ZONE_IANA, ZONE_NAME = 1, 2, 3

# -- structures --------------------------------------------------------------

_SIZE = ("size", ctypes.c_uint)  # every struct's first field: sizeof the struct the caller passes


class _Sized(ctypes.Structure):
    """A structure of the header: made with its size field set."""

    def __init__(self, *args: Any, **kwargs: Any) -> None:
        super().__init__(*args, **kwargs)
        self.size = ctypes.sizeof(self)


def sized_array(cls: Any, count: int) -> Any:
    """An array of count structures, its stride in out[0].size."""
    out = (cls * count)()
    out[0].size = ctypes.sizeof(cls)
    return out


class XelPlace(_Sized):
    _fields_ = [_SIZE, ("city", ctypes.c_char * TEXT_CAPACITY), ("county", ctypes.c_char * TEXT_CAPACITY),
                ("country", ctypes.c_char * TEXT_CAPACITY), ("countryAbbreviation", ctypes.c_char * 16),
                ("countryIndex", ctypes.c_int), ("cityIndex", ctypes.c_int), ("fields", ctypes.c_int * 6),
                ("latitude", ctypes.c_int), ("longitude", ctypes.c_int), ("countyNumber", ctypes.c_int),
                ("populationRank", ctypes.c_int), ("population", ctypes.c_longlong),
                ("sameNameCount", ctypes.c_int), ("mainCityIndex", ctypes.c_int),
                ("mainName", ctypes.c_char * TEXT_CAPACITY)]


class XelPlaceReading(_Sized):
    _fields_ = [_SIZE, ("place", XelPlace), ("alternativeCount", ctypes.c_int), ("candidateCount", ctypes.c_int),
                ("candidates", ctypes.c_int * 8), ("answeredBy", ctypes.c_int), ("countyGiven", ctypes.c_int),
                ("missPart", ctypes.c_int), ("missText", ctypes.c_char * TEXT_CAPACITY),
                ("message", ctypes.c_char * MESSAGE_CAPACITY),
                ("guess", ctypes.c_int), ("countyAnswer", ctypes.c_int), ("countyZoneCount", ctypes.c_int),
                ("otherCountryIndex", ctypes.c_int), ("otherCityIndex", ctypes.c_int),
                ("reading", ctypes.c_char * MESSAGE_CAPACITY)]


class XelClockReading(_Sized):
    _fields_ = [_SIZE, ("offset", ctypes.c_int), ("clockType", ctypes.c_int), ("zone", ctypes.c_int),
                ("utc", ctypes.c_longlong), ("utcText", ctypes.c_char * 32), ("offsetText", ctypes.c_char * 16),
                ("abbreviation", ctypes.c_char * 16), ("libraryAbbreviation", ctypes.c_char * 8),
                ("libraryZoneName", ctypes.c_char * 32)]


class XelLocalTime(_Sized):
    _fields_ = [_SIZE, ("kind", ctypes.c_int), ("chosen", ctypes.c_int), ("library", ctypes.c_int),
                ("readings", XelClockReading * 2), ("ianaZone", ctypes.c_char * 64),
                ("ianaAbbreviations", ctypes.c_int), ("lookupAnswer", ctypes.c_int),
                ("illinoisMarker", ctypes.c_int), ("certainty", ctypes.c_int), ("certaintyReason", ctypes.c_char * 128),
                ("historyZone", ctypes.c_char * 64), ("jurisdiction", ctypes.c_char * 64)]


class XelZone(_Sized):
    _fields_ = [_SIZE, ("kind", ctypes.c_int), ("zone", ctypes.c_int), ("timeTableCode", ctypes.c_int),
                ("offset", ctypes.c_int), ("name", ctypes.c_char * 64)]


class XelChange(_Sized):
    _fields_ = [_SIZE, ("beginning", ctypes.c_int), ("year", ctypes.c_int), ("month", ctypes.c_int),
                ("day", ctypes.c_int), ("hour", ctypes.c_int), ("minute", ctypes.c_int), ("zone", ctypes.c_int),
                ("clockType", ctypes.c_int), ("offsetKnown", ctypes.c_int), ("offset", ctypes.c_int),
                ("offsetText", ctypes.c_char * 16), ("utcKnown", ctypes.c_int), ("utc", ctypes.c_longlong),
                ("utcText", ctypes.c_char * 32), ("abbreviation", ctypes.c_char * 16),
                ("libraryAbbreviation", ctypes.c_char * 16), ("certainty", ctypes.c_int),
                ("certaintyReason", ctypes.c_char * 128), ("historyZone", ctypes.c_char * 64),
                ("jurisdiction", ctypes.c_char * 64)]


class XelAnswersTables(_Sized):
    _fields_ = [_SIZE, ("zones", ctypes.c_int), ("abbreviations", ctypes.c_int), ("ranks", ctypes.c_int),
                ("subdivisions", ctypes.c_int), ("otherNames", ctypes.c_int), ("certaintyRules", ctypes.c_int),
                ("clockEras", ctypes.c_int), ("clockNotesLeftOut", ctypes.c_int)]


class XelNearPlace(_Sized):
    _fields_ = [_SIZE, ("countryIndex", ctypes.c_int), ("cityIndex", ctypes.c_int), ("latitude", ctypes.c_int),
                ("longitude", ctypes.c_int), ("distanceKm", ctypes.c_double)]


# -- the dates (xel_parse_date) --

MESSAGE_CAPACITY = 512  # XEL_MESSAGE_CAPACITY

# calendarMode
CALENDAR_DEFAULT, CALENDAR_AUTO, CALENDAR_JULIAN, CALENDAR_GREGORIAN = 0, 1, 2, 3
# xel_parse_date results
DATE_OK = 0
DATE_WARN_LOCAL_DIFFERS = 0x01


class XelCalendarDay(_Sized):
    _fields_ = [_SIZE, ("calendar", ctypes.c_int), ("year", ctypes.c_int), ("month", ctypes.c_int),
                ("day", ctypes.c_int)]


class XelDatePart(_Sized):
    _fields_ = [_SIZE, ("precision", ctypes.c_int), ("written", XelCalendarDay), ("dualYear", ctypes.c_int),
                ("converted", ctypes.c_int), ("gregorian", XelCalendarDay), ("gregorianLast", XelCalendarDay),
                ("dayNumber", ctypes.c_longlong), ("lastDayNumber", ctypes.c_longlong), ("local", XelCalendarDay)]


class XelDate(_Sized):
    _fields_ = [_SIZE, ("kind", ctypes.c_int), ("approximation", ctypes.c_int), ("calendarMode", ctypes.c_int),
                ("iso", ctypes.c_int), ("first", XelDatePart), ("last", XelDatePart), ("hasTime", ctypes.c_int),
                ("hour", ctypes.c_int), ("minute", ctypes.c_int), ("second", ctypes.c_int),
                ("hasSeconds", ctypes.c_int), ("utcTime", ctypes.c_int), ("warnings", ctypes.c_int),
                ("phrase", ctypes.c_char * TEXT_CAPACITY), ("area", ctypes.c_char * 64),
                ("message", ctypes.c_char * MESSAGE_CAPACITY)]


class XelCalendarEra(_Sized):
    _fields_ = [_SIZE, ("calendar", ctypes.c_int), ("from", XelCalendarDay), ("until", XelCalendarDay)]


class XelCalendarReform(_Sized):
    _fields_ = [_SIZE, ("index", ctypes.c_int), ("country", ctypes.c_char * 4), ("country3", ctypes.c_char * 4),
                ("region", ctypes.c_char * 8), ("area", ctypes.c_char * 64), ("before", ctypes.c_int),
                ("otherCalendar", ctypes.c_char * 64), ("exact", ctypes.c_int), ("lastOld", XelCalendarDay),
                ("firstNew", XelCalendarDay), ("yearStartsJanuary", ctypes.c_int), ("eraCount", ctypes.c_int),
                ("eras", XelCalendarEra * 2), ("note", ctypes.c_char * TEXT_CAPACITY), ("noteUntil", ctypes.c_int),
                ("source", ctypes.c_char * TEXT_CAPACITY)]


# Every structure of the header, by its C name (the layout test walks these).
STRUCTURES: Dict[str, Any] = {cls.__name__: cls for cls in (XelPlace, XelPlaceReading, XelClockReading,
                                                              XelLocalTime, XelZone, XelChange,
                                                              XelAnswersTables, XelNearPlace, XelCalendarDay,
                                                              XelDatePart, XelDate, XelCalendarEra,
                                                              XelCalendarReform)}

# -- signatures --------------------------------------------------------------

_c_int, _c_short, _c_char_p, _c_size_t = ctypes.c_int, ctypes.c_short, ctypes.c_char_p, ctypes.c_size_t
_int_p = ctypes.POINTER(ctypes.c_int)
_short_p = ctypes.POINTER(ctypes.c_short)
_buf = ctypes.c_char_p  # output buffers are passed as create_string_buffer objects

# name: (result type, argument types)
_SIGNATURES: Dict[str, Tuple[Any, List[Any]]] = {
    "xel_set_paths": (_c_int, [_c_char_p, _c_char_p]),
    "xel_revision_date": (_c_int, [_buf, _c_size_t]),
    "xel_set_return_abbreviations": (None, [_c_int]),
    "xel_set_dup_return_flag": (None, [_c_int]),
    "xel_set_illinois_treatment": (None, [_c_int]),
    "xel_set_half_hour_dst": (None, [_c_int]),
    "xel_country_count": (_c_int, []),
    "xel_country_at": (_c_int, [_c_int, _buf, _c_size_t, _buf, _c_size_t]),
    "xel_select_country_by_index": (_c_int, [_c_int]),
    "xel_select_country_by_name": (_c_int, [_c_char_p]),
    "xel_alternate_count": (_c_int, []),
    "xel_alternate_at": (_c_int, [_c_int, _buf, _c_size_t, _buf, _c_size_t]),
    "xel_county_count": (_c_int, []),
    "xel_county_at": (_c_int, [_c_int, _buf, _c_size_t]),
    "xel_county_name": (_c_int, [_c_int, _buf, _c_size_t]),
    "xel_county_number": (_c_int, [_c_char_p]),
    "xel_city_count": (_c_int, []),
    "xel_city_at": (_c_int, [_c_int, _c_char_p, _buf, _c_size_t]),
    "xel_city_fields": (_c_int, [_c_int, _int_p]),
    "xel_city_index": (_c_int, [_c_char_p, _int_p]),
    "xel_city_index_in_county": (_c_int, [_c_char_p, _c_int, _int_p]),
    "xel_find_city": (_c_int, [_c_char_p, _buf, _c_size_t, _buf, _c_size_t, _buf, _c_size_t, _int_p]),
    "xel_soundex_first": (_c_int, [_c_char_p, _buf, _c_size_t, _buf, _c_size_t]),
    "xel_soundex_next": (_c_int, [_c_int, _buf, _c_size_t, _buf, _c_size_t]),
    "xel_soundex_close": (_c_int, [_c_int]),
    "xel_personal_add": (_c_int, [_c_char_p, _int_p]),
    "xel_personal_delete_at": (_c_int, [_c_int]),
    "xel_personal_delete": (_c_int, [_c_char_p]),
    "xel_time_change_lookup": (_c_int, [_c_short] * 7 + [_short_p, _short_p, _short_p, _buf, _c_size_t]),
    "xel_zone_count": (_c_int, []),
    "xel_zone_name_at": (_c_int, [_c_int, _buf, _c_size_t]),
    "xel_zone_name": (_c_int, [_c_int, _buf, _c_size_t]),
    "xel_zone_from_name": (_c_int, [_c_char_p]),
    "xel_zone_type_abbreviation": (_c_int, [_c_int, _c_int, _buf, _c_size_t]),
    "xel_build_changes_table": (_c_int, [_c_int] * 5),
    "xel_make_changes_table": (_c_int, [_c_int] * 5),
    "xel_change_at": (_c_int, [_c_int, _int_p, _int_p]),
    # The answers layer.
    "xel_read_place": (_c_int, [_c_char_p, ctypes.POINTER(XelPlaceReading)]),
    "xel_read_place_form": (_c_int, [_c_char_p, _c_char_p, ctypes.POINTER(XelPlaceReading)]),
    "xel_place_at": (_c_int, [_c_int, _c_int, ctypes.POINTER(XelPlace)]),
    "xel_place_alternatives": (_c_int, [_c_int, _c_int, ctypes.POINTER(XelPlace), _c_int]),
    "xel_local_time": (_c_int, [_c_int] * 10 + [ctypes.POINTER(XelLocalTime)]),
    "xel_place_time": (_c_int, [ctypes.POINTER(XelPlace)] + [_c_int] * 6 + [ctypes.POINTER(XelLocalTime)]),
    "xel_iana_zone": (_c_int, [_c_int, _c_int, _c_int, _c_char_p, _c_size_t]),
    "xel_parse_zone": (_c_int, [_c_char_p, ctypes.POINTER(XelZone)]),
    "xel_zone_fits_longitude": (_c_int, [_c_int, _c_int, ctypes.POINTER(ctypes.c_int)]),
    "xel_format_offset": (_c_int, [_c_int, _c_char_p, _c_size_t]),
    "xel_answers_tables": (_c_int, [ctypes.POINTER(XelAnswersTables)]),
    "xel_year_range": (None, [_int_p, _int_p]),
    "xel_clock_offset": (_c_int, [_c_int, _c_int, _c_int, _int_p]),
    "xel_clock_type_name": (_c_int, [_c_int, _c_char_p, _c_size_t]),
    "xel_zone_link_table": (_c_int, [_c_int]),
    "xel_other_names": (_c_int, [_c_int, _int_p, _int_p, _c_int]),
    "xel_place_changes": (_c_int, [_c_int, _c_int, _c_int, ctypes.POINTER(XelChange), _c_int, _int_p]),
    # Nearest places.
    "xel_near": (_c_int, [ctypes.c_double, ctypes.c_double, _c_int, ctypes.c_double, ctypes.POINTER(XelNearPlace),
                          _c_int]),
    "xel_near_place_count": (_c_int, []),
    "xel_distance_km": (_c_int, [ctypes.c_double] * 4 + [ctypes.POINTER(ctypes.c_double)]),
    "xel_local_time_seconds": (_c_int, [_c_int] * 11 + [ctypes.POINTER(XelLocalTime)]),
    "xel_place_time_seconds": (_c_int, [ctypes.POINTER(XelPlace)] + [_c_int] * 7 + [ctypes.POINTER(XelLocalTime)]),
    "xel_local_times": (_c_int, [_c_int, ctypes.POINTER(_c_int), ctypes.POINTER(_c_int)]),
    # The dates.
    "xel_parse_date": (_c_int, [_c_char_p, _c_int, _c_char_p, _c_char_p, ctypes.POINTER(XelDate)]),
    "xel_parse_date_at": (_c_int, [_c_char_p, _c_int, _c_int, ctypes.POINTER(XelDate)]),
}

# -- the world search (section "World search" of the header) -----------------

# XelWorldMatch.matchedKind
NAME_MAIN, NAME_OTHER, NAME_OTHER_SCRIPT = 0, 1, 2


class XelWorldMatch(_Sized):
    _fields_ = [_SIZE, ("place", XelPlace), ("matchedName", ctypes.c_char * TEXT_CAPACITY),
                ("matchedCityIndex", ctypes.c_int), ("matchedKind", ctypes.c_int), ("distance", ctypes.c_int)]


class XelWorldIndexInfo(_Sized):
    _fields_ = [_SIZE, ("places", ctypes.c_int), ("names", ctypes.c_int), ("fromFile", ctypes.c_int)]


STRUCTURES.update({cls.__name__: cls for cls in (XelWorldMatch, XelWorldIndexInfo)})
_world_search = (_c_int, [_c_char_p, _c_char_p, ctypes.POINTER(XelWorldMatch), _c_int])
_SIGNATURES.update({
    "xel_world_find": _world_search,
    "xel_world_complete": _world_search,
    "xel_world_suggest": _world_search,
    "xel_world_index_info": (_c_int, [ctypes.POINTER(XelWorldIndexInfo)]),
})

# -- the names of regions (section "Names of regions" of the header) ---------

# XelRegionTarget.kind, and the names the package gives them
REGION_KINDS = {0: "translation", 1: "former country", 2: "historic state", 3: "historic division", 4: "division"}


class XelRegionTarget(_Sized):
    _fields_ = [_SIZE, ("countryIndex", ctypes.c_int), ("county", ctypes.c_int), ("fromYear", ctypes.c_int),
                ("toYear", ctypes.c_int), ("kind", ctypes.c_int), ("named", ctypes.c_char * TEXT_CAPACITY),
                ("country", ctypes.c_char * TEXT_CAPACITY), ("countyName", ctypes.c_char * TEXT_CAPACITY),
                ("source", ctypes.c_char * TEXT_CAPACITY)]


STRUCTURES.update({"XelRegionTarget": XelRegionTarget})
_SIGNATURES.update({
    "xel_region_targets": (_c_int, [_c_char_p, ctypes.POINTER(XelRegionTarget), _c_int]),
})

# -- loading -----------------------------------------------------------------

_SOURCE_ROOT = Path(__file__).resolve().parent.parent.parent
_SONAME = "libxelatlas.so.1"

_lib: Optional[ctypes.CDLL] = None
_lib_path: Optional[str] = None


def in_source_tree() -> bool:
    """True when the package is used from the project's source tree."""
    return (_SOURCE_ROOT / "python" / "xelatlas").is_dir() and (_SOURCE_ROOT / "include" / "xelatlas_c.h").is_file()


def _build_tree_candidates() -> List[str]:
    if not in_source_tree():
        return []
    found = []
    for name in (os.environ.get("XELATLAS_BUILD_DIR") or "", "build"):
        if name:
            folder = Path(name) if os.path.isabs(name) else _SOURCE_ROOT / name
            if (folder / "libxelatlas.so").is_file():
                found.append(str(folder / "libxelatlas.so"))
    return found


def installed_paths() -> Tuple[Optional[str], Optional[str]]:
    """(library, data set) that pip recorded when it installed the package
    from a build tree; (None, None) for the package of the source tree."""
    try:
        from . import _installed  # type: ignore[attr-defined]  # written by setup.py at install
    except ImportError:
        return None, None
    return getattr(_installed, "LIBRARY", None), getattr(_installed, "DATA", None)


def _load() -> ctypes.CDLL:
    global _lib, _lib_path
    explicit = os.environ.get("XELATLAS_LIBRARY")
    if explicit:
        candidates = [explicit]
    else:
        recorded = installed_paths()[0]
        candidates = _build_tree_candidates() + ([recorded] if recorded else []) + [_SONAME]
        found = ctypes.util.find_library("xelatlas")
        if found:
            candidates.append(found)
    errors = []
    for candidate in candidates:
        try:
            library = ctypes.CDLL(candidate)
        except OSError as e:
            errors.append("%s: %s" % (candidate, e))
            continue
        missing = [name for name in _SIGNATURES if not hasattr(library, name)]
        if missing:
            errors.append("%s: an older library without %s" % (candidate, ", ".join(missing[:3])))
            continue
        for name, (restype, argtypes) in _SIGNATURES.items():
            fn = getattr(library, name)
            fn.restype = restype
            fn.argtypes = argtypes
        _lib, _lib_path = library, candidate
        return library
    raise LibraryNotFound("libxelatlas.so not found; build it (bash scripts/run.sh), install the package, "
                          "or name the file in XELATLAS_LIBRARY. Tried: " + "; ".join(errors))


def lib() -> Any:
    """The loaded library (loaded on first use). Typed Any: its functions
    are ctypes function pointers with the signatures above."""
    with LOCK:
        return _lib if _lib is not None else _load()


def library_path() -> str:
    """The file (or name) the library was loaded from."""
    lib()
    return os.path.realpath(_lib_path) if _lib_path and os.path.exists(_lib_path) else _lib_path or ""


def loaded_file() -> Optional[str]:
    """The real file of the loaded library, asked of the dynamic loader."""
    lib()
    try:
        with open("/proc/self/maps", encoding="utf-8", errors="replace") as maps:
            for line in maps:
                if "libxelatlas.so" in line:
                    return line.split(None, 5)[-1].strip()
    except OSError:
        pass
    return library_path()


# -- texts -------------------------------------------------------------------

def text_buffer() -> Any:
    return ctypes.create_string_buffer(TEXT_CAPACITY)


def encode(text: Optional[str]) -> Optional[bytes]:
    """A Python text as the UTF-8 the C interface takes (None stays None)."""
    if text is None:
        return None
    if not isinstance(text, str):
        raise TypeError("expected a str, got %s" % type(text).__name__)
    return text.encode("utf-8", "surrogatepass")


def decode(buffer: Any) -> str:
    return str(buffer.value.decode("utf-8", "replace"))


def text(raw: bytes) -> str:
    """A text field of the structures as a Python str."""
    return raw.decode("utf-8", "replace")


_offset_texts: Dict[int, str] = {}


def offset_text(seconds: int) -> str:
    """The library's text of an offset east of UTC: "UTC+05:30",
    "UTC-05:50:36" (xel_format_offset)."""
    found = _offset_texts.get(seconds)
    if found is None:
        out = ctypes.create_string_buffer(32)
        with LOCK:
            r = lib().xel_format_offset(seconds, out, len(out))
        found = decode(out) if r == 0 else ""
        if len(_offset_texts) < 4096:
            _offset_texts[seconds] = found
    return found


# -- answers that hang on no data set (cached for the process) ---------------

_year_range: Optional[Tuple[int, int]] = None
_clock_offsets: Dict[Tuple[int, int, int], Optional[int]] = {}


def year_range() -> Tuple[int, int]:
    """The first and last year of the time answers (xel_year_range)."""
    global _year_range
    if _year_range is None:
        first, last = ctypes.c_int(), ctypes.c_int()
        with LOCK:
            lib().xel_year_range(ctypes.byref(first), ctypes.byref(last))
        _year_range = (first.value, last.value)
    return _year_range


def clock_offset(zone: int, clock: int, longitude_east: int) -> Optional[int]:
    """Seconds east of UTC of a clock type on a zone (local mean time: of the
    longitude), or None where the library knows none (xel_clock_offset)."""
    key = (zone, clock, longitude_east if clock == 4 else 0)
    if key in _clock_offsets:
        return _clock_offsets[key]
    out = ctypes.c_int()
    with LOCK:
        r = lib().xel_clock_offset(zone, clock, key[2], ctypes.byref(out))
    found = out.value if r == 0 else None
    if len(_clock_offsets) < 65536:
        _clock_offsets[key] = found
    return found


def zone_name(zone: int) -> str:
    """The library's name of a ZoneValue ("US Central (+6)"), or ""."""
    out = text_buffer()
    with LOCK:
        r = lib().xel_zone_name(zone, out, len(out))
    return decode(out).strip() if r == 0 else ""


def zone_abbreviation(zone: int, clock: int) -> str:
    """The library's abbreviation of a clock type on a zone ("CDT")."""
    out = text_buffer()
    with LOCK:
        lib().xel_zone_type_abbreviation(zone, clock, out, len(out))
    return decode(out).rstrip()


# -- answers of a data set -----------------------------------------------------

def place_changes(session: "Session", country: int, city: int, last_year: int) -> Tuple[List[Any], bool]:
    """The rows of xel_place_changes for a place and whether they are
    complete (False: the changes table was full)."""
    capacity = CHANGE_ROWS + 2  # the table's rows and the row of local mean time before them
    out = sized_array(XelChange, capacity)
    complete = ctypes.c_int(1)

    def ask() -> int:
        return int(lib().xel_place_changes(country, city, last_year, out, capacity, ctypes.byref(complete)))
    n = session.call(ask)
    if n == NO_DATA_SET:
        raise NoAnswer("the data set has no time tables", n)
    if n < 0:
        return [], True
    return [out[i] for i in range(min(n, capacity))], bool(complete.value)


def other_name_records(country: int) -> Dict[int, int]:
    """{city index of an other name's record: index of its main-name record}
    of a catalogue entry (xel_other_names; lock held by the caller)."""
    n = lib().xel_other_names(country, None, None, 0)
    if n <= 0:
        return {}
    cities, mains = (ctypes.c_int * n)(), (ctypes.c_int * n)()
    n = min(n, lib().xel_other_names(country, cities, mains, n))
    return dict(zip(cities[:n], mains[:n]))


# -- settings: the library's, for the whole process --------------------------

SETTERS = {"abbreviations": "xel_set_return_abbreviations", "dup_flag": "xel_set_dup_return_flag",
           "illinois": "xel_set_illinois_treatment", "half_hour_dst": "xel_set_half_hour_dst"}
_settings: Dict[str, int] = {name: 0 for name in SETTERS}


def set_option(name: str, value: bool) -> None:
    if name not in SETTERS:
        raise ValueError("no such setting: %r (one of %s)" % (name, ", ".join(SETTERS)))
    with LOCK:
        getattr(lib(), SETTERS[name])(1 if value else 0)
        _settings[name] = 1 if value else 0


def restore_clock_settings(settings: Tuple[int, int]) -> Tuple[int, int]:
    """Puts back clock settings that clock_settings() gave; the ones in force
    before, for a second call to restore them."""
    before = clock_settings()
    for name, value in zip(("illinois", "half_hour_dst"), settings):
        set_option(name, bool(value))
    return before


def all_settings() -> Tuple[int, ...]:
    """Every setting, in the order of SETTERS (they all change place answers)."""
    return tuple(_settings[name] for name in SETTERS)


def clock_settings() -> Tuple[int, int]:
    """The settings that change clock answers (Illinois, half-hour daylight)."""
    return (_settings["illinois"], _settings["half_hour_dst"])


# -- sessions: the loaded state ----------------------------------------------

_loaded: Optional[Tuple[str, str]] = None  # the (data, personal) folders the library holds
_sessions: Dict[Tuple[str, str], "Session"] = {}
_clock_answers: Dict[str, Dict[Tuple[Any, ...], Any]] = {}


class Session:
    """One (data folder, personal folder) pair and what is cached for it.
    Shared by every Atlas of the same pair (see session())."""

    def __init__(self, data: str, personal: str):
        self.data = data
        self.personal = personal
        self.format = 0
        # Clock answers, keyed by the question and the clock settings: they
        # hang on the data set alone, so sessions over one set share them.
        self.local_times: Dict[Tuple[Any, ...], Any] = _clock_answers.setdefault(data, {})
        # Place readings of texts, keyed by the text and the settings; they
        # hang on the personal atlas too, and are forgotten when it changes.
        self.readings: Dict[Tuple[Any, ...], Any] = {}

    def __repr__(self) -> str:
        return "<xelatlas session %s | %s>" % (self.data, self.personal)

    def __reduce__(self) -> Tuple[Any, ...]:
        # Pickled as its folders: unpickled, it is the process's session of
        # them (its caches are not carried along).
        return (session, (self.data, self.personal))

    def ensure(self, personal_matters: bool = True) -> None:
        """Loads this session's folders unless the library holds them (lock
        held by the caller). With personal_matters=False a library holding
        the same data folder with another personal folder is left as it is:
        the question reads the data set only."""
        global _loaded
        if _loaded == (self.data, self.personal):
            return
        if not personal_matters and _loaded is not None and _loaded[0] == self.data:
            return
        _loaded = None
        fmt = check_text(lib().xel_set_paths(encode(self.data), encode(self.personal)))
        if fmt <= 0:
            raise NoDataSet("no data set could be loaded from %s" % self.data)
        self.format = fmt
        _loaded = (self.data, self.personal)

    def call(self, fn: Callable[[], Any], personal_matters: bool = True) -> Any:
        """fn() under the lock, with this session's folders loaded."""
        with LOCK:
            self.ensure(personal_matters)
            return fn()

def session(data: str, personal: str) -> Session:
    """The one Session of a (data, personal) pair."""
    with LOCK:
        key = (data, personal)
        found = _sessions.get(key)
        if found is None:
            found = _sessions[key] = Session(data, personal)
        return found
