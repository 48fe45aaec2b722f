// The open-data builder's time-table encoding, end to end: a small zic
// source is expanded, encoded, written with the writer and read back through
// the library's time-change lookup; plus the sharing of tails and the
// narrowing of names.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "names.h"
#include "support/temp_dir.h"
#include "time_encoding.h"
#include "tzdb.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

const char kZic[] = R"(# version 2099z
R T 1990 ma - Mar lastSu 1u 1 S
R T 1990 ma - O lastSu 1u 0 -
R N 1990 ma - Mar lastSu 1u 0 -
R N 1990 ma - O lastSu 1u -1 -
R W 1942 o - F 9 2 1 W
R W 1945 o - Au 14 23u 1 P
R W 1945 o - S 30 2 0 S
Z Test/Std 0:10 - LMT 1900
1 T CE%sT
Z Test/Neg -0:25 - LMT 1900
1 N IST/GMT
Z Test/Back 0:13:35 - LMT 1905 Jul
0 - GMT 1908 Jul
0:13:35 - LMT 1914
1 - WAT
Z America/Test_War -5:10 - LMT 1900
-5 W E%sT
Z Test/Saves 1:50 - LMT 1900
2 0:30 X 1910
2 0:20 X 1920
2 0:40 X 1930
2 1:30 X 1940
2 2 X 1950
2 - EET
L Test/Std Test/Alias
)";

// The UTC offset, in zone units west, that a lookup answer implies.
int ImpliedUnits(int clockType, int zone) {
  if (clockType == 1 || clockType == 2) return zone - 900;
  if (clockType == 3) return zone - 1800;
  if (clockType == 5) return zone - 450;
  return zone;
}

class EncodedZones : public ::testing::Test {
 protected:
  void SetUp() override {
    xeltest::WriteFileBytes(dir_.file("tzdata.zi"), kZic);
    std::string error;
    ASSERT_TRUE(db_.Load(dir_.file("tzdata.zi"), &error)) << error;
    for (const char* z : {"America/Test_War", "Test/Back", "Test/Neg", "Test/Saves", "Test/Std"}) {
      names_.push_back(z);
      histories_.push_back(xelb::EncodeZone(z, db_.Expand(z, 2100)));
    }
    xelb::EncodingStats stats;
    ASSERT_TRUE(xelb::BuildTimeTables(histories_, &set_.timeTables, &codes_, &stats, &error)) << error;
    xelw::Country country;
    country.name = "Testland";
    country.abbrev = "TST";
    for (std::size_t i = 0; i < names_.size(); ++i) {
      xelw::City c;
      c.name = "Place" + std::to_string(i);
      c.zone = codes_[i].zone;
      c.timeTableCode = codes_[i].timeTableCode;
      country.cities.push_back(c);
    }
    set_.countries.push_back(country);
    ASSERT_TRUE(xelw::WriteCurrentDataSet(set_, dir_.path(), &error)) << error;
    ASSERT_GE(SetPathsA(dir_.dir().c_str(), dir_.dir().c_str()), 20);
  }

  const xelb::EncodedPlaceTime& Of(const std::string& zone) {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (names_[i] == zone) return codes_[i];
    }
    ADD_FAILURE() << zone;
    return codes_[0];
  }

  // Looks a local moment up; the clock type, or -100 - result on failure.
  int Lookup(const std::string& zone, int y, int mo, int d, int h, int mi, short* zoneOut) {
    const auto& c = Of(zone);
    short clock = -1, marker = 0;
    char abbreviation[8];
    const short r = XELtimechangelookupA(mo, d, y, h, mi, c.zone, c.timeTableCode, zoneOut, &clock, &marker,
                                         abbreviation);
    return r == 0 ? clock : -100 - r;
  }

  xeltest::TempDir dir_;
  xelb::TzDatabase db_;
  std::vector<std::string> names_;
  std::vector<xelb::ZoneHistory> histories_;
  std::vector<xelb::EncodedPlaceTime> codes_;
  xelw::DataSet set_;
};

TEST_F(EncodedZones, LookupImpliesTheUtcOffsetOfEveryPeriod) {
  struct Case {
    const char* zone;
    int y, mo, d, h, mi;
    int offsetEast;  // seconds; 99999 = local mean time
  };
  const int kLmt = 99999;
  const Case cases[] = {
      {"Test/Std", 1899, 12, 31, 23, 59, kLmt},
      {"Test/Std", 1900, 1, 1, 0, 0, 3600},
      {"Test/Std", 1995, 3, 26, 1, 59, 3600},  // spring forward at 02:00 local
      {"Test/Std", 1995, 3, 26, 2, 0, 7200},
      {"Test/Std", 1995, 10, 29, 2, 59, 7200},  // fall back at 03:00 summer time
      {"Test/Std", 1995, 10, 29, 3, 0, 3600},
      {"Test/Std", 2100, 7, 1, 12, 0, 7200},
      {"Test/Neg", 1995, 1, 15, 12, 0, 0},  // negative winter save: GMT
      {"Test/Neg", 1995, 7, 1, 12, 0, 3600},
      {"Test/Back", 1906, 1, 1, 12, 0, 0},
      {"Test/Back", 1910, 1, 1, 12, 0, kLmt},  // local mean time again
      {"Test/Back", 1920, 1, 1, 12, 0, 3600},
      {"America/Test_War", 1941, 6, 1, 12, 0, -18000},
      {"America/Test_War", 1943, 6, 1, 12, 0, -14400},
      {"America/Test_War", 1945, 9, 1, 12, 0, -14400},
      {"America/Test_War", 1946, 1, 1, 12, 0, -18000},
      {"Test/Saves", 1905, 1, 1, 12, 0, 9000},   // 30-minute save
      {"Test/Saves", 1915, 1, 1, 12, 0, 8400},   // 20 minutes
      {"Test/Saves", 1925, 1, 1, 12, 0, 9600},   // 40 minutes
      {"Test/Saves", 1935, 1, 1, 12, 0, 12600},  // 1:30, no clock type of its own
      {"Test/Saves", 1945, 1, 1, 12, 0, 14400},  // double daylight
      {"Test/Saves", 1960, 1, 1, 12, 0, 7200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" +
                 std::to_string(c.d) + " " + std::to_string(c.h) + ":" + std::to_string(c.mi));
    short zoneOut = 0;
    const int type = Lookup(c.zone, c.y, c.mo, c.d, c.h, c.mi, &zoneOut);
    if (c.offsetEast == kLmt) {
      EXPECT_EQ(type, 4);
      EXPECT_EQ(zoneOut, 30000);
    } else {
      ASSERT_GE(type, 0);
      EXPECT_NE(type, 4);
      EXPECT_EQ(ImpliedUnits(type, zoneOut), -c.offsetEast / 4);
    }
  }
}

TEST_F(EncodedZones, ClockTypesAndZoneLinks) {
  short zoneOut = 0;
  EXPECT_EQ(Lookup("America/Test_War", 1943, 6, 1, 12, 0, &zoneOut), 2);  // war time
  EXPECT_EQ(zoneOut, 4500);
  EXPECT_EQ(Lookup("America/Test_War", 1945, 9, 1, 12, 0, &zoneOut), 2);  // peace time counts as war time
  EXPECT_EQ(Lookup("Test/Saves", 1945, 1, 1, 12, 0, &zoneOut), 3);
  EXPECT_EQ(Lookup("Test/Std", 1995, 7, 1, 12, 0, &zoneOut), 1);
  EXPECT_EQ(zoneOut, -900);
  EXPECT_EQ(Lookup("Test/Neg", 1995, 7, 1, 12, 0, &zoneOut), 1);
  EXPECT_EQ(zoneOut, 0);
  // A standard offset that never changed is a plain zone; one that did is a
  // link into the tables.
  EXPECT_EQ(Of("Test/Std").zone, -900);
  EXPECT_EQ(Of("Test/Neg").zone, 0);
  EXPECT_GT(Of("Test/Back").zone, 12000);
  EXPECT_GT(Of("Test/Saves").zone, 12000);
  for (const auto& c : codes_) EXPECT_GE(c.timeTableCode, 51);
  EXPECT_EQ(db_.Canonical("Test/Alias"), "Test/Std");
  EXPECT_EQ(db_.Canonical("Nowhere/Else"), "");
  EXPECT_EQ(db_.version(), "2099z");
}

TEST_F(EncodedZones, HalfHourSaveFollowsTheSetting) {
  SetHalfHourDST(1);
  short zoneOut = 0;
  EXPECT_EQ(Lookup("Test/Saves", 1905, 1, 1, 12, 0, &zoneOut), 5);
  EXPECT_EQ(ImpliedUnits(5, zoneOut), -9000 / 4);
  SetHalfHourDST(0);
  EXPECT_EQ(Lookup("Test/Saves", 1905, 1, 1, 12, 0, &zoneOut), 0);
  EXPECT_EQ(zoneOut, -2250);
}

// Follows a shared table back into the full sequence it stands for.
std::vector<xelw::TimeEntry> Expand(const xelb::SharedTables& shared, int table) {
  std::vector<xelw::TimeEntry> out;
  for (int hops = 0; hops < 64; ++hops) {
    bool linked = false;
    for (const xelb::SharedEntry& e : shared.tables[table]) {
      if (e.link >= 0) {
        table = e.link;
        linked = true;
        break;
      }
      out.push_back(xelw::TimeEntry{e.time, e.value});
    }
    if (!linked) return out;
  }
  return out;
}

bool Same(const std::vector<xelw::TimeEntry>& a, const std::vector<xelw::TimeEntry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].time != b[i].time || a[i].value != b[i].value) return false;
  }
  return true;
}

TEST(ShareTails, SharesCommonTailsAndKeepsChainsShort) {
  // Sequence k starts with its own entry, then the common list from
  // position k on: every sequence's tail is shared by the ones after it.
  std::vector<xelw::TimeEntry> common;
  for (int i = 0; i < 40; ++i) common.push_back(xelw::TimeEntry{static_cast<std::uint32_t>(1000 + i), static_cast<std::int16_t>(i % 2)});
  std::vector<std::vector<xelw::TimeEntry>> seqs;
  for (int k = 0; k < 20; ++k) {
    std::vector<xelw::TimeEntry> s{xelw::TimeEntry{static_cast<std::uint32_t>(10 + k), static_cast<std::int16_t>(7)}};
    s.insert(s.end(), common.begin() + k, common.end());
    seqs.push_back(s);
  }
  seqs.push_back(seqs[3]);  // an identical sequence shares the whole table
  for (int limit : {2, 10, 30}) {
    SCOPED_TRACE(limit);
    const xelb::SharedTables shared = xelb::ShareTails(seqs, 1, limit);
    EXPECT_LE(shared.longestChain, limit);
    EXPECT_EQ(shared.tableOf[20], shared.tableOf[3]);
    std::size_t total = 0;
    for (const auto& t : shared.tables) total += t.size() + 1;
    EXPECT_LT(total, 20u * 30u);
    for (std::size_t s = 0; s < seqs.size(); ++s) EXPECT_TRUE(Same(Expand(shared, shared.tableOf[s]), seqs[s])) << s;
  }
}

TEST(BuildTimeTables, SkipsTheCodesOfTheBuiltInRule) {
  std::vector<xelb::ZoneHistory> histories(2600);
  for (std::size_t i = 0; i < histories.size(); ++i) {
    histories[i].clock = {xelw::TimeEntry{static_cast<std::uint32_t>(100 + i), 0}};
    histories[i].zone = {xelw::TimeEntry{0, 4500}};
  }
  xelw::TimeTables tables;
  std::vector<xelb::EncodedPlaceTime> codes;
  xelb::EncodingStats stats;
  std::string error;
  ASSERT_TRUE(xelb::BuildTimeTables(histories, &tables, &codes, &stats, &error)) << error;
  std::set<int> seen;
  for (const auto& c : codes) {
    EXPECT_TRUE(c.timeTableCode != 2524 && c.timeTableCode != 2526 && c.timeTableCode != 2528 &&
                c.timeTableCode != 2529);
    EXPECT_EQ(c.zone, 4500);
    seen.insert(c.timeTableCode);
  }
  EXPECT_EQ(seen.size(), histories.size());
}

TEST(NarrowName, TransliteratesOrReports) {
  std::string out;
  EXPECT_EQ(xelb::NarrowName("Z\xC3\xBCrich", &out), xelb::NameResult::Ok);
  EXPECT_EQ(out, "Z\xFCrich");
  EXPECT_EQ(xelb::NarrowName("\xC5\x81\xC3\xB3\x64\xC5\xBA", &out), xelb::NameResult::Ok);  // Łódź
  EXPECT_EQ(out, "L\xF3" "dz");
  EXPECT_EQ(xelb::NarrowName("H\xCC\xB1olon", &out), xelb::NameResult::Ok);  // H with a combining macron below
  EXPECT_EQ(out, "Holon");
  EXPECT_EQ(xelb::NarrowName("  Oslo ", &out), xelb::NameResult::Ok);
  EXPECT_EQ(out, "Oslo");
  EXPECT_EQ(xelb::NarrowName("\xE6\x9D\xB1\xE4\xBA\xAC", &out), xelb::NameResult::NotRepresentable);  // 東京
  EXPECT_EQ(xelb::NarrowName("Bad\xC3", &out), xelb::NameResult::NotUtf8);
  EXPECT_EQ(xelb::NarrowName("   ", &out), xelb::NameResult::Empty);
}

}  // namespace
