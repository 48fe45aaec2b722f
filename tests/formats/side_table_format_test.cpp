// The text side tables pinned byte for byte: one row of each table, spelled
// out below. The writer must give exactly these files and the library must
// read them back as the answers they hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/side_table_format.h"
#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "writer/side_table_writer.h"
#include "xelatlas.h"

namespace {

using xeltest::MakeCity;
using xeltest::MakeCountry;

const char* const kZones =
    "xelatlas zones 1 20261216\n"
    "4500\t51\t0\tAmerica/Lima\tAmerica/Lima\t2\n";
const char* const kAbbreviations =
    "xelatlas abbreviations 1 20261216\n"
    "America/Lima\t-99999999999\t-18000\t-05\n";
const char* const kRanks =
    "xelatlas ranks 1 20261216\n"
    "0\t1\t1\t9700000\n";
const char* const kSubdivisions =
    "xelatlas subdivisions 1 20261216\n"
    "0\t15\tLIM\tLima Region\t1\n";

// Peru, with two places named Lima (a city and a town) in county 15.
xelw::DataSet Peru() {
  xelw::DataSet set;
  set.countries.push_back(MakeCountry("Peru", "PER", xelw::Source::International, {{14, "Lambayeque"}, {15, "Lima"}},
                                      {MakeCity("Lima", 15, 2, -43200, 277200, 51, 4500),
                                       MakeCity("Lima", 15, 1, -43300, 277300, 51, 4500)}));
  set.timeTables = xeltest::SmallTimeTables();
  return set;
}

class SideTableFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }
};

TEST_F(SideTableFormatTest, WriterGivesTheSpelledOutFiles) {
  namespace format = xel::side_table_format;
  xeltest::TempDir dir;
  {
    xelw::SideTableWriter w(dir.path(), format::kZones, "20261216");
    w.Row(4500, 51, 0, "America/Lima", "America/Lima", 2);
    ASSERT_TRUE(w.ok());
  }
  {
    xelw::SideTableWriter w(dir.path(), format::kAbbreviations, "20261216");
    w.Row("America/Lima", -99999999999LL, -18000, "-05");
    ASSERT_TRUE(w.ok());
  }
  {
    xelw::SideTableWriter w(dir.path(), format::kRanks, "20261216");
    w.Row(0, 1, 1, 9700000LL);
    ASSERT_TRUE(w.ok());
  }
  {
    xelw::SideTableWriter w(dir.path(), format::kSubdivisions, "20261216");
    w.Row(0, 15, "LIM", "Lima Region", 1);
    ASSERT_TRUE(w.ok());
  }
  EXPECT_EQ(xeltest::ReadFileBytes(dir.file("xelzones.txt")), kZones);
  EXPECT_EQ(xeltest::ReadFileBytes(dir.file("xelabbr.txt")), kAbbreviations);
  EXPECT_EQ(xeltest::ReadFileBytes(dir.file("xelrank.txt")), kRanks);
  EXPECT_EQ(xeltest::ReadFileBytes(dir.file("xelsubd.txt")), kSubdivisions);
}

TEST_F(SideTableFormatTest, LibraryReadsTheSpelledOutFiles) {
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(Peru(), dir));
  xeltest::WriteFileBytes(dir.file("xelzones.txt"), kZones);
  xeltest::WriteFileBytes(dir.file("xelabbr.txt"), kAbbreviations);
  xeltest::WriteFileBytes(dir.file("xelrank.txt"), kRanks);
  xeltest::WriteFileBytes(dir.file("xelsubd.txt"), kSubdivisions);
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);

  const xel::ZoneName* zone = xel::answers::FindZoneName(4500, 51, 0);
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->shown, "America/Lima");
  EXPECT_EQ(zone->canonical, "America/Lima");
  EXPECT_EQ(zone->uses, 2);
  EXPECT_EQ(xel::answers::FindAbbreviation("America/Lima", 1700000000, -18000), "-05");
  const xel::Rank rank = xel::answers::FindRank(0, 1);
  EXPECT_EQ(rank.rank, 1);
  EXPECT_EQ(rank.population, 9700000);
  for (const auto& [code, key] : {std::pair<const char*, const char*>{"lim", ""}, {"", "lima"}}) {
    const auto found = xel::answers::FindSubdivisions(0, code, key);
    ASSERT_EQ(found.size(), 1u) << code << key;
    EXPECT_EQ(found[0]->county, 15);
    EXPECT_EQ(found[0]->code, "LIM");
    EXPECT_EQ(found[0]->name, "Lima Region");
    EXPECT_EQ(found[0]->level, 1);
  }
  const xel::answers::SideTableCounts counts = xel::answers::CountSideTables();
  EXPECT_EQ(counts.zones, 1);
  EXPECT_EQ(counts.abbreviations, 1);
  EXPECT_EQ(counts.ranks, 1);
  EXPECT_EQ(counts.subdivisions, 1);
}

}  // namespace
