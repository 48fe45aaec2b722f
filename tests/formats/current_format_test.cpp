// The current format pinned byte for byte: a two-entry set (a US entry with
// two counties and one city, an international entry with one city and an
// alternate) and a one-table time-table file, spelled out below. The writer
// must give exactly these bytes and the loader must read them back as the
// set they describe.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/hex_bytes.h"
#include "support/temp_dir.h"
#include "timezones/time_tables.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

using xeltest::HexBytes;
using xeltest::MakeCity;
using xeltest::MakeCountry;

// The set the bytes below describe. Ada: 40 deg 42 min N (146520 s), 83 deg
// 46 min W (301560 s); Lima: 12 deg S (-43200 s), 77 deg W (277200 s); both
// in zone 4500 (5 h west, in units of 4 s).
xelw::DataSet GoldenSet() {
  xelw::DataSet set;
  set.countries.push_back(MakeCountry("Ohio", "OH", xelw::Source::Us, {{1, "Adams"}, {2, "Allen"}},
                                      {MakeCity("Ada", 1, 0, 146520, 301560, 50, 4500)}));
  set.countries.push_back(MakeCountry("Peru", "PER", xelw::Source::International, {},
                                      {MakeCity("Lima", 0, 0, -43200, 277200, 51, 4500)}));
  set.alternates.push_back(xelw::Alternate{"Peruvia", "PE", 1});
  xelw::TimeTableBuilder tables;
  tables.Add(0, {xelw::TimeEntry{xel::PackDateTime(1883, 11, 18, 12, 0), 0}});
  set.timeTables = tables.tables();
  return set;
}

const char* const kUsFile =
    "14 00 '20261216' 01 00 00 00"                      // version 20, revision, 1 entry, 0 alternates
    " 02 'OH' 00  04 'Ohio' 00  02 00"                  // directory: abbreviation, name, 2 counties,
    " 26 00 00 00  01 00 00 00  38 00 00 00"            //   counties at 38, 1 city, offset list at 56
    " 01 00 05 'Adams' 00  02 00 05 'Allen' 00"         // counties (38)
    " 3C 00 00 00"                                      // offset list (56): the record at 60
    " 03 'Ada' 00  00  01 00  58 3C 02 00  F8 99 04 00  32 00  94 11";  // flags, county, lat, lon, code, zone

const char* const kInternationalFile =
    "14 00 '20261216' 01 00 01 00"                      // 1 entry, 1 alternate
    " 03 'PER' 00  04 'Peru' 00  00 00"                 // directory: no counties,
    " 36 00 00 00  01 00 00 00  36 00 00 00"            //   section at 54 (empty), 1 city, list at 54
    " 02 'PE' 00  07 'Peruvia' 00  00 00"               // alternate of directory position 0
    " 3A 00 00 00"                                      // offset list (54): the record at 58
    " 04 'Lima' 00  00  00 00  40 57 FF FF  D0 3A 04 00  33 00  94 11";

const char* const kTimeTableFile =
    "14 00 '20261216' 00 00"                            // version, revision, a zero word
    " 18 00 00 00  01 00  1A 00 00 00  03 00"           // index at 24, 1 position, entries at 26, 3 entries
    " 01 00"                                            // position 0: entry 1
    " FF FF FF 7F 00 00"                                // entry 0: the placeholder (end of table)
    " 48 6F 11 46 00 00"                                // 1883-11-18 12:00: standard time
    " FF FF FF 7F 00 00";                               // end of table

class CurrentFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }
};

TEST_F(CurrentFormatTest, WriterGivesTheSpelledOutBytes) {
  xeltest::TempDir dir;
  std::string error;
  ASSERT_TRUE(xelw::WriteCurrentDataSet(GoldenSet(), dir.path(), &error)) << error;
  EXPECT_EQ(xeltest::ReadFileBytes(dir.file("xelua.dat")), HexBytes(kUsFile));
  EXPECT_EQ(xeltest::ReadFileBytes(dir.file("xelia.dat")), HexBytes(kInternationalFile));
  EXPECT_EQ(xeltest::ReadFileBytes(dir.file("xeltt.dat")), HexBytes(kTimeTableFile));
}

TEST_F(CurrentFormatTest, LoaderReadsTheSpelledOutBytes) {
  xeltest::TempDir dir;
  xeltest::WriteFileBytes(dir.file("xelua.dat"), HexBytes(kUsFile));
  xeltest::WriteFileBytes(dir.file("xelia.dat"), HexBytes(kInternationalFile));
  xeltest::WriteFileBytes(dir.file("xeltt.dat"), HexBytes(kTimeTableFile));
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);

  char revision[16] = {};
  GetRevDateA(revision);
  EXPECT_STREQ(revision, "20261216");
  ASSERT_EQ(GetCountryCount(), 2);
  char name[64], abbrev[16];
  GetCountryAtIndexA(name, abbrev, 0);
  EXPECT_STREQ(name, "Ohio");
  EXPECT_STREQ(abbrev, "OH");
  GetCountryAtIndexA(name, abbrev, 1);
  EXPECT_STREQ(name, "Peru");
  EXPECT_STREQ(abbrev, "PER");
  ASSERT_EQ(GetAlternateCount(), 1);
  EXPECT_EQ(GetAlternateAtIndexA(name, abbrev, 0), 1);
  EXPECT_STREQ(name, "Peruvia");
  EXPECT_STREQ(abbrev, "PE");

  struct City {
    int country;
    const char* name;
    std::array<int, 6> fields;  // county + 1000 x dupFlag, latitude, longitude, code, zone, country
  };
  for (const City& c : {City{0, "Ada", {1, 146520, 301560, 50, 4500, 0}},
                        City{1, "Lima", {0, -43200, 277200, 51, 4500, 1}}}) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(SetCountryByIndex(c.country), 0);
    ASSERT_EQ(GetCityCount(), 1);
    EXPECT_EQ(GetCityAtIndexA(name, 0, ""), 0);
    EXPECT_STREQ(name, c.name);
    std::array<int, 6> fields{};
    ASSERT_EQ(GetDataFields(0, fields.data()), 0);
    EXPECT_EQ(fields, c.fields);
  }
  ASSERT_GE(SetCountryByIndex(0), 0);
  EXPECT_EQ(GetCountyCount(), 2);
  EXPECT_EQ(GetCountyNameFromNumberA(name, 2), 1);
  EXPECT_STREQ(name, "Allen");

  const xel::ZezuvState& s = xel::State();
  ASSERT_EQ(s.timeIndexCount, 1);
  EXPECT_EQ(s.timeIndex[0], 1);
  ASSERT_EQ(s.changeCount, 3);
  EXPECT_EQ(s.changeTimes[1], xel::PackDateTime(1883, 11, 18, 12, 0));
  EXPECT_EQ(s.changeValues[1], 0);
  EXPECT_EQ(s.changeTimes[2], xel::kEndOfTable);
}

}  // namespace
