// Host texts longer than every buffer of the library, texts that fill a
// buffer to its last byte, and UTF-16 that is not valid, on every export
// that takes text. Inputs and outputs are exact heap blocks, so that the
// sanitizer build reports any read or write past them; outputs must come
// back terminated within their documented size.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using xeltest::TempDir;

// An exact heap copy of a text with its terminator and nothing after it.
template <typename C>
std::unique_ptr<C[]> Exact(const std::basic_string<C>& s) {
  std::unique_ptr<C[]> p(new C[s.size() + 1]);
  std::memcpy(p.get(), s.data(), s.size() * sizeof(C));
  p[s.size()] = 0;
  return p;
}

// An output of exactly n units, filled with a non-zero pattern.
template <typename C>
std::unique_ptr<C[]> Output(std::size_t n) {
  std::unique_ptr<C[]> p(new C[n]);
  for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<C>('#');
  return p;
}

template <typename C>
bool TerminatedWithin(const C* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == 0) return true;
  }
  return false;
}

// Lengths around every buffer the library or its W layer has (36 for zone
// names, 61/64 for names, 104 for FindCity and soundex texts, 256 for
// directories and FindCity's work buffer) and far beyond.
const std::size_t kLengths[] = {0, 1, 35, 36, 37, 60, 61, 63, 64, 65, 103, 104, 105, 255, 256, 257, 300, 5000, 70000};

// 8-bit texts of a length: plain letters, comma-separated parts of that
// length in all, a run of commas, and high bytes.
std::vector<std::string> NarrowTexts(std::size_t n) {
  std::string letters(n, 'a');
  for (std::size_t i = 0; i < n; i += 7) letters[i] = 'S';
  std::string parts = letters;
  if (n > 4) {
    parts[n / 3] = ',';
    parts[2 * n / 3] = ',';
  }
  std::string commas(n, ',');
  std::string high(n, '\xE9');
  std::string tail = n > 20 ? std::string(n - 20, 'x') + ", Sangamon, IL" : "Springfield, IL";
  return {letters, parts, commas, high, tail};
}

// UTF-16 texts of a length: lone high and low surrogates, a pair reversed,
// non-characters, units beyond every table, and letters.
std::vector<std::u16string> WideTexts(std::size_t n) {
  std::vector<std::u16string> out;
  for (char16_t unit : {u'\xD800', u'\xDC00', u'\xFFFF', u'\xFFFE', u'\x2122', u'\x0141', u'S', u','}) {
    out.push_back(std::u16string(n, unit));
  }
  std::u16string reversed;
  while (reversed.size() + 2 <= n) reversed += u"\xDC00\xD800";
  if (reversed.size() < n) reversed += u'\xD800';
  out.push_back(reversed);
  return out;
}

class HostText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), dir_), 20);
    int fields[5] = {1002, 143880, 322140, 50, 5400};
    ASSERT_EQ(AddToPersonalA("Home", fields), 1);
  }
  void TearDown() override { SetPathsA("", ""); }
  TempDir dir_;
};

TEST_F(HostText, EightBitTextsOfEveryLength) {
  for (std::size_t n : kLengths) {
    for (const std::string& s : NarrowTexts(n)) {
      SCOPED_TRACE("length " + std::to_string(n) + " starting " + s.substr(0, 12));
      auto text = Exact(s);
      auto city = Output<char>(64), county = Output<char>(64), country = Output<char>(64);
      int fields[6] = {};
      int r = FindCityA(text.get(), city.get(), county.get(), country.get(), fields);
      EXPECT_TRUE(TerminatedWithin(city.get(), 64) && TerminatedWithin(county.get(), 64) &&
                  TerminatedWithin(country.get(), 64));
      if (n > 255) {
        EXPECT_LT(r, 0) << "a text cut to the work buffer must not find a place";
      }

      short id = SoundexFirstCityA(text.get(), city.get(), county.get());
      EXPECT_TRUE(TerminatedWithin(city.get(), 64) && TerminatedWithin(county.get(), 64));
      if (id >= 0) {
        SoundexNextCityA(id, city.get(), county.get());
        EXPECT_TRUE(TerminatedWithin(city.get(), 64));
        EXPECT_EQ(SoundexClose(id), 0);
      }

      int selected = SetCountryByNameA(text.get());
      if (n > 64) {
        EXPECT_LT(selected, 0);
      }
      SetCountryByIndex(0);
      int insertAt = -7;
      if (GetIndexOfCityA(text.get(), &insertAt) < 0) {
        EXPECT_GE(insertAt, 0);
      }
      GetIndexOfCityInCountyA(text.get(), 2, &insertAt);
      GetCountyNumberFromNameA(text.get());
      auto name = Output<char>(64);
      int r2 = GetCityAtIndexA(name.get(), 0, text.get());
      EXPECT_GE(r2, 0);
      EXPECT_TRUE(TerminatedWithin(name.get(), 64));
      if (n > 36) {
        EXPECT_EQ(GetZoneFromNameA(text.get()), 30000);
      }

      int place[5] = {0, 60, 60, 50, 5400};
      int added = AddToPersonalA(text.get(), place);
      ASSERT_EQ(added, 2);
      SetCountryByNameA("Prsnl");
      auto stored = Output<char>(64);
      for (int i = 0; i < GetCityCount(); ++i) {
        ASSERT_GE(GetCityAtIndexA(stored.get(), i, ""), 0);
        EXPECT_LE(std::strlen(stored.get()), 60u);
      }
      // The add stores at most 60 bytes; the delete compares the whole given
      // name, so a longer text matches nothing and the stored form deletes.
      if (std::strlen(text.get()) > 60) {
        EXPECT_EQ(DeleteFromPersonalByNameA(text.get()), -3);
        EXPECT_EQ(DeleteFromPersonalByNameA(std::string(text.get(), 60).c_str()), 1);
      } else {
        EXPECT_EQ(DeleteFromPersonalByNameA(text.get()), 1);
      }
    }
  }
}

TEST_F(HostText, WideTextsOfEveryLengthAndInvalidUnits) {
  for (std::size_t n : kLengths) {
    for (const std::u16string& w : WideTexts(n)) {
      SCOPED_TRACE("length " + std::to_string(n) + " unit " + std::to_string(w.empty() ? 0 : w[0]));
      std::basic_string<XelWideChar> units(w.begin(), w.end());
      auto text = Exact(units);
      auto city = Output<XelWideChar>(64), county = Output<XelWideChar>(64), country = Output<XelWideChar>(64);
      int fields[6] = {};
      FindCityW(text.get(), city.get(), county.get(), country.get(), fields);
      EXPECT_TRUE(TerminatedWithin(city.get(), 64) && TerminatedWithin(county.get(), 64) &&
                  TerminatedWithin(country.get(), 64));
      short id = SoundexFirstCityW(text.get(), city.get(), county.get());
      EXPECT_TRUE(TerminatedWithin(city.get(), 64) && TerminatedWithin(county.get(), 64));
      if (id >= 0) {
        SoundexNextCityW(id, city.get(), county.get());
        EXPECT_EQ(SoundexClose(id), 0);
      }
      SetCountryByNameW(text.get());
      SetCountryByIndex(0);
      int insertAt = 0;
      GetIndexOfCityW(text.get(), &insertAt);
      GetIndexOfCityInCountyW(text.get(), 1, &insertAt);
      GetCountyNumberFromNameW(text.get());
      GetZoneFromNameW(text.get());
      auto name = Output<XelWideChar>(64 + n + 1);  // room for the appended marker
      GetCityAtIndexW(name.get(), 0, text.get());
      EXPECT_TRUE(TerminatedWithin(name.get(), 64 + n + 1));

      int place[5] = {0, 60, 60, 50, 5400};
      ASSERT_EQ(AddToPersonalW(text.get(), place), 2);
      int deleted = DeleteFromPersonalByNameW(text.get());
      if (deleted == -3) {
        // Home sorts first unless the narrowed name sorts before it.
        SetCountryByNameA("Prsnl");
        auto first = Output<char>(64);
        GetCityAtIndexA(first.get(), 0, "");
        deleted = DeleteFromPersonalByIndex(std::strcmp(first.get(), "Home") == 0 ? 1 : 0);
      }
      EXPECT_EQ(deleted, 1);
    }
  }
}

// Directory texts at and beyond the 256-byte directory buffer: no data set
// is found, and the library stays usable.
TEST_F(HostText, OverlongDirectories) {
  for (std::size_t n : {240u, 241u, 242u, 243u, 255u, 256u, 257u, 5000u}) {
    SCOPED_TRACE(n);
    std::string dir = dir_.dir();
    std::string longDir = dir + std::string(n > dir.size() ? n - dir.size() : 0, 'd');
    auto text = Exact(longDir);
    int r = SetPathsA(text.get(), text.get());
    EXPECT_TRUE(r == 0 || r == 20) << r;
    std::basic_string<XelWideChar> w(longDir.begin(), longDir.end());
    auto wide = Exact(w);
    SetPathsW(wide.get(), wide.get());
    std::u16string bad(n, u'\xD800');
    std::basic_string<XelWideChar> wb(bad.begin(), bad.end());
    auto badText = Exact(wb);
    EXPECT_EQ(SetPathsW(badText.get(), badText.get()), 0);
    // A real data directory with an over-long personal directory: the data
    // set loads, the personal atlas does not, and adds answer -1.
    ASSERT_EQ(SetPathsA(dir.c_str(), text.get()), 20);
    int place[5] = {0, 60, 60, 50, 5400};
    if (longDir.size() > 245) {
      EXPECT_EQ(AddToPersonalA("Cabin", place), -1);
    }
  }
  ASSERT_EQ(SetPathsA(dir_.dir().c_str(), ""), 20);
}

// The outputs that take no input text, at exactly their documented sizes.
TEST_F(HostText, FixedSizeOutputs) {
  auto rev = Output<char>(9);
  GetRevDateA(rev.get());
  EXPECT_TRUE(TerminatedWithin(rev.get(), 9));
  auto revW = Output<XelWideChar>(9);
  GetRevDateW(revW.get());
  EXPECT_TRUE(TerminatedWithin(revW.get(), 9));
  for (int i = -1; i <= GetCountryCount(); ++i) {
    auto name = Output<char>(61), abbrev = Output<char>(7);
    GetCountryAtIndexA(name.get(), abbrev.get(), i);
    EXPECT_TRUE(TerminatedWithin(name.get(), 61) && TerminatedWithin(abbrev.get(), 7));
    auto nameW = Output<XelWideChar>(61), abbrevW = Output<XelWideChar>(7);
    GetCountryAtIndexW(nameW.get(), abbrevW.get(), i);
    EXPECT_TRUE(TerminatedWithin(nameW.get(), 61) && TerminatedWithin(abbrevW.get(), 7));
  }
  for (int zone : {-32768, -10800, 0, 5400, 12002, 29999, 30000, 32767}) {
    auto zoneName = Output<char>(60);
    GetZoneNameA(zoneName.get(), zone);
    EXPECT_TRUE(TerminatedWithin(zoneName.get(), 60));
    for (int type = -1; type <= 6; ++type) {
      auto abbrev = Output<char>(8);
      GetZoneTypeAbbreviationA(abbrev.get(), zone, type);
      EXPECT_TRUE(TerminatedWithin(abbrev.get(), 8));
      auto abbrevW = Output<XelWideChar>(8);
      GetZoneTypeAbbreviationW(abbrevW.get(), zone, type);
      EXPECT_TRUE(TerminatedWithin(abbrevW.get(), 8));
    }
    auto lookup = Output<char>(7);
    short z = 0, t = 0, m = 0;
    XELtimechangelookupA(7, 4, 1950, 12, 0, static_cast<short>(zone), 50, &z, &t, &m, lookup.get());
    EXPECT_TRUE(TerminatedWithin(lookup.get(), 7));
    auto lookupW = Output<XelWideChar>(12);
    XELtimechangelookupW(7, 4, 1950, 12, 0, static_cast<short>(zone), 50, &z, &t, &m, lookupW.get());
    EXPECT_TRUE(TerminatedWithin(lookupW.get(), 12));
  }
  for (int row = -1; row <= GetZoneCount(); ++row) {
    auto zoneName = Output<char>(60);
    GetZoneNameAtIndexA(zoneName.get(), row);
    EXPECT_TRUE(TerminatedWithin(zoneName.get(), 60));
  }
}

}  // namespace
