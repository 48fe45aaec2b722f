// The changes table: building, expanding the US rule, converting to
// universal time, the 300-row limit, and MakeChangesTable over a written set.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/time_state.h"
#include "timezones/time_tables.h"
#include "xelatlas.h"

namespace {

using xel::PackDateTime;
using xelw::TimeEntry;

struct Change {
  std::int32_t time;
  int zone;
  int kind;
  bool operator==(const Change& o) const { return time == o.time && zone == o.zone && kind == o.kind; }
};

std::ostream& operator<<(std::ostream& os, const Change& c) {
  std::uint32_t t = static_cast<std::uint32_t>(c.time);
  return os << "(" << xel::PackedYear(t) << "-" << xel::PackedMonth(t) << "-" << xel::PackedDay(t) << " "
            << xel::PackedMinuteOfDay(t) / 60 << ":" << xel::PackedMinuteOfDay(t) % 60 << ", " << c.zone << ", "
            << c.kind << ")";
}

Change At(int year, int month, int day, int hour, int minute, int zone, int kind) {
  return Change{static_cast<std::int32_t>(PackDateTime(year, month, day, hour, minute)), zone, kind};
}

std::vector<Change> Rows(int count) {
  std::vector<Change> rows;
  for (int i = 0; i < count; ++i) {
    Change c{};
    c.time = GetChangeAtIndex(i, &c.zone, &c.kind);
    rows.push_back(c);
  }
  return rows;
}

std::vector<TimeEntry> Alternating(int count, int firstYear) {
  std::vector<TimeEntry> entries;
  for (int i = 0; i < count; ++i) {
    entries.push_back(TimeEntry{PackDateTime(firstYear + i / 2, i % 2 == 0 ? 3 : 9, 1, 2, 0),
                                static_cast<std::int16_t>(i % 2 == 0 ? 1 : 0)});
  }
  return entries;
}

// Codes are 50 + position, zone links 12000 + position.
xelw::TimeTables ChangeTables() {
  xelw::TimeTableBuilder b;
  // code 50: T.
  b.Add(0, {{PackDateTime(1883, 11, 18, 12, 0), 0},
            {PackDateTime(1918, 3, 31, 2, 0), 1},
            {PackDateTime(1918, 10, 27, 2, 0), 0},
            {PackDateTime(1967, 1, 1, 0, 0), 30001}});
  // code 51: values with a meaning of their own, and a link to code 52.
  b.Add(1, {{PackDateTime(1900, 1, 1, 0, 0), 4},
            {PackDateTime(1910, 1, 1, 0, 0), 6},
            {PackDateTime(1920, 1, 1, 0, 0), 7},
            {PackDateTime(1930, 1, 1, 0, 0), -7},
            {PackDateTime(1940, 1, 1, 0, 0), 30002},
            {PackDateTime(1950, 1, 1, 0, 0), 30003},
            {PackDateTime(1960, 1, 1, 0, 0), 30000},
            {PackDateTime(1970, 1, 1, 0, 0), 52}});
  b.Add(2, {{PackDateTime(1800, 1, 1, 0, 0), 2}});
  // code 53 links to itself; code 54 has more changes than the table holds.
  b.Add(3, {{PackDateTime(1800, 1, 1, 0, 0), 53}});
  b.Add(4, Alternating(400, 1800));
  // zone 12005: Central, Eastern for part of 1936, Central again.
  b.Add(5, {{PackDateTime(1883, 11, 18, 12, 0), 5400},
            {PackDateTime(1936, 3, 1, 2, 0), 4500},
            {PackDateTime(1936, 11, 15, 2, 0), 5400}});
  // zone 12006 links to itself; zone 12007 changes more often than the table holds.
  b.Add(6, {{PackDateTime(1800, 1, 1, 0, 0), 12006}});
  {
    std::vector<TimeEntry> zones;
    for (int i = 0; i < 400; ++i) {
      zones.push_back(TimeEntry{PackDateTime(1600 + i, 6, 1, 0, 0), static_cast<std::int16_t>(i % 2 == 0 ? 4500 : 5400)});
    }
    b.Add(7, zones);
  }
  // Circles: zones 12020 and 12021 link to each other, 12022 to 12024 go
  // round; codes 75 and 76 name each other, 77 to 79 go round.
  const std::uint32_t start = PackDateTime(1800, 1, 1, 0, 0);
  b.Add(20, {{start, 12021}});
  b.Add(21, {{start, 12020}});
  b.Add(22, {{start, 12023}});
  b.Add(23, {{start, 12024}});
  b.Add(24, {{start, 12022}});
  b.Add(25, {{start, 76}});
  b.Add(26, {{start, 75}});
  b.Add(27, {{start, 78}});
  b.Add(28, {{start, 79}});
  b.Add(29, {{start, 77}});
  // code 2524: standard time from 1883 on.
  b.Add(2524 - 50, {{PackDateTime(1883, 11, 18, 12, 0), 0}});
  // code 58: the Illinois and table markers mean nothing to the build.
  b.Add(8, {{PackDateTime(1883, 11, 18, 12, 0), 30004},
            {PackDateTime(1883, 11, 18, 12, 0), 0},
            {PackDateTime(1900, 1, 1, 0, 0), 30005},
            {PackDateTime(1920, 1, 1, 0, 0), 1}});
  return b.tables();
}

class ChangesTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xeltest::InstallTimeTables(ChangeTables());
    SetHalfHourDST(0);
  }
  void TearDown() override {
    xeltest::ClearTimeTables();
    SetHalfHourDST(0);
  }
};

TEST_F(ChangesTableTest, TimeTableUpToLastYear) {
  ASSERT_EQ(BuildChangesTable(4500, 50, 1970, 0, 0), 4);
  EXPECT_EQ(Rows(4), (std::vector<Change>{At(1883, 11, 18, 12, 0, 4500, 0), At(1918, 3, 31, 2, 0, 4500, 1),
                                          At(1918, 10, 27, 2, 0, 4500, 0), At(1967, 1, 1, 0, 0, 4500, 10)}));
  EXPECT_EQ(BuildChangesTable(4500, 50, 1966, 0, 1), 3);
  EXPECT_EQ(BuildChangesTable(4500, 50, 1880, 0, 1), 0);
}

TEST_F(ChangesTableTest, ExpandsTheUsRule) {
  ASSERT_EQ(BuildChangesTable(4500, 50, 1970, 0, 1), 12);
  EXPECT_EQ(Rows(12), (std::vector<Change>{
                          At(1883, 11, 18, 12, 0, 4500, 0), At(1918, 3, 31, 2, 0, 4500, 1),
                          At(1918, 10, 27, 2, 0, 4500, 0), At(1967, 1, 1, 0, 0, 4500, 0),
                          At(1967, 4, 30, 2, 0, 4500, 1), At(1967, 10, 29, 2, 0, 4500, 0),
                          At(1968, 4, 28, 2, 0, 4500, 1), At(1968, 10, 27, 2, 0, 4500, 0),
                          At(1969, 4, 27, 2, 0, 4500, 1), At(1969, 10, 26, 2, 0, 4500, 0),
                          At(1970, 4, 26, 2, 0, 4500, 1), At(1970, 10, 25, 2, 0, 4500, 0)}));
  ASSERT_EQ(BuildChangesTable(4500, 50, 1967, 0, 1), 6);
  EXPECT_EQ(Rows(6).back(), At(1967, 10, 29, 2, 0, 4500, 0));
  // From 1987 on the April change is the first Sunday.
  ASSERT_EQ(BuildChangesTable(4500, 50, 1987, 0, 1), 4 + 2 * 21);
  EXPECT_EQ(Rows(46)[42], At(1986, 4, 27, 2, 0, 4500, 1));
  EXPECT_EQ(Rows(46)[44], At(1987, 4, 5, 2, 0, 4500, 1));
  EXPECT_EQ(Rows(46)[45], At(1987, 10, 25, 2, 0, 4500, 0));
}

TEST_F(ChangesTableTest, ExpansionStopsAtThreeHundredRows) {
  ASSERT_EQ(BuildChangesTable(4500, 50, 2300, 0, 1), 300);
  std::vector<Change> rows = Rows(300);
  EXPECT_EQ(rows[299], At(2114, 10, 28, 2, 0, 4500, 0));
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LT(rows[i - 1].time, rows[i].time) << i;
  int zone = 7, kind = 7;
  EXPECT_EQ(GetChangeAtIndex(300, &zone, &kind), -3);
}

TEST_F(ChangesTableTest, ConvertsToUniversalTime) {
  ASSERT_EQ(BuildChangesTable(4500, 50, 1970, 1, 0), 12);
  std::vector<Change> rows = Rows(12);
  EXPECT_EQ(rows[0], At(1883, 11, 18, 17, 0, 4500, 0));
  EXPECT_EQ(rows[1], At(1918, 3, 31, 7, 0, 4500, 1));
  EXPECT_EQ(rows[2], At(1918, 10, 27, 6, 0, 4500, 0));
  EXPECT_EQ(rows[4], At(1967, 4, 30, 7, 0, 4500, 1));
  EXPECT_EQ(rows[5], At(1967, 10, 29, 6, 0, 4500, 0));

  ASSERT_EQ(BuildChangesTable(-900, 50, 1970, 1, 0), 12);
  rows = Rows(12);
  EXPECT_EQ(rows[0], At(1883, 11, 18, 11, 0, -900, 0));
  EXPECT_EQ(rows[1], At(1918, 3, 31, 1, 0, -900, 1));
  EXPECT_EQ(rows[2], At(1918, 10, 27, 0, 0, -900, 0));
  EXPECT_EQ(rows[3], At(1966, 12, 31, 23, 0, -900, 0));

  // A negative convert converts without expanding.
  ASSERT_EQ(BuildChangesTable(4500, 50, 1970, -1, 0), 4);
  EXPECT_EQ(Rows(4)[3], At(1967, 1, 1, 5, 0, 4500, 10));
}

TEST_F(ChangesTableTest, ConversionCarriesAcrossDaysMonthsAndYears) {
  struct Case {
    int zone;
    Change local, universal;
  } cases[] = {
      {7200, At(1999, 12, 31, 20, 0, 0, 0), At(2000, 1, 1, 4, 0, 0, 0)},
      {7200, At(2000, 2, 28, 20, 0, 0, 0), At(2000, 2, 29, 4, 0, 0, 0)},
      {7200, At(1900, 2, 28, 20, 0, 0, 0), At(1900, 3, 1, 4, 0, 0, 0)},
      {-7200, At(2000, 3, 1, 4, 0, 0, 0), At(2000, 2, 29, 20, 0, 0, 0)},
      {-7200, At(2000, 1, 1, 4, 0, 0, 0), At(1999, 12, 31, 20, 0, 0, 0)},
  };
  for (const Case& c : cases) {
    xelw::TimeTableBuilder b;
    b.Add(0, {{static_cast<std::uint32_t>(c.local.time), 0}});
    xeltest::InstallTimeTables(b.tables());
    ASSERT_EQ(BuildChangesTable(c.zone, 50, 2100, -1, 0), 1);
    Change expected = c.universal;
    expected.zone = c.zone;
    EXPECT_EQ(Rows(1)[0], expected) << c.local;
  }
}

TEST_F(ChangesTableTest, CodesWithoutTable) {
  ASSERT_EQ(BuildChangesTable(4500, 7, 1970, 0, 1), 1);
  EXPECT_EQ(Rows(1)[0], (Change{0, 3900, 0}));
  ASSERT_EQ(BuildChangesTable(4500, 0, 1970, 0, 1), 1);
  EXPECT_EQ(Rows(1)[0], (Change{0, 4500, 0}));
  ASSERT_EQ(BuildChangesTable(4500, 3, 1970, 1, 1), 1);
  EXPECT_EQ(Rows(1)[0], (Change{0, 4500, 3})) << "a row from the beginning of time is not converted";
  // A code whose index position holds no table gives no information.
  ASSERT_EQ(BuildChangesTable(4500, 60, 1970, 0, 1), 1);
  EXPECT_EQ(Rows(1)[0], (Change{0, 4500, 30000}));
  ASSERT_EQ(BuildChangesTable(4500, 5000, 1970, 0, 1), 1);
  EXPECT_EQ(Rows(1)[0], (Change{0, 4500, 30000}));
}

TEST_F(ChangesTableTest, SpecialValuesLinksAndHalfHourSetting) {
  ASSERT_EQ(BuildChangesTable(4500, 51, 2000, 0, 0), 7);
  EXPECT_EQ(Rows(7), (std::vector<Change>{At(1900, 1, 1, 0, 0, 4050, 0), At(1910, 1, 1, 0, 0, 4200, 0),
                                          At(1920, 1, 1, 0, 0, 3900, 0), At(1930, 1, 1, 0, 0, 4500, -7),
                                          At(1940, 1, 1, 0, 0, 4500, 0), At(1960, 1, 1, 0, 0, 4500, 30000),
                                          At(1970, 1, 1, 0, 0, 4500, 2)}));
  // On a Central zone 30002 is daylight time and 30003 the US rule.
  ASSERT_EQ(BuildChangesTable(5400, 51, 2000, 0, 0), 8);
  std::vector<Change> rows = Rows(8);
  EXPECT_EQ(rows[4], At(1940, 1, 1, 0, 0, 5400, 1));
  EXPECT_EQ(rows[5], At(1950, 1, 1, 0, 0, 5400, 10));
  SetHalfHourDST(1);
  ASSERT_EQ(BuildChangesTable(4500, 51, 2000, 0, 0), 7);
  EXPECT_EQ(Rows(1)[0], At(1900, 1, 1, 0, 0, 4500, 5));
}

TEST_F(ChangesTableTest, MarkersArePassedOver) {
  ASSERT_EQ(BuildChangesTable(4500, 58, 2000, 0, 0), 2);
  EXPECT_EQ(Rows(2), (std::vector<Change>{At(1883, 11, 18, 12, 0, 4500, 0), At(1920, 1, 1, 0, 0, 4500, 1)}));
}

TEST_F(ChangesTableTest, ZoneLinks) {
  ASSERT_EQ(BuildChangesTable(12005, 1, 2000, 0, 0), 3);
  EXPECT_EQ(Rows(3), (std::vector<Change>{At(1883, 11, 18, 12, 0, 5400, 1), At(1936, 3, 1, 2, 0, 4500, 1),
                                          At(1936, 11, 15, 2, 0, 5400, 1)}));
  ASSERT_EQ(BuildChangesTable(12005, 50, 1970, 0, 0), 6);
  EXPECT_EQ(Rows(6), (std::vector<Change>{At(1883, 11, 18, 12, 0, 5400, 0), At(1918, 3, 31, 2, 0, 5400, 1),
                                          At(1918, 10, 27, 2, 0, 5400, 0), At(1936, 3, 1, 2, 0, 4500, 0),
                                          At(1936, 11, 15, 2, 0, 5400, 0), At(1967, 1, 1, 0, 0, 5400, 10)}));
}

// A circle of links ends after the pass limit, where the links have got to
// by then: 19,200 passes, the last of them turning the zone back to where
// it started for circles of two and three. Codes still unresolved then
// give no information.
TEST_F(ChangesTableTest, CyclesOfLinksEnd) {
  struct Case {
    int zone, code;
    Change row;
  };
  const Case cases[] = {
      {4500, 53, At(1800, 1, 1, 0, 0, 4500, 30000)},  {12006, 1, At(1800, 1, 1, 0, 0, 12006, 1)},
      {12020, 1, At(1800, 1, 1, 0, 0, 12020, 1)},     {12021, 1, At(1800, 1, 1, 0, 0, 12021, 1)},
      {12022, 1, At(1800, 1, 1, 0, 0, 12022, 1)},     {12023, 1, At(1800, 1, 1, 0, 0, 12023, 1)},
      {4500, 75, At(1800, 1, 1, 0, 0, 4500, 30000)},  {4500, 77, At(1800, 1, 1, 0, 0, 4500, 30000)},
      {12022, 78, At(1800, 1, 1, 0, 0, 12022, 30000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "zone " << c.zone << ", code " << c.code);
    ASSERT_EQ(BuildChangesTable(c.zone, c.code, 2000, 0, 0), 1);
    EXPECT_EQ(Rows(1)[0], c.row);
  }
}

TEST_F(ChangesTableTest, LongTablesStayWithinTheRows) {
  // 400 changes of clock type: the earliest 300 are kept, in order.
  ASSERT_EQ(BuildChangesTable(4500, 54, 3000, 0, 0), 300);
  std::vector<Change> rows = Rows(300);
  EXPECT_EQ(rows[0], At(1800, 3, 1, 2, 0, 4500, 1));
  EXPECT_EQ(rows[299], At(1949, 9, 1, 2, 0, 4500, 0));
  // 400 changes of zone, then a time table over each: again the earliest 300.
  ASSERT_EQ(BuildChangesTable(12007, 1, 3000, 0, 0), 300);
  rows = Rows(300);
  EXPECT_EQ(rows[0], At(1600, 6, 1, 0, 0, 4500, 1));
  EXPECT_EQ(rows[299], At(1899, 6, 1, 0, 0, 5400, 1));
  ASSERT_EQ(BuildChangesTable(12007, 50, 3000, 1, 1), 300);
  rows = Rows(300);
  for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].time, rows[i].time) << i;
}

TEST_F(ChangesTableTest, From1996TheUsRuleHoldsInOlderSets) {
  xeltest::InstallTimeTables(ChangeTables(), 20);
  ASSERT_EQ(BuildChangesTable(4500, 2524, 1997, 0, 1), 6);
  EXPECT_EQ(Rows(6), (std::vector<Change>{At(1883, 11, 18, 12, 0, 4500, 0), Change{1245504000, 4500, 0},
                                          At(1996, 4, 7, 2, 0, 4500, 1), At(1996, 10, 27, 2, 0, 4500, 0),
                                          At(1997, 4, 6, 2, 0, 4500, 1), At(1997, 10, 26, 2, 0, 4500, 0)}));
  xeltest::InstallTimeTables(ChangeTables(), 21);
  EXPECT_EQ(BuildChangesTable(4500, 2524, 1997, 0, 1), 1);
}

TEST_F(ChangesTableTest, NoTimeTablesLeaveTheStartRow) {
  xeltest::ClearTimeTables();
  ASSERT_EQ(BuildChangesTable(4500, 50, 2000, 0, 1), 1);
  EXPECT_EQ(Rows(1)[0], (Change{0, 4500, 30000}));
  ASSERT_EQ(BuildChangesTable(12005, 2, 2000, 0, 1), 1);
  EXPECT_EQ(Rows(1)[0], (Change{0, 12005, 2}));
}

TEST_F(ChangesTableTest, TableWithoutClosingEntry) {
  xelw::TimeTableBuilder b;
  b.Add(0, {{PackDateTime(1883, 11, 18, 12, 0), 0}, {PackDateTime(1918, 3, 31, 2, 0), 1}});
  xeltest::InstallTimeTables(b.tables());
  xel::State().changeCount -= 1;
  ASSERT_EQ(BuildChangesTable(4500, 50, 2000, 0, 0), 2);
  EXPECT_EQ(Rows(2).back(), At(1918, 3, 31, 2, 0, 4500, 1));
}

TEST_F(ChangesTableTest, RowIndexOutOfRange) {
  ASSERT_EQ(BuildChangesTable(4500, 50, 1970, 0, 0), 4);
  for (int index : {-1, 4, 300, 1 << 30}) {
    int zone = 77, kind = 77;
    EXPECT_EQ(GetChangeAtIndex(index, &zone, &kind), -3) << index;
    EXPECT_EQ(zone, 77);
    EXPECT_EQ(kind, 77);
  }
}

TEST(MakeChangesTable, CityOfTheCatalogue) {
  xeltest::TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir), 20);
  // Chicago, IL: zone 5400, code 50.
  ASSERT_EQ(MakeChangesTable(0, 1, 1970, 0, 0), 4);
  EXPECT_EQ(Rows(4), (std::vector<Change>{At(1883, 11, 18, 12, 0, 5400, 0), At(1918, 3, 31, 2, 0, 5400, 1),
                                          At(1918, 10, 27, 2, 0, 5400, 0), At(1967, 4, 30, 2, 0, 5400, 10)}));
  ASSERT_EQ(MakeChangesTable(0, 1, 1967, 0, 1), 5);
  EXPECT_EQ(Rows(5)[3], At(1967, 4, 30, 2, 0, 5400, 1));
  EXPECT_EQ(Rows(5)[4], At(1967, 10, 29, 2, 0, 5400, 0));
  // Marshall, IL: zone link 12002; selecting another country first.
  ASSERT_EQ(SetCountryByIndex(5), 1);
  ASSERT_EQ(MakeChangesTable(0, 2, 1937, 0, 0), 5);
  EXPECT_EQ(Rows(5)[3], At(1936, 3, 1, 2, 0, 4500, 0));
  EXPECT_EQ(Rows(5)[4], At(1936, 11, 15, 2, 0, 5400, 0));

  EXPECT_EQ(MakeChangesTable(-1, 0, 1970, 0, 0), -1);
  EXPECT_EQ(MakeChangesTable(GetCountryCount(), 0, 1970, 0, 0), -1);
  EXPECT_EQ(MakeChangesTable(0, -1, 1970, 0, 0), -2);
  EXPECT_EQ(MakeChangesTable(0, 6, 1970, 0, 0), -2);
  // The failed calls left the last table alone.
  EXPECT_EQ(Rows(5)[4], At(1936, 11, 15, 2, 0, 5400, 0));
}

}  // namespace
