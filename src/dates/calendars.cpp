// Day arithmetic of the Gregorian, Julian, French Republican and Hebrew
// calendars (see calendars.h).
#include "dates/calendars.h"

#include <cstddef>

#include "common/calendar.h"

namespace xel::dates {
namespace {

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

bool InYearRange(int year) { return year >= kMinYear && year <= kMaxYear; }

// ---- Gregorian and Julian ----------------------------------------------

bool IsJulianLeap(int year) { return FloorDiv(year, 4) * 4 == year; }

// The Julian months are the Gregorian ones; only the leap years differ.
int JulianMonthDays(int year, int month) {
  return month == 2 && IsJulianLeap(year) ? 29 : xel::DaysInMonth(2001, month);
}

// Julian calendar to the Julian day number: the months counted from March so
// that the leap day falls at the end of the year; years from -4800 on.
long long JulianToJdn(const Ymd& date) {
  const long long a = (14 - date.month) / 12;
  const long long y = date.year + 4800LL - a;
  const long long m = date.month + 12 * a - 3;
  return date.day + (153 * m + 2) / 5 + 365 * y + FloorDiv(y, 4) - 32083;
}

Ymd JdnToJulian(long long jdn) {
  const long long c = jdn + 32082;
  const long long d = FloorDiv(4 * c + 3, 1461);
  const long long e = c - FloorDiv(1461 * d, 4);
  const long long m = (5 * e + 2) / 153;
  Ymd out;
  out.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
  out.month = static_cast<int>(m + 3 - 12 * (m / 10));
  out.year = static_cast<int>(d - 4800 + m / 10);
  return out;
}

// ---- French Republican ---------------------------------------------------

// 1 Vendemiaire of each year the calendar was used, as proleptic Gregorian
// days: years II to XIV from the decree of 4 Frimaire II (the year began at
// the autumn equinox at Paris; years III, VII and XI had six complementary
// days), and year LXXIX, in which the Paris Commune dated from 16 Floreal
// (6 May 1871) to 3 Prairial (23 May 1871). The start of XV ends XIV.
struct FrenchYear {
  int year;
  Ymd firstDay;
};
constexpr FrenchYear kFrenchYears[] = {
    {2, {1793, 9, 22}},  {3, {1794, 9, 22}},  {4, {1795, 9, 23}},  {5, {1796, 9, 22}},  {6, {1797, 9, 22}},
    {7, {1798, 9, 22}},  {8, {1799, 9, 23}},  {9, {1800, 9, 23}},  {10, {1801, 9, 23}}, {11, {1802, 9, 23}},
    {12, {1803, 9, 24}}, {13, {1804, 9, 23}}, {14, {1805, 9, 23}}, {15, {1806, 9, 23}},
};
constexpr int kCommuneYear = 79;
constexpr Ymd kCommuneFirstUsed = {1871, 5, 6};   // 16 Floreal LXXIX
constexpr Ymd kCommuneLastUsed = {1871, 5, 23};   // 3 Prairial LXXIX
constexpr Ymd kFrenchLastUsed = {1805, 12, 31};   // 10 Nivose XIV

long long GregorianDay(const Ymd& date) { return xel::DaysFromCivil(date.year, date.month, date.day); }

// The day number of 1 Vendemiaire of year and the length of the year, or
// false for a year the calendar was not used in.
bool FrenchYearStart(int year, long long* first, int* length) {
  if (year == kCommuneYear) {
    // 16 Floreal (day 226 of the year) was 6 May 1871.
    *first = GregorianDay(kCommuneFirstUsed) - 225;
    *length = 365;  // 1870-71 holds no leap day: the year ended on 22 September 1871
    return true;
  }
  for (std::size_t i = 0; i + 1 < sizeof kFrenchYears / sizeof kFrenchYears[0]; ++i) {
    if (kFrenchYears[i].year == year) {
      *first = GregorianDay(kFrenchYears[i].firstDay);
      *length = static_cast<int>(GregorianDay(kFrenchYears[i + 1].firstDay) - *first);
      return true;
    }
  }
  return false;
}

// True when the day number lies on a day the calendar was used.
bool FrenchDayInUse(long long dayNumber) {
  const long long first = GregorianDay(kFrenchYears[0].firstDay);
  if (dayNumber >= first && dayNumber <= GregorianDay(kFrenchLastUsed)) return true;
  return dayNumber >= GregorianDay(kCommuneFirstUsed) && dayNumber <= GregorianDay(kCommuneLastUsed);
}

// ---- Hebrew -------------------------------------------------------------

// Months are numbered as GEDCOM lists them, from the start of the civil
// year: 1 Tishri ... 6 Adar (Adar I in a leap year), 7 Adar II (leap years
// only), 8 Nisan ... 13 Elul. The arithmetic counts from Nisan.
int HebrewFromNisan(int month) { return month >= 8 ? month - 7 : month + 6; }

// Days from the epoch (the day before 1 Tishri AM 1) to the molad of Tishri
// of year, moved by the dehiyyah of molad zaken's companions: no Rosh
// Hashanah on a Sunday, Wednesday or Friday (the 3 * (days + 1) mod 7 test).
long long HebrewElapsedDays(int year) {
  const long long monthsElapsed = FloorDiv(235LL * year - 234, 19);
  const long long partsElapsed = 12084 + 13753 * monthsElapsed;
  const long long days = 29 * monthsElapsed + FloorDiv(partsElapsed, 25920);
  return (3 * (days + 1)) % 7 < 3 ? days + 1 : days;
}

// The remaining dehiyyot: a year may not be 356 days long (the next new year
// is put off by two days) nor the one before it 382 (put off by one).
int HebrewNewYearDelay(int year) {
  const long long ny0 = HebrewElapsedDays(year - 1);
  const long long ny1 = HebrewElapsedDays(year);
  const long long ny2 = HebrewElapsedDays(year + 1);
  if (ny2 - ny1 == 356) return 2;
  if (ny1 - ny0 == 382) return 1;
  return 0;
}

// 1 Tishri AM 1 was 7 October 3761 BCE (Julian), day number -2092590.
constexpr long long kHebrewEpoch = -2092590;

long long HebrewNewYear(int year) { return kHebrewEpoch + HebrewElapsedDays(year) + HebrewNewYearDelay(year); }

int HebrewYearLength(int year) { return static_cast<int>(HebrewNewYear(year + 1) - HebrewNewYear(year)); }

// Days in a month counted from Nisan (1 Nisan ... 12 Adar or Adar I, 13 Adar II).
int HebrewMonthDaysFromNisan(int year, int month) {
  const int length = HebrewYearLength(year);
  switch (month) {
    case 2: case 4: case 6: case 10: case 13: return 29;
    case 12: return IsHebrewLeapYear(year) ? 30 : 29;
    case 8: return length % 10 == 5 ? 30 : 29;  // a complete year: long Heshvan
    case 9: return length % 10 == 3 ? 29 : 30;  // a deficient year: short Kislev
    default: return 30;
  }
}

long long HebrewToDayNumber(const Ymd& date) {
  const int lastMonth = IsHebrewLeapYear(date.year) ? 13 : 12;
  const int month = HebrewFromNisan(date.month);
  long long days = HebrewNewYear(date.year) + date.day - 1;
  if (month < 7) {
    for (int m = 7; m <= lastMonth; ++m) days += HebrewMonthDaysFromNisan(date.year, m);
    for (int m = 1; m < month; ++m) days += HebrewMonthDaysFromNisan(date.year, m);
  } else {
    for (int m = 7; m < month; ++m) days += HebrewMonthDaysFromNisan(date.year, m);
  }
  return days;
}

}  // namespace

bool IsHebrewLeapYear(int year) { return FloorDiv(7LL * year + 1, 19) * 19 + 7 > 7LL * year + 1; }

int MonthsInYear(Calendar calendar, int year) {
  switch (calendar) {
    case Calendar::kGregorian:
    case Calendar::kJulian: return InYearRange(year) ? 12 : 0;
    case Calendar::kFrench: {
      long long first = 0;
      int length = 0;
      return FrenchYearStart(year, &first, &length) ? 13 : 0;
    }
    case Calendar::kHebrew: return year >= 1 && year <= kMaxYear ? 13 : 0;
    default: return 0;
  }
}

int DaysInMonth(Calendar calendar, int year, int month) {
  if (month < 1 || month > MonthsInYear(calendar, year)) return 0;
  switch (calendar) {
    case Calendar::kGregorian: return xel::DaysInMonth(year, month);
    case Calendar::kJulian: return JulianMonthDays(year, month);
    case Calendar::kFrench: {
      if (month < 13) return 30;
      long long first = 0;
      int length = 0;
      FrenchYearStart(year, &first, &length);
      return length - 360;
    }
    case Calendar::kHebrew:
      if (month == 7 && !IsHebrewLeapYear(year)) return 0;  // no Adar II in a common year
      return HebrewMonthDaysFromNisan(year, HebrewFromNisan(month));
    default: return 0;
  }
}

bool IsValidDate(Calendar calendar, const Ymd& date) {
  return date.day >= 1 && date.day <= DaysInMonth(calendar, date.year, date.month);
}

DayStatus DayNumberOf(Calendar calendar, const Ymd& date, long long* dayNumber) {
  if (!IsValidDate(calendar, date)) {
    return calendar == Calendar::kFrench && MonthsInYear(calendar, date.year) == 0 ? DayStatus::kOutOfUse
                                                                                   : DayStatus::kNoSuchDay;
  }
  long long days = 0;
  switch (calendar) {
    case Calendar::kGregorian: days = GregorianDay(date); break;
    case Calendar::kJulian: days = JulianToJdn(date) - kJulianDayOf1970; break;
    case Calendar::kFrench: {
      long long first = 0;
      int length = 0;
      FrenchYearStart(date.year, &first, &length);
      days = first + (date.month - 1) * 30 + date.day - 1;
      if (!FrenchDayInUse(days)) return DayStatus::kOutOfUse;
      break;
    }
    case Calendar::kHebrew: days = HebrewToDayNumber(date); break;
    default: return DayStatus::kNoSuchDay;
  }
  *dayNumber = days;
  return DayStatus::kOk;
}

bool DateOf(Calendar calendar, long long dayNumber, Ymd* date) {
  // Beyond these day numbers some calendar's year leaves the range.
  if (dayNumber < xel::DaysFromCivil(kMinYear + 1, 1, 1) || dayNumber > xel::DaysFromCivil(kMaxYear - 1, 12, 31)) {
    return false;
  }
  Ymd out;
  switch (calendar) {
    case Calendar::kGregorian: {
      int y = 0, m = 0, d = 0;
      xel::CivilFromDays(dayNumber, &y, &m, &d);
      out = {y, m, d};
      break;
    }
    case Calendar::kJulian: out = JdnToJulian(dayNumber + kJulianDayOf1970); break;
    case Calendar::kFrench: {
      if (!FrenchDayInUse(dayNumber)) return false;
      int year = 0;
      long long first = 0;
      int length = 0;
      for (const FrenchYear& y : kFrenchYears) {
        long long f = 0;
        int l = 0;
        if (FrenchYearStart(y.year, &f, &l) && dayNumber >= f && dayNumber < f + l) year = y.year, first = f, length = l;
      }
      if (year == 0) {
        FrenchYearStart(kCommuneYear, &first, &length);
        year = kCommuneYear;
      }
      const long long offset = dayNumber - first;
      out = {year, static_cast<int>(offset / 30) + 1, static_cast<int>(offset % 30) + 1};
      break;
    }
    case Calendar::kHebrew: {
      if (dayNumber < HebrewNewYear(1)) return false;
      // The mean year is 35975351 / 98496 days; the estimate is then mended.
      int year = static_cast<int>(FloorDiv((dayNumber - kHebrewEpoch) * 98496, 35975351)) + 1;
      while (year > 1 && HebrewNewYear(year) > dayNumber) --year;
      while (HebrewNewYear(year + 1) <= dayNumber) ++year;
      if (year > kMaxYear) return false;
      long long start = HebrewNewYear(year);
      int month = 1;
      for (; month <= 13; ++month) {
        const int days = DaysInMonth(Calendar::kHebrew, year, month);
        if (dayNumber < start + days) break;
        start += days;
      }
      out = {year, month, static_cast<int>(dayNumber - start) + 1};
      break;
    }
    default: return false;
  }
  *date = out;
  return true;
}

int CompareYmd(const Ymd& a, const Ymd& b) {
  if (a.year != b.year) return a.year < b.year ? -1 : 1;
  if (a.month != b.month) return a.month < b.month ? -1 : 1;
  if (a.day != b.day) return a.day < b.day ? -1 : 1;
  return 0;
}

const char* CalendarName(Calendar calendar) {
  switch (calendar) {
    case Calendar::kGregorian: return "Gregorian";
    case Calendar::kJulian: return "Julian";
    case Calendar::kFrench: return "French Republican";
    case Calendar::kHebrew: return "Hebrew";
    case Calendar::kRoman: return "Roman";
    case Calendar::kUnknown: return "unknown";
    case Calendar::kSwedish: return "Swedish";
    case Calendar::kOther: return "other";
    default: return "";
  }
}

const char* MonthName(Calendar calendar, int year, int month) {
  static const char* const kRoman[12] = {"January", "February", "March",     "April",   "May",      "June",
                                         "July",    "August",   "September", "October", "November", "December"};
  static const char* const kFrench[13] = {"Vendemiaire", "Brumaire", "Frimaire", "Nivose",    "Pluviose",
                                          "Ventose",     "Germinal", "Floreal",  "Prairial",  "Messidor",
                                          "Thermidor",   "Fructidor", "complementary days"};
  static const char* const kHebrew[13] = {"Tishri", "Heshvan", "Kislev", "Tevet", "Shevat", "Adar I", "Adar II",
                                          "Nisan",  "Iyar",    "Sivan",  "Tammuz", "Av",    "Elul"};
  switch (calendar) {
    case Calendar::kGregorian:
    case Calendar::kJulian:
    case Calendar::kSwedish: return month >= 1 && month <= 12 ? kRoman[month - 1] : "";
    case Calendar::kFrench: return month >= 1 && month <= 13 ? kFrench[month - 1] : "";
    case Calendar::kHebrew:
      if (month == 6 && !IsHebrewLeapYear(year)) return "Adar";
      return month >= 1 && month <= 13 ? kHebrew[month - 1] : "";
    default: return "";
  }
}

}  // namespace xel::dates
