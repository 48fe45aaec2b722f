// The builder's regions step on a small writer-made set with the real
// iso-codes files (ISO 3166-1/2/3 and their translations) and a small
// historic table: which rows it writes, which translations it leaves out
// and why, what the build log counts, and what the library then resolves.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "formats/side_table_format.h"
#include "regions/regions.h"
#include "regions_step.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/side_table_writer.h"
#include "xelatlas.h"

namespace {

using xeltest::MakeCity;
using xeltest::MakeCountry;

// Germany (0: Bavaria, Saxony), Poland (1: Lower Silesia, Pomerania),
// Belgium (2: a division named "Luxemburg", as German names the country
// Luxembourg), Luxembourg (3).
xelw::DataSet SmallSet() {
  xelw::DataSet set;
  set.countries.push_back(MakeCountry("Germany", "DEU", xelw::Source::International, {{1, "Bavaria"}, {2, "Saxony"}},
                                      {MakeCity("Dresden", 2, 0, 183000, -49500, 51, -900),
                                       MakeCity("Leipzig", 2, 0, 184000, -44500, 51, -900),
                                       MakeCity("Munich", 1, 0, 173000, -41500, 51, -900)}));
  set.countries.push_back(MakeCountry("Poland", "POL", xelw::Source::International,
                                      {{1, "Lower Silesia"}, {2, "Pomerania"}},
                                      {MakeCity("Gdansk", 2, 0, 195000, -67000, 51, -900),
                                       MakeCity("Wroclaw", 1, 0, 184000, -61000, 51, -900)}));
  set.countries.push_back(MakeCountry("Belgium", "BEL", xelw::Source::International, {{1, "Luxemburg"}},
                                      {MakeCity("Arlon", 1, 0, 178000, -20500, 51, -900)}));
  set.countries.push_back(MakeCountry("Luxembourg", "LUX", xelw::Source::International, {},
                                      {MakeCity("Luxembourg", 0, 0, 178000, -22000, 51, -900)}));
  set.timeTables = xeltest::SmallTimeTables();
  return set;
}

// name, kind, names, successors, from, to, source
constexpr const char* kHistoric =
    "# a comment line\n"
    "silesia\thistoric division\tSilesia;Schlesien\tPL/Lower Silesia;DE/Saxony;CZ/Moravian-Silesian Region\t\t\t"
    "Wikipedia: Silesia\n"
    "danzig\thistoric state\tFree City of Danzig;Freie Stadt Danzig\tPL/Pomerania\t1920\t1939\t"
    "Treaty of Versailles (1919), art. 100-108\n"
    "CSHH\tformer country\tCzechoslovakia\tCZ;SK\t1918\t1992\tWikipedia: Dissolution of Czechoslovakia\n";

class BuilderRegionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xel::ResetZezuvState();
    set_ = SmallSet();
    std::ofstream(dir_.file("historic.tsv")) << kHistoric;
    {
      xelw::SideTableWriter w(dir_.path(), xel::side_table_format::kSubdivisions, "20261216");
      w.Row(0, 1, "BY", "Bayern", 1);
      w.Row(0, 2, "SN", "Sachsen", 1);
      w.Row(1, 1, "02", "Dolnośląskie", 1);
      w.Row(1, 2, "22", "Pomorskie", 1);
      ASSERT_TRUE(w.ok());
    }
    xelb::RegionsStepInput in;
    in.set = &set_;
    in.countryIndex = &countryIndex_;
    in.stateIndex = &stateIndex_;
    in.revision = "20261216";
    in.historicTable = dir_.file("historic.tsv");
    std::string error;
    ASSERT_TRUE(xelb::WriteRegionsTable(in, dir_.path(), &log_, &counts_, &error)) << error;
    std::ifstream table(dir_.file("xelregions.txt"));
    std::string line;
    std::getline(table, header_);
    while (std::getline(table, line)) rows_.push_back(line);
  }
  void TearDown() override { xel::FreeZezuvData(); }

  // The rows whose first field is name.
  std::vector<std::string> RowsOf(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& r : rows_) {
      if (r.compare(0, name.size() + 1, name + "\t") == 0) out.push_back(r);
    }
    return out;
  }
  bool Logged(const std::string& text) const {
    return std::any_of(log_.begin(), log_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  }

  xeltest::TempDir dir_;
  xelw::DataSet set_;
  std::map<std::string, int> countryIndex_{{"DE", 0}, {"PL", 1}, {"BE", 2}, {"LU", 3}};
  std::map<std::string, int> stateIndex_;
  std::vector<std::string> log_;
  xelb::RegionsStepCounts counts_;
  std::string header_;
  std::vector<std::string> rows_;
};

TEST_F(BuilderRegionsTest, WritesEveryKindOfRowWithItsTargets) {
  EXPECT_EQ(header_, "xelatlas regions 1 20261216");
  struct Case {
    const char* name;
    std::vector<std::string> rows;  // the fields after the name
  };
  const Case cases[] = {
      // A historic row: each successor of the set, under each of its names.
      {"Schlesien", {"Silesia\thistoric division\t1\t1\t0\t0\tWikipedia: Silesia",
                     "Silesia\thistoric division\t0\t2\t0\t0\tWikipedia: Silesia"}},
      {"Freie Stadt Danzig",
       {"Free City of Danzig\thistoric state\t1\t2\t1920\t1939\tTreaty of Versailles (1919), art. 100-108"}},
      // A withdrawn country with the successor its ISO 3166-3 code names.
      {"German Democratic Republic",
       {"German Democratic Republic\tformer country\t0\t-1\t0\t1990\tiso-codes ISO 3166-3 DDDE"}},
      // The set's divisions under their own names.
      {"Lower Silesia", {"Lower Silesia\tdivision\t1\t1\t0\t0\tthe set's divisions (GeoNames admin1)"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> rest;
    for (const std::string& r : RowsOf(c.name)) rest.push_back(r.substr(r.find('\t') + 1));
    EXPECT_EQ(rest, c.rows) << c.name;
  }
}

TEST_F(BuilderRegionsTest, TranslationsComeFromIsoCodesAndLeaveOutNamesOfOtherTerritories) {
  struct Case {
    const char* name;
    const char* target;  // "entry\tcounty" of the row, or null when left out
  };
  const Case cases[] = {
      {"Allemagne", "0\t-1"},      // French, ISO 3166-1
      {"Deutschland", "0\t-1"},    // German
      {"Polen", "1\t-1"},          // German and Dutch
      {"Bavière", "0\t1"},         // French, ISO 3166-2: the division's county
      {"Germany", nullptr},        // the catalogue's own name: nothing to add
      {"Luxemburg", nullptr},      // German for Luxembourg, and the name of a division of Belgium
      {"Bayern", nullptr},         // the subdivisions table's own name
  };
  for (const Case& c : cases) {
    const auto rows = RowsOf(c.name);
    if (c.target == nullptr) {
      // No translation row (Belgium's division keeps its own row).
      for (const std::string& r : rows) EXPECT_EQ(r.find("\ttranslation\t"), std::string::npos) << r;
      continue;
    }
    ASSERT_EQ(rows.size(), 1u) << c.name;
    EXPECT_NE(rows[0].find(std::string("\ttranslation\t") + c.target + "\t0\t0\tiso-codes ISO 3166-"),
              std::string::npos)
        << rows[0];
  }
  EXPECT_TRUE(Logged("region translation \"Luxemburg\" of Luxembourg (")) << ::testing::PrintToString(log_);
  EXPECT_TRUE(Logged("left out: it is the name of a division of Belgium"));
  EXPECT_GT(counts_.translations, 100);
  EXPECT_GE(counts_.collisions, 1);
}

TEST_F(BuilderRegionsTest, TheLogCountsThePlacesOfEachTerritoryAndListsWhatIsMissing) {
  for (const char* line : {
           "region \"Silesia\": successor CZ/Moravian-Silesian Region not in the set",
           "region \"Silesia\" (historic division): 2 targets, 3 places",
           "region \"Free City of Danzig\" (historic state): 1 targets, 1 places",
           "region \"German Democratic Republic\" (former country): 1 targets, 3 places",
           "region \"Czechoslovakia\" (ISO 3166-3 CSHH): no successor in the set, left out",
       }) {
    EXPECT_TRUE(Logged(line)) << line << "\n" << ::testing::PrintToString(log_);
  }
  EXPECT_TRUE(RowsOf("Czechoslovakia").empty());
  EXPECT_EQ(counts_.withoutPlaces, 0);
}

TEST_F(BuilderRegionsTest, TheLibraryResolvesTheWrittenTable) {
  std::string error;
  ASSERT_TRUE(xelw::WriteCurrentDataSet(set_, dir_.path(), &error)) << error;
  ASSERT_GE(SetPathsA((dir_.path() + "/").c_str(), ""), 0);
  EXPECT_EQ(xel::regions::CountRegions().damaged, 0);
  const auto silesia = xel::regions::Resolve("SCHLESIEN");
  ASSERT_EQ(silesia.size(), 2u);
  EXPECT_EQ(silesia[0].entry, 1);
  EXPECT_EQ(silesia[0].county, 1);
  EXPECT_EQ(silesia[1].entry, 0);
  const auto germany = xel::regions::Resolve("allemagne");
  ASSERT_FALSE(germany.empty());
  EXPECT_EQ(germany[0].entry, 0);
  EXPECT_EQ(germany[0].kind, "translation");
  // Luxemburg: the division of Belgium only.
  const auto luxemburg = xel::regions::Resolve("Luxemburg");
  ASSERT_EQ(luxemburg.size(), 1u);
  EXPECT_EQ(luxemburg[0].entry, 2);
}

}  // namespace
