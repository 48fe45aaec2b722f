// Exact day arithmetic of the calendars a dated record may be written in:
// proleptic Gregorian, Julian, French Republican (for the days it was used)
// and the arithmetic Hebrew calendar. Days are counted as day numbers: days
// since 1970-01-01 (proleptic Gregorian), the count the UTC moments of the
// answers layer use. Years are astronomical (1 BCE is 0, 2 BCE is -1).
#pragma once

namespace xel::dates {

// The values are those of XEL_CAL_* in xelatlas_c.h.
enum class Calendar {
  kNone = 0,
  kGregorian = 1,
  kJulian = 2,
  kFrench = 3,
  kHebrew = 4,
  kRoman = 5,    // GEDCOM's @#DROMAN@: reserved, no rules
  kUnknown = 6,  // GEDCOM's @#DUNKNOWN@
  kOther = 7,    // a place's calendar that the library does not convert
  kSwedish = 8,  // Sweden's own calendar of 1700-1712
};

struct Ymd {
  int year = 0;
  int month = 0;
  int day = 0;
};

// Years read and converted: astronomical -9999 to 9999 (Hebrew: 1 to 9999
// anno mundi), far inside the range where the arithmetic cannot overflow.
constexpr int kMinYear = -9999;
constexpr int kMaxYear = 9999;

// The Julian day number of day number 0 (1970-01-01).
constexpr long long kJulianDayOf1970 = 2440588;

enum class DayStatus {
  kOk = 0,
  kNoSuchDay,   // the calendar has no such year, month or day
  kOutOfUse,    // French Republican: a year or day the calendar was not used
};

// The day number of date in calendar (Gregorian, Julian, French, Hebrew)
// into *dayNumber: kOk, or the reason there is none (*dayNumber untouched).
DayStatus DayNumberOf(Calendar calendar, const Ymd& date, long long* dayNumber);

// The date of dayNumber in calendar into *date: true, or false (date
// untouched) when the calendar does not write that day (a French day outside
// its years, a year beyond the range).
bool DateOf(Calendar calendar, long long dayNumber, Ymd* date);

// Months in a year of calendar (12; French 13 with the complementary days;
// Hebrew 12 or 13), or 0 for a year the calendar does not have.
int MonthsInYear(Calendar calendar, int year);

// Days in month of year, or 0 when there is no such month.
int DaysInMonth(Calendar calendar, int year, int month);

// True when 1 <= month <= MonthsInYear and 1 <= day <= DaysInMonth.
bool IsValidDate(Calendar calendar, const Ymd& date);

// The Hebrew year has 13 months (Adar I and Adar II).
bool IsHebrewLeapYear(int year);

// Compares two dates as written (year, then month, then day): -1, 0 or 1.
int CompareYmd(const Ymd& a, const Ymd& b);

// The English name of a calendar ("Julian", "French Republican").
const char* CalendarName(Calendar calendar);

// The English name of month in calendar ("March", "Vendemiaire", "Adar II"
// in a Hebrew leap year, "Adar" otherwise), or "" for no such month.
const char* MonthName(Calendar calendar, int year, int month);

}  // namespace xel::dates
