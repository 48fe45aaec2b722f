"""Dates as records write them: ISO 8601 or GEDCOM ("12 MAR 1890",
"11 FEB 1731/32", "@#DJULIAN@ 2 SEP 1752"), read by the library
(xel_parse_date, xel_parse_date_at) in the calendar asked for or in the
calendar a place used that day, into Python's proleptic Gregorian dates."""
import datetime as _dt
from typing import TYPE_CHECKING, NamedTuple, Optional, Tuple

from . import _library as L
from .errors import XelatlasError

if TYPE_CHECKING:  # places imports this module
    from .places import Place

_MODES = {None: L.CALENDAR_DEFAULT, "auto": L.CALENDAR_AUTO, "julian": L.CALENDAR_JULIAN,
          "gregorian": L.CALENDAR_GREGORIAN}
_CALENDARS = {1: "gregorian", 2: "julian", 3: "french republican", 4: "hebrew", 8: "swedish"}


class DateError(XelatlasError, ValueError):
    """A date text that names no single day that existed (a month, a year,
    "ABT 1890", a range, a day the place skipped, a calendar not converted)
    or no date at all; the message is the library's reason, ``code`` its
    result (XEL_DATE_*)."""


class ParsedDate(NamedTuple):
    """One day read: ``moment`` is a naive datetime.datetime on the
    proleptic Gregorian calendar (midnight when ``has_time`` is False);
    ``written_then`` the day as the place wrote it then when that differs
    (calendar name, year, month, day), else None; ``warning`` the library's
    sentence when it warns, else None; ``message`` its sentence always."""
    moment: _dt.datetime
    has_time: bool
    written_then: Optional[Tuple[str, int, int, int]]
    warning: Optional[str]
    message: str


def parse_date(text: str, calendar: Optional[str] = None, place: Optional["Place"] = None) -> ParsedDate:
    """Reads ``text`` at ``place`` (a Place, or None) in ``calendar``:
    "auto" (the calendar the place used that day; the default for GEDCOM
    dates), "julian" or "gregorian" (the default for ISO dates); None takes
    those defaults. Raises DateError with the reason."""
    if calendar not in _MODES:
        raise ValueError("calendar must be 'auto', 'julian', 'gregorian' or None, not %r" % (calendar,))
    if not isinstance(text, str):
        raise TypeError("a date text must be a str, not %s" % type(text).__name__)
    date = L.XelDate()
    encoded = text.encode("utf-8")
    if place is None:
        with L.LOCK:
            result = int(L.lib().xel_parse_date_at(encoded, _MODES[calendar], -1, date))
    else:
        # The place's catalogue entry, in the data set it comes from.
        entry = place.country_index
        own = place._own_session()
        result = int(own.call(lambda: L.lib().xel_parse_date_at(encoded, _MODES[calendar], entry, date),
                              personal_matters=False))
    message = date.message.decode("utf-8", "replace")
    if result != L.DATE_OK:
        raise DateError(message, result)
    if date.utcTime:
        raise DateError("the time is in UTC (Z), not a local time: %r" % text)
    g = date.first.gregorian
    if not 1 <= g.year <= 9999:
        raise DateError("Python's dates hold the years 1 to 9999: %r" % text)
    moment = _dt.datetime(g.year, g.month, g.day, date.hour, date.minute, date.second) if date.hasTime else \
        _dt.datetime(g.year, g.month, g.day)
    local = date.first.local
    written = None
    if date.warnings & L.DATE_WARN_LOCAL_DIFFERS and local.calendar in _CALENDARS and \
            (local.calendar, local.year, local.month, local.day) != (1, g.year, g.month, g.day):
        written = (_CALENDARS[local.calendar], local.year, local.month, local.day)
    return ParsedDate(moment, bool(date.hasTime), written, message if date.warnings else None, message)

