// The side tables belong to the load that opened them: a later load, even of
// the same folder or one whose blocks land at the same addresses, answers
// from its own tables only, and a folder renamed or replaced after the load
// still answers from the tables it held when it loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using xeltest::TempDir;

// A rank table of the small set's revision: Chicago (entry 0, city 1) with
// the given population.
std::string Ranks(long long population) {
  return "xelatlas ranks 1 20261216\n0\t1\t1\t" + std::to_string(population) + "\n";
}

// The small set with a time index as long as a legacy one (3200
// positions), so that a legacy load of it allocates blocks of the same sizes.
xelw::DataSet SmallSet() {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  set.timeTables.index.resize(3200, 0);
  return set;
}

// Writes the small set and its rank table into folder (created when missing).
void WriteSet(const std::string& folder, long long population) {
  std::filesystem::create_directories(folder);
  std::string error;
  ASSERT_TRUE(xelw::WriteCurrentDataSet(SmallSet(), folder, &error)) << error;
  xeltest::WriteFileBytes(folder + "/xelrank.txt", Ranks(population));
}

int Load(const std::string& folder) { return SetPathsA((folder + "\\").c_str(), ""); }

long long ChicagoPopulation() { return xel::answers::FindRank(0, 1).population; }

class SideTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }
};

TEST_F(SideTablesTest, AReloadOfTheSameFolderAnswersFromItsNewTables) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WriteSet(dir.path(), 111));
  ASSERT_EQ(Load(dir.path()), 20);
  EXPECT_EQ(ChicagoPopulation(), 111);
  xeltest::WriteFileBytes(dir.file("xelrank.txt"), Ranks(222));
  ASSERT_EQ(Load(dir.path()), 20);
  EXPECT_EQ(ChicagoPopulation(), 222);
  std::filesystem::remove(dir.file("xelrank.txt"));
  ASSERT_EQ(Load(dir.path()), 20);
  EXPECT_EQ(ChicagoPopulation(), -1) << "a table the folder no longer holds";
}

// A later load that reads no side tables of its own answers without any,
// whatever its blocks are: a legacy set whose blocks have the sizes of the
// current set's, and a set without places or time tables (no blocks at all,
// like the current set before it) whose only entry is the personal atlas.
TEST_F(SideTablesTest, ALaterLoadWithoutTablesAnswersWithoutTheEarlierOnes) {
  struct Case {
    const char* what;
    bool timeTables;  // of the current set loaded first
    int format;       // of the set loaded next
  };
  for (const Case& c : {Case{"a legacy set", true, 10}, Case{"an empty set and a personal atlas", false, 20}}) {
    SCOPED_TRACE(c.what);
    xel::ResetZezuvState();
    TempDir first, next;
    xelw::DataSet set = SmallSet();
    set.writeTimeTables = c.timeTables;
    std::string error;
    ASSERT_TRUE(xelw::WriteCurrentDataSet(set, first.path(), &error)) << error;
    xeltest::WriteFileBytes(first.file("xelrank.txt"), Ranks(111));
    if (c.format == 10) {
      ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(SmallSet(), next, true));
    } else {
      ASSERT_TRUE(xelw::WriteCurrentDataSet(xelw::DataSet{}, next.path(), &error)) << error;
    }
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      ASSERT_EQ(Load(first.path()), 20);
      EXPECT_EQ(ChicagoPopulation(), 111);
      ASSERT_EQ(Load(next.path()), c.format);
      if (GetCountryCount() == 0) {
        const int fields[5] = {0, 146520, 301560, 50, 4500};
        ASSERT_GT(AddToPersonalA("Home", fields), 0);
      }
      EXPECT_EQ(ChicagoPopulation(), -1);
      EXPECT_EQ(xel::answers::CountSideTables().ranks, 0);
    }
  }
}

TEST_F(SideTablesTest, AFolderRenamedAfterTheLoadAnswersFromItsTables) {
  struct Case {
    const char* what;
    bool askedBeforeRename;  // the tables are then parsed before the rename
  };
  for (const Case& c : {Case{"asked first after the rename", false}, Case{"asked before the rename", true}}) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string loaded = dir.file("atlas"), moved = dir.file("moved");
    ASSERT_NO_FATAL_FAILURE(WriteSet(loaded, 111));
    ASSERT_EQ(Load(loaded), 20);
    if (c.askedBeforeRename) EXPECT_EQ(ChicagoPopulation(), 111);
    std::filesystem::rename(loaded, moved);
    // Another set now stands under the loaded folder's name.
    ASSERT_NO_FATAL_FAILURE(WriteSet(loaded, 999));
    EXPECT_EQ(ChicagoPopulation(), 111);
    EXPECT_EQ(xel::answers::CountSideTables().ranks, 1);
  }
}

}  // namespace
