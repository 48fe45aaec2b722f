// Reading a date in its calendar or in the calendar of the day at a place
// (see date_reading.h).
#include "dates/date_reading.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "common/text.h"

namespace xel::dates {
namespace {

int CalendarCode(Calendar calendar) { return static_cast<int>(calendar); }

XelCalendarDay Day(Calendar calendar, const Ymd& date) {
  return CalendarDay(CalendarCode(calendar), date.year, date.month, date.day);
}

// "11 February 1732", "44 BCE" style text of a date (astronomical years
// shown as BCE), with the precision given.
void DateText(Calendar calendar, const Ymd& date, Precision precision, char* out, std::size_t size) {
  char year[24];
  if (calendar == Calendar::kFrench) {
    std::snprintf(year, sizeof year, "year %d of the Republic", date.year);
  } else if (date.year <= 0) {
    std::snprintf(year, sizeof year, "%d BCE", 1 - date.year);
  } else {
    std::snprintf(year, sizeof year, "%d", date.year);
  }
  const char* month = MonthName(calendar, date.year, date.month);
  if (precision == Precision::kDay) {
    std::snprintf(out, size, "%d %s %s", date.day, month, year);
  } else if (precision == Precision::kMonth) {
    std::snprintf(out, size, "%s %s", month, year);
  } else {
    std::snprintf(out, size, "%s", year);
  }
}

// The same with the calendar's name in parentheses.
void DateWithCalendar(Calendar calendar, const Ymd& date, char* out, std::size_t size) {
  char text[64];
  DateText(calendar, date, Precision::kDay, text, sizeof text);
  std::snprintf(out, size, "%s (%s)", text, CalendarName(calendar));
}

// What reading one written day gave.
struct DayReading {
  int status = XEL_DATE_OK;
  Calendar calendar = Calendar::kNone;
  long long dayNumber = 0;
};

struct Context {
  int mode;                // XEL_CALENDAR_AUTO, _JULIAN or _GREGORIAN
  const ReformRow* row;    // the row in force (the default rule when none), or nullptr without a place
  bool placeGiven;
  bool regionGiven;
  char* message;
  std::size_t messageSize;
};

void Say(const Context& c, const char* text) { CopyText(c.message, c.messageSize, text); }

template <typename... Args>
void SayF(const Context& c, const char* format, Args... args) {
  std::snprintf(c.message, c.messageSize, format, args...);
}

// The calendar a written day of the Julian/Gregorian family is read in
// under auto at the row's place: kJulian, kGregorian, or a failure with the
// reason said when report is true.
int AutoCalendar(const Context& c, const Ymd& date, Calendar* calendar, bool report) {
  const ReformRow& row = *c.row;
  for (const CalendarEra& era : row.eras) {
    if (era.calendar == Calendar::kSwedish && CompareYmd(date, era.from) >= 0 && CompareYmd(date, era.until) <= 0) {
      if (report) {
        SayF(c, "%s used its own calendar from 1 March 1700 to 30 February 1712, one day ahead of the Julian, "
                "which is not converted: give the calendar to read the date in the Julian or Gregorian one.",
             row.area);
      }
      return XEL_DATE_OTHER_CALENDAR;
    }
  }
  if (row.before == Calendar::kOther) {
    if (CompareYmd(date, row.firstNew) < 0) {
      if (report) {
        char first[64];
        DateText(Calendar::kGregorian, row.firstNew, Precision::kDay, first, sizeof first);
        SayF(c, "%s used %s before %s, which the library does not convert: give the calendar to read the date "
                "as a Gregorian or Julian one.",
             row.area, row.otherCalendar, first);
      }
      return XEL_DATE_OTHER_CALENDAR;
    }
    *calendar = Calendar::kGregorian;
    return XEL_DATE_OK;
  }
  if (CompareYmd(date, row.lastOld) <= 0) {
    *calendar = Calendar::kJulian;
    return XEL_DATE_OK;
  }
  if (CompareYmd(date, row.firstNew) >= 0) {
    *calendar = Calendar::kGregorian;
    return XEL_DATE_OK;
  }
  if (report) {
    char last[128], first[128], day[64];
    DateWithCalendar(Calendar::kJulian, row.lastOld, last, sizeof last);
    DateWithCalendar(Calendar::kGregorian, row.firstNew, first, sizeof first);
    DateText(Calendar::kGregorian, date, Precision::kDay, day, sizeof day);
    if (row.exact) {
      SayF(c, "%s never existed in %s: %s was followed by %s.", day, row.area, last, first);
    } else {
      SayF(c, "The parts of %s changed from the Julian to the Gregorian calendar on different days between %s "
              "and %s: give the region or the calendar to read %s.",
           row.area, last, first, day);
    }
  }
  return row.exact ? XEL_DATE_NEVER_EXISTED : XEL_DATE_REGION_NEEDED;
}

// Reads one written day (a full date) in calendar (kNone: by the mode).
DayReading ReadDay(const Context& c, Calendar calendar, const Ymd& date, bool report) {
  DayReading reading;
  if (calendar == Calendar::kNone) {
    if (c.mode == XEL_CALENDAR_JULIAN) {
      calendar = Calendar::kJulian;
    } else if (c.mode == XEL_CALENDAR_GREGORIAN) {
      calendar = Calendar::kGregorian;
    } else {
      reading.status = AutoCalendar(c, date, &calendar, report);
      if (reading.status != XEL_DATE_OK) return reading;
    }
  }
  reading.calendar = calendar;
  const DayStatus status = DayNumberOf(calendar, date, &reading.dayNumber);
  if (status == DayStatus::kOk) return reading;
  if (status == DayStatus::kOutOfUse) {
    reading.status = XEL_DATE_NOT_CONVERTED;
    if (report) {
      Say(c, "The French Republican calendar is converted for the days it was used: years II to XIV (to 10 "
             "Nivose XIV, 31 December 1805) and the Paris Commune's 16 Floreal to 3 Prairial LXXIX (6 to 23 May "
             "1871).");
    }
  } else {
    reading.status = XEL_DATE_NO_SUCH_DAY;
    if (report) {
      if (date.month < 1 || date.month > MonthsInYear(calendar, date.year) ||
          DaysInMonth(calendar, date.year, date.month) == 0) {
        SayF(c, "The %s calendar has no month %d in year %d.", CalendarName(calendar), date.month, date.year);
      } else {
        char text[96];
        std::snprintf(text, sizeof text, "%s %d", MonthName(calendar, date.year, date.month), date.year);
        SayF(c, "%s has %d days in the %s calendar, not %d.", text, DaysInMonth(calendar, date.year, date.month),
             CalendarName(calendar), date.day);
      }
    }
  }
  return reading;
}

// The place's own writing of a day: its calendar of the day.
XelCalendarDay LocalDay(const ReformRow& row, long long dayNumber) {
  XelCalendarDay none{};
  for (const CalendarEra& era : row.eras) {
    if (era.calendar == Calendar::kFrench) {
      long long from = 0, until = 0;
      DayNumberOf(Calendar::kGregorian, era.from, &from);
      DayNumberOf(Calendar::kGregorian, era.until, &until);
      Ymd french;
      if (dayNumber >= from && dayNumber <= until && DateOf(Calendar::kFrench, dayNumber, &french)) {
        return Day(Calendar::kFrench, french);
      }
    } else if (era.calendar == Calendar::kSwedish) {
      // Swedish 1 March 1700 was Julian 29 February 1700; Swedish 30
      // February 1712 was Julian 29 February 1712.
      long long from = 0, until = 0;
      DayNumberOf(Calendar::kJulian, {1700, 2, 29}, &from);
      DayNumberOf(Calendar::kJulian, {1712, 2, 29}, &until);
      if (dayNumber >= from && dayNumber <= until) {
        if (dayNumber == until) return CalendarDay(CalendarCode(Calendar::kSwedish), 1712, 2, 30);
        Ymd next;
        DateOf(Calendar::kJulian, dayNumber + 1, &next);
        return Day(Calendar::kSwedish, next);
      }
    }
  }
  long long firstNew = 0;
  DayNumberOf(Calendar::kGregorian, row.firstNew, &firstNew);
  if (dayNumber >= firstNew) {
    Ymd g;
    return DateOf(Calendar::kGregorian, dayNumber, &g) ? Day(Calendar::kGregorian, g) : none;
  }
  if (row.before == Calendar::kOther) return CalendarDay(CalendarCode(Calendar::kOther), 0, 0, 0);
  long long lastOld = 0;
  DayNumberOf(Calendar::kJulian, row.lastOld, &lastOld);
  if (dayNumber > lastOld) return none;  // between the changes of the area's parts
  Ymd j;
  return DateOf(Calendar::kJulian, dayNumber, &j) ? Day(Calendar::kJulian, j) : none;
}

struct Warnings {
  int bits = 0;
  char text[XEL_MESSAGE_CAPACITY] = {};
  void Add(int bit, const char* sentence) {
    if ((bits & bit) != 0) return;
    bits |= bit;
    if (text[0] != '\0') AppendText(text, sizeof text, "; ");
    AppendText(text, sizeof text, sentence);
  }
};

bool IsRomanFamily(Calendar calendar) {
  return calendar == Calendar::kNone || calendar == Calendar::kGregorian || calendar == Calendar::kJulian;
}

// Reads one part of a date value into *out. Returns an XEL_DATE_* result.
int ReadPart(const Context& c, const WrittenDate& written, XelDatePart* out, Warnings* warnings) {
  out->precision = static_cast<int>(written.precision);
  out->written = CalendarDay(CalendarCode(written.calendar), written.year, written.month, written.day);
  out->dualYear = written.dualYear;
  if (written.calendar == Calendar::kRoman) {
    Say(c, "The calendar escape @#DROMAN@ is reserved by GEDCOM without rules, so the date cannot be converted.");
    return XEL_DATE_NOT_CONVERTED;
  }
  if (written.calendar == Calendar::kUnknown) {
    Say(c, "The calendar escape @#DUNKNOWN@ says the calendar is not known, so the date cannot be converted.");
    return XEL_DATE_NOT_CONVERTED;
  }
  if (written.year < kMinYear || written.year > kMaxYear) {
    Say(c, "Years are converted from 9999 BCE to 9999.");
    return XEL_DATE_NOT_CONVERTED;
  }
  Calendar calendar = written.calendar;
  int year = written.year;
  if (written.dualYear != 0) {
    if (!IsRomanFamily(calendar)) {
      Say(c, "A dual year (1731/32) belongs to a Julian date, not to the French Republican or Hebrew calendar.");
      return XEL_DATE_SYNTAX;
    }
    if (written.precision == Precision::kYear || written.month > 3 ||
        (written.month == 3 && written.precision == Precision::kDay && written.day > 24)) {
      Say(c, "A dual year (1731/32) belongs to a date from 1 January to 24 March, when the Old Style year had "
             "not yet changed.");
      return XEL_DATE_SYNTAX;
    }
    // The New Style year; the day is a Julian (Old Style) one unless the text
    // names the Gregorian calendar itself.
    year = written.dualYear;
    if (calendar == Calendar::kGregorian) {
      warnings->Add(XEL_DATE_WARN_DUAL_YEAR_GREGORIAN,
                    "a dual year usually marks a Julian (Old Style) date, but the text names the Gregorian calendar");
    } else {
      calendar = Calendar::kJulian;
    }
  }
  // The first and last written days the part covers.
  DayReading first, last;
  Ymd firstDay{year, written.month, written.day};
  Ymd lastDay = firstDay;
  if (written.precision == Precision::kDay) {
    first = ReadDay(c, calendar, firstDay, true);
    if (first.status != XEL_DATE_OK) return first.status;
    last = first;
  } else {
    // A month or a year: every day it holds is read; days the place skipped
    // are left out, and a day that cannot be read at all fails the part.
    const Calendar family = calendar == Calendar::kNone ? Calendar::kGregorian : calendar;
    if (MonthsInYear(family, year) == 0) {
      // A year the calendar does not have: the first day's reason says why.
      return ReadDay(c, calendar, Ymd{year, 1, 1}, true).status;
    }
    const int firstMonth = written.precision == Precision::kMonth ? written.month : 1;
    int lastMonth = written.precision == Precision::kMonth ? written.month : MonthsInYear(family, year);
    if (written.precision == Precision::kMonth && (written.month < 1 || written.month > 13)) lastMonth = 0;
    bool any = false;
    int firstFailure = XEL_DATE_OK;
    Ymd failedDay{};
    Calendar failedCalendar = calendar;
    for (int m = firstMonth; m <= lastMonth; ++m) {
      // The longest the month can be in either calendar of the family.
      int days = DaysInMonth(family, year, m);
      if (calendar == Calendar::kNone) {
        const int julian = DaysInMonth(Calendar::kJulian, year, m);
        if (julian > days) days = julian;
      }
      for (int d = 1; d <= days; ++d) {
        const Ymd day{year, m, d};
        const DayReading r = ReadDay(c, calendar, day, false);
        if (r.status == XEL_DATE_OK) {
          if (!any) first = r, firstDay = day;
          last = r;
          lastDay = day;
          any = true;
        } else if (r.status == XEL_DATE_OTHER_CALENDAR || r.status == XEL_DATE_REGION_NEEDED) {
          ReadDay(c, calendar, day, true);
          return r.status;
        } else if (firstFailure == XEL_DATE_OK && !(r.status == XEL_DATE_NO_SUCH_DAY && d > 28)) {
          firstFailure = r.status;
          failedDay = day;
          failedCalendar = calendar;
        }
      }
    }
    if (!any) {
      if (firstFailure == XEL_DATE_OK) {
        SayF(c, "The %s calendar has no month %d.", CalendarName(family), written.month);
        return XEL_DATE_NO_SUCH_DAY;
      }
      ReadDay(c, failedCalendar, failedDay, true);
      return firstFailure;
    }
  }
  out->converted = 1;
  out->written.calendar = CalendarCode(first.calendar);
  Ymd g;
  DateOf(Calendar::kGregorian, first.dayNumber, &g);
  out->gregorian = Day(Calendar::kGregorian, g);
  DateOf(Calendar::kGregorian, last.dayNumber, &g);
  out->gregorianLast = Day(Calendar::kGregorian, g);
  out->dayNumber = first.dayNumber;
  out->lastDayNumber = last.dayNumber;
  // How the place wrote the first day then.
  // A place without a row of its own gets no local writing: the rule of
  // 1582 read the date, but says nothing of how the place wrote it.
  if (c.row != nullptr && c.placeGiven && c.row != &DefaultReform()) {
    out->local = LocalDay(*c.row, first.dayNumber);
    const bool sameDay = out->local.calendar == CalendarCode(first.calendar) && out->local.year == firstDay.year &&
                         out->local.month == firstDay.month && out->local.day == firstDay.day;
    if (out->local.calendar == XEL_CAL_NONE) {
      char sentence[160];
      std::snprintf(sentence, sizeof sentence, "the calendar of %s on that day is not known for all its parts",
                    c.row->area);
      warnings->Add(XEL_DATE_WARN_LOCAL_UNKNOWN, sentence);
    } else if (out->local.calendar == XEL_CAL_OTHER) {
      char sentence[200];
      std::snprintf(sentence, sizeof sentence, "%s then wrote that day in %s", c.row->area, c.row->otherCalendar);
      warnings->Add(XEL_DATE_WARN_LOCAL_DIFFERS, sentence);
    } else if (!sameDay && written.precision == Precision::kDay) {
      char local[128], sentence[256];
      const Calendar localCalendar = static_cast<Calendar>(out->local.calendar);
      DateWithCalendar(localCalendar, Ymd{out->local.year, out->local.month, out->local.day}, local, sizeof local);
      std::snprintf(sentence, sizeof sentence, "%s wrote that day %s", c.row->area, local);
      warnings->Add(XEL_DATE_WARN_LOCAL_DIFFERS, sentence);
    }
  }
  // Where the year began on 25 March, a day of 1 January to 24 March
  // without a dual year may carry the year before (Old Style).
  const ReformRow* row = c.row;
  if (row != nullptr && c.placeGiven && written.dualYear == 0 && first.calendar == Calendar::kJulian &&
      row->yearStartsJanuary > 0 && year < row->yearStartsJanuary && written.precision != Precision::kYear &&
      (written.month < 3 || (written.month == 3 && (written.precision == Precision::kMonth || written.day <= 24)))) {
    char sentence[260];
    std::snprintf(sentence, sizeof sentence,
                  "in %s the year began on 25 March until %d, so a day from 1 January to 24 March may be written "
                  "with the year before; a dual year (%d/%02d) says which",
                  row->area, row->yearStartsJanuary - 1, year - 1, year % 100);
    warnings->Add(XEL_DATE_WARN_OLD_STYLE_YEAR, sentence);
  }
  if (row != nullptr && c.placeGiven && row->note[0] != '\0' && year < row->noteUntil &&
      (row->region[0] != '\0' || !c.regionGiven)) {
    char sentence[XEL_TEXT_CAPACITY];
    CopyText(sentence, sizeof sentence, row->note);
    const std::size_t n = std::strlen(sentence);
    if (n > 0 && sentence[n - 1] == '.') sentence[n - 1] = '\0';
    // A sentence joined to others starts in lower case only after the first.
    warnings->Add(XEL_DATE_WARN_AREA_NOTE, sentence);
  }
  return XEL_DATE_OK;
}

const char* KindWords(const XelDate& date) {
  switch (date.kind) {
    case XEL_DATE_APPROXIMATE: return "an approximate date";
    case XEL_DATE_BEFORE: return "a date before which something happened";
    case XEL_DATE_AFTER: return "a date after which something happened";
    case XEL_DATE_BETWEEN: return "a range between two dates";
    case XEL_DATE_PERIOD: return "a period";
    case XEL_DATE_PHRASE: return "a phrase";
    default: return "";
  }
}

// "1 March 1890 to 31 March 1890 (Gregorian)" of a converted part.
void SpanText(const XelDatePart& part, char* out, std::size_t size) {
  char a[64], b[64];
  DateText(Calendar::kGregorian, Ymd{part.gregorian.year, part.gregorian.month, part.gregorian.day}, Precision::kDay,
           a, sizeof a);
  if (part.dayNumber == part.lastDayNumber) {
    std::snprintf(out, size, "%s (Gregorian)", a);
    return;
  }
  DateText(Calendar::kGregorian,
           Ymd{part.gregorianLast.year, part.gregorianLast.month, part.gregorianLast.day}, Precision::kDay, b,
           sizeof b);
  std::snprintf(out, size, "%s to %s (Gregorian)", a, b);
}

}  // namespace

void StampNestedSizes(XelDate* date) {
  for (XelDatePart* part : {&date->first, &date->last}) {
    part->size = sizeof *part;
    for (XelCalendarDay* day : {&part->written, &part->gregorian, &part->gregorianLast, &part->local}) {
      day->size = sizeof *day;
    }
  }
}

namespace {

// Appends the decimal digits of a positive number.
char* PutNumber(char* at, int n) {
  char digits[12];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (k > 0) *at++ = digits[--k];
  return at;
}

char* PutText(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

constexpr std::string_view kNoRowSentence =
    "the calendar table has no row for the place, so the reform of October 1582 was used";

}  // namespace

bool ReadPlainIsoDay(const char* text, int calendarMode, const ReformRow* row, bool placeGiven, bool regionGiven,
                     XelDate* out) {
  // The text: exactly "YYYY-MM-DD", a year from 1.
  for (int i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
  }
  if (text[10] != '\0') return false;
  // Read in the Gregorian calendar, as ReadDate reads an ISO date by default.
  if (calendarMode != XEL_CALENDAR_DEFAULT && calendarMode != XEL_CALENDAR_GREGORIAN) return false;
  const auto digit = [text](int i) { return text[i] - '0'; };
  const Ymd date{digit(0) * 1000 + digit(1) * 100 + digit(2) * 10 + digit(3), digit(5) * 10 + digit(6),
                 digit(8) * 10 + digit(9)};
  long long dayNumber = 0;
  // Year 9999 is left to the general reader: near its end a day number has
  // no day to give back.
  if (date.year == 0 || date.year > 9998 || DayNumberOf(Calendar::kGregorian, date, &dayNumber) != DayStatus::kOk) {
    return false;
  }
  // A row's note for the year, or a place that may have written the day
  // otherwise (before its first Gregorian day, or in a year of another
  // calendar's era): the general reader words those warnings. After both
  // the place wrote the Gregorian day itself (LocalDay's rule).
  XelCalendarDay local{};
  if (row != nullptr && placeGiven) {
    if (row->note[0] != '\0' && date.year < row->noteUntil && (row->region[0] != '\0' || !regionGiven)) return false;
    if (row != &DefaultReform()) {
      if (CompareYmd(date, row->firstNew) < 0) return false;
      for (const CalendarEra& era : row->eras) {
        if (era.calendar != Calendar::kNone && date.year <= era.until.year) return false;
      }
      local = Day(Calendar::kGregorian, date);
    }
  }
  const bool noRow = placeGiven && row == nullptr;
  const ReformRow* used = noRow ? &DefaultReform() : row;
  out->kind = XEL_DATE_EXACT;
  out->iso = 1;
  out->calendarMode = XEL_CALENDAR_GREGORIAN;
  if (used != nullptr) {
    // CopyText's bound; the rest of *out is zero already.
    std::memcpy(out->area, used->area, strnlen(used->area, sizeof out->area - 1));
  }
  XelDatePart& part = out->first;
  part.precision = XEL_PRECISION_DAY;
  part.written = Day(Calendar::kGregorian, date);
  part.converted = 1;
  part.gregorian = part.gregorianLast = part.written;
  part.dayNumber = part.lastDayNumber = dayNumber;
  part.local = local;
  out->warnings = noRow ? XEL_DATE_WARN_NO_REFORM_ROW : 0;
  // "Read as 20 January 1962 (Gregorian)." and the warning, as ReadDate
  // words them.
  char* at = PutText(out->message, "Read as ");
  at = PutNumber(at, date.day);
  *at++ = ' ';
  at = PutText(at, MonthName(Calendar::kGregorian, date.year, date.month));
  *at++ = ' ';
  at = PutNumber(at, date.year);
  at = PutText(at, " (Gregorian)");
  if (noRow) at = PutText(PutText(at, "; "), kNoRowSentence);
  at = PutText(at, ".");
  *at = '\0';
  return true;
}

int ReadDate(const char* text, int calendarMode, const ReformRow* row, bool placeGiven, bool regionGiven,
             XelDate* out) {
  DateValue value;
  char* message = out->message;
  const std::size_t messageSize = sizeof out->message;
  if (!ParseDateText(text, &value, message, messageSize)) return XEL_DATE_SYNTAX;
  out->kind = static_cast<int>(value.kind);
  out->approximation = static_cast<int>(value.approximation);
  out->iso = value.iso ? 1 : 0;
  out->hasTime = value.hasTime ? 1 : 0;
  out->hour = value.hour;
  out->minute = value.minute;
  out->second = value.second;
  out->hasSeconds = value.hasSeconds ? 1 : 0;
  out->utcTime = value.utc ? 1 : 0;
  CopyText(out->phrase, sizeof out->phrase, value.phrase);
  int mode = calendarMode;
  if (mode == XEL_CALENDAR_DEFAULT) mode = value.iso ? XEL_CALENDAR_GREGORIAN : XEL_CALENDAR_AUTO;
  out->calendarMode = mode;
  Warnings warnings;
  const ReformRow* used = row;
  if (used == nullptr && (placeGiven || mode == XEL_CALENDAR_AUTO)) used = &DefaultReform();
  if (placeGiven && row == nullptr) {
    warnings.Add(XEL_DATE_WARN_NO_REFORM_ROW, kNoRowSentence.data());
  }
  if (used != nullptr) CopyText(out->area, sizeof out->area, used->area);
  const Context context{mode, used, placeGiven, regionGiven, message, messageSize};
  if (value.kind == DateKind::kPhrase) {
    Say(context, "The text is a phrase, which names no date.");
    return XEL_DATE_NO_SINGLE_DAY;
  }
  XelDatePart* parts[2] = {&out->first, &out->last};
  for (int i = 0; i < 2; ++i) {
    if (value.parts[i].precision == Precision::kNone) continue;
    const int status = ReadPart(context, value.parts[i], parts[i], &warnings);
    if (status != XEL_DATE_OK) {
      out->warnings = warnings.bits;
      return status;
    }
  }
  out->warnings = warnings.bits;
  const XelDatePart& first = out->first.precision != XEL_PRECISION_NONE ? out->first : out->last;
  const bool single = (value.kind == DateKind::kExact || value.kind == DateKind::kInterpreted) &&
                      first.precision == XEL_PRECISION_DAY;
  char span[160];
  SpanText(first, span, sizeof span);
  char sentence[XEL_MESSAGE_CAPACITY];
  if (single) {
    std::snprintf(sentence, sizeof sentence, "Read as %s", span);
    const Calendar read = static_cast<Calendar>(first.written.calendar);
    if (read != Calendar::kGregorian) {
      // The day as written, with its dual year.
      char written[96], shown[160];
      DateText(read, Ymd{first.written.year, first.written.month, first.written.day}, Precision::kDay, written,
               sizeof written);
      if (first.dualYear != 0) {
        char dual[8];
        std::snprintf(dual, sizeof dual, "/%02d", first.dualYear % 100);
        AppendText(written, sizeof written, dual);
      }
      std::snprintf(shown, sizeof shown, " from %s (%s)", written, CalendarName(read));
      AppendText(sentence, sizeof sentence, shown);
    }
  } else if (value.kind == DateKind::kExact || value.kind == DateKind::kInterpreted) {
    std::snprintf(sentence, sizeof sentence, "The date names %s, not a single day: %s",
                  first.precision == XEL_PRECISION_MONTH ? "a month" : "a year", span);
  } else if (out->last.precision != XEL_PRECISION_NONE && out->first.precision != XEL_PRECISION_NONE) {
    // From the first day of the first date to the last day of the second.
    XelDatePart whole = out->first;
    whole.gregorianLast = out->last.gregorianLast;
    whole.lastDayNumber = out->last.lastDayNumber;
    SpanText(whole, span, sizeof span);
    std::snprintf(sentence, sizeof sentence, "The date names %s, not a single day: from %s", KindWords(*out), span);
  } else {
    std::snprintf(sentence, sizeof sentence, "The date names %s, not a single day: %s", KindWords(*out), span);
  }
  if (warnings.text[0] != '\0') {
    AppendText(sentence, sizeof sentence, "; ");
    AppendText(sentence, sizeof sentence, warnings.text);
  }
  AppendText(sentence, sizeof sentence, ".");
  CopyText(message, messageSize, sentence);
  return single ? XEL_DATE_OK : XEL_DATE_NO_SINGLE_DAY;
}

}  // namespace xel::dates
