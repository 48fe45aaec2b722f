// The names xelatlas.h gives the exports' numbers answer as the library
// does: each case provokes one documented outcome on a writer-made set and
// compares the export's result with the name a host would write for it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

namespace xa = xelatlas;

struct Case {
  const char* what;
  std::function<int()> call;
  int expected;
};

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.what;
}

class ResultNames : public ::testing::Test {
 protected:
  void SetUp() override {
    xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), data_);
    ASSERT_GE(SetPathsA(data_.dir().c_str(), personal_.dir().c_str()), xa::SetPathsResult::Current);
  }
  xeltest::TempDir data_, personal_;
  char a_[256] = {}, b_[256] = {}, c_[256] = {};
  int fields_[6] = {};
  int insertAt_ = 0;
};

// Each family is asked with no country selected first (the state after a load).
TEST_F(ResultNames, CatalogueCountiesAndCities) {
  RunCases({
      {"county count, nothing selected", [] { return GetCountyCount(); }, xa::CountyResult::NoCountrySelected},
      {"city count, nothing selected", [] { return GetCityCount(); }, xa::CityResult::NoCountrySelected},
      {"city name, nothing selected", [&] { return GetCityAtIndexA(a_, 0, ""); },
       xa::CityResult::NoCountrySelected},
      {"UTF-16 city name, nothing selected", [] { XelWideChar w[64]; return GetCityAtIndexW(w, 0, u""); },
       xa::CityResult::NoCountrySelected},
      {"index of city, nothing selected", [&] { return GetIndexOfCityA("Chicago", &insertAt_); },
       xa::IndexOfCityResult::NoCountrySelected},
      {"select entry 99", [] { return SetCountryByIndex(99); }, xa::CountryResult::NotFound},
      {"select 'Atlantis'", [] { return SetCountryByNameA("Atlantis"); }, xa::CountryResult::NotFound},
      {"alternate 99", [&] { return GetAlternateAtIndexA(a_, b_, 99); }, xa::CountryResult::NotFound},
      {"select entry 0", [] { return SetCountryByIndex(0); }, xa::CountryResult::Selected},
      {"county number 2 of IL", [&] { return GetCountyNameFromNumberA(a_, 2); }, xa::CountyResult::Found},
      {"county number 9 of IL", [&] { return GetCountyNameFromNumberA(a_, 9); }, xa::CountyResult::NotFound},
      {"county 'Nowhere' of IL", [] { return GetCountyNumberFromNameA("Nowhere"); }, xa::CountyResult::NotFound},
      {"county at 9 of IL", [&] { return GetCountyAtIndexA(a_, 9); }, xa::CountyResult::NotFound},
      {"city 99 of IL", [&] { return GetCityAtIndexA(a_, 99, ""); }, xa::CityResult::OutOfRange},
      {"UTF-16 city 99 of IL", [] { XelWideChar w[64]; return GetCityAtIndexW(w, 99, u""); },
       xa::CityResult::OutOfRange},
      {"fields of city 99", [&] { return GetDataFields(99, fields_); }, xa::CityResult::OutOfRange},
      {"index of 'Zzz'", [&] { return GetIndexOfCityA("Zzz", &insertAt_); }, xa::IndexOfCityResult::NotFound},
      {"'Chicago' in Sangamon", [&] { return GetIndexOfCityInCountyA("Chicago", 2, &insertAt_); },
       xa::IndexOfCityResult::NotFound},
      {"select DC", [] { return SetCountryByNameA("DC"); }, 2},
      {"county 'Cook' of DC (no counties)", [] { return GetCountyNumberFromNameA("Cook"); },
       xa::CountyResult::CannotServe},
  });
}

TEST_F(ResultNames, FindCityAndSoundex) {
  RunCases({
      {"'Nowhere, IL'", [&] { return FindCityA("Nowhere, IL", a_, b_, c_, fields_); }, xa::FindCityResult::NoCity},
      {"'Paris, Atlantis'", [&] { return FindCityA("Paris, Atlantis", a_, b_, c_, fields_); },
       xa::FindCityResult::NoCountry},
      {"'Chicago' without a personal atlas", [&] { return FindCityA("Chicago", a_, b_, c_, fields_); },
       xa::FindCityResult::NoPersonalAtlas},
      {"'Chicago, Nowhere, Far, IL'", [&] { return FindCityA("Chicago, Nowhere, Far, IL", a_, b_, c_, fields_); },
       xa::FindCityResult::NoCounty},
      {"soundex 'Qqqq|IL'", [&] { return SoundexFirstCityA("Qqqq|IL", a_, b_); }, xa::SoundexResult::NoMatch},
      {"soundex 'Sprinfeld|Atlantis'", [&] { return SoundexFirstCityA("Sprinfeld|Atlantis", a_, b_); },
       xa::SoundexResult::NoCountry},
      {"soundex without a bar or a personal atlas", [&] { return SoundexFirstCityA("Sprinfeld", a_, b_); },
       xa::SoundexResult::NoPersonalAtlas},
      {"next of search 999", [&] { return SoundexNextCityA(999, a_, b_); }, xa::SoundexResult::NoSearch},
      {"close search 999", [] { return SoundexClose(999); }, xa::SoundexCloseResult::NoSearch},
  });
  short id = SoundexFirstCityA("Sprinfeld|IL", a_, b_);
  ASSERT_GE(id, 1);
  EXPECT_EQ(SoundexNextCityA(id, a_, b_), xa::SoundexResult::Found);  // the two Springfields of IL
  EXPECT_EQ(SoundexNextCityA(id, a_, b_), xa::SoundexResult::NoMatch);
  EXPECT_EQ(SoundexClose(id), xa::SoundexCloseResult::Closed);
}

TEST_F(ResultNames, PersonalAtlas) {
  const int place[5] = {0, 150660, 315060, 50, 5400};
  RunCases({
      {"delete by name, no personal atlas", [] { return DeleteFromPersonalByNameA("Cabin"); },
       xa::PersonalResult::NoPersonalAtlas},
      {"delete by index, no personal atlas", [] { return DeleteFromPersonalByIndex(0); },
       xa::PersonalResult::NoPersonalAtlas},
      {"add without fields", [] { return AddToPersonalA("Cabin", nullptr); }, xa::PersonalResult::NotAdded},
      {"add 'Cabin'", [&] { return AddToPersonalA("Cabin", place); }, 1},
      {"delete 'Barn'", [] { return DeleteFromPersonalByNameA("Barn"); }, xa::PersonalResult::NoSuchName},
      {"delete index 5", [] { return DeleteFromPersonalByIndex(5); }, xa::PersonalResult::NoPersonalAtlas},
  });
}

// The clock types through the lookup of a table (code 50: local mean time,
// then standard time, daylight time in 1918) and through the abbreviations
// each type has in US Central.
TEST_F(ResultNames, TimeAndClockTypes) {
  struct Moment {
    short year, month, day;
    int clock;
  };
  const Moment moments[] = {{1880, 6, 1, xa::ClockType::LocalMeanTime},
                            {1900, 6, 1, xa::ClockType::Standard},
                            {1918, 7, 1, xa::ClockType::Daylight}};
  for (const Moment& m : moments) {
    short zone = 0, clock = -1, marker = 0;
    EXPECT_EQ(XELtimechangelookupA(m.month, m.day, m.year, 12, 0, 5400, 50, &zone, &clock, &marker, a_),
              xa::TimeLookupResult::Answered)
        << m.year;
    EXPECT_EQ(clock, m.clock) << m.year;
  }
  short zone = 0, clock = -1, marker = 0;
  EXPECT_EQ(XELtimechangelookupA(7, 1, 1918, 12, 0, 5400, 0, &zone, &clock, &marker, a_),
            xa::TimeLookupResult::NoAnswer);

  struct Abbreviation {
    int clock;
    const char* text;
  };
  const Abbreviation abbreviations[] = {
      {xa::ClockType::Standard, "CST "}, {xa::ClockType::Daylight, "CDT "},
      {xa::ClockType::War, "CWT "},      {xa::ClockType::LocalMeanTime, "LMT "},
  };
  for (const Abbreviation& a : abbreviations) {
    GetZoneTypeAbbreviationA(a_, 5400, a.clock);
    EXPECT_STREQ(a_, a.text) << a.clock;
  }

  RunCases({
      {"zone row 99", [&] { return GetZoneNameAtIndexA(a_, 99); }, xa::Zone::NoZone},
      {"zone 'nothing'", [] { return GetZoneFromNameA("nothing"); }, xa::Zone::NoZone},
      {"changes of entry 999", [] { return MakeChangesTable(999, 0, 2000, 0, 0); }, xa::ChangesResult::NoCountry},
      {"changes of city 99 of IL", [] { return MakeChangesTable(0, 99, 2000, 0, 0); }, xa::ChangesResult::NoCity},
      {"changes row 999", [] { return GetChangeAtIndex(999, nullptr, nullptr); }, xa::ChangesResult::NoRow},
  });

  // Code 50 ends with the US daylight rule, unexpanded; code 99 has no table.
  int rows = BuildChangesTable(5400, 50, 2000, 0, 0);
  ASSERT_GT(rows, 0);
  int kind = -1;
  GetChangeAtIndex(rows - 1, nullptr, &kind);
  EXPECT_EQ(kind, xa::ChangeKind::UsDaylightRule);
  ASSERT_EQ(BuildChangesTable(5400, 99, 2000, 0, 0), 1);
  GetChangeAtIndex(0, nullptr, &kind);
  EXPECT_EQ(kind, xa::ChangeKind::NoInformation);
}

// With nothing loaded: SetPaths found no set, and the families answer their
// "no data set" numbers; a personal place then lives in memory only.
TEST(ResultNamesWithoutData, NoDataSet) {
  xeltest::TempDir empty;
  ASSERT_EQ(SetPathsA(empty.dir().c_str(), empty.dir().c_str()), xa::SetPathsResult::NoDataSet);
  char a[256], b[256], c[256];
  int fields[6] = {0, 150660, 315060, 50, 5400, 0};
  short zone = 0, clock = 0, marker = 0;
  EXPECT_EQ(FindCityA("Chicago, IL", a, b, c, fields), xa::FindCityResult::NoDataSet);
  EXPECT_EQ(SoundexFirstCityA("Chicago|IL", a, b), xa::SoundexResult::NoDataSet);
  EXPECT_EQ(XELtimechangelookupA(7, 1, 1918, 12, 0, 5400, 50, &zone, &clock, &marker, a),
            xa::TimeLookupResult::NoTimeTables);
  EXPECT_EQ(AddToPersonalA("Cabin", fields), xa::PersonalResult::FileNotWritten);
}

// A legacy set answers its own format number.
TEST(ResultNamesWithoutData, LegacySet) {
  xeltest::TempDir legacy;
  xeltest::WriteInFormat(xeltest::SmallUsAndWorld(), legacy, true);
  EXPECT_EQ(SetPathsA(legacy.dir().c_str(), ""), xa::SetPathsResult::Legacy);
}

}  // namespace
