// City records of the selected country: current records, legacy records of
// the four city files, and personal places.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cities/city_records.h"
#include "cities/collation.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using xel::State;
using xeltest::TempDir;

class CurrentCities : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_GE(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir_), 20); }
  TempDir dir_;
};

TEST_F(CurrentCities, NothingSelected) {
  char name[64] = "junk";
  int fields[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(GetCityCount(), -1);
  EXPECT_EQ(GetCityAtIndexA(name, 0, ""), -1);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GetDataFields(0, fields), -1);
  EXPECT_EQ(fields[0], 7);
}

TEST_F(CurrentCities, ReadsNamesFlagsAndFields) {
  ASSERT_EQ(SetCountryByNameA("IL"), 0);
  ASSERT_EQ(GetCityCount(), 6);
  struct Row {
    const char* name;
    int result;
    int fields[6];
  };
  const Row rows[] = {
      {"Champaign", 0, {4, 144408, 317040, 50, 5400, 0}},
      {"Chicago", 0, {1, 150660, 315060, 50, 5400, 0}},
      {"Marshall", 0, {3, 141120, 315780, 50, 12002, 0}},
      {"Springfield *", 1, {1002, 143880, 322140, 50, 5400, 0}},  // dupFlag 1: marker appended
      {"Springfield", 2, {2003, 141300, 316200, 50, 5400, 0}},    // dupFlag 2: no marker
      {"Urbana", 0, {4, 144420, 316980, 50, 5400, 0}},
  };
  for (int i = 0; i < 6; ++i) {
    char name[64] = "junk";
    int fields[6] = {};
    EXPECT_EQ(GetCityAtIndexA(name, i, " *"), rows[i].result) << i;
    EXPECT_STREQ(name, rows[i].name);
    ASSERT_EQ(GetDataFields(i, fields), 0) << i;
    for (int k = 0; k < 6; ++k) EXPECT_EQ(fields[k], rows[i].fields[k]) << i << " field " << k;
  }
  int county = -1;
  int dupFlag = -1;
  xel::ReadCountyAndFlag(4, &county, &dupFlag);
  EXPECT_EQ(county, 3);
  EXPECT_EQ(dupFlag, 2);

  // Negative coordinates pass through; the country index is the selection's.
  ASSERT_EQ(SetCountryByNameA("France"), 5);
  int fields[6] = {};
  ASSERT_EQ(GetDataFields(2, fields), 0);
  EXPECT_EQ(fields[2], -8460);
  EXPECT_EQ(fields[4], -900);
  EXPECT_EQ(fields[5], 5);
}

TEST_F(CurrentCities, IndexOutOfRange) {
  ASSERT_EQ(SetCountryByNameA("MO"), 1);
  for (int bad : {-1, 2, 1000}) {
    char name[64] = "junk";
    int fields[6] = {7, 7, 7, 7, 7, 7};
    EXPECT_EQ(GetCityAtIndexA(name, bad, ""), -2) << bad;
    EXPECT_STREQ(name, "");
    EXPECT_EQ(GetDataFields(bad, fields), -2) << bad;
    EXPECT_EQ(fields[0], 7);
  }
}

TEST_F(CurrentCities, ClosedFileAnswersMinusThree) {
  ASSERT_EQ(SetCountryByNameA("CDN"), 3);
  State().files[xel::kInternationalFile].reset();
  char name[64] = "junk";
  int fields[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(GetCityAtIndexA(name, 0, ""), -3);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GetDataFields(0, fields), -3);
  EXPECT_EQ(fields[0], 7);
  EXPECT_EQ(xel::ReadCityName(0, name), -3);
}

// One country whose cities carry the longest names and unused flag bits.
xelw::DataSet LongNames() {
  xelw::DataSet set;
  xelw::Country c;
  c.name = "Longland";
  c.abbrev = "LL";
  c.source = xelw::Source::International;
  xelw::City a;
  a.name = std::string(63, 'A');
  a.dupFlag = 1;
  a.extraFlags = 1;  // flags byte 0x05
  a.county = 12;
  xelw::City b;
  b.name = std::string(60, 'B');
  b.dupFlag = 1;
  c.cities = {a, b};
  set.countries.push_back(c);
  set.timeTables = xeltest::SmallTimeTables();
  return set;
}

TEST(CityNames, FlagBitsAndTheMarkerStayWithinTheBuffer) {
  TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(LongNames(), dir), 20);
  ASSERT_EQ(SetCountryByIndex(0), 1);
  char buffer[128];
  std::memset(buffer, 'Z', sizeof buffer);
  // Flags byte 0x05: dupFlag 1. A 63-byte name leaves no room for a marker.
  EXPECT_EQ(GetCityAtIndexA(buffer, 0, " *"), 1);
  EXPECT_EQ(std::string(buffer), std::string(63, 'A'));
  for (int i = 64; i < 128; ++i) ASSERT_EQ(buffer[i], 'Z') << i;
  int fields[6];
  ASSERT_EQ(GetDataFields(0, fields), 0);
  EXPECT_EQ(fields[0], 1012);

  // A marker is cut so that name, marker and NUL fill 64 bytes at most.
  std::memset(buffer, 'Z', sizeof buffer);
  EXPECT_EQ(GetCityAtIndexA(buffer, 1, "12345"), 1);
  EXPECT_EQ(std::string(buffer), std::string(60, 'B') + "123");
  for (int i = 64; i < 128; ++i) ASSERT_EQ(buffer[i], 'Z') << i;
}

TEST(CityNames, OverlongStoredLengthIsCutButSkippedWhole) {
  TempDir dir;
  xeltest::WriteCurrent(LongNames(), dir);
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  ASSERT_EQ(SetCountryByIndex(0), 1);
  const std::int32_t record = State().cityOffsetTable[0];
  // Damage the first record: its length byte says 100 and its terminator
  // becomes a letter, so the stored text runs into the next record.
  std::string bytes = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  ASSERT_EQ(static_cast<unsigned char>(bytes[record]), 63);
  bytes[record] = static_cast<char>(100);
  bytes[record + 1 + 63] = 'A';
  xeltest::WriteFileBytes(dir.file("xelia.dat"), bytes);
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  ASSERT_EQ(SetCountryByIndex(0), 1);

  char buffer[128];
  std::memset(buffer, 'Z', sizeof buffer);
  const int result = GetCityAtIndexA(buffer, 0, "");
  EXPECT_GE(result, 0);
  EXPECT_LE(result, 3);
  EXPECT_EQ(std::strlen(buffer), 63u);
  for (int i = 64; i < 128; ++i) ASSERT_EQ(buffer[i], 'Z') << i;
  // The next record is untouched and still reads whole.
  EXPECT_EQ(GetCityAtIndexA(buffer, 1, ""), 1);
  EXPECT_EQ(std::string(buffer), std::string(60, 'B'));
}

class PersonalCities : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir_), 20);
    const int home[5] = {1005, 100, 200, 50, 5400};
    const int cabin[5] = {7, -300, -400, 51, 4500};
    ASSERT_EQ(AddToPersonalA("Home", home), 1);
    ASSERT_EQ(AddToPersonalA("Cabin", cabin), 2);
    personal_ = SetCountryByNameA("Prsnl");
    ASSERT_EQ(personal_, GetCountryCount() - 1);
  }
  TempDir dir_;
  int personal_ = -1;
};

TEST_F(PersonalCities, ServedFromMemory) {
  EXPECT_EQ(GetCityCount(), 2);
  char name[64];
  EXPECT_EQ(GetCityAtIndexA(name, 0, ""), 0);
  EXPECT_STREQ(name, "Cabin");
  EXPECT_EQ(GetCityAtIndexA(name, 1, "!"), 1);
  EXPECT_STREQ(name, "Home!");
  int fields[6];
  ASSERT_EQ(GetDataFields(1, fields), 0);
  const int expected[6] = {1005, 100, 200, 50, 5400, personal_};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(fields[k], expected[k]) << k;
  EXPECT_EQ(GetCityAtIndexA(name, 2, ""), -2);

  // County and flag are never reported for a personal place.
  int county = -1;
  int dupFlag = -1;
  xel::ReadCountyAndFlag(1, &county, &dupFlag);
  EXPECT_EQ(county, 0);
  EXPECT_EQ(dupFlag, 0);
}

TEST_F(PersonalCities, StoredFlagByteNeverReadsAsAnError) {
  State().personalRecords[1]->dupFlag = -1;  // 0xFF as a current file may store it
  char name[64];
  EXPECT_EQ(GetCityAtIndexA(name, 1, ""), 3);
  EXPECT_STREQ(name, "Home");
  int fields[6];
  ASSERT_EQ(GetDataFields(1, fields), 0);
  EXPECT_EQ(fields[0], 5 - 1000);
}

// Legacy city records as "usaatl.bin" and its siblings hold them: the name
// padded with blanks to the file's width, then 16-bit county word,
// latitude and longitude minutes, time-table code, zone and, in the US
// files, the seconds word.
struct LegacyCity {
  std::string name;
  int countyWord, latitudeMinutes, longitudeMinutes, code, zone, secondsWord;
};

std::string LegacyCityBytes(int kind, const std::vector<LegacyCity>& cities) {
  std::string out;
  auto i16 = [&out](int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  const int width = xel::legacy_format::kCityNameLength[kind];
  const bool seconds = xel::legacy_format::kCityRecordSize[kind] - width > 10;
  for (const LegacyCity& c : cities) {
    out += (c.name + std::string(width, ' ')).substr(0, width);
    i16(c.countyWord);
    i16(c.latitudeMinutes);
    i16(c.longitudeMinutes);
    i16(c.code);
    i16(c.zone);
    if (seconds) i16(c.secondsWord);
  }
  return out;
}

class LegacyCities : public ::testing::Test {
 protected:
  // Writes one city file of `kind` (a filler record first, so the
  // country starts one record in), opens it and adds its catalogue entry.
  void AddFile(int kind, const char* fileName, const std::vector<LegacyCity>& cities) {
    std::vector<LegacyCity> all = {LegacyCity{"Filler", 1, 1, 1, 1, 1, 9999}};
    all.insert(all.end(), cities.begin(), cities.end());
    xeltest::WriteFileBytes(dir_.file(fileName), LegacyCityBytes(kind, all));
    xel::ZezuvState& s = State();
    s.files[kind].reset(xel::platform::OpenForRead(dir_.file(fileName).c_str()));
    ASSERT_NE(s.files[kind], nullptr);
    xel::CountryEntry& e = s.countries[s.countryCount++];
    e = xel::CountryEntry{};
    std::snprintf(e.name, sizeof e.name, "%s", fileName);
    e.fileKind = static_cast<std::uint8_t>(kind);
    e.cityTableOffset = xel::legacy_format::kCityRecordSize[kind];
    e.cityCount = static_cast<std::int32_t>(cities.size());
    e.firstCounty = 1;
    if (e.cityCount > s.cityOffsetTableLength) {
      s.cityOffsetTable.reset(new std::int32_t[e.cityCount]());
      s.cityOffsetTableLength = e.cityCount;
    }
  }

  void SetUp() override {
    xel::FreeZezuvData();
    xel::ZezuvState& s = State();
    s.formatVersion = xel::kLegacyFormat;
    s.foldTable = xel::oemFoldTable;
    s.countryCount = 0;
    s.currentCountry = -1;
    AddFile(xel::kUsFile, "usaatl.bin",
            {{"Aurora", 2017, 2412, 4500, 50, 5400, 1530},
             {"Bristol", 5123, 2412, 4500, 50, 5400, 9999},
             {"Cairo", 1, -2412, -4500, 50, 5400, 1530}});
    AddFile(xel::kInternationalFile, "intatl.bin", {{"Dover", 3001, 100, -200, 51, -900, 0}});
    AddFile(xel::kInternationalHospitals, "ihospatl.bin",
            {{"Guam Memorial Hospital, a name of more than twenty-four", 0, 800, -8700, 52, -3600, 0}});
    AddFile(xel::kUsHospitals, "uhospatl.bin", {{"Mercy Hospital", 1002, 2412, 4500, 50, 5400, 1530}});
  }
  void TearDown() override { xel::ResetZezuvState(); }

  TempDir dir_;
};

TEST_F(LegacyCities, FieldsFollowTheRecordArithmetic) {
  struct Row {
    int country, index;
    const char* name;
    int dupFlag;
    int fields[5];
  };
  const Row rows[] = {
      {0, 0, "Aurora", 2, {2017, 144735, 270030, 50, 5400}},
      {0, 1, "Bristol", 1, {1123, 144720, 270000, 50, 5400}},     // 9999: no seconds
      {0, 2, "Cairo", 0, {1, -144705, -269970, 50, 5400}},       // seconds added whatever the sign
      {1, 0, "Dover", 3, {3001, 6000, -12000, 51, -900}},        // no seconds word
      {2, 0, "Guam Memorial Hospital, a name of more than twenty-four", 0, {0, 48000, -522000, 52, -3600}},
      {3, 0, "Mercy Hospital", 1, {1002, 144735, 270030, 50, 5400}},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(SetCountryByIndex(r.country), 1);
    char name[64] = "junk";
    EXPECT_EQ(GetCityAtIndexA(name, r.index, ""), r.dupFlag) << r.name;
    EXPECT_STREQ(name, r.name);
    int fields[6] = {};
    ASSERT_EQ(GetDataFields(r.index, fields), 0) << r.name;
    for (int k = 0; k < 5; ++k) EXPECT_EQ(fields[k], r.fields[k]) << r.name << " field " << k;
    EXPECT_EQ(fields[5], r.country);
  }
  ASSERT_EQ(SetCountryByIndex(0), 1);
  int county = -1;
  int dupFlag = -1;
  xel::ReadCountyAndFlag(1, &county, &dupFlag);
  EXPECT_EQ(county, 123);
  EXPECT_EQ(dupFlag, 1);
}

TEST_F(LegacyCities, MissingCityFileAnswersMinusThree) {
  State().files[xel::kUsHospitals].reset();
  ASSERT_EQ(SetCountryByIndex(3), 1);
  char name[64] = "junk";
  int fields[6] = {7, 7, 7, 7, 7, 7};
  EXPECT_EQ(GetCityAtIndexA(name, 0, ""), -3);
  EXPECT_STREQ(name, "");
  EXPECT_EQ(GetDataFields(0, fields), -3);
  EXPECT_EQ(fields[0], 7);
}

}  // namespace
