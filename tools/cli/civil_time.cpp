#include "cli/civil_time.h"

#include <xelatlas_c.h>

#include <cstdio>
#include <cstring>

namespace xelcli {
namespace {

using namespace std::chrono;

// Exactly `digits` decimal digits at `pos`; advances `pos`.
bool ReadNumber(std::string_view text, std::size_t& pos, std::size_t digits, int& out) {
  if (pos + digits > text.size()) return false;
  int value = 0;
  for (std::size_t i = pos; i < pos + digits; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  out = value;
  pos += digits;
  return true;
}

bool Expect(std::string_view text, std::size_t& pos, char c) {
  if (pos >= text.size() || text[pos] != c) return false;
  ++pos;
  return true;
}

// A date at `pos`: four-digit year, two-digit month and day.
year_month_day ReadDate(std::string_view text, std::size_t& pos) {
  int y = 0, m = 0, d = 0;
  if (!ReadNumber(text, pos, 4, y) || !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, m) ||
      !Expect(text, pos, '-') || !ReadNumber(text, pos, 2, d)) {
    throw BadDateTime("date must be YYYY-MM-DD: \"" + std::string(text) + "\"");
  }
  if (y < XEL_FIRST_YEAR || y > XEL_LAST_YEAR) {
    throw BadDateTime("year must be from " + std::to_string(XEL_FIRST_YEAR) + " to " + std::to_string(XEL_LAST_YEAR) +
                      ": \"" + std::string(text) + "\"");
  }
  year_month_day ymd{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) throw BadDateTime("no such date: \"" + std::string(text) + "\"");
  return ymd;
}

void ReadClock(std::string_view text, std::size_t& pos, LocalDateTime& t) {
  int h = 0, mi = 0, s = 0;
  bool ok = ReadNumber(text, pos, 2, h) && Expect(text, pos, ':') && ReadNumber(text, pos, 2, mi);
  if (ok && pos < text.size() && text[pos] == ':') ok = Expect(text, pos, ':') && ReadNumber(text, pos, 2, s);
  if (!ok || pos != text.size() || h > 23 || mi > 59 || s > 59) {
    throw BadDateTime("time must be HH:MM on the 24-hour clock: \"" + std::string(text) + "\"");
  }
  t.hour = h;
  t.minute = mi;
  t.second = s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

year_month_day ParseDate(std::string_view text) {
  std::size_t pos = 0;
  year_month_day ymd = ReadDate(text, pos);
  if (pos != text.size()) throw BadDateTime("date must be YYYY-MM-DD: \"" + std::string(text) + "\"");
  return ymd;
}

void ParseClockTime(std::string_view text, LocalDateTime& t) {
  std::size_t pos = 0;
  ReadClock(text, pos, t);
}

LocalDateTime ParseLocalDateTime(std::string_view raw) {
  std::string_view text = Trim(raw);
  LocalDateTime t;
  std::size_t pos = 0;
  t.date = ReadDate(text, pos);
  if (pos == text.size()) return t;
  if (text[pos] != ' ' && text[pos] != 'T') {
    throw BadDateTime("date and time must be YYYY-MM-DD HH:MM: \"" + std::string(text) + "\"");
  }
  std::string_view clock = Trim(text.substr(pos + 1));
  std::size_t at = 0;
  ReadClock(clock, at, t);
  return t;
}

int CalendarModeOption(std::string_view text) {
  if (text.empty()) return XEL_CALENDAR_DEFAULT;
  if (text == "auto") return XEL_CALENDAR_AUTO;
  if (text == "julian") return XEL_CALENDAR_JULIAN;
  if (text == "gregorian") return XEL_CALENDAR_GREGORIAN;
  throw BadDateTime("--calendar must be auto, julian or gregorian: \"" + std::string(text) + "\"");
}

namespace {

bool HasLetter(std::string_view text) {
  for (char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

// The day of a part as "21 December 1699 (Julian)".
std::string DayText(const XelCalendarDay& day) {
  static const char* const kCalendars[] = {"", "Gregorian", "Julian", "French Republican", "Hebrew",
                                           "", "", "", "Swedish"};
  char buf[96];
  const char* name = day.calendar >= 0 && day.calendar <= 8 ? kCalendars[day.calendar] : "";
  if (*name == '\0') return "";  // a calendar the library does not convert: no date to show
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d (%s)", day.year, day.month, day.day, name);
  return buf;
}

}  // namespace

DateReading ReadDateAt(std::string_view raw, int calendarMode, int entry, bool dateOnly) {
  const std::string_view text = Trim(raw);
  DateReading reading;
  // Not zeroed here: the library fills the whole struct (1.1 kB) on every
  // call, and it is read only after one.
  XelDate date;
  date.size = sizeof date;
  int result = 0;
  try {
    // An ISO date keeps the tool's own checks and their messages; the
    // library then reads its day in the calendar asked for at the place.
    if (dateOnly) {
      reading.local.date = ParseDate(text);
    } else {
      reading.local = ParseLocalDateTime(text);
    }
    // "YYYY-MM-DD" (the year has four digits: ReadDate keeps it within
    // XEL_FIRST_YEAR to XEL_LAST_YEAR).
    char day[16];
    const int y = static_cast<int>(reading.local.date.year());
    const unsigned m = static_cast<unsigned>(reading.local.date.month());
    const unsigned d = static_cast<unsigned>(reading.local.date.day());
    const char text[] = {static_cast<char>('0' + y / 1000 % 10), static_cast<char>('0' + y / 100 % 10),
                         static_cast<char>('0' + y / 10 % 10),   static_cast<char>('0' + y % 10),
                         '-',
                         static_cast<char>('0' + m / 10),         static_cast<char>('0' + m % 10),
                         '-',
                         static_cast<char>('0' + d / 10),         static_cast<char>('0' + d % 10),
                         '\0'};
    std::memcpy(day, text, sizeof text);
    result = xel_parse_date_at(day, calendarMode, entry, &date);
  } catch (const BadDateTime&) {
    // Not an ISO date: a GEDCOM one, read whole by the library (its time of
    // day included). A text of neither form keeps the ISO message unless it
    // has letters, whose reason (a misspelt month, a keyword) the library
    // gives.
    // A text that begins as an ISO date ("2023-02-30") keeps the ISO reason.
    if (text.size() >= 5 && text[4] == '-' && !HasLetter(text.substr(0, 4))) throw;
    const std::string whole(text);
    result = xel_parse_date_at(whole.c_str(), calendarMode, entry, &date);
    if (result == XEL_DATE_SYNTAX && !HasLetter(text)) throw;
    if (result == XEL_DATE_OK) {
      reading.iso = date.iso == 1;
      if (date.utcTime == 1) throw BadDateTime("the time is in UTC (Z), not a local time: \"" + whole + "\"");
      const XelCalendarDay& g = date.first.gregorian;
      if (g.year < XEL_FIRST_YEAR || g.year > XEL_LAST_YEAR) {
        throw BadDateTime("year must be from " + std::to_string(XEL_FIRST_YEAR) + " to " +
                          std::to_string(XEL_LAST_YEAR) + ": \"" + whole + "\"");
      }
      reading.local.date = year_month_day{year{g.year}, month{static_cast<unsigned>(g.month)},
                                          day{static_cast<unsigned>(g.day)}};
      if (date.hasTime == 1) {
        if (dateOnly) throw BadDateTime("the time of day goes in its own argument: \"" + whole + "\"");
        reading.local.hour = date.hour;
        reading.local.minute = date.minute;
        reading.local.second = date.second;
      }
    }
  }
  if (result == XEL_DATE_SYNTAX) {
    throw BadDateTime("date must be YYYY-MM-DD or a GEDCOM date (\"12 MAR 1890\"): " + std::string(date.message));
  }
  if (result != XEL_DATE_OK) throw BadDateTime(date.message);
  if (reading.iso) {
    const XelCalendarDay& g = date.first.gregorian;
    reading.local.date =
        year_month_day{year{g.year}, month{static_cast<unsigned>(g.month)}, day{static_cast<unsigned>(g.day)}};
  }
  // What is worth a warning line: the place wrote the day otherwise, the
  // Old Style year, a note of the calendar table, a dual year under the
  // Gregorian calendar, a calendar of the day not known. "No row for the
  // place" only when the rule of 1582 made the day a Julian one: for a later
  // day it changes nothing.
  int warnings = date.warnings & ~XEL_DATE_WARN_NO_REFORM_ROW;
  if ((date.warnings & XEL_DATE_WARN_NO_REFORM_ROW) != 0 && date.first.written.calendar == XEL_CAL_JULIAN) {
    warnings |= XEL_DATE_WARN_NO_REFORM_ROW;
  }
  if (warnings != 0) reading.warning = date.message;
  const XelCalendarDay& local = date.first.local;
  const XelCalendarDay& g = date.first.gregorian;
  const bool gregorianShown =
      local.calendar == XEL_CAL_GREGORIAN && local.year == g.year && local.month == g.month && local.day == g.day;
  if ((date.warnings & XEL_DATE_WARN_LOCAL_DIFFERS) != 0 && local.calendar != XEL_CAL_NONE && !gregorianShown) {
    reading.writtenThen = DayText(date.first.local);  // empty for a calendar not converted
  }
  return reading;
}

std::string LocalText(const LocalDateTime& t) {
  char buf[48];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(t.date.year()),
                        static_cast<unsigned>(t.date.month()), static_cast<unsigned>(t.date.day()));
  if (t.HasTime()) {
    n += std::snprintf(buf + n, sizeof buf - n, " %02d:%02d", t.hour, t.minute);
    if (t.second != 0) std::snprintf(buf + n, sizeof buf - n, ":%02d", t.second);
  }
  return buf;
}

std::string UtcTableText(UtcInstant instant) {
  sys_days day = floor<days>(instant);
  year_month_day ymd{day};
  hh_mm_ss<seconds> hms{instant - day};
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return buf;
}

std::string UtcText(UtcInstant instant) {
  std::string s = UtcTableText(instant);
  s[10] = 'T';
  return s + "Z";
}

int CurrentYear() {
  return static_cast<int>(year_month_day{floor<days>(system_clock::now())}.year());
}

}  // namespace xelcli
