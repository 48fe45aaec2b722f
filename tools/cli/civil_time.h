// Local dates and times as people type them, and instants of universal
// time, on the proleptic Gregorian calendar of std::chrono.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace xelcli {

// Text that is no date or time; what() says what was expected.
struct BadDateTime : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

struct LocalDateTime {
  std::chrono::year_month_day date{};
  int hour = -1;  // -1: the time of day is unknown
  int minute = 0;
  int second = 0;

  bool HasTime() const { return hour >= 0; }
};

// "YYYY-MM-DD" on its own, of a year from XEL_FIRST_YEAR to XEL_LAST_YEAR
// (the years the library answers for); throws BadDateTime.
std::chrono::year_month_day ParseDate(std::string_view text);

// "HH:MM" or "HH:MM:SS" on the 24-hour clock into `t`; throws BadDateTime.
void ParseClockTime(std::string_view text, LocalDateTime& t);

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]" or "YYYY-MM-DDTHH:MM[:SS]"; throws
// BadDateTime.
LocalDateTime ParseLocalDateTime(std::string_view text);

// The --calendar option of time and batch: "auto", "julian" or "gregorian"
// into XEL_CALENDAR_AUTO, _JULIAN or _GREGORIAN; an empty text (not given)
// is XEL_CALENDAR_DEFAULT (GEDCOM dates in the place's calendar of the day,
// ISO dates Gregorian). Throws BadDateTime for another text.
int CalendarModeOption(std::string_view text);

// A date read at a place by the library (xel_parse_date_at).
struct DateReading {
  LocalDateTime local;      // the proleptic Gregorian day, and the time given
  bool iso = true;          // written YYYY-MM-DD (else a GEDCOM date)
  std::string writtenThen;  // the day as the place wrote it then, when that differs
                            // ("21 December 1699 (Julian)"), else empty
  std::string warning;      // the library's sentence when it warns, else empty
};

// Reads a date text at catalogue entry `entry` (-1: no place) in
// calendarMode: "YYYY-MM-DD[ HH:MM[:SS]]" (only the date with dateOnly), or
// a GEDCOM date ("12 MAR 1890", "11 FEB 1731/32", "@#DJULIAN@ 2 SEP 1752",
// "12 MAR 1890 12:00:30"). Throws BadDateTime with the reason when it names
// no single day (a month, a year, "ABT 1890", a range), no day that
// existed there, or no date at all.
DateReading ReadDateAt(std::string_view text, int calendarMode, int entry, bool dateOnly = false);

// "YYYY-MM-DD HH:MM" (":SS" when the seconds are not zero); the date alone
// when the time of day is unknown.
std::string LocalText(const LocalDateTime& t);

using UtcInstant = std::chrono::sys_seconds;

// "YYYY-MM-DDTHH:MM:SSZ".
std::string UtcText(UtcInstant instant);

// "YYYY-MM-DD HH:MM:SS" (for tables headed UTC).
std::string UtcTableText(UtcInstant instant);

// The current year of the system clock, in UTC.
int CurrentYear();

}  // namespace xelcli
