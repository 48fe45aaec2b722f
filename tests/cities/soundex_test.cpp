// The soundex search: sound codes, sessions and their ids, the scan from the
// saved file position bounded to the searched country, the personal atlas,
// long runs of sound-alikes read in blocks.

#include "cities/soundex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "cities/collation.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using xelw::City;

City Place(const std::string& name, int county) {
  City c;
  c.name = name;
  c.county = county;
  c.latitude = 100 + county;
  c.longitude = 200;
  c.timeTableCode = 51;
  c.zone = 4500;
  return c;
}

// The small shared set and, last in the international file, "Alpha" "AL"
// with counties 1 "North" and 2 "South" and the cities (code, county)
// Paris (P620, 0), Raab (R100, 1), Robert (R163, 1), Rome (R500, 2),
// Rupert (R163, 2).
xelw::DataSet SoundexSet() {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  xelw::Country alpha;
  alpha.name = "Alpha";
  alpha.abbrev = "AL";
  alpha.source = xelw::Source::International;
  alpha.counties = {{1, "North"}, {2, "South"}};
  alpha.cities = {Place("Paris", 0), Place("Raab", 1), Place("Robert", 1), Place("Rome", 2), Place("Rupert", 2)};
  set.countries.push_back(alpha);
  return set;
}

std::string Code(const char* name) {
  char code[5];
  std::memset(code, 'g', sizeof code);
  xel::SoundexCode(name, code);
  return std::string(code, 5);
}

int OpenSessions() {
  int n = 0;
  for (const xel::SoundexSession* p = xel::State().soundexSessions; p != nullptr; p = p->next) ++n;
  return n;
}

// Output buffers of 64 bytes followed by guard bytes.
struct Outputs {
  char city[64 + 8];
  char county[64 + 8];
  Outputs() {
    std::memset(city, 'g', sizeof city);
    std::memset(county, 'g', sizeof county);
  }
  bool GuardsIntact() const {
    for (int i = 64; i < 72; ++i) {
      if (city[i] != 'g' || county[i] != 'g') return false;
    }
    return true;
  }
};

class Soundex : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    data_ = new xeltest::TempDir();
    xeltest::WriteCurrent(SoundexSet(), *data_);
  }
  static void TearDownTestSuite() {
    delete data_;
    data_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(Load(), 20); }
  int Load() { return SetPathsA(data_->dir().c_str(), personal_.dir().c_str()); }

  short First(const char* text, Outputs* out) {
    short r = SoundexFirstCityA(text, out->city, out->county);
    EXPECT_TRUE(out->GuardsIntact()) << text;
    return r;
  }
  short Next(short id, Outputs* out) {
    short r = SoundexNextCityA(id, out->city, out->county);
    EXPECT_TRUE(out->GuardsIntact()) << id;
    return r;
  }

  static xeltest::TempDir* data_;
  xeltest::TempDir personal_;
};

xeltest::TempDir* Soundex::data_ = nullptr;

TEST_F(Soundex, CodesFollowTheDigitTable) {
  const struct {
    const char* name;
    const char* code;
  } cases[] = {
      {"Tymczak", "T520"}, {"Bobby", "B100"},  {"Pfister", "P123"}, {"Robert", "R163"},
      {"Rupert", "R163"},  {"Lee", "L000"},    {"Ashcraft", "A261"}, {"O'Brien", "O165"},
      {"smith", "S530"},   {"", " 000"},       {" Smith", " 253"},  {"\xC9" "cija", "E200"},
      {"A-1-2-b", "A100"}, {"Bb", "B100"},
  };
  for (const auto& c : cases) EXPECT_EQ(Code(c.name), std::string(c.code, 5)) << c.name;

  // A legacy set folds its OEM letters and host-typed Windows-1252 letters.
  const unsigned char* saved = xel::State().foldTable;
  xel::State().foldTable = xel::oemFoldTable;
  EXPECT_EQ(Code("\x90" "cija"), std::string("E200", 5));
  EXPECT_EQ(Code("\xC9" "cija"), std::string("E200", 5));
  xel::State().foldTable = saved;
}

TEST_F(Soundex, SearchListsSoundAlikesOfOneCountryOnly) {
  Outputs out;
  short id = First("Rupert | AL", &out);
  ASSERT_EQ(id, 1);
  EXPECT_STREQ(out.city, "Robert");
  EXPECT_STREQ(out.county, "North");
  EXPECT_EQ(std::string(xel::State().soundexSessions->code), "R163");
  const int alpha = xel::State().currentCountry;
  EXPECT_EQ(alpha, GetCountryCount() - 1);

  // Another selection in between changes neither the search nor the selection.
  ASSERT_EQ(SetCountryByNameA("IL"), 0);
  Outputs next;
  EXPECT_EQ(Next(id, &next), 1);
  EXPECT_STREQ(next.city, "Rupert");
  EXPECT_STREQ(next.county, "South");
  EXPECT_EQ(xel::State().currentCountry, 0);

  for (int i = 0; i < 2; ++i) {
    Outputs done;
    EXPECT_EQ(Next(id, &done), -1) << "an exhausted search keeps answering -1";
    EXPECT_STREQ(done.city, "");
    EXPECT_STREQ(done.county, "");
  }
  EXPECT_EQ(OpenSessions(), 1);
  EXPECT_EQ(SoundexClose(id), 1);
  EXPECT_EQ(OpenSessions(), 0);
}

TEST_F(Soundex, ScanStopsAtTheLastCityOfItsCountry) {
  // Put a sound-alike record of the same letter right behind Alpha's last
  // city, as the next country's first record would lie in a city file.
  ASSERT_GE(SetCountryByNameA("AL"), 0);
  const std::int64_t rupert = xel::State().cityOffsetTable[4];
  const std::string file = data_->file("xelia.dat");
  std::string bytes = xeltest::ReadFileBytes(file);
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(rupert + 6 + 17)) << "Rupert is the file's last record";
  std::string rubert("\x06" "Rubert", 7);
  rubert += std::string("\0\0\x01\0", 4);           // NUL, flags, county 1
  rubert += std::string(8, '\0');                  // latitude, longitude
  rubert += std::string("\x33\0\x94\x11", 4);       // code 51, zone 4500
  xeltest::TempDir copy;
  for (const char* name : {"xelua.dat", "xeltt.dat"}) {
    xeltest::WriteFileBytes(copy.file(name), xeltest::ReadFileBytes(data_->file(name)));
  }
  xeltest::WriteFileBytes(copy.file("xelia.dat"), bytes + rubert);
  ASSERT_EQ(SetPathsA(copy.dir().c_str(), personal_.dir().c_str()), 20);

  Outputs out;
  short id = First("Robert | Alpha", &out);
  ASSERT_EQ(id, 1);
  EXPECT_STREQ(out.city, "Robert");
  EXPECT_EQ(Next(id, &out), 1);
  EXPECT_STREQ(out.city, "Rupert");
  EXPECT_EQ(Next(id, &out), -1) << "the record behind the country is not its city";
  EXPECT_STREQ(out.city, "");
}

TEST_F(Soundex, IdsFollowTheNewestOpenSearch) {
  Outputs out;
  EXPECT_EQ(First("Robert | AL", &out), 1);
  EXPECT_EQ(First("Rupert | AL", &out), 2);
  EXPECT_EQ(SoundexClose(2), 1);
  EXPECT_EQ(First("Robert | AL", &out), 2) << "closing the newest frees its id";
  EXPECT_EQ(SoundexClose(1), 1);
  EXPECT_EQ(First("Robert | AL", &out), 3) << "no reuse below an open higher id";

  EXPECT_EQ(Next(1, &out), -6);
  EXPECT_EQ(Next(99, &out), -6);
  EXPECT_STREQ(out.city, "");
  EXPECT_EQ(SoundexClose(1), -1);
  EXPECT_EQ(SoundexClose(99), -1);

  // Past 32767 the smallest id no open search holds is issued; ids never
  // repeat while open.
  xel::SoundexSession* newest = xel::State().soundexSessions;
  while (newest->next != nullptr) newest = newest->next;
  newest->id = 32767;
  EXPECT_EQ(First("Robert | AL", &out), 1);
  EXPECT_EQ(First("Robert | AL", &out), 3) << "2 is still open";
  EXPECT_EQ(SoundexClose(32767), 1);
  EXPECT_EQ(OpenSessions(), 3);

  // A new SetPaths ends every search.
  ASSERT_EQ(Load(), 20);
  EXPECT_EQ(OpenSessions(), 0);
  EXPECT_EQ(Next(2, &out), -6);
  EXPECT_EQ(First("Robert | AL", &out), 1);
}

TEST_F(Soundex, FailuresOpenNothing) {
  Outputs out;
  EXPECT_EQ(First("Robert | Nowhere", &out), -2);
  EXPECT_STREQ(out.county, "");
  EXPECT_EQ(First("Smith", &out), -3) << "no bar and no personal atlas";
  EXPECT_EQ(First("Xavier | AL", &out), -1);
  EXPECT_EQ(First(" Robert | AL", &out), -1) << "a leading blank is the code's first character";
  EXPECT_EQ(First("Zzz | France", &out), -1);
  EXPECT_EQ(First("Qqq | DC", &out), -1);
  EXPECT_EQ(OpenSessions(), 0);

  // Over-long texts are cut: the bar lies beyond 103 bytes here...
  std::string longText = std::string(120, 'R') + " | AL";
  EXPECT_EQ(First(longText.c_str(), &out), -3);
  // ...and here the city part is cut to 63 bytes.
  std::string longCity = "R" + std::string(95, 'x') + " | AL";
  EXPECT_EQ(First(longCity.c_str(), &out), -1);
  EXPECT_EQ(std::strlen(out.city), 63u);
  EXPECT_EQ(OpenSessions(), 0);

  xel::ResetZezuvState();
  EXPECT_EQ(First("Robert | AL", &out), -5);
  EXPECT_STREQ(out.city, "");
}

TEST_F(Soundex, BareNameSearchesThePersonalAtlas) {
  const int fields[5] = {3, 1, 2, 51, 4500};
  for (const char* name : {"Smith", "Jones", "Smyth", "Schmidt"}) ASSERT_GT(AddToPersonalA(name, fields), 0);
  ASSERT_EQ(SetCountryByNameA("IL"), 0);

  Outputs out;
  short id = First("smith", &out);
  ASSERT_EQ(id, 1);
  EXPECT_STREQ(out.city, "Smith");
  EXPECT_STREQ(out.county, "");
  EXPECT_EQ(xel::State().currentCountry, GetCountryCount() - 1);
  short other = First("Robert | AL", &out);
  EXPECT_EQ(other, 2);

  EXPECT_EQ(Next(id, &out), 1);
  EXPECT_STREQ(out.city, "Smyth");
  EXPECT_STREQ(out.county, "");
  EXPECT_EQ(Next(id, &out), -1);
  EXPECT_EQ(Next(other, &out), 1);
  EXPECT_STREQ(out.city, "Rupert");
  EXPECT_EQ(SoundexClose(id), 1);
  EXPECT_EQ(SoundexClose(other), 1);
}

// A legacy set: fixed-size records read one after another, OEM names folded
// with the legacy table, the query used as typed. Spain and Estland lie next
// to each other in the international file and hold only E200 names, so
// whichever comes first is followed by a sound-alike of the other.
TEST(LegacySoundex, ScansFixedRecordsWithinTheCountry) {
  xelw::DataSet set;
  xelw::Country spain;
  spain.name = "Spain";
  spain.abbrev = "E";
  spain.counties = {{1, "ANDALUCIA"}, {2, "ARAGON"}};
  spain.cities = {Place("\x90" "cija", 1), Place("Ecijo", 2)};
  xelw::Country estland;
  estland.name = "Estland";
  estland.abbrev = "EST";
  estland.cities = {Place("Ezzo", 0), Place("Ezza", 0)};
  set.countries = {spain, estland};
  xeltest::TempDir dir;
  std::string error;
  ASSERT_TRUE(xelw::WriteLegacyDataSet(set, dir.path(), &error)) << error;
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 10);

  Outputs out;
  short id = SoundexFirstCityA("\xC9" "cija | Spain", out.city, out.county);
  ASSERT_EQ(id, 1);
  EXPECT_EQ(std::string(xel::State().soundexSessions->code), "E200");
  EXPECT_STREQ(out.city, "\x90" "cija");
  EXPECT_STREQ(out.county, "ANDALUCIA");
  EXPECT_EQ(SoundexNextCityA(id, out.city, out.county), 1);
  EXPECT_STREQ(out.city, "Ecijo");
  EXPECT_STREQ(out.county, "ARAGON");
  EXPECT_EQ(SoundexNextCityA(id, out.city, out.county), -1) << "never a city of another country";

  short other = SoundexFirstCityA("Ezzo | EST", out.city, out.county);
  ASSERT_EQ(other, 2);
  EXPECT_STREQ(out.city, "Ezza");
  EXPECT_EQ(SoundexNextCityA(other, out.city, out.county), 1);
  EXPECT_STREQ(out.city, "Ezzo");
  EXPECT_EQ(SoundexNextCityA(other, out.city, out.county), -1) << "never a city of another country";
  EXPECT_TRUE(out.GuardsIntact());
}

// Names that end in blanks as stored: a current set keeps them, a legacy set
// cannot tell them from the padding of its fixed-width field. The first
// match, the following matches and GetCityAtIndexA give each record the same
// text. Each function's answer for a record is compared with the record
// as listed.
TEST(SoundexNames, FirstAndNextGiveTheNameAsStored) {
  for (bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "current");
    xelw::DataSet set = xeltest::SmallUsAndWorld();
    xelw::Country blanks;
    blanks.name = "Blanks";
    blanks.abbrev = "BL";
    blanks.source = xelw::Source::International;
    blanks.cities = {Place("Nice ", 0), Place("Nyce  ", 0), Place("Nyse", 0)};
    set.countries.push_back(blanks);
    xeltest::TempDir dir;
    xeltest::WriteInFormat(set, dir, legacy);
    ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), legacy ? 10 : 20);

    const std::vector<std::string> stored = legacy ? std::vector<std::string>{"Nice", "Nyce", "Nyse"}
                                                   : std::vector<std::string>{"Nice ", "Nyce  ", "Nyse"};
    std::vector<std::string> listed, found;
    ASSERT_GE(SetCountryByNameA("BL"), 0);
    for (int i = 0; i < GetCityCount(); ++i) {
      char name[64];
      GetCityAtIndexA(name, i, "");
      listed.push_back(name);
    }
    EXPECT_EQ(listed, stored);
    // One search: the first match and the following ones (all three share
    // the code N200).
    char city[64], county[64];
    short id = SoundexFirstCityA("Nice | BL", city, county);
    ASSERT_GT(id, 0);
    found.push_back(city);
    while (SoundexNextCityA(id, city, county) == 1) found.push_back(city);
    SoundexClose(id);
    EXPECT_EQ(found, stored);
  }
}

// Runs of names longer than the blocks the search reads at a time: every
// search lists exactly the country's names of its sound code, in the
// country's order, each with its county's name, as a walk of the country
// through GetCityAtIndexA gives them; in both formats.
class SoundexLongRuns : public ::testing::TestWithParam<bool> {};

TEST_P(SoundexLongRuns, EveryCodeListsItsNamesInOrder) {
  const bool legacy = GetParam();
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  xelw::Country many;
  many.name = "Manyland";
  many.abbrev = "MNY";
  many.source = xelw::Source::International;
  for (int i = 1; i <= 40; ++i) many.counties.push_back({i, "County " + std::to_string(i)});
  const char* const heads[] = {"B", "Br", "C", "Ch", "R", "Ro"};
  const char* const parts[] = {"a", "el", "ton", "ik", "mar", "us", "dor", "ing", "e", "ville"};
  unsigned seed = 17;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 1500; ++i) {
    std::string name = heads[next() % 6];
    const int syllables = 1 + static_cast<int>(next() % 3);
    for (int k = 0; k < syllables; ++k) name += parts[next() % 10];
    many.cities.push_back(Place(name, 1 + static_cast<int>(next() % 40)));
  }
  set.countries.push_back(many);
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(set, dir, legacy));
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), legacy ? 10 : 20);

  ASSERT_GE(SetCountryByNameA("Manyland"), 0);
  struct Listed {
    std::string code, city, county;
  };
  std::vector<Listed> walked;
  for (int i = 0; i < GetCityCount(); ++i) {
    char name[64], county[64];
    int fields[6];
    ASSERT_GE(GetCityAtIndexA(name, i, ""), 0);
    ASSERT_EQ(GetDataFields(i, fields), 0);
    ASSERT_EQ(GetCountyNameFromNumberA(county, fields[0] % 1000), 1);
    walked.push_back({Code(name), name, county});
  }
  // Another country selected in between: the search selects its own.
  SetCountryByIndex(0);
  std::vector<std::string> asked = {"Bat", "Brel", "Cus", "Chville", "Rmar", "Rodor", "Rx", "Bz", "Czzz"};
  for (std::size_t i = 0; i < walked.size(); i += 97) asked.push_back(walked[i].city);
  for (const std::string& name : asked) {
    SCOPED_TRACE(name);
    const std::string code = Code(name.c_str());
    std::vector<std::string> expected, listed;
    for (const Listed& w : walked) {
      if (w.code == code) expected.push_back(w.city + " | " + w.county);
    }
    Outputs out;
    const short id = SoundexFirstCityA((name + " | MNY").c_str(), out.city, out.county);
    if (id > 0) {
      listed.push_back(std::string(out.city) + " | " + out.county);
      while (SoundexNextCityA(id, out.city, out.county) == 1) listed.push_back(std::string(out.city) + " | " + out.county);
      EXPECT_EQ(SoundexClose(id), 1);
    } else {
      EXPECT_EQ(id, -1);
    }
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_EQ(listed, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, SoundexLongRuns, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Legacy" : "Current"; });

}  // namespace
