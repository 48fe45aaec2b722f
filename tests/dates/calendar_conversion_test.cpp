// Exact conversions between the Julian, French Republican and Hebrew
// calendars and the proleptic Gregorian one, through the C interface, against
// equivalents known from history and the calendars' own tables.
#include <gtest/gtest.h>

#include "xelatlas_c.h"

namespace {

struct Ymd {
  int year, month, day;
};

long long DayNumber(int calendar, Ymd date) {
  long long dayNumber = 0;
  EXPECT_EQ(xel_calendar_day_number(calendar, date.year, date.month, date.day, &dayNumber), 0)
      << calendar << " " << date.year << "-" << date.month << "-" << date.day;
  return dayNumber;
}

XelCalendarDay Gregorian(long long dayNumber) {
  XelCalendarDay out{sizeof(XelCalendarDay), 0, 0, 0, 0};
  EXPECT_EQ(xel_calendar_from_day_number(XEL_CAL_GREGORIAN, dayNumber, &out), 0);
  return out;
}

struct Equivalent {
  const char* what;
  int calendar;
  Ymd written;
  Ymd gregorian;
};

const Equivalent kEquivalents[] = {
    {"Washington's birth", XEL_CAL_JULIAN, {1732, 2, 11}, {1732, 2, 22}},
    {"Britain's last Julian day", XEL_CAL_JULIAN, {1752, 9, 2}, {1752, 9, 13}},
    {"Rome's last Julian day", XEL_CAL_JULIAN, {1582, 10, 4}, {1582, 10, 14}},
    {"Russia's last Julian day", XEL_CAL_JULIAN, {1918, 1, 31}, {1918, 2, 13}},
    {"a Julian 1900 leap day", XEL_CAL_JULIAN, {1900, 2, 29}, {1900, 3, 13}},
    {"1 January of year 1, Julian", XEL_CAL_JULIAN, {1, 1, 1}, {0, 12, 30}},
    {"the Ides of March, 44 BCE", XEL_CAL_JULIAN, {-43, 3, 15}, {-43, 3, 13}},
    {"1 Vendemiaire II", XEL_CAL_FRENCH_R, {2, 1, 1}, {1793, 9, 22}},
    {"4 Frimaire II, the decree", XEL_CAL_FRENCH_R, {2, 3, 4}, {1793, 11, 24}},
    {"18 Brumaire VIII", XEL_CAL_FRENCH_R, {8, 2, 18}, {1799, 11, 9}},
    {"the sixth complementary day of III", XEL_CAL_FRENCH_R, {3, 13, 6}, {1795, 9, 22}},
    {"1 Vendemiaire XII, after the sextile XI", XEL_CAL_FRENCH_R, {12, 1, 1}, {1803, 9, 24}},
    {"10 Nivose XIV, the last day", XEL_CAL_FRENCH_R, {14, 4, 10}, {1805, 12, 31}},
    {"16 Floreal LXXIX, the Commune", XEL_CAL_FRENCH_R, {79, 8, 16}, {1871, 5, 6}},
    {"3 Prairial LXXIX, the Commune's last", XEL_CAL_FRENCH_R, {79, 9, 3}, {1871, 5, 23}},
    {"1 Tishri 5784", XEL_CAL_HEBREW, {5784, 1, 1}, {2023, 9, 16}},
    {"1 Tishri 5785", XEL_CAL_HEBREW, {5785, 1, 1}, {2024, 10, 3}},
    {"25 Kislev 5784, Hanukkah", XEL_CAL_HEBREW, {5784, 3, 25}, {2023, 12, 8}},
    {"14 Adar II 5784, Purim of a leap year", XEL_CAL_HEBREW, {5784, 7, 14}, {2024, 3, 24}},
    {"14 Adar 5785, Purim of a common year", XEL_CAL_HEBREW, {5785, 6, 14}, {2025, 3, 14}},
    {"15 Nisan 5783, Passover", XEL_CAL_HEBREW, {5783, 8, 15}, {2023, 4, 6}},
    {"1 Tishri 5660", XEL_CAL_HEBREW, {5660, 1, 1}, {1899, 9, 5}},
    {"a Gregorian day", XEL_CAL_GREGORIAN, {1890, 3, 12}, {1890, 3, 12}},
};

TEST(CalendarConversion, KnownEquivalents) {
  for (const Equivalent& e : kEquivalents) {
    SCOPED_TRACE(e.what);
    const long long dayNumber = DayNumber(e.calendar, e.written);
    const XelCalendarDay g = Gregorian(dayNumber);
    EXPECT_EQ(g.calendar, XEL_CAL_GREGORIAN);
    EXPECT_EQ(g.year, e.gregorian.year);
    EXPECT_EQ(g.month, e.gregorian.month);
    EXPECT_EQ(g.day, e.gregorian.day);
    // And back into the calendar it was written in.
    XelCalendarDay back{sizeof(XelCalendarDay), 0, 0, 0, 0};
    ASSERT_EQ(xel_calendar_from_day_number(e.calendar, dayNumber, &back), 0);
    EXPECT_EQ(back.calendar, e.calendar);
    EXPECT_EQ(back.year, e.written.year);
    EXPECT_EQ(back.month, e.written.month);
    EXPECT_EQ(back.day, e.written.day);
  }
}

TEST(CalendarConversion, HebrewEpochAndJulianDayNumbers) {
  // 1 Tishri AM 1 was Monday 7 October 3761 BCE (Julian).
  EXPECT_EQ(DayNumber(XEL_CAL_HEBREW, {1, 1, 1}), DayNumber(XEL_CAL_JULIAN, {-3760, 10, 7}));
  // Julian day number 0 is 1 January 4713 BCE (Julian), noon.
  EXPECT_EQ(DayNumber(XEL_CAL_JULIAN, {-4712, 1, 1}) + 2440588, 0);
  EXPECT_EQ(DayNumber(XEL_CAL_GREGORIAN, {1970, 1, 1}), 0);
}

// Every day of a stretch converts to a date of the calendar and back to the
// same day, and consecutive days give consecutive dates.
TEST(CalendarConversion, EveryDayRoundTrips) {
  struct Stretch {
    int calendar;
    Ymd from;
    int days;
  };
  const Stretch kStretches[] = {
      {XEL_CAL_JULIAN, {1500, 1, 1}, 200000},
      {XEL_CAL_GREGORIAN, {1500, 1, 1}, 200000},
      {XEL_CAL_HEBREW, {5200, 1, 1}, 300000},
      {XEL_CAL_FRENCH_R, {2, 1, 1}, 4483},  // 22 September 1793 to 31 December 1805
  };
  for (const Stretch& s : kStretches) {
    SCOPED_TRACE(s.calendar);
    const long long start = DayNumber(s.calendar, s.from);
    XelCalendarDay previous{sizeof(XelCalendarDay), 0, 0, 0, 0};
    for (long long n = start; n < start + s.days; ++n) {
      XelCalendarDay date{sizeof(XelCalendarDay), 0, 0, 0, 0};
      ASSERT_EQ(xel_calendar_from_day_number(s.calendar, n, &date), 0) << n;
      long long back = 0;
      ASSERT_EQ(xel_calendar_day_number(s.calendar, date.year, date.month, date.day, &back), 0) << n;
      ASSERT_EQ(back, n);
      if (n > start) {
        const bool nextDay = date.year == previous.year && date.month == previous.month &&
                             date.day == previous.day + 1;
        const bool nextMonth = date.day == 1 && (date.month != previous.month || date.year != previous.year);
        ASSERT_TRUE(nextDay || nextMonth) << n;
      }
      previous = date;
    }
  }
}

// Hebrew years are 353-355 or 383-385 days long, 13 months in years 3, 6,
// 8, 11, 14, 17 and 19 of the cycle, and Rosh Hashanah never falls on a
// Sunday, Wednesday or Friday.
TEST(CalendarConversion, HebrewYearRules) {
  for (int year = 5600; year < 6000; ++year) {
    const long long start = DayNumber(XEL_CAL_HEBREW, {year, 1, 1});
    const long long next = DayNumber(XEL_CAL_HEBREW, {year + 1, 1, 1});
    const int length = static_cast<int>(next - start);
    const int cycle = (year - 1) % 19 + 1;
    const bool leap = cycle == 3 || cycle == 6 || cycle == 8 || cycle == 11 || cycle == 14 || cycle == 17 || cycle == 19;
    if (leap) {
      EXPECT_TRUE(length >= 383 && length <= 385) << year;
    } else {
      EXPECT_TRUE(length >= 353 && length <= 355) << year;
    }
    long long adarTwo = 0;
    EXPECT_EQ(xel_calendar_day_number(XEL_CAL_HEBREW, year, 7, 1, &adarTwo), leap ? 0 : XEL_DATE_NO_SUCH_DAY) << year;
    const int weekday = static_cast<int>(((start + 4) % 7 + 7) % 7);  // 0 Sunday
    EXPECT_TRUE(weekday != 0 && weekday != 3 && weekday != 5) << year;
  }
}

TEST(CalendarConversion, DaysThatDoNotExistOrAreNotConverted) {
  struct Case {
    int calendar;
    Ymd date;
    int result;
  };
  const Case kCases[] = {
      {XEL_CAL_GREGORIAN, {1900, 2, 29}, XEL_DATE_NO_SUCH_DAY},
      {XEL_CAL_GREGORIAN, {1890, 4, 31}, XEL_DATE_NO_SUCH_DAY},
      {XEL_CAL_GREGORIAN, {1890, 13, 1}, XEL_DATE_NO_SUCH_DAY},
      {XEL_CAL_GREGORIAN, {1890, 1, 0}, XEL_DATE_NO_SUCH_DAY},
      {XEL_CAL_JULIAN, {1901, 2, 29}, XEL_DATE_NO_SUCH_DAY},
      {XEL_CAL_HEBREW, {5785, 7, 1}, XEL_DATE_NO_SUCH_DAY},   // no Adar II in a common year
      {XEL_CAL_HEBREW, {5785, 13, 30}, XEL_DATE_NO_SUCH_DAY}, // Elul has 29 days
      {XEL_CAL_HEBREW, {0, 1, 1}, XEL_DATE_NO_SUCH_DAY},
      {XEL_CAL_FRENCH_R, {4, 13, 6}, XEL_DATE_NO_SUCH_DAY},   // year IV had five complementary days
      {XEL_CAL_FRENCH_R, {1, 1, 1}, XEL_DATE_NOT_CONVERTED},  // year I: the calendar was not yet in use
      {XEL_CAL_FRENCH_R, {15, 1, 1}, XEL_DATE_NOT_CONVERTED},
      {XEL_CAL_FRENCH_R, {14, 5, 1}, XEL_DATE_NOT_CONVERTED}, // after 10 Nivose XIV
      {XEL_CAL_FRENCH_R, {79, 8, 15}, XEL_DATE_NOT_CONVERTED},// before the Commune took it up
      {XEL_CAL_ROMAN, {1890, 1, 1}, XEL_DATE_NOT_CONVERTED},
      {XEL_CAL_UNKNOWN, {1890, 1, 1}, XEL_DATE_NOT_CONVERTED},
      {XEL_CAL_GREGORIAN, {10000, 1, 1}, XEL_DATE_NO_SUCH_DAY},
  };
  for (const Case& c : kCases) {
    long long dayNumber = 12345;
    EXPECT_EQ(xel_calendar_day_number(c.calendar, c.date.year, c.date.month, c.date.day, &dayNumber), c.result)
        << c.calendar << " " << c.date.year << "-" << c.date.month << "-" << c.date.day;
    EXPECT_EQ(dayNumber, 12345);
  }
  EXPECT_EQ(xel_calendar_day_number(XEL_CAL_JULIAN, 1900, 1, 1, nullptr), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_calendar_from_day_number(XEL_CAL_JULIAN, 0, nullptr), XEL_OUT_OF_RANGE);
  XelCalendarDay out{sizeof(XelCalendarDay), 0, 0, 0, 0};
  EXPECT_EQ(xel_calendar_from_day_number(XEL_CAL_FRENCH_R, DayNumber(XEL_CAL_GREGORIAN, {1806, 1, 1}), &out),
            XEL_DATE_NOT_CONVERTED);
  EXPECT_EQ(out.calendar, XEL_CAL_NONE);
  EXPECT_EQ(xel_calendar_from_day_number(XEL_CAL_GREGORIAN, 1LL << 50, &out), XEL_DATE_NOT_CONVERTED);
  // The caller's size: one too small is refused and nothing is written; a
  // larger one (a later header) is accepted, its bytes beyond left alone.
  XelCalendarDay small{sizeof(XelCalendarDay) - 1, 77, 1, 1, 1};
  EXPECT_EQ(xel_calendar_from_day_number(XEL_CAL_JULIAN, 0, &small), XEL_OUT_OF_RANGE);
  EXPECT_EQ(small.calendar, 77);
  struct Later {
    XelCalendarDay day;
    int appended;
  } later{{sizeof(Later), 0, 0, 0, 0}, 99};
  ASSERT_EQ(xel_calendar_from_day_number(XEL_CAL_JULIAN, 0, &later.day), 0);
  EXPECT_EQ(later.day.size, sizeof(Later));
  EXPECT_EQ(later.day.year, 1969);
  EXPECT_EQ(later.appended, 99);
}

}  // namespace
