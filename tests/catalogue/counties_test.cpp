// County names and numbers of the selected country: the county sections of
// a current set, and the county table of a legacy set with its Mexico rule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "cities/collation.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using xel::State;
using xeltest::TempDir;

struct AtIndex {
  int index;
  int result;
  const char* name;
};

void ExpectAtIndex(const AtIndex& c) {
  char name[64] = "junk";
  EXPECT_EQ(GetCountyAtIndexA(name, c.index), c.result) << c.index;
  EXPECT_STREQ(name, c.name) << c.index;
}

// What VisitCountiesAtIndex gives for the selected entry against what
// GetCountyAtIndexA answers index by index: the same answers and names, in
// order, one per index of GetCountyCount().
void ExpectVisitAsAtIndex(const char* label) {
  std::vector<std::pair<int, std::string>> visited;
  xel::VisitCountiesAtIndex([&](short answer, const char* name) { visited.emplace_back(answer, name); });
  const int count = GetCountyCount();
  ASSERT_EQ(visited.size(), static_cast<std::size_t>(count < 0 ? 0 : count)) << label;
  for (int i = 0; i < count; ++i) {
    char name[64] = "junk";
    const int answer = GetCountyAtIndexA(name, i);
    EXPECT_EQ(visited[static_cast<std::size_t>(i)].first, answer) << label << " index " << i;
    EXPECT_EQ(visited[static_cast<std::size_t>(i)].second, name) << label << " index " << i;
  }
}

struct FromNumber {
  int number;
  int result;
  const char* name;
};

void ExpectFromNumber(const FromNumber& c) {
  char name[64] = "junk";
  EXPECT_EQ(GetCountyNameFromNumberA(name, c.number), c.result) << c.number;
  EXPECT_STREQ(name, c.name) << c.number;
}

struct FromName {
  const char* name;
  int result;
};

class CurrentCounties : public ::testing::Test {
 protected:
  void SetUp() override {
    xelw::DataSet set = xeltest::SmallUsAndWorld();
    xelw::Country solo;
    solo.name = "Solo";
    solo.abbrev = "SOL";
    solo.source = xelw::Source::International;
    solo.counties = {{7, "Lonely"}};
    xelw::City city;
    city.name = "Onlytown";
    city.county = 7;
    solo.cities.push_back(city);
    set.countries.push_back(solo);
    ASSERT_GE(xeltest::WriteAndLoadCurrent(set, dir_), 20);
  }
  TempDir dir_;
};

TEST_F(CurrentCounties, NoSelectionAnswersMinusOne) {
  char name[64] = "junk";
  EXPECT_EQ(GetCountyCount(), -1);
  EXPECT_EQ(GetCountyAtIndexA(name, 0), -1);
  EXPECT_STREQ(name, "");
  std::strcpy(name, "junk");
  EXPECT_EQ(GetCountyNameFromNumberA(name, 1), -1);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GetCountyNumberFromNameA("Cook"), -1);
}

TEST_F(CurrentCounties, ListsAndLooksUpTheSection) {
  ASSERT_EQ(SetCountryByNameA("IL"), 0);
  EXPECT_EQ(GetCountyCount(), 4);
  for (const AtIndex& c : {AtIndex{0, 1, "Cook"}, AtIndex{3, 4, "Champaign"}, AtIndex{4, -2, ""},
                           AtIndex{-1, -2, ""}, AtIndex{1000, -2, ""}}) {
    ExpectAtIndex(c);
  }
  for (const FromNumber& c : {FromNumber{2, 1, "Sangamon"}, FromNumber{4, 1, "Champaign"}, FromNumber{9, -2, ""},
                              FromNumber{0, -2, ""}}) {
    ExpectFromNumber(c);
  }
  for (const FromName& c : {FromName{"Sangamon", 2}, FromName{"sANGAMON", 2}, FromName{"Champaign", 4},
                            FromName{" Sangamon", -2}, FromName{"Sangamon ", -2}, FromName{"", -2}}) {
    EXPECT_EQ(GetCountyNumberFromNameA(c.name), c.result) << c.name;
  }
}

TEST_F(CurrentCounties, MexicoNamesComeFromTheSectionOnly) {
  ASSERT_EQ(SetCountryByNameA("Mexico"), 4);
  EXPECT_EQ(GetCountyCount(), 3);
  ExpectAtIndex({2, 19, "Nuevo Le\xF3n"});
  ExpectFromNumber({15, 1, "M\xE9xico"});
  EXPECT_EQ(GetCountyNumberFromNameA("jalisco"), 14);
  // The state names are a legacy rule.
  EXPECT_EQ(GetCountyNumberFromNameA("Aguascalientes"), -2);
  ExpectFromNumber({1, -2, ""});
}

TEST_F(CurrentCounties, FewCountiesAndThePersonalAtlas) {
  // No counties.
  ASSERT_EQ(SetCountryByNameA("DC"), 2);
  EXPECT_EQ(GetCountyCount(), 0);
  ExpectAtIndex({0, -2, ""});
  ExpectFromNumber({0, -3, ""});
  EXPECT_EQ(GetCountyNumberFromNameA("Washington"), -3);

  // One county: listed, but the lookups do not serve it.
  ASSERT_EQ(SetCountryByNameA("Solo"), 6);
  EXPECT_EQ(GetCountyCount(), 1);
  ExpectAtIndex({0, 7, "Lonely"});
  ExpectFromNumber({7, -3, ""});
  EXPECT_EQ(GetCountyNumberFromNameA("Lonely"), -3);

  // The personal atlas has no counties to give.
  const int fields[5] = {0, 100, 200, 50, 5400};
  ASSERT_GE(AddToPersonalA("Home", fields), 0);
  ASSERT_GE(SetCountryByNameA("Prsnl"), 0);
  ExpectAtIndex({0, -2, ""});
  ExpectFromNumber({1, -3, ""});
  EXPECT_EQ(GetCountyNumberFromNameA("Cook"), -3);
}

TEST_F(CurrentCounties, NameForAnotherCountryKeepsTheSelection) {
  ASSERT_EQ(SetCountryByNameA("IL"), 0);
  const std::int32_t firstOffset = State().cityOffsetTable[0];
  char name[64] = "junk";
  EXPECT_EQ(xel::GetCountyNameForCountry(4, 19, name), 1);
  EXPECT_STREQ(name, "Nuevo Le\xF3n");
  EXPECT_EQ(xel::GetCountyNameForCountry(3, 9, name), -2);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(xel::GetCountyNameForCountry(2, 1, name), -3);
  EXPECT_EQ(xel::GetCountyNameForCountry(99, 1, name), -1);
  EXPECT_EQ(xel::GetCountyNameForCountry(-1, 1, name), -1);
  EXPECT_EQ(State().currentCountry, 0);
  EXPECT_EQ(State().cityOffsetTable[0], firstOffset);
  // The selected country's section is still read correctly afterwards.
  ExpectFromNumber({3, 1, "Clark"});
}

TEST_F(CurrentCounties, OneWalkAnswersAsEachIndex) {
  // Every entry, the personal atlas among them.
  const int fields[5] = {0, 100, 200, 50, 5400};
  ASSERT_GE(AddToPersonalA("Home", fields), 0);
  for (int entry = 0; entry < State().countryCount; ++entry) {
    ASSERT_EQ(SetCountryByIndex(entry), 1) << entry;
    ExpectVisitAsAtIndex(State().countries[entry].name);
  }
  ASSERT_EQ(SetCountryByNameA("IL"), 0);
  std::vector<std::pair<int, std::string>> visited;
  xel::VisitCountiesAtIndex([&](short answer, const char* name) { visited.emplace_back(answer, name); });
  ASSERT_EQ(visited.size(), 4u);
  EXPECT_EQ(visited[0], (std::pair<int, std::string>{1, "Cook"}));
  EXPECT_EQ(visited[3], (std::pair<int, std::string>{4, "Champaign"}));

  // A range claimed past the section's end reads on into what follows it,
  // as the index reads do; the walk stops where they fail.
  State().countries[0].lastCounty += 40;
  ExpectVisitAsAtIndex("IL, range past the section");
  State().countries[0].lastCounty -= 40;

  // No selection, and a closed city file.
  ASSERT_EQ(SetCountryByNameA("CDN"), 3);
  State().files[xel::kInternationalFile].reset();
  ExpectVisitAsAtIndex("CDN, file closed");
  State().currentCountry = -1;
  ExpectVisitAsAtIndex("no selection");
}

TEST_F(CurrentCounties, ClosedCityFileCannotServeCounties) {
  ASSERT_EQ(SetCountryByNameA("CDN"), 3);
  State().files[xel::kInternationalFile].reset();
  ExpectAtIndex({0, -3, ""});
  ExpectFromNumber({1, -2, ""});
  EXPECT_EQ(GetCountyNumberFromNameA("Ontario"), -2);
}

// A legacy county table ("county.bin": 26-byte records, a 16-bit number and
// a 24-byte OEM name padded with blanks), held in memory.
void SetLegacyCountyTable(const std::vector<std::pair<int, std::string>>& records) {
  std::string bytes;
  for (const auto& [number, name] : records) {
    bytes += static_cast<char>(number & 0xFF);
    bytes += static_cast<char>((number >> 8) & 0xFF);
    bytes += (name + std::string(24, ' ')).substr(0, 24);
  }
  xel::ZezuvState& s = State();
  s.countyTable.reset(new unsigned char[bytes.size()]);
  std::memcpy(s.countyTable.get(), bytes.data(), bytes.size());
  s.countyTableSize = static_cast<std::int32_t>(bytes.size());
}

void AddLegacyEntry(const char* name, int firstCounty, int lastCounty) {
  xel::ZezuvState& s = State();
  xel::CountryEntry& e = s.countries[s.countryCount++];
  e = xel::CountryEntry{};
  std::snprintf(e.name, sizeof e.name, "%s", name);
  e.fileKind = xel::kInternationalFile;
  e.firstCounty = firstCounty;
  e.lastCounty = lastCounty;
}

class LegacyCounties : public ::testing::Test {
 protected:
  void SetUp() override {
    xel::ZezuvState& s = State();
    xel::FreeZezuvData();
    s.formatVersion = xel::kLegacyFormat;
    s.foldTable = xel::oemFoldTable;
    s.countryCount = 0;
    s.currentCountry = -1;
    SetLegacyCountyTable({{7, "Alpha County"},
                          {8, "Beta"},
                          {19, "Nuevo Le\xA2n"},  // OEM o-acute
                          {14, "JALISCO"},
                          {40, "Oddity"},
                          {3, "Tail"}});
    AddLegacyEntry("Mexico", 2, 4);
    s.mexicoCountry = 0;
    AddLegacyEntry("Testland", 0, 1);
    AddLegacyEntry("Overreach", 5, 9);   // runs past the table
    AddLegacyEntry("Before", -3, 1);     // starts before it
  }
  void TearDown() override { xel::ResetZezuvState(); }
};

TEST_F(LegacyCounties, MexicoShowsTheStateNames) {
  ASSERT_EQ(SetCountryByIndex(0), 1);
  EXPECT_EQ(GetCountyCount(), 3);
  for (const AtIndex& c : {AtIndex{0, 19, "Nuevo Le\xF3n"}, AtIndex{1, 14, "Jalisco"},
                           AtIndex{2, 40, "Oddity"},  // no state 40: the table's own name
                           AtIndex{3, -2, ""}}) {
    ExpectAtIndex(c);
  }
  for (const FromNumber& c : {FromNumber{14, 1, "Jalisco"}, FromNumber{40, 1, "Oddity"}, FromNumber{7, -2, ""}}) {
    ExpectFromNumber(c);
  }
  for (const FromName& c : {FromName{"Nuevo Le\xA2n", 19},   // the table's OEM name
                            FromName{"NUEVO LE\xF3N", 19},   // the state name, ASCII letters folded
                            FromName{"NUEVO LE\xD3N", -2},   // an accented capital is not folded
                            FromName{"jalisco", 14}, FromName{"Oddity", 40}, FromName{"Alpha County", -2}}) {
    EXPECT_EQ(GetCountyNumberFromNameA(c.name), c.result) << c.name;
  }
}

TEST_F(LegacyCounties, OtherCountriesUseTheTableNames) {
  ASSERT_EQ(SetCountryByIndex(1), 1);
  EXPECT_EQ(GetCountyCount(), 2);
  ExpectAtIndex({0, 7, "Alpha County"});
  ExpectAtIndex({1, 8, "Beta"});
  ExpectAtIndex({2, -2, ""});
  ExpectFromNumber({8, 1, "Beta"});
  EXPECT_EQ(GetCountyNumberFromNameA("alpha county"), 7);
  EXPECT_EQ(GetCountyNumberFromNameA("Alpha County "), -2);

  // The Mexico rule follows mexicoCountry, not the entry's name, and only
  // for the selected (or named) country.
  char name[64];
  EXPECT_EQ(xel::GetCountyNameForCountry(0, 19, name), 1);
  EXPECT_STREQ(name, "Nuevo Le\xF3n");
  EXPECT_EQ(State().currentCountry, 1);
}

TEST_F(LegacyCounties, OneWalkAnswersAsEachIndex) {
  // The Mexico state names, a range past the table and one before it.
  for (int entry = 0; entry < State().countryCount; ++entry) {
    ASSERT_EQ(SetCountryByIndex(entry), 1) << entry;
    ExpectVisitAsAtIndex(State().countries[entry].name);
  }
}

TEST_F(LegacyCounties, RangesOutsideTheTableAreBounded) {
  ASSERT_EQ(SetCountryByIndex(2), 1);
  EXPECT_EQ(GetCountyCount(), 5);
  ExpectAtIndex({0, 3, "Tail"});
  ExpectAtIndex({1, -2, ""});
  ExpectAtIndex({4, -2, ""});
  ExpectFromNumber({3, 1, "Tail"});
  ExpectFromNumber({99, -2, ""});
  EXPECT_EQ(GetCountyNumberFromNameA("Nothing"), -2);

  ASSERT_EQ(SetCountryByIndex(3), 1);
  ExpectAtIndex({0, -2, ""});
  ExpectAtIndex({3, 7, "Alpha County"});
  EXPECT_EQ(GetCountyNumberFromNameA("Beta"), 8);
  ExpectFromNumber({7, 1, "Alpha County"});

  State().countyTable.reset();
  State().countyTableSize = 0;
  ASSERT_EQ(SetCountryByIndex(1), 1);
  ExpectAtIndex({0, -2, ""});
  ExpectFromNumber({7, -2, ""});
}

}  // namespace
