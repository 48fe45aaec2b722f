// "othernames.dat" pinned byte for byte: the other names of one catalogue
// entry, spelled out below. The writer must give exactly these bytes (an
// entry without other names gets no record) and the library must read them
// back as the main names of those records.
#include <gtest/gtest.h>

#include <string>

#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/hex_bytes.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

using xeltest::HexBytes;
using xeltest::MakeCity;
using xeltest::MakeCountry;

// Entry 1's cities 1 and 3 are other names of cities 0 and 2.
const char* const kOtherNames =
    "'XELOTH2' 00  '20261216'  01 00 00 00"       // magic text, the set's revision, 1 directory record
    " 01 00 00 00  00 00 00 00  02 00 00 00"      // entry 1: 2 bytes of 0, pairs from 0, 2 pairs
    " 01 00 00 00  00 00 00 00"                   // city 1 -> city 0
    " 03 00 00 00  02 00 00 00";                  // city 3 -> city 2

class OtherNamesFormatTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }
};

TEST_F(OtherNamesFormatTest, WriterGivesTheSpelledOutBytes) {
  xeltest::TempDir dir;
  std::string error;
  ASSERT_TRUE(xelw::WriteOtherNames({xelw::OtherNames{0, {}}, xelw::OtherNames{1, {{1, 0}, {3, 2}}}}, "20261216",
                                    dir.path(), &error))
      << error;
  EXPECT_EQ(xeltest::ReadFileBytes(dir.file("othernames.dat")), HexBytes(kOtherNames));
}

xelw::DataSet TwoEntries() {
  xelw::DataSet set;
  set.countries.push_back(MakeCountry("Alpha", "A", xelw::Source::International, {},
                                      {MakeCity("Ames", 0, 0, 1000, 1000, 51, 0)}));
  set.countries.push_back(MakeCountry("Beta", "B", xelw::Source::International, {},
                                      {MakeCity("Ames", 0, 0, 2000, 2000, 51, 0), MakeCity("Bree", 0, 0, 2000, 2000, 51, 0),
                                       MakeCity("Cora", 0, 0, 3000, 3000, 51, 0), MakeCity("Dale", 0, 0, 3000, 3000, 51, 0)}));
  set.timeTables = xeltest::SmallTimeTables();
  return set;
}

TEST_F(OtherNamesFormatTest, LibraryReadsTheSpelledOutBytes) {
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(TwoEntries(), dir));
  xeltest::WriteFileBytes(dir.file("othernames.dat"), HexBytes(kOtherNames));
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);

  struct Case {
    int country, city, main;
  };
  for (const Case& c : {Case{1, 0, -1}, Case{1, 1, 0}, Case{1, 2, -1}, Case{1, 3, 2}, Case{0, 0, -1}}) {
    EXPECT_EQ(xel::answers::MainNameOf(c.country, c.city), c.main) << c.country << " " << c.city;
  }
  EXPECT_EQ(xel::answers::CountSideTables().otherNames, 2);
}

// A file of another build names other records: one of another revision,
// and one of the first version (no revision at all), are left out whole.
TEST_F(OtherNamesFormatTest, FileOfAnotherBuildIsNotRead) {
  const std::string pairs =
      " 01 00 00 00  00 00 00 00  02 00 00 00"
      " 01 00 00 00  00 00 00 00  03 00 00 00  02 00 00 00";
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"another revision", HexBytes("'XELOTH2' 00  '20250101'  01 00 00 00" + pairs)},
      {"revision cut short", HexBytes("'XELOTH2' 00  '2026121' 00  01 00 00 00" + pairs)},
      {"first version, no revision", HexBytes("'XELOTH1' 00  01 00 00 00" + pairs)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xel::ResetZezuvState();
    xeltest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(TwoEntries(), dir));
    xeltest::WriteFileBytes(dir.file("othernames.dat"), c.bytes);
    ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
    EXPECT_EQ(xel::answers::MainNameOf(1, 1), -1);
    EXPECT_EQ(xel::answers::CountSideTables().otherNames, 0);
  }
}

TEST_F(OtherNamesFormatTest, WriterRefusesARevisionThatDoesNotFit) {
  xeltest::TempDir dir;
  for (const char* revision : {"", "202612160"}) {
    std::string error;
    EXPECT_FALSE(xelw::WriteOtherNames({xelw::OtherNames{1, {{1, 0}}}}, revision, dir.path(), &error)) << revision;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
