// Finding rows of the zone and abbreviation side tables: the IANA zone of a
// (zone, code) pair (the most used row of the place's own entry, else of any
// entry, the first of equals), the abbreviation of the era in force for an
// offset, whether asked by the zone's name or through its row, and both
// again after another set is loaded in its place.
#include <gtest/gtest.h>

#include <string>

#include "formats/side_table_format.h"
#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "writer/side_table_writer.h"
#include "xelatlas.h"

namespace {

using xeltest::MakeCity;
using xeltest::MakeCountry;
namespace format = xel::side_table_format;

xelw::DataSet TwoEntries() {
  xelw::DataSet set;
  set.countries.push_back(MakeCountry("Peru", "PER", xelw::Source::International, {{15, "Lima"}},
                                      {MakeCity("Lima", 15, 1, -43200, 277200, 51, 4500)}));
  set.countries.push_back(MakeCountry("Chile", "CHL", xelw::Source::International, {{1, "Santiago"}},
                                      {MakeCity("Santiago", 1, 1, -120000, 254000, 51, 4500)}));
  set.timeTables = xeltest::SmallTimeTables();
  return set;
}

class SideTableLookup : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }

  // Writes the set with these zone rows (zone, code, entry, shown, uses; the
  // canonical zone is the shown one) and abbreviation rows, and loads it.
  void Load(const xeltest::TempDir& dir, const std::vector<std::tuple<int, int, int, std::string, int>>& zones,
            const std::vector<std::tuple<std::string, long long, int, std::string>>& eras) {
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(TwoEntries(), dir));
    {
      xelw::SideTableWriter w(dir.path(), format::kZones, "20261216");
      for (const auto& [zone, code, entry, shown, uses] : zones) w.Row(zone, code, entry, shown, shown, uses);
      ASSERT_TRUE(w.ok());
    }
    {
      xelw::SideTableWriter w(dir.path(), format::kAbbreviations, "20261216");
      for (const auto& [zone, start, offset, text] : eras) w.Row(zone, start, offset, text);
      ASSERT_TRUE(w.ok());
    }
    ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  }
};

TEST_F(SideTableLookup, ZoneOfAPairAndAbbreviationsOfItsEras) {
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(Load(dir,
                               {{5400, 52, 1, "America/Chicago", 9},
                                {4500, 51, 1, "America/Santiago", 3},
                                {4500, 51, 0, "America/Lima", 2},
                                {4500, 51, 1, "America/Punta_Arenas", 3},
                                {4500, 51, 0, "America/Guayaquil", 2},
                                {4500, 51, 1, "America/Bogota", 7},
                                {-900, 52, 0, "Europe/Paris", 1}},
                               {{"America/Lima", -99999999999LL, -18516, "LMT"},
                                {"America/Lima", -1500000000LL, -18000, "-05"},
                                {"America/Lima", -1500000000LL, -14400, "-04"},
                                {"America/Lima", -1500000000LL, -17990, "-05x"},
                                {"America/Lima", 0LL, -18000, "PET"},
                                {"America/Santiago", -99999999999LL, -16966, "SMT"}}));
  const struct {
    int zone, code, entry;
    const char* shown;  // nullptr: none
  } zones[] = {
      {4500, 51, 0, "America/Lima"},     // own entry, the first of two rows used alike
      {4500, 51, 1, "America/Bogota"},   // own entry, the most used
      {4500, 51, 2, "America/Bogota"},   // no row of the entry: the most used of any
      {5400, 52, 0, "America/Chicago"},  // of another entry
      {-900, 52, 1, "Europe/Paris"},
      {4500, 52, 0, nullptr},
      {5400, 51, 0, nullptr},
  };
  for (const auto& c : zones) {
    const xel::ZoneName* z = xel::answers::FindZoneName(c.zone, c.code, c.entry);
    if (c.shown == nullptr) {
      EXPECT_EQ(z, nullptr) << c.zone << " " << c.code;
      continue;
    }
    ASSERT_NE(z, nullptr) << c.zone << " " << c.code;
    EXPECT_EQ(z->shown, c.shown) << c.zone << " " << c.code << " " << c.entry;
  }

  const xel::ZoneName* lima = xel::answers::FindZoneName(4500, 51, 0);
  ASSERT_NE(lima, nullptr);
  const struct {
    long long utc;
    int offset;
    const char* abbreviation;
  } eras[] = {
      {-99999999999LL - 1, -18516, ""},  // before the first era
      {-2000000000LL, -18516, "LMT"},
      {-2000000000LL, -18000, ""},       // no row of that offset in the era
      {-1500000000LL, -18000, "-05"},    // an era's first second; the closest offset
      {-1500000000LL, -17992, "-05x"},
      {-1500000000LL, -17995, "-05"},    // equally close: the first row
      {-1000000000LL, -14400, "-04"},
      {-1000000000LL, -14300, "-04"},    // within two minutes
      {-1000000000LL, -14000, ""},
      {-1, -18000, "-05"},
      {0, -18000, "PET"},
      {1700000000LL, -18000, "PET"},
  };
  for (const auto& e : eras) {
    EXPECT_EQ(xel::answers::FindAbbreviation(*lima, e.utc, e.offset), e.abbreviation) << e.utc << " " << e.offset;
    EXPECT_EQ(xel::answers::FindAbbreviation("America/Lima", e.utc, e.offset), e.abbreviation) << e.utc;
  }
  const xel::ZoneName* bogota = xel::answers::FindZoneName(4500, 51, 1);
  ASSERT_NE(bogota, nullptr);
  EXPECT_EQ(xel::answers::FindAbbreviation(*bogota, 0, -18000), "");  // a zone without eras
}

TEST_F(SideTableLookup, AnotherSetAnswersFromItsOwnRows) {
  // The second load may reuse the first one's memory: its answers must come
  // from its own rows all the same.
  xeltest::TempDir first, second;
  ASSERT_NO_FATAL_FAILURE(Load(first, {{4500, 51, 0, "Europe/Berlin", 1}}, {{"Europe/Berlin", 0, 3600, "CET"}}));
  const xel::ZoneName* z = xel::answers::FindZoneName(4500, 51, 0);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(xel::answers::FindAbbreviation(*z, 10, 3600), "CET");
  ASSERT_NO_FATAL_FAILURE(Load(second, {{4500, 51, 0, "Atlantic/Canary", 1}, {4500, 51, 1, "Europe/Berlin", 5}},
                               {{"Atlantic/Canary", 0, 3600, "WEST"}}));
  z = xel::answers::FindZoneName(4500, 51, 0);
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->shown, "Atlantic/Canary");
  EXPECT_EQ(xel::answers::FindAbbreviation(*z, 10, 3600), "WEST");
  const xel::ZoneName* berlin = xel::answers::FindZoneName(4500, 51, 1);
  ASSERT_NE(berlin, nullptr);
  EXPECT_EQ(xel::answers::FindAbbreviation(*berlin, 10, 3600), "");  // no eras of its own in this set
}

}  // namespace
