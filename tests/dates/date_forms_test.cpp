// The date forms of GEDCOM 5.5, 5.5.1 and 7.0 and of ISO 8601, read through
// the C interface: what each form gives (one day, or what was given and why
// it is no single day) and what is refused, with the reason.
//
// The forms, as the GEDCOM grammars write them:
//   date      [calendar] [[day] month] year [epoch]
//             calendar: @#DGREGORIAN@ @#DJULIAN@ @#DFRENCH R@ @#DHEBREW@
//                       @#DROMAN@ @#DUNKNOWN@ (5.5.1); GREGORIAN JULIAN
//                       FRENCH_R HEBREW (7.0); epoch: BCE (7.0), B.C. (5.5.1)
//             year: 1890, or a dual year 1731/32 (5.5.1)
//   approx    ABT date | CAL date | EST date
//   range     BEF date | AFT date | BET date AND date
//   period    FROM date | TO date | FROM date TO date
//   interpreted  INT date (phrase)          (5.5.1)
//   phrase    (phrase)
// and a time of day HH:MM[:SS][Z] after the date (GEDCOM 7's TIME).
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "xelatlas_c.h"

namespace {

struct Reading {
  int result;
  XelDate date;
};

Reading Read(const char* text, int mode = XEL_CALENDAR_DEFAULT, const char* country = nullptr,
             const char* region = nullptr) {
  Reading r{};
  r.date.size = sizeof r.date;
  r.result = xel_parse_date(text, mode, country, region, &r.date);
  return r;
}

struct Day {
  int year, month, day;
};

void ExpectDay(const XelCalendarDay& got, int calendar, Day want) {
  EXPECT_EQ(got.calendar, calendar);
  EXPECT_EQ(got.year, want.year);
  EXPECT_EQ(got.month, want.month);
  EXPECT_EQ(got.day, want.day);
}

struct Form {
  const char* text;
  int result;
  int kind;
  int approximation;
  int precision;         // of the first part present
  int calendar;          // the calendar it was read in
  Day first, last;       // Gregorian first and last day of the first part present
};

constexpr int OK = XEL_DATE_OK, NSD = XEL_DATE_NO_SINGLE_DAY;
constexpr int EXACT = XEL_DATE_EXACT, G = XEL_CAL_GREGORIAN, J = XEL_CAL_JULIAN;
constexpr int DAY = XEL_PRECISION_DAY, MONTH = XEL_PRECISION_MONTH, YEAR = XEL_PRECISION_YEAR;

const Form kForms[] = {
    {"12 MAR 1890", OK, EXACT, 0, DAY, G, {1890, 3, 12}, {1890, 3, 12}},
    {"12 mar 1890", OK, EXACT, 0, DAY, G, {1890, 3, 12}, {1890, 3, 12}},
    {"  12 MAR 1890  ", OK, EXACT, 0, DAY, G, {1890, 3, 12}, {1890, 3, 12}},
    {"MAR 1890", NSD, EXACT, 0, MONTH, G, {1890, 3, 1}, {1890, 3, 31}},
    {"1890", NSD, EXACT, 0, YEAR, G, {1890, 1, 1}, {1890, 12, 31}},
    {"FEB 1900", NSD, EXACT, 0, MONTH, G, {1900, 2, 1}, {1900, 2, 28}},
    {"ABT 1890", NSD, XEL_DATE_APPROXIMATE, XEL_APPROX_ABOUT, YEAR, G, {1890, 1, 1}, {1890, 12, 31}},
    {"CAL 12 MAR 1890", NSD, XEL_DATE_APPROXIMATE, XEL_APPROX_CALCULATED, DAY, G, {1890, 3, 12}, {1890, 3, 12}},
    {"EST MAR 1890", NSD, XEL_DATE_APPROXIMATE, XEL_APPROX_ESTIMATED, MONTH, G, {1890, 3, 1}, {1890, 3, 31}},
    {"BEF 1890", NSD, XEL_DATE_BEFORE, 0, YEAR, G, {1890, 1, 1}, {1890, 12, 31}},
    {"AFT 12 MAR 1890", NSD, XEL_DATE_AFTER, 0, DAY, G, {1890, 3, 12}, {1890, 3, 12}},
    {"BET 1850 AND 1860", NSD, XEL_DATE_BETWEEN, 0, YEAR, G, {1850, 1, 1}, {1850, 12, 31}},
    {"FROM 1 JAN 1900 TO 31 DEC 1910", NSD, XEL_DATE_PERIOD, 0, DAY, G, {1900, 1, 1}, {1900, 1, 1}},
    {"FROM 1900", NSD, XEL_DATE_PERIOD, 0, YEAR, G, {1900, 1, 1}, {1900, 12, 31}},
    {"TO 1910", NSD, XEL_DATE_PERIOD, 0, YEAR, G, {1910, 1, 1}, {1910, 12, 31}},
    {"INT 12 MAR 1890 (the Wednesday after Ash Wednesday)", OK, XEL_DATE_INTERPRETED, 0, DAY, G, {1890, 3, 12}, {1890, 3, 12}},
    {"@#DJULIAN@ 11 FEB 1732", OK, EXACT, 0, DAY, J, {1732, 2, 22}, {1732, 2, 22}},
    {"JULIAN 11 FEB 1732", OK, EXACT, 0, DAY, J, {1732, 2, 22}, {1732, 2, 22}},
    {"11 FEB 1731/32", OK, EXACT, 0, DAY, J, {1732, 2, 22}, {1732, 2, 22}},
    {"11 FEB 1731/2", OK, EXACT, 0, DAY, J, {1732, 2, 22}, {1732, 2, 22}},
    {"@#DGREGORIAN@ 12 MAR 1890", OK, EXACT, 0, DAY, G, {1890, 3, 12}, {1890, 3, 12}},
    {"GREGORIAN 12 MAR 1890", OK, EXACT, 0, DAY, G, {1890, 3, 12}, {1890, 3, 12}},
    {"@#DFRENCH R@ 1 VEND 2", OK, EXACT, 0, DAY, XEL_CAL_FRENCH_R, {1793, 9, 22}, {1793, 9, 22}},
    {"@#DFRENCH R@ 1 VEND AN II", OK, EXACT, 0, DAY, XEL_CAL_FRENCH_R, {1793, 9, 22}, {1793, 9, 22}},
    {"FRENCH_R 18 BRUM 8", OK, EXACT, 0, DAY, XEL_CAL_FRENCH_R, {1799, 11, 9}, {1799, 11, 9}},
    {"FRENCH_R COMP 3", NSD, EXACT, 0, MONTH, XEL_CAL_FRENCH_R, {1795, 9, 17}, {1795, 9, 22}},
    {"FRENCH_R 14", NSD, EXACT, 0, YEAR, XEL_CAL_FRENCH_R, {1805, 9, 23}, {1805, 12, 31}},
    {"@#DHEBREW@ 1 TSH 5784", OK, EXACT, 0, DAY, XEL_CAL_HEBREW, {2023, 9, 16}, {2023, 9, 16}},
    {"HEBREW 14 ADS 5784", OK, EXACT, 0, DAY, XEL_CAL_HEBREW, {2024, 3, 24}, {2024, 3, 24}},
    {"HEBREW 5784", NSD, EXACT, 0, YEAR, XEL_CAL_HEBREW, {2023, 9, 16}, {2024, 10, 2}},
    {"15 MAR 44 BCE", OK, EXACT, 0, DAY, J, {-43, 3, 13}, {-43, 3, 13}},
    {"15 MAR 44 B.C.", OK, EXACT, 0, DAY, J, {-43, 3, 13}, {-43, 3, 13}},
    {"JULIAN 1 JAN 1 BCE", OK, EXACT, 0, DAY, J, {-1, 12, 30}, {-1, 12, 30}},
    {"BET @#DJULIAN@ 1 JAN 1700 AND @#DGREGORIAN@ 1 JAN 1700", NSD, XEL_DATE_BETWEEN, 0, DAY, J, {1700, 1, 11}, {1700, 1, 11}},
    {"1890-03-12", OK, EXACT, 0, DAY, G, {1890, 3, 12}, {1890, 3, 12}},
    {"1890-03", NSD, EXACT, 0, MONTH, G, {1890, 3, 1}, {1890, 3, 31}},
    {"1500-03-12", OK, EXACT, 0, DAY, G, {1500, 3, 12}, {1500, 3, 12}},  // ISO: Gregorian by default
    {"12 MAR 1500", OK, EXACT, 0, DAY, J, {1500, 3, 22}, {1500, 3, 22}}, // GEDCOM: the calendar of the day
};

TEST(DateForms, EachFormGivesWhatWasWritten) {
  for (const Form& f : kForms) {
    SCOPED_TRACE(f.text);
    const Reading r = Read(f.text);
    ASSERT_EQ(r.result, f.result) << r.date.message;
    EXPECT_EQ(r.date.kind, f.kind);
    EXPECT_EQ(r.date.approximation, f.approximation);
    const XelDatePart& part = r.date.first.precision != XEL_PRECISION_NONE ? r.date.first : r.date.last;
    EXPECT_EQ(part.precision, f.precision);
    EXPECT_EQ(part.written.calendar, f.calendar);
    EXPECT_EQ(part.converted, 1);
    ExpectDay(part.gregorian, G, f.first);
    ExpectDay(part.gregorianLast, G, f.last);
    long long a = 0, b = 0;
    xel_calendar_day_number(G, f.first.year, f.first.month, f.first.day, &a);
    xel_calendar_day_number(G, f.last.year, f.last.month, f.last.day, &b);
    EXPECT_EQ(part.dayNumber, a);
    EXPECT_EQ(part.lastDayNumber, b);
    EXPECT_NE(r.date.message[0], '\0');
  }
}

TEST(DateForms, PartsAndPhrasesAreReported) {
  Reading r = Read("BET 1850 AND 1860");
  EXPECT_EQ(r.date.last.precision, XEL_PRECISION_YEAR);
  EXPECT_EQ(r.date.last.gregorianLast.year, 1860);
  EXPECT_NE(std::string(r.date.message).find("range"), std::string::npos) << r.date.message;

  r = Read("TO 1910");
  EXPECT_EQ(r.date.first.precision, XEL_PRECISION_NONE);
  EXPECT_EQ(r.date.last.written.year, 1910);

  r = Read("INT 12 MAR 1890 (the Wednesday after Ash Wednesday)");
  EXPECT_STREQ(r.date.phrase, "the Wednesday after Ash Wednesday");

  r = Read("(Once upon a time, in Zürich)");
  EXPECT_EQ(r.result, XEL_DATE_NO_SINGLE_DAY);
  EXPECT_EQ(r.date.kind, XEL_DATE_PHRASE);
  EXPECT_STREQ(r.date.phrase, "Once upon a time, in Zürich");
  EXPECT_EQ(r.date.first.precision, XEL_PRECISION_NONE);

  r = Read("MAR 1890");
  EXPECT_NE(std::string(r.date.message).find("not a single day"), std::string::npos) << r.date.message;

  r = Read("11 FEB 1731/32");
  EXPECT_EQ(r.date.first.written.year, 1731);
  EXPECT_EQ(r.date.first.dualYear, 1732);

  r = Read("15 MAR 44 BCE");
  EXPECT_EQ(r.date.first.written.year, -43);
}

TEST(DateForms, TimesKeepTheirSeconds) {
  struct Case {
    const char* text;
    int hour, minute, second, hasSeconds, utc;
  };
  const Case kCases[] = {
      {"12 MAR 1890 14:30", 14, 30, 0, 0, 0},
      {"12 MAR 1890 14:30:15", 14, 30, 15, 1, 0},
      {"12 MAR 1890 23:59:59Z", 23, 59, 59, 1, 1},
      {"1890-03-12T14:30:15", 14, 30, 15, 1, 0},
      {"1890-03-12 07:05", 7, 5, 0, 0, 0},
      {"1890-03-12t07:05:09z", 7, 5, 9, 1, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const Reading r = Read(c.text);
    ASSERT_EQ(r.result, XEL_DATE_OK) << r.date.message;
    EXPECT_EQ(r.date.hasTime, 1);
    EXPECT_EQ(r.date.hour, c.hour);
    EXPECT_EQ(r.date.minute, c.minute);
    EXPECT_EQ(r.date.second, c.second);
    EXPECT_EQ(r.date.hasSeconds, c.hasSeconds);
    EXPECT_EQ(r.date.utcTime, c.utc);
    ExpectDay(r.date.first.gregorian, G, {1890, 3, 12});
  }
  EXPECT_EQ(Read("12 MAR 1890").date.hasTime, 0);
}

TEST(DateForms, RefusedWithTheReason) {
  struct Case {
    const char* text;
    int result;
    const char* reason;  // a part of the message
  };
  const Case kCases[] = {
      {"", XEL_DATE_SYNTAX, "empty"},
      {"   ", XEL_DATE_SYNTAX, "empty"},
      {"12 MAR", XEL_DATE_SYNTAX, "without a year"},
      {"12 FOO 1890", XEL_DATE_SYNTAX, "not a month"},
      {"1 VEND 2", XEL_DATE_SYNTAX, "French Republican"},
      {"1 TSH 5784", XEL_DATE_SYNTAX, "Hebrew"},
      {"HEBREW 1 MAR 5784", XEL_DATE_SYNTAX, "Gregorian and Julian"},
      {"BET 1850", XEL_DATE_SYNTAX, "AND"},
      {"1850 AND 1860", XEL_DATE_SYNTAX, "BET"},
      {"INT 12 MAR 1890", XEL_DATE_SYNTAX, "phrase"},
      {"ABT 12 MAR 1890 (about then)", XEL_DATE_SYNTAX, "phrase"},
      {"(never closed", XEL_DATE_SYNTAX, "not closed"},
      {"@#DFOO@ 1890", XEL_DATE_SYNTAX, "not one that GEDCOM defines"},
      {"@#DJULIAN 1890", XEL_DATE_SYNTAX, "not closed"},
      {"1731/33", XEL_DATE_SYNTAX, "two years in a row"},
      {"1 APR 1731/32", XEL_DATE_SYNTAX, "1 January to 24 March"},
      {"HEBREW 1 TSH 5784/85", XEL_DATE_SYNTAX, "Julian"},
      {"12 MAR 1890 25:00", XEL_DATE_SYNTAX, "out of range"},
      {"12 MAR 1890 14:3", XEL_DATE_SYNTAX, "HH:MM"},
      {"1890-03-12T25:00", XEL_DATE_SYNTAX, "out of range"},
      {"1890-03-12X", XEL_DATE_SYNTAX, "YYYY-MM-DD"},
      {"0 BCE", XEL_DATE_SYNTAX, "no year 0"},
      {"12 MAR 0", XEL_DATE_SYNTAX, "no year 0"},
      {"HEBREW 1 TSH 5784 BCE", XEL_DATE_SYNTAX, "common era"},
      {"1 2 3 4 1890", XEL_DATE_SYNTAX, "at most"},
      {"123456 ", XEL_DATE_SYNTAX, "9999"},
      {"30 FEB 1890", XEL_DATE_NO_SUCH_DAY, "February 1890 has 28 days"},
      {"31 APR 1890", XEL_DATE_NO_SUCH_DAY, "30 days"},
      {"29 FEB 1900", XEL_DATE_NO_SUCH_DAY, "28 days"},
      {"1890-13-01", XEL_DATE_NO_SUCH_DAY, "no month 13"},
      {"HEBREW 1 ADS 5785", XEL_DATE_NO_SUCH_DAY, "no month 7"},
      {"@#DROMAN@ 12 MAR 1890", XEL_DATE_NOT_CONVERTED, "@#DROMAN@"},
      {"@#DUNKNOWN@ 1890", XEL_DATE_NOT_CONVERTED, "not known"},
      {"@#DFRENCH R@ 1 VEND 1", XEL_DATE_NOT_CONVERTED, "years II to XIV"},
      {"FRENCH_R 1 PLUV 14", XEL_DATE_NOT_CONVERTED, "years II to XIV"},
      {"FRENCH_R 20", XEL_DATE_NOT_CONVERTED, "years II to XIV"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    const Reading r = Read(c.text);
    EXPECT_EQ(r.result, c.result) << r.date.message;
    EXPECT_NE(std::string(r.date.message).find(c.reason), std::string::npos) << r.date.message;
  }
}

TEST(DateForms, HostMistakesAreRefused) {
  XelDate date{};
  date.size = sizeof date;
  EXPECT_EQ(xel_parse_date("1890", XEL_CALENDAR_DEFAULT, nullptr, nullptr, nullptr), XEL_OUT_OF_RANGE);
  date.size = sizeof date - 1;
  EXPECT_EQ(xel_parse_date("1890", XEL_CALENDAR_DEFAULT, nullptr, nullptr, &date), XEL_OUT_OF_RANGE);
  date.size = sizeof date;
  EXPECT_EQ(xel_parse_date("1890", 7, nullptr, nullptr, &date), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_parse_date("1890", -1, nullptr, nullptr, &date), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_parse_date("12 MAR 1890 (\xC3\x28)", XEL_CALENDAR_DEFAULT, nullptr, nullptr, &date), XEL_BAD_TEXT);
  EXPECT_EQ(xel_parse_date("1890", XEL_CALENDAR_DEFAULT, "G\xFF", nullptr, &date), XEL_BAD_TEXT);
  EXPECT_EQ(xel_parse_date("1890", XEL_CALENDAR_DEFAULT, "GB", "GB-SCOTLAND-HIGHLANDS", &date), XEL_TEXT_TOO_LONG);
  const std::string longest(255, ' ');
  EXPECT_EQ(xel_parse_date((longest + "1").c_str(), XEL_CALENDAR_DEFAULT, nullptr, nullptr, &date),
            XEL_TEXT_TOO_LONG);
  EXPECT_EQ(xel_parse_date((std::string(251, ' ') + "1890").c_str(), XEL_CALENDAR_DEFAULT, nullptr, nullptr, &date),
            XEL_DATE_NO_SINGLE_DAY);
  EXPECT_EQ(date.size, sizeof date);
  // A host built against a later header passes a larger struct: the library
  // fills its own fields and leaves the rest as they were.
  struct Later {
    XelDate date;
    char appended[16];
  } later;
  std::memset(&later, 0x5A, sizeof later);
  later.date.size = sizeof later;
  EXPECT_EQ(xel_parse_date("12 MAR 1890", XEL_CALENDAR_DEFAULT, nullptr, nullptr, &later.date), XEL_DATE_OK);
  EXPECT_EQ(later.date.size, sizeof later);
  EXPECT_EQ(later.date.first.gregorian.day, 12);
  for (char c : later.appended) EXPECT_EQ(c, 0x5A);
  // Nested structs carry their own size, in a part read or absent alike.
  for (const XelDatePart* part : {&later.date.first, &later.date.last}) {
    EXPECT_EQ(part->size, sizeof(XelDatePart));
    for (const XelCalendarDay* day : {&part->written, &part->gregorian, &part->gregorianLast, &part->local}) {
      EXPECT_EQ(day->size, sizeof(XelCalendarDay));
    }
  }
  // A size too small: nothing is written.
  std::memset(&later, 0x5A, sizeof later);
  later.date.size = sizeof(XelDate) - 4;
  EXPECT_EQ(xel_parse_date("12 MAR 1890", XEL_CALENDAR_DEFAULT, nullptr, nullptr, &later.date), XEL_OUT_OF_RANGE);
  EXPECT_EQ(later.date.message[0], 0x5A);
  EXPECT_EQ(xel_parse_date(nullptr, XEL_CALENDAR_DEFAULT, nullptr, nullptr, &date), XEL_DATE_SYNTAX);
  // A phrase as long as a text may be is kept whole, and the message stays terminated.
  const std::string phrase = "(" + std::string(253, 'x') + ")";
  EXPECT_EQ(xel_parse_date(phrase.c_str(), XEL_CALENDAR_DEFAULT, nullptr, nullptr, &date), XEL_DATE_NO_SINGLE_DAY);
  EXPECT_EQ(std::strlen(date.phrase), 253u);
  EXPECT_LT(std::strlen(date.message), sizeof date.message);
  // Many words are refused, not overrun.
  std::string words;
  for (int i = 0; i < 120; ++i) words += "1 ";
  EXPECT_EQ(xel_parse_date(words.c_str(), XEL_CALENDAR_DEFAULT, nullptr, nullptr, &date), XEL_DATE_SYNTAX);
}

}  // namespace
