// The world search through the C interface on a writer-made set: places
// of one name in several countries, a place found through another name, a
// small place whose main name is a large place's other name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "writer/side_table_writer.h"
#include "xelatlas_c.h"

namespace {

using xeltest::MakeCity;
using xeltest::MakeCountry;

// Catalogue: 0 Canada, 1 India, 2 United Kingdom.
class WorldSearch : public ::testing::Test {
 protected:
  void SetUp() override {
    xelw::DataSet set;
    set.timeTables = xeltest::SmallTimeTables();
    set.keepCityOrder = true;
    set.countries.push_back(MakeCountry("Canada", "CAN", xelw::Source::International, {},
                                        {MakeCity("London", 0, 0, 154800, 292800, 51, 4500)}));
    set.countries.push_back(MakeCountry("India", "IND", xelw::Source::International, {},
                                        {MakeCity("Bombay", 0, 0, 68400, -262800, 51, 4500),
                                         MakeCity("Mumbai", 0, 0, 68400, -262800, 51, 4500)}));
    set.countries.push_back(MakeCountry("United Kingdom", "GBR", xelw::Source::International, {},
                                        {MakeCity("Bombay", 0, 0, 190800, 3600, 51, 4500),
                                         MakeCity("London", 0, 0, 185400, 0, 51, 4500),
                                         MakeCity("Londonderry", 0, 0, 198000, 25200, 51, 4500)}));
    std::string error;
    ASSERT_TRUE(xelw::WriteCurrentDataSet(set, dir_.path(), &error)) << error;
    xelw::OtherNames india;
    india.country = 1;
    india.pairs = {{0u, 1u}};
    ASSERT_TRUE(xelw::WriteOtherNames({india}, "20261216", dir_.path(), &error)) << error;
    xelw::SideTableWriter ranks(dir_.path(), xel::side_table_format::kRanks, "20261216");
    ranks.Row(0, 0, 1, 383822LL);
    ranks.Row(1, 1, 1, 12691836LL);
    ranks.Row(2, 0, 1, 500LL);
    ranks.Row(2, 1, 1, 8961989LL);
    ranks.Row(2, 2, 1, 93512LL);
    ASSERT_TRUE(ranks.ok());
    ASSERT_GE(xel_set_paths((dir_.path() + "/").c_str(), ""), 0);
  }

  // "city (abbreviation) via matched name, distance" of each match.
  static std::vector<std::string> Run(int (*search)(const char*, const char*, XelWorldMatch*, int),
                                      const char* text, const char* country, int* result = nullptr) {
    XelWorldMatch out[8];
    for (auto& m : out) m.size = sizeof m;
    const int n = search(text, country, out, 8);
    if (result != nullptr) *result = n;
    std::vector<std::string> shown;
    for (int i = 0; i < n && i < 8; ++i) {
      shown.push_back(std::string(out[i].place.city) + " (" + out[i].place.countryAbbreviation + ")" +
                      (out[i].matchedKind != XEL_NAME_MAIN ? std::string(" via ") + out[i].matchedName : "") +
                      (out[i].distance != 0 ? ", " + std::to_string(out[i].distance) : ""));
    }
    return shown;
  }

  xeltest::TempDir dir_;
};

using V = std::vector<std::string>;

TEST_F(WorldSearch, AnswersEachQuestionWorldwideOrInOneCountry) {
  struct Case {
    int (*search)(const char*, const char*, XelWorldMatch*, int);
    const char* text;
    const char* country;
    V expected;
  };
  const Case cases[] = {
      // Exact: population decides, a main name beats another name only between comparable places.
      {xel_world_find, "London", nullptr, {"London (GBR)", "London (CAN)"}},
      {xel_world_find, "Bombay", nullptr, {"Mumbai (IND) via Bombay", "Bombay (GBR)"}},
      {xel_world_find, "bombay", "GBR", {"Bombay (GBR)"}},
      {xel_world_find, "\xEF\xBC\xAC\xEF\xBD\x8F\xEF\xBD\x8E\xEF\xBD\x84\xEF\xBD\x8F\xEF\xBD\x8E", "", {"London (GBR)", "London (CAN)"}},
      {xel_world_find, "L-O N.D'ON", nullptr, {"London (GBR)", "London (CAN)"}},
      {xel_world_find, "Lond", nullptr, {}},
      // Prefix: the whole name first, then population; each place once.
      {xel_world_complete, "lon", nullptr, {"London (GBR)", "London (CAN)", "Londonderry (GBR)"}},
      {xel_world_complete, "Londonderr", nullptr, {"Londonderry (GBR)"}},
      {xel_world_complete, "lon", "Canada", {"London (CAN)"}},
      {xel_world_complete, "bo", nullptr, {"Mumbai (IND) via Bombay", "Bombay (GBR)"}},
      {xel_world_complete, "x", nullptr, {}},
      // Typos: distance, then population.
      {xel_world_suggest, "Lodnon", nullptr, {"London (GBR), 1", "London (CAN), 1"}},
      {xel_world_suggest, "Mumbia", nullptr, {"Mumbai (IND), 1"}},
      {xel_world_suggest, "Londn", "CAN", {"London (CAN), 1"}},
      {xel_world_suggest, "Londondery", nullptr, {"Londonderry (GBR), 1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.search, c.text, c.country), c.expected) << c.text << " in " << (c.country ? c.country : "the world");
  }
}

TEST_F(WorldSearch, RefusesWhatItCannotRead) {
  int result = 0;
  Run(xel_world_find, "\xFF", nullptr, &result);
  EXPECT_EQ(result, XEL_BAD_TEXT);
  Run(xel_world_find, std::string(256, 'a').c_str(), nullptr, &result);
  EXPECT_EQ(result, XEL_TEXT_TOO_LONG);
  Run(xel_world_complete, "lon", "Atlantis", &result);
  EXPECT_EQ(result, XEL_PLACE_NO_COUNTRY);
  XelWorldMatch small;
  small.size = sizeof small - 1;
  EXPECT_EQ(xel_world_suggest("lon", nullptr, &small, 1), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_world_suggest("lon", nullptr, nullptr, 1), XEL_OUT_OF_RANGE);
  // Only the count is asked for.
  EXPECT_EQ(xel_world_find("London", nullptr, nullptr, 0), 2);
  XelWorldIndexInfo info;
  info.size = sizeof info;
  ASSERT_EQ(xel_world_index_info(&info), 0);
  EXPECT_EQ(info.places, 5);
  EXPECT_EQ(info.names, 6);
  EXPECT_EQ(info.fromFile, 0);
}

// A place the C calls give again (kept for the load) is the record they
// gave the first time, byte for byte, and the record xel_place_at gives.
TEST_F(WorldSearch, APlaceGivenAgainIsTheSameRecord) {
  XelWorldMatch first[4], again[4];
  for (XelWorldMatch* m : {&first[0], &first[1], &first[2], &first[3], &again[0], &again[1], &again[2], &again[3]}) {
    std::memset(m, 0, sizeof *m);
    m->size = sizeof *m;
  }
  const int n = xel_world_complete("lon", nullptr, first, 4);
  ASSERT_EQ(n, 3);
  ASSERT_EQ(xel_world_complete("lon", nullptr, again, 4), n);
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(first[i].place.city);
    EXPECT_EQ(std::memcmp(&first[i], &again[i], sizeof first[i]), 0);
    XelPlace direct;
    std::memset(&direct, 0, sizeof direct);
    direct.size = sizeof direct;
    ASSERT_EQ(xel_place_at(first[i].place.countryIndex, first[i].place.cityIndex, &direct), 0);
    EXPECT_EQ(std::memcmp(&direct, &again[i].place, sizeof direct), 0);
    EXPECT_GT(again[i].place.population, 0);
  }
}

// xel_read_place without a catalogue entry in the text: the world's place
// of that name, and the part that named no entry kept as a hint.
TEST_F(WorldSearch, ReadsATextThatNamesNoEntryWorldwide) {
  struct Case {
    const char* text;
    int result;
    const char* city;     // the record taken (the name that matched)
    const char* country;  // its entry's abbreviation
    int alternatives;     // other places of the name worldwide
    int missPart;
    const char* missText;
  };
  const Case cases[] = {
      {"London", 0, "London", "GBR", 1, XEL_PART_NONE, ""},
      {"  london ", 0, "London", "GBR", 1, XEL_PART_NONE, ""},
      {"Bombay", 0, "Bombay", "IND", 1, XEL_PART_NONE, ""},  // Mumbai through its other name
      {"Londonderry, Atlantis", 0, "Londonderry", "GBR", 0, XEL_PART_COUNTRY, "Atlantis"},
      {"London, Far, Atlantis", 0, "London", "GBR", 1, XEL_PART_COUNTRY, "Far, Atlantis"},
      {"London, CAN", 0, "London", "CAN", 0, XEL_PART_NONE, ""},  // a country given still decides
      {"Gotham", XEL_PLACE_NO_CITY, "", "", 0, XEL_PART_CITY, "Gotham"},
      {"Gotham, Atlantis", XEL_PLACE_NO_COUNTRY, "", "", 0, XEL_PART_COUNTRY, "Atlantis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    XelPlaceReading r{};
    r.size = sizeof r;
    ASSERT_EQ(xel_read_place(c.text, &r), c.result) << r.message;
    EXPECT_STREQ(r.place.city, c.city);
    EXPECT_STREQ(r.place.countryAbbreviation, c.country);
    EXPECT_EQ(r.missPart, c.missPart);
    EXPECT_STREQ(r.missText, c.missText);
    if (c.result == 0 && c.missPart == XEL_PART_COUNTRY) {
      EXPECT_EQ(r.candidateCount, 0);
      EXPECT_EQ(r.alternativeCount, c.alternatives);
      EXPECT_NE(std::string(r.message).find("taken worldwide"), std::string::npos) << r.message;
    }
    if (c.result == 0 && std::string(c.text).find(',') == std::string::npos) {
      EXPECT_EQ(r.alternativeCount, c.alternatives);
    }
  }
  XelPlaceReading r{};
  r.size = sizeof r;
  ASSERT_EQ(xel_read_place("Bombay", &r), 0);
  EXPECT_STREQ(r.place.mainName, "Mumbai");
  EXPECT_NE(std::string(r.message).find("another name of Mumbai"), std::string::npos) << r.message;
}

// The order of typo suggestions among names one edit away: how likely each
// slip is, weighed with the places' people. Catalogue: 0 Hungary, 1
// Netherlands, 2 Peru.
class TypoRanking : public ::testing::Test {
 protected:
  void SetUp() override {
    xelw::DataSet set;
    set.timeTables = xeltest::SmallTimeTables();
    set.keepCityOrder = true;
    set.countries.push_back(MakeCountry("Hungary", "HUN", xelw::Source::International, {},
                                        {MakeCity("Amora", 0, 0, 0, 0, 51, 4500), MakeCity("Beckley", 0, 0, 0, 0, 51, 4500),
                                         MakeCity("Godda", 0, 0, 0, 0, 51, 4500), MakeCity("Paks", 0, 0, 0, 0, 51, 4500)}));
    set.countries.push_back(MakeCountry("Netherlands", "NLD", xelw::Source::International, {},
                                        {MakeCity("Buckley", 0, 0, 0, 0, 51, 4500), MakeCity("Gouda", 0, 0, 0, 0, 51, 4500),
                                         MakeCity("Morat", 0, 0, 0, 0, 51, 4500), MakeCity("Pau", 0, 0, 0, 0, 51, 4500),
                                         MakeCity("San Ramon", 0, 0, 0, 0, 51, 4500)}));
    set.countries.push_back(MakeCountry("Peru", "PER", xelw::Source::International, {},
                                        {MakeCity("San Ram\xF3n", 0, 0, 0, 0, 51, 4500)}));
    std::string error;
    ASSERT_TRUE(xelw::WriteCurrentDataSet(set, dir_.path(), &error)) << error;
    xelw::SideTableWriter ranks(dir_.path(), xel::side_table_format::kRanks, "20261216");
    const long long people[3][5] = {{30000, 17000, 40000, 20000}, {60000, 70000, 20000, 80000, 50000}, {15000}};
    const int cities[3] = {4, 5, 1};
    for (int entry = 0; entry < 3; ++entry) {
      for (int city = 0; city < cities[entry]; ++city) ranks.Row(entry, city, 1, people[entry][city]);
    }
    ASSERT_TRUE(ranks.ok());
    ASSERT_GE(xel_set_paths((dir_.path() + "/").c_str(), ""), 0);
  }
  xeltest::TempDir dir_;
};

TEST_F(TypoRanking, WeighsEachSlipByHowOftenPeopleMakeIt) {
  struct Case {
    const char* typed;
    V expected;  // the first two suggestions
    const char* why;
  };
  const Case cases[] = {
      {"Pas", {"Paks (HUN)", "Pau (NLD)"}, "a letter left out before one of the 25 letters that may replace one"},
      {"Goda", {"Godda (HUN)", "Gouda (NLD)"}, "a doubled letter typed once before another letter left out"},
      {"Bsckley", {"Beckley (HUN)", "Buckley (NLD)"}, "the key next to the letter before a key far from it"},
      {"Mora", {"Morat (NLD)", "Amora (HUN)"}, "the first letter is seldom the one missed"},
      {"San Rma\xC3\xB3n", {"San Ram\xC3\xB3n (PER)", "San Ramon (NLD)"}, "an accent typed says the name has it"},
      {"San Rmaon", {"San Ramon (NLD)", "San Ram\xC3\xB3n (PER)"}, "an accent left out says nothing"},
  };
  for (const Case& c : cases) {
    XelWorldMatch out[2];
    for (auto& m : out) m.size = sizeof m;
    const int n = xel_world_suggest(c.typed, nullptr, out, 2);
    V shown;
    for (int i = 0; i < n && i < 2; ++i) {
      shown.push_back(std::string(out[i].place.city) + " (" + out[i].place.countryAbbreviation + ")");
      EXPECT_EQ(out[i].distance, 1) << c.typed;
    }
    EXPECT_EQ(shown, c.expected) << c.typed << ": " << c.why;
  }
}

}  // namespace
