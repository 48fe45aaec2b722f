// The time-change lookup over tables placed straight into the state, and
// end to end over a written data set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/time_state.h"
#include "timezones/time_tables.h"
#include "timezones/zones.h"
#include "xelatlas.h"

namespace {

using xel::PackDateTime;
using xelw::TimeEntry;

constexpr std::uint32_t kStandardTime = PackDateTime(1883, 11, 18, 12, 0);

// Codes are 50 + position, zone links 12000 + position.
xelw::TimeTables LookupTables() {
  xelw::TimeTableBuilder b;
  // code 50: the US history.
  b.Add(0, {{kStandardTime, 0}, {PackDateTime(1918, 3, 31, 2, 0), 1}, {PackDateTime(1918, 10, 27, 2, 0), 0},
            {PackDateTime(1967, 1, 1, 0, 0), 30001}});
  // code 51: the Illinois history; its own entries follow the marker.
  b.Add(1, {{kStandardTime, 30004}, {kStandardTime, 0}, {PackDateTime(1920, 1, 1, 0, 0), 3}});
  // codes 52, 59, 60: where the Illinois history continues after 1959.
  b.Add(2, {{kStandardTime, 30001}});
  b.Add(9, {{kStandardTime, 3}});
  b.Add(10, {{kStandardTime, 2}});
  // code 53: the table proper starts after the marker.
  b.Add(3, {{kStandardTime, 30005}, {PackDateTime(1900, 1, 1, 0, 0), 1}});
  // code 54: values with a meaning of their own, then a link to code 55.
  b.Add(4, {{PackDateTime(1900, 1, 1, 0, 0), 4},
            {PackDateTime(1910, 1, 1, 0, 0), 6},
            {PackDateTime(1920, 1, 1, 0, 0), 7},
            {PackDateTime(1930, 1, 1, 0, 0), -7},
            {PackDateTime(1940, 1, 1, 0, 0), 30002},
            {PackDateTime(1950, 1, 1, 0, 0), 30003},
            {PackDateTime(1960, 1, 1, 0, 0), 30000},
            {PackDateTime(1965, 1, 1, 0, 0), 30006},
            {PackDateTime(1970, 1, 1, 0, 0), 55}});
  b.Add(5, {{PackDateTime(1800, 1, 1, 0, 0), 2}});
  // code 56 links to itself.
  b.Add(6, {{PackDateTime(1800, 1, 1, 0, 0), 56}});
  // zone 12007: Central, Eastern for part of 1936, Central again.
  b.Add(7, {{kStandardTime, 5400}, {PackDateTime(1936, 3, 1, 2, 0), 4500}, {PackDateTime(1936, 11, 15, 2, 0), 5400}});
  // zone 12008 links on to 12007; zone 12011 links to itself.
  b.Add(8, {{PackDateTime(1800, 1, 1, 0, 0), 12007}});
  b.Add(11, {{PackDateTime(1800, 1, 1, 0, 0), 12011}});
  // code 65 and zone 12016: several entries at one time.
  b.Add(15, {{kStandardTime, 0},
             {PackDateTime(1950, 6, 1, 0, 0), 1},
             {PackDateTime(1950, 6, 1, 0, 0), 2},
             {PackDateTime(1950, 6, 1, 0, 0), 3},
             {PackDateTime(1951, 1, 1, 0, 0), 0}});
  b.Add(16, {{kStandardTime, 4500}, {PackDateTime(1940, 1, 1, 0, 0), 5400}, {PackDateTime(1940, 1, 1, 0, 0), 4500}});
  // code 2524: standard time from 1883 on.
  b.Add(2524 - 50, {{kStandardTime, 0}});
  return b.tables();
}

struct LookupCase {
  const char* what;
  int year, month, day, hour, minute;
  int zone, code;
  int result;     // the export's result
  int clockType;  // when result is 0
  int zoneOut;
  const char* abbreviation;
  int marker = 0;
};

class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xeltest::InstallTimeTables(LookupTables());
    SetIllinoisTreatment(0);
    SetHalfHourDST(0);
  }
  void TearDown() override {
    xeltest::ClearTimeTables();
    SetIllinoisTreatment(0);
    SetHalfHourDST(0);
  }

  static void Check(const LookupCase& c) {
    SCOPED_TRACE(c.what);
    short zoneOut = -999;
    short clockType = -999;
    short marker = -999;
    char abbreviation[8] = "garbage";
    short result = XELtimechangelookupA(static_cast<short>(c.month), static_cast<short>(c.day),
                                        static_cast<short>(c.year), static_cast<short>(c.hour),
                                        static_cast<short>(c.minute), static_cast<short>(c.zone),
                                        static_cast<short>(c.code), &zoneOut, &clockType, &marker, abbreviation);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(clockType, c.result == 0 ? c.clockType : -999);
    EXPECT_EQ(zoneOut, c.zoneOut);
    EXPECT_EQ(marker, c.marker);
    EXPECT_STREQ(abbreviation, c.abbreviation);
  }
};

TEST_F(LookupTest, TableEntriesAndLocalMeanTime) {
  const LookupCase cases[] = {
      {"before the first entry", 1883, 11, 18, 11, 59, 4500, 50, 0, 4, 30000, "LMT "},
      {"exactly the first entry", 1883, 11, 18, 12, 0, 4500, 50, 0, 0, 4500, "EST "},
      {"a minute before a change", 1918, 3, 31, 1, 59, 4500, 50, 0, 0, 4500, "EST "},
      {"exactly a change", 1918, 3, 31, 2, 0, 4500, 50, 0, 1, 4500, "EDT "},
      {"negative year", -5, 7, 1, 12, 0, 4500, 50, 0, 4, 30000, "LMT "},
      {"year past the supported range", 20000, 7, 1, 12, 0, 4500, 50, 0, 1, 4500, "EDT "},
      {"code below 50 passes through", 1990, 7, 1, 12, 0, 4455, 7, 0, 7, 4455, "4.95"},
      {"code 0", 1990, 7, 1, 12, 0, 4500, 0, -1, 0, 4500, "EST "},
      {"negative code", 1990, 7, 1, 12, 0, 4500, -3, -3, 0, 4500, "EST "},
      {"code beyond the index", 1990, 7, 1, 12, 0, 4500, 3000, -1, 0, 4500, "EST "},
      {"code with index value 0", 1990, 7, 1, 12, 0, 4500, 62, -1, 0, 4500, "EST "},
      {"marker: before the table proper", 1899, 12, 31, 23, 59, 4500, 53, 0, 4, 30000, "LMT "},
      {"marker: the table proper", 1900, 1, 1, 0, 0, 4500, 53, 0, 1, 4500, "EDT "},
  };
  for (const LookupCase& c : cases) Check(c);
}

TEST_F(LookupTest, UsDaylightRule) {
  const LookupCase cases[] = {
      {"1967: last Sunday of April, before 2:00", 1967, 4, 30, 1, 59, 4500, 50, 0, 0, 4500, "EST "},
      {"1967: last Sunday of April, 2:00", 1967, 4, 30, 2, 0, 4500, 50, 0, 1, 4500, "EDT "},
      {"1967: last Sunday of October, 1:59", 1967, 10, 29, 1, 59, 4500, 50, 0, 1, 4500, "EDT "},
      {"1967: last Sunday of October, 2:00", 1967, 10, 29, 2, 0, 4500, 50, 0, 0, 4500, "EST "},
      {"1974: no winter daylight time", 1974, 1, 6, 12, 0, 4500, 50, 0, 0, 4500, "EST "},
      {"1975: no February change", 1975, 2, 23, 12, 0, 4500, 50, 0, 0, 4500, "EST "},
      {"1986: first Sunday of April is not the change", 1986, 4, 6, 12, 0, 4500, 50, 0, 0, 4500, "EST "},
      {"1986: last Sunday of April", 1986, 4, 27, 2, 0, 4500, 50, 0, 1, 4500, "EDT "},
      {"1987: first Sunday of April, 1:59", 1987, 4, 5, 1, 59, 4500, 50, 0, 0, 4500, "EST "},
      {"1987: first Sunday of April, 2:00", 1987, 4, 5, 2, 0, 4500, 50, 0, 1, 4500, "EDT "},
      {"1987: day after the April change", 1987, 4, 6, 0, 0, 4500, 50, 0, 1, 4500, "EDT "},
      {"1987: last Sunday of October, 1:59", 1987, 10, 25, 1, 59, 4500, 50, 0, 1, 4500, "EDT "},
      {"1987: last Sunday of October, 2:00", 1987, 10, 25, 2, 0, 4500, 50, 0, 0, 4500, "EST "},
      {"2006: last Sunday of October, 1:59", 2006, 10, 29, 1, 59, 4500, 50, 0, 1, 4500, "EDT "},
      {"2007: March stays standard", 2007, 3, 11, 12, 0, 4500, 50, 0, 0, 4500, "EST "},
      {"2007: early November stays standard", 2007, 11, 1, 12, 0, 4500, 50, 0, 0, 4500, "EST "},
      {"2010: first Sunday of April", 2010, 4, 4, 2, 0, 4500, 50, 0, 1, 4500, "EDT "},
      {"summer month", 1999, 8, 15, 3, 0, 4500, 50, 0, 1, 4500, "EDT "},
      {"unknown time of day on the April change", 1987, 4, 5, -32768, 59, 4500, 50, 0, 1, 4500, "EDT "},
      {"unknown time of day on the October change", 1987, 10, 25, -32768, 1, 4500, 50, 0, 0, 4500, "EST "},
  };
  for (const LookupCase& c : cases) Check(c);
}

TEST_F(LookupTest, SpecialValuesAndLinks) {
  const LookupCase cases[] = {
      {"value 4, half-hour setting off", 1905, 6, 1, 12, 0, 4500, 54, 0, 0, 4050, "VET "},
      {"value 6", 1915, 6, 1, 12, 0, 4500, 54, 0, 0, 4200, "4.67"},
      {"value 7", 1925, 6, 1, 12, 0, 4500, 54, 0, 0, 3900, "4.33"},
      {"negative value passes through", 1935, 6, 1, 12, 0, 4500, 54, -7, 0, 4500, "EST "},
      {"30002 on a Central zone", 1945, 1, 1, 12, 0, 5400, 54, 0, 1, 5400, "CDT "},
      {"30002 elsewhere", 1945, 7, 1, 12, 0, 4500, 54, 0, 0, 4500, "EST "},
      {"30003 on an Eastern zone", 1955, 7, 1, 12, 0, 4500, 54, 0, 0, 4500, "EST "},
      {"30003 elsewhere follows the US rule", 1955, 7, 1, 12, 0, 5400, 54, 0, 1, 5400, "CDT "},
      {"30003 elsewhere, winter", 1955, 12, 1, 12, 0, 5400, 54, 0, 0, 5400, "CST "},
      {"30000 gives no answer", 1962, 7, 1, 12, 0, 4500, 54, -1, 0, 4500, "EST "},
      {"other rule values give no answer", 1966, 7, 1, 12, 0, 4500, 54, -1, 0, 4500, "EST "},
      {"link to another table", 1975, 7, 1, 12, 0, 4500, 54, 0, 2, 4500, "EWT "},
      {"a table linking to itself ends", 1975, 7, 1, 12, 0, 4500, 56, -1, 0, 4500, "EST "},
      {"zone link before its first entry", 1800, 1, 1, 0, 0, 12007, 1, 0, 1, 5400, "CDT "},
      {"zone link, a minute before a change", 1936, 3, 1, 1, 59, 12007, 1, 0, 1, 5400, "CDT "},
      {"zone link, exactly a change", 1936, 3, 1, 2, 0, 12007, 1, 0, 1, 4500, "EDT "},
      {"zone link with a table", 1936, 6, 1, 12, 0, 12007, 50, 0, 0, 4500, "EST "},
      {"zone link after the last change", 1990, 1, 1, 0, 0, 12007, 1, 0, 1, 5400, "CDT "},
      {"chain of zone links", 1936, 6, 1, 12, 0, 12008, 1, 0, 1, 4500, "EDT "},
      // Unresolved: zoneOut keeps the caller's value (-999), which forms the text.
      {"zone link to itself ends", 1936, 6, 1, 12, 0, 12011, 1, -1, 0, -999, "-1.11"},
      {"zone link beyond the index", 1936, 6, 1, 12, 0, 14000, 1, -1, 0, -999, "-1.11"},
      {"no zone counts as a link beyond the index", 1936, 6, 1, 12, 0, 30000, 1, -1, 0, -999, "-1.11"},
  };
  for (const LookupCase& c : cases) Check(c);
}

// Several entries at one time: the first of them governs that minute, the
// last what follows it, in code tables and zone tables alike.
TEST_F(LookupTest, EntriesAtOneTime) {
  const LookupCase cases[] = {
      {"code: the minute before", 1950, 5, 31, 23, 59, 4500, 65, 0, 0, 4500, "EST "},
      {"code: that minute, the first entry", 1950, 6, 1, 0, 0, 4500, 65, 0, 1, 4500, "EDT "},
      {"code: the minute after, the last entry", 1950, 6, 1, 0, 1, 4500, 65, 0, 3, 4500, "XXX "},
      {"code: later in that stretch", 1950, 8, 1, 12, 0, 4500, 65, 0, 3, 4500, "XXX "},
      {"zone: the minute before", 1939, 12, 31, 23, 59, 12016, 1, 0, 1, 4500, "EDT "},
      {"zone: that minute, the first entry", 1940, 1, 1, 0, 0, 12016, 1, 0, 1, 5400, "CDT "},
      {"zone: the minute after, the last entry", 1940, 1, 1, 0, 1, 12016, 1, 0, 1, 4500, "EDT "},
  };
  for (const LookupCase& c : cases) Check(c);
}

// The settings change between lookups of one place: each lookup answers by
// the settings of its own moment.
TEST_F(LookupTest, SettingsChangedBetweenLookups) {
  const LookupCase off = {"value 4, off", 1905, 6, 1, 12, 0, 4500, 54, 0, 0, 4050, "VET "};
  const LookupCase on = {"value 4, on", 1905, 6, 1, 12, 0, 4500, 54, 0, 5, 4500, "EHDT"};
  const LookupCase table = {"Illinois table", 1943, 6, 1, 12, 0, 4500, 51, 0, 3, 5400, "XXX "};
  const LookupCase history = {"Illinois history", 1943, 6, 1, 12, 0, 4500, 51, 0, 2, 5400, "CWT "};
  for (int round = 0; round < 2; ++round) {
    SetHalfHourDST(0);
    Check(off);
    SetHalfHourDST(1);
    Check(on);
    SetIllinoisTreatment(1);
    Check(table);
    SetIllinoisTreatment(0);
    Check(history);
  }
}

TEST_F(LookupTest, HalfHourDaylightSetting) {
  SetHalfHourDST(1);
  Check({"value 4, half-hour setting on", 1905, 6, 1, 12, 0, 4500, 54, 0, 5, 4500, "EHDT"});
  Check({"value 6 is not affected", 1915, 6, 1, 12, 0, 4500, 54, 0, 0, 4200, "4.67"});
}

TEST_F(LookupTest, IllinoisHistory) {
  const LookupCase cases[] = {
      {"before standard time", 1883, 11, 18, 11, 59, 4500, 51, 0, 4, 30000, "LMT "},
      {"standard, before 1916", 1900, 6, 1, 12, 0, 4500, 51, 0, 0, 5400, "CST "},
      {"standard, 1916 on, marked", 1920, 6, 1, 12, 0, 4500, 51, 0, 0, 5400, "CST ", -1},
      {"last minute before war time", 1942, 2, 9, 1, 59, 4500, 51, 0, 0, 5400, "CST ", -1},
      {"war time", 1942, 2, 9, 2, 0, 4500, 51, 0, 2, 5400, "CWT "},
      {"after the war, marked", 1945, 9, 30, 2, 0, 4500, 51, 0, 0, 5400, "CST ", -1},
      {"last minute before summer 1959", 1959, 6, 30, 23, 59, 4500, 51, 0, 0, 5400, "CST ", -1},
      {"summer 1959", 1959, 7, 1, 0, 0, 4500, 51, 0, 1, 5400, "CDT "},
      {"end of 1959 continues in code 59", 1959, 10, 25, 2, 0, 4500, 51, 0, 3, 5400, "XXX "},
      {"1962 continues in code 60", 1962, 4, 29, 2, 0, 4500, 51, 0, 2, 5400, "CWT "},
      {"1967 continues in code 52", 1967, 4, 30, 2, 0, 4500, 51, 0, 1, 5400, "CDT "},
      {"1967 in code 52, winter", 1968, 1, 15, 2, 0, 4500, 51, 0, 0, 5400, "CST "},
  };
  for (const LookupCase& c : cases) Check(c);
}

TEST_F(LookupTest, IllinoisTreatmentUsesTheTableItself) {
  SetIllinoisTreatment(1);
  const LookupCase cases[] = {
      {"before the table proper", 1883, 11, 18, 11, 59, 4500, 51, 0, 4, 30000, "LMT "},
      {"table proper, marked", 1920, 6, 1, 12, 0, 4500, 51, 0, 3, 5400, "XXX ", -1},
      {"table proper in war time", 1943, 6, 1, 12, 0, 4500, 51, 0, 3, 5400, "XXX "},
  };
  for (const LookupCase& c : cases) Check(c);
}

TEST_F(LookupTest, SwitchTo1996RuleDependsOnFormat) {
  xeltest::InstallTimeTables(LookupTables(), 20);
  Check({"format 20, 1996 on", 1997, 7, 1, 12, 0, 4500, 2524, 0, 1, 4500, "EDT "});
  Check({"format 20, first moment of 1996", 1996, 1, 1, 0, 0, 4500, 2524, 0, 0, 4500, "EST "});
  Check({"format 20, before 1996", 1995, 7, 1, 12, 0, 4500, 2524, 0, 0, 4500, "EST "});
  xeltest::InstallTimeTables(LookupTables(), 21);
  Check({"format 21, the table decides", 1997, 7, 1, 12, 0, 4500, 2524, 0, 0, 4500, "EST "});
}

TEST_F(LookupTest, NoTimeTables) {
  xeltest::ClearTimeTables();
  Check({"no tables", 1990, 7, 1, 12, 0, 4500, 50, -5, 0, -999, "-1.11"});
  Check({"no tables, code below 50", 1990, 7, 1, 12, 0, 4500, 7, -5, 0, -999, "-1.11"});
  // The text is that of the zone the caller's zoneOut holds, not of the zone
  // argument: zone 0 here, not 4500 ("EST ").
  short zoneOut = 0, clockType = -1, marker = 5;
  char text[8], expected[8];
  EXPECT_EQ(XELtimechangelookupA(7, 1, 1990, 12, 0, 4500, 50, &zoneOut, &clockType, &marker, text), -5);
  GetZoneTypeAbbreviationA(expected, 0, 0);
  EXPECT_STREQ(text, expected);
  EXPECT_STRNE(text, "EST ");
  EXPECT_EQ(zoneOut, 0);
}

TEST_F(LookupTest, TableWithoutClosingEntry) {
  // The last table of the list lost its closing entry: the scans stop at the
  // end of the entries instead of reading past them.
  xelw::TimeTableBuilder codes;
  codes.Add(0, {{kStandardTime, 0}});
  xeltest::InstallTimeTables(codes.tables());
  xel::State().changeCount -= 1;
  Check({"code", 1990, 7, 1, 12, 0, 4500, 50, -1, 0, 4500, "EST "});
  xelw::TimeTableBuilder zones;
  zones.Add(1, {{kStandardTime, 5400}});
  xeltest::InstallTimeTables(zones.tables());
  xel::State().changeCount -= 1;
  Check({"zone link", 1990, 7, 1, 12, 0, 12001, 1, -1, 0, -999, "-1.11"});
  Check({"zone link, exactly its last entry", 1883, 11, 18, 12, 0, 12001, 1, 0, 1, 5400, "CDT "});
}

TEST_F(LookupTest, NullOutputsAreSkipped) {
  EXPECT_EQ(XELtimechangelookupA(7, 1, 1990, 12, 0, 4500, 50, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST(CalendarHelpers, FirstSundayAndLeapYears) {
  struct Case {
    int month, year, sunday;
  } cases[] = {{4, 1967, 2}, {10, 1967, 1}, {4, 1987, 5}, {10, 1987, 4}, {4, 2000, 2},
               {3, 2024, 3}, {12, 1899, 3}, {4, 1600, 2}, {4, 2100, 4}};
  for (const Case& c : cases) EXPECT_EQ(xel::FirstSunday(c.month, c.year), c.sunday) << c.month << "/" << c.year;
  EXPECT_TRUE(xel::IsLeapYear(2000));
  EXPECT_TRUE(xel::IsLeapYear(1996));
  EXPECT_FALSE(xel::IsLeapYear(1900));
  EXPECT_FALSE(xel::IsLeapYear(1999));
}

// A new load answers from its own tables, whatever the lookups of the set
// loaded before it prepared.
TEST(LookupEndToEnd, AnswersOfEachLoad) {
  xelw::DataSet first = xeltest::SmallUsAndWorld();
  first.timeTables = LookupTables();
  xelw::DataSet second = first;
  xelw::TimeTableBuilder b;
  b.Add(0, {{kStandardTime, 0}, {PackDateTime(1918, 3, 31, 2, 0), 2}, {PackDateTime(1918, 10, 27, 2, 0), 0}});
  second.timeTables = b.tables();
  xeltest::TempDir one, two;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(first, one, false));
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(second, two, false));
  for (int round = 0; round < 2; ++round) {
    for (const auto* dir : {&one, &two}) {
      ASSERT_GE(SetPathsA(dir->dir().c_str(), ""), 20);
      short zoneOut = 0, clockType = -1, marker = 5;
      char abbreviation[8];
      ASSERT_EQ(XELtimechangelookupA(7, 1, 1918, 12, 0, 4500, 50, &zoneOut, &clockType, &marker, abbreviation), 0);
      EXPECT_EQ(clockType, dir == &one ? 1 : 2);
      EXPECT_STREQ(abbreviation, dir == &one ? "EDT " : "EWT ");
      // Code 54 exists only in the first set.
      EXPECT_EQ(XELtimechangelookupA(7, 1, 1975, 12, 0, 4500, 54, &zoneOut, &clockType, &marker, abbreviation),
                dir == &one ? 0 : -1);
    }
  }
}

TEST(LookupEndToEnd, WrittenDataSet) {
  xeltest::TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir), 20);
  short zoneOut = 0, clockType = -1, marker = 5;
  char abbreviation[8];
  // Marshall, IL: zone link 12002 and code 50.
  EXPECT_EQ(XELtimechangelookupA(6, 1, 1936, 12, 0, 12002, 50, &zoneOut, &clockType, &marker, abbreviation), 0);
  EXPECT_EQ(zoneOut, 4500);
  EXPECT_EQ(clockType, 0);
  EXPECT_EQ(marker, 0);
  EXPECT_STREQ(abbreviation, "EST ");
  EXPECT_EQ(XELtimechangelookupA(7, 4, 1976, 12, 0, 12002, 50, &zoneOut, &clockType, &marker, abbreviation), 0);
  EXPECT_EQ(zoneOut, 5400);
  EXPECT_EQ(clockType, 1);
  EXPECT_STREQ(abbreviation, "CDT ");
  // France: code 53 links to code 51 from 1950.
  EXPECT_EQ(XELtimechangelookupA(7, 4, 1976, 12, 0, -900, 53, &zoneOut, &clockType, &marker, abbreviation), 0);
  EXPECT_EQ(clockType, 0);
  EXPECT_STREQ(abbreviation, "CET ");
}

}  // namespace
