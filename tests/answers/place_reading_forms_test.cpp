// The place reader on the forms of real records, on a writer-made set: long
// forms with empty parts, postal codes and divisions between town and
// country; county parts that choose among places of a name without vetoing
// the answer; a county named without a place; the nations of the United
// Kingdom and provinces named without their country; buildings, township
// words, metropolitan areas and old abbreviations; the form hint; and what
// the reading says of each part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "formats/side_table_format.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/side_table_writer.h"
#include "xelatlas_c.h"

namespace {

using xeltest::MakeCity;
using xeltest::MakeCountry;
using xelw::Source;

template <class T>
T Sized() {
  T t{};
  t.size = sizeof t;
  return t;
}

// Catalogue indexes of the set below.
enum Entry { kMA, kMO, kMS, kIL, kDE, kMD, kDC, kNY, kCO, kVA, kGBR, kFRA, kCAN, kAUS, kIRL };

// A city at a position in degrees (east positive), as the records hold it.
xelw::City At(const char* name, int county, int dupFlag, double latitude, double longitudeEast, int zone = 5400) {
  return MakeCity(name, county, dupFlag, static_cast<int>(std::lround(latitude * 3600)),
                  static_cast<int>(std::lround(-longitudeEast * 3600)), 50, zone);
}

// Every entry with counties has two at least: the library's county lookups
// serve an entry of two counties or more.
xelw::DataSet FormsSet() {
  xelw::DataSet set;
  auto us = [&](const char* name, const char* abbrev, std::vector<xelw::County> counties,
                std::vector<xelw::City> cities) {
    set.countries.push_back(MakeCountry(name, abbrev, Source::Us, std::move(counties), std::move(cities)));
  };
  auto world = [&](const char* name, const char* abbrev, std::vector<xelw::County> counties,
                   std::vector<xelw::City> cities) {
    set.countries.push_back(MakeCountry(name, abbrev, Source::International, std::move(counties), std::move(cities)));
  };
  us("Massachusetts", "MA", {{1, "Middlesex"}, {2, "Suffolk"}},
     {At("Boston", 2, 0, 42.36, -71.06, 4500), At("Cambridge", 1, 0, 42.37, -71.11, 4500),
      At("Lowell", 1, 0, 42.63, -71.32, 4500)});
  // A town named Jackson far from Jackson County.
  us("Missouri", "MO", {{1, "Cape Girardeau"}, {2, "Jackson"}, {3, "Greene"}},
     {At("Jackson", 1, 0, 37.38, -89.67), At("Kansas City", 2, 0, 39.10, -94.58), At("Independence", 2, 0, 39.09, -94.42),
      At("Springfield", 3, 0, 37.21, -93.29)});
  // Tippah County has no place of its name; one of its places keeps
  // another zone.
  us("Mississippi", "MS", {{1, "Tippah"}, {2, "Hinds"}},
     {At("Jackson", 2, 0, 32.30, -90.18), At("Ripley", 1, 0, 34.73, -88.95), At("Walnut", 1, 0, 34.95, -88.90, 4500)});
  us("Illinois", "IL", {{1, "DuPage"}, {2, "Adams"}, {3, "Cook"}},
     {At("Chicago", 3, 0, 41.88, -87.63), At("Naperville", 1, 0, 41.75, -88.15), At("Quincy", 2, 0, 39.94, -91.41)});
  us("Delaware", "DE", {{1, "New Castle"}, {2, "Kent"}}, {At("Wilmington", 1, 0, 39.75, -75.55, 4500)});
  us("Maryland", "MD", {{1, "Baltimore City"}, {2, "Anne Arundel"}}, {At("Baltimore", 1, 0, 39.29, -76.61, 4500)});
  us("District of Columbia", "DC", {}, {At("Washington", 0, 0, 38.91, -77.04, 4500)});
  us("New York", "NY", {{1, "Nassau"}, {2, "New York"}},
     {At("Hempstead", 1, 0, 40.71, -73.62, 4500), At("New York", 2, 0, 40.71, -74.01, 4500)});
  us("Colorado", "CO", {{1, "Douglas"}, {2, "Denver"}}, {At("Castle Rock", 1, 0, 39.37, -104.86, 6300)});
  us("Virginia", "VA", {{1, "Arlington"}, {2, "Fairfax"}}, {At("Arlington", 1, 0, 38.88, -77.11, 4500)});
  // Bangor of Northern Ireland and Newport of Wales are the ones taken
  // without a county.
  world("United Kingdom", "GBR", {{1, "England"}, {2, "Wales"}, {3, "Northern Ireland"}},
        {At("Bangor", 2, 2, 53.23, -4.13, 0), At("Bangor", 3, 1, 54.66, -5.67, 0), At("Cambridge", 1, 0, 52.21, 0.12, 0),
         At("Newport", 1, 2, 50.70, -1.29, 0), At("Newport", 2, 1, 51.59, -3.00, 0)});
  world("France", "FRA", {{1, "\xCEle-de-France"}, {2, "Normandie"}},
        {At("Ch\xE2teau", 2, 0, 49.24, 1.40, -900), At("Fontainebleau", 1, 0, 48.40, 2.70, -900),
         At("Paris", 1, 0, 48.86, 2.35, -900), At("Saint-Denis", 1, 0, 48.94, 2.36, -900),
         At("Saint-Germain-en-Laye", 1, 0, 48.90, 2.09, -900)});
  world("Canada", "CAN", {{1, "Ontario"}, {2, "Quebec"}}, {At("Toronto", 1, 0, 43.65, -79.38, 4500)});
  world("Australia", "AUS", {{1, "New South Wales"}, {2, "Victoria"}},
        {At("Melbourne", 2, 0, -37.81, 144.96, -9000), At("Sydney", 1, 0, -33.87, 151.21, -9000)});
  world("Ireland", "IRL", {{1, "Leinster"}, {2, "Munster"}}, {At("Wexford", 1, 0, 52.34, -6.46, 0)});
  set.alternates.push_back(xelw::Alternate{"England", "ENG", kGBR});
  set.timeTables = xeltest::SmallTimeTables();
  return set;
}

// The side tables of the set: ISO 3166-2 names and codes, and populations.
bool WriteTables(const std::string& dir) {
  namespace f = xel::side_table_format;
  xelw::SideTableWriter subdivisions(dir, f::kSubdivisions, "20261216");
  subdivisions.Row(kAUS, 1, "NSW", "New South Wales", 1);
  subdivisions.Row(kAUS, 2, "VIC", "Victoria", 1);
  subdivisions.Row(kCAN, 1, "ON", "Ontario", 1);
  subdivisions.Row(kFRA, 1, "IDF", "\xC3\x8Ele-de-France", 1);
  subdivisions.Row(kFRA, 1, "77", "Seine-et-Marne", 2);
  subdivisions.Row(kFRA, 1, "78", "Yvelines", 2);
  subdivisions.Row(kFRA, 1, "93", "Seine-Saint-Denis", 2);
  subdivisions.Row(kFRA, 1, "75", "Paris", 2);
  subdivisions.Row(kGBR, 1, "ENG", "England", 1);
  subdivisions.Row(kGBR, 1, "CAM", "Cambridgeshire", 2);
  subdivisions.Row(kIRL, 1, "L", "Leinster", 1);
  subdivisions.Row(kIRL, 1, "WX", "Wexford", 2);
  xelw::SideTableWriter ranks(dir, f::kRanks, "20261216");
  // Cities in stored order: Missouri 0 Independence, 1 Jackson, 2 Kansas
  // City, 3 Springfield; Mississippi 0 Jackson, 1 Ripley, 2 Walnut;
  // United Kingdom 0 Bangor (Wales), 1 Bangor (NI), 2 Cambridge,
  // 3 Newport (England), 4 Newport (Wales).
  ranks.Row(kMS, 1, 1, 5400);
  ranks.Row(kMS, 2, 1, 800);
  ranks.Row(kGBR, 1, 1, 61000);
  ranks.Row(kGBR, 0, 2, 18000);
  ranks.Row(kGBR, 4, 1, 150000);
  ranks.Row(kGBR, 3, 2, 25000);
  ranks.Row(kMO, 2, 1, 508000);
  ranks.Row(kMO, 0, 1, 123000);
  ranks.Row(kMO, 1, 1, 15000);
  return subdivisions.ok() && ranks.ok();
}

class PlaceReadingForms : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(FormsSet(), dir_));
    ASSERT_TRUE(WriteTables(dir_.file(".")));
    ASSERT_GE(SetPathsA(dir_.dir().c_str(), ""), 20);
  }
  xeltest::TempDir dir_;
};

struct Case {
  const char* text;
  const char* form;     // null: no hint
  const char* city;
  const char* county;
  int entry;
  int guess;
  int countyAnswer;
  const char* reading;  // words the reading must hold, or null
};

// Every form above, each with the place it must find.
const Case kCases[] = {
    // Long forms: empty parts, postal codes, divisions between town and country.
    {"Cambridge, Cambridgeshire, England, United Kingdom", nullptr, "Cambridge", "England", kGBR, 0, 0,
     "\"Cambridgeshire\" as the county England"},
    {"Arlington, 22209, Arlington County, VA, USA", nullptr, "Arlington", "Arlington", kVA, 0, 0,
     "\"22209\" left out (a postal code or number)"},
    {", Fontainebleau, 77186, Seine-et-Marne, \xC3\x8Ele-de-France, FRANCE", nullptr, "Fontainebleau",
     "\xC3\x8Ele-de-France", kFRA, 0, 0, "an empty part left out"},
    {"Wexford, , County Wexford, Leinster, Ireland", nullptr, "Wexford", "Leinster", kIRL, 0, 0, nullptr},
    {"Paris, Paris, \xC3\x8Ele-de-France, France", nullptr, "Paris", "\xC3\x8Ele-de-France", kFRA, 0, 0, nullptr},
    // The county as a filter: not holding the place, or named otherwise.
    {"Boston, Middlesex, MA", nullptr, "Boston", "Suffolk", kMA, 0, 0, "Boston lies in Suffolk, not Middlesex"},
    {"Naperville, Du Page County, Illinois", nullptr, "Naperville", "DuPage", kIL, 0, 0,
     "\"Du Page County\" as the county DuPage"},
    {"Lowell, Middlesex Co., Mass.", nullptr, "Lowell", "Middlesex", kMA, 0, 0, nullptr},
    {"Cambridge, Suffolk, Massachusetts", nullptr, "Cambridge", "Middlesex", kMA, 0, 0, "overruled"},
    {"Chicago, Old Town, Nowhere, IL", nullptr, "Chicago", "Cook", kIL, 0, 0,
     "\"Nowhere\" left out (no county, parish or province of Illinois (IL))"},
    // A county named without a place; a town and a county of one name.
    {"Tippah, Mississippi, USA", nullptr, "Ripley", "Tippah", kMS, 0, 1, "its most populous place"},
    {"Tippah County, Miss.", nullptr, "Ripley", "Tippah", kMS, 0, 1, nullptr},
    {"Jackson, Missouri, USA", nullptr, "Jackson", "Cape Girardeau", kMO, 1, 0, "also the county Jackson"},
    {"Jackson, Mississippi", nullptr, "Jackson", "Hinds", kMS, 0, 0, nullptr},  // no county Jackson there
    // The nations of the United Kingdom.
    {"Bangor, Wales", nullptr, "Bangor", "Wales", kGBR, 0, 0, "as the division Wales of United Kingdom"},
    {"Bangor, Northern Ireland", nullptr, "Bangor", "Northern Ireland", kGBR, 0, 0, nullptr},
    {"Newport, England", nullptr, "Newport", "England", kGBR, 0, 0, nullptr},
    {"Newport, Wales, UK", nullptr, "Newport", "Wales", kGBR, 0, 0, nullptr},
    // Provinces and states without their country.
    {"Toronto, Ontario", nullptr, "Toronto", "Ontario", kCAN, 0, 0, "as the division Ontario of Canada"},
    {"Sydney, NSW", nullptr, "Sydney", "New South Wales", kAUS, 0, 0, nullptr},
    {"Melbourne, Victoria", nullptr, "Melbourne", "Victoria", kAUS, 0, 0, nullptr},
    // Words around the place.
    {"Ch\xC3\xA2teau, Saint-Germain-en-Laye, Yvelines, France", nullptr, "Saint-Germain-en-Laye",
     "\xC3\x8Ele-de-France", kFRA, 0, 0, "\"Ch\xC3\xA2teau\" left out (a building"},
    {"Basilique, Saint-Denis, Seine-Saint-Denis, France", nullptr, "Saint-Denis", "\xC3\x8Ele-de-France", kFRA, 0, 0,
     nullptr},
    {"Castle Rock, Douglas, CO", nullptr, "Castle Rock", "Douglas", kCO, 0, 0, nullptr},  // a town, not a castle
    {"Town of Hempstead, Nassau, NY", nullptr, "Hempstead", "Nassau", kNY, 0, 0, "\"town of\" left out"},
    {"Hempstead Twp., Nassau, N.Y.", nullptr, "Hempstead", "Nassau", kNY, 0, 0, nullptr},
    {"Near Boston, MA", nullptr, "Boston", "Suffolk", kMA, 0, 0, nullptr},
    {"Wilmington, DE-MD-NJ", nullptr, "Wilmington", "New Castle", kDE, 0, 0, "metropolitan area"},
    {"Quincy, IL-MO", nullptr, "Quincy", "Adams", kIL, 0, 0, nullptr},
    {"Balto., Md.", nullptr, "Baltimore", "Baltimore City", kMD, 0, 0, "an abbreviation of Baltimore"},
    {"Wash., D.C.", nullptr, "Washington", "", kDC, 0, 0, nullptr},
    {"N.Y.C.", nullptr, "New York", "New York", kNY, 0, 0, nullptr},
    // The form hint.
    {", Jackson, Missouri, USA", "City, County, State, Country", "Kansas City", "Jackson", kMO, 0, 1,
     "read as the county"},
    {"Jackson, Missouri, USA", "City, State, Country", "Jackson", "Cape Girardeau", kMO, 0, 0, nullptr},
    {"12 Main Street, Boston, Suffolk, MA", "Street, City, County, State", "Boston", "Suffolk", kMA, 0, 0,
     "\"12 Main Street\" left out (the form calls it Street)"},
    {"Boston, MA", "City, County, State", "Boston", "Suffolk", kMA, 0, 0, "the form has 3 parts, the text 2"},
};

TEST_F(PlaceReadingForms, EachFormFindsItsPlace) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    XelPlaceReading r = Sized<XelPlaceReading>();
    const int result = c.form != nullptr ? xel_read_place_form(c.text, c.form, &r) : xel_read_place(c.text, &r);
    ASSERT_EQ(result, 0) << r.message;
    EXPECT_STREQ(r.place.city, c.city) << r.reading;
    EXPECT_STREQ(r.place.county, c.county) << r.reading;
    EXPECT_EQ(r.place.countryIndex, c.entry) << r.reading;
    EXPECT_EQ(r.guess, c.guess) << r.reading;
    EXPECT_EQ(r.countyAnswer, c.countyAnswer) << r.reading;
    EXPECT_GT(std::strlen(r.reading), 0u);
    if (c.reading != nullptr) EXPECT_NE(std::string(r.reading).find(c.reading), std::string::npos) << r.reading;
    if (r.guess == 0) EXPECT_EQ(r.otherCityIndex, -1);
  }
}

TEST_F(PlaceReadingForms, AGuessNamesTheOtherReadingsPlace) {
  XelPlaceReading r = Sized<XelPlaceReading>();
  ASSERT_EQ(xel_read_place("Jackson, Missouri, USA", &r), 0);
  ASSERT_EQ(r.guess, 1);
  XelPlace other = Sized<XelPlace>();
  ASSERT_EQ(xel_place_at(r.otherCountryIndex, r.otherCityIndex, &other), 0);
  // The county's most populous place, by the ranks table.
  EXPECT_STREQ(other.city, "Kansas City");
  EXPECT_NE(std::string(r.message).find("a guess"), std::string::npos) << r.message;
  // A county part settles it.
  ASSERT_EQ(xel_read_place("Jackson, Cape Girardeau, Missouri, USA", &r), 0);
  EXPECT_EQ(r.guess, 0);
}

TEST_F(PlaceReadingForms, ACountyAnswerCountsTheZonesOfItsPlaces) {
  XelPlaceReading r = Sized<XelPlaceReading>();
  ASSERT_EQ(xel_read_place("Tippah, Mississippi, USA", &r), 0);
  EXPECT_EQ(r.countyAnswer, 1);
  EXPECT_EQ(r.countyZoneCount, 2);  // Walnut keeps another zone
  EXPECT_NE(std::string(r.reading).find("its places lie in 2 zones"), std::string::npos) << r.reading;
  EXPECT_NE(std::string(r.message).find("the county Tippah"), std::string::npos) << r.message;
  ASSERT_EQ(xel_read_place(", Jackson, Missouri", &r), 0);  // without the form: the town part is left out
  EXPECT_EQ(r.countyAnswer, 0);
  ASSERT_EQ(xel_read_place_form(", Jackson, Missouri", "City, County, State", &r), 0);
  EXPECT_EQ(r.countyAnswer, 1);
  EXPECT_EQ(r.countyZoneCount, 1);
}

TEST_F(PlaceReadingForms, MissesSayWhatWasNotUnderstood) {
  struct Miss {
    const char* text;
    const char* form;
    int result;
    int part;
    const char* missText;
  };
  const Miss misses[] = {
      // A county the form says the text names must be a county.
      {", Nowhere, MA", "City, County, State", XEL_PLACE_NO_COUNTY, XEL_PART_COUNTY, "Nowhere"},
      {"Gotham, Middlesex, MA", nullptr, XEL_PLACE_NO_CITY, XEL_PART_CITY, "Gotham"},
      {"Gotham, Wales", nullptr, XEL_PLACE_NO_CITY, XEL_PART_CITY, "Gotham"},
      {"22209, MA", nullptr, XEL_PLACE_NO_CITY, XEL_PART_CITY, ""},  // only a postal code before the state
  };
  for (const Miss& m : misses) {
    SCOPED_TRACE(m.text);
    XelPlaceReading r = Sized<XelPlaceReading>();
    const int result = m.form != nullptr ? xel_read_place_form(m.text, m.form, &r) : xel_read_place(m.text, &r);
    EXPECT_EQ(result, m.result) << r.message;
    EXPECT_EQ(r.missPart, m.part);
    EXPECT_STREQ(r.missText, m.missText);
    EXPECT_GT(std::strlen(r.message), 0u);
  }
  // The form follows the text's limits.
  XelPlaceReading r = Sized<XelPlaceReading>();
  const std::string longForm(XEL_LIMIT_PLACE_TEXT + 1, 'x');
  EXPECT_EQ(xel_read_place_form("Boston, MA", longForm.c_str(), &r), XEL_TEXT_TOO_LONG);
  EXPECT_EQ(xel_read_place_form("Boston, MA", "City, \xFF", &r), XEL_BAD_TEXT);
  EXPECT_NE(std::string(r.message).find("the form"), std::string::npos) << r.message;
  EXPECT_EQ(xel_read_place_form("Boston, MA", nullptr, &r), 0);  // a null form is no form
}

// A reading works out what it needs more than once (the runs of a name,
// folded parts) for its own use only: after other readings, of this set or
// of another set whose entries hold other places of the same names, each
// text reads exactly as it does first thing after a load.
TEST_F(PlaceReadingForms, AReadingOwesNothingToTheReadingsBeforeIt) {
  // The set with more places of names the texts use: other runs of those
  // names at the same entry indexes.
  xelw::DataSet changed = FormsSet();
  changed.countries[kMS].cities.push_back(At("Jackson", 1, 0, 34.70, -88.90));
  changed.countries[kGBR].cities.push_back(At("Bangor", 1, 0, 50.40, -4.40, 0));
  changed.countries[kMA].cities.push_back(At("Boston", 1, 0, 42.50, -71.20, 4500));
  changed.countries[kFRA].cities.push_back(At("Paris", 2, 0, 49.00, 1.00, -900));
  xeltest::TempDir other;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(changed, other));
  ASSERT_TRUE(WriteTables(other.file(".")));

  std::vector<const Case*> texts;
  for (const Case& c : kCases) texts.push_back(&c);
  auto read = [](const Case& c) {
    XelPlaceReading r = Sized<XelPlaceReading>();
    if (c.form != nullptr) {
      xel_read_place_form(c.text, c.form, &r);
    } else {
      xel_read_place(c.text, &r);
    }
    return r;
  };
  // Each text first thing after a load of the changed set.
  std::vector<XelPlaceReading> alone;
  for (const Case* c : texts) {
    ASSERT_GE(SetPathsA(other.dir().c_str(), ""), 20);
    alone.push_back(read(*c));
  }
  // All of them read in this set, then the changed set loaded and all of
  // them read in both orders.
  ASSERT_GE(SetPathsA(dir_.dir().c_str(), ""), 20);
  for (const Case* c : texts) read(*c);
  ASSERT_GE(SetPathsA(other.dir().c_str(), ""), 20);
  for (int order = 0; order < 2; ++order) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const std::size_t at = order == 0 ? texts.size() - 1 - k : k;
      SCOPED_TRACE(texts[at]->text);
      const XelPlaceReading r = read(*texts[at]);
      EXPECT_EQ(std::memcmp(&r, &alone[at], sizeof r), 0)
          << r.message << " | " << r.reading << "\nfirst thing after a load: " << alone[at].message << " | "
          << alone[at].reading;
    }
  }
}

}  // namespace
