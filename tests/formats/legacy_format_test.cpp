// The legacy format pinned byte for byte: a US entry with two counties and
// one city, an international entry with one city, and a one-table time
// index, every file spelled out below. The writer must give exactly these
// files and the loader must read them back as the set they describe.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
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

// Whole minutes of arc, so the US record's seconds word says "none" (9999).
xelw::DataSet GoldenSet() {
  xelw::DataSet set;
  set.countries.push_back(MakeCountry("Ohio", "OH", xelw::Source::Us, {{1, "Adams"}, {2, "Allen"}},
                                      {MakeCity("Ada", 1, 0, 146520, 301560, 50, 4500)}));
  set.countries.push_back(MakeCountry("Peru", "PER", xelw::Source::International, {},
                                      {MakeCity("Lima", 0, 0, -43200, 277200, 51, 4500)}));
  xelw::TimeTableBuilder tables;
  tables.Add(0, {xelw::TimeEntry{xel::PackDateTime(1883, 11, 18, 12, 0), 0}});
  set.timeTables = tables.tables();
  return set;
}

struct GoldenFile {
  const char* name;
  std::string bytes;
};

std::vector<GoldenFile> GoldenFiles() {
  return {
      {"usandx.txt", HexBytes("'OH    Ohio              ' 0D 0A")},
      // abbreviation (6), label (18), first and last record
      {"usandx.bin", HexBytes("'OH    Ohio              ' 00 00 00 00 00 00 00 00")},
      // the record number of "intndx.bin" at column 41
      {"intndx.txt", HexBytes("'PER    Peru                              1' 0D 0A")},
      {"intndx.bin", HexBytes("'PER   Peru              ' 00 00 00 00 00 00 00 00")},
      // name (24), county word, latitude and longitude minutes, code, zone, seconds word
      {"usaatl.bin", HexBytes("'Ada                     ' 01 00 8A 09 A2 13 32 00 94 11 0F 27")},
      {"intatl.bin", HexBytes("'Lima                    ' 00 00 30 FD 0C 12 33 00 94 11")},
      {"uhospatl.bin", ""},
      {"ihospatl.bin", ""},
      // the US entry's county records, first and last
      {"cntyusa.txt", HexBytes("' 1 2' 0D 0A")},
      {"cntyint.txt", ""},
      {"county.bin", HexBytes("01 00 'Adams                   ' 02 00 'Allen                   '")},
      // 3200 positions; position 0 is entry 1
      {"timndx.bin", HexBytes("01 00") + std::string(6398, '\0')},
      // year, month x 100 + day, hour x 100 + minute, value
      {"timtab.bin", HexBytes("71 0D 5F 02 73 07 00 00"      // the placeholder: the end of table
                              " 5B 07 5E 04 B0 04 00 00"      // 1883-11-18 12:00: standard time
                              " 71 0D 5F 02 73 07 00 00")},  // end of table
  };
}

class LegacyFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }
};

TEST_F(LegacyFormatTest, WriterGivesTheSpelledOutFiles) {
  xeltest::TempDir dir;
  std::string error;
  ASSERT_TRUE(xelw::WriteLegacyDataSet(GoldenSet(), dir.path(), &error)) << error;
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++files;
  }
  const std::vector<GoldenFile> golden = GoldenFiles();
  EXPECT_EQ(files, golden.size()) << "the writer wrote other files than these";
  for (const GoldenFile& g : golden) EXPECT_EQ(xeltest::ReadFileBytes(dir.file(g.name)), g.bytes) << g.name;
}

TEST_F(LegacyFormatTest, LoaderReadsTheSpelledOutFiles) {
  xeltest::TempDir dir;
  for (const GoldenFile& g : GoldenFiles()) xeltest::WriteFileBytes(dir.file(g.name), g.bytes);
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 10);

  char revision[16] = {};
  GetRevDateA(revision);
  EXPECT_STREQ(revision, "19961120");
  ASSERT_EQ(GetCountryCount(), 2);
  char name[64], abbrev[16];
  GetCountryAtIndexA(name, abbrev, 0);
  EXPECT_STREQ(name, "Ohio");
  EXPECT_STREQ(abbrev, "OH");
  GetCountryAtIndexA(name, abbrev, 1);
  EXPECT_STREQ(name, "Peru");
  EXPECT_STREQ(abbrev, "PER");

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
  ASSERT_GE(s.timeIndexCount, 1);
  EXPECT_EQ(s.timeIndex[0], 1);
  ASSERT_EQ(s.changeCount, 3);
  EXPECT_EQ(s.changeTimes[1], xel::PackDateTime(1883, 11, 18, 12, 0));
  EXPECT_EQ(s.changeValues[1], 0);
}

}  // namespace
