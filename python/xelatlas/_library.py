"""Finding and loading libxelatlas.so, and the C interface's signatures.

The library keeps one process-wide state and takes no locks, so every call
into it goes through LOCK (one re-entrant lock for the whole process).

Where the library is looked for, in order:
1. the file named by the environment variable XELATLAS_LIBRARY;
2. the build tree, when the package is used from the source tree
   (<source>/python/xelatlas): <source>/$XELATLAS_BUILD_DIR or <source>/build;
3. the installed library: libxelatlas.so.1 through the dynamic loader
   (ldconfig's folders, LD_LIBRARY_PATH), then ctypes.util.find_library.
"""
import ctypes
import ctypes.util
import os
import threading
from pathlib import Path
from typing import Optional

from . import _answers
from .errors import LibraryNotFound

LOCK = threading.RLock()

TEXT_CAPACITY = 256  # XEL_TEXT_CAPACITY: bytes that hold any text answer

_SOURCE_ROOT = Path(__file__).resolve().parent.parent.parent
_SONAME = "libxelatlas.so.1"

_c_int, _c_short, _c_char_p, _c_size_t = ctypes.c_int, ctypes.c_short, ctypes.c_char_p, ctypes.c_size_t
_int_p = ctypes.POINTER(ctypes.c_int)
_short_p = ctypes.POINTER(ctypes.c_short)
_buf = ctypes.c_char_p  # output buffers are passed as create_string_buffer objects

# name: (result type, argument types)
_SIGNATURES = {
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
}
# The answers layer: place reading, alternatives, local-time readings, IANA names.
_SIGNATURES.update(_answers.SIGNATURES)

_lib: Optional[ctypes.CDLL] = None
_lib_path: Optional[str] = None


def _build_tree_candidates():
    if not (_SOURCE_ROOT / "python" / "xelatlas").is_dir() or not (_SOURCE_ROOT / "include" / "xelatlas_c.h").is_file():
        return []
    names = [os.environ.get("XELATLAS_BUILD_DIR") or "", "build"]
    found = []
    for name in names:
        if name:
            candidate = (_SOURCE_ROOT / name / "libxelatlas.so") if not os.path.isabs(name) else Path(name) / "libxelatlas.so"
            if candidate.is_file():
                found.append(str(candidate))
    return found


def _load() -> ctypes.CDLL:
    global _lib, _lib_path
    explicit = os.environ.get("XELATLAS_LIBRARY")
    if explicit:
        candidates = [explicit]
    else:
        candidates = _build_tree_candidates() + [_SONAME]
        found = ctypes.util.find_library("xelatlas")
        if found:
            candidates.append(found)
    errors = []
    for candidate in candidates:
        try:
            lib = ctypes.CDLL(candidate)
        except OSError as e:
            errors.append("%s: %s" % (candidate, e))
            continue
        missing = [name for name in _SIGNATURES if not hasattr(lib, name)]
        if missing:
            errors.append("%s: an older library without %s" % (candidate, ", ".join(missing[:3])))
            continue
        for name, (restype, argtypes) in _SIGNATURES.items():
            fn = getattr(lib, name)
            fn.restype = restype
            fn.argtypes = argtypes
        _lib, _lib_path = lib, candidate
        return lib
    raise LibraryNotFound("libxelatlas.so not found; build it (bash scripts/run.sh), install the package, "
                          "or name the file in XELATLAS_LIBRARY. Tried: " + "; ".join(errors))


def lib() -> ctypes.CDLL:
    """The loaded library (loaded on first use)."""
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


def text_buffer():
    return ctypes.create_string_buffer(TEXT_CAPACITY)


def encode(text: Optional[str]) -> Optional[bytes]:
    """A Python text as the UTF-8 the C interface takes (None stays None)."""
    if text is None:
        return None
    if not isinstance(text, str):
        raise TypeError("expected a str, got %s" % type(text).__name__)
    return text.encode("utf-8", "surrogatepass")


def decode(buffer) -> str:
    return buffer.value.decode("utf-8", "replace")
