// The names of regions on writer-made sets: the regions table's rows and the
// set's ISO 3166-2 subdivisions found by a folded part, best first; a
// damaged row left out and counted; a table of another revision left out
// whole; the answers follow the set that is loaded.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "formats/regions_format.h"
#include "formats/side_table_format.h"
#include "regions/regions.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/side_table_writer.h"
#include "xelatlas.h"
#include "xelatlas_c.h"

namespace {

// Catalogue indexes of SmallUsAndWorld().
constexpr int kIllinois = 0, kMissouri = 1, kCanada = 3, kMexico = 4, kFrance = 5;

// SmallUsAndWorld() with two régions for France (1 Île-de-France, 2
// Bretagne), so that a département can name a région.
xelw::DataSet SetWithRegions() {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  set.countries[kFrance].counties = {{1, "Ile-de-France"}, {2, "Brittany"}};
  for (auto& city : set.countries[kFrance].cities) city.county = 1;
  return set;
}

void WriteSubdivisions(const std::string& dir, const std::string& revision) {
  xelw::SideTableWriter w(dir, xel::side_table_format::kSubdivisions, revision);
  w.Row(kCanada, 1, "ON", "Ontario", 1);
  w.Row(kCanada, 2, "QC", "Québec", 1);
  w.Row(kMexico, 19, "NLE", "Nuevo León", 1);
  w.Row(kFrance, 1, "IDF", "Île-de-France", 1);
  w.Row(kFrance, 1, "77", "Seine-et-Marne", 2);
  w.Row(kFrance, 2, "BRE", "Bretagne", 1);
  ASSERT_TRUE(w.ok());
}

// The regions table the tests read: name, English name, kind, entry,
// county, from, to, source.
const char* const kRows[][8] = {
    {"Frankreich", "France", "translation", "5", "-1", "0", "0", "iso-codes ISO 3166-1 (de)"},
    {"Kanada", "Canada", "translation", "3", "-1", "0", "0", "iso-codes ISO 3166-1 (de)"},
    {"Illinois Country", "Illinois Country", "historic division", "0", "-1", "1717", "1763", "test row"},
    {"Illinois Country", "Illinois Country", "historic division", "1", "-1", "1717", "1763", "test row"},
    {"Upper Canada", "Upper Canada", "historic division", "3", "1", "1791", "1841", "test row"},
    {"Canada East", "Canada East", "historic division", "3", "2", "1841", "1867", "test row"},
    {"Nouvelle-France", "New France", "historic state", "3", "2", "1534", "1763", "test row"},
    {"Nouvelle-France", "New France", "historic state", "3", "1", "1534", "1763", "test row"},
    {"Nouvelle-France", "New France", "historic state", "0", "-1", "1534", "1763", "test row"},
};

void WriteRegions(const std::string& dir, const std::string& revision) {
  xelw::SideTableWriter w(dir, xel::regions_format::kRegions, revision);
  for (const auto& r : kRows) w.Row(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  ASSERT_TRUE(w.ok());
}

// "entry/county kind named" of each target, in order.
std::vector<std::string> Summary(const std::vector<xel::regions::RegionTarget>& targets) {
  std::vector<std::string> out;
  for (const auto& t : targets) {
    out.push_back(std::to_string(t.entry) + "/" + std::to_string(t.county) + " " + t.kind + " " + t.named);
  }
  return out;
}

class RegionsTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }

  // Writes the set with the subdivisions and, when given, the regions
  // table (for revision, or the set's own), and loads it.
  void Load(bool withRegions, const std::string& regionsRevision = "20261216") {
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(SetWithRegions(), dir_));
    ASSERT_NO_FATAL_FAILURE(WriteSubdivisions(dir_.path(), "20261216"));
    if (withRegions) {
      ASSERT_NO_FATAL_FAILURE(WriteRegions(dir_.path(), regionsRevision));
    }
    ASSERT_GE(SetPathsA((dir_.path() + "/").c_str(), ""), 0);
  }

  xeltest::TempDir dir_;
};

TEST_F(RegionsTest, PartsFindTheirTerritoriesBestFirst) {
  ASSERT_NO_FATAL_FAILURE(Load(true));
  struct Case {
    const char* part;
    std::vector<std::string> targets;
  };
  const Case cases[] = {
      // Rows of the table, folded: case, accents, blanks and hyphens do not count.
      {"Frankreich", {"5/-1 translation France"}},
      {"FRANKREICH", {"5/-1 translation France"}},
      {"  kanada ", {"3/-1 translation Canada"}},
      // A territory held by several entries today: each, in the stored order.
      {"Illinois Country", {"0/-1 historic division Illinois Country", "1/-1 historic division Illinois Country"}},
      {"illinoiscountry", {"0/-1 historic division Illinois Country", "1/-1 historic division Illinois Country"}},
      {"Nouvelle France",
       {"3/2 historic state New France", "3/1 historic state New France", "0/-1 historic state New France"}},
      {"Upper Canada", {"3/1 historic division Upper Canada"}},
      // Subdivisions of the set by name, in their own language, without accents.
      {"Québec", {"3/2 division Québec"}},
      {"quebec", {"3/2 division Québec"}},
      {"Nuevo Leon", {"4/19 division Nuevo León"}},
      {"Bretagne", {"5/2 division Bretagne"}},
      // A division inside a county of the set names that county.
      {"Seine-et-Marne", {"5/1 division Seine-et-Marne"}},
      // A division's kind word is not needed, nor does it hurt.
      {"Province of Ontario", {"3/1 division Ontario"}},
      // Codes of three letters or more name their division; shorter ones
      // name too many divisions worldwide.
      {"NLE", {"4/19 division Nuevo León"}},
      {"QC", {}},
      // Nothing else.
      {"Atlantis", {}},
      {"", {}},
      {" , ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Summary(xel::regions::Resolve(c.part)), c.targets) << c.part;
  }
}

TEST_F(RegionsTest, TargetsCarryTheirYearsAndSource) {
  ASSERT_NO_FATAL_FAILURE(Load(true));
  const auto targets = xel::regions::Resolve("Canada East");
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].fromYear, 1841);
  EXPECT_EQ(targets[0].toYear, 1867);
  EXPECT_EQ(targets[0].source, "test row");
  const auto subdivision = xel::regions::Resolve("Ontario");
  ASSERT_EQ(subdivision.size(), 1u);
  EXPECT_EQ(subdivision[0].fromYear, 0);
  EXPECT_EQ(subdivision[0].toYear, 0);
  EXPECT_EQ(subdivision[0].source, "ISO 3166-2 ON");
  EXPECT_EQ(xel::regions::CountRegions().rows, static_cast<int>(std::size(kRows)));
  EXPECT_EQ(xel::regions::CountRegions().damaged, 0);
}

TEST_F(RegionsTest, WithoutTheTableOrWithOneOfAnotherBuildTheSubdivisionsStillAnswer) {
  for (const bool withTable : {false, true}) {
    SCOPED_TRACE(withTable ? "table of another revision" : "no table");
    xel::ResetZezuvState();
    ASSERT_NO_FATAL_FAILURE(Load(withTable, "20250101"));
    EXPECT_EQ(Summary(xel::regions::Resolve("Frankreich")), std::vector<std::string>{});
    EXPECT_EQ(Summary(xel::regions::Resolve("Bretagne")), std::vector<std::string>{"5/2 division Bretagne"});
    EXPECT_EQ(xel::regions::CountRegions().rows, 0);
    EXPECT_EQ(xel::regions::CountRegions().damaged, 0);
    xel::FreeZezuvData();
  }
}

TEST_F(RegionsTest, DamagedRowsAreLeftOutAndCounted) {
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(SetWithRegions(), dir_));
  ASSERT_NO_FATAL_FAILURE(WriteSubdivisions(dir_.path(), "20261216"));
  // Writer output first, then one broken thing per line.
  ASSERT_NO_FATAL_FAILURE(WriteRegions(dir_.path(), "20261216"));
  const char* const damaged[] = {
      "Kanadas\tCanada\ttranslation\t3\t-1\t0\t0",                        // a field short
      "Kanadas\tCanada\ttranslation\t3\t-1\t0\t0\tx\textra",              // a field too many
      "Kanadas\tCanada\tnickname\t3\t-1\t0\t0\tx",                        // an unknown kind
      "Kanadas\tCanada\ttranslation\t6\t-1\t0\t0\tx",                     // no such entry
      "Kanadas\tCanada\ttranslation\t-1\t-1\t0\t0\tx",                    // no such entry
      "Kanadas\tCanada\ttranslation\t3\t0\t0\t0\tx",                      // county 0
      "Kanadas\tCanada\ttranslation\t3\t99999\t0\t0\tx",                  // county out of range
      "Kanadas\tCanada\ttranslation\t3\t-1\t1900\t1800\tx",               // years the wrong way round
      "Kanadas\tCanada\ttranslation\t3\t-1\t9999\t0\tx",                  // a year out of range
      "Kanadas\tCanada\ttranslation\t3\t-1\t12a\t0\tx",                   // not a number
      "Kanadas\t\ttranslation\t3\t-1\t0\t0\tx",                           // an empty field
      "Kan\x01" "adas\tCanada\ttranslation\t3\t-1\t0\t0\tx",             // a control character
      "Kan\xC3" "adas\tCanada\ttranslation\t3\t-1\t0\t0\tx",             // not UTF-8
  };
  {
    std::ofstream out(dir_.file("xelregions.txt"), std::ios::binary | std::ios::app);
    for (const char* line : damaged) out << line << "\r\n";
    out << std::string(300, 'K') << "\tCanada\ttranslation\t3\t-1\t0\t0\tx\n";  // a name too long
    out << "Kanadas\tCanada\ttranslation\t3\t-1\t0\t0\t" << std::string(201, 's') << "\n";  // a source too long
    out << "Kanadas\tCanada\ttranslation\t3\t-1\t0\t0\tgood row\r\n";
    out << "Kanadas\tCanada\ttranslation\t3\t-1\t0";  // cut off at the end
  }
  ASSERT_GE(SetPathsA((dir_.path() + "/").c_str(), ""), 0);
  EXPECT_EQ(Summary(xel::regions::Resolve("Kanadas")), std::vector<std::string>{"3/-1 translation Canada"});
  EXPECT_EQ(xel::regions::Resolve("Kanadas")[0].source, "good row");
  EXPECT_EQ(xel::regions::CountRegions().rows, static_cast<int>(std::size(kRows)) + 1);
  EXPECT_EQ(xel::regions::CountRegions().damaged, static_cast<int>(std::size(damaged)) + 3);
  // The good rows before the damaged ones still answer.
  EXPECT_EQ(Summary(xel::regions::Resolve("Kanada")), std::vector<std::string>{"3/-1 translation Canada"});
}

TEST_F(RegionsTest, AnswersFollowTheLoadedSet) {
  ASSERT_NO_FATAL_FAILURE(Load(true));
  ASSERT_EQ(xel::regions::Resolve("Frankreich").size(), 1u);
  // The same folder loaded again after the table is gone: a new load, a
  // new answer (nothing kept from the earlier one).
  std::remove(dir_.file("xelregions.txt").c_str());
  ASSERT_GE(SetPathsA((dir_.path() + "/").c_str(), ""), 0);
  EXPECT_TRUE(xel::regions::Resolve("Frankreich").empty());
  EXPECT_EQ(xel::regions::Resolve("Bretagne").size(), 1u);
  // A folder without a set: nothing.
  xeltest::TempDir empty;
  SetPathsA((empty.path() + "/").c_str(), "");
  EXPECT_TRUE(xel::regions::Resolve("Bretagne").empty());
}

}  // namespace

// The C interface's list of the territories a text names.
namespace {

TEST_F(RegionsTest, TheCInterfaceListsTheTargetsWithTheirNames) {
  XelRegionTarget none[1] = {};
  none[0].size = sizeof(XelRegionTarget);
  EXPECT_EQ(xel_region_targets("Kanada", none, 1), XEL_NO_DATA_SET);
  ASSERT_NO_FATAL_FAILURE(Load(true));
  XelRegionTarget out[4] = {};
  out[0].size = sizeof(XelRegionTarget);
  ASSERT_EQ(xel_region_targets("nouvelle-france", out, 4), 3);
  EXPECT_EQ(out[0].countryIndex, kCanada);
  EXPECT_EQ(out[0].county, 2);
  EXPECT_STREQ(out[0].country, "Canada");
  EXPECT_STREQ(out[0].countyName, "Quebec");
  EXPECT_STREQ(out[0].named, "New France");
  EXPECT_EQ(out[0].kind, XEL_REGION_HISTORIC_STATE);
  EXPECT_EQ(out[0].fromYear, 1534);
  EXPECT_EQ(out[0].toYear, 1763);
  EXPECT_STREQ(out[0].source, "test row");
  EXPECT_EQ(out[1].county, 1);
  EXPECT_STREQ(out[1].countyName, "Ontario");
  EXPECT_EQ(out[2].countryIndex, kIllinois);
  EXPECT_EQ(out[2].county, -1);
  EXPECT_STREQ(out[2].countyName, "");
  EXPECT_STREQ(out[2].country, "Illinois");

  struct Case {
    const char* text;
    int kind;
  };
  for (const Case& c : {Case{"Frankreich", XEL_REGION_TRANSLATION}, Case{"Illinois Country", XEL_REGION_HISTORIC_DIVISION},
                        Case{"Québec", XEL_REGION_DIVISION}}) {
    XelRegionTarget one[1] = {};
    one[0].size = sizeof(XelRegionTarget);
    EXPECT_GE(xel_region_targets(c.text, one, 1), 1) << c.text;
    EXPECT_EQ(one[0].kind, c.kind) << c.text;
  }
  EXPECT_EQ(xel_region_targets("Atlantis", out, 4), 0);
}

TEST_F(RegionsTest, TheCInterfaceWritesNoMoreThanItIsGiven) {
  ASSERT_NO_FATAL_FAILURE(Load(true));
  // A larger stride than the library's struct: the caller's own layout.
  struct Wider {
    XelRegionTarget target;
    char after[16];
  };
  Wider out[3];
  std::memset(out, 0x5A, sizeof out);
  out[0].target.size = sizeof(Wider);
  // Three targets, room for two: the count in all, two written.
  ASSERT_EQ(xel_region_targets("Nouvelle-France", &out[0].target, 2), 3);
  EXPECT_EQ(out[1].target.size, sizeof(Wider));
  EXPECT_EQ(out[1].target.county, 1);
  for (const Wider& w : out) {
    for (char c : w.after) EXPECT_EQ(c, 0x5A);
  }
  EXPECT_EQ(out[2].target.countryIndex, 0x5A5A5A5A);
  // Capacity 0 only counts.
  EXPECT_EQ(xel_region_targets("Nouvelle-France", nullptr, 0), 3);
  struct Refused {
    const char* text;
    unsigned int size;
    int capacity;
    int result;
  };
  const std::string tooLong(256, 'a');
  const Refused refused[] = {
      {"Kanada", sizeof(XelRegionTarget) - 1, 1, XEL_OUT_OF_RANGE},
      {"Kanada", sizeof(XelRegionTarget), -1, XEL_OUT_OF_RANGE},
      {"Kan\xC3", sizeof(XelRegionTarget), 1, XEL_BAD_TEXT},
      {tooLong.c_str(), sizeof(XelRegionTarget), 1, XEL_TEXT_TOO_LONG},
  };
  for (const Refused& r : refused) {
    XelRegionTarget one[1] = {};
    one[0].size = r.size;
    EXPECT_EQ(xel_region_targets(r.text, one, r.capacity), r.result) << r.text;
  }
  EXPECT_EQ(xel_region_targets("Kanada", nullptr, 1), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_region_targets(nullptr, nullptr, 0), 0);
  EXPECT_EQ(xel_region_targets(std::string(255, 'a').c_str(), nullptr, 0), 0);
}

}  // namespace
