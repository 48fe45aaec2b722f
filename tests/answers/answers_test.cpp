// The answers layer of the C interface on a writer-made data set with its
// side tables: place texts as people type them, the place taken and its
// alternatives, repeated and skipped local times, IANA names, zone texts,
// and what happens without the side tables or with damaged ones.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/sized.h"
#include "support/temp_dir.h"
#include "timezones/time_tables.h"
#include "xelatlas_c.h"

namespace {

using xeltest::Sized;
using xeltest::MakeCity;
using xeltest::MakeCountry;
using xelw::Source;
using xelw::TimeEntry;

// Catalogue indexes of the set below.
enum Entry { kIL, kKY, kGA, kDC, kLA, kAUS, kCAN, kFRA, kGEO, kDEU, kIRL, kKOR, kGBR };

// Seconds of arc of 87 deg 39 min west (Chicago): CityFields count west positive.
constexpr int kChicagoWest = 87 * 3600 + 39 * 60;

xelw::DataSet AnswersSet() {
  using xel::PackDateTime;
  xelw::DataSet set;
  auto us = [&](const char* name, const char* abbrev, std::vector<xelw::County> counties,
                std::vector<xelw::City> cities) {
    set.countries.push_back(MakeCountry(name, abbrev, Source::Us, std::move(counties), std::move(cities)));
  };
  auto world = [&](const char* name, const char* abbrev, std::vector<xelw::County> counties,
                   std::vector<xelw::City> cities) {
    set.countries.push_back(MakeCountry(name, abbrev, Source::International, std::move(counties), std::move(cities)));
  };
  // Code 50: US Central with the 2023 changes; code 51: standard time only.
  us("Illinois", "IL", {{1, "Cook"}, {2, "Sangamon"}, {3, "Clark"}},
     {MakeCity("Chicago", 1, 0, 150660, kChicagoWest, 50, 5400), MakeCity("Evanston", 1, 0, 150840, 315600, 50, 5400),
      MakeCity("Springfield", 2, 1, 143880, 322140, 50, 5400),
      MakeCity("Springfield", 3, 2, 141300, 316200, 50, 5400)});
  us("Kentucky", "KY", {{1, "Muhlenberg"}, {2, "Rowan"}, {3, "Franklin"}},
     {MakeCity("Frankfort", 3, 0, 137160, 305640, 50, 4500), MakeCity("Morehead", 1, 1, 134580, 313020, 50, 5400),
      MakeCity("Morehead", 2, 2, 137580, 300960, 50, 4500),
      // A longer name that begins with Morehead: another place's name.
      MakeCity("Morehead Heights", 2, 0, 137600, 300900, 50, 4500)});
  us("Georgia", "GA", {}, {MakeCity("Atlanta", 0, 0, 121500, 303480, 50, 4500),
                           MakeCity("Frankfort", 0, 0, 122000, 303000, 50, 4500)});
  us("District of Columbia", "DC", {}, {MakeCity("Washington", 0, 0, 139980, 277980, 50, 4500)});
  us("Louisiana", "LA", {{1, "Orleans"}, {2, "Caddo"}}, {MakeCity("New Orleans", 1, 0, 107820, 324240, 50, 5400)});
  world("Australia", "AUS", {{1, "New South Wales"}, {2, "Victoria"}},
        {MakeCity("Melbourne", 2, 0, -136680, -522360, 51, -9000),
         MakeCity("Sydney", 1, 0, -121080, -544380, 51, -9000)});
  world("Canada", "CAN", {{1, "British Columbia"}, {2, "Quebec"}},
        {MakeCity("Montr\xE9" "al", 2, 0, 163860, 265980, 51, 4500),
         MakeCity("Vancouver", 1, 0, 177060, 443400, 51, 7200)});
  world("France", "FRA", {{1, "\xCEle-de-France"}, {2, "Normandie"}},
        {MakeCity("Paris", 1, 0, 176520, -8460, 51, -900), MakeCity("Paris 01 Louvre", 1, 0, 176540, -8440, 51, -900)});
  world("Georgia", "GEO", {}, {MakeCity("Tbilisi", 0, 0, 150420, -161820, 51, -3600)});
  world("Germany", "DEU", {{1, "Bavaria"}, {2, "Brandenburg"}, {3, "Hesse"}},
        {MakeCity("Frankfurt (Oder)", 2, 1, 188040, -52920, 51, -900),
         MakeCity("Frankfurt am Main", 3, 0, 180420, -31320, 51, -900),
         MakeCity("Munich", 1, 0, 173220, -41400, 51, -900),
         // Other names of Frankfurt am Main, stored as records of their own.
         MakeCity("Frankfurt", 3, 2, 180420, -31320, 51, -900),
         MakeCity("Frankfurt nad Mohanem", 3, 0, 180420, -31320, 51, -900),
         // Two Halles; the one without a qualifier is found without a county.
         MakeCity("Halle", 3, 1, 187200, -30600, 51, -900),
         MakeCity("Halle (Saale)", 2, 2, 185400, -43200, 51, -900)});
  world("Ireland", "IRL", {{1, "Connacht"}, {2, "Munster"}}, {MakeCity("Cork", 2, 0, 186780, 30240, 51, 0)});
  world("South Korea", "KOR", {}, {MakeCity("Seoul", 0, 0, 135360, -457560, 51, -8100)});
  world("United Kingdom", "GBR", {}, {MakeCity("London", 0, 0, 185100, 450, 51, 0)});
  set.alternates.push_back(xelw::Alternate{"Great Britain", "UK", kGBR});
  set.alternates.push_back(xelw::Alternate{"Korea, Republic of", "KR", kKOR});
  set.alternates.push_back(xelw::Alternate{"Deutschland", "DE", kDEU});

  xelw::TimeTableBuilder b;
  b.Add(0, {TimeEntry{PackDateTime(1883, 11, 18, 12, 0), 0}, TimeEntry{PackDateTime(2023, 3, 12, 2, 0), 1},
            TimeEntry{PackDateTime(2023, 11, 5, 2, 0), 0}});
  b.Add(1, {TimeEntry{PackDateTime(1883, 11, 18, 12, 0), 0}});
  set.timeTables = b.tables();
  return set;
}

const char* const kZones =
    "xelatlas zones 1 20261216\n"
    "5400\t50\t0\tAmerica/Chicago\tAmerica/Chicago\t3\n"
    "5400\t50\t1\tAmerica/Kentucky/Louisville\tAmerica/Kentucky/Louisville\t1\n"
    "4500\t50\t1\tAmerica/New_York\tAmerica/New_York\t2\n"
    "-900\t51\t9\tEurope/Berlin\tEurope/Berlin\t3\n"
    "damaged line without fields\n";
const char* const kAbbreviations =
    "xelatlas abbreviations 1 20261216\n"
    "America/Chicago\t-99999999999\t-21600\tCST\n"
    "America/Chicago\t-99999999999\t-18000\tCDT\n"
    "Europe/Berlin\t-99999999999\t3600\tCET\n"
    "Europe/Berlin\t-99999999999\t7200\tCEST\n";
const char* const kRanks =
    "xelatlas ranks 1 20261216\n"
    "1\t1\t1\t7000\n"
    "1\t2\t2\t6845\n"
    "0\t2\t1\t114394\n"
    "0\t3\t2\t1245\n"
    "9\t4\t1\t23000\n"
    "9\t5\t2\t238000\n";
const char* const kSubdivisions =
    "xelatlas subdivisions 1 20261216\n"
    "5\t1\tNSW\tNew South Wales\t1\n"
    "6\t1\tBC\tBritish Columbia\t1\n"
    "6\t2\tQC\tQu\xC3\xA9" "bec\t1\n"
    "9\t1\tBY\tBayern\t1\n"
    "10\t2\tM\tMunster\t1\n"
    "10\t2\tCO\tCork\t2\n"
    "7\t1\tIDF\t\xC3\x8Ele-de-France\t1\n";

// Germany's cities in stored order: 0 Frankfurt (Oder), 1 Frankfurt,
// 2 Frankfurt am Main, 3 Frankfurt nad Mohanem, 4 Halle, 5 Halle (Saale),
// 6 Munich; 1 and 3 are other names of 2.
std::string OtherNames(int entry, int firstCity, int secondCity) {
  auto le32 = [](std::uint32_t v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v >> 16 & 0xFF),
                       static_cast<char>(v >> 24)};
  };
  std::string b("XELOTH2\0" "20261216", 16);  // the set's revision
  b += le32(1) + std::string{static_cast<char>(entry), 0, 0, 0} + le32(0) + le32(2);
  b += le32(static_cast<std::uint32_t>(firstCity)) + le32(2) + le32(static_cast<std::uint32_t>(secondCity)) + le32(2);
  return b;
}

void WriteSideTables(const xeltest::TempDir& dir) {
  xeltest::WriteFileBytes(dir.file("othernames.dat"), OtherNames(kDEU, 1, 3));
  xeltest::WriteFileBytes(dir.file("xelzones.txt"), kZones);
  xeltest::WriteFileBytes(dir.file("xelabbr.txt"), kAbbreviations);
  xeltest::WriteFileBytes(dir.file("xelrank.txt"), kRanks);
  xeltest::WriteFileBytes(dir.file("xelsubd.txt"), kSubdivisions);
}

class AnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(AnswersSet(), dir_));
    WriteSideTables(dir_);
    ASSERT_GE(SetPathsA(dir_.dir().c_str(), ""), 20);
  }
  xeltest::TempDir dir_;
};

TEST_F(AnswersTest, TypedFormsFindTheirPlaces) {
  struct Case {
    const char* text;
    const char* city;
    const char* county;
    int country;
  };
  const Case cases[] = {
      {"Springfield, Sangamon County, Illinois", "Springfield", "Sangamon", kIL},
      {"Springfield, Clark Co., IL", "Springfield", "Clark", kIL},
      {"springfield, sangamon, il", "Springfield", "Sangamon", kIL},
      {"Evanston, Cook County, IL", "Evanston", "Cook", kIL},
      {"Springfield, Sangamon, Illinois, USA", "Springfield", "Sangamon", kIL},
      {"Springfield, Clark, Illinois, U.S.", "Springfield", "Clark", kIL},
      {"Springfield, Illinois, United States", "Springfield", "Sangamon", kIL},
      {"Springfield, Ill.", "Springfield", "Sangamon", kIL},
      {"Washington, D.C.", "Washington", "", kDC},
      {"Chicago, USA", "Chicago", "Cook", kIL},  // one state alone has a Chicago
      {"New Orleans, Orleans Parish, Louisiana", "New Orleans", "Orleans", kLA},
      {"New Orleans, La.", "New Orleans", "Orleans", kLA},
      {"Montreal, QC, Canada", "Montr\xC3\xA9" "al", "Quebec", kCAN},
      {"Montr\xC3\xA9" "al, Qu\xC3\xA9" "bec, Canada", "Montr\xC3\xA9" "al", "Quebec", kCAN},
      {"Montreal, CA-QC, Canada", "Montr\xC3\xA9" "al", "Quebec", kCAN},
      {"Vancouver, BC, Canada", "Vancouver", "British Columbia", kCAN},
      {"Sydney, NSW, Australia", "Sydney", "New South Wales", kAUS},
      {"Paris, Ile-de-France, France", "Paris", "\xC3\x8Ele-de-France", kFRA},
      {"Cork, Co. Cork, Ireland", "Cork", "Munster", kIRL},
      {"Cork, County Cork, Ireland", "Cork", "Munster", kIRL},
      {"Munich, BY, Germany", "Munich", "Bavaria", kDEU},
      {"Munich, Bayern, Deutschland", "Munich", "Bavaria", kDEU},
      {"Tbilisi, Georgia", "Tbilisi", "", kGEO},
      {"Atlanta, Georgia", "Atlanta", "", kGA},
      {"Seoul, Korea, South", "Seoul", "", kKOR},
      {"Seoul, South Korea", "Seoul", "", kKOR},
      {"London, UK", "London", "", kGBR},
      {"London, U.K.", "London", "", kGBR},
      {"London, Great Britain", "London", "", kGBR},
      {"Frankfort, Ky.", "Frankfort", "Franklin", kKY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XelPlaceReading r = Sized<XelPlaceReading>();
    ASSERT_EQ(xel_read_place(c.text, &r), 0) << r.message;
    EXPECT_STREQ(r.place.city, c.city);
    EXPECT_STREQ(r.place.county, c.county);
    EXPECT_EQ(r.place.countryIndex, c.country);
    EXPECT_EQ(r.missPart, XEL_PART_NONE);
  }
}

TEST_F(AnswersTest, SeveralEntriesFitTheCountryPartAndEachIsTried) {
  XelPlaceReading r = Sized<XelPlaceReading>();
  ASSERT_EQ(xel_read_place("Tbilisi, Georgia", &r), 0);
  ASSERT_EQ(r.candidateCount, 2);
  EXPECT_EQ(r.candidates[0], kGA);
  EXPECT_EQ(r.candidates[1], kGEO);
  EXPECT_EQ(r.answeredBy, 1);
  EXPECT_NE(std::string(r.message).find("no place named \"Tbilisi\" in Georgia (GA)"), std::string::npos)
      << r.message;

  ASSERT_EQ(xel_read_place("Atlanta, Georgia", &r), 0);
  EXPECT_EQ(r.answeredBy, 0);

  ASSERT_EQ(xel_read_place("Kutaisi, Georgia", &r), XEL_PLACE_NO_CITY);
  EXPECT_EQ(r.missPart, XEL_PART_CITY);
  EXPECT_STREQ(r.missText, "Kutaisi");
  EXPECT_NE(std::string(r.message).find("Georgia (GA)"), std::string::npos) << r.message;
  EXPECT_NE(std::string(r.message).find("Georgia (GEO)"), std::string::npos) << r.message;
}

TEST_F(AnswersTest, AMissSaysWhichPartWasNotUnderstood) {
  struct Case {
    const char* text;
    int result;
    int part;
    const char* missText;
  };
  const Case cases[] = {
      // A county part the entry does not know filters nothing: the miss is
      // the town's, and the county is named in the message.
      {"Gotham, Nowhere County, IL", XEL_PLACE_NO_CITY, XEL_PART_CITY, "Gotham"},
      // A last part that names no entry: the place is taken worldwide and
      // the part kept as a hint (result 0).
      {"Springfield, Illinoiz", 0, XEL_PART_COUNTRY, "Illinoiz"},
      {"Gotham, Illinoiz", XEL_PLACE_NO_COUNTRY, XEL_PART_COUNTRY, "Illinoiz"},
      {"Springfield, Illinoiz, USA", XEL_PLACE_NO_COUNTRY, XEL_PART_COUNTRY, "Illinoiz"},
      {"Frankfort, USA", XEL_PLACE_NO_COUNTRY, XEL_PART_COUNTRY, "USA"},  // in two states
      {"Nowhere, USA", XEL_PLACE_NO_CITY, XEL_PART_CITY, "Nowhere"},
      {"Springfeld, IL", XEL_PLACE_NO_CITY, XEL_PART_CITY, "Springfeld"},
      {"Gotham, Sangamon, IL", XEL_PLACE_NO_CITY, XEL_PART_CITY, "Gotham"},
      {"Gotham", XEL_PLACE_NO_CITY, XEL_PART_CITY, "Gotham"},
      {", IL", XEL_PLACE_NO_CITY, XEL_PART_CITY, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XelPlaceReading r = Sized<XelPlaceReading>();
    EXPECT_EQ(xel_read_place(c.text, &r), c.result);
    EXPECT_EQ(r.missPart, c.part);
    EXPECT_STREQ(r.missText, c.missText);
    EXPECT_GT(std::strlen(r.message), 0u);
  }
  XelPlaceReading r = Sized<XelPlaceReading>();
  // A city in several states: the miss names them.
  ASSERT_EQ(xel_read_place("Frankfort, USA", &r), XEL_PLACE_NO_COUNTRY);
  EXPECT_NE(std::string(r.message).find("2 states have a place named \"Frankfort\": KY, GA"), std::string::npos)
      << r.message;
  EXPECT_EQ(xel_read_place("Chicago, \xFF", &r), XEL_BAD_TEXT);
  EXPECT_EQ(xel_read_place(std::string(2000, 'a').c_str(), &r), XEL_TEXT_TOO_LONG);
  // A null text is the empty text.
  XelPlaceReading empty = Sized<XelPlaceReading>();
  EXPECT_EQ(xel_read_place(nullptr, &r), xel_read_place("", &empty));
  EXPECT_STREQ(r.message, empty.message);
}

TEST_F(AnswersTest, ABareNameIsAPersonalPlaceFirstThenTheWorlds) {
  const int fields[5] = {0, 100, 200, 51, 4500};
  XelPlaceReading r = Sized<XelPlaceReading>();
  ASSERT_EQ(xel_read_place("Chicago", &r), 0) << r.message;
  EXPECT_STREQ(r.place.countryAbbreviation, "IL");
  EXPECT_EQ(r.candidateCount, 0);  // no country part was read
  ASSERT_GE(AddToPersonalA("Chicago", fields), 0);
  ASSERT_GE(AddToPersonalA("Grandma's farm", fields), 0);
  ASSERT_EQ(xel_read_place("Grandma's farm", &r), 0);
  EXPECT_STREQ(r.place.city, "Grandma's farm");
  ASSERT_EQ(xel_read_place("Chicago", &r), 0);
  EXPECT_EQ(r.place.countryIndex, xel_country_count() - 1) << r.message;
  EXPECT_EQ(xel_read_place("Gotham", &r), XEL_PLACE_NO_CITY);
  EXPECT_NE(std::string(r.message).find("or in the personal atlas"), std::string::npos) << r.message;
}

TEST_F(AnswersTest, TheTakenPlaceAndItsAlternatives) {
  // Morehead: the most populous (Muhlenberg) is taken; Rowan is the other.
  XelPlaceReading r = Sized<XelPlaceReading>();
  ASSERT_EQ(xel_read_place("Morehead, KY", &r), 0);
  EXPECT_STREQ(r.place.county, "Muhlenberg");
  EXPECT_EQ(r.place.populationRank, 1);
  EXPECT_EQ(r.place.population, 7000);
  EXPECT_EQ(r.place.sameNameCount, 2);
  ASSERT_EQ(r.alternativeCount, 1);
  XelPlace others[4] = {Sized<XelPlace>()};
  ASSERT_EQ(xel_place_alternatives(r.place.countryIndex, r.place.cityIndex, others, 4), 1);
  EXPECT_STREQ(others[0].city, "Morehead");
  EXPECT_STREQ(others[0].county, "Rowan");
  EXPECT_STREQ(others[0].countryAbbreviation, "KY");
  EXPECT_EQ(others[0].populationRank, 2);
  EXPECT_EQ(others[0].fields[4], 4500);

  ASSERT_EQ(xel_read_place("Morehead, Rowan, KY", &r), 0);
  EXPECT_STREQ(r.place.county, "Rowan");

  // Frankfurt: the stored name of the place taken, and the other place of
  // that name (its other name "Frankfurt" is stored as a record), under its
  // main name.
  ASSERT_EQ(xel_read_place("Frankfurt, Germany", &r), 0);
  EXPECT_STREQ(r.place.city, "Frankfurt (Oder)");
  EXPECT_STREQ(r.place.county, "Brandenburg");
  EXPECT_STREQ(r.place.country, "Germany");
  EXPECT_EQ(r.place.longitude, 52920);  // east positive here
  ASSERT_EQ(r.alternativeCount, 1);
  ASSERT_EQ(xel_place_alternatives(r.place.countryIndex, r.place.cityIndex, others, 4), 1);
  EXPECT_STREQ(others[0].city, "Frankfurt am Main");
  EXPECT_STREQ(others[0].county, "Hesse");

  // A typed qualifier reads to its end: "Frankfurt (Oder)" is never taken
  // for the other Frankfurt, whichever of the run the data set marks as
  // found without a county.
  ASSERT_EQ(xel_read_place("Frankfurt (Oder), Germany", &r), 0);
  EXPECT_STREQ(r.place.city, "Frankfurt (Oder)");
  ASSERT_EQ(xel_read_place("Halle (Saale), Germany", &r), 0);
  EXPECT_STREQ(r.place.city, "Halle (Saale)");
  EXPECT_STREQ(r.place.county, "Brandenburg");
  ASSERT_EQ(xel_read_place("Halle, Germany", &r), 0);
  EXPECT_STREQ(r.place.city, "Halle");
  // Taken without a county, yet the less populous of the two.
  EXPECT_EQ(r.place.populationRank, 2);
  EXPECT_EQ(r.place.population, 23000);
  EXPECT_EQ(xel_read_place("Halle (Westfalen), Germany", &r), 0);
  EXPECT_STREQ(r.place.city, "Halle");  // no place carries that qualifier

  // Found under an other name: the place's main name comes with it.
  ASSERT_EQ(xel_read_place("Frankfurt nad Mohanem, Hesse, Germany", &r), 0);
  EXPECT_STREQ(r.place.city, "Frankfurt nad Mohanem");
  EXPECT_EQ(r.place.mainCityIndex, 2);
  EXPECT_STREQ(r.place.mainName, "Frankfurt am Main");
  EXPECT_NE(std::string(r.message).find("another name of Frankfurt am Main"), std::string::npos) << r.message;
  EXPECT_EQ(r.alternativeCount, 0);  // the other records are the same place
  ASSERT_EQ(xel_read_place("Munich, Germany", &r), 0);
  EXPECT_EQ(r.place.mainCityIndex, -1);
  EXPECT_STREQ(r.place.mainName, "");

  // Numbered districts are no other place a person meant.
  ASSERT_EQ(xel_read_place("Paris, France", &r), 0);
  EXPECT_STREQ(r.place.city, "Paris");
  EXPECT_EQ(r.alternativeCount, 0);

  // Only the count when no room is given; bad indexes are refused.
  ASSERT_EQ(xel_read_place("Frankfurt, Germany", &r), 0);
  EXPECT_EQ(xel_place_alternatives(r.place.countryIndex, r.place.cityIndex, nullptr, 0), 1);
  EXPECT_EQ(xel_place_alternatives(kDEU, 99, others, 4), XEL_UNKNOWN);
  EXPECT_EQ(xel_place_alternatives(-1, 0, others, 4), XEL_UNKNOWN);
}

XelPlace Chicago() {
  XelPlaceReading r = Sized<XelPlaceReading>();
  EXPECT_EQ(xel_read_place("Chicago, IL", &r), 0);
  return r.place;
}

TEST_F(AnswersTest, FallBackHourHasTwoReadings) {
  const XelPlace chicago = Chicago();
  XelLocalTime t = Sized<XelLocalTime>();
  ASSERT_EQ(xel_place_time(&chicago, 2023, 11, 5, 1, 30, XEL_FOLD_LIBRARY, &t), 0);
  EXPECT_EQ(t.kind, XEL_TIME_REPEATED);
  EXPECT_EQ(t.readings[0].offset, -5 * 3600);
  EXPECT_STREQ(t.readings[0].abbreviation, "CDT");
  EXPECT_STREQ(t.readings[0].utcText, "2023-11-05T06:30:00Z");
  EXPECT_STREQ(t.readings[0].offsetText, "UTC-05:00");
  EXPECT_EQ(t.readings[1].offset, -6 * 3600);
  EXPECT_STREQ(t.readings[1].abbreviation, "CST");
  EXPECT_STREQ(t.readings[1].utcText, "2023-11-05T07:30:00Z");
  EXPECT_EQ(t.library, 0);  // the library reads it as daylight time
  EXPECT_EQ(t.chosen, 0);
  EXPECT_STREQ(t.ianaZone, "America/Chicago");
  ASSERT_EQ(xel_place_time(&chicago, 2023, 11, 5, 1, 30, XEL_FOLD_LATER, &t), 0);
  EXPECT_EQ(t.chosen, 1);
  // The hours around it occurred once.
  for (int hour : {0, 2}) {
    ASSERT_EQ(xel_place_time(&chicago, 2023, 11, 5, hour, 59, XEL_FOLD_LIBRARY, &t), 0);
    EXPECT_EQ(t.kind, XEL_TIME_ONCE) << hour;
  }
  ASSERT_EQ(xel_place_time(&chicago, 2023, 11, 5, 0, 59, XEL_FOLD_LATER, &t), 0);
  EXPECT_EQ(t.chosen, 0);
  EXPECT_STREQ(t.readings[0].abbreviation, "CDT");
}

TEST_F(AnswersTest, SpringForwardHourHasNoReading) {
  const XelPlace chicago = Chicago();
  XelLocalTime t = Sized<XelLocalTime>();
  ASSERT_EQ(xel_place_time(&chicago, 2023, 3, 12, 2, 30, XEL_FOLD_LIBRARY, &t), 0);
  EXPECT_EQ(t.kind, XEL_TIME_SKIPPED);
  EXPECT_EQ(t.readings[0].offset, -6 * 3600);
  EXPECT_STREQ(t.readings[0].utcText, "2023-03-12T08:30:00Z");
  EXPECT_EQ(t.readings[1].offset, -5 * 3600);
  EXPECT_STREQ(t.readings[1].utcText, "2023-03-12T07:30:00Z");
  EXPECT_EQ(t.library, 1);  // the library answers daylight time
  EXPECT_EQ(t.chosen, 1);
  ASSERT_EQ(xel_place_time(&chicago, 2023, 3, 12, 2, 30, XEL_FOLD_EARLIER, &t), 0);
  EXPECT_EQ(t.chosen, 0);
  for (int hour : {1, 3}) {
    ASSERT_EQ(xel_place_time(&chicago, 2023, 3, 12, hour, 30, XEL_FOLD_LIBRARY, &t), 0);
    EXPECT_EQ(t.kind, XEL_TIME_ONCE) << hour;
    EXPECT_STREQ(t.readings[0].abbreviation, hour == 1 ? "CST" : "CDT");
  }
}

TEST_F(AnswersTest, SecondsAreKeptToTheUtcMoment) {
  // The reading of a time with seconds is its minute's, each UTC moment
  // later by the seconds: a time that occurred once, twice, never, and one
  // under local mean time (an offset with seconds of its own).
  const XelPlace chicago = Chicago();
  const struct {
    int year, month, day, hour, minute, second, fold;
    int kind;
    const char* earlierUtc;
    const char* laterUtc;
  } cases[] = {
      {2023, 7, 1, 12, 0, 30, XEL_FOLD_LIBRARY, XEL_TIME_ONCE, "2023-07-01T17:00:30Z", "2023-07-01T17:00:30Z"},
      {2023, 11, 5, 1, 30, 59, XEL_FOLD_LATER, XEL_TIME_REPEATED, "2023-11-05T06:30:59Z", "2023-11-05T07:30:59Z"},
      {2023, 3, 12, 2, 59, 1, XEL_FOLD_LIBRARY, XEL_TIME_SKIPPED, "2023-03-12T08:59:01Z", "2023-03-12T07:59:01Z"},
      {1870, 6, 1, 12, 0, 30, XEL_FOLD_LIBRARY, XEL_TIME_ONCE, "1870-06-01T17:51:06Z", "1870-06-01T17:51:06Z"},
      {2023, 12, 31, 23, 59, 59, XEL_FOLD_LIBRARY, XEL_TIME_ONCE, "2024-01-01T05:59:59Z", "2024-01-01T05:59:59Z"},
  };
  for (const auto& c : cases) {
    XelLocalTime withSeconds = Sized<XelLocalTime>(), minute = Sized<XelLocalTime>();
    ASSERT_EQ(xel_place_time_seconds(&chicago, c.year, c.month, c.day, c.hour, c.minute, c.second, c.fold,
                                     &withSeconds),
              0)
        << c.earlierUtc;
    ASSERT_EQ(xel_place_time(&chicago, c.year, c.month, c.day, c.hour, c.minute, c.fold, &minute), 0);
    EXPECT_EQ(withSeconds.kind, c.kind) << c.earlierUtc;
    EXPECT_STREQ(withSeconds.readings[0].utcText, c.earlierUtc);
    EXPECT_STREQ(withSeconds.readings[1].utcText, c.laterUtc);
    EXPECT_EQ(withSeconds.chosen, minute.chosen) << c.earlierUtc;
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(withSeconds.readings[i].utc, minute.readings[i].utc + c.second) << c.earlierUtc;
      EXPECT_EQ(withSeconds.readings[i].offset, minute.readings[i].offset) << c.earlierUtc;
      EXPECT_STREQ(withSeconds.readings[i].abbreviation, minute.readings[i].abbreviation) << c.earlierUtc;
    }
  }
  // Local mean time (UTC-05:50:36) gave way to standard time at noon of
  // 1883-11-18, clocks set back 9 min 24 s: the repeated stretch begins at
  // 11:50:36, inside a minute; the minute's first seconds occurred once.
  const struct {
    int minute, second, kind;
    const char* earlierUtc;
    const char* laterUtc;
  } boundary[] = {
      {50, 35, XEL_TIME_ONCE, "1883-11-18T17:41:11Z", "1883-11-18T17:41:11Z"},
      {50, 36, XEL_TIME_REPEATED, "1883-11-18T17:41:12Z", "1883-11-18T17:50:36Z"},
      {59, 59, XEL_TIME_REPEATED, "1883-11-18T17:50:35Z", "1883-11-18T17:59:59Z"},
  };
  for (const auto& c : boundary) {
    XelLocalTime t = Sized<XelLocalTime>();
    ASSERT_EQ(xel_place_time_seconds(&chicago, 1883, 11, 18, 11, c.minute, c.second, XEL_FOLD_LIBRARY, &t), 0);
    EXPECT_EQ(t.kind, c.kind) << c.minute << ":" << c.second;
    EXPECT_STREQ(t.readings[0].utcText, c.earlierUtc) << c.minute << ":" << c.second;
    EXPECT_STREQ(t.readings[1].utcText, c.laterUtc) << c.minute << ":" << c.second;
    EXPECT_STREQ(t.readings[0].abbreviation, "LMT");
  }
  // The zone and code form answers as the place form does.
  XelLocalTime byZone = Sized<XelLocalTime>();
  ASSERT_EQ(xel_local_time_seconds(chicago.fields[4], chicago.fields[3], chicago.longitude, chicago.countryIndex,
                                   2023, 7, 1, 12, 0, 30, XEL_FOLD_LIBRARY, &byZone),
            0);
  EXPECT_STREQ(byZone.readings[0].utcText, "2023-07-01T17:00:30Z");
  // A second outside 0-59 is refused; without a time of day the seconds do
  // not count (noon is read, as xel_place_time reads it).
  XelLocalTime t = Sized<XelLocalTime>();
  EXPECT_EQ(xel_place_time_seconds(&chicago, 2023, 7, 1, 12, 0, 60, XEL_FOLD_LIBRARY, &t), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_place_time_seconds(&chicago, 2023, 7, 1, 12, 0, -1, XEL_FOLD_LIBRARY, &t), XEL_OUT_OF_RANGE);
  ASSERT_EQ(xel_place_time_seconds(&chicago, 2023, 7, 1, -1, 0, 99, XEL_FOLD_LIBRARY, &t), 0);
  EXPECT_STREQ(t.readings[0].utcText, "2023-07-01T17:00:00Z");
  EXPECT_EQ(xel_place_time_seconds(nullptr, 2023, 7, 1, 12, 0, 0, XEL_FOLD_LIBRARY, &t), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_place_time_seconds(&chicago, 2023, 7, 1, 12, 0, 0, XEL_FOLD_LIBRARY, nullptr), XEL_OUT_OF_RANGE);
}

TEST_F(AnswersTest, LocalMeanTimeFollowsTheLongitude) {
  const XelPlace chicago = Chicago();
  XelLocalTime t = Sized<XelLocalTime>();
  ASSERT_EQ(xel_place_time(&chicago, 1870, 6, 1, 12, 0, XEL_FOLD_LIBRARY, &t), 0);
  EXPECT_EQ(t.kind, XEL_TIME_ONCE);
  EXPECT_EQ(t.readings[0].clockType, 4);
  EXPECT_EQ(t.readings[0].offset, -21036);  // 87 deg 39 min west / 15
  EXPECT_STREQ(t.readings[0].offsetText, "UTC-05:50:36");
  EXPECT_STREQ(t.readings[0].abbreviation, "LMT");
  EXPECT_STREQ(t.readings[0].utcText, "1870-06-01T17:50:36Z");
  // Standard time came in at noon of 1883-11-18: clocks went back 9 min 24 s.
  ASSERT_EQ(xel_place_time(&chicago, 1883, 11, 18, 11, 55, XEL_FOLD_LIBRARY, &t), 0);
  EXPECT_EQ(t.kind, XEL_TIME_REPEATED);
  EXPECT_STREQ(t.readings[0].abbreviation, "LMT");
  EXPECT_STREQ(t.readings[1].abbreviation, "CST");
  EXPECT_STREQ(t.readings[1].utcText, "1883-11-18T17:55:00Z");
}

TEST_F(AnswersTest, BadTimesAreRefused) {
  const XelPlace chicago = Chicago();
  XelLocalTime t = Sized<XelLocalTime>();
  EXPECT_EQ(xel_place_time(&chicago, 2023, 2, 30, 12, 0, XEL_FOLD_LIBRARY, &t), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_place_time(&chicago, 2023, 13, 1, 12, 0, XEL_FOLD_LIBRARY, &t), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_place_time(&chicago, 2023, 1, 1, 24, 0, XEL_FOLD_LIBRARY, &t), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_place_time(&chicago, 2023, 1, 1, 12, 0, 2, &t), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_local_time(5400, 0, 0, -1, 2023, 1, 1, 12, 0, XEL_FOLD_LIBRARY, &t), XEL_TIME_NO_ANSWER);
  // An unknown time of day is read as noon.
  ASSERT_EQ(xel_place_time(&chicago, 2023, 7, 1, -1, 0, XEL_FOLD_LIBRARY, &t), 0);
  EXPECT_STREQ(t.readings[0].utcText, "2023-07-01T17:00:00Z");
}

TEST_F(AnswersTest, IanaZoneFollowsTheEntryWhereTablesAreShared) {
  char name[64];
  ASSERT_EQ(xel_iana_zone(5400, 50, kIL, name, sizeof name), 0);
  EXPECT_STREQ(name, "America/Chicago");
  ASSERT_EQ(xel_iana_zone(5400, 50, kKY, name, sizeof name), 0);
  EXPECT_STREQ(name, "America/Kentucky/Louisville");
  ASSERT_EQ(xel_iana_zone(5400, 50, -1, name, sizeof name), 0);
  EXPECT_STREQ(name, "America/Chicago");
  EXPECT_EQ(xel_iana_zone(5400, 50, kIL, name, 8), XEL_BUFFER_TOO_SMALL);
  EXPECT_EQ(xel_iana_zone(-8100, 51, kKOR, name, sizeof name), XEL_UNKNOWN);
}

TEST_F(AnswersTest, ZoneTextsInOneConvention) {
  struct Case {
    const char* text;
    int kind;
    int zone;
    int offset;
    const char* name;
  };
  const Case cases[] = {
      {"UTC-05:00", XEL_ZONE_OFFSET, 4500, -18000, "UTC-05:00"},
      {"-05:00", XEL_ZONE_OFFSET, 4500, -18000, "UTC-05:00"},
      {"UTC\xE2\x88\x92" "05:00", XEL_ZONE_OFFSET, 4500, -18000, "UTC-05:00"},
      {"+05:30", XEL_ZONE_OFFSET, -4950, 19800, "UTC+05:30"},
      {"GMT+0545", XEL_ZONE_OFFSET, -5175, 20700, "UTC+05:45"},
      {"-5", XEL_ZONE_OFFSET, 4500, -18000, "UTC-05:00"},
      {"UTC", XEL_ZONE_OFFSET, 0, 0, "UTC+00:00"},
      {"America/Chicago", XEL_ZONE_IANA, 5400, -21600, "America/Chicago"},
      {"america/chicago", XEL_ZONE_IANA, 5400, -21600, "America/Chicago"},
      {"EST", XEL_ZONE_NAME, 4500, -18000, "US Eastern (+5)"},
      {"us eastern (+5)", XEL_ZONE_NAME, 4500, -18000, "US Eastern (+5)"},
      {"US Eastern", XEL_ZONE_NAME, 4500, -18000, "US Eastern (+5)"},  // as the tool lists it
      {"New Zealand Standard", XEL_ZONE_NAME, -10800, 43200, "New Zealand Standard (-12)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XelZone z = Sized<XelZone>();
    ASSERT_EQ(xel_parse_zone(c.text, &z), 0);
    EXPECT_EQ(z.kind, c.kind);
    EXPECT_EQ(z.zone, c.zone);
    EXPECT_EQ(z.offset, c.offset);
    EXPECT_STREQ(z.name, c.name);
  }
  XelZone z = Sized<XelZone>();
  ASSERT_EQ(xel_parse_zone("America/Chicago", &z), 0);
  EXPECT_EQ(z.timeTableCode, 50);
  for (const char* bad : {"5", "05:00", "Mars/Olympus", "+25:00", "+05:75", "", "IST?"}) {
    EXPECT_EQ(xel_parse_zone(bad, &z), XEL_UNKNOWN) << bad;
  }
  EXPECT_EQ(xel_parse_zone("\xC3", &z), XEL_BAD_TEXT);
  EXPECT_EQ(xel_parse_zone(nullptr, &z), XEL_UNKNOWN);  // a null text is the empty text
}

TEST_F(AnswersTest, AZoneFarFromTheLongitudeIsImplausible) {
  int minutes = 0;
  const int eightyWest = -80 * 3600;
  EXPECT_EQ(xel_zone_fits_longitude(4500, eightyWest, &minutes), 1);
  EXPECT_EQ(minutes, 20);
  // "-05:00" read west positive, as the older zone texts do: UTC+05:00.
  EXPECT_EQ(xel_zone_fits_longitude(-4500, eightyWest, &minutes), 0);
  EXPECT_EQ(minutes, 620);
  // Across the date line: UTC+14:00 at 157 deg west is 28 minutes off.
  EXPECT_EQ(xel_zone_fits_longitude(-12600, -157 * 3600, &minutes), 1);
  EXPECT_EQ(minutes, 28);
  EXPECT_EQ(xel_zone_fits_longitude(30000, 0, &minutes), XEL_OUT_OF_RANGE);
}

TEST_F(AnswersTest, OffsetsAreFormattedEastPositive) {
  char text[16];
  ASSERT_EQ(xel_format_offset(19800, text, sizeof text), 0);
  EXPECT_STREQ(text, "UTC+05:30");
  ASSERT_EQ(xel_format_offset(-21036, text, sizeof text), 0);
  EXPECT_STREQ(text, "UTC-05:50:36");
  EXPECT_EQ(xel_format_offset(0, text, 5), XEL_BUFFER_TOO_SMALL);
  EXPECT_STREQ(text, "");
}

TEST_F(AnswersTest, DamagedLinesArePassedOver) {
  XelAnswersTables counts = Sized<XelAnswersTables>();
  xel_answers_tables(&counts);
  EXPECT_EQ(counts.zones, 4);  // the damaged fifth line is left out
  EXPECT_EQ(counts.abbreviations, 4);
  EXPECT_EQ(counts.ranks, 6);
  EXPECT_EQ(counts.subdivisions, 7);
  EXPECT_EQ(counts.otherNames, 2);
}

TEST_F(AnswersTest, AnyTextGetsADocumentedAnswer) {
  // Texts made of the pieces people type, cut and joined at random.
  const std::string longName(70, 'x');
  const char* const pieces[] = {",", ", ", ".", " ", "Co.", "County", "USA", "Georgia", "Springfield", "IL",
                                "Korea", "South", "\xC3\xA9", "\xE2\x88\x92", "(", ")", "-", "QC", "'", "D.C.",
                                "Frankfurt", "Ill.", "\xF0\x9F\x98\x80", longName.c_str()};
  unsigned seed = 12345;
  auto next = [&seed]() { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = static_cast<int>(next() % 9);
    for (int k = 0; k < count; ++k) text += pieces[next() % (sizeof pieces / sizeof pieces[0])];
    XelPlaceReading r = Sized<XelPlaceReading>();
    const int result = xel_read_place(text.c_str(), &r);
    ASSERT_TRUE(result == 0 || (result >= XEL_NO_DATA_SET && result <= -1) ||
                result == XEL_TEXT_TOO_LONG)
        << text;
    ASSERT_LT(std::strlen(r.message), sizeof r.message);
    if (result == 0) {
      XelLocalTime t = Sized<XelLocalTime>();
      ASSERT_EQ(xel_place_time(&r.place, 1900 + static_cast<int>(next() % 200), 1 + static_cast<int>(next() % 12), 1,
                               static_cast<int>(next() % 24), 0, XEL_FOLD_LATER, &t), 0)
          << text;
    }
    XelZone z = Sized<XelZone>();
    const int parsed = xel_parse_zone(text.c_str(), &z);
    ASSERT_TRUE(parsed == 0 || parsed == XEL_UNKNOWN || parsed == XEL_BAD_TEXT || parsed == XEL_TEXT_TOO_LONG)
        << text;
  }
}

// Without side tables (or with tables of another revision) the answers fall
// back to the library's own names and the typed forms that need them miss.
class AnswersWithoutTablesTest : public ::testing::TestWithParam<int> {};

TEST_P(AnswersWithoutTablesTest, FallBackToTheLibrary) {
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(AnswersSet(), dir));
  if (GetParam() == 1) {
    // Tables of another build of the set.
    std::string zones = kZones, abbreviations = kAbbreviations;
    zones.replace(zones.find("20261216"), 8, "20250101");
    abbreviations.replace(abbreviations.find("20261216"), 8, "20250101");
    xeltest::WriteFileBytes(dir.file("xelzones.txt"), zones);
    xeltest::WriteFileBytes(dir.file("xelabbr.txt"), abbreviations);
  } else if (GetParam() == 2) {
    // Cut short, binary garbage and an empty file.
    xeltest::WriteFileBytes(dir.file("xelzones.txt"), std::string(kZones).substr(0, 20));
    xeltest::WriteFileBytes(dir.file("xelabbr.txt"), std::string("\0\xff\x01\n\t\t\t\n", 8));
    xeltest::WriteFileBytes(dir.file("xelsubd.txt"), "");
    // A pair beyond Germany's seven cities: the whole table is left out.
    xeltest::WriteFileBytes(dir.file("othernames.dat"), OtherNames(kDEU, 1, 7));
  }
  ASSERT_GE(SetPathsA(dir.dir().c_str(), ""), 20);
  XelAnswersTables counts = Sized<XelAnswersTables>();
  xel_answers_tables(&counts);
  EXPECT_EQ(counts.zones + counts.abbreviations + counts.ranks + counts.subdivisions + counts.otherNames, 0);

  XelPlaceReading r = Sized<XelPlaceReading>();
  ASSERT_EQ(xel_read_place("Chicago, IL", &r), 0);
  XelLocalTime t = Sized<XelLocalTime>();
  ASSERT_EQ(xel_place_time(&r.place, 2023, 11, 5, 1, 30, XEL_FOLD_LIBRARY, &t), 0);
  EXPECT_EQ(t.kind, XEL_TIME_REPEATED);
  EXPECT_EQ(t.ianaAbbreviations, 0);
  EXPECT_STREQ(t.ianaZone, "");
  EXPECT_STREQ(t.readings[0].abbreviation, "CDT");
  EXPECT_STREQ(t.readings[1].abbreviation, "CST");
  // Without the subdivisions table "NSW" is no county of the entry: left
  // out, and the reading says so.
  ASSERT_EQ(xel_read_place("Sydney, NSW, Australia", &r), 0);
  EXPECT_EQ(r.countyGiven, 0);
  EXPECT_NE(std::string(r.reading).find("\"NSW\" left out"), std::string::npos) << r.reading;
  // Population ranks unknown: the data set's flags decide.
  ASSERT_EQ(xel_read_place("Morehead, KY", &r), 0);
  EXPECT_STREQ(r.place.county, "Muhlenberg");
  EXPECT_EQ(r.place.populationRank, 0);
  EXPECT_EQ(r.place.population, -1);
}

INSTANTIATE_TEST_SUITE_P(MissingStaleOrDamaged, AnswersWithoutTablesTest, ::testing::Values(0, 1, 2));

TEST_F(AnswersTest, OtherNamesLeadToTheirMainRecords) {
  int cities[8], mains[8];
  ASSERT_EQ(xel_other_names(kDEU, cities, mains, 8), 2);
  EXPECT_EQ(cities[0], 1);
  EXPECT_EQ(mains[0], 2);
  EXPECT_EQ(cities[1], 3);
  EXPECT_EQ(mains[1], 2);
  // The list says what each place says of itself.
  XelPlace p = Sized<XelPlace>();
  for (int city = 0; xel_place_at(kDEU, city, &p) == 0; ++city) {
    const int* at = std::find(cities, cities + 2, city);
    EXPECT_EQ(p.mainCityIndex, at == cities + 2 ? -1 : mains[at - cities]) << p.city;
  }
  // A short array gets the first pairs and the count of all.
  cities[1] = -7;
  EXPECT_EQ(xel_other_names(kDEU, cities, mains, 1), 2);
  EXPECT_EQ(cities[1], -7);
  EXPECT_EQ(xel_other_names(kDEU, nullptr, nullptr, 0), 2);
  EXPECT_EQ(xel_other_names(kIL, cities, mains, 8), 0);
  EXPECT_EQ(xel_other_names(kGBR + 1, cities, mains, 8), XEL_UNKNOWN);
  EXPECT_EQ(xel_other_names(kDEU, nullptr, mains, 8), XEL_OUT_OF_RANGE);
}

TEST_F(AnswersTest, ChangesWithTheirInstantsAndIanaAbbreviations) {
  struct Row {
    int beginning, year, month, day, hour, clockType;
    const char* offset;
    const char* utc;
    const char* abbreviation;
  };
  const struct {
    int entry, city;
    std::vector<Row> rows;
  } places[] = {
      // Chicago: the sun's time at 87 deg 39 min W until 1883, then the
      // table; each instant read on the clock before the change.
      {kIL, 0,
       {{1, 0, 0, 0, 0, 4, "UTC-05:50:36", "", "LMT"},
        {0, 1883, 11, 18, 12, 0, "UTC-06:00", "1883-11-18T17:50:36Z", "CST"},
        {0, 2023, 3, 12, 2, 1, "UTC-05:00", "2023-03-12T08:00:00Z", "CDT"},
        {0, 2023, 11, 5, 2, 0, "UTC-06:00", "2023-11-05T07:00:00Z", "CST"}}},
      // Munich: Europe/Berlin's abbreviation, not the library's.
      {kDEU, 6,
       {{1, 0, 0, 0, 0, 4, "UTC+00:46", "", "LMT"},
        {0, 1883, 11, 18, 12, 0, "UTC+01:00", "1883-11-18T11:14:00Z", "CET"}}},
  };
  for (const auto& place : places) {
    std::vector<XelChange> rows(XEL_CHANGE_ROWS + 1);
    rows[0].size = sizeof rows[0];
    int complete = 0;
    const int n = xel_place_changes(place.entry, place.city, 2023, rows.data(), static_cast<int>(rows.size()), &complete);
    ASSERT_EQ(n, static_cast<int>(place.rows.size())) << place.entry;
    EXPECT_EQ(complete, 1);
    for (int i = 0; i < n; ++i) {
      const XelChange& got = rows[static_cast<std::size_t>(i)];
      const Row& want = place.rows[static_cast<std::size_t>(i)];
      EXPECT_EQ(got.beginning, want.beginning) << place.entry << " row " << i;
      EXPECT_EQ(got.year * 1000000 + got.month * 10000 + got.day * 100 + got.hour,
                want.year * 1000000 + want.month * 10000 + want.day * 100 + want.hour)
          << place.entry << " row " << i;
      EXPECT_EQ(got.clockType, want.clockType) << place.entry << " row " << i;
      EXPECT_STREQ(got.offsetText, want.offset) << place.entry << " row " << i;
      EXPECT_STREQ(got.utcText, want.utc) << place.entry << " row " << i;
      EXPECT_EQ(got.utcKnown, want.utc[0] != '\0' ? 1 : 0);
      EXPECT_STREQ(got.abbreviation, want.abbreviation) << place.entry << " row " << i;
    }
  }
}

TEST(AnswersNoDataSet, EveryAnswerSaysSo) {
  xeltest::TempDir empty;
  ASSERT_EQ(SetPathsA(empty.dir().c_str(), ""), 0);
  XelPlaceReading r = Sized<XelPlaceReading>();
  EXPECT_EQ(xel_read_place("Chicago, IL", &r), XEL_NO_DATA_SET);
  XelLocalTime t = Sized<XelLocalTime>();
  EXPECT_EQ(xel_local_time(5400, 50, 0, -1, 2023, 1, 1, 12, 0, XEL_FOLD_LIBRARY, &t), XEL_NO_DATA_SET);
  XelPlace p = Sized<XelPlace>();
  EXPECT_EQ(xel_place_at(0, 0, &p), XEL_NO_DATA_SET);
  EXPECT_EQ(xel_other_names(0, nullptr, nullptr, 0), XEL_NO_DATA_SET);
  EXPECT_EQ(xel_place_changes(0, 0, 2000, nullptr, 0, nullptr), XEL_NO_DATA_SET);
}

}  // namespace
