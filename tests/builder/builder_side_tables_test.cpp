// The builder's side tables, built from the real tzdata and iso-codes files
// for a small set the way xelatlas-build builds the bundled one, then read
// back through the answers layer: IANA abbreviations of Chicago's history
// (including its 1936 Eastern time and war time), and ISO 3166-2
// subdivisions matched with the GeoNames names of first-level divisions.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "side_tables.h"
#include "support/fixtures.h"
#include "support/sized.h"
#include "support/temp_dir.h"
#include "time_encoding.h"
#include "tzdb.h"
#include "xelatlas_c.h"

namespace {

using xeltest::Sized;
using xeltest::MakeCity;
using xeltest::MakeCountry;

struct Built {
  xelw::DataSet set;
  std::vector<std::vector<std::string>> cityZone;
  std::vector<std::vector<long long>> population;
  std::map<std::string, int> countryIndex, stateIndex, countyNumber;
  std::map<std::string, std::string> admin1Names;
  xelb::TzDatabase tz;
};

// Illinois (Chicago, Springfield x2) on America/Chicago's real history;
// Germany, Ireland and Spain with GeoNames division names.
bool Build(Built* b, std::string* error) {
  if (!b->tz.Load("/usr/share/zoneinfo/tzdata.zi", error)) return false;
  std::vector<xelb::ZoneHistory> histories{
      xelb::EncodeZone("America/Chicago", b->tz.Expand("America/Chicago", 2100))};
  std::vector<xelb::EncodedPlaceTime> codes;
  xelb::EncodingStats stats;
  if (!xelb::BuildTimeTables(histories, &b->set.timeTables, &codes, &stats, error)) return false;
  const int zone = codes[0].zone, code = codes[0].timeTableCode;
  b->set.countries.push_back(MakeCountry(
      "Illinois", "IL", xelw::Source::Us, {{31, "Cook"}, {167, "Sangamon"}},
      {MakeCity("Chicago", 31, 0, 150660, 315540, code, zone),
       MakeCity("Springfield", 167, 2, 143880, 322140, code, zone),
       MakeCity("Springfield", 31, 1, 150000, 316000, code, zone),
       MakeCity("Springfield", 167, 2, 143000, 322000, code, zone)}));
  b->set.countries.push_back(MakeCountry("Germany", "DEU", xelw::Source::International,
                                         {{1, "Bavaria"}, {2, "Hesse"}, {3, "Brandenburg"}}, {}));
  b->set.countries.push_back(MakeCountry("Ireland", "IRL", xelw::Source::International,
                                         {{1, "Connacht"}, {2, "Leinster"}, {3, "Munster"}, {4, "Ulster"}}, {}));
  b->set.countries.push_back(MakeCountry("Spain", "ESP", xelw::Source::International,
                                         {{1, "Catalonia"}, {2, "Madrid"}, {3, "Valencia"}}, {}));
  // Vietnam after its provinces were merged in 2025: Ben Tre's province is
  // now a part of Vinh Long; Tra Vinh here is a village of that name, far
  // too small to stand for a province. (The clock of the fixture's one time
  // table serves every place.)
  b->set.countries.push_back(MakeCountry("Vietnam", "VNM", xelw::Source::International,
                                         {{1, "Hanoi"}, {2, "Bac Ninh"}, {3, "Vinh Long"}},
                                         {MakeCity("Ben Tre", 3, 0, 36840, -383760, code, zone),
                                          MakeCity("Hanoi", 1, 0, 75690, -381030, code, zone),
                                          MakeCity("Tra Vinh", 2, 0, 76000, -381000, code, zone)}));
  b->cityZone = {{"America/Chicago", "America/Chicago", "America/Chicago", "America/Chicago"}, {}, {}, {},
                 {"America/Chicago", "America/Chicago", "America/Chicago"}};
  // The flags mark the small Springfield (as they mark a main name before
  // an other name); the populations order the rest.
  b->population = {{2700000, 114000, 1000, 500}, {}, {}, {}, {124000, 8000000, 500}};
  b->stateIndex = {{"IL", 0}};
  b->countryIndex = {{"DE", 1}, {"IE", 2}, {"ES", 3}, {"VN", 4}};
  const std::pair<const char*, const char*> divisions[] = {
      {"DE.02", "Bavaria"},  {"DE.05", "Hesse"},     {"DE.11", "Brandenburg"}, {"IE.C", "Connacht"},
      {"IE.L", "Leinster"},  {"IE.M", "Munster"},    {"IE.U", "Ulster"},       {"ES.56", "Catalonia"},
      {"ES.29", "Madrid"},   {"ES.60", "Valencia"},    {"VN.01", "Hanoi"},       {"VN.24", "Bac Ninh"},
      {"VN.86", "Vinh Long"}};
  int number = 0;
  std::string last;
  for (const auto& [key, name] : divisions) {
    const std::string cc(key, 2);
    number = cc == last ? number + 1 : 1;
    last = cc;
    b->admin1Names[key] = name;
    b->countyNumber[key] = number;
  }
  return true;
}

std::map<std::string, std::pair<int, int>> Subdivisions(const std::string& path, int entry) {
  std::map<std::string, std::pair<int, int>> out;  // code -> (county, level)
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string country, county, code, name, level;
    std::getline(f, country, '\t');
    std::getline(f, county, '\t');
    std::getline(f, code, '\t');
    std::getline(f, name, '\t');
    std::getline(f, level, '\t');
    if (std::stoi(country) == entry) out[code] = {std::stoi(county), std::stoi(level)};
  }
  return out;
}

class SideTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Build(&b_, &error)) << error;
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(b_.set, dir_));
    xelb::SideTableInput in{&b_.set,         &b_.cityZone,    &b_.population,  &b_.countryIndex, &b_.stateIndex,
                            &b_.countyNumber, &b_.admin1Names, &b_.tz,          b_.set.timeTableRevision};
    std::vector<std::string> log;
    ASSERT_TRUE(xelb::WriteSideTables(in, dir_.path(), &log, &error)) << error;
    ASSERT_GE(SetPathsA(dir_.dir().c_str(), ""), 20);
  }
  Built b_;
  xeltest::TempDir dir_;
};

TEST_F(SideTablesTest, ChicagoAbbreviationsFollowItsHistory) {
  XelPlaceReading r = Sized<XelPlaceReading>();
  ASSERT_EQ(xel_read_place("Chicago, IL", &r), 0);
  struct Case {
    int year, month, day, hour;
    const char* abbreviation;
  };
  const Case cases[] = {
      {1880, 1, 1, 12, "LMT"}, {1900, 1, 1, 12, "CST"},  {1920, 7, 1, 12, "CDT"}, {1936, 6, 1, 12, "EST"},
      {1943, 1, 1, 12, "CWT"}, {1945, 9, 1, 12, "CPT"},  {1970, 1, 1, 12, "CST"}, {2023, 7, 1, 12, "CDT"},
      {2090, 1, 1, 12, "CST"},
  };
  for (const Case& c : cases) {
    XelLocalTime t = Sized<XelLocalTime>();
    ASSERT_EQ(xel_place_time(&r.place, c.year, c.month, c.day, c.hour, 0, XEL_FOLD_LIBRARY, &t), 0);
    EXPECT_STREQ(t.readings[t.chosen].abbreviation, c.abbreviation) << c.year;
    EXPECT_STREQ(t.ianaZone, "America/Chicago");
    EXPECT_EQ(t.ianaAbbreviations, 1);
  }
}

TEST_F(SideTablesTest, TheFlagsChooseThePopulationRanks) {
  // The place the flags mark is taken and listed first among the others;
  // each one's rank is its rank by population.
  XelPlaceReading r = Sized<XelPlaceReading>();
  ASSERT_EQ(xel_read_place("Springfield, IL", &r), 0);
  EXPECT_STREQ(r.place.county, "Cook");
  EXPECT_EQ(r.place.populationRank, 2);
  EXPECT_EQ(r.place.population, 1000);
  ASSERT_EQ(r.alternativeCount, 2);
  XelPlace others[2] = {Sized<XelPlace>()};
  ASSERT_EQ(xel_place_alternatives(r.place.countryIndex, r.place.cityIndex, others, 2), 2);
  EXPECT_EQ(others[0].population, 114000);
  EXPECT_EQ(others[0].populationRank, 1);
  EXPECT_EQ(others[1].population, 500);
  EXPECT_EQ(others[1].populationRank, 3);
}

TEST_F(SideTablesTest, SubdivisionsMatchTheSetsDivisions) {
  const auto germany = Subdivisions(dir_.file("xelsubd.txt"), 1);
  EXPECT_EQ(germany.at("BY"), std::make_pair(1, 1));   // Bayern, Bavaria
  EXPECT_EQ(germany.at("HE"), std::make_pair(2, 1));   // Hessen, Hesse
  EXPECT_EQ(germany.at("BB"), std::make_pair(3, 1));
  EXPECT_EQ(germany.count("NW"), 0u);                   // no such division in the set
  const auto ireland = Subdivisions(dir_.file("xelsubd.txt"), 2);
  EXPECT_EQ(ireland.at("M"), std::make_pair(3, 1));
  EXPECT_EQ(ireland.at("CO"), std::make_pair(3, 2));   // County Cork, in Munster
  EXPECT_EQ(ireland.at("D"), std::make_pair(2, 2));    // Dublin, in Leinster
  const auto spain = Subdivisions(dir_.file("xelsubd.txt"), 3);
  // The community of Madrid is the division; its province lies in it.
  EXPECT_EQ(spain.at("MD"), std::make_pair(2, 1));
  EXPECT_EQ(spain.at("M"), std::make_pair(2, 2));
  EXPECT_EQ(spain.at("VC"), std::make_pair(3, 1));
  EXPECT_EQ(spain.at("V"), std::make_pair(3, 2));
  EXPECT_EQ(spain.at("CT"), std::make_pair(1, 1));
  EXPECT_EQ(spain.at("B"), std::make_pair(1, 2));

  XelPlaceReading r = Sized<XelPlaceReading>();
  EXPECT_EQ(xel_read_place("Munich, BY, Germany", &r), XEL_PLACE_NO_CITY);  // county read, no such city
  EXPECT_EQ(r.missPart, XEL_PART_CITY);
}

TEST_F(SideTablesTest, SubdivisionsMatchThroughTheirAccentsAndTheirNamesakePlaces) {
  const auto vietnam = Subdivisions(dir_.file("xelsubd.txt"), 4);
  EXPECT_EQ(vietnam.at("HN"), std::make_pair(1, 1));  // Hà Nội, Hanoi
  EXPECT_EQ(vietnam.at("56"), std::make_pair(2, 1));  // Bắc Ninh, Bac Ninh
  EXPECT_EQ(vietnam.at("49"), std::make_pair(3, 1));  // Vĩnh Long
  EXPECT_EQ(vietnam.at("50"), std::make_pair(3, 2));  // Bến Tre: where the town of Ben Tre lies
  EXPECT_EQ(vietnam.count("51"), 0u);                  // Trà Vinh: only a village of its name
  // Typed without the accents, the subdivisions name their counties.
  const struct {
    const char* text;
    const char* city;
    const char* county;
  } cases[] = {
      {"Hanoi, Ha Noi, Vietnam", "Hanoi", "Hanoi"},
      {"Hanoi, H\xC3\xA0 N\xE1\xBB\x99i, Vietnam", "Hanoi", "Hanoi"},
      {"Ben Tre, Ben Tre, Vietnam", "Ben Tre", "Vinh Long"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    XelPlaceReading r = Sized<XelPlaceReading>();
    ASSERT_EQ(xel_read_place(c.text, &r), 0) << r.message;
    EXPECT_STREQ(r.place.city, c.city);
    EXPECT_STREQ(r.place.county, c.county);
  }
}

}  // namespace
