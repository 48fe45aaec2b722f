// Exact search by name (GetIndexOfCityA, GetIndexOfCityInCountyA) and
// FindCityA on a current-format data set and on the personal atlas.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using xelw::City;
using xelw::Country;
using xelw::Source;

City Place(const std::string& name, int county, int dupFlag) {
  City c;
  c.name = name;
  c.county = county;
  c.dupFlag = dupFlag;
  c.latitude = 1000 + county;
  c.longitude = 2000 + dupFlag;
  c.timeTableCode = 51;
  c.zone = 4500;
  return c;
}

Country Land(const std::string& name, const std::string& abbrev, std::vector<xelw::County> counties,
             std::vector<City> cities) {
  Country c;
  c.name = name;
  c.abbrev = abbrev;
  c.source = Source::International;
  c.counties = std::move(counties);
  c.cities = std::move(cities);
  return c;
}

// The small shared set (indexes 0-5) and, after it:
//  6 "Korea, South" "ROK": Seoul.
//  7 "Testland" "TL", counties 1 "North, Upper", 2 "South", 3 "East",
//    4 "West", 5 "Centre"; cities Aaa (index 0), Springfield x5 (1-5:
//    county/dupFlag 1/0, 2/3, 3/2, 4/0, 5/1), Town (6, county 1), Zed (7).
//    The binary search for Springfield hits index 3.
//  8 "Dupland" "DL": Aaa, then Ville x4 with dupFlags 2, 3, 2, 3 (hit at 2).
//  9 "Upland" "UL": Ville x3 with dupFlags 2, 2, 0 (hit at 1).
// 10 "Emptyland" "EL": no cities.
xelw::DataSet SearchSet() {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  set.countries.push_back(Land("Korea, South", "ROK", {}, {Place("Seoul", 0, 0)}));
  set.countries.push_back(Land("Testland", "TL",
                               {{1, "North, Upper"}, {2, "South"}, {3, "East"}, {4, "West"}, {5, "Centre"}},
                               {Place("Aaa", 0, 0), Place("Springfield", 1, 0), Place("Springfield", 2, 3),
                                Place("Springfield", 3, 2), Place("Springfield", 4, 0), Place("Springfield", 5, 1),
                                Place("Town", 1, 0), Place("Zed", 0, 0)}));
  set.countries.push_back(Land("Dupland", "DL", {},
                               {Place("Aaa", 0, 0), Place("Ville", 1, 2), Place("Ville", 2, 3), Place("Ville", 3, 2),
                                Place("Ville", 4, 3)}));
  set.countries.push_back(
      Land("Upland", "UL", {}, {Place("Ville", 1, 2), Place("Ville", 2, 2), Place("Ville", 3, 0)}));
  set.countries.push_back(Land("Emptyland", "EL", {}, {}));
  return set;
}

constexpr int kIllinois = 0;
constexpr int kMissouri = 1;
constexpr int kFrance = 5;
constexpr int kKorea = 6;
constexpr int kTestland = 7;

// Output buffers of the documented sizes, each followed by guard bytes that
// must survive every call.
struct Outputs {
  char city[64 + 8];
  char county[64 + 8];
  char country[61 + 8];
  int fields[6];
  Outputs() {
    std::memset(city, 'g', sizeof city);
    std::memset(county, 'g', sizeof county);
    std::memset(country, 'g', sizeof country);
    for (int& f : fields) f = 777;
  }
  bool GuardsIntact() const {
    for (int i = 0; i < 8; ++i) {
      if (city[64 + i] != 'g' || county[64 + i] != 'g' || country[61 + i] != 'g') return false;
    }
    return true;
  }
};

class CitySearch : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = new xeltest::TempDir();
    xeltest::WriteCurrent(SearchSet(), *data_);
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  void SetUp() override {
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_EQ(SetPathsA(data_->dir().c_str(), personal_.dir().c_str()), 20);
    SetReturnAbbreviations(0);
    SetDupReturnFlag(0);
  }

  int Find(const char* text, Outputs* out) {
    int r = FindCityA(text, out->city, out->county, out->country, out->fields);
    EXPECT_TRUE(out->GuardsIntact()) << text;
    return r;
  }

  static xeltest::TempDir* data_;
  xeltest::TempDir personal_;
};

xeltest::TempDir* CitySearch::data_ = nullptr;

TEST_F(CitySearch, IndexOfCityFindsNamesAndInsertionPoints) {
  int insertAt = -9;
  EXPECT_EQ(GetIndexOfCityA("Chicago", &insertAt), -2) << "no country selected";
  EXPECT_EQ(insertAt, 0);
  insertAt = -9;
  EXPECT_EQ(GetIndexOfCityInCountyA("Chicago", 0, &insertAt), -1);
  EXPECT_EQ(insertAt, -9) << "untouched without a selection";

  ASSERT_GE(SetCountryByNameA("TL"), 0);
  struct Case {
    const char* name;
    int index;
    int insertAt;
  } cases[] = {
      {"Aaa", 0, 0},       {"aaa", 0, 0},       {"Springfield", 3, 0}, {"spring-field", 3, 0},
      {"Zed", 7, 0},       {"A", -1, 0},        {"Ab", -1, 1},         {"Tow", -1, 6},
      {"Zzz", -1, 8},      {"Springfiel", -1, 1}, {"Springfields", -1, 6}, {"", -1, 0},
  };
  for (const Case& c : cases) {
    insertAt = -9;
    EXPECT_EQ(GetIndexOfCityA(c.name, &insertAt), c.index) << c.name;
    EXPECT_EQ(insertAt, c.insertAt) << c.name;
  }

  ASSERT_GE(SetCountryByNameA("EL"), 0);
  insertAt = -9;
  EXPECT_EQ(GetIndexOfCityA("Anything", &insertAt), -1);
  EXPECT_EQ(insertAt, 0);
  insertAt = -9;
  EXPECT_EQ(GetIndexOfCityInCountyA("Anything", 0, &insertAt), -1);
  EXPECT_EQ(insertAt, 0);
}

TEST_F(CitySearch, CountyChoiceAmongEqualNames) {
  struct Case {
    const char* country;
    int county;
    int index;
    int insertAt;  // -9: not written
  } cases[] = {
      // Hit 3 has dupFlag 2: the walk down meets 2 (dupFlag 3), then 1.
      {"TL", 0, 1, -9},
      {"TL", 3, 3, -9},   // the hit itself
      {"TL", 2, 2, -9},   // walk down
      {"TL", 1, 1, -9},
      {"TL", 4, 4, -9},   // walk up
      {"TL", 5, 5, -9},
      {"TL", 9, -1, 1},   // no such county: the first of the run
      // Every entry of the run has dupFlag 2 or 3: the lowest of the run.
      {"DL", 0, 1, 1},
      {"DL", 4, 4, -9},
      // Only the walk up finds a dupFlag of 0 or 1.
      {"UL", 0, 2, -9},
      {"UL", 1, 0, -9},
  };
  for (const Case& c : cases) {
    ASSERT_GE(SetCountryByNameA(c.country), 0);
    int insertAt = -9;
    EXPECT_EQ(GetIndexOfCityInCountyA(c.country[0] == 'T' ? "Springfield" : "Ville", c.county, &insertAt), c.index)
        << c.country << " county " << c.county;
    EXPECT_EQ(insertAt, c.insertAt) << c.country << " county " << c.county;
  }
  ASSERT_GE(SetCountryByNameA("TL"), 0);
  int insertAt = -9;
  EXPECT_EQ(GetIndexOfCityInCountyA("Nowhere", 2, &insertAt), -1);
  EXPECT_EQ(insertAt, 1);
}

TEST_F(CitySearch, FindCityResolvesCountryCountyAndCity) {
  struct Case {
    const char* text;
    int result;
    const char* city;
    const char* county;
    const char* country;
    int field0;       // 777: not written
    int field5;
    int selected;     // currentCountry afterwards
  } cases[] = {
      {"Springfield, Sangamon, IL", 3, "Springfield", "Sangamon", "Illinois", 2, kIllinois, kIllinois},
      {"Springfield, clark, il", 4, "Springfield", "Clark", "Illinois", 3, kIllinois, kIllinois},
      // Without a county: hit 4 has dupFlag 2, the walk down takes 3.
      {"Springfield, IL", 3, "Springfield", "Sangamon", "Illinois", 1002, kIllinois, kIllinois},
      {"Springfield, Missouri", 1, "Springfield", "Greene", "Missouri", 1001, kMissouri, kMissouri},
      {"Springfield, Greene, MO", 1, "Springfield", "Greene", "Missouri", 1, kMissouri, kMissouri},
      // Alternate names select the entry they stand for.
      {"Paris, FR", 2, "Paris", "", "France", 0, kFrance, kFrance},
      // A country name holding a comma: the second reading.
      {"Seoul, Korea, South", 0, "Seoul", "", "Korea, South", 0, kKorea, kKorea},
      {"Seoul,   Korea, South", 0, "Seoul", "", "Korea, South", 0, kKorea, kKorea},
      // A county name holding a comma.
      {"Town, North, Upper, TL", 6, "Town", "North, Upper", "Testland", 1, kTestland, kTestland},
      // Not a county and no comma before it: part of the city text.
      {"Paris, Nowhere, France", -1, "Paris, Nowhere", "", "France", 777, kFrance, kFrance},
      {"Chicago, Nowhere, IL", -1, "Chicago, Nowhere", "", "IL", 777, kIllinois, kIllinois},
      // Unknown city: the typed county and country stay.
      {"Nosuch, greene, MO", -1, "Nosuch", "greene", "MO", 777, kMissouri, kMissouri},
      // Neither "Bar" nor "Foo, Bar" is a county.
      {"Chicago, Foo, Bar, IL", -4, "", "", "IL", 777, 0, kIllinois},
      // Unknown country, under both readings.
      {"Springfield, Nowhere", -2, "", "", "", 777, 0, -1},
      {"Springfield, Sangamon, Nowhere", -2, "", "", "", 777, 0, -1},
      // Blanks: trailing ones and those after commas are ignored, those
      // before a comma removed; leading ones stay in the city text.
      {"  Springfield   ,   Sangamon  ,   IL    ", 3, "  Springfield", "Sangamon", "Illinois", 2, kIllinois,
       kIllinois},
      {"Oslo", -3, "", "", "", 777, 0, -1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(SetPathsA(data_->dir().c_str(), personal_.dir().c_str()), 20);
    Outputs out;
    EXPECT_EQ(Find(c.text, &out), c.result) << c.text;
    EXPECT_STREQ(out.city, c.city) << c.text;
    EXPECT_STREQ(out.county, c.county) << c.text;
    EXPECT_STREQ(out.country, c.country) << c.text;
    EXPECT_EQ(out.fields[0], c.field0) << c.text;
    EXPECT_EQ(out.fields[5], c.field5) << c.text;
    EXPECT_EQ(xel::State().currentCountry, c.selected) << c.text;
    if (c.result >= 0) {
      int expected[6];
      ASSERT_EQ(GetDataFields(c.result, expected), 0);
      for (int i = 1; i < 6; ++i) EXPECT_EQ(out.fields[i], expected[i]) << c.text << " field " << i;
    } else {
      for (int i = 1; i < 5; ++i) EXPECT_EQ(out.fields[i], 777) << c.text << " field " << i;
    }
  }
}

TEST_F(CitySearch, FailuresKeepTheEarlierSelection) {
  ASSERT_EQ(SetCountryByNameA("MO"), kMissouri);
  Outputs out;
  EXPECT_EQ(Find("Springfield, Nowhere", &out), -2);
  EXPECT_EQ(xel::State().currentCountry, kMissouri);
  EXPECT_EQ(Find("Oslo", &out), -3);
  EXPECT_EQ(xel::State().currentCountry, kMissouri);
  EXPECT_EQ(Find("Nosuch, IL", &out), -1);
  EXPECT_EQ(xel::State().currentCountry, kIllinois) << "the recognised country stays selected";
}

TEST_F(CitySearch, SettingsShapeTheResult) {
  Outputs out;
  SetReturnAbbreviations(1);
  EXPECT_EQ(Find("Springfield, Sangamon, IL", &out), 3);
  EXPECT_STREQ(out.country, "IL");
  EXPECT_EQ(out.fields[0], 2);
  SetDupReturnFlag(1);
  EXPECT_EQ(Find("Springfield, Sangamon, Illinois", &out), 3);
  EXPECT_STREQ(out.country, "IL");
  EXPECT_EQ(out.fields[0], 1002) << "the dupFlag stays with a county given";
  SetReturnAbbreviations(0);
  EXPECT_EQ(Find("Springfield, Clark, IL", &out), 4);
  EXPECT_STREQ(out.country, "Illinois");
  EXPECT_EQ(out.fields[0], 2003);

  // The settings survive a new SetPaths.
  ASSERT_EQ(SetPathsA(data_->dir().c_str(), ""), 20);
  SetReturnAbbreviations(1);
  ASSERT_EQ(SetPathsA(data_->dir().c_str(), ""), 20);
  EXPECT_EQ(Find("Springfield, Clark, IL", &out), 4);
  EXPECT_STREQ(out.country, "IL");
  EXPECT_EQ(out.fields[0], 2003);
}

TEST_F(CitySearch, TextWithoutCommaSearchesThePersonalAtlas) {
  const int oslo[5] = {5, 216000, -38000, 51, -3600};
  const int bergen[5] = {1000, 217000, -19000, 51, -3600};
  ASSERT_EQ(AddToPersonalA("Oslo", oslo), 1);
  ASSERT_EQ(AddToPersonalA("Bergen", bergen), 2);
  const int personal = GetCountryCount() - 1;

  Outputs out;
  EXPECT_EQ(Find("Oslo  ", &out), 1);
  EXPECT_STREQ(out.city, "Oslo");
  EXPECT_STREQ(out.county, "") << "the personal atlas has no county names";
  EXPECT_STREQ(out.country, "Personal Zezuv");
  EXPECT_EQ(out.fields[0], 5);
  EXPECT_EQ(out.fields[1], 216000);
  EXPECT_EQ(out.fields[5], personal);
  EXPECT_EQ(xel::State().currentCountry, personal);

  SetReturnAbbreviations(1);
  Outputs again;
  EXPECT_EQ(Find("bergen", &again), 0);
  EXPECT_STREQ(again.country, "Prsnl");
  EXPECT_EQ(again.fields[0], 1000) << "no county typed: the flag stays";

  Outputs missing;
  EXPECT_EQ(Find("Trondheim", &missing), -1);
  EXPECT_STREQ(missing.city, "Trondheim");
  EXPECT_STREQ(missing.country, "Personal Zezuv") << "the failure keeps the catalogue name";
  EXPECT_EQ(missing.fields[5], personal);

  // Named by its abbreviation, the personal atlas has no counties to match.
  Outputs named;
  EXPECT_EQ(Find("Oslo, Prsnl", &named), 1);
  EXPECT_STREQ(named.country, "Prsnl");
}

TEST_F(CitySearch, EmptyCatalogueAnswersNoDataSet) {
  xel::ResetZezuvState();
  Outputs out;
  EXPECT_EQ(Find("Springfield, IL", &out), -5);
  EXPECT_STREQ(out.city, "");
  EXPECT_STREQ(out.county, "");
  EXPECT_STREQ(out.country, "");
  EXPECT_EQ(out.fields[5], 777) << "fields untouched";
}

TEST_F(CitySearch, NullOutputsAndTextAreServedWithoutWritingThroughThem) {
  Outputs out;
  int expected = Find("Springfield, IL", &out);
  ASSERT_GE(expected, 0);
  EXPECT_EQ(FindCityA("Springfield, IL", nullptr, nullptr, nullptr, nullptr), expected);
  EXPECT_EQ(FindCityA(nullptr, nullptr, nullptr, nullptr, nullptr), -3);
  EXPECT_EQ(SoundexFirstCityA(nullptr, nullptr, nullptr), -3);
  short id = SoundexFirstCityA("Springfeld | IL", nullptr, nullptr);
  ASSERT_GE(id, 1);
  SoundexNextCityA(id, nullptr, nullptr);
  EXPECT_EQ(SoundexClose(id), 1);
}

TEST_F(CitySearch, OverlongTextsAreCutNeverOverrun) {
  Outputs out;
  // The comma lies beyond the 255-byte work buffer: no country part remains.
  std::string longText(300, 'x');
  longText += ", IL";
  EXPECT_EQ(Find(longText.c_str(), &out), -3);

  // A 200-byte city part is searched and reported as its first 63 bytes.
  std::string longCity(200, 'C');
  EXPECT_EQ(Find((longCity + ", IL").c_str(), &out), -1);
  EXPECT_EQ(std::string(out.city), std::string(63, 'C'));

  // A 63-byte prefix of an existing name still finds it.
  std::string springfield = "Springfield" + std::string(60, ' ') + "Q, Sangamon, IL";
  EXPECT_EQ(Find(springfield.c_str(), &out), 3);

  // Long county and country parts match nothing and write nothing long.
  std::string longCounty = "Springfield, " + std::string(200, 'k') + ", IL";
  EXPECT_EQ(Find(longCounty.c_str(), &out), -1);
  EXPECT_EQ(std::strlen(out.city), 63u);
  std::string longCountry = "Springfield, " + std::string(240, 'k');
  EXPECT_EQ(Find(longCountry.c_str(), &out), -2);

  int insertAt = 0;
  ASSERT_GE(SetCountryByNameA("TL"), 0);
  std::string longName = "Springfield" + std::string(1000, ' ');
  EXPECT_EQ(GetIndexOfCityA(longName.c_str(), &insertAt), 3);
}

// A legacy set stores OEM names, ends a name at a comma and converts the
// Windows-1252 search key to OEM.
TEST(LegacyCitySearch, FindsOemNamesWithTheLegacyCollation) {
  xelw::DataSet set;
  Country illinois = Land("Illinois", "IL", {{1, "COOK"}, {2, "SANGAMON"}, {3, "CLARK"}},
                          {Place("Chicago", 1, 0), Place("Springfield", 2, 1), Place("Springfield", 3, 2)});
  illinois.source = Source::Us;
  set.countries.push_back(illinois);
  set.countries.push_back(Land("France", "F", {}, {Place("Paris", 0, 0), Place("Nice", 0, 0)}));
  set.countries.push_back(Land("Croatia", "HR", {}, {Place("Sibenik", 0, 0), Place("Zagreb", 0, 0)}));
  set.countries.push_back(Land("Canada", "CDN", {{1, "ONTARIO"}, {2, "QUEBEC"}},
                               {Place("Montr\x82" "al", 2, 0), Place("Ottawa", 1, 0)}));
  xeltest::TempDir dir;
  std::string error;
  ASSERT_TRUE(xelw::WriteLegacyDataSet(set, dir.path(), &error)) << error;
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 10);
  SetReturnAbbreviations(0);
  SetDupReturnFlag(0);

  struct Case {
    const char* text;
    int result;
    const char* city;
    const char* county;
    const char* country;
    int field0;
  } cases[] = {
      {"Springfield, SANGAMON, IL", 1, "Springfield", "SANGAMON", "Illinois", 2},
      {"Springfield, Clark, IL", 2, "Springfield", "CLARK", "Illinois", 3},
      {"Springfield, IL", 1, "Springfield", "SANGAMON", "Illinois", 1002},
      // The comma ends a legacy name: the unknown county part is harmless.
      {"Paris, Nowhere, France", 1, "Paris, Nowhere", "", "France", 0},
      // The key is converted to OEM: the Windows-1252 S-caron becomes S
      // (unconverted, that byte would fold as the OEM e-grave).
      {"\x8Aibenik, HR", 0, "\x8Aibenik", "", "Croatia", 0},
      // Accented Windows-1252 letters meet their OEM spelling.
      {"Montr\xE9" "al, QUEBEC, CDN", 0, "Montr\xE9" "al", "QUEBEC", "Canada", 2},
      {"Route 66 Paris, F", -1, "Route 66 Paris", "", "F", 777},
  };
  for (const Case& c : cases) {
    Outputs out;
    EXPECT_EQ(FindCityA(c.text, out.city, out.county, out.country, out.fields), c.result) << c.text;
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_STREQ(out.city, c.city) << c.text;
    EXPECT_STREQ(out.county, c.county) << c.text;
    EXPECT_STREQ(out.country, c.country) << c.text;
    EXPECT_EQ(out.fields[0], c.field0) << c.text;
  }
  int insertAt = -9;
  ASSERT_GE(SetCountryByNameA("HR"), 0);
  EXPECT_EQ(GetIndexOfCityA("Sibenik 2", &insertAt), 0) << "digits are ignored in a legacy set";
}

// The ANSI-to-OEM conversion of legacy search keys: every character that
// code page 437 also holds maps to it exactly (pairs taken from the Python
// cp1252 and cp437 codecs); letters it lacks lose their accent; other
// characters become '?'.
TEST(AnsiToOem, MapsEveryCharacterOfBothCodePagesExactly) {
  static const unsigned char kExact[][2] = {
      {0x83, 0x9F}, {0xA0, 0xFF}, {0xA1, 0xAD}, {0xA2, 0x9B}, {0xA3, 0x9C}, {0xA5, 0x9D}, {0xAA, 0xA6},
      {0xAB, 0xAE}, {0xAC, 0xAA}, {0xB0, 0xF8}, {0xB1, 0xF1}, {0xB2, 0xFD}, {0xB5, 0xE6}, {0xB7, 0xFA},
      {0xBA, 0xA7}, {0xBB, 0xAF}, {0xBC, 0xAC}, {0xBD, 0xAB}, {0xBF, 0xA8}, {0xC4, 0x8E}, {0xC5, 0x8F},
      {0xC6, 0x92}, {0xC7, 0x80}, {0xC9, 0x90}, {0xD1, 0xA5}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xDF, 0xE1},
      {0xE0, 0x85}, {0xE1, 0xA0}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE5, 0x86}, {0xE6, 0x91}, {0xE7, 0x87},
      {0xE8, 0x8A}, {0xE9, 0x82}, {0xEA, 0x88}, {0xEB, 0x89}, {0xEC, 0x8D}, {0xED, 0xA1}, {0xEE, 0x8C},
      {0xEF, 0x8B}, {0xF1, 0xA4}, {0xF2, 0x95}, {0xF3, 0xA2}, {0xF4, 0x93}, {0xF6, 0x94}, {0xF7, 0xF6},
      {0xF9, 0x97}, {0xFA, 0xA3}, {0xFB, 0x96}, {0xFC, 0x81}, {0xFF, 0x98},
      // Letters 437 lacks.
      {0x8A, 'S'}, {0x8C, 'O'}, {0x8E, 'Z'}, {0x9A, 's'}, {0x9C, 'o'}, {0x9E, 'z'}, {0x9F, 'Y'},
      {0xC0, 'A'}, {0xC3, 'A'}, {0xC8, 'E'}, {0xCD, 'I'}, {0xD0, 'D'}, {0xD3, 'O'}, {0xD8, 'O'},
      {0xDA, 'U'}, {0xDD, 'Y'}, {0xE3, 'a'}, {0xF0, 'd'}, {0xF5, 'o'}, {0xF8, 'o'}, {0xFD, 'y'},
      // Symbols 437 lacks: none may become a letter, a comma or a '>'.
      {0x80, '?'}, {0x86, '?'}, {0x87, '?'}, {0x99, '?'}, {0x9B, '?'}, {0xA9, '?'}, {0xAE, '?'},
      {0xB8, '?'}, {0xD7, '?'}, {0xDE, '?'}, {0xFE, '?'}, {0x81, '?'},
  };
  for (const auto& pair : kExact) {
    char in[2] = {static_cast<char>(pair[0]), '\0'};
    char out[2] = {'x', 'x'};
    xel::platform::AnsiToOem(in, out);
    EXPECT_EQ(static_cast<unsigned char>(out[0]), pair[1]) << std::hex << int(pair[0]);
    EXPECT_EQ(out[1], '\0');
  }
  // ASCII passes unchanged, and the conversion works in place.
  char text[] = "Saint-\xC9tienne, \xC5land";
  xel::platform::AnsiToOem(text, text);
  EXPECT_STREQ(text, "Saint-\x90tienne, \x8Fland");
}

}  // namespace
