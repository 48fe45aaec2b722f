// FindCityA's shortcuts must not change an answer: it selects its country
// without copying the country's city-offset list and takes each offset from
// the file as the search needs it (compared with the list held in memory,
// for hits, misses, counties, repeated names and a list that ends early, in
// both formats), and a current set's county names are looked up in an index
// (compared with a walk of the counties through GetCountyAtIndexA); the
// names a large entry's first probes meet are kept (compared with the plain
// binary search, also on damaged entries).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "cities/collation.h"
#include "state/zezuv_state.h"
#include "common/text.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

struct Answer {
  int result;
  char city[64], county[64], country[64];
  int fields[6];

  bool operator==(const Answer& o) const {
    return result == o.result && std::memcmp(city, o.city, sizeof city) == 0 &&
           std::memcmp(county, o.county, sizeof county) == 0 && std::memcmp(country, o.country, sizeof country) == 0 &&
           std::memcmp(fields, o.fields, sizeof fields) == 0;
  }
};

Answer Find(const std::string& text) {
  Answer a;
  std::memset(&a, 0x5A, sizeof a);
  a.result = FindCityA(text.c_str(), a.city, a.county, a.country, a.fields);
  return a;
}

// Makes `country` the selected entry and the one whose offsets are held.
void HoldOffsetsOf(int country) {
  SetCountryByIndex(country == 0 ? 1 : 0);
  SetCountryByIndex(country);
}

// The text once with the offsets of its country held in memory (selected
// beforehand through SetCountryByNameA), once with another country's there.
void ExpectSameEitherWay(const std::string& text, const std::string& countryPart, int otherCountry) {
  SCOPED_TRACE(text + " after " + std::to_string(otherCountry));
  HoldOffsetsOf(otherCountry);
  SetCountryByNameA(countryPart.c_str());
  const Answer fromTable = Find(text);
  HoldOffsetsOf(otherCountry);
  const xel::ZezuvState& s = xel::State();
  const Answer fromFile = Find(text);
  EXPECT_EQ(s.cityOffsetTableCountry, otherCountry) << "the offset list was copied";
  EXPECT_TRUE(fromTable == fromFile) << "table: " << fromTable.result << " " << fromTable.city << ", "
                                     << fromTable.county << ", " << fromTable.country << "; file: " << fromFile.result
                                     << " " << fromFile.city << ", " << fromFile.county << ", " << fromFile.country;
  // The cities of the country it selected read as the table gives them.
  if (fromFile.result >= 0) {
    int fields[6] = {};
    ASSERT_EQ(GetDataFields(fromFile.result, fields), 0);
    EXPECT_EQ(std::memcmp(fields + 1, fromTable.fields + 1, 4 * sizeof(int)), 0);
  }
}

const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"Springfield, Sangamon, IL", "IL"},  {"Springfield, Clark, IL", "IL"}, {"Springfield, IL", "IL"},
    {"Chicago, Illinois", "Illinois"},    {"Urbana, Champaign, IL", "IL"},  {"Urbana, Cook, IL", "IL"},
    {"Nowhere, IL", "IL"},                {"Aaa, IL", "IL"},                {"Zzz, IL", "IL"},
    {"Kansas City, Jackson, MO", "MO"},   {"Springfield, MO", "MO"},        {"Washington, DC", "DC"},
    {"Toronto, Ontario, CDN", "CDN"},     {"Montr\xE9" "al, CDN", "CDN"},  {"Guadalajara, Jalisco, MX", "MX"},
    {"Monterrey, United Mexican States", "United Mexican States"},         {"Lyon, France", "France"},
    {"Nice, FR", "FR"},                   {"Paris, France", "France"},      {"Parisx, France", "France"},
};

class FindCityOffsets : public ::testing::TestWithParam<bool> {};

TEST_P(FindCityOffsets, SameAnswersWithoutTheCopiedList) {
  const bool legacy = GetParam();
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(xeltest::SmallUsAndWorld(), dir, legacy));
  ASSERT_GE(SetPathsA(dir.dir().c_str(), ""), 10);
  for (const auto& [text, country] : kTexts) {
    for (int other : {0, 1, 3, 5}) ExpectSameEitherWay(text, country, other);
  }
}

// Current sets only: legacy offsets are computed, not read.
TEST(FindCityOffsetList, EndsEarly) {
  xeltest::TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir), 20);
  // France's list now starts 4 bytes before the end of "xelia.dat": only
  // its first offset can be read, and it is no record's.
  const std::string bytes = xeltest::ReadFileBytes(dir.file("xelia.dat"));
  xel::State().countries[5].cityTableOffset = static_cast<std::int32_t>(bytes.size()) - 4;
  for (const char* text : {"Lyon, France", "Nice, France", "Paris, France"}) {
    for (int other : {0, 3}) ExpectSameEitherWay(text, "France", other);
  }
  xel::State().countries[5].cityTableOffset = -8;
  for (const char* text : {"Lyon, France", "Nice, France"}) ExpectSameEitherWay(text, "France", 0);
}

// ---- county names --------------------------------------------------------

struct CountyAnswer {
  int number;
  bool known;
  std::string name;
};

// The first county of the selected entry whose name equals text, walked
// through the export that reads the counties in order.
CountyAnswer WalkCounties(const std::string& text) {
  const int count = GetCountyCount();
  if (count < 2) return {-3, false, ""};
  bool walkedAny = false;
  int lowest = 0, highest = 0;
  for (int i = 0; i < count; ++i) {
    char name[64];
    const int number = GetCountyAtIndexA(name, i);
    if (number == -2 && name[0] == '\0') break;
    if (xel::EqualsAsciiNoCase(name, text.c_str())) {
      const bool known = !walkedAny || number < lowest || number > highest;
      return {number, known, known ? name : ""};
    }
    if (!walkedAny || number < lowest) lowest = number;
    if (!walkedAny || number > highest) highest = number;
    walkedAny = true;
  }
  return {-2, false, ""};
}

void ExpectIndexedLikeWalk(const std::string& text) {
  SCOPED_TRACE("\"" + text + "\" in entry " + std::to_string(xel::State().currentCountry));
  const CountyAnswer walked = WalkCounties(text);
  char name[64] = "untouched";
  bool known = false;
  const int number = xel::CountyNumberFromName(text.c_str(), name, &known);
  EXPECT_EQ(number, walked.number);
  EXPECT_EQ(known, walked.known);
  if (walked.known) {
    EXPECT_STREQ(name, walked.name.c_str());
  }
  EXPECT_EQ(GetCountyNumberFromNameA(text.c_str()), walked.number);
}

// The name of the first county of the selected entry numbered `number`,
// walked through GetCountyAtIndexA: 1 with its name, or -2 (-3 for fewer
// than two counties).
std::pair<int, std::string> WalkToNumber(int number) {
  const int count = GetCountyCount();
  if (count < 2) return {-3, ""};
  for (int i = 0; i < count; ++i) {
    char name[64];
    const int n = GetCountyAtIndexA(name, i);
    if (n == -2 && name[0] == '\0') break;
    if (n == number) return {1, name};
  }
  return {-2, ""};
}

// Every number the selected entry's counties carry, its neighbours and the
// extremes: the name by number as the walk gives it, for the selected entry
// and through the lookup that takes another entry than the selected one.
void CompareNumberLookups() {
  std::vector<int> numbers = {0, -1, -2, 32767, -32768, 65535, 1000, 1001};
  for (int i = 0; i < GetCountyCount(); ++i) {
    char name[64];
    const int n = GetCountyAtIndexA(name, i);
    if (n == -2 && name[0] == '\0') break;
    for (int d : {-1, 0, 1}) numbers.push_back(n + d);
  }
  const int selected = xel::State().currentCountry;
  for (int number : numbers) {
    SCOPED_TRACE("number " + std::to_string(number) + " in entry " + std::to_string(selected));
    const auto [result, walked] = WalkToNumber(number);
    char name[64] = "untouched";
    EXPECT_EQ(GetCountyNameFromNumberA(name, number), result);
    EXPECT_STREQ(name, walked.c_str());
    char other[64] = "untouched";
    SetCountryByIndex(selected == 0 ? 1 : 0);
    EXPECT_EQ(xel::GetCountyNameForCountry(selected, number, other), result);
    EXPECT_STREQ(other, walked.c_str());
    SetCountryByIndex(selected);
  }
}

// Every county name of every entry, in other letter cases, cut and
// lengthened, and names of other entries; every number of every entry.
void CompareCountyLookups() {
  std::vector<std::string> names = {"", " ", "nowhere", "COOK ", "Cook\xE9"};
  for (int c = 0; c < GetCountryCount(); ++c) {
    if (SetCountryByIndex(c) != 1) continue;
    for (int i = 0; i < GetCountyCount(); ++i) {
      char name[64];
      if (GetCountyAtIndexA(name, i) == -2 && name[0] == '\0') break;
      names.push_back(name);
    }
  }
  for (int c = 0; c < GetCountryCount(); ++c) {
    if (SetCountryByIndex(c) != 1) continue;
    CompareNumberLookups();
    for (const std::string& n : names) {
      std::string upper = n, lower = n;
      for (char& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
      for (char& ch : lower) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch);
      for (const std::string& t : {n, upper, lower, n + "x", n.substr(0, n.size() / 2)}) ExpectIndexedLikeWalk(t);
    }
  }
}

xelw::DataSet CountyRichSet() {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  const std::string longName(61, 'L');
  // Repeated names in other cases, a repeated number, names of the longest
  // length the format holds that differ only in their last letter.
  set.countries[0].counties = {{1, "Cook"},   {2, "Sangamon"}, {3, "COOK"},          {4, "Champaign"},
                               {2, "Clark"},  {7, "cook"},     {8, longName + "a"},  {9, longName + "b"},
                               {5, "Du Page"}, {6, "sangamon"}, {1, "Lake"},          {10, "\xC9vreux"}};
  for (int i = 0; i < 40; ++i) set.countries[1].counties.push_back({100 - i, "County " + std::to_string(i % 30)});
  // Numbers far apart (looked up by walking) and negative ones.
  set.countries[2].counties = {{30000, "Far"}, {-5, "Below"}, {7, "Seven"}, {-5, "Again"}, {32767, "Top"}};
  return set;
}

TEST(CountyIndex, AgreesWithTheWalk) {
  xeltest::TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(CountyRichSet(), dir), 20);
  ASSERT_NO_FATAL_FAILURE(CompareCountyLookups());
  EXPECT_EQ(xel::State().countyIndexState, 1);
}

TEST(CountyIndex, EntryChangedAfterTheIndexWasBuilt) {
  xeltest::TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(CountyRichSet(), dir), 20);
  ASSERT_EQ(SetCountryByIndex(0), 1);
  EXPECT_EQ(GetCountyNumberFromNameA("Clark"), 2);
  // Fewer counties of the same section: the index no longer describes it.
  xel::State().countries[0].lastCounty = 3;
  ASSERT_NO_FATAL_FAILURE(CompareCountyLookups());
  ASSERT_EQ(SetCountryByIndex(0), 1);
  EXPECT_EQ(GetCountyNumberFromNameA("Clark"), -2);
}

TEST(CountyIndex, SectionCutShort) {
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(CountyRichSet(), dir));
  // The first entry's section claims far more counties than it holds: the
  // walk runs on into the following sections and stops at the file's end.
  ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);
  xel::State().countries[0].lastCounty = 30000;
  xel::State().countyIndexState = 0;
  ASSERT_NO_FATAL_FAILURE(CompareCountyLookups());
}

// ---- the names of the first probes ---------------------------------------

// The binary search as the exports define it, walked through
// GetCityAtIndexA: the index of a city named `name`, or -1 with *insertAt.
int PlainIndexOf(const std::string& name, int* insertAt) {
  int lo = 0, hi = GetCityCount() - 1, mid = 0, c = 0;
  *insertAt = 0;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2;
    char stored[64];
    if (GetCityAtIndexA(stored, mid, nullptr) < 0) {
      *insertAt = lo;
      return -1;
    }
    c = xel::CompareNamesIn(xel::CodePage::Ansi, name.c_str(), stored);
    if (c == 0) return mid;
    if (c < 0) hi = mid - 1; else lo = mid + 1;
  }
  *insertAt = c > 0 ? mid + 1 : mid;
  return -1;
}

// GetIndexOfCityInCountyA as defined: the hit, else the equal names around
// it for the county (county 0: a dupFlag of 0 or 1).
int PlainIndexInCounty(const std::string& name, int county) {
  int insertAt = 0;
  const int m = PlainIndexOf(name, &insertAt);
  if (m < 0) return -1;
  auto same = [&](int i, bool* ok) {
    char stored[64];
    int fields[6];
    if (GetCityAtIndexA(stored, i, nullptr) < 0 || xel::CompareNamesIn(xel::CodePage::Ansi, name.c_str(), stored) != 0 ||
        GetDataFields(i, fields) != 0) {
      return false;
    }
    *ok = county != 0 ? fields[0] % 1000 == county : fields[0] / 1000 <= 1;
    return true;
  };
  bool ok = false;
  same(m, &ok);
  if (ok) return m;
  int first = m;
  for (int i = m - 1; i >= 0 && same(i, &ok); --i) {
    if (ok) return i;
    first = i;
  }
  for (int i = m + 1; i < GetCityCount() && same(i, &ok); ++i) {
    if (ok) return i;
  }
  return county != 0 ? -1 : first;
}

enum class Order { Sorted, Unsorted, ListCut };

class SearchTopNames : public ::testing::TestWithParam<Order> {};

// A large entry (its first probes' names are kept after the first search)
// in order, out of order (a damaged file: which city a search meets
// depends on every probe), and with its offset list cut after a few
// hundred cities: every search answers as the plain binary search does,
// before and after the entry's other cities are listed again.
TEST_P(SearchTopNames, SameAnswersAsThePlainSearch) {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  xelw::Country many;
  many.name = "Manyland";
  many.abbrev = "MNY";
  many.source = xelw::Source::International;
  many.counties = {{1, "North"}, {2, "South"}, {3, "East"}};
  unsigned seed = 3;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  // Pieces whose collation differs from their bytes: ignored characters,
  // ligatures that compare as two letters, a letter that sorts below the
  // end of a name, a terminator and digits.
  const char* const parts[] = {"Ab", "el", "ton", "Rik", "mar", "us", "Dor", "ing", "e", "ville", "St. ", "-",
                               "\xC6", "O\x9Cu", "\xDF", " (", "2", "Abe"};
  const unsigned partCount = sizeof parts / sizeof parts[0];
  std::vector<std::string> names;
  for (int i = 0; i < 700; ++i) {
    std::string n;
    const int k = 1 + static_cast<int>(next() % 3);
    for (int j = 0; j < k; ++j) n += parts[next() % partCount];
    if (n.size() < 2) n += "x";
    names.push_back(n);
    many.cities.push_back(xeltest::MakeCity(n, 1 + static_cast<int>(next() % 3), static_cast<int>(next() % 3), 1000, 2000, 51, 4500));
  }
  set.countries.push_back(many);
  set.keepCityOrder = GetParam() == Order::Unsorted;
  xeltest::TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(set, dir), 20);
  const int entry = SetCountryByNameA("MNY");
  ASSERT_GE(entry, 0);
  if (GetParam() == Order::ListCut) {
    const std::string bytes = xeltest::ReadFileBytes(dir.file("xelia.dat"));
    xel::State().countries[entry].cityTableOffset = static_cast<std::int32_t>(bytes.size()) - 4 * 300;
  }
  std::vector<std::string> asked = {"", "A", "Zzzz", "St. Ab", "Saint Ab"};
  for (const std::string& n : names) {
    asked.push_back(n);
    std::string changed = n;
    changed[next() % changed.size()] = static_cast<char>('a' + next() % 26);
    asked.push_back(changed);
  }
  // Pass 0 with the entry's offsets held (SetCountryByNameA copies them),
  // pass 1 with another entry's held (FindCityA selects without copying):
  // the offsets then come from the list in the file.
  for (int pass = 0; pass < 2; ++pass) {
    for (const std::string& n : asked) {
      SCOPED_TRACE("\"" + n + "\" pass " + std::to_string(pass));
      if (pass == 0) {
        ASSERT_EQ(SetCountryByNameA("MNY"), entry);
      } else {
        SetCountryByIndex(0);
        FindCityA("Nowhere, MNY", nullptr, nullptr, nullptr, nullptr);
        ASSERT_EQ(xel::State().currentCountry, entry);
        ASSERT_EQ(xel::State().cityOffsetTableCountry, 0);
      }
      int plainInsert = 0, insertAt = -7;
      const int plain = PlainIndexOf(n, &plainInsert);
      EXPECT_EQ(GetIndexOfCityA(n.c_str(), &insertAt), plain);
      if (plain < 0) {
        EXPECT_EQ(insertAt, plainInsert);
      }
      for (int county : {0, 1, 3}) {
        const int expected = PlainIndexInCounty(n, county);
        EXPECT_EQ(GetIndexOfCityInCountyA(n.c_str(), county, &insertAt), expected) << "county " << county;
      }
    }
  }
}

// The names of an entry's cities compare as the collation prefixes of their
// first characters do wherever those differ, in both code pages: texts
// crowded around the cases where bytes and collation part (ignored
// characters, terminators, ligatures, letters that sort below a name's end,
// texts shorter than a prefix).
TEST(NamePrefixes, OrderAsTheNamesDo) {
  const std::vector<std::string> fixed = {"", "A", "AB", "ABC", "ABCD", "ABCDE", "abcd", "A.B", "A-B-C-D-E",
                                          "ABCDEFG", "ABCDEFGH", "ABCDEFGHI", "abcdefgh", "ABCDEFG\xC6",
                                          "ABCDEFGAE", "ABCDEFG(H", "A.B.C.D.E.F.G.H.I", "Saint-Jean", "Saint Jean",
                                          "AE", "\xC6", "\xC6Z", "AEZ", "\xE6", "O\x9C", "OE", "\x8C", "\x8Cuvre",
                                          "\xDF", "S\xDF", "SS", "S", "S (A)", "S(", "S>B", "1", "10", "A1",
                                          "\xD7", "\xFE", "\xDE", "Z", "zz", "\xFF", "St. Ab", "Saint", "A,B"};
  std::vector<std::string> texts = fixed;
  unsigned seed = 11;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  const char alphabet[] = "AaEeOoSsZ .-,(>19\xC6\xE6\x8C\x9C\xDF\xD7\xFE\x80\x85";
  for (int i = 0; i < 600; ++i) {
    std::string t;
    // Up to eleven bytes: well past the four characters a prefix holds.
    const int n = static_cast<int>(next() % 12);
    for (int j = 0; j < n; ++j) t += alphabet[next() % (sizeof alphabet - 1)];
    texts.push_back(t);
  }
  long disagreements = 0;
  for (xel::CodePage page : {xel::CodePage::Ansi, xel::CodePage::Oem}) {
    for (const std::string& a : texts) {
      const std::uint32_t pa = xel::CollationPrefix(page, a.c_str());
      for (const std::string& b : texts) {
        const std::uint32_t pb = xel::CollationPrefix(page, b.c_str());
        const int c = xel::CompareNamesIn(page, a.c_str(), b.c_str());
        const bool agrees = pa == pb ? true : (pa < pb ? c < 0 : c > 0);
        if ((!agrees || (c == 0 && pa != pb)) && ++disagreements <= 10) {
          ADD_FAILURE() << "\"" << a << "\" against \"" << b << "\": prefixes " << std::hex << pa << " " << pb
                        << std::dec << ", comparison " << c;
        }
      }
    }
  }
  EXPECT_EQ(disagreements, 0);
}

// A search after a new load reads the new set's names, also where its
// entry lies where the entry of the set before lay, with as many cities.
TEST(NamePrefixes, EachLoadItsOwnNames) {
  auto setOf = [](const std::vector<std::string>& names) {
    xelw::DataSet set = xeltest::SmallUsAndWorld();
    xelw::Country c;
    c.name = "Lettria";
    c.abbrev = "LTR";
    c.source = xelw::Source::International;
    c.counties = {{1, "One"}};
    for (const std::string& n : names) c.cities.push_back(xeltest::MakeCity(n, 1, 0, 1000, 2000, 51, 4500));
    set.countries.push_back(c);
    return set;
  };
  const std::vector<std::string> first = {"Aaaa", "Bbbb", "Cccc", "Dddd", "Eeee", "Ffff", "Gggg", "Hhhh"};
  const std::vector<std::string> second = {"Iiii", "Jjjj", "Kkkk", "Llll", "Mmmm", "Nnnn", "Oooo", "Pppp"};
  xeltest::TempDir one, two;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(setOf(first), one, false));
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(setOf(second), two, false));
  for (int round = 0; round < 2; ++round) {
    for (const auto* load : {&first, &second}) {
      ASSERT_GE(SetPathsA((load == &first ? one : two).dir().c_str(), ""), 20);
      for (std::size_t i = 0; i < first.size(); ++i) {
        SCOPED_TRACE((*load)[i]);
        EXPECT_EQ(Find((*load)[i] + ", LTR").result, static_cast<int>(i));
        const std::string& other = (load == &first ? second : first)[i];
        EXPECT_EQ(Find(other + ", LTR").result, -1) << other;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, SearchTopNames, ::testing::Values(Order::Sorted, Order::Unsorted, Order::ListCut),
                         [](const auto& info) {
                           return info.param == Order::Sorted ? "Sorted" : info.param == Order::Unsorted ? "Unsorted" : "ListCut";
                         });

INSTANTIATE_TEST_SUITE_P(Formats, FindCityOffsets, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Legacy" : "Current"; });

}  // namespace
