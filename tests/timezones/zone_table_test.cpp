// The zone table: rows, names, abbreviations and zones read from names.
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

#include "timezones/zones.h"
#include "xelatlas.h"

namespace {

TEST(ZoneTable, RowsInOrder) {
  EXPECT_EQ(GetZoneCount(), 47);
  char name[64];
  struct Case {
    int row;
    int zone;
    const char* name;
  } cases[] = {{0, 0, "Greenwich"},
               {4, 3150, "Newfoundland (+3.5)"},
               {7, 4500, "US Eastern (+5)"},
               {22, -2475, "Brit. E Africa Unified (-2.75)"},
               {33, -6600, "Sarawak (-7.33)"},
               {46, -12600, "Line Islands (-14)"}};
  for (const Case& c : cases) {
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(GetZoneNameAtIndexA(name, c.row), c.zone) << c.row;
    EXPECT_STREQ(name, c.name);
  }
  for (int row : {-1, 47, 1000}) {
    std::strcpy(name, "garbage");
    EXPECT_EQ(GetZoneNameAtIndexA(name, row), 30000) << row;
    EXPECT_STREQ(name, "");
  }
}

// Every zone occurs once, every name fits 30 characters, every abbreviation
// 5, and each name reads back as its own zone.
TEST(ZoneTable, RowsAreConsistent) {
  for (int row = 0; row < xel::kZoneRowCount; ++row) {
    const xel::ZoneRow& r = xel::kZoneTable[row];
    EXPECT_EQ(xel::FindZoneRow(r.zone), row);
    EXPECT_LE(std::strlen(r.name), 30u);
    for (const char* a : r.abbrev) EXPECT_LE(std::strlen(a), 5u) << r.name;
    EXPECT_EQ(GetZoneFromNameA(r.name), r.zone) << r.name;
  }
}

TEST(ZoneTable, NameOfZone) {
  struct Case {
    int zone;
    const char* name;
  } cases[] = {{4500, "US Eastern (+5)"}, {-5175, "Nepal (-5.75)"}, {4455, "4.95"},   {-30000, "-33.33"},
               {-1, "-0.00"},             {29999, "33.33"},         {30000, ""},        {40000, ""},
               {-2147483647 - 1, "-2386092.94"}};
  for (const Case& c : cases) {
    char name[64];
    std::strcpy(name, "garbage");
    GetZoneNameA(name, c.zone);
    EXPECT_STREQ(name, c.name) << c.zone;
  }
}

TEST(ZoneTable, HoursFormIgnoresTheProcessLocale) {
  // A host may switch to a locale with a decimal comma; the text keeps its point.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous != nullptr ? previous : "C";
  bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  char name[64];
  GetZoneNameA(name, 4455);
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_STREQ(name, "4.95");
  if (!switched) GTEST_SKIP() << "no de_DE locale installed; checked in the C locale only";
}

TEST(ZoneTable, ZoneFromName) {
  struct Case {
    const char* text;
    int zone;
  } cases[] = {{"us eastern (+5)", 4500},
               {"US EASTERN (+5)", 4500},
               {"Greenwich", 0},
               {"Line Islands (-14)", -12600},
               {"US Eastern", 30000},
               {"Pacific", 30000},
               {"", 30000},
               {" 5", 30000},
               {"+5", 30000},
               {"4.5", 4050},
               {"4.5 hours west", 4050},
               {"-5.75", -5175},
               {"-1", -900},
               {"5", 4500},
               {"0.0025", 2},
               {"-0.0025", -2},
               {"1e1", 9000},
               {"5e", 4500},
               {"007", 6300},
               {"-", 30000},
               {"-x", 30000},
               {"-inf", 30000},
               {"-nan", 30000},
               {"1e300", 30000},
               // Too small to represent: 0, as a standard conversion reads it.
               {"1e-400", 0},
               {"-1e-400 hours", 0},
               {"0.000001e-320", 0},
               {"1e400", 30000},
               {"100000000000000000000e-330", 0},
               {"9999999", 30000}};
  for (const Case& c : cases) EXPECT_EQ(GetZoneFromNameA(c.text), c.zone) << '"' << c.text << '"';
  EXPECT_EQ(GetZoneFromNameA(nullptr), 30000);
  // A negative exponent on a long mantissa can still be too large.
  EXPECT_EQ(GetZoneFromNameA(("1" + std::string(400, '0') + "e-10").c_str()), 30000);
  EXPECT_EQ(GetZoneFromNameA(("0." + std::string(400, '0') + "1e300").c_str()), 0);
}

TEST(ZoneTable, TypeAbbreviations) {
  struct Case {
    int zone;
    int clockType;
    const char* text;
  } cases[] = {{4500, 0, "EST "},    {4500, 1, "EDT "},  {4500, 2, "EWT "},   {4500, 3, "XXX "},
               {4500, 5, "EHDT"},    {4500, 4, "LMT "},  {4500, 9, "EST "},   {4500, -1, "EST "},
               {30000, 1, ""},       {30000, 4, "LMT "}, {-2475, 0, "BEAUT"}, {0, 0, "UT  "},
               {3600, 5, "AHD"},     {-10800, 5, "NZHDT"}, {4455, 1, "4.95"}, {-30000, 0, "-33.33"},
               // The hours form is cut to the six characters a caller's buffer holds.
               {-900000, 0, "-1000."}};
  for (const Case& c : cases) {
    char text[16];
    std::memset(text, 'x', sizeof text);
    GetZoneTypeAbbreviationA(text, c.zone, c.clockType);
    EXPECT_STREQ(text, c.text) << c.zone << " " << c.clockType;
    EXPECT_EQ(text[7], 'x') << "wrote past seven bytes";
  }
}

}  // namespace
