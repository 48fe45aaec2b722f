// The country catalogue, the alternates and the selection of a country with
// the city-offset table that serves it.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/catalogue.h"
#include "cities/collation.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using xel::State;
using xeltest::TempDir;

class SmallSet : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir_), 20); }
  TempDir dir_;
};

TEST_F(SmallSet, ListsTheCatalogueAndItsAlternates) {
  ASSERT_EQ(GetCountryCount(), 6);
  char name[64] = "junk";
  char abbrev[8] = "junk";
  EXPECT_EQ(GetCountryAtIndexA(name, abbrev, 0), 8);
  EXPECT_STREQ(name, "Illinois");
  EXPECT_STREQ(abbrev, "IL");
  EXPECT_EQ(GetCountryAtIndexA(name, abbrev, 5), 6);
  EXPECT_STREQ(name, "France");
  EXPECT_STREQ(abbrev, "F");
  for (int bad : {-1, 6, 350}) {
    std::snprintf(name, sizeof name, "junk");
    std::snprintf(abbrev, sizeof abbrev, "junk");
    EXPECT_EQ(GetCountryAtIndexA(name, abbrev, bad), 0) << bad;
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(abbrev, "");
  }

  ASSERT_EQ(GetAlternateCount(), 2);
  EXPECT_EQ(GetAlternateAtIndexA(name, abbrev, 0), 4);
  EXPECT_STREQ(name, "United Mexican States");
  EXPECT_STREQ(abbrev, "MX");
  EXPECT_EQ(GetAlternateAtIndexA(name, abbrev, 1), 5);
  EXPECT_STREQ(abbrev, "FR");
  for (int bad : {-1, 2}) {
    std::snprintf(name, sizeof name, "junk");
    std::snprintf(abbrev, sizeof abbrev, "junk");
    EXPECT_EQ(GetAlternateAtIndexA(name, abbrev, bad), -1) << bad;
    EXPECT_STREQ(name, "");
    EXPECT_STREQ(abbrev, "");
  }
}

TEST_F(SmallSet, SelectsByNameAbbreviationAndAlternate) {
  struct Case {
    const char* text;
    int index;
  };
  const Case cases[] = {
      {"Mexico", 4}, {"mexico", 4}, {"MEXICO", 4}, {"mex", 4}, {"MX", 4}, {"united mexican states", 4},
      {"Republique Francaise", 5}, {"fr", 5}, {"f", 5}, {"IL", 0}, {"District of Columbia", 2},
      {"Mexico ", -1}, {" Mexico", -1}, {"", -1}, {"Nowhere", -1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetCountryByIndex(1), 1);
    EXPECT_EQ(SetCountryByNameA(c.text), c.index) << c.text;
    // A failed match keeps the selection.
    EXPECT_EQ(State().currentCountry, c.index < 0 ? 1 : c.index) << c.text;
  }
  EXPECT_EQ(SetCountryByNameA(nullptr), -1);
}

TEST_F(SmallSet, SelectionByIndexFollowsItsRules) {
  // Nothing selected after loading: -1 equals the selection.
  EXPECT_EQ(State().currentCountry, -1);
  EXPECT_EQ(SetCountryByIndex(-1), 1);
  EXPECT_EQ(GetCityCount(), -1);

  EXPECT_EQ(SetCountryByIndex(0), 1);
  EXPECT_EQ(GetCityCount(), 6);
  EXPECT_EQ(SetCountryByIndex(6), -1);
  EXPECT_EQ(SetCountryByIndex(-1), -1);
  EXPECT_EQ(SetCountryByIndex(-2), -1);
  EXPECT_EQ(State().currentCountry, 0);

  // Re-selecting the selected entry does not rebuild the table.
  State().cityOffsetTable[0] = 12345;
  EXPECT_EQ(SetCountryByIndex(0), 1);
  EXPECT_EQ(SetCountryByNameA("illinois"), 0);
  EXPECT_EQ(State().cityOffsetTable[0], 12345);
  // Selecting another entry does.
  EXPECT_EQ(SetCountryByIndex(1), 1);
  EXPECT_NE(State().cityOffsetTable[0], 12345);
}

TEST_F(SmallSet, OffsetTableReachesEveryCityOfTheSelection) {
  ASSERT_EQ(SetCountryByNameA("CDN"), 3);
  char name[64];
  const char* expected[] = {"Montr\xE9" "al", "Ottawa", "Toronto"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(GetCityAtIndexA(name, i, ""), 0);
    EXPECT_STREQ(name, expected[i]);
  }
}

// Entries whose names collide with other entries' abbreviations, and an
// alternate that repeats an entry's name.
xelw::DataSet CollidingNames() {
  xelw::DataSet set;
  auto add = [&set](const char* name, const char* abbrev, xelw::Source source) {
    xelw::Country c;
    c.name = name;
    c.abbrev = abbrev;
    c.source = source;
    xelw::City city;
    city.name = std::string("City of ") + name;
    c.cities.push_back(city);
    set.countries.push_back(c);
  };
  add("Georgia", "GA", xelw::Source::Us);
  add("R\xE9union", "REU", xelw::Source::International);
  add("Chad", "TD", xelw::Source::International);
  add("GA", "GAB", xelw::Source::International);
  set.alternates.push_back(xelw::Alternate{"Chad", "TCD", 3});
  set.alternates.push_back(xelw::Alternate{"Tchad", "GA", 1});
  set.timeTables = xeltest::SmallTimeTables();
  return set;
}

TEST(Selection, NamesBeatAbbreviationsAndEntriesBeatAlternates) {
  TempDir dir;
  ASSERT_GE(xeltest::WriteAndLoadCurrent(CollidingNames(), dir), 20);
  struct Case {
    const char* text;
    int index;
  };
  const Case cases[] = {
      {"Georgia", 0},
      {"ga", 3},             // entry 3's name beats entry 0's abbreviation
      {"Chad", 2},           // entry beats the alternate named Chad
      {"TCD", 3},            // alternate abbreviation
      {"tchad", 1},          // alternate name
      {"r\xE9UNION", 1},     // ASCII letters fold
      {"R\xC9UNION", -1},    // an accented capital does not
  };
  for (const Case& c : cases) EXPECT_EQ(SetCountryByNameA(c.text), c.index) << c.text;
}

// Selecting an entry hands it the table; the copy of its list is made on
// the table's first read, and a selection for a search in between (which
// takes its offsets from the file) neither copies another list nor loses
// the entry the table serves.
TEST(Selection, TableCopiesTheListOfTheEntryItServes) {
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir), 20);
  struct Case {
    int held;      // selected through SetCountryByIndex
    int searched;  // then selected by FindCityA
  };
  const Case cases[] = {{0, 3}, {3, 0}, {5, 3}, {1, 0}, {4, 5}};
  xel::ZezuvState& s = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.held) + " then " + std::to_string(c.searched));
    const xel::CountryEntry& held = s.countries[c.held];
    ASSERT_GT(held.cityCount, 0);
    ASSERT_EQ(SetCountryByIndex(c.held == 0 ? 1 : 0), 1);
    ASSERT_EQ(SetCountryByIndex(c.held), 1);
    char name[64] = "";
    char abbrev[8] = "";
    ASSERT_GT(GetCountryAtIndexA(name, abbrev, c.searched), 0);
    FindCityA((std::string("Nowhere, ") + abbrev).c_str(), nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(s.currentCountry, c.searched);
    EXPECT_EQ(s.cityOffsetTableCountry, c.held);
    // The held entry's offsets, as its list in the file stores them.
    for (int i = 0; i < held.cityCount && i < s.cityOffsetTableLength; ++i) {
      unsigned char bytes[4] = {};
      ASSERT_EQ(xel::platform::ReadAt(s.files[held.fileKind].get(), held.cityTableOffset + 4 * i, bytes, 4), 4u);
      const std::int32_t stored = static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                                            static_cast<std::uint32_t>(bytes[3]) << 24);
      EXPECT_EQ(s.cityOffsetTable[i], stored) << i;
    }
  }
}

TEST(Selection, ShortOffsetListLeavesUnreadEntriesZero) {
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir), 20);
  // The loader bounds every list by the file, so a list that ends early
  // means the file changed under the library: France's list now starts 4
  // bytes before the end of "xelia.dat" and only one offset can be read.
  const std::string bytes = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  State().countries[5].cityTableOffset = static_cast<std::int32_t>(bytes.size()) - 4;

  // Illinois fills the table with offsets that France must not inherit.
  ASSERT_EQ(SetCountryByIndex(0), 1);
  ASSERT_NE(State().cityOffsetTable[1], 0);
  ASSERT_EQ(SetCountryByNameA("France"), 5);
  EXPECT_EQ(State().cityOffsetTable[1], 0);
  EXPECT_EQ(State().cityOffsetTable[2], 0);
  char name[64] = "junk";
  int fields[6] = {7, 7, 7, 7, 7, 7};
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(GetCityAtIndexA(name, i, ""), -3) << i;
    EXPECT_STREQ(name, "");
    EXPECT_EQ(GetDataFields(i, fields), -3) << i;
    EXPECT_EQ(fields[0], 7);
  }
}

TEST(Selection, CityCountBeyondTheTableIsNeverFilledPast) {
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir), 20);
  const int length = State().cityOffsetTableLength;
  ASSERT_EQ(length, 6);
  // A damaged directory that claims more cities than the table holds.
  State().countries[3].cityCount = length + 100;
  ASSERT_EQ(SetCountryByIndex(3), 1);
  char name[64] = "junk";
  EXPECT_EQ(GetCityAtIndexA(name, length + 50, ""), -3);
  EXPECT_STREQ(name, "");
  EXPECT_GE(GetCityAtIndexA(name, 0, ""), 0);
  EXPECT_STREQ(name, "Montr\xE9" "al");
}

// A hand-made legacy international city file of three 34-byte records;
// the selection needs no read to reach them.
TEST(Selection, LegacyOffsetsAreComputed) {
  TempDir dir;
  xeltest::WriteFileBytes(dir.file("intatl.bin"), std::string(34 * 13, ' '));
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 0);
  xel::ZezuvState& s = State();
  s.formatVersion = xel::kLegacyFormat;
  s.foldTable = xel::oemFoldTable;
  s.files[xel::kInternationalFile].reset(xel::platform::OpenForRead(dir.file("intatl.bin").c_str()));
  ASSERT_NE(s.files[xel::kInternationalFile], nullptr);
  s.cityOffsetTable.reset(new std::int32_t[5]());
  s.cityOffsetTableLength = 5;
  xel::CountryEntry& e = s.countries[0];
  e = xel::CountryEntry{};
  std::snprintf(e.name, sizeof e.name, "Testland");
  std::snprintf(e.abbrev, sizeof e.abbrev, "TL");
  e.fileKind = xel::kInternationalFile;
  e.cityTableOffset = 340;
  e.cityCount = 3;
  e.firstCounty = 1;
  e.lastCounty = 0;
  s.countryCount = 1;
  s.currentCountry = -1;

  ASSERT_EQ(SetCountryByNameA("testland"), 0);
  EXPECT_EQ(s.cityOffsetTable[0], 340);
  EXPECT_EQ(s.cityOffsetTable[1], 374);
  EXPECT_EQ(s.cityOffsetTable[2], 408);
  EXPECT_EQ(s.cityOffsetTable[3], 0);

  // A closed city file leaves the table alone.
  s.files[xel::kInternationalFile].reset();
  e.cityTableOffset = 0;
  s.currentCountry = -1;
  ASSERT_EQ(SetCountryByIndex(0), 1);
  EXPECT_EQ(s.cityOffsetTable[1], 374);
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 0);
}

}  // namespace
