// The table of composed clock histories (xeljurisdiction.txt) as the
// answers layer reads it: the history zone and jurisdiction of a local time
// and of a clock change, the periods marked uncertain, and a damaged row or
// table left out (counted), never trusted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "timezones/jurisdictions.h"
#include "writer/side_table_writer.h"
#include "xelatlas.h"
#include "xelatlas_c.h"

namespace {

using xeltest::TempDir;

// Chicago's time table in the small set (xelzones.txt of side_table_lines_test).
constexpr int kZone = 5400, kCode = 50;
// 1990-01-01T00:00:00Z and 1991-01-01T00:00:00Z.
constexpr long long kFrom = 631152000, kTo = 662688000;
// 1990-01-15 12:00 CST.
constexpr long long kAsked = 632426400;

class JurisdictionTableTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }

  // Writes the small set, its zones and abbreviations, and a jurisdiction
  // table: the rows written by the writer, then the lines given as they are.
  void Load(const std::string& revision, const std::vector<std::string>& damaged) {
    std::string error;
    ASSERT_TRUE(xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), dir_.path(), &error)) << error;
    xeltest::WriteFileBytes(dir_.file("xelzones.txt"),
                            "xelatlas zones 1 20261216\n5400\t50\t0\tAmerica/Chicago\tAmerica/Chicago\t5\n");
    xeltest::WriteFileBytes(dir_.file("xelabbr.txt"),
                            "xelatlas abbreviations 1 20261216\nAmerica/Chicago\t0\t-21600\tCST\n"
                            "America/Chicago\t0\t-18000\tCDT\nAmerica/Winnipeg\t0\t-21600\tXST\n");
    {
      xelw::SideTableWriter w(dir_.path(), xel::side_table_format::kJurisdictions, revision);
      w.Row(kZone, kCode, kFrom, kTo, "America/Winnipeg", "Jurisdiction A", "rule-a", "-");
      w.Row(kZone, kCode, kTo, kTo + 86400, "-", "-", "rule-a", "not recorded");
      ASSERT_TRUE(w.ok());
    }
    std::string text = xeltest::ReadFileBytes(dir_.file("xeljurisdiction.txt"));
    for (const std::string& line : damaged) text += line;
    xeltest::WriteFileBytes(dir_.file("xeljurisdiction.txt"), text);
    ASSERT_EQ(SetPathsA(dir_.dir().c_str(), ""), 20);
  }

  static XelLocalTime Ask(int year, int month, int day) {
    XelLocalTime t{};
    t.size = sizeof t;
    EXPECT_EQ(xel_local_time(kZone, kCode, -87 * 3600, 0, year, month, day, 12, 0, XEL_FOLD_LIBRARY, &t), 0);
    return t;
  }

  TempDir dir_;
};

TEST_F(JurisdictionTableTest, ALocalTimeInAStretchNamesItsHistoryAndTakesItsAbbreviations) {
  ASSERT_NO_FATAL_FAILURE(Load("20261216", {}));
  const XelLocalTime in = Ask(1990, 1, 15);
  EXPECT_STREQ(in.historyZone, "America/Winnipeg");
  EXPECT_STREQ(in.jurisdiction, "Jurisdiction A");
  EXPECT_STREQ(in.readings[0].abbreviation, "XST");  // the history zone's, not Chicago's CST
  EXPECT_STREQ(in.ianaZone, "America/Chicago");      // the place's own zone is still named
  // Outside every stretch (and in one that is only uncertain) the own zone answers.
  for (const XelLocalTime& t : {Ask(1989, 12, 30), Ask(1991, 1, 1), Ask(1992, 6, 1)}) {
    EXPECT_STREQ(t.historyZone, "");
    EXPECT_STREQ(t.jurisdiction, "");
    EXPECT_STREQ(t.readings[0].abbreviation, t.readings[0].offset == -18000 ? "CDT" : "CST");
  }
  std::string reason;
  EXPECT_FALSE(xel::JurisdictionUncertainAt(kCode, kAsked, &reason));
  EXPECT_TRUE(xel::JurisdictionUncertainAt(kCode, kTo + 3600, &reason));
  EXPECT_EQ(reason, "not recorded");
  EXPECT_FALSE(xel::JurisdictionUncertainAt(kCode + 1, kTo + 3600, nullptr));
  EXPECT_FALSE(xel::JurisdictionUncertainAt(kCode, kTo + 86400, nullptr));  // the end is not in it
}

TEST_F(JurisdictionTableTest, DamagedRowsAreLeftOutAndCounted) {
  const std::string longReason(161, 'r');
  const std::vector<std::string> damaged = {
      "5400\t50\t662774400\t662774300\tAmerica/Winnipeg\tB\trule-b\t-\n",            // ends before it starts
      "5400\t99999\t662774400\t662860800\tAmerica/Winnipeg\tB\trule-b\t-\n",         // code out of range
      "5400\t50\t662774400\t662860800\tAmerica/Winnipeg\tB\trule-b\n",               // a field short
      "5400\t50\t662774400\t662860800\tAmerica/Winnipeg\tB\trule-b\t-\textra\n",     // a field too many
      "5400\t50\t662774400\t662860800\tAmerica/Winnipeg\tB\t\t-\n",                  // an empty field
      "5400\t50\t662774400\t662860800\tAmerica/Win\x01nipeg\tB\trule-b\t-\n",        // a control character
      "5400\t50\t662774400\t662860800\tAmerica/Winnipeg\t\xff\xfe\trule-b\t-\n",     // not UTF-8
      "5400\t50\t662774400\t662860800\tAmerica/Winnipeg\tB\trule-b\t" + longReason + "\n",  // reason too long
      "5400\t50\t99999999999999\t99999999999999999\tAmerica/Winnipeg\tB\trule-b\t-\n",      // moments out of range
      "5400\t50\t662774400\t662860800\tAmerica/Winnipeg\tB\t-\t-\n",                 // no rule
  };
  ASSERT_NO_FATAL_FAILURE(Load("20261216", damaged));
  const xel::SideTableData* tables = xel::answers::LiveSideTables();
  ASSERT_NE(tables, nullptr);
  EXPECT_EQ(tables->jurisdictions.size(), 2u);
  EXPECT_EQ(tables->jurisdictionRowsLeftOut, static_cast<int>(damaged.size()));
  // The good rows still answer.
  EXPECT_STREQ(Ask(1990, 1, 15).historyZone, "America/Winnipeg");
}

TEST_F(JurisdictionTableTest, ATableOfAnotherRevisionIsLeftOutWhole) {
  ASSERT_NO_FATAL_FAILURE(Load("20250101", {}));
  const XelLocalTime t = Ask(1990, 1, 15);
  EXPECT_STREQ(t.historyZone, "");
  EXPECT_STREQ(t.readings[0].abbreviation, "CST");
  EXPECT_FALSE(xel::JurisdictionUncertainAt(kCode, kTo + 3600, nullptr));
}

}  // namespace
