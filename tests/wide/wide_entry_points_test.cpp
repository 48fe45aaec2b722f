// Every UTF-16 family answers as its 8-bit form with the texts converted.
#include <gtest/gtest.h>

#include <string>

#include "text/text_conversion.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"

namespace {

using WideString = std::basic_string<XelWideChar>;

WideString W(const char* s) {
  WideString out(std::char_traits<char>::length(s) + 1, 0);
  xel::WidenText(out.data(), s);
  out.resize(out.size() - 1);
  return out;
}

class WideEntryPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), data_), 20);
    ASSERT_EQ(SetPathsW(W(data_.dir().c_str()).c_str(), W(personal_.dir().c_str()).c_str()), 20);
  }
  xeltest::TempDir data_, personal_;
};

TEST_F(WideEntryPoints, CatalogueAndCounties) {
  char name[64], abbrev[64];
  XelWideChar wname[64], wabbrev[64];
  for (int i = -1; i <= GetCountryCount(); ++i) {
    EXPECT_EQ(GetCountryAtIndexW(wname, wabbrev, i), GetCountryAtIndexA(name, abbrev, i)) << i;
    EXPECT_EQ(WideString(wname), W(name));
    EXPECT_EQ(WideString(wabbrev), W(abbrev));
  }
  for (int i = -1; i <= GetAlternateCount(); ++i) {
    EXPECT_EQ(GetAlternateAtIndexW(wname, wabbrev, i), GetAlternateAtIndexA(name, abbrev, i)) << i;
    EXPECT_EQ(WideString(wname), W(name));
  }
  // "M\xE9xico" typed in UTF-16 selects the same entry as its 8-bit spelling.
  EXPECT_EQ(SetCountryByNameW(u"United Mexican States"), 4);
  EXPECT_EQ(GetCountyNumberFromNameW(u"Nuevo Le\u00F3n"), 19);
  EXPECT_EQ(GetCountyNameFromNumberW(wname, 15), 1);
  EXPECT_EQ(WideString(wname), WideString(u"M\u00E9xico"));
  EXPECT_EQ(GetCountyAtIndexW(wname, 2), 19);
  EXPECT_EQ(GetCountyAtIndexW(wname, 9), -2);
  EXPECT_EQ(wname[0], 0);
  EXPECT_EQ(GetCountyNameFromNumberW(wname, 99), -2);
  EXPECT_EQ(wname[0], 0);
}

TEST_F(WideEntryPoints, CitiesAndSearch) {
  XelWideChar city[64], county[64], country[64];
  EXPECT_EQ(GetCityAtIndexW(city, 0, u"*"), -1);  // nothing selected yet
  int fields[6], fieldsA[6];
  char cityA[64], countyA[64], countryA[64];
  int r = FindCityW(u"Ciudad de M\u00E9xico, M\u00E9xico, MEX", city, county, country, fields);
  ASSERT_EQ(r, FindCityA("Ciudad de M\xE9xico, M\xE9xico, MEX", cityA, countyA, countryA, fieldsA));
  ASSERT_GE(r, 0);
  EXPECT_EQ(WideString(city), W(cityA));
  EXPECT_EQ(WideString(county), W(countyA));
  EXPECT_EQ(WideString(country), W(countryA));
  EXPECT_EQ(fields[4], fieldsA[4]);
  EXPECT_EQ(GetCityAtIndexW(city, GetCityCount(), u"*"), -2);

  ASSERT_EQ(SetCountryByNameW(u"IL"), 0);
  int at = -1;
  EXPECT_EQ(GetIndexOfCityW(u"Urbana", &at), 5);
  EXPECT_EQ(GetIndexOfCityInCountyW(u"Springfield", 3, &at), 4);
  // Springfield in Sangamon carries dupFlag 1: the UTF-16 marker is appended.
  EXPECT_EQ(GetCityAtIndexW(city, 3, u" \u2020"), 1);
  EXPECT_EQ(WideString(city), WideString(u"Springfield \u2020"));
  EXPECT_EQ(FindCityW(u"Gotham, IL", city, county, country, fields), -1);
  EXPECT_EQ(city[0], 0);
  EXPECT_EQ(country[0], 0);

  char cA[64], kA[64];
  short id = SoundexFirstCityW(u"Springfeld | IL", city, county);
  ASSERT_GE(id, 1);
  EXPECT_EQ(WideString(city), WideString(u"Springfield"));
  short idA = SoundexFirstCityA("Springfeld | IL", cA, kA);
  EXPECT_EQ(WideString(county), W(kA));
  EXPECT_EQ(SoundexNextCityW(id, city, county), SoundexNextCityA(idA, cA, kA));
  EXPECT_EQ(WideString(city), W(cA));
  SoundexClose(id);
  SoundexClose(idA);
}

TEST_F(WideEntryPoints, PersonalAtlas) {
  const int fields[5] = {0, 100, 200, 50, 5400};
  EXPECT_EQ(AddToPersonalW(u"Z\u00FCrich \u201CAlt\u201D", fields), 1);
  ASSERT_EQ(SetCountryByNameW(u"Prsnl"), GetCountryCount() - 1);
  char name[64];
  ASSERT_EQ(GetCityAtIndexA(name, 0, ""), 0);
  EXPECT_STREQ(name, "Z\xFCrich \"Alt\"");  // curly quotes narrow to straight ones
  EXPECT_EQ(DeleteFromPersonalByNameW(u"z\u00FCrich \"alt\""), 0);
}

TEST_F(WideEntryPoints, TimeAndZones) {
  short zone = 0, clock = 0, marker = 0, zoneA = 0, clockA = 0, markerA = 0;
  XelWideChar abbreviation[12];
  char abbreviationA[12];
  short r = XELtimechangelookupW(7, 1, 1918, 12, 0, 5400, 50, &zone, &clock, &marker, abbreviation);
  ASSERT_EQ(r, XELtimechangelookupA(7, 1, 1918, 12, 0, 5400, 50, &zoneA, &clockA, &markerA, abbreviationA));
  ASSERT_EQ(r, 0);
  EXPECT_EQ(clock, clockA);
  EXPECT_EQ(WideString(abbreviation), W(abbreviationA));
  EXPECT_EQ(XELtimechangelookupW(7, 1, 1918, 12, 0, 5400, 0, &zone, &clock, &marker, abbreviation), -1);
  EXPECT_EQ(abbreviation[0], 0);

  XelWideChar name[64];
  char nameA[64];
  for (int row : {-1, 0, 20, 46, 47}) {
    EXPECT_EQ(GetZoneNameAtIndexW(name, row), GetZoneNameAtIndexA(nameA, row)) << row;
    EXPECT_EQ(WideString(name), W(nameA));
  }
  GetZoneNameW(name, 4500);
  GetZoneNameA(nameA, 4500);
  EXPECT_EQ(WideString(name), W(nameA));
  EXPECT_EQ(GetZoneFromNameW(name), GetZoneFromNameA(nameA));
  GetZoneTypeAbbreviationW(name, 4500, 1);
  GetZoneTypeAbbreviationA(nameA, 4500, 1);
  EXPECT_EQ(WideString(name), W(nameA));

  XelWideChar rev[12];
  GetRevDateW(rev);
  EXPECT_EQ(WideString(rev), WideString(u"20261216"));
}

TEST_F(WideEntryPoints, OverlongInputsAreCut) {
  WideString longName(5000, u'x');
  int at = 0;
  EXPECT_EQ(SetCountryByNameW(longName.c_str()), -1);
  ASSERT_EQ(SetCountryByNameW(u"IL"), 0);
  EXPECT_EQ(GetIndexOfCityW(longName.c_str(), &at), -1);
  XelWideChar city[64], county[64], country[64];
  int fields[6];
  EXPECT_LT(FindCityW(longName.c_str(), city, county, country, fields), 0);
  EXPECT_LT(SoundexFirstCityW(longName.c_str(), city, county), 0);
  EXPECT_EQ(GetZoneFromNameW(longName.c_str()), 30000);
  EXPECT_EQ(SetPathsW(longName.c_str(), u""), 0);
}

}  // namespace
