// What the country lookup and FindCityA keep from one call to the next (the
// catalogue's name index, the offset table of the last selection, the
// county name found by the walk by name) must answer as a fresh lookup would.
#include <gtest/gtest.h>

#include <string>

#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using xeltest::TempDir;

xelw::City Place(const std::string& name, int county) {
  xelw::City c;
  c.name = name;
  c.county = county;
  c.latitude = 1000 + county;
  c.longitude = 2000;
  c.timeTableCode = 51;
  c.zone = 4500;
  return c;
}

struct Found {
  int result;
  std::string city;
  std::string county;
  int field0;
};

Found Find(const char* text) {
  char city[64] = "";
  char county[64] = "";
  char country[61] = "";
  int fields[6] = {};
  Found f;
  f.result = FindCityA(text, city, county, country, fields);
  f.city = city;
  f.county = county;
  f.field0 = fields[0];
  return f;
}

TEST(CatalogueIndex, PersonalEntryAppendedAfterLookupsIsFound) {
  TempDir data;
  TempDir personal;
  xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), data);
  ASSERT_EQ(SetPathsA(data.dir().c_str(), personal.dir().c_str()), 20);
  EXPECT_EQ(SetCountryByNameA("Prsnl"), -1);
  EXPECT_EQ(SetCountryByNameA("france"), 5);

  const int fields[6] = {0, 100, 200, 51, 4500, 0};
  ASSERT_EQ(AddToPersonalA("Home", fields), 1);
  const int personalIndex = GetCountryCount() - 1;
  EXPECT_EQ(SetCountryByNameA("PERSONAL ZEZUV"), personalIndex);
  EXPECT_EQ(SetCountryByNameA("prsnl"), personalIndex);
  EXPECT_EQ(SetCountryByNameA("F"), 5);
  EXPECT_EQ(Find("Paris, F").result, 2);

  // Reloading without the personal atlas takes its entry out again.
  ASSERT_EQ(SetPathsA(data.dir().c_str(), ""), 20);
  EXPECT_EQ(SetCountryByNameA("Prsnl"), -1);
}

// Two sets with the same catalogue but other cities: a selection made before
// SetPathsA must not serve the new set from the old offsets.
TEST(CatalogueIndex, ReselectionAfterSetPathsReadsTheNewSet) {
  TempDir first;
  TempDir second;
  TempDir personal;
  xelw::DataSet other = xeltest::SmallUsAndWorld();
  other.countries[5].cities = {Place("Brest", 0), Place("Lille", 0), Place("Nantes", 0), Place("Rennes", 0)};
  xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), first);
  xeltest::WriteCurrent(other, second);

  ASSERT_EQ(SetPathsA(first.dir().c_str(), personal.dir().c_str()), 20);
  EXPECT_EQ(Find("Paris, France").result, 2);
  ASSERT_EQ(SetPathsA(second.dir().c_str(), personal.dir().c_str()), 20);
  EXPECT_EQ(Find("Paris, France").result, -1);
  EXPECT_EQ(Find("Rennes, France").result, 3);

  // A pass through the personal atlas and back keeps the right offsets.
  const int fields[6] = {0, 100, 200, 51, 4500, 0};
  ASSERT_EQ(AddToPersonalA("Home", fields), 1);
  EXPECT_EQ(Find("Home").result, 0);
  EXPECT_EQ(Find("Lille, France").result, 1);
  EXPECT_EQ(Find("Chicago, Cook, IL").result, 1);
  EXPECT_EQ(Find("Nantes, F").result, 2);

  ASSERT_EQ(SetPathsA(first.dir().c_str(), ""), 20);
  EXPECT_EQ(Find("Nice, France").result, 1);
}

// The county FindCityA answers is the name of the first county holding the
// place's number, also when the typed name is a later county of that number.
TEST(CatalogueIndex, FoundCountyNameIsTheFirstOfItsNumber) {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  xelw::Country rep;
  rep.name = "Repland";
  rep.abbrev = "RL";
  rep.source = xelw::Source::International;
  rep.counties = {{7, "Seven"}, {1, "Cook"}, {2, "Lake"}, {1, "Cook Alias"}, {3, "Three"}};
  rep.cities = {Place("Chicago", 1), Place("Hill", 3), Place("Shore", 2), Place("Top", 7)};
  set.countries.push_back(rep);
  TempDir data;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, data), 20);
  SetDupReturnFlag(0);

  struct Case {
    const char* text;
    int result;
    const char* county;
  } cases[] = {
      {"Chicago, cook alias, RL", 0, "Cook"},
      {"Chicago, COOK, RL", 0, "Cook"},
      {"Hill, three, RL", 1, "Three"},
      {"Shore, lake, RL", 2, "Lake"},
      {"Top, seven, RL", 3, "Seven"},
      {"Chicago, RL", 0, "Cook"},
      {"Ottawa, ontario, CDN", 1, "Ontario"},
  };
  for (const Case& c : cases) {
    const Found f = Find(c.text);
    EXPECT_EQ(f.result, c.result) << c.text;
    EXPECT_EQ(f.county, c.county) << c.text;
    char byNumber[64] = "";
    GetCountyNameFromNumberA(byNumber, f.field0 % 1000);
    EXPECT_EQ(f.county, byNumber) << c.text;
  }
}

// A legacy set's Mexico entry answers with the state names.
TEST(CatalogueIndex, LegacyMexicoAnswersTheStateName) {
  xelw::DataSet set;
  xelw::Country mexico;
  mexico.name = "Mexico";
  mexico.abbrev = "MEX";
  mexico.source = xelw::Source::International;
  mexico.counties = {{14, "JAL TABLE"}, {40, "FORTY"}};
  mexico.cities = {Place("Guadalajara", 14), Place("Quarenta", 40)};
  set.countries.push_back(mexico);
  xelw::Country france;
  france.name = "France";
  france.abbrev = "F";
  france.source = xelw::Source::International;
  france.cities = {Place("Paris", 0)};
  set.countries.push_back(france);
  TempDir dir;
  std::string error;
  ASSERT_TRUE(xelw::WriteLegacyDataSet(set, dir.path(), &error)) << error;
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 10);
  ASSERT_EQ(xel::State().mexicoCountry, SetCountryByNameA("Mexico"));

  for (const char* text : {"Guadalajara, jalisco, Mexico", "Guadalajara, JAL TABLE, MEX", "Quarenta, forty, MEX"}) {
    const Found f = Find(text);
    EXPECT_GE(f.result, 0) << text;
    char byNumber[64] = "";
    GetCountyNameFromNumberA(byNumber, f.field0 % 1000);
    EXPECT_EQ(f.county, byNumber) << text;
  }
  EXPECT_EQ(Find("Guadalajara, JAL TABLE, MEX").county, "Jalisco");
}

}  // namespace
