// The current-format loader and the SetPathsA sequence around it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cities/collation.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "timezones/time_tables.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

using xel::State;
using xelw::DataSet;
using xelw::Source;
using xeltest::TempDir;

class CurrentLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No installed data set may be found behind the test's back.
    unsetenv("XELATLAS_WINDOWS_DIR");
    unsetenv("XELATLAS_COMMON_FILES_DIR");
    unsetenv("XELATLAS_DRIVE_ROOT");
    xel::ResetZezuvState();
  }
  void TearDown() override { xel::ResetZezuvState(); }
};

std::uint32_t U32At(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8) |
         (static_cast<unsigned char>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24);
}

std::int16_t I16At(const std::string& b, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

void PutI16(std::string* b, std::size_t at, int v) {
  (*b)[at] = static_cast<char>(v & 0xFF);
  (*b)[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutI32(std::string* b, std::size_t at, std::int32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
}

// Offset of directory record `record` in a city file written by the writer.
std::size_t DirectoryRecordOffset(const std::string& file, int record) {
  std::size_t at = 14;
  for (int r = 0; r < record; ++r) {
    at += 1 + static_cast<unsigned char>(file[at]) + 1;
    at += 1 + static_cast<unsigned char>(file[at]) + 1;
    at += 14;
  }
  return at;
}

// Offset of the numeric fields (county count first) of the directory record at recordAt.
std::size_t NumbersOffset(const std::string& file, std::size_t recordAt) {
  std::size_t at = recordAt + 1 + static_cast<unsigned char>(file[recordAt]) + 1;
  return at + 1 + static_cast<unsigned char>(file[at]) + 1;
}

// Offset of the 16-bit country field of alternate `k` in "xelia.dat".
std::size_t AlternateCountryOffset(const std::string& file, int directoryRecords, int k) {
  std::size_t at = DirectoryRecordOffset(file, directoryRecords);
  for (int r = 0;; ++r) {
    at += 1 + static_cast<unsigned char>(file[at]) + 1;
    at += 1 + static_cast<unsigned char>(file[at]) + 1;
    if (r == k) return at;
    at += 2;
  }
}

xelw::Country Generated(const std::string& abbrev, Source source, int cities) {
  xelw::Country c;
  c.name = "Country " + abbrev;
  c.abbrev = abbrev;
  c.source = source;
  for (int k = 0; k < cities; ++k) {
    xelw::City city;
    city.name = "City" + std::string(1, static_cast<char>('A' + k % 26)) + std::to_string(k);
    c.cities.push_back(city);
  }
  return c;
}

// us US entries "U0".. and international entries "I0".., one city each.
DataSet GeneratedSet(int us, int international) {
  DataSet set;
  for (int k = 0; k < us; ++k) set.countries.push_back(Generated("U" + std::to_string(k), Source::Us, 1));
  for (int k = 0; k < international; ++k)
    set.countries.push_back(Generated("I" + std::to_string(k), Source::International, 1));
  set.timeTables = xeltest::SmallTimeTables();
  return set;
}

TEST_F(CurrentLoaderTest, LoadsTheCatalogueOfASmallSet) {
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir), 20);
  const xel::ZezuvState& s = State();
  ASSERT_EQ(s.countryCount, 6);
  EXPECT_EQ(s.usCountryCount, 3);
  const char* names[] = {"Illinois", "Missouri", "District of Columbia", "Canada", "Mexico", "France"};
  const char* abbrevs[] = {"IL", "MO", "DC", "CDN", "MEX", "F"};
  const int cities[] = {6, 2, 1, 3, 3, 3};
  const int counties[] = {4, 2, 0, 2, 3, 0};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_STREQ(s.countries[i].name, names[i]);
    EXPECT_STREQ(s.countries[i].abbrev, abbrevs[i]);
    EXPECT_EQ(s.countries[i].fileKind, i < 3 ? xel::kUsFile : xel::kInternationalFile);
    EXPECT_EQ(s.countries[i].cityCount, cities[i]);
    EXPECT_EQ(s.countries[i].firstCounty, 1);
    EXPECT_EQ(s.countries[i].lastCounty, counties[i]);
  }
  EXPECT_EQ(s.mexicoCountry, 4);
  ASSERT_EQ(s.alternateCount, 2);
  EXPECT_STREQ(s.alternates[0].name, "United Mexican States");
  EXPECT_STREQ(s.alternates[0].abbrev, "MX");
  EXPECT_EQ(s.alternates[0].countryIndex, 4);
  EXPECT_STREQ(s.alternates[1].name, "Republique Francaise");
  EXPECT_EQ(s.alternates[1].countryIndex, 5);
  EXPECT_STREQ(s.revisionDate, "20261216");
  EXPECT_EQ(s.foldTable, xel::ansiFoldTable);
  EXPECT_EQ(s.currentCountry, -1);
  ASSERT_NE(s.cityOffsetTable, nullptr);
  EXPECT_EQ(s.cityOffsetTableLength, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.cityOffsetTable[i], 0);
  EXPECT_TRUE(xel::TimeTablesPresent());
  EXPECT_NE(s.files[xel::kUsFile], nullptr);
  EXPECT_NE(s.files[xel::kInternationalFile], nullptr);
  EXPECT_EQ(s.files[xel::kInternationalHospitals], nullptr);
  EXPECT_EQ(s.files[xel::kUsHospitals], nullptr);
}

// The offsets of the directory lead to the city-offset list, the records and
// the county section that the writer laid out.
TEST_F(CurrentLoaderTest, DirectoryOffsetsReachListsRecordsAndCounties) {
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir), 20);
  const xel::ZezuvState& s = State();
  std::string intl = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  const xel::CountryEntry& mexico = s.countries[4];
  std::uint32_t previousEnd = 0;
  const char* expected[] = {"Ciudad de M\xE9xico", "Guadalajara", "Monterrey"};
  for (int c = 0; c < 3; ++c) {
    std::uint32_t record = U32At(intl, static_cast<std::size_t>(mexico.cityTableOffset) + 4 * c);
    if (c > 0) {
      EXPECT_EQ(record, previousEnd) << "records lie in list order";
    }
    std::size_t len = static_cast<unsigned char>(intl[record]);
    EXPECT_EQ(intl.substr(record + 1, len), expected[c]);
    EXPECT_EQ(intl[record + 1 + len], '\0');
    previousEnd = static_cast<std::uint32_t>(record + len + 17);
  }
  std::size_t county = static_cast<std::size_t>(mexico.countySectionOffset);
  EXPECT_EQ(static_cast<unsigned char>(intl[county]), 14);
  EXPECT_EQ(intl.substr(county + 3, static_cast<unsigned char>(intl[county + 2])), "Jalisco");
}

TEST_F(CurrentLoaderTest, UsEntriesComeFirstAndInternationalFollow) {
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(GeneratedSet(60, 200), dir), 20);
  const xel::ZezuvState& s = State();
  EXPECT_EQ(s.usCountryCount, 60);
  ASSERT_EQ(s.countryCount, 260);
  for (int i = 0; i < 260; ++i) {
    ASSERT_EQ(s.countries[i].fileKind, i < 60 ? xel::kUsFile : xel::kInternationalFile) << i;
  }
  EXPECT_STREQ(s.countries[59].abbrev, "U59");
  EXPECT_STREQ(s.countries[60].abbrev, "I0");
  EXPECT_STREQ(s.countries[259].abbrev, "I199");
}

// An international "PR" after the first international position is dropped;
// later entries and the alternates that name them move down by one. An
// alternate naming the dropped record itself stands for nothing and is
// skipped (it must not be handed the entry before it).
TEST_F(CurrentLoaderTest, DropsInternationalPrAndShiftsAlternates) {
  DataSet set = GeneratedSet(60, 200);
  set.countries[60 + 150] = Generated("PR", Source::International, 9);  // largest city count of the set
  set.countries[0].abbrev = "PR";                                          // US "PR" is kept
  for (int stored : {0, 149, 150, 151, 199}) set.alternates.push_back({"Alt" + std::to_string(stored), "A", 60 + stored});
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
  const xel::ZezuvState& s = State();
  ASSERT_EQ(s.countryCount, 259);
  EXPECT_STREQ(s.countries[0].abbrev, "PR");
  EXPECT_STREQ(s.countries[60 + 149].abbrev, "I149");
  EXPECT_STREQ(s.countries[60 + 150].abbrev, "I151");
  EXPECT_STREQ(s.countries[258].abbrev, "I199");
  ASSERT_EQ(s.alternateCount, 4);
  EXPECT_STREQ(s.alternates[0].name, "Alt0");
  EXPECT_EQ(s.alternates[0].countryIndex, 60);
  EXPECT_STREQ(s.alternates[1].name, "Alt149");
  EXPECT_EQ(s.alternates[1].countryIndex, 60 + 149);
  EXPECT_STREQ(s.alternates[2].name, "Alt151");
  EXPECT_EQ(s.alternates[2].countryIndex, 60 + 150);
  EXPECT_STREQ(s.alternates[3].name, "Alt199");
  EXPECT_EQ(s.alternates[3].countryIndex, 258);
  // The dropped record still sizes the offset table.
  EXPECT_EQ(s.cityOffsetTableLength, 9);
}

TEST_F(CurrentLoaderTest, KeepsPrInTheFirstInternationalPosition) {
  DataSet set = GeneratedSet(2, 3);
  set.countries[2].abbrev = "PR";
  set.countries[3].abbrev = "X";
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
  ASSERT_EQ(State().countryCount, 5);
  EXPECT_STREQ(State().countries[2].abbrev, "PR");
}

// 60 + 300 records keep the first 350; the alternates behind the unread rest
// of the international directory are still found.
TEST_F(CurrentLoaderTest, CapsTheCatalogueAt350) {
  DataSet set = GeneratedSet(60, 300);
  set.alternates.push_back({"Early", "E", 60 + 10});
  set.alternates.push_back({"Cut", "C", 60 + 295});
  set.alternates.push_back({"Late", "L", 60 + 289});
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
  const xel::ZezuvState& s = State();
  EXPECT_EQ(s.countryCount, xel::kMaxCountries);
  EXPECT_EQ(s.usCountryCount, 60);
  EXPECT_STREQ(s.countries[349].abbrev, "I289");
  ASSERT_EQ(s.alternateCount, 2);
  EXPECT_EQ(s.alternates[0].countryIndex, 70);
  EXPECT_STREQ(s.alternates[1].name, "Late");
  EXPECT_EQ(s.alternates[1].countryIndex, 349);
}

TEST_F(CurrentLoaderTest, MoreThan350UsRecordsLeaveNoInternationalEntries) {
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(GeneratedSet(360, 5), dir), 20);
  EXPECT_EQ(State().countryCount, 350);
  EXPECT_EQ(State().usCountryCount, 350);
  EXPECT_EQ(State().countries[349].fileKind, xel::kUsFile);
}

TEST_F(CurrentLoaderTest, ReadsAtMost350Alternates) {
  DataSet set = GeneratedSet(1, 2);
  for (int k = 0; k < 400; ++k) set.alternates.push_back({"Alt" + std::to_string(k), "A", 1 + k % 2});
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
  ASSERT_EQ(State().alternateCount, xel::kMaxAlternates);
  EXPECT_STREQ(State().alternates[349].name, "Alt349");
  EXPECT_EQ(State().alternates[349].countryIndex, 2);
}

// Alternates whose index falls outside the catalogue are skipped and the
// rest stay packed in file order; a US entry is reached by a negative position.
TEST_F(CurrentLoaderTest, SkipsAlternatesOutsideTheCatalogue) {
  DataSet set = xeltest::SmallUsAndWorld();
  set.alternates.push_back({"Land of Lincoln", "LL", 0});
  set.alternates.push_back({"Hexagone", "HEX", 5});
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set, dir));
  std::string intl = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  EXPECT_EQ(I16At(intl, AlternateCountryOffset(intl, 3, 2)), -3);
  PutI16(&intl, AlternateCountryOffset(intl, 3, 0), 3);    // index 6 = countryCount
  PutI16(&intl, AlternateCountryOffset(intl, 3, 1), -4);   // index -1
  xeltest::WriteFileBytes(dir.file("xelia.dat"), intl);
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  const xel::ZezuvState& s = State();
  ASSERT_EQ(s.alternateCount, 2);
  EXPECT_STREQ(s.alternates[0].name, "Land of Lincoln");
  EXPECT_EQ(s.alternates[0].countryIndex, 0);
  EXPECT_STREQ(s.alternates[1].name, "Hexagone");
  EXPECT_EQ(s.alternates[1].countryIndex, 5);
}

struct RevisionCase {
  const char* us;
  const char* international;
  const char* timeTables;
  const char* expected;
};

TEST_F(CurrentLoaderTest, ChoosesTheHighestRevisionEarliestOnTies) {
  const RevisionCase cases[] = {
      {"20200101", "20250505", "20230303", "20250505"},
      {"20200101", "20210101", "20250505", "20250505"},
      {"20200101", "20200101", "20200101", "20200101"},
      {"20250505", "20200101", "20210101", "20250505"},
      {"00000001", "  200001", "00100000", "  200001"},  // blanks before the digits are skipped
      {"ABCDEFGH", "00000000", "-0000001", "ABCDEFGH"},  // the US text stands unless beaten
  };
  for (const RevisionCase& c : cases) {
    SCOPED_TRACE(c.expected);
    DataSet set = xeltest::SmallUsAndWorld();
    set.usRevision = c.us;
    set.internationalRevision = c.international;
    set.timeTableRevision = c.timeTables;
    TempDir dir;
    ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
    EXPECT_STREQ(State().revisionDate, c.expected);
    char out[9];
    GetRevDateA(out);
    EXPECT_STREQ(out, c.expected);
  }
}

TEST_F(CurrentLoaderTest, UsVersionWordBecomesTheFormat) {
  DataSet set = xeltest::SmallUsAndWorld();
  set.version = 21;
  TempDir dir;
  EXPECT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 21);
  EXPECT_EQ(State().formatVersion, 21);
}

// A word below 20 would turn every reader to the legacy layout, and 0 would
// report a loaded set as none found: the format stays 20.
TEST_F(CurrentLoaderTest, VersionWordBelowTwentyKeepsTheCurrentFormat) {
  for (int version : {0, 10, 19, -21}) {
    SCOPED_TRACE(version);
    DataSet set = xeltest::SmallUsAndWorld();
    set.version = version;
    TempDir dir;
    EXPECT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
    EXPECT_EQ(State().countryCount, 6);
  }
}

TEST_F(CurrentLoaderTest, MexicoIsFoundOnlyByItsExactName) {
  DataSet set = xeltest::SmallUsAndWorld();
  set.countries[4].name = "MEXICO";
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
  EXPECT_EQ(State().mexicoCountry, -1);
}

TEST_F(CurrentLoaderTest, MissingUsFileStartsWithInternationalEntries) {
  DataSet set = xeltest::SmallUsAndWorld();
  set.version = 21;
  set.usRevision = "20991231";
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set, dir));
  std::remove(dir.file("xelua.dat").c_str());
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  const xel::ZezuvState& s = State();
  EXPECT_EQ(s.usCountryCount, 0);
  ASSERT_EQ(s.countryCount, 3);
  EXPECT_STREQ(s.countries[0].name, "Canada");
  EXPECT_EQ(s.countries[0].fileKind, xel::kInternationalFile);
  EXPECT_EQ(s.mexicoCountry, 1);
  ASSERT_EQ(s.alternateCount, 2);
  EXPECT_EQ(s.alternates[0].countryIndex, 1);
  EXPECT_EQ(s.files[xel::kUsFile], nullptr);
  EXPECT_STREQ(s.revisionDate, "20261216");
}

TEST_F(CurrentLoaderTest, MissingInternationalFileLeavesUsEntriesOnly) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), dir));
  std::remove(dir.file("xelia.dat").c_str());
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  EXPECT_EQ(State().countryCount, 3);
  EXPECT_EQ(State().usCountryCount, 3);
  EXPECT_EQ(State().alternateCount, 0);
  EXPECT_EQ(State().mexicoCountry, -1);
}

TEST_F(CurrentLoaderTest, MissingTimeTablesStillAllocateTheOffsetTable) {
  DataSet set = xeltest::SmallUsAndWorld();
  set.writeTimeTables = false;
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
  EXPECT_EQ(State().countryCount, 6);
  EXPECT_FALSE(xel::TimeTablesPresent());
  EXPECT_EQ(State().changeCount, 0);
  EXPECT_NE(State().cityOffsetTable, nullptr);
}

TEST_F(CurrentLoaderTest, EmptyDirectoriesReadNothingFurther) {
  DataSet set;  // no countries at all
  set.timeTables = xeltest::SmallTimeTables();
  set.version = 22;
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 22);
  EXPECT_EQ(State().countryCount, 0);
  EXPECT_EQ(State().alternateCount, 0);
  EXPECT_FALSE(xel::TimeTablesPresent());
  EXPECT_EQ(State().cityOffsetTable, nullptr);
}

// ---- Damaged files: whatever the bytes, the loader stays inside its arrays
// and leaves counts that match what it kept.

TEST_F(CurrentLoaderTest, TruncatedHeaderContributesNothing) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), dir));
  std::string intl = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  xeltest::WriteFileBytes(dir.file("xelia.dat"), intl.substr(0, 11));
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  EXPECT_EQ(State().countryCount, 3);
  EXPECT_EQ(State().alternateCount, 0);
}

TEST_F(CurrentLoaderTest, ShortUsDirectoryKeepsWhatWasReadAndTheInternationalEntries) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), dir));
  std::string us = xeltest::ReadFileBytes(dir.file("xelua.dat"));
  xeltest::WriteFileBytes(dir.file("xelua.dat"), us.substr(0, DirectoryRecordOffset(us, 1) + 5));
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  const xel::ZezuvState& s = State();
  EXPECT_EQ(s.usCountryCount, 1);
  ASSERT_EQ(s.countryCount, 4);
  EXPECT_STREQ(s.countries[0].name, "Illinois");
  EXPECT_EQ(s.countries[0].cityCount, 0) << "its city list lies beyond the cut";
  EXPECT_STREQ(s.countries[1].name, "Canada");
  EXPECT_EQ(s.mexicoCountry, 2);
  ASSERT_EQ(s.alternateCount, 2);
  EXPECT_EQ(s.alternates[0].countryIndex, 2);
}

TEST_F(CurrentLoaderTest, HugeCountsEndAtTheEndOfTheFile) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), dir));
  std::string intl = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  intl = intl.substr(0, AlternateCountryOffset(intl, 3, 0) + 2);  // directory and one alternate
  PutI16(&intl, 10, 32767);
  xeltest::WriteFileBytes(dir.file("xelia.dat"), intl);
  std::string us = xeltest::ReadFileBytes(dir.file("xelua.dat"));
  PutI16(&us, 10, 32767);
  xeltest::WriteFileBytes(dir.file("xelua.dat"), us);
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  const xel::ZezuvState& s = State();
  // What follows the real records is read as records until a file ends;
  // the counts stay consistent with the entries kept.
  ASSERT_GE(s.usCountryCount, 3);
  ASSERT_LE(s.countryCount, xel::kMaxCountries);
  ASSERT_GE(s.countryCount, s.usCountryCount + 3);
  for (int i = 0; i < s.countryCount; ++i) {
    EXPECT_EQ(s.countries[i].fileKind, i < s.usCountryCount ? xel::kUsFile : xel::kInternationalFile);
    EXPECT_LT(std::strlen(s.countries[i].name), sizeof s.countries[i].name);
    EXPECT_GE(s.countries[i].cityCount, 0);
    EXPECT_LE(s.countries[i].cityCount, s.cityOffsetTableLength);
  }
  EXPECT_STREQ(s.countries[2].name, "District of Columbia");
  EXPECT_STREQ(s.countries[s.usCountryCount + 2].name, "France");
  EXPECT_EQ(s.alternateCount, 0) << "the directory did not end where the file said";
}

TEST_F(CurrentLoaderTest, CityCountsAreBoundedByTheFile) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), dir));
  std::string us = xeltest::ReadFileBytes(dir.file("xelua.dat"));
  std::size_t n0 = NumbersOffset(us, DirectoryRecordOffset(us, 0));
  std::size_t n1 = NumbersOffset(us, DirectoryRecordOffset(us, 1));
  std::size_t n2 = NumbersOffset(us, DirectoryRecordOffset(us, 2));
  PutI32(&us, n0 + 6, 0x7FFFFFFF);   // Illinois: city count
  PutI32(&us, n1 + 6, -5);           // Missouri: negative city count
  PutI16(&us, n1, -3);               // Missouri: negative county count
  PutI32(&us, n2 + 10, 0x7FFFFFF0);  // DC: city list far past the end
  xeltest::WriteFileBytes(dir.file("xelua.dat"), us);
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  const xel::ZezuvState& s = State();
  ASSERT_EQ(s.countryCount, 6);
  EXPECT_GT(s.countries[0].cityCount, 6);
  EXPECT_LE(static_cast<std::int64_t>(s.countries[0].cityTableOffset) + 4LL * s.countries[0].cityCount,
            static_cast<std::int64_t>(us.size()));
  EXPECT_EQ(s.countries[1].cityCount, 0);
  EXPECT_EQ(s.countries[1].lastCounty, 0);
  EXPECT_EQ(s.countries[2].cityCount, 0);
  EXPECT_EQ(s.cityOffsetTableLength, s.countries[0].cityCount);
}

// A length byte beyond the field is cut to the field, and the records after
// it are still read from the right place.
TEST_F(CurrentLoaderTest, OverlongTextIsCutAndTheFollowingRecordsStayAligned) {
  DataSet set = xeltest::SmallUsAndWorld();
  set.countries[3].name = std::string(60, 'N');
  set.countries[3].abbrev = "ABCDEF";
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set, dir));
  std::string intl = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  std::size_t r0 = DirectoryRecordOffset(intl, 0);
  // Abbreviation stored with 9 characters, name with 200.
  intl.insert(r0 + 1 + 6, "GHI");
  intl[r0] = 9;
  std::size_t nameAt = r0 + 1 + 9 + 1;
  intl.insert(nameAt + 1 + 60, std::string(140, 'M'));
  intl[nameAt] = static_cast<char>(200);
  xeltest::WriteFileBytes(dir.file("xelia.dat"), intl);
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  const xel::ZezuvState& s = State();
  ASSERT_EQ(s.countryCount, 6);
  EXPECT_STREQ(s.countries[3].abbrev, "ABCDEF");
  EXPECT_EQ(std::string(s.countries[3].name), std::string(60, 'N'));
  EXPECT_EQ(s.countries[3].lastCounty, 2);
  EXPECT_STREQ(s.countries[4].name, "Mexico");
  EXPECT_STREQ(s.countries[5].name, "France");
  EXPECT_EQ(s.alternateCount, 2);
}

TEST_F(CurrentLoaderTest, ShortInternationalDirectoryDropsTheAlternates) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), dir));
  std::string intl = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  xeltest::WriteFileBytes(dir.file("xelia.dat"), intl.substr(0, DirectoryRecordOffset(intl, 2) + 3));
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  EXPECT_EQ(State().countryCount, 5);
  EXPECT_EQ(State().mexicoCountry, 4);
  EXPECT_EQ(State().alternateCount, 0);
}

// ---- SetPathsA around the loader.

TEST_F(CurrentLoaderTest, DirectoryWithoutClosingBackslashLoadsTheSame) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), dir));
  ASSERT_EQ(SetPathsA(dir.path().c_str(), ""), 20);
  EXPECT_EQ(State().countryCount, 6);
  EXPECT_EQ(State().alternateCount, 2);
  EXPECT_TRUE(xel::TimeTablesPresent());
}

TEST_F(CurrentLoaderTest, EmptyTextsLookInTheCurrentDirectory) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), dir));
  std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  int format = SetPathsA("", "");
  int countries = State().countryCount;
  bool tables = xel::TimeTablesPresent();
  std::filesystem::current_path(previous);
  EXPECT_EQ(format, 20);
  EXPECT_EQ(countries, 6);
  EXPECT_TRUE(tables);
}

TEST_F(CurrentLoaderTest, PersonalAtlasFileAloneSelectsTheCurrentFormat) {
  TempDir dir;
  xeltest::WriteFileBytes(dir.file("xelpa.dat"), "");
  State().formatVersion = 10;
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  const xel::ZezuvState& s = State();
  EXPECT_EQ(s.usCountryCount, 0);
  for (int i = 0; i < s.countryCount; ++i) EXPECT_EQ(s.countries[i].fileKind, xel::kPersonalAtlas);
  EXPECT_LE(s.countryCount, 1);
  EXPECT_EQ(s.files[xel::kUsFile], nullptr);
  EXPECT_EQ(s.files[xel::kInternationalFile], nullptr);
}

TEST_F(CurrentLoaderTest, SecondSetPathsReleasesTheFirstSetAndKeepsSettings) {
  TempDir first, second;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), first), 20);
  xel::ZezuvState& s = State();
  s.currentCountry = 2;
  s.dupReturnFlag = 1;
  s.halfHourDst = 1;
  s.soundexSessions = new xel::SoundexSession{};
  DataSet other = xeltest::SmallUsAndWorld();
  other.countries.erase(other.countries.begin(), other.countries.begin() + 3);
  for (auto& a : other.alternates) a.country -= 3;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(other, second));
  std::remove(second.file("xelua.dat").c_str());
  ASSERT_EQ(SetPathsA(second.dir().c_str(), ""), 20);
  EXPECT_EQ(s.currentCountry, -1);
  EXPECT_EQ(s.files[xel::kUsFile], nullptr);
  EXPECT_EQ(s.soundexSessions, nullptr);
  EXPECT_EQ(s.dupReturnFlag, 1);
  EXPECT_EQ(s.halfHourDst, 1);
  EXPECT_EQ(s.countryCount, 3);
}

TEST_F(CurrentLoaderTest, NothingFoundAnswersZeroAndKeepsTheRevision) {
  TempDir loaded, empty;
  DataSet set = xeltest::SmallUsAndWorld();
  set.version = 21;
  set.usRevision = set.internationalRevision = set.timeTableRevision = "20240229";
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, loaded), 21);
  EXPECT_EQ(SetPathsA(empty.dir().c_str(), ""), 0);
  const xel::ZezuvState& s = State();
  EXPECT_EQ(s.countryCount, 0);
  EXPECT_EQ(s.alternateCount, 0);
  EXPECT_EQ(s.currentCountry, -1);
  EXPECT_EQ(s.mexicoCountry, -1);
  EXPECT_STREQ(s.personalPath, "");
  EXPECT_EQ(s.formatVersion, 21);
  EXPECT_FALSE(xel::TimeTablesPresent());
  EXPECT_EQ(s.cityOffsetTable, nullptr);
  for (const auto& f : s.files) EXPECT_EQ(f, nullptr);
  char out[9];
  GetRevDateA(out);
  EXPECT_STREQ(out, "20240229");
}

TEST_F(CurrentLoaderTest, OverlongDirectoryIsNoDataSet) {
  std::string longDir(300, 'a');
  EXPECT_EQ(SetPathsA(longDir.c_str(), ""), 0);
  EXPECT_EQ(State().countryCount, 0);
}

}  // namespace
