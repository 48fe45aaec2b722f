// The current-format writer: its layout as the loader reads it, its city
// order and its refusal of sets that do not fit the format.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

using xelw::DataSet;
using xeltest::TempDir;

std::uint32_t U32At(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}
std::int16_t I16At(const std::string& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

// Names of the cities of catalogue entry `country`, in the order of its
// city-offset list, read from the file the loader opened.
std::vector<std::string> CityNamesInListOrder(const TempDir& dir, int country) {
  const xel::CountryEntry& e = xel::State().countries[country];
  std::string file = xeltest::ReadFileBytes(dir.file(e.fileKind == xel::kUsFile ? "xelua.dat" : "xelia.dat"));
  std::vector<std::string> names;
  for (int i = 0; i < e.cityCount; ++i) {
    std::uint32_t at = U32At(file, static_cast<std::size_t>(e.cityTableOffset) + 4 * static_cast<std::size_t>(i));
    names.push_back(file.substr(at + 1, static_cast<unsigned char>(file[at])));
  }
  return names;
}

class WriterCurrentTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::ResetZezuvState(); }
};

TEST_F(WriterCurrentTest, CityRecordHoldsEveryFieldLittleEndian) {
  DataSet set;
  xelw::Country c;
  c.name = "Norway";
  c.abbrev = "N";
  xelw::City city;
  city.name = "Troms\xF8";
  city.county = 300;
  city.dupFlag = 1;
  city.extraFlags = 1;  // flag byte 0x05
  city.latitude = 250000;
  city.longitude = -68000;
  city.timeTableCode = 77;
  city.zone = -900;
  c.cities.push_back(city);
  set.countries.push_back(c);
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
  const xel::CountryEntry& e = xel::State().countries[0];
  ASSERT_EQ(e.cityCount, 1);
  std::string file = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  std::size_t at = U32At(file, static_cast<std::size_t>(e.cityTableOffset));
  EXPECT_EQ(at, static_cast<std::size_t>(e.cityTableOffset) + 4);
  ASSERT_EQ(file[at], 6);
  EXPECT_EQ(file.substr(at + 1, 7), std::string("Troms\xF8", 6) + '\0');
  EXPECT_EQ(file[at + 8], 0x05);
  EXPECT_EQ(I16At(file, at + 9), 300);
  EXPECT_EQ(static_cast<std::int32_t>(U32At(file, at + 11)), 250000);
  EXPECT_EQ(static_cast<std::int32_t>(U32At(file, at + 15)), -68000);
  EXPECT_EQ(I16At(file, at + 19), 77);
  EXPECT_EQ(I16At(file, at + 21), -900);
  EXPECT_EQ(file.size(), at + 23);
}

TEST_F(WriterCurrentTest, SortsCitiesStablyUnlessAskedToKeepTheirOrder) {
  DataSet set = xeltest::SmallUsAndWorld();
  auto& cities = set.countries[0].cities;  // Illinois, given in collation order
  std::reverse(cities.begin(), cities.end());
  {
    TempDir dir;
    ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
    std::vector<std::string> expected = {"Champaign", "Chicago", "Marshall", "Springfield", "Springfield", "Urbana"};
    EXPECT_EQ(CityNamesInListOrder(dir, 0), expected);
    // Equal names keep their given order: the Clark one (reversed first) leads.
    std::string file = xeltest::ReadFileBytes(dir.file("xelua.dat"));
    const xel::CountryEntry& e = xel::State().countries[0];
    std::uint32_t at = U32At(file, static_cast<std::size_t>(e.cityTableOffset) + 12);
    EXPECT_EQ(I16At(file, at + 1 + 11 + 2), 3);
  }
  set.keepCityOrder = true;
  {
    TempDir dir;
    ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
    std::vector<std::string> expected = {"Urbana", "Springfield", "Springfield", "Marshall", "Chicago", "Champaign"};
    EXPECT_EQ(CityNamesInListOrder(dir, 0), expected);
  }
}

TEST_F(WriterCurrentTest, SortCitiesUsesTheCollationOfTheFormat) {
  DataSet set;
  xelw::Country c;
  c.name = "Test";
  c.abbrev = "T";
  for (const char* name : {"AB", "A9Z", "ab"}) {
    xelw::City city;
    city.name = name;
    c.cities.push_back(city);
  }
  set.countries.push_back(c);
  DataSet current = set, legacy = set;
  xelw::SortCities(&current, false);  // digits compare below letters
  xelw::SortCities(&legacy, true);    // digits are ignored: A9Z is AZ
  EXPECT_EQ(current.countries[0].cities[0].name, "A9Z");
  EXPECT_EQ(current.countries[0].cities[1].name, "AB");
  EXPECT_EQ(current.countries[0].cities[2].name, "ab");
  EXPECT_EQ(legacy.countries[0].cities[0].name, "AB");
  EXPECT_EQ(legacy.countries[0].cities[1].name, "ab");
  EXPECT_EQ(legacy.countries[0].cities[2].name, "A9Z");
}

TEST_F(WriterCurrentTest, LongestTextsThatFitAreWrittenAndReadBack) {
  DataSet set = xeltest::SmallUsAndWorld();
  set.countries[3].name = std::string(60, 'C');
  set.countries[3].abbrev = "ABCDEF";
  set.countries[3].counties[0].name = std::string(62, 'K');
  set.countries[3].cities[0].name = std::string(63, 'A');
  set.alternates[0].name = std::string(60, 'M');
  set.alternates[0].abbrev = "MEXMEX";
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
  const xel::ZezuvState& s = xel::State();
  EXPECT_EQ(std::string(s.countries[3].name), std::string(60, 'C'));
  EXPECT_STREQ(s.countries[3].abbrev, "ABCDEF");
  EXPECT_EQ(std::string(s.alternates[0].name), std::string(60, 'M'));
  EXPECT_STREQ(s.alternates[0].abbrev, "MEXMEX");
  EXPECT_EQ(CityNamesInListOrder(dir, 3)[0], std::string(63, 'A'));
}

TEST_F(WriterCurrentTest, RefusesSetsThatDoNotFitTheFormat) {
  struct Case {
    const char* what;
    void (*breakIt)(DataSet*);
  };
  const Case cases[] = {
      {"country name of 61", [](DataSet* s) { s->countries[0].name = std::string(61, 'x'); }},
      {"abbreviation of 7", [](DataSet* s) { s->countries[0].abbrev = "ABCDEFG"; }},
      {"empty city name", [](DataSet* s) { s->countries[0].cities[0].name = ""; }},
      {"city name of 64", [](DataSet* s) { s->countries[0].cities[0].name = std::string(64, 'x'); }},
      {"zero byte in a city name", [](DataSet* s) { s->countries[0].cities[0].name = std::string("A\0B", 3); }},
      {"county name of 63", [](DataSet* s) { s->countries[0].counties[0].name = std::string(63, 'x'); }},
      {"county number beyond 16 bits", [](DataSet* s) { s->countries[0].counties[0].number = 40000; }},
      {"dupFlag 4", [](DataSet* s) { s->countries[0].cities[0].dupFlag = 4; }},
      {"zone beyond 16 bits", [](DataSet* s) { s->countries[0].cities[0].zone = 40000; }},
      {"hospital source", [](DataSet* s) { s->countries[4].source = xelw::Source::InternationalHospitals; }},
      {"US hospital source", [](DataSet* s) { s->countries[1].source = xelw::Source::UsHospitals; }},
      {"US entry after an international one", [](DataSet* s) { s->countries[4].source = xelw::Source::Us; }},
      {"alternate naming no country", [](DataSet* s) { s->alternates[0].country = 6; }},
      {"alternate name of 61", [](DataSet* s) { s->alternates[0].name = std::string(61, 'x'); }},
      {"revision of 9", [](DataSet* s) { s->usRevision = "202612161"; }},
      {"time index past the entries", [](DataSet* s) { s->timeTables.index.push_back(5000); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataSet set = xeltest::SmallUsAndWorld();
    c.breakIt(&set);
    TempDir dir;
    std::string error;
    EXPECT_FALSE(xelw::WriteCurrentDataSet(set, dir.path(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("xelua.dat")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("xelia.dat")));
  }
}

}  // namespace
