// The personal atlas: ordered adds, deletes, both file formats, reloads and
// the guarantees that a failed or damaged file never loses places.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "cities/collation.h"
#include "personal/personal_atlas.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using xeltest::ReadFileBytes;
using xeltest::TempDir;
using xeltest::WriteFileBytes;

constexpr int kLegacy = 10;
constexpr int kCurrent = 20;

// What SetPathsA does around the personal atlas for a data set without
// city files: everything released, the format chosen, the atlas loaded.
void LoadPersonalOnly(int format, const std::string& directory) {
  xel::ZezuvState& s = xel::State();
  xel::FreeZezuvData();
  s.countryCount = 0;
  s.usCountryCount = 0;
  s.alternateCount = 0;
  s.mexicoCountry = -1;
  s.currentCountry = -1;
  s.personalPath[0] = '\0';
  s.formatVersion = format;
  s.foldTable = format >= kCurrent ? xel::ansiFoldTable : xel::oemFoldTable;
  xel::LoadPersonalZezuv(directory.c_str());
}

const char* FileName(int format) { return format >= kCurrent ? "xelpa.dat" : "PSLATL.BIN"; }

struct Place {
  std::string name;
  int dupFlag;
  int county;
  int latitude;
  int longitude;
  int code;
  int zone;
  bool operator==(const Place&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Place& p) {
  return os << "{" << p.name << " dup " << p.dupFlag << " county " << p.county << " " << p.latitude << "/"
            << p.longitude << " code " << p.code << " zone " << p.zone << "}";
}

// The places in memory, in order; empty when no personal atlas is loaded.
std::vector<Place> Places() {
  std::vector<Place> out;
  xel::CountryEntry* entry = xel::PersonalEntry();
  if (entry == nullptr) return out;
  for (int i = 0; i < entry->cityCount; ++i) {
    const xel::PersonalRecord& r = *xel::State().personalRecords[i];
    out.push_back({r.name, r.dupFlag, r.county, r.latitude, r.longitude, r.timeTableCode, r.zone});
  }
  return out;
}

int Add(const std::string& name, int field0, int latitude, int longitude, int code = 50, int zone = 5400) {
  int fields[5] = {field0, latitude, longitude, code, zone};
  return AddToPersonalA(name.c_str(), fields);
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const Place& p : Places()) out.push_back(p.name);
  return out;
}

std::string Le16(int v) {
  std::string s(2, '\0');
  s[0] = static_cast<char>(v & 0xFF);
  s[1] = static_cast<char>((v >> 8) & 0xFF);
  return s;
}

std::string Le32(std::int32_t v) {
  std::uint32_t u = static_cast<std::uint32_t>(v);
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
  return s;
}

class PersonalAtlasFormats : public ::testing::TestWithParam<int> {
 protected:
  int format() const { return GetParam(); }
  std::string file() const { return dir_.file(FileName(format())); }
  void Load() { LoadPersonalOnly(format(), dir_.dir()); }
  // Bytes of a file holding no places.
  std::size_t EmptySize() const { return format() >= kCurrent ? 16 : 0; }

  TempDir dir_;
};

INSTANTIATE_TEST_SUITE_P(BothFormats, PersonalAtlasFormats, ::testing::Values(kLegacy, kCurrent),
                         [](const auto& info) { return info.param >= kCurrent ? "Current" : "Legacy"; });

TEST_P(PersonalAtlasFormats, FirstAddCreatesFileAndEntry) {
  Load();
  EXPECT_EQ(xel::State().countryCount, 0);
  EXPECT_EQ(xel::PersonalEntry(), nullptr);
  EXPECT_EQ(std::string(xel::State().personalPath), dir_.dir() + FileName(format()));
  EXPECT_FALSE(std::filesystem::exists(file()));

  EXPECT_EQ(Add("Home", 3, 3600, 7200), 1);
  ASSERT_TRUE(std::filesystem::exists(file()));
  EXPECT_EQ(ReadFileBytes(file()).size(), format() >= kCurrent ? 16u + 4 + 4 + 17 : 36u);
  ASSERT_EQ(xel::State().countryCount, 1);
  const xel::CountryEntry& e = xel::State().countries[0];
  EXPECT_STREQ(e.name, "Personal Zezuv");
  EXPECT_STREQ(e.abbrev, "Prsnl");
  EXPECT_EQ(e.fileKind, xel::kPersonalAtlas);
  EXPECT_EQ(e.cityCount, 1);
  EXPECT_EQ(e.lastCounty - e.firstCounty + 1, 0);
  // No temporary file is left beside the atlas.
  EXPECT_FALSE(std::filesystem::exists(file() + xel::kPersonalTempSuffix));
}

TEST_P(PersonalAtlasFormats, EqualNamesKeepTheirInsertionOrderAndSurviveReload) {
  Load();
  EXPECT_EQ(Add("Alpha", 0, 60, 60), 1);
  EXPECT_EQ(Add("Cedar", 0, 120, 120), 2);
  EXPECT_EQ(Add("Birch", 0, 180, 180), 3);
  EXPECT_EQ(Add("birch", 0, 240, 240), 4);   // equal under the collation: after the first
  EXPECT_EQ(Add("B-I-R-C-H", 0, 300, 300), 5);  // punctuation ignored: still equal
  EXPECT_EQ(Add("Aardvark", 0, 360, 360), 6);
  const std::vector<std::string> expected = {"Aardvark", "Alpha", "Birch", "birch", "B-I-R-C-H", "Cedar"};
  EXPECT_EQ(Names(), expected);
  std::vector<Place> before = Places();
  EXPECT_EQ(before[2].latitude, 180);
  EXPECT_EQ(before[3].latitude, 240);

  Load();
  EXPECT_EQ(Places(), before);
  EXPECT_EQ(xel::State().countries[xel::State().countryCount - 1].cityCount, 6);
}

TEST_P(PersonalAtlasFormats, DeleteByIndexAndByName) {
  Load();
  EXPECT_EQ(DeleteFromPersonalByIndex(0), -2);  // no personal atlas yet
  EXPECT_EQ(DeleteFromPersonalByNameA("Home"), -2);
  Add("New York", 0, 60, 60);
  Add("Boston", 0, 120, 120);
  Add("Chicago", 0, 180, 180);
  Add("\xC9" "cole", 0, 240, 240);  // E acute, Windows-1252 / OEM byte alike

  EXPECT_EQ(DeleteFromPersonalByIndex(-1), -2);
  EXPECT_EQ(DeleteFromPersonalByIndex(4), -2);
  EXPECT_EQ(DeleteFromPersonalByNameA("Denver"), -3);
  // Only ASCII letters fold: the lower-case e acute does not match.
  EXPECT_EQ(DeleteFromPersonalByNameA("\xE9" "COLE"), -3);
  EXPECT_EQ(DeleteFromPersonalByNameA("NewYork"), -3);  // no collation, exact bytes
  EXPECT_EQ(Places().size(), 4u);

  EXPECT_EQ(DeleteFromPersonalByNameA("new york"), 3);
  EXPECT_EQ(DeleteFromPersonalByNameA("\xC9" "COLE"), 2);
  std::vector<std::string> expected = {"Boston", "Chicago"};
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(DeleteFromPersonalByIndex(0), 1);
  expected = {"Chicago"};
  EXPECT_EQ(Names(), expected);

  Load();
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(Places()[0].latitude, 180);
}

TEST_P(PersonalAtlasFormats, DeletingTheLastPlaceLeavesAnEmptyEntryAndFile) {
  Load();
  Add("Only", 0, 60, 60);
  EXPECT_EQ(DeleteFromPersonalByIndex(0), 0);
  ASSERT_NE(xel::PersonalEntry(), nullptr);
  EXPECT_EQ(xel::PersonalEntry()->cityCount, 0);
  std::string bytes = ReadFileBytes(file());
  ASSERT_EQ(bytes.size(), EmptySize());
  if (format() >= kCurrent) {
    EXPECT_EQ(bytes.substr(10), Le16(0) + Le32(16));
  }

  // The empty file loads as an entry with no places; adding writes one place.
  Load();
  ASSERT_NE(xel::PersonalEntry(), nullptr);
  EXPECT_EQ(xel::PersonalEntry()->cityCount, 0);
  EXPECT_EQ(xel::State().countryCount, 1);
  EXPECT_EQ(Add("Again", 0, 60, 60), 1);
  EXPECT_EQ(ReadFileBytes(file()).size(), format() >= kCurrent ? 16u + 4 + 5 + 17 : 36u);
}

// A failed rewrite (-1) leaves the file as it was but keeps the change in
// memory: the host goes on using the places, and the next successful change
// writes them all.
TEST_P(PersonalAtlasFormats, FailedWriteKeepsTheChangeInMemoryAndTheFileUntouched) {
  Load();
  // A directory in the way of the writers' lock file makes every rewrite fail.
  const std::string blocker = file() + xel::kPersonalLockSuffix;
  std::filesystem::create_directory(blocker);
  EXPECT_EQ(Add("Home", 0, 60, 60), -1);
  EXPECT_EQ(Names(), std::vector<std::string>{"Home"});
  EXPECT_EQ(xel::State().countryCount, 1);
  EXPECT_FALSE(std::filesystem::exists(file()));
  std::filesystem::remove(blocker);

  EXPECT_EQ(Add("Work", 0, 120, 120), 2);
  std::string bytes = ReadFileBytes(file());
  std::filesystem::remove(blocker);
  std::filesystem::create_directory(blocker);

  EXPECT_EQ(Add("Cabin", 0, 180, 180), -1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Cabin", "Home", "Work"}));
  EXPECT_EQ(DeleteFromPersonalByIndex(1), -1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Cabin", "Work"}));
  EXPECT_EQ(DeleteFromPersonalByNameA("work"), -1);
  EXPECT_EQ(Names(), std::vector<std::string>{"Cabin"});
  EXPECT_EQ(xel::PersonalEntry()->cityCount, 1);
  EXPECT_EQ(xel::WritePersonalZezuv(1), -1);
  EXPECT_EQ(ReadFileBytes(file()), bytes);

  std::filesystem::remove(blocker);
  EXPECT_EQ(Add("Depot", 0, 240, 240), 2);
  Load();
  EXPECT_EQ(Names(), (std::vector<std::string>{"Cabin", "Depot"}));
}

TEST_P(PersonalAtlasFormats, TruncatedFileLoadsItsWholeRecords) {
  Load();
  Add("Alpha", 0, 60, 60);
  Add("Bravo", 0, 120, 120);
  Add("Charlie", 0, 180, 180);
  std::vector<Place> all = Places();
  std::string bytes = ReadFileBytes(file());

  WriteFileBytes(file(), bytes.substr(0, bytes.size() - 1));
  Load();
  EXPECT_EQ(Places(), std::vector<Place>(all.begin(), all.begin() + 2));
  EXPECT_EQ(xel::PersonalEntry()->cityCount, 2);

  // Cut inside the header or the offset list: nothing whole, an empty entry.
  WriteFileBytes(file(), bytes.substr(0, format() >= kCurrent ? 14 : 35));
  Load();
  ASSERT_NE(xel::PersonalEntry(), nullptr);
  EXPECT_EQ(xel::PersonalEntry()->cityCount, 0);
}

TEST_P(PersonalAtlasFormats, NamesLongerThanSixtyBytesAreCut) {
  Load();
  std::string longName(70, 'x');
  EXPECT_EQ(Add(longName, 0, 60, 60), 1);
  EXPECT_EQ(Names()[0], std::string(60, 'x'));
  // Deleting compares the whole given name: one byte more than the stored
  // name matches nothing, whatever its first 60 bytes are.
  EXPECT_EQ(DeleteFromPersonalByNameA(longName.c_str()), -3);
  EXPECT_EQ(DeleteFromPersonalByNameA((std::string(60, 'x') + "y").c_str()), -3);
  EXPECT_EQ(DeleteFromPersonalByNameA(std::string(60, 'X').c_str()), 0);
}

TEST_P(PersonalAtlasFormats, DirectoryTooLongForAPathGivesNoAtlas) {
  std::string deep = dir_.dir() + std::string(250, 'd') + "\\";
  LoadPersonalOnly(format(), deep);
  EXPECT_STREQ(xel::State().personalPath, "");
  // No file to write: the place lives in memory only.
  EXPECT_EQ(Add("Home", 0, 60, 60), -1);
  EXPECT_EQ(Names(), std::vector<std::string>{"Home"});
  EXPECT_EQ(xel::WritePersonalZezuv(1), -1);
}

TEST_P(PersonalAtlasFormats, FullCatalogueLeavesTheFileAlone) {
  Load();
  Add("Home", 0, 60, 60);
  std::string bytes = ReadFileBytes(file());

  xel::ZezuvState& s = xel::State();
  xel::FreeZezuvData();
  s.countryCount = xel::kMaxCountries;
  for (int i = 0; i < xel::kMaxCountries; ++i) s.countries[i] = xel::CountryEntry{};
  xel::LoadPersonalZezuv(dir_.dir().c_str());
  EXPECT_EQ(s.countryCount, xel::kMaxCountries);
  EXPECT_EQ(xel::PersonalEntry(), nullptr);
  EXPECT_EQ(Add("Cabin", 0, 60, 60), -2);
  EXPECT_EQ(s.countryCount, xel::kMaxCountries);
  EXPECT_EQ(ReadFileBytes(file()), bytes);
}

TEST_P(PersonalAtlasFormats, NullArguments) {
  Load();
  EXPECT_EQ(AddToPersonalA("Home", nullptr), -2);
  int fields[5] = {0, 60, 60, 50, 5400};
  EXPECT_EQ(AddToPersonalA(nullptr, fields), 1);
  EXPECT_EQ(Names()[0], "");
  EXPECT_EQ(DeleteFromPersonalByNameA(nullptr), 0);
}

// fields[0] splits into dupFlag (bits of the thousands) and county.
TEST(PersonalAtlasAdd, FirstFieldSplitsIntoFlagAndCounty) {
  TempDir dir;
  LoadPersonalOnly(kCurrent, dir.dir());
  struct Case {
    int field0, dupFlag, county;
  } cases[] = {{2005, 2, 5}, {4001, 0, 1}, {-1, 0, -1}, {1999, 1, 999}, {3000, 3, 0}};
  for (const Case& c : cases) {
    ASSERT_GT(Add("P", c.field0, 0, 0), 0);
  }
  std::vector<Place> places = Places();  // all equal names: insertion order
  ASSERT_EQ(places.size(), std::size(cases));
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(places[i].dupFlag, cases[i].dupFlag) << cases[i].field0;
    EXPECT_EQ(places[i].county, cases[i].county) << cases[i].field0;
  }
}

TEST(PersonalAtlasHeader, TenCharactersFromVersionAndDate) {
  char out[11] = {};
  xel::FormatPersonalHeader(20, {2004, 3, 5, 10, 0, 0}, out);
  EXPECT_STREQ(out, "2003052004");
  xel::FormatPersonalHeader(21, {2026, 12, 31, 0, 0, 0}, out);
  EXPECT_STREQ(out, "2112312026");
  // A version of more than two digits cannot widen the header.
  xel::FormatPersonalHeader(123, {2026, 12, 31, 0, 0, 0}, out);
  EXPECT_STREQ(out, "1231231202");
}

TEST(PersonalAtlasFile, CurrentFormatBytes) {
  TempDir dir;
  LoadPersonalOnly(kCurrent, dir.dir());
  ASSERT_EQ(Add("Zed", 2005, 146571, -266421, 51, -900), 1);
  ASSERT_EQ(Add("Ab", -1, -3601, 7261, 50, 30000), 2);
  std::string bytes = ReadFileBytes(dir.file("xelpa.dat"));

  // The header is "%2d%02d%02d%4d" of the version and today's date; only
  // its shape is checked here, the text itself in PersonalAtlasHeader.
  ASSERT_GE(bytes.size(), 10u);
  xel::platform::LocalDateTime now = xel::platform::GetLocalDateTime();
  char today[11] = {};
  xel::FormatPersonalHeader(20, now, today);
  EXPECT_EQ(bytes.substr(0, 2), "20");
  EXPECT_EQ(bytes.substr(6, 4), std::string(today + 6, 4));

  std::string expected = Le16(2) + Le32(16) + Le32(24) + Le32(24 + 19) +
                         std::string("\x02" "Ab\0", 4) + std::string(1, '\0') + Le16(-1) + Le32(-3601) +
                         Le32(7261) + Le16(50) + Le16(30000) +
                         std::string("\x03" "Zed\0", 5) + std::string(1, '\x02') + Le16(5) + Le32(146571) +
                         Le32(-266421) + Le16(51) + Le16(-900);
  EXPECT_EQ(bytes.substr(10), expected);
}

TEST(PersonalAtlasFile, LegacyFormatBytes) {
  TempDir dir;
  LoadPersonalOnly(kLegacy, dir.dir());
  ASSERT_EQ(Add("Zed", 2005, 146571, -266421, 51, -900), 1);
  ASSERT_EQ(Add("Ab", -1, -3601, 7261, 50, 30000), 2);
  std::string expected = "Ab" + std::string(22, ' ') + Le16(-1) + Le16(-60) + Le16(121) + Le16(50) +
                         Le16(30000) + Le16(-99) +
                         "Zed" + std::string(21, ' ') + Le16(2005) + Le16(2442) + Le16(-4440) + Le16(51) +
                         Le16(-900) + Le16(5079);
  EXPECT_EQ(ReadFileBytes(dir.file("PSLATL.BIN")), expected);
}

TEST(PersonalAtlasFile, LegacyArithmeticRoundTrips) {
  struct Case {
    int latitude, longitude;
    int latMinutes, lonMinutes, secondsWord;
    int latBack, lonBack;
  } cases[] = {
      {146571, 266421, 2442, 4440, 5121, 146571, 266421},
      {-3601, -7261, -60, -121, -101, -3601, -7261},
      {3601, -7261, 60, -121, 99, 3600, -7161},  // mixed signs lose the seconds' sign
      {0, 0, 0, 0, 0, 0, 0},
      {-59, 59, 0, 0, -5841, -58, -41},
  };
  TempDir dir;
  LoadPersonalOnly(kLegacy, dir.dir());
  // Legacy collation ignores digits: all names are equal and keep their order.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_EQ(Add("P" + std::to_string(i), 1003, cases[i].latitude, cases[i].longitude, 52, -4500),
              static_cast<int>(i) + 1);
  }
  std::string bytes = ReadFileBytes(dir.file("PSLATL.BIN"));
  ASSERT_EQ(bytes.size(), 36 * std::size(cases));
  LoadPersonalOnly(kLegacy, dir.dir());
  std::vector<Place> places = Places();
  ASSERT_EQ(places.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(bytes.substr(36 * i + 24, 12), Le16(1003) + Le16(c.latMinutes) + Le16(c.lonMinutes) + Le16(52) +
                                                  Le16(-4500) + Le16(c.secondsWord));
    EXPECT_EQ(places[i], (Place{"P" + std::to_string(i), 1, 3, c.latBack, c.lonBack, 52, -4500}));
  }
}

TEST(PersonalAtlasFile, LegacySecondsWord9999MeansWholeMinutes) {
  TempDir dir;
  LoadPersonalOnly(kLegacy, dir.dir());
  Add("Home", 0, 146571, 266421);
  std::string bytes = ReadFileBytes(dir.file("PSLATL.BIN"));
  bytes.replace(34, 2, Le16(9999));
  WriteFileBytes(dir.file("PSLATL.BIN"), bytes);
  LoadPersonalOnly(kLegacy, dir.dir());
  ASSERT_EQ(Places().size(), 1u);
  EXPECT_EQ(Places()[0].latitude, 2442 * 60);
  EXPECT_EQ(Places()[0].longitude, 4440 * 60);
}

TEST(PersonalAtlasFile, LegacyNamesKeepTwentyFourBytes) {
  TempDir dir;
  LoadPersonalOnly(kLegacy, dir.dir());
  Add("ABCDEFGHIJKLMNOPQRSTUV  WXYZ12", 0, 60, 60);
  EXPECT_EQ(Names()[0], "ABCDEFGHIJKLMNOPQRSTUV  WXYZ12");
  LoadPersonalOnly(kLegacy, dir.dir());
  EXPECT_EQ(Names()[0], "ABCDEFGHIJKLMNOPQRSTUV");
}

// More places than the atlas can count: the file is neither loaded nor
// overwritten.
TEST(PersonalAtlasFile, OversizedLegacyFileIsLeftAlone) {
  TempDir dir;
  std::string record = "Home" + std::string(20, ' ') + Le16(0) + Le16(1) + Le16(1) + Le16(50) + Le16(0) + Le16(0);
  std::string bytes;
  for (int i = 0; i <= xel::kMaxPersonalPlaces; ++i) bytes += record;
  WriteFileBytes(dir.file("PSLATL.BIN"), bytes);
  LoadPersonalOnly(kLegacy, dir.dir());
  EXPECT_EQ(xel::PersonalEntry(), nullptr);
  EXPECT_EQ(Add("Cabin", 0, 60, 60), -1);
  EXPECT_EQ(ReadFileBytes(dir.file("PSLATL.BIN")).size(), bytes.size());

  // One place fewer loads whole; the atlas is then full.
  WriteFileBytes(dir.file("PSLATL.BIN"), bytes.substr(record.size()));
  LoadPersonalOnly(kLegacy, dir.dir());
  ASSERT_NE(xel::PersonalEntry(), nullptr);
  EXPECT_EQ(xel::PersonalEntry()->cityCount, xel::kMaxPersonalPlaces);
  EXPECT_EQ(Add("Cabin", 0, 60, 60), -2);
}

// Damage to a current file: each case breaks one thing in a three-place
// file and lists the places that still load.
TEST(PersonalAtlasFile, DamagedCurrentFileLoadsWholeRecords) {
  TempDir dir;
  LoadPersonalOnly(kCurrent, dir.dir());
  Add("Alpha", 0, 60, 60);
  Add("Bravo", 0, 120, 120);
  Add("Charlie", 0, 180, 180);
  const std::string good = ReadFileBytes(dir.file("xelpa.dat"));
  // Records at 28 (Alpha, 22 bytes), 50 (Bravo, 22), 72 (Charlie, 24); size 96.
  ASSERT_EQ(good.size(), 96u);

  struct Case {
    const char* what;
    std::size_t at;
    std::string bytes;
    std::vector<std::string> names;
  } cases[] = {
      {"count far above the list", 10, Le16(32767), {"Alpha", "Bravo", "Charlie"}},
      {"negative count", 10, Le16(-3), {}},
      {"list offset outside the file", 12, Le32(1000), {}},
      {"negative list offset", 12, Le32(-4), {}},
      {"record offset outside the file", 20, Le32(5000), {"Alpha", "Charlie"}},
      {"negative record offset", 16, Le32(-28), {"Bravo", "Charlie"}},
      {"length byte reaching past the end", 72, std::string(1, '\xC8'), {"Alpha", "Bravo"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = good;
    bytes.replace(c.at, c.bytes.size(), c.bytes);
    WriteFileBytes(dir.file("xelpa.dat"), bytes);
    LoadPersonalOnly(kCurrent, dir.dir());
    ASSERT_NE(xel::PersonalEntry(), nullptr);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(xel::PersonalEntry()->cityCount, static_cast<int>(c.names.size()));
  }

  // A length byte above 60 inside the file: the name is cut to 60 bytes.
  std::string bytes = good.substr(0, 72);
  std::string longRecord = std::string(1, '\x46') + std::string(70, 'n') + std::string(1, '\0') +
                           std::string(15, '\0');
  bytes += longRecord;
  WriteFileBytes(dir.file("xelpa.dat"), bytes);
  LoadPersonalOnly(kCurrent, dir.dir());
  ASSERT_EQ(Names().size(), 3u);
  EXPECT_EQ(Names()[2], std::string(60, 'n'));
}

// A current data set on disk, loaded through SetPathsA, with the personal
// atlas beside it or in its own directory.
TEST(PersonalAtlasReload, SurvivesSetPaths) {
  TempDir data;
  TempDir personal;
  int format = xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), data);
  ASSERT_GE(format, kCurrent);
  int setCountries = xel::State().countryCount;
  EXPECT_EQ(xel::PersonalEntry(), nullptr);

  EXPECT_EQ(Add("Home", 2005, 146571, -266421, 51, -900), 1);
  EXPECT_EQ(Add("Cabin", 1, 3600, 7200), 2);
  EXPECT_TRUE(std::filesystem::exists(data.file("xelpa.dat")));
  std::vector<Place> before = Places();

  EXPECT_EQ(SetPathsA(data.dir().c_str(), ""), format);
  EXPECT_EQ(xel::State().countryCount, setCountries + 1);
  ASSERT_NE(xel::PersonalEntry(), nullptr);
  EXPECT_EQ(xel::PersonalEntry(), &xel::State().countries[setCountries]);
  EXPECT_EQ(Places(), before);
  EXPECT_EQ(DeleteFromPersonalByNameA("CABIN"), 1);

  // The data directory without its closing backslash, and a separate
  // personal directory: that one holds no atlas yet.
  EXPECT_EQ(SetPathsA(data.path().c_str(), personal.path().c_str()), format);
  EXPECT_EQ(xel::PersonalEntry(), nullptr);
  EXPECT_EQ(std::string(xel::State().personalPath), personal.path() + "\\xelpa.dat");
  EXPECT_EQ(Add("Elsewhere", 0, 60, 60), 1);
  EXPECT_TRUE(std::filesystem::exists(personal.file("xelpa.dat")));

  EXPECT_EQ(SetPathsA(data.dir().c_str(), ""), format);
  std::vector<std::string> expected = {"Home"};
  EXPECT_EQ(Names(), expected);
}

}  // namespace

namespace {

// Selects the personal entry and reads place `index` back through the
// exported city readers.
void ExpectServedPlace(int index, const char* name, int dupFlag, const int* fiveFields) {
  int personal = GetCountryCount() - 1;
  ASSERT_GE(SetCountryByIndex(personal), 0);
  char city[64];
  EXPECT_EQ(GetCityAtIndexA(city, index, ""), dupFlag);
  EXPECT_STREQ(city, name);
  int fields[6] = {};
  ASSERT_EQ(GetDataFields(index, fields), 0);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(fields[k], fiveFields[k]) << "field " << k;
  EXPECT_EQ(fields[5], personal);
}

// A place read with GetDataFields goes back into AddToPersonalA unchanged
// and is served from the personal entry with the same fields.
TEST(PersonalAtlasServed, DataSetPlaceCopiedIntoThePersonalAtlas) {
  TempDir data;
  ASSERT_GE(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), data), kCurrent);
  ASSERT_GE(SetCountryByNameA("IL"), 0);
  int insertAt = 0;
  int index = GetIndexOfCityInCountyA("Springfield", 2, &insertAt);
  ASSERT_GE(index, 0);
  int fields[6] = {};
  ASSERT_EQ(GetDataFields(index, fields), 0);
  ASSERT_EQ(fields[0], 1002);  // Sangamon, dupFlag 1

  EXPECT_EQ(AddToPersonalA("Springfield", fields), 1);
  EXPECT_EQ(Add("Alton", 3, 140000, 324000, 51, 5400), 2);
  ExpectServedPlace(1, "Springfield", 1, fields);
  const int alton[5] = {3, 140000, 324000, 51, 5400};
  ExpectServedPlace(0, "Alton", 0, alton);

  ASSERT_GE(SetPathsA(data.dir().c_str(), ""), kCurrent);
  ExpectServedPlace(1, "Springfield", 1, fields);
  EXPECT_EQ(GetCityCount(), 2);
}

// A directory holding only a personal atlas file is a current set of one
// entry.
TEST(PersonalAtlasServed, DirectoryWithOnlyThePersonalFile) {
  TempDir dir;
  LoadPersonalOnly(kCurrent, dir.dir());
  ASSERT_EQ(Add("Home", 5, 3600, 7200, 50, 5400), 1);
  EXPECT_EQ(SetPathsA(dir.dir().c_str(), ""), kCurrent);
  EXPECT_EQ(GetCountryCount(), 1);
  char name[61], abbrev[7];
  EXPECT_GE(GetCountryAtIndexA(name, abbrev, 0), 0);
  EXPECT_STREQ(name, "Personal Zezuv");
  EXPECT_STREQ(abbrev, "Prsnl");
  const int home[5] = {5, 3600, 7200, 50, 5400};
  ExpectServedPlace(0, "Home", 0, home);
}

// A legacy data set keeps its places in "PSLATL.BIN" across SetPaths.
TEST(PersonalAtlasReload, LegacySetSurvivesSetPaths) {
  TempDir data;
  std::string error;
  ASSERT_TRUE(xelw::WriteLegacyDataSet(xeltest::SmallUsAndWorld(), data.path(), &error)) << error;
  ASSERT_EQ(SetPathsA(data.dir().c_str(), ""), kLegacy);
  int setCountries = GetCountryCount();
  EXPECT_EQ(xel::PersonalEntry(), nullptr);

  EXPECT_EQ(Add("Zion", 1003, 146571, 266421, 50, 5400), 1);
  EXPECT_EQ(Add("Route 66", 0, -3601, -7261, 51, 4500), 2);
  EXPECT_EQ(Add("Route", 0, 60, 60, 51, 4500), 3);  // digits are ignored: after "Route 66"
  EXPECT_EQ(ReadFileBytes(data.file("PSLATL.BIN")).size(), 3u * 36);
  EXPECT_FALSE(std::filesystem::exists(data.file("xelpa.dat")));

  ASSERT_EQ(SetPathsA(data.path().c_str(), ""), kLegacy);
  EXPECT_EQ(GetCountryCount(), setCountries + 1);
  std::vector<std::string> expected = {"Route 66", "Route", "Zion"};
  EXPECT_EQ(Names(), expected);
  const int zion[5] = {1003, 146571, 266421, 50, 5400};
  ExpectServedPlace(2, "Zion", 1, zion);
  EXPECT_EQ(DeleteFromPersonalByNameA("ROUTE"), 2);
  ASSERT_EQ(SetPathsA(data.dir().c_str(), ""), kLegacy);
  expected = {"Route 66", "Zion"};
  EXPECT_EQ(Names(), expected);
}

}  // namespace
