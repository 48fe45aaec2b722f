// Loading legacy data sets: catalogue order and names, the special lines of
// the index files, hospital entries, alternates, county ranges, city
// records, text-mode reading and damaged files.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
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

using xelw::City;
using xelw::Country;
using xelw::County;
using xelw::DataSet;
using xelw::Source;
using xeltest::ReadFileBytes;
using xeltest::TempDir;
using xeltest::WriteFileBytes;

using xeltest::MakeCity;
using xeltest::MakeCountry;

// Catalogue after load (names as the loader makes them):
//   0 Alabama AL, 1 District of Columbia DC, 2 Puerto Rico PR (US);
//   3 The Bahamas BAH, 4 Canada CDN, 5 United Arab Emirates UAE,
//   6 England ENG, 7 Mexico MEX (international; "Korea, South", the
//   international "PR" and "UK" lines are dropped);
//   8-10 the US hospital entries, 11 Guam Hospitals, 12 Pacific Islands...
// intndx.txt lines (record numbers run backwards): BAH 8, CDN 7, the
// alternate KAN, KOR 6, UAE 5, PR 4, UK 3, ENG 2, MEX 1.
DataSet LegacySet() {
  DataSet set;
  set.countries.push_back(MakeCountry("Alabama", "AL", Source::Us, {{1, "AUTAUGA"}, {2, "BALDWIN"}, {3, "MOBILE"}},
                                      {MakeCity("Selma", 123, 5, 116400, 313200, 50, 5400),
                                       MakeCity("Mobile", 3, 0, 2412 * 60 + 15, 4500 * 60 + 30, 50, 5400),
                                       MakeCity("Montgomery", 1, 1, 144720, 270000, 50, 5400)}));
  set.countries.push_back(MakeCountry("Washington", "DC", Source::Us, {},
                                      {MakeCity("Washington", 0, 0, 139980, 277980, 50, 4500)}));
  set.countries.push_back(MakeCountry("Puerto Rico", "PR", Source::Us, {},
                                      {MakeCity("San Juan", 0, 0, 66900, 237960, 51, 3600)}));
  set.countries.push_back(MakeCountry("Bahamas, The", "BAH", Source::International, {},
                                      {MakeCity("Nassau", 0, 0, 90300, 277980, 51, 4500)}));
  set.countries.push_back(MakeCountry("Canada", "CDN", Source::International, {{1, "ONTARIO"}, {2, "QUEBEC"}},
                                      {MakeCity("Toronto", 1, 0, 157980, 285480, 51, 4500),
                                       MakeCity("Montr\x82" "al", 2, 0, 163860, 265980, 51, 4500),
                                       MakeCity("Ottawa", 1, 0, 163500, 272580, 51, 4500)}));
  set.countries.push_back(MakeCountry("Korea, South", "KOR", Source::International, {},
                                      {MakeCity("Seoul", 0, 0, 135000, -456000, 51, -8100)}));
  set.countries.push_back(MakeCountry("U.A.E.", "UAE", Source::International, {},
                                      {MakeCity("Dubai", 0, 0, 90000, -198000, 51, -3600)}));
  set.countries.push_back(MakeCountry("Puerto Rico", "PR", Source::International, {}, {}));
  set.countries.push_back(MakeCountry("United Kingdom", "UK", Source::International, {}, {}));
  set.countries.push_back(MakeCountry("England", "ENG", Source::International, {},
                                      {MakeCity("London", 0, 0, 185400, 420, 51, 0)}));
  set.countries.push_back(MakeCountry("Mexico", "MEX", Source::International,
                                      {{14, "JALISCO"}, {15, "MEXICO"}, {19, "NUEVO LE\xA2N"}},
                                      {MakeCity("Monterrey", 19, 0, 92400, 361080, 51, 5400)}));
  set.countries.push_back(MakeCountry("ignored", "ALHOSP", Source::UsHospitals, {{3, "MOBILE"}},
                                      {MakeCity("Mobile General Hospital", 3, 0, 110520, 317040, 50, 5400)}));
  set.countries.push_back(MakeCountry("ignored", "GUAMHO", Source::InternationalHospitals, {},
                                      {MakeCity("Guam Memorial Hospital", 0, 0, 48600, -521400, 51, -9000)}));
  set.alternates.push_back({"Kanada", "KAN", 4});
  set.alternates.push_back({"Estados Unidos", "EUM", 10});  // not carried by the format
  xelw::TimeTableBuilder b;
  b.Add(0, {{xel::PackDateTime(1883, 11, 18, 12, 0), 0}, {xel::PackDateTime(1918, 3, 31, 2, 0), 1}});
  b.Add(1, {{xel::PackDateTime(1911, 1, 1, 0, 0), 0}});
  set.timeTables = b.tables();
  return set;
}

void Write(const DataSet& set, const TempDir& dir) {
  std::string error;
  ASSERT_TRUE(xelw::WriteLegacyDataSet(set, dir.path(), &error)) << error;
}

int Load(const TempDir& dir) { return SetPathsA(dir.dir().c_str(), ""); }

std::vector<std::string> ReadLines(const std::string& path) {
  std::string bytes = ReadFileBytes(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& l : lines) bytes += l + "\r\n";
  WriteFileBytes(path, bytes);
}

std::string Pad(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

struct Entry {
  std::string name;
  std::string abbrev;
};

std::vector<Entry> Catalogue() {
  std::vector<Entry> out;
  for (int i = 0; i < GetCountryCount(); ++i) {
    char name[61], abbrev[7];
    GetCountryAtIndexA(name, abbrev, i);
    out.push_back({name, abbrev});
  }
  return out;
}

std::vector<std::string> InternationalNames() {
  std::vector<std::string> out;
  const xel::ZezuvState& s = xel::State();
  for (int i = s.usCountryCount; i < s.countryCount; ++i) {
    if (s.countries[i].fileKind == xel::kInternationalFile) out.push_back(s.countries[i].name);
  }
  return out;
}

std::vector<Entry> Alternates(std::vector<int>* countries) {
  std::vector<Entry> out;
  for (int i = 0; i < GetAlternateCount(); ++i) {
    char name[61], abbrev[7];
    countries->push_back(GetAlternateAtIndexA(name, abbrev, i));
    out.push_back({name, abbrev});
  }
  return out;
}

int IndexOf(const char* abbrev) {
  const xel::ZezuvState& s = xel::State();
  for (int i = 0; i < s.countryCount; ++i) {
    if (std::strcmp(s.countries[i].abbrev, abbrev) == 0) return i;
  }
  return -1;
}

// Every entry's city range lies within its open city file and its county
// range within the county table; the counts stay within their arrays.
void ExpectStateWithinFiles() {
  const xel::ZezuvState& s = xel::State();
  static const int kRecordSize[4] = {36, 34, 70, 72};
  ASSERT_LE(s.countryCount, xel::kMaxCountries);
  ASSERT_LE(s.alternateCount, xel::kMaxAlternates);
  ASSERT_GE(s.usCountryCount, 0);
  ASSERT_LE(s.usCountryCount, s.countryCount);
  for (int i = 0; i < s.countryCount; ++i) {
    const xel::CountryEntry& e = s.countries[i];
    ASSERT_LE(e.fileKind, 3);
    EXPECT_GE(e.cityTableOffset, 0);
    EXPECT_GE(e.cityCount, 0);
    EXPECT_LE(e.cityCount, s.cityOffsetTableLength);
    if (s.files[e.fileKind]) {
      EXPECT_LE(static_cast<std::int64_t>(e.cityTableOffset) + static_cast<std::int64_t>(e.cityCount) * kRecordSize[e.fileKind],
                xel::platform::Size(s.files[e.fileKind].get()));
    }
    if (e.firstCounty <= e.lastCounty) {
      EXPECT_GE(e.firstCounty, 0);
      EXPECT_LE(static_cast<std::int64_t>(e.lastCounty) * 26 + 26, s.countyTableSize);
    } else {
      EXPECT_EQ(e.firstCounty, 1);
      EXPECT_EQ(e.lastCounty, 0);
    }
  }
  for (int i = 0; i < s.alternateCount; ++i) EXPECT_LT(s.alternates[i].countryIndex, s.countryCount);
}

class LegacyLoader : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(Write(LegacySet(), dir_)); }
  std::string File(const char* name) const { return dir_.file(name); }
  TempDir dir_;
};

TEST_F(LegacyLoader, BuildsTheCatalogueInLegacyOrder) {
  ASSERT_EQ(Load(dir_), 10);
  char revision[9];
  GetRevDateA(revision);
  EXPECT_STREQ(revision, "19961120");
  EXPECT_EQ(xel::State().foldTable, xel::oemFoldTable);

  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Alabama", "AL"},
      {"District of Columbia", "DC"},
      {"Puerto Rico", "PR"},
      {"The Bahamas", "BAH"},
      {"Canada", "CDN"},
      {"United Arab Emirates", "UAE"},
      {"England", "ENG"},
      {"Mexico", "MEX"},
      {"Alabama Hospitals", "ALHOSP"},
      {"District of Columbia Hospitals", "DCHOSP"},
      {"Puerto Rico Hospitals", "PRHOSP"},
      {"Guam Hospitals", "GUAMHO"},
      {"Pacific Islands Trust Terr. Hospitals", "PITTHO"},
  };
  std::vector<Entry> got = Catalogue();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(got[i].name, expected[i].first) << i;
    EXPECT_EQ(got[i].abbrev, expected[i].second) << i;
  }
  const xel::ZezuvState& s = xel::State();
  EXPECT_EQ(s.usCountryCount, 3);
  EXPECT_EQ(s.mexicoCountry, 7);
  const int kinds[] = {0, 0, 0, 1, 1, 1, 1, 1, 3, 3, 3, 2, 2};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(s.countries[i].fileKind, kinds[i]) << i;
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(s.files[k] != nullptr) << k;

  std::vector<int> targets;
  std::vector<Entry> alternates = Alternates(&targets);
  ASSERT_EQ(alternates.size(), 4u);
  const char* names[] = {"Kanada", "Britain", "Great Britain", "United Kingdom"};
  const char* abbrevs[] = {"KAN", "BR", "GB", "UK"};
  const int countries[] = {4, 6, 6, 6};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(alternates[i].name, names[i]);
    EXPECT_EQ(alternates[i].abbrev, abbrevs[i]);
    EXPECT_EQ(targets[i], countries[i]);
  }
  EXPECT_EQ(SetCountryByNameA("United Kingdom"), 6);
  ExpectStateWithinFiles();
}

TEST_F(LegacyLoader, RecordRangesBecomeOffsetsAndCounts) {
  ASSERT_EQ(Load(dir_), 10);
  const xel::ZezuvState& s = xel::State();
  struct {
    const char* abbrev;
    int offset;
    int count;
  } cases[] = {
      {"AL", 0, 3},         {"DC", 3 * 36, 1},     {"PR", 4 * 36, 1},    {"BAH", 0, 1},     {"CDN", 34, 3},
      {"UAE", 5 * 34, 1},   {"ENG", 6 * 34, 1},    {"MEX", 7 * 34, 1},   {"ALHOSP", 0, 1},  {"DCHOSP", 72, 0},
      {"PRHOSP", 72, 0},    {"GUAMHO", 0, 1},      {"PITTHO", 70, 0},
  };
  for (const auto& c : cases) {
    int i = IndexOf(c.abbrev);
    ASSERT_GE(i, 0) << c.abbrev;
    EXPECT_EQ(s.countries[i].cityTableOffset, c.offset) << c.abbrev;
    EXPECT_EQ(s.countries[i].cityCount, c.count) << c.abbrev;
  }
  EXPECT_EQ(s.cityOffsetTableLength, 3);
  ASSERT_TRUE(s.cityOffsetTable != nullptr);
  // Canada's line names record 7: its range comes from bytes 216-223.
  std::string index = ReadFileBytes(File("intndx.bin"));
  ASSERT_EQ(index.size(), 8u * 32);
  EXPECT_EQ(static_cast<unsigned char>(index[6 * 32 + 24]), 1);
}

TEST_F(LegacyLoader, CityRecordsAnswerThroughTheExports) {
  ASSERT_EQ(Load(dir_), 10);
  ASSERT_EQ(SetCountryByIndex(0), 1);
  ASSERT_EQ(GetCityCount(), 3);
  char name[64];
  int fields[6];
  // Sorted: Mobile, Montgomery, Selma.
  EXPECT_EQ(GetCityAtIndexA(name, 0, "*"), 0);
  EXPECT_STREQ(name, "Mobile");
  ASSERT_EQ(GetDataFields(0, fields), 0);
  EXPECT_EQ(fields[0], 3);
  EXPECT_EQ(fields[1], 144735);  // 2412 minutes and 15 seconds
  EXPECT_EQ(fields[2], 270030);
  EXPECT_EQ(fields[3], 50);
  EXPECT_EQ(fields[4], 5400);
  EXPECT_EQ(fields[5], 0);
  EXPECT_EQ(GetCityAtIndexA(name, 1, " *"), 1);
  EXPECT_STREQ(name, "Montgomery *");
  ASSERT_EQ(GetDataFields(1, fields), 0);
  EXPECT_EQ(fields[1], 144720);  // stored without seconds (9999)
  EXPECT_EQ(fields[2], 270000);
  ASSERT_EQ(GetDataFields(2, fields), 0);
  EXPECT_EQ(fields[0], 1123);  // county word 5123

  ASSERT_EQ(SetCountryByIndex(4), 1);
  ASSERT_EQ(GetCityCount(), 3);
  EXPECT_EQ(GetCityAtIndexA(name, 0, ""), 0);
  EXPECT_STREQ(name, "Montr\x82" "al");
  ASSERT_EQ(GetDataFields(0, fields), 0);
  EXPECT_EQ(fields[1], 163860);
  EXPECT_EQ(fields[5], 4);

  ASSERT_EQ(SetCountryByIndex(IndexOf("ALHOSP")), 1);
  EXPECT_EQ(GetCityAtIndexA(name, 0, ""), 0);
  EXPECT_STREQ(name, "Mobile General Hospital");
  ASSERT_EQ(SetCountryByIndex(IndexOf("GUAMHO")), 1);
  EXPECT_EQ(GetCityAtIndexA(name, 0, ""), 0);
  EXPECT_STREQ(name, "Guam Memorial Hospital");
}

TEST_F(LegacyLoader, CountyRangesAndTheCountyTable) {
  ASSERT_EQ(Load(dir_), 10);
  const xel::ZezuvState& s = xel::State();
  EXPECT_EQ(s.countyTableSize, 9 * 26);
  struct {
    const char* abbrev;
    int first;
    int last;
  } cases[] = {{"AL", 0, 2},  {"DC", 1, 0},     {"PR", 1, 0},     {"BAH", 1, 0},    {"CDN", 3, 4},
               {"MEX", 5, 7}, {"ALHOSP", 8, 8}, {"DCHOSP", 1, 0}, {"GUAMHO", 1, 0}, {"PITTHO", 1, 0}};
  for (const auto& c : cases) {
    int i = IndexOf(c.abbrev);
    ASSERT_GE(i, 0) << c.abbrev;
    EXPECT_EQ(s.countries[i].firstCounty, c.first) << c.abbrev;
    EXPECT_EQ(s.countries[i].lastCounty, c.last) << c.abbrev;
  }
  char name[64];
  ASSERT_EQ(SetCountryByIndex(0), 1);
  EXPECT_EQ(GetCountyCount(), 3);
  EXPECT_EQ(GetCountyAtIndexA(name, 2), 3);
  EXPECT_STREQ(name, "MOBILE");
  // Mexico's states are named by the built-in table, in Windows-1252.
  ASSERT_EQ(SetCountryByIndex(7), 1);
  EXPECT_EQ(GetCountyAtIndexA(name, 2), 19);
  EXPECT_STREQ(name, "Nuevo Le\xF3n");
  EXPECT_EQ(GetCountyNumberFromNameA("NUEVO LE\xA2N"), 19);
}

TEST_F(LegacyLoader, TimeTablesAreRead) {
  ASSERT_EQ(Load(dir_), 10);
  const xel::ZezuvState& s = xel::State();
  const xelw::TimeTables t = LegacySet().timeTables;
  ASSERT_EQ(s.changeCount, static_cast<int>(t.entries.size()));
  ASSERT_TRUE(s.timeIndex != nullptr);
  for (std::size_t i = 0; i < t.entries.size(); ++i) {
    EXPECT_EQ(s.changeTimes[i], t.entries[i].time) << i;
    EXPECT_EQ(s.changeValues[i], t.entries[i].value) << i;
  }
  EXPECT_EQ(s.timeIndex[0], t.index[0]);
  EXPECT_EQ(s.timeIndex[1], t.index[1]);
  EXPECT_EQ(s.timeIndex[2], 0);
}

TEST_F(LegacyLoader, ShortTimeFilesLeaveTheRestEmpty) {
  std::string entries = ReadFileBytes(File("timtab.bin"));
  WriteFileBytes(File("timtab.bin"), entries + "12345");  // 8n + 5 bytes
  WriteFileBytes(File("timndx.bin"), ReadFileBytes(File("timndx.bin")).substr(0, 2));
  ASSERT_EQ(Load(dir_), 10);
  const xel::ZezuvState& s = xel::State();
  EXPECT_EQ(s.changeCount, static_cast<int>(entries.size() / 8));
  EXPECT_EQ(xel::TableStart(1), 0u);  // beyond the one position read
}

// Each case edits "intndx.txt" of the standard set and names the
// international entries that load.
struct IntLineCase {
  const char* what;
  std::function<void(std::vector<std::string>*)> edit;
  std::vector<std::string> names;
  int alternates;  // alternates from intndx.txt and the British names
};

void PrintTo(const IntLineCase& c, std::ostream* os) { *os << c.what; }


const std::vector<std::string> kStandardNames = {"The Bahamas", "Canada", "United Arab Emirates", "England", "Mexico"};

class IntndxLines : public LegacyLoader, public ::testing::WithParamInterface<IntLineCase> {};

TEST_P(IntndxLines, LoadAsTheLineRulesSay) {
  std::vector<std::string> lines = ReadLines(File("intndx.txt"));
  ASSERT_EQ(lines.size(), 9u);
  GetParam().edit(&lines);
  WriteLines(File("intndx.txt"), lines);
  ASSERT_EQ(Load(dir_), 10);
  EXPECT_EQ(InternationalNames(), GetParam().names);
  EXPECT_EQ(GetAlternateCount(), GetParam().alternates);
  ExpectStateWithinFiles();
}

std::string Line(const std::string& abbrev, const std::string& name, const std::string& record) {
  return Pad(abbrev, 7) + Pad(name, 34) + record;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, IntndxLines,
    ::testing::Values(
        IntLineCase{"dash line skipped",
                    [](auto* l) { l->insert(l->begin(), "-CDN   Canada                            7"); },
                    kStandardNames, 4},
        IntLineCase{"quote followed by a blank skipped",
                    [](auto* l) { l->insert(l->begin() + 2, "XX     \"  note 1"); }, kStandardNames, 4},
        IntLineCase{"line without record number skipped",
                    [](auto* l) { l->insert(l->begin(), Pad("ABC", 7) + "Nowhere"); }, kStandardNames, 4},
        IntLineCase{"digit ends the list",
                    [](auto* l) { l->insert(l->begin() + 7, Pad("ZZ", 7) + "1234"); },
                    {"The Bahamas", "Canada", "United Arab Emirates"},
                    1},
        IntLineCase{"alternate before Canada ignored",
                    [](auto* l) {
                      std::string alt = (*l)[2];
                      l->erase(l->begin() + 2);
                      l->insert(l->begin(), alt);
                    },
                    kStandardNames, 3},
        IntLineCase{"comma name beginning with I dropped",
                    [](auto* l) { l->insert(l->begin(), Line("IRN", "Iran, Republic", "8")); }, kStandardNames, 4},
        IntLineCase{"comma at the end keeps the text before it",
                    [](auto* l) { l->insert(l->begin(), Line("AND", "Andorra,", "8")); },
                    {"Andorra", "The Bahamas", "Canada", "United Arab Emirates", "England", "Mexico"},
                    4},
        IntLineCase{"fix-up after the comma rule",
                    [](auto* l) { l->insert(l->begin(), Line("CAR", "Africa, Central", "8")); },
                    {"Central African Republic", "The Bahamas", "Canada", "United Arab Emirates", "England", "Mexico"},
                    4},
        IntLineCase{"over-long line is cut, not continued",
                    [](auto* l) { (*l)[0] += std::string(300, ' ') + "12345"; }, kStandardNames, 4}),
    [](const ::testing::TestParamInfo<IntLineCase>& info) {
      std::string n = info.param.what;
      for (char& c : n) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return n;
    });

TEST(LegacyLoaderRules, InternationalPrIsKeptWithoutAUsPr) {
  TempDir dir;
  DataSet set = LegacySet();
  set.countries.erase(set.countries.begin() + 2);  // the US "PR"
  set.alternates[0].country = 3;                   // Canada moved up
  ASSERT_NO_FATAL_FAILURE(Write(set, dir));
  ASSERT_EQ(Load(dir), 10);
  std::vector<std::string> expected = {"The Bahamas", "Canada",  "United Arab Emirates",
                                       "Puerto Rico", "England", "Mexico"};
  EXPECT_EQ(InternationalNames(), expected);
}

TEST(LegacyLoaderRules, DcIsRenamedWhateverItsLineHolds) {
  TempDir dir;
  DataSet set = LegacySet();
  set.countries[1].name = "Some Other Name";
  ASSERT_NO_FATAL_FAILURE(Write(set, dir));
  ASSERT_EQ(Load(dir), 10);
  EXPECT_STREQ(xel::State().countries[1].name, "District of Columbia");
  EXPECT_STREQ(xel::State().countries[9].name, "District of Columbia Hospitals");
}

TEST_F(LegacyLoader, TextFilesReadInTextMode) {
  // LF-only line ends read as CR LF ones do.
  for (const char* f : {"usandx.txt", "intndx.txt", "cntyusa.txt", "cntyint.txt"}) {
    std::string bytes = ReadFileBytes(File(f)), lf;
    for (char c : bytes) {
      if (c != '\r') lf += c;
    }
    WriteFileBytes(File(f), lf);
  }
  ASSERT_EQ(Load(dir_), 10);
  EXPECT_EQ(GetCountryCount(), 13);
  EXPECT_EQ(xel::State().countries[0].lastCounty, 2);
  EXPECT_EQ(xel::State().countries[IndexOf("MEX")].lastCounty, 7);
}

TEST_F(LegacyLoader, LastLineWithoutLineFeedIsNotRead) {
  std::string us = ReadFileBytes(File("usandx.txt"));
  WriteFileBytes(File("usandx.txt"), us.substr(0, us.size() - 2));
  ASSERT_EQ(Load(dir_), 10);
  // The US "PR" is gone, so the international "PR" line is kept.
  EXPECT_EQ(xel::State().usCountryCount, 2);
  EXPECT_EQ(InternationalNames()[3], "Puerto Rico");
  EXPECT_EQ(IndexOf("PRHOSP"), -1);
}

TEST(LegacyLoaderFiles, MissingUsIndexStartsTheCatalogueWithInternationalEntries) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(Write(LegacySet(), dir));
  std::remove(dir.file("usandx.bin").c_str());
  ASSERT_EQ(Load(dir), 10);
  const xel::ZezuvState& s = xel::State();
  EXPECT_EQ(s.usCountryCount, 0);
  EXPECT_STREQ(s.countries[0].name, "The Bahamas");
  // No US "PR": the international one stays.
  EXPECT_EQ(InternationalNames().size(), 6u);
  EXPECT_EQ(IndexOf("ALHOSP"), -1);
  EXPECT_EQ(s.countries[IndexOf("CDN")].firstCounty, 3);
  EXPECT_EQ(s.countries[IndexOf("CDN")].lastCounty, 4);
  ExpectStateWithinFiles();
}

TEST(LegacyLoaderFiles, NoIndexFilesGiveAnEmptyCatalogue) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(Write(LegacySet(), dir));
  for (const char* f : {"usandx.txt", "intndx.txt", "uhospndx.bin", "ihospndx.bin"}) std::remove(dir.file(f).c_str());
  ASSERT_EQ(Load(dir), 10);
  const xel::ZezuvState& s = xel::State();
  EXPECT_EQ(s.countryCount, 0);
  for (int k = 0; k < 4; ++k) EXPECT_TRUE(s.files[k] == nullptr);
  EXPECT_TRUE(s.cityOffsetTable == nullptr);
  EXPECT_TRUE(s.timeIndex == nullptr);
}

TEST(LegacyLoaderFiles, MissingCityAndCountyFilesLeaveTheirPartsEmpty) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(Write(LegacySet(), dir));
  std::remove(dir.file("usaatl.bin").c_str());
  std::remove(dir.file("county.bin").c_str());
  ASSERT_EQ(Load(dir), 10);
  const xel::ZezuvState& s = xel::State();
  EXPECT_TRUE(s.files[0] == nullptr);
  EXPECT_EQ(s.countries[0].cityCount, 3);
  EXPECT_EQ(s.countries[0].firstCounty, 1);
  EXPECT_EQ(s.countries[0].lastCounty, 0);
  ASSERT_EQ(SetCountryByIndex(0), 1);
  char name[64];
  EXPECT_EQ(GetCityAtIndexA(name, 0, ""), -3);
  EXPECT_EQ(GetCountyCount(), 0);
}

void PutI32(std::string* bytes, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

TEST(LegacyLoaderFiles, RangesOutsideTheirFilesLeaveEntriesEmpty) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(Write(LegacySet(), dir));
  std::string us = ReadFileBytes(dir.file("usandx.bin"));
  PutI32(&us, 24, 2000000000);  // Alabama: absurd first and last
  PutI32(&us, 28, 2100000000);
  PutI32(&us, 32 + 28, 1000);  // DC: last record beyond "usaatl.bin"
  PutI32(&us, 64 + 24, -5);    // PR: negative first
  WriteFileBytes(dir.file("usandx.bin"), us);
  std::vector<std::string> lines = ReadLines(dir.file("intndx.txt"));
  lines[0] = Line("BAH", "Bahamas, The", "99");  // record beyond "intndx.bin"
  lines[1] = Line("CDN", "Canada", "0");
  WriteLines(dir.file("intndx.txt"), lines);
  WriteLines(dir.file("cntyusa.txt"), {" 1 99999", " -2147483648 3", " 3 2"});
  WriteLines(dir.file("cntyint.txt"), {" 6 8        MEX", " 9 10       CDN"});

  ASSERT_EQ(Load(dir), 10);
  const xel::ZezuvState& s = xel::State();
  for (const char* a : {"AL", "DC", "PR", "BAH", "CDN"}) EXPECT_EQ(s.countries[IndexOf(a)].cityCount, 0) << a;
  EXPECT_EQ(s.countries[IndexOf("UAE")].cityCount, 1);
  EXPECT_EQ(s.countries[IndexOf("MEX")].firstCounty, 5);
  EXPECT_EQ(s.countries[IndexOf("MEX")].lastCounty, 7);
  EXPECT_EQ(s.countries[IndexOf("CDN")].firstCounty, 1);  // 8..9 reaches past the 9 records
  EXPECT_EQ(s.countries[IndexOf("CDN")].lastCounty, 0);
  EXPECT_EQ(s.cityOffsetTableLength, 1);
  ExpectStateWithinFiles();
  ASSERT_EQ(SetCountryByIndex(0), 1);
  EXPECT_EQ(GetCityCount(), 0);
  EXPECT_EQ(GetCountyCount(), 0);
}

TEST(LegacyLoaderFiles, TruncatedIndexFilesEndTheirLists) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(Write(LegacySet(), dir));
  WriteFileBytes(dir.file("usandx.bin"), ReadFileBytes(dir.file("usandx.bin")).substr(0, 40));
  WriteFileBytes(dir.file("ihospndx.bin"), ReadFileBytes(dir.file("ihospndx.bin")).substr(0, 15));
  ASSERT_EQ(Load(dir), 10);
  const xel::ZezuvState& s = xel::State();
  EXPECT_EQ(s.usCountryCount, 1);
  EXPECT_GE(IndexOf("ALHOSP"), 0);
  EXPECT_EQ(IndexOf("DCHOSP"), -1);
  EXPECT_GE(IndexOf("GUAMHO"), 0);
  EXPECT_EQ(IndexOf("PITTHO"), -1);
  ExpectStateWithinFiles();
}

TEST(LegacyLoaderFiles, CatalogueAndAlternatesStopAt350) {
  TempDir dir;
  DataSet set = LegacySet();
  for (int i = 0; i < 400; ++i) {
    set.alternates.push_back({"Alt " + std::to_string(i), "A" + std::to_string(i), 4});
    set.countries.push_back(MakeCountry("Land " + std::to_string(i), "L" + std::to_string(i), Source::International,
                                        {}, {MakeCity("Town", 0, 0, 60, 60, 51, 0)}));
  }
  ASSERT_NO_FATAL_FAILURE(Write(set, dir));
  ASSERT_EQ(Load(dir), 10);
  const xel::ZezuvState& s = xel::State();
  EXPECT_EQ(s.countryCount, 350);
  EXPECT_EQ(s.alternateCount, 350);
  EXPECT_STREQ(s.alternates[349].name, "Alt 348");
  ExpectStateWithinFiles();
}

// Random bytes in place of each file in turn: the load never reads or
// writes outside its arrays and leaves every range inside its file.
TEST(LegacyLoaderFiles, GarbageInAnyFileLoadsSafely) {
  std::mt19937 random(7);
  for (const char* f : {"usandx.txt", "usandx.bin", "intndx.txt", "intndx.bin", "uhospndx.bin", "ihospndx.bin",
                        "cntyusa.txt", "cntyint.txt", "county.bin", "usaatl.bin", "timndx.bin", "timtab.bin"}) {
    for (std::size_t size : {0u, 7u, 333u, 5000u}) {
      TempDir dir;
      ASSERT_NO_FATAL_FAILURE(Write(LegacySet(), dir));
      std::string bytes(size, '\0');
      for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
      WriteFileBytes(dir.file(f), bytes);
      ASSERT_EQ(Load(dir), 10) << f << " " << size;
      ASSERT_NO_FATAL_FAILURE(ExpectStateWithinFiles()) << f << " " << size;
      for (int i = 0; i < GetCountryCount(); ++i) {
        ASSERT_EQ(SetCountryByIndex(i), 1);
        char name[64];
        int fields[6];
        for (int c = 0; c < GetCityCount(); ++c) {
          GetCityAtIndexA(name, c, "");
          GetDataFields(c, fields);
        }
        for (int c = 0; c < GetCountyCount(); ++c) GetCountyAtIndexA(name, c);
      }
    }
  }
}

}  // namespace
