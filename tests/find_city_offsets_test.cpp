// FindCityA selects its country without copying the country's city-offset
// list and takes each offset from the file as the search needs it: its
// answers must be those it gives when the list is held in memory, for hits,
// misses, counties, repeated names and a list that ends early, in both
// formats.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

struct Answer {
  int result;
  char city[64], county[64], country[64];
  int fields[6];

  bool operator==(const Answer& o) const {
    return result == o.result && std::memcmp(city, o.city, sizeof city) == 0 &&
           std::memcmp(county, o.county, sizeof county) == 0 && std::memcmp(country, o.country, sizeof country) == 0 &&
           std::memcmp(fields, o.fields, sizeof fields) == 0;
  }
};

Answer Find(const std::string& text) {
  Answer a;
  std::memset(&a, 0x5A, sizeof a);
  a.result = FindCityA(text.c_str(), a.city, a.county, a.country, a.fields);
  return a;
}

// Makes `country` the selected entry and the one whose offsets are held.
void HoldOffsetsOf(int country) {
  SetCountryByIndex(country == 0 ? 1 : 0);
  SetCountryByIndex(country);
}

// The text once with the offsets of its country held in memory (selected
// beforehand through SetCountryByNameA), once with another country's there.
void ExpectSameEitherWay(const std::string& text, const std::string& countryPart, int otherCountry) {
  SCOPED_TRACE(text + " after " + std::to_string(otherCountry));
  HoldOffsetsOf(otherCountry);
  SetCountryByNameA(countryPart.c_str());
  const Answer fromTable = Find(text);
  HoldOffsetsOf(otherCountry);
  const xel::ZezuvState& s = xel::State();
  const Answer fromFile = Find(text);
  EXPECT_EQ(s.cityOffsetTableCountry, otherCountry) << "the offset list was copied";
  EXPECT_TRUE(fromTable == fromFile) << "table: " << fromTable.result << " " << fromTable.city << ", "
                                     << fromTable.county << ", " << fromTable.country << "; file: " << fromFile.result
                                     << " " << fromFile.city << ", " << fromFile.county << ", " << fromFile.country;
  // The cities of the country it selected read as the table gives them.
  if (fromFile.result >= 0) {
    int fields[6] = {};
    ASSERT_EQ(GetDataFields(fromFile.result, fields), 0);
    EXPECT_EQ(std::memcmp(fields + 1, fromTable.fields + 1, 4 * sizeof(int)), 0);
  }
}

const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"Springfield, Sangamon, IL", "IL"},  {"Springfield, Clark, IL", "IL"}, {"Springfield, IL", "IL"},
    {"Chicago, Illinois", "Illinois"},    {"Urbana, Champaign, IL", "IL"},  {"Urbana, Cook, IL", "IL"},
    {"Nowhere, IL", "IL"},                {"Aaa, IL", "IL"},                {"Zzz, IL", "IL"},
    {"Kansas City, Jackson, MO", "MO"},   {"Springfield, MO", "MO"},        {"Washington, DC", "DC"},
    {"Toronto, Ontario, CDN", "CDN"},     {"Montr\xE9" "al, CDN", "CDN"},  {"Guadalajara, Jalisco, MX", "MX"},
    {"Monterrey, United Mexican States", "United Mexican States"},         {"Lyon, France", "France"},
    {"Nice, FR", "FR"},                   {"Paris, France", "France"},      {"Parisx, France", "France"},
};

class FindCityOffsets : public ::testing::TestWithParam<bool> {};

TEST_P(FindCityOffsets, SameAnswersWithoutTheCopiedList) {
  const bool legacy = GetParam();
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(xeltest::SmallUsAndWorld(), dir, legacy));
  ASSERT_GE(SetPathsA(dir.dir().c_str(), ""), 10);
  for (const auto& [text, country] : kTexts) {
    for (int other : {0, 1, 3, 5}) ExpectSameEitherWay(text, country, other);
  }
}

// Current sets only: legacy offsets are computed, not read.
TEST(FindCityOffsetList, EndsEarly) {
  xeltest::TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir), 20);
  // France's list now starts 4 bytes before the end of "xelia.dat": only
  // its first offset can be read, and it is no record's.
  const std::string bytes = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  xel::State().countries[5].cityTableOffset = static_cast<std::int32_t>(bytes.size()) - 4;
  for (const char* text : {"Lyon, France", "Nice, France", "Paris, France"}) {
    for (int other : {0, 3}) ExpectSameEitherWay(text, "France", other);
  }
  xel::State().countries[5].cityTableOffset = -8;
  for (const char* text : {"Lyon, France", "Nice, France"}) ExpectSameEitherWay(text, "France", 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, FindCityOffsets, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Legacy" : "Current"; });

}  // namespace
