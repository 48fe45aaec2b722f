"""The answers layer of the C interface (include/xelatlas_c.h) as ctypes
structures and constants: place reading that forgives what people type,
alternatives, both readings of a repeated or skipped local time, IANA names.

The structures mirror the header field by field; any other Python host of
the library (the project's own tests among them) may import them from here
without loading the library: ``from xelatlas._answers import XelPlace``.
"""
import ctypes

TEXT_CAPACITY = 256     # XEL_TEXT_CAPACITY
MESSAGE_CAPACITY = 512  # XEL_MESSAGE_CAPACITY

# Results of the answers layer.
PLACE_NO_CITY = -1
PLACE_NO_COUNTRY = -2
PLACE_NO_PERSONAL = -3
PLACE_NO_COUNTY = -4
NO_DATA_SET = -5
TIME_NO_ANSWER = -1
OUT_OF_RANGE = -30
UNKNOWN = -31
OUT_OF_MEMORY = -32

# XelPlaceReading.missPart
PART_NONE, PART_CITY, PART_COUNTY, PART_COUNTRY = 0, 1, 2, 3
PART_NAMES = {PART_NONE: "place", PART_CITY: "city", PART_COUNTY: "county", PART_COUNTRY: "country"}

# XelLocalTime.kind and the fold argument.
TIME_ONCE, TIME_REPEATED, TIME_SKIPPED = 0, 1, 2
FOLD_LIBRARY, FOLD_EARLIER, FOLD_LATER = -1, 0, 1

# XelZone.kind
ZONE_OFFSET, ZONE_IANA, ZONE_NAME = 1, 2, 3

# The last year xel_local_time answers.
LAST_LOCAL_TIME_YEAR = 3000


class XelPlace(ctypes.Structure):
    _fields_ = [("city", ctypes.c_char * TEXT_CAPACITY), ("county", ctypes.c_char * TEXT_CAPACITY),
                ("country", ctypes.c_char * TEXT_CAPACITY), ("countryAbbreviation", ctypes.c_char * 16),
                ("countryIndex", ctypes.c_int), ("cityIndex", ctypes.c_int), ("fields", ctypes.c_int * 6),
                ("latitude", ctypes.c_int), ("longitude", ctypes.c_int), ("countyNumber", ctypes.c_int),
                ("populationRank", ctypes.c_int), ("population", ctypes.c_longlong),
                ("sameNameCount", ctypes.c_int), ("mainCityIndex", ctypes.c_int),
                ("mainName", ctypes.c_char * TEXT_CAPACITY)]


class XelPlaceReading(ctypes.Structure):
    _fields_ = [("place", XelPlace), ("alternativeCount", ctypes.c_int), ("candidateCount", ctypes.c_int),
                ("candidates", ctypes.c_int * 8), ("answeredBy", ctypes.c_int), ("countyGiven", ctypes.c_int),
                ("missPart", ctypes.c_int), ("missText", ctypes.c_char * TEXT_CAPACITY),
                ("message", ctypes.c_char * MESSAGE_CAPACITY)]


class XelClockReading(ctypes.Structure):
    _fields_ = [("offset", ctypes.c_int), ("clockType", ctypes.c_int), ("zone", ctypes.c_int),
                ("utc", ctypes.c_longlong), ("utcText", ctypes.c_char * 32), ("offsetText", ctypes.c_char * 16),
                ("abbreviation", ctypes.c_char * 16), ("libraryAbbreviation", ctypes.c_char * 8),
                ("libraryZoneName", ctypes.c_char * 32)]


class XelLocalTime(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("chosen", ctypes.c_int), ("library", ctypes.c_int),
                ("readings", XelClockReading * 2), ("ianaZone", ctypes.c_char * 64),
                ("ianaAbbreviations", ctypes.c_int)]


class XelZone(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int), ("zone", ctypes.c_int), ("timeTableCode", ctypes.c_int),
                ("offset", ctypes.c_int), ("name", ctypes.c_char * 64)]


class XelAnswersTables(ctypes.Structure):
    _fields_ = [("zones", ctypes.c_int), ("abbreviations", ctypes.c_int), ("ranks", ctypes.c_int),
                ("subdivisions", ctypes.c_int), ("otherNames", ctypes.c_int)]


_c_int, _c_char_p, _c_size_t = ctypes.c_int, ctypes.c_char_p, ctypes.c_size_t

# name: (result type, argument types)
SIGNATURES = {
    "xel_read_place": (_c_int, [_c_char_p, ctypes.POINTER(XelPlaceReading)]),
    "xel_place_at": (_c_int, [_c_int, _c_int, ctypes.POINTER(XelPlace)]),
    "xel_place_alternatives": (_c_int, [_c_int, _c_int, ctypes.POINTER(XelPlace), _c_int]),
    "xel_local_time": (_c_int, [_c_int] * 10 + [ctypes.POINTER(XelLocalTime)]),
    "xel_place_time": (_c_int, [ctypes.POINTER(XelPlace)] + [_c_int] * 6 + [ctypes.POINTER(XelLocalTime)]),
    "xel_iana_zone": (_c_int, [_c_int, _c_int, _c_int, _c_char_p, _c_size_t]),
    "xel_parse_zone": (_c_int, [_c_char_p, ctypes.POINTER(XelZone)]),
    "xel_zone_fits_longitude": (_c_int, [_c_int, _c_int, ctypes.POINTER(ctypes.c_int)]),
    "xel_format_offset": (_c_int, [_c_int, _c_char_p, _c_size_t]),
    "xel_answers_tables": (None, [ctypes.POINTER(XelAnswersTables)]),
}


def text(raw: bytes) -> str:
    """A text field of these structures as a Python str."""
    return raw.decode("utf-8", "replace")
