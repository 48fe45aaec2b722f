// The calendar of the day: dates read in the calendar a place used then
// (auto), or in the Julian or Gregorian one with the place's own writing of
// the day beside it; and the table of reforms behind it, checked row by row
// against the dates its sources give.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "xelatlas_c.h"

namespace {

struct Reading {
  int result;
  XelDate date;
};

Reading Read(const char* text, int mode, const char* country, const char* region = nullptr) {
  Reading r{};
  r.date.size = sizeof r.date;
  r.result = xel_parse_date(text, mode, country, region, &r.date);
  return r;
}

bool Has(const char* message, const char* part) { return std::strstr(message, part) != nullptr; }

constexpr int AUTO = XEL_CALENDAR_AUTO, JUL = XEL_CALENDAR_JULIAN, GREG = XEL_CALENDAR_GREGORIAN,
              DEF = XEL_CALENDAR_DEFAULT;

struct Case {
  const char* text;
  int mode;
  const char* country;
  const char* region;
  int result;
  int calendar;                  // read in
  int gYear, gMonth, gDay;       // Gregorian day (first day)
  int localCalendar;             // the place's writing of it, 0 when not checked
  int lYear, lMonth, lDay;
  int warnings;                  // bits that must be set
  const char* reason;            // part of the message
};

constexpr int G = XEL_CAL_GREGORIAN, J = XEL_CAL_JULIAN, F = XEL_CAL_FRENCH_R;

const Case kCases[] = {
    // Washington: born 11 February 1731/32 in Virginia, Old Style.
    {"11 FEB 1731/32", DEF, "US", "VA", XEL_DATE_OK, J, 1732, 2, 22, J, 1732, 2, 11, 0,
     "Read as 22 February 1732 (Gregorian) from 11 February 1731/32 (Julian)"},
    {"11 FEB 1731/32", DEF, "GB", nullptr, XEL_DATE_OK, J, 1732, 2, 22, J, 1732, 2, 11, 0, "Read as"},
    // The same day without the dual year: read as New Style, with a warning.
    {"11 FEB 1732", DEF, "GB", nullptr, XEL_DATE_OK, J, 1732, 2, 22, J, 1732, 2, 11, XEL_DATE_WARN_OLD_STYLE_YEAR, "25 March"},
    {"11 FEB 1732", DEF, "GB", "GB-SCT", XEL_DATE_OK, J, 1732, 2, 22, J, 1732, 2, 11, 0, "Read as"},
    {"11 FEB 1732", DEF, "GBR", "SCT", XEL_DATE_OK, J, 1732, 2, 22, J, 1732, 2, 11, 0, "Read as"},
    {"26 MAR 1732", DEF, "GB", nullptr, XEL_DATE_OK, J, 1732, 4, 6, J, 1732, 3, 26, 0, "Read as"},
    // Britain 1752: 2 September (Julian) was followed by 14 September (Gregorian).
    {"2 SEP 1752", DEF, "GB", nullptr, XEL_DATE_OK, J, 1752, 9, 13, J, 1752, 9, 2, 0, "Read as"},
    {"14 SEP 1752", DEF, "GB", nullptr, XEL_DATE_OK, G, 1752, 9, 14, G, 1752, 9, 14, 0, "Read as"},
    {"1752-09-05", AUTO, "GB", nullptr, XEL_DATE_NEVER_EXISTED, 0, 0, 0, 0, 0, 0, 0, 0, 0,
     "5 September 1752 never existed in Great Britain: 2 September 1752 (Julian) was followed by 14 September 1752 (Gregorian)"},
    {"5 SEP 1752", DEF, "GB", nullptr, XEL_DATE_NEVER_EXISTED, 0, 0, 0, 0, 0, 0, 0, 0, 0, "never existed"},
    // An ISO date is Gregorian; the place then wrote it otherwise.
    {"1752-09-05", DEF, "GB", nullptr, XEL_DATE_OK, G, 1752, 9, 5, J, 1752, 8, 25, XEL_DATE_WARN_LOCAL_DIFFERS,
     "Great Britain wrote that day 25 August 1752 (Julian)"},
    {"1752-09-05", JUL, "GB", nullptr, XEL_DATE_OK, J, 1752, 9, 16, G, 1752, 9, 16, XEL_DATE_WARN_LOCAL_DIFFERS, "16 September"},
    {"5 SEP 1752", GREG, "GB", nullptr, XEL_DATE_OK, G, 1752, 9, 5, J, 1752, 8, 25, XEL_DATE_WARN_LOCAL_DIFFERS, "25 August"},
    // Russia 1918: 31 January was followed by 14 February.
    {"31 JAN 1918", DEF, "RU", nullptr, XEL_DATE_OK, J, 1918, 2, 13, J, 1918, 1, 31, 0, "Read as"},
    {"14 FEB 1918", DEF, "RUS", nullptr, XEL_DATE_OK, G, 1918, 2, 14, G, 1918, 2, 14, 0, "Read as"},
    {"5 FEB 1918", DEF, "RU", nullptr, XEL_DATE_NEVER_EXISTED, 0, 0, 0, 0, 0, 0, 0, 0, 0, "31 January 1918 (Julian)"},
    // A month that holds the gap starts on the first day that existed.
    {"FEB 1918", DEF, "RU", nullptr, XEL_DATE_NO_SINGLE_DAY, G, 1918, 2, 14, G, 1918, 2, 14, 0, "a month"},
    {"SEP 1752", DEF, "GB", nullptr, XEL_DATE_NO_SINGLE_DAY, J, 1752, 9, 12, J, 1752, 9, 1, 0, "a month"},
    // Sweden's own calendar of 1700-1712 is named, not guessed at.
    {"1 JUN 1705", DEF, "SE", nullptr, XEL_DATE_OTHER_CALENDAR, 0, 0, 0, 0, 0, 0, 0, 0, 0, "own calendar"},
    {"30 FEB 1712", DEF, "SE", nullptr, XEL_DATE_OTHER_CALENDAR, 0, 0, 0, 0, 0, 0, 0, 0, 0, "30 February 1712"},
    {"1705", DEF, "FI", nullptr, XEL_DATE_OTHER_CALENDAR, 0, 0, 0, 0, 0, 0, 0, 0, 0, "own calendar"},
    {"1 JUN 1705", JUL, "SE", nullptr, XEL_DATE_OK, J, 1705, 6, 12, XEL_CAL_SWEDISH, 1705, 6, 2, XEL_DATE_WARN_LOCAL_DIFFERS, "Swedish"},
    {"20 FEB 1753", DEF, "SE", nullptr, XEL_DATE_NEVER_EXISTED, 0, 0, 0, 0, 0, 0, 0, 0, 0, "17 February 1753"},
    // Places whose calendar before the reform was not the Julian.
    {"1 JAN 1850", DEF, "JP", nullptr, XEL_DATE_OTHER_CALENDAR, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Japanese lunisolar calendar"},
    {"1850-01-01", DEF, "JP", nullptr, XEL_DATE_OK, G, 1850, 1, 1, XEL_CAL_OTHER, 0, 0, 0, XEL_DATE_WARN_LOCAL_DIFFERS, "lunisolar"},
    {"1 JAN 1873", DEF, "JPN", nullptr, XEL_DATE_OK, G, 1873, 1, 1, G, 1873, 1, 1, 0, "Read as"},
    // Countries whose parts changed on different days want the region.
    {"1 JAN 1650", DEF, "DE", nullptr, XEL_DATE_REGION_NEEDED, 0, 0, 0, 0, 0, 0, 0, 0, 0, "give the region"},
    {"1 JAN 1650", DEF, "DE", "DE-BY", XEL_DATE_OK, G, 1650, 1, 1, G, 1650, 1, 1, XEL_DATE_WARN_AREA_NOTE, "Franconian"},
    {"1 JAN 1650", DEF, "DE", "DE-SN", XEL_DATE_OK, J, 1650, 1, 11, J, 1650, 1, 1, 0, "Read as"},
    {"1 JAN 1550", DEF, "DE", nullptr, XEL_DATE_OK, J, 1550, 1, 11, J, 1550, 1, 1, 0, "Read as"},
    {"1650-01-01", DEF, "DE", nullptr, XEL_DATE_OK, G, 1650, 1, 1, XEL_CAL_NONE, 0, 0, 0, XEL_DATE_WARN_LOCAL_UNKNOWN, "not known"},
    {"1 JAN 1800", DEF, "CH", "ZH", XEL_DATE_OK, G, 1800, 1, 1, G, 1800, 1, 1, 0, "Read as"},
    {"1 JAN 1800", DEF, "CH", nullptr, XEL_DATE_REGION_NEEDED, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Switzerland"},
    // France wrote its days in the Republican calendar from 1793 to 1805.
    {"1800-01-01", DEF, "FR", nullptr, XEL_DATE_OK, G, 1800, 1, 1, F, 8, 4, 11, XEL_DATE_WARN_LOCAL_DIFFERS, "Nivose"},
    {"1 JAN 1800", DEF, "FRA", nullptr, XEL_DATE_OK, G, 1800, 1, 1, F, 8, 4, 11, XEL_DATE_WARN_LOCAL_DIFFERS, "Nivose"},
    {"1871-05-10", DEF, "FR", "FR-75", XEL_DATE_OK, G, 1871, 5, 10, F, 79, 8, 20, XEL_DATE_WARN_LOCAL_DIFFERS, "Floreal"},
    {"1871-05-10", DEF, "FR", nullptr, XEL_DATE_OK, G, 1871, 5, 10, G, 1871, 5, 10, 0, "Read as"},
    {"@#DFRENCH R@ 1 VEND 2", DEF, "FR", nullptr, XEL_DATE_OK, F, 1793, 9, 22, G, 1793, 9, 22, XEL_DATE_WARN_LOCAL_DIFFERS, "22 September 1793"},
    // No place: the Roman reform of 1582 decides; a place without a row says so.
    {"4 OCT 1582", DEF, nullptr, nullptr, XEL_DATE_OK, J, 1582, 10, 14, 0, 0, 0, 0, 0, "Read as"},
    {"10 OCT 1582", DEF, nullptr, nullptr, XEL_DATE_NEVER_EXISTED, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Roman reform"},
    {"1 JAN 1600", DEF, "ZZ", nullptr, XEL_DATE_OK, G, 1600, 1, 1, XEL_CAL_NONE, 0, 0, 0, XEL_DATE_WARN_NO_REFORM_ROW, "no row"},
    // An explicit calendar is never second-guessed.
    {"@#DGREGORIAN@ 5 SEP 1752", DEF, "GB", nullptr, XEL_DATE_OK, G, 1752, 9, 5, J, 1752, 8, 25, XEL_DATE_WARN_LOCAL_DIFFERS, "25 August"},
    {"JULIAN 5 SEP 1752", DEF, "GB", nullptr, XEL_DATE_OK, J, 1752, 9, 16, G, 1752, 9, 16, XEL_DATE_WARN_LOCAL_DIFFERS, "16 September"},
    {"GREGORIAN 11 FEB 1731/32", DEF, "GB", nullptr, XEL_DATE_OK, G, 1732, 2, 11, J, 1732, 1, 31, XEL_DATE_WARN_DUAL_YEAR_GREGORIAN, "dual year"},
    // BCE years under the calendar of the day: Julian.
    {"15 MAR 44 BCE", DEF, "IT", nullptr, XEL_DATE_OK, J, -43, 3, 13, J, -43, 3, 15, 0, "44 BCE"},
};

TEST(CalendarOfTheDay, DatesAtPlaces) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text) + " at " + (c.country ? c.country : "-") + "/" + (c.region ? c.region : "-"));
    const Reading r = Read(c.text, c.mode, c.country, c.region);
    ASSERT_EQ(r.result, c.result) << r.date.message;
    EXPECT_TRUE(Has(r.date.message, c.reason)) << r.date.message;
    EXPECT_EQ(r.date.warnings & c.warnings, c.warnings) << r.date.message;
    if (c.warnings == 0 && c.result == XEL_DATE_OK) EXPECT_EQ(r.date.warnings, 0) << r.date.message;
    if (c.calendar == 0) continue;
    const XelDatePart& p = r.date.first;
    EXPECT_EQ(p.written.calendar, c.calendar);
    EXPECT_EQ(p.gregorian.year, c.gYear);
    EXPECT_EQ(p.gregorian.month, c.gMonth);
    EXPECT_EQ(p.gregorian.day, c.gDay);
    if (c.country == nullptr) {
      EXPECT_EQ(p.local.calendar, XEL_CAL_NONE);
      continue;
    }
    EXPECT_EQ(p.local.calendar, c.localCalendar);
    EXPECT_EQ(p.local.year, c.lYear);
    EXPECT_EQ(p.local.month, c.lMonth);
    EXPECT_EQ(p.local.day, c.lDay);
  }
}

// 2 September 1752 and 14 September 1752 in Britain are consecutive days.
TEST(CalendarOfTheDay, TheDayAfterTheLastJulianDay) {
  const Reading last = Read("2 SEP 1752", AUTO, "GB");
  const Reading first = Read("14 SEP 1752", AUTO, "GB");
  ASSERT_EQ(last.result, XEL_DATE_OK);
  ASSERT_EQ(first.result, XEL_DATE_OK);
  EXPECT_EQ(first.date.first.dayNumber, last.date.first.dayNumber + 1);
}

// ---- The table, row by row -------------------------------------------------

// The last day of the old calendar and the first of the Gregorian for every
// row, as the row's source gives them (GEDCOM text: the old one read as
// Julian, the new one as Gregorian). For rows whose old calendar was not the
// Julian, the first Gregorian day only.
struct SourceRow {
  const char* country;
  const char* region;
  const char* lastOld;   // nullptr: the old calendar was not the Julian
  const char* firstNew;
};

const SourceRow kSourceRows[] = {
    {"IT", "", "4 OCT 1582", "15 OCT 1582"},    {"ES", "", "4 OCT 1582", "15 OCT 1582"},
    {"PT", "", "4 OCT 1582", "15 OCT 1582"},    {"PL", "", "4 OCT 1582", "15 OCT 1582"},
    {"PL", "PL-DS", "12 JAN 1584", "23 JAN 1584"}, {"PL", "PL-OP", "12 JAN 1584", "23 JAN 1584"},
    {"FR", "", "9 DEC 1582", "20 DEC 1582"},    {"FR", "FR-75", "9 DEC 1582", "20 DEC 1582"},
    {"FR", "FR-67", "5 FEB 1682", "16 FEB 1682"}, {"FR", "FR-68", "13 OCT 1583", "24 OCT 1583"},
    {"BE", "", "21 DEC 1582", "1 JAN 1583"},    {"BE", "BE-WLG", "10 FEB 1583", "21 FEB 1583"},
    {"NL", "", "21 DEC 1582", "12 MAY 1701"},   {"NL", "NL-NH", "21 DEC 1582", "1 JAN 1583"},
    {"NL", "NL-ZH", "21 DEC 1582", "1 JAN 1583"}, {"NL", "NL-NB", "21 DEC 1582", "1 JAN 1583"},
    {"NL", "NL-GE", "30 JUN 1700", "12 JUL 1700"}, {"NL", "NL-UT", "30 NOV 1700", "12 DEC 1700"},
    {"NL", "NL-OV", "30 NOV 1700", "12 DEC 1700"}, {"NL", "NL-FR", "31 DEC 1700", "12 JAN 1701"},
    {"NL", "NL-GR", "31 DEC 1700", "12 JAN 1701"}, {"NL", "NL-DR", "30 APR 1701", "12 MAY 1701"},
    {"DE", "", "13 FEB 1583", "1 MAR 1700"},    {"DE", "DE-BY", "5 OCT 1583", "16 OCT 1583"},
    {"DE", "DE-BE", "18 FEB 1700", "1 MAR 1700"}, {"DE", "DE-BB", "18 FEB 1700", "1 MAR 1700"},
    {"DE", "DE-SN", "18 FEB 1700", "1 MAR 1700"}, {"DE", "DE-HH", "18 FEB 1700", "1 MAR 1700"},
    {"DE", "DE-HB", "18 FEB 1700", "1 MAR 1700"}, {"DE", "DE-SH", "18 FEB 1700", "1 MAR 1700"},
    {"DE", "DE-MV", "18 FEB 1700", "1 MAR 1700"}, {"AT", "", "6 JAN 1584", "17 JAN 1584"},
    {"AT", "AT-5", "5 OCT 1583", "16 OCT 1583"}, {"AT", "AT-6", "14 DEC 1583", "25 DEC 1583"},
    {"CZ", "", "6 JAN 1584", "17 JAN 1584"},    {"HU", "", "21 OCT 1587", "1 NOV 1587"},
    {"RU", "", "31 JAN 1918", "14 FEB 1918"},   {"RU", "RU-KGD", "22 AUG 1612", "2 SEP 1612"},
    {"CH", "", "11 JAN 1584", "1 JAN 1813"},    {"CH", "CH-LU", "11 JAN 1584", "22 JAN 1584"},
    {"CH", "CH-UR", "11 JAN 1584", "22 JAN 1584"}, {"CH", "CH-SZ", "11 JAN 1584", "22 JAN 1584"},
    {"CH", "CH-ZG", "11 JAN 1584", "22 JAN 1584"}, {"CH", "CH-FR", "11 JAN 1584", "22 JAN 1584"},
    {"CH", "CH-SO", "11 JAN 1584", "22 JAN 1584"}, {"CH", "CH-ZH", "31 DEC 1700", "12 JAN 1701"},
    {"CH", "CH-BE", "31 DEC 1700", "12 JAN 1701"}, {"CH", "CH-BS", "31 DEC 1700", "12 JAN 1701"},
    {"CH", "CH-GE", "31 DEC 1700", "12 JAN 1701"}, {"CH", "CH-TG", "31 DEC 1700", "12 JAN 1701"},
    {"CH", "CH-SH", "31 DEC 1700", "12 JAN 1701"}, {"DK", "", "18 FEB 1700", "1 MAR 1700"},
    {"NO", "", "18 FEB 1700", "1 MAR 1700"},    {"GB", "", "2 SEP 1752", "14 SEP 1752"},
    {"GB", "GB-SCT", "2 SEP 1752", "14 SEP 1752"}, {"IE", "", "2 SEP 1752", "14 SEP 1752"},
    {"US", "", "2 SEP 1752", "14 SEP 1752"},    {"US", "US-FL", "4 OCT 1582", "15 OCT 1582"},
    {"US", "US-TX", "4 OCT 1582", "15 OCT 1582"}, {"US", "US-NM", "4 OCT 1582", "15 OCT 1582"},
    {"US", "US-AZ", "4 OCT 1582", "15 OCT 1582"}, {"US", "US-CA", "4 OCT 1582", "15 OCT 1582"},
    {"US", "US-LA", "9 DEC 1582", "20 DEC 1582"}, {"US", "US-AK", "6 OCT 1867", "18 OCT 1867"},
    {"CA", "", "2 SEP 1752", "14 SEP 1752"},    {"CA", "CA-QC", "9 DEC 1582", "20 DEC 1582"},
    {"JM", "", "2 SEP 1752", "14 SEP 1752"},    {"BB", "", "2 SEP 1752", "14 SEP 1752"},
    {"BM", "", "2 SEP 1752", "14 SEP 1752"},    {"SE", "", "17 FEB 1753", "1 MAR 1753"},
    {"FI", "", "17 FEB 1753", "1 MAR 1753"},    {"EE", "", "31 JAN 1918", "14 FEB 1918"},
    {"LV", "", "1 JAN 1617", "14 FEB 1918"},    {"LT", "", "21 DEC 1585", "14 FEB 1918"},
    {"GR", "", "15 FEB 1923", "1 MAR 1923"},    {"BG", "", "31 MAR 1916", "14 APR 1916"},
    {"RO", "", "31 MAR 1919", "14 APR 1919"},   {"RS", "", "14 JAN 1919", "28 JAN 1919"},
    {"ME", "", "14 JAN 1919", "28 JAN 1919"},   {"MK", "", "14 JAN 1919", "28 JAN 1919"},
    {"AL", "", "14 NOV 1912", "28 NOV 1912"},   {"GE", "", "17 APR 1918", "1 MAY 1918"},
    {"AM", "", "17 APR 1918", "1 MAY 1918"},    {"AZ", "", "17 APR 1918", "1 MAY 1918"},
    {"TR", "", nullptr, "1 MAR 1917"},          {"JP", "", nullptr, "1 JAN 1873"},
    {"CN", "", nullptr, "1 JAN 1912"},          {"KR", "", nullptr, "1 JAN 1896"},
    {"KP", "", nullptr, "1 JAN 1896"},          {"EG", "", nullptr, "1 JAN 1876"},
};

XelCalendarReform Row(int index) {
  XelCalendarReform row{};
  row.size = sizeof row;
  EXPECT_EQ(xel_calendar_reform_at(index, &row), 0);
  return row;
}

std::string Key(const char* country, const char* region) { return std::string(country) + "/" + region; }

TEST(CalendarTable, EveryRowMapsItsReformAsItsSourceSays) {
  std::set<std::string> checked;
  for (const SourceRow& s : kSourceRows) {
    const std::string key = Key(s.country, s.region);
    SCOPED_TRACE(key);
    checked.insert(key);
    const char* region = s.region[0] != '\0' ? s.region : nullptr;
    XelCalendarReform row{};
    row.size = sizeof row;
    ASSERT_EQ(xel_calendar_reform(s.country, region, &row), 0);
    ASSERT_GE(row.index, 0);
    EXPECT_STREQ(row.country, s.country);
    EXPECT_STREQ(row.region, s.region);
    EXPECT_NE(row.source[0], '\0');
    EXPECT_NE(row.area[0], '\0');
    // The alpha-3 code finds the same row.
    XelCalendarReform byAlpha3{};
    byAlpha3.size = sizeof byAlpha3;
    ASSERT_EQ(xel_calendar_reform(row.country3, region, &byAlpha3), 0);
    EXPECT_EQ(byAlpha3.index, row.index);

    const Reading first = Read(s.firstNew, AUTO, s.country, region);
    ASSERT_EQ(first.result, XEL_DATE_OK) << first.date.message;
    EXPECT_EQ(first.date.first.written.calendar, XEL_CAL_GREGORIAN);
    EXPECT_EQ(first.date.first.gregorian.year, row.firstNew.year);
    EXPECT_EQ(first.date.first.gregorian.month, row.firstNew.month);
    EXPECT_EQ(first.date.first.gregorian.day, row.firstNew.day);
    // The day before the first Gregorian day.
    char before[48];
    XelCalendarDay prior{sizeof(XelCalendarDay), 0, 0, 0, 0};
    ASSERT_EQ(xel_calendar_from_day_number(XEL_CAL_GREGORIAN, first.date.first.dayNumber - 1, &prior), 0);
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::snprintf(before, sizeof before, "GREGORIAN %d %s %d", prior.day, kMonths[prior.month - 1], prior.year);
    if (s.lastOld == nullptr) {
      EXPECT_EQ(row.before, XEL_CAL_OTHER);
      EXPECT_NE(row.otherCalendar[0], '\0');
      // Written without a calendar, the day before is in the other calendar.
      char plain[48];
      std::snprintf(plain, sizeof plain, "%d %s %d", prior.day, kMonths[prior.month - 1], prior.year);
      EXPECT_EQ(Read(plain, AUTO, s.country, region).result, XEL_DATE_OTHER_CALENDAR);
      continue;
    }
    EXPECT_EQ(row.before, XEL_CAL_JULIAN);
    const Reading last = Read(s.lastOld, AUTO, s.country, region);
    ASSERT_EQ(last.result, XEL_DATE_OK) << last.date.message;
    EXPECT_EQ(last.date.first.written.calendar, XEL_CAL_JULIAN);
    long long julian = 0;
    ASSERT_EQ(xel_calendar_day_number(XEL_CAL_JULIAN, row.lastOld.year, row.lastOld.month, row.lastOld.day, &julian), 0);
    EXPECT_EQ(last.date.first.dayNumber, julian);
    if (row.exact == 1) {
      // The next day is the first Gregorian one (Alaska's change repeated a
      // day as the date line moved).
      const long long step = std::string(s.region) == "US-AK" ? 0 : 1;
      EXPECT_EQ(first.date.first.dayNumber, last.date.first.dayNumber + step);
      // A Julian-numbered day after the last one never existed there, and a
      // Gregorian day before the first one neither (unless no day was skipped).
      XelCalendarDay next{sizeof(XelCalendarDay), 0, 0, 0, 0};
      ASSERT_EQ(xel_calendar_from_day_number(XEL_CAL_JULIAN, julian + 1, &next), 0);
      char nextText[48];
      std::snprintf(nextText, sizeof nextText, "%d %s %d", next.day, kMonths[next.month - 1], next.year);
      EXPECT_EQ(Read(nextText, AUTO, s.country, region).result, XEL_DATE_NEVER_EXISTED) << nextText;
      std::snprintf(nextText, sizeof nextText, "%d %s %d", prior.day, kMonths[prior.month - 1], prior.year);
      EXPECT_EQ(Read(nextText, AUTO, s.country, region).result, XEL_DATE_NEVER_EXISTED) << nextText;
    } else {
      // Between the two, the day depends on the part of the area.
      XelCalendarDay next{sizeof(XelCalendarDay), 0, 0, 0, 0};
      ASSERT_EQ(xel_calendar_from_day_number(XEL_CAL_JULIAN, julian + 1, &next), 0);
      char nextText[48];
      std::snprintf(nextText, sizeof nextText, "%d %s %d", next.day, kMonths[next.month - 1], next.year);
      EXPECT_EQ(Read(nextText, AUTO, s.country, region).result, XEL_DATE_REGION_NEEDED) << nextText;
    }
    (void)before;
  }
  // Every row of the table is one of the rows above.
  const int count = xel_calendar_reform_count();
  for (int i = 0; i < count; ++i) {
    const XelCalendarReform row = Row(i);
    EXPECT_TRUE(checked.count(Key(row.country, row.region)) == 1) << Key(row.country, row.region);
  }
}

TEST(CalendarTable, LookupAndHostMistakes) {
  XelCalendarReform row{};
  row.size = sizeof row;
  // A region the table does not list falls back to its country's row.
  ASSERT_EQ(xel_calendar_reform("gb", "GB-WLS", &row), 0);
  EXPECT_STREQ(row.region, "");
  EXPECT_STREQ(row.country3, "GBR");
  EXPECT_EQ(row.yearStartsJanuary, 1752);
  // A prefixed region of another country is not taken.
  ASSERT_EQ(xel_calendar_reform("US", "GB-SCT", &row), 0);
  EXPECT_STREQ(row.country, "US");
  EXPECT_STREQ(row.region, "");
  // No row: the rule of 1582; a code that only begins as a row's is none.
  for (const char* code : {"ZZ", "G", "GBRX", "gB-", "GB "}) {
    ASSERT_EQ(xel_calendar_reform(code, nullptr, &row), 0) << code;
    EXPECT_EQ(row.index, -1) << code;
  }
  ASSERT_EQ(xel_calendar_reform("ZZ", nullptr, &row), 0);
  EXPECT_EQ(row.firstNew.year, 1582);
  EXPECT_EQ(row.firstNew.day, 15);
  ASSERT_EQ(xel_calendar_reform_at(-1, &row), 0);
  EXPECT_EQ(row.index, -1);
  // Sweden's era is listed.
  ASSERT_EQ(xel_calendar_reform("SE", nullptr, &row), 0);
  ASSERT_EQ(row.eraCount, 1);
  EXPECT_EQ(row.eras[0].calendar, XEL_CAL_SWEDISH);
  EXPECT_EQ(row.eras[0].until.month, 2);
  EXPECT_EQ(row.eras[0].until.day, 30);
  // Nested structs carry their own size, unused eras included.
  EXPECT_EQ(row.firstNew.size, sizeof(XelCalendarDay));
  EXPECT_EQ(row.lastOld.size, sizeof(XelCalendarDay));
  for (const XelCalendarEra& era : row.eras) {
    EXPECT_EQ(era.size, sizeof(XelCalendarEra));
    EXPECT_EQ(era.until.size, sizeof(XelCalendarDay));
  }

  EXPECT_EQ(xel_calendar_reform_at(xel_calendar_reform_count(), &row), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_calendar_reform_at(-2, &row), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_calendar_reform("GB", nullptr, nullptr), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_calendar_reform("G\xC3", nullptr, &row), XEL_BAD_TEXT);
  EXPECT_EQ(xel_calendar_reform("GBRRRRRRRRRRRRRRR", nullptr, &row), XEL_TEXT_TOO_LONG);
  row.size = 8;
  EXPECT_EQ(xel_calendar_reform("GB", nullptr, &row), XEL_OUT_OF_RANGE);
}

}  // namespace
