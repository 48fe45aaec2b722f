"""The exceptions of the package: every failure of the library arrives as one
of these, with the library's result code and its reason in words."""
from typing import Any, Optional

__all__ = [
    "XelatlasError",
    "LibraryNotFound",
    "NoDataSet",
    "NotFound",
    "NoAnswer",
    "BadText",
    "BufferTooSmall",
    "PersonalAtlasError",
]

# Result codes of the C interface beyond those of the exports.
BAD_TEXT = -20
BUFFER_TOO_SMALL = -21
TEXT_TOO_LONG = -22


class XelatlasError(Exception):
    """Base class: ``code`` is the library's result code (None when the
    failure was found on the Python side), ``reason`` the text."""

    def __init__(self, reason: str, code: Optional[int] = None):
        super().__init__(reason)
        self.reason = reason
        self.code = code


class LibraryNotFound(XelatlasError, OSError):
    """The shared library libxelatlas.so could not be found or loaded."""


class NoDataSet(XelatlasError):
    """No data set was found, or the library has none loaded."""


class NotFound(XelatlasError, LookupError):
    """A part of a place text was not recognised. ``part`` says which
    ("country", "county", "city" or "place") and ``text`` what was typed
    there."""

    def __init__(self, reason: str, part: str, text: str, code: Optional[int] = None):
        super().__init__(reason, code)
        self.part = part
        self.text = text


class NoAnswer(XelatlasError):
    """The time tables give no answer for that place and moment."""


class BadText(XelatlasError, ValueError):
    """A text the library cannot take: too long for its limit (code -22),
    or not representable (code -20)."""


class BufferTooSmall(XelatlasError):
    """An answer longer than the package's buffers (not expected)."""


class PersonalAtlasError(XelatlasError):
    """The personal atlas could not be changed (file not writable, no such
    place, no personal atlas). ``place`` is the place an add kept in memory
    when only the file could not be written, else None."""

    place: Optional[Any] = None


def check_text(code: int) -> int:
    """Raises BadText or BufferTooSmall for the C interface's own codes;
    returns every other code unchanged."""
    if code == BAD_TEXT:
        raise BadText("the text is not valid UTF-8", code)
    if code == TEXT_TOO_LONG:
        raise BadText("the text is longer than the library takes", code)
    if code == BUFFER_TOO_SMALL:
        raise BufferTooSmall("an answer did not fit its buffer", code)
    return code
