#!/usr/bin/env python3
"""The dates of the C interface from a Python host (ctypes), as the Python
package and other language hosts will call them: GEDCOM and ISO texts at
places, with Python's own proleptic Gregorian calendar (datetime.date) as
the oracle of the day numbers.

  dates_host.py --library LIBRARY
"""
import argparse
import ctypes
import datetime
import sys

TEXT_CAPACITY = 256
MESSAGE_CAPACITY = 512
EPOCH_ORDINAL = datetime.date(1970, 1, 1).toordinal()


class CalendarDay(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint), ("calendar", ctypes.c_int), ("year", ctypes.c_int), ("month", ctypes.c_int), ("day", ctypes.c_int)]


class DatePart(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint), ("precision", ctypes.c_int), ("written", CalendarDay), ("dualYear", ctypes.c_int),
                ("converted", ctypes.c_int), ("gregorian", CalendarDay), ("gregorianLast", CalendarDay),
                ("dayNumber", ctypes.c_longlong), ("lastDayNumber", ctypes.c_longlong), ("local", CalendarDay)]


class Date(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint), ("kind", ctypes.c_int), ("approximation", ctypes.c_int),
                ("calendarMode", ctypes.c_int), ("iso", ctypes.c_int), ("first", DatePart), ("last", DatePart),
                ("hasTime", ctypes.c_int), ("hour", ctypes.c_int), ("minute", ctypes.c_int),
                ("second", ctypes.c_int), ("hasSeconds", ctypes.c_int), ("utcTime", ctypes.c_int),
                ("warnings", ctypes.c_int), ("phrase", ctypes.c_char * TEXT_CAPACITY),
                ("area", ctypes.c_char * 64), ("message", ctypes.c_char * MESSAGE_CAPACITY)]


failures = 0


def check(condition, what):
    global failures
    if not condition:
        failures += 1
        print("FAIL:", what)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--library", required=True)
    args = parser.parse_args()
    lib = ctypes.CDLL(args.library)
    lib.xel_parse_date.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p,
                                   ctypes.POINTER(Date)]
    lib.xel_calendar_day_number.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_longlong)]

    def read(text, country=None, region=None, mode=0):
        date = Date()
        date.size = ctypes.sizeof(Date)
        result = lib.xel_parse_date(text.encode(), mode, country and country.encode(),
                                    region and region.encode(), ctypes.byref(date))
        return result, date

    # Washington's birth, Old Style, in Virginia.
    result, date = read("11 FEB 1731/32", "US", "VA")
    check(result == 0, "11 FEB 1731/32 is one day: %d %s" % (result, date.message))
    g = date.first.gregorian
    check((g.year, g.month, g.day) == (1732, 2, 22), "Washington's birth is 22 February 1732 (Gregorian)")
    check(date.first.dayNumber == datetime.date(1732, 2, 22).toordinal() - EPOCH_ORDINAL, "its day number")
    check(date.first.dualYear == 1732 and date.first.written.year == 1731, "the dual year as written")
    check(b"11 February 1731/32 (Julian)" in date.message, "the message shows the day as written")

    # Britain's missing days, refused with the reason; seconds kept.
    result, date = read("1752-09-05", "GB", mode=1)
    check(result == -43 and b"never existed" in date.message, "1752-09-05 never existed in Britain")
    result, date = read("1752-09-05T10:15:42", "GBR")
    check(result == 0 and date.warnings & 0x01, "the ISO date is Gregorian with the Julian day beside it")
    check((date.first.local.year, date.first.local.month, date.first.local.day) == (1752, 8, 25), "local day")
    check((date.hour, date.minute, date.second, date.hasSeconds) == (10, 15, 42, 1), "seconds are kept")

    # A phrase in UTF-8 comes back as written.
    result, date = read("INT 1 JAN 1900 (Neujahr in Zürich)")
    check(result == 0 and date.phrase.decode() == "Neujahr in Zürich", "the phrase in UTF-8")

    # Gregorian day numbers against Python's calendar, every 97th day.
    day = ctypes.c_longlong()
    for ordinal in range(1, datetime.date(9999, 12, 31).toordinal(), 97):
        d = datetime.date.fromordinal(ordinal)
        check(lib.xel_calendar_day_number(1, d.year, d.month, d.day, ctypes.byref(day)) == 0, str(d))
        if day.value != ordinal - EPOCH_ORDINAL:
            check(False, "day number of %s" % d)
            break
        result, date = read(d.isoformat())
        if result != 0 or date.first.dayNumber != day.value:
            check(False, "ISO %s: %d %s" % (d, result, date.message))
            break

    # A size below the struct's is refused and nothing is written.
    small = Date()
    small.size = ctypes.sizeof(Date) - 8
    check(lib.xel_parse_date(b"1890", 0, None, None, ctypes.byref(small)) == -30, "a small size is refused")
    check(small.message == b"", "nothing is written for a small size")

    print("%d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
