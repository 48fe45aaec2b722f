// The builder's clock tables from the real tzdata for a small set: the eras
// it finds (Sitka's local mean time on the Asian date until 1867, Accra's
// 20-minute summer times) as the library then answers them, the certainty
// rules of a repository table counted against the places, and the rows of
// such a table it refuses, each with its line.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "clock_notes.h"
#include "side_tables.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "time_encoding.h"
#include "tzdb.h"
#include "xelatlas.h"
#include "xelatlas_c.h"

namespace {

using xeltest::MakeCity;
using xeltest::MakeCountry;

class ClockNotesBuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(tz_.Load("/usr/share/zoneinfo/tzdata.zi", &error)) << error;
    const char* zones[] = {"America/Chicago", "America/Sitka", "Africa/Accra"};
    std::vector<xelb::ZoneHistory> histories;
    for (const char* z : zones) histories.push_back(xelb::EncodeZone(z, tz_.Expand(z, 2100)));
    std::vector<xelb::EncodedPlaceTime> codes;
    xelb::EncodingStats stats;
    ASSERT_TRUE(xelb::BuildTimeTables(histories, &set_.timeTables, &codes, &stats, &error)) << error;
    // Chicago and Evanston (12 km apart), Springfield (about 290 km); Sitka; Accra.
    set_.countries.push_back(MakeCountry(
        "Illinois", "IL", xelw::Source::Us, {{31, "Cook"}, {167, "Sangamon"}},
        {MakeCity("Chicago", 31, 0, 150660, 315540, codes[0].timeTableCode, codes[0].zone),
         MakeCity("Evanston", 31, 0, 151020, 315300, codes[0].timeTableCode, codes[0].zone),
         MakeCity("Springfield", 167, 0, 143880, 322140, codes[0].timeTableCode, codes[0].zone)}));
    set_.countries.push_back(MakeCountry(
        "Alaska", "AK", xelw::Source::Us, {},
        {MakeCity("Sitka", 0, 0, 205860, 487095, codes[1].timeTableCode, codes[1].zone)}));
    set_.countries.push_back(MakeCountry(
        "Ghana", "GHA", xelw::Source::International, {},
        {MakeCity("Accra", 0, 0, 20002, 709, codes[2].timeTableCode, codes[2].zone)}));
    cityZone_ = {{"America/Chicago", "America/Chicago", "America/Chicago"}, {"America/Sitka"}, {"Africa/Accra"}};
    population_ = {{2700000, 74000, 114000}, {8000}, {2000000}};
  }

  // Writes the set, its side tables and the clock tables with the rules of
  // `rules` (a repository table's text; empty: none) and loads it.
  bool Write(const std::string& rules, std::vector<std::string>* log, std::string* error) {
    std::string rulesPath;
    if (!rules.empty()) {
      rulesPath = dir_.file("certainty.tsv");
      std::ofstream(rulesPath, std::ios::binary) << rules;
    }
    std::string ignored;
    if (!xelw::WriteCurrentDataSet(set_, out_.path(), &ignored)) return *error = ignored, false;
    xelb::SideTableInput side{&set_, &cityZone_, &population_, &none_, &states_, &none_, &names_, &tz_,
                              set_.timeTableRevision};
    std::vector<std::string> sideLog;
    if (!xelb::WriteSideTables(side, out_.path(), &sideLog, error)) return false;
    xelb::ClockNotesInput in{&set_, &cityZone_, &tz_, set_.timeTableRevision, rulesPath};
    return xelb::WriteClockNotes(in, out_.path(), log, error);
  }

  static XelLocalTime At(const char* place, int year, int month, int day) {
    XelPlaceReading r{};
    r.size = sizeof r;
    EXPECT_EQ(xel_read_place(place, &r), 0) << place;
    XelLocalTime t{};
    t.size = sizeof t;
    EXPECT_EQ(xel_place_time(&r.place, year, month, day, 12, 0, XEL_FOLD_LIBRARY, &t), 0);
    return t;
  }

  xelb::TzDatabase tz_;
  xelw::DataSet set_;
  std::vector<std::vector<std::string>> cityZone_;
  std::vector<std::vector<long long>> population_;
  std::map<std::string, int> none_, states_{{"IL", 0}, {"AK", 1}};
  std::map<std::string, std::string> names_;
  xeltest::TempDir dir_, out_;
};

TEST_F(ClockNotesBuildTest, ErasGiveTheDateLineAndTheTwentyMinutes) {
  std::vector<std::string> log;
  std::string error;
  ASSERT_TRUE(Write("", &log, &error)) << error;
  ASSERT_GE(SetPathsA(out_.dir().c_str(), ""), 20);
  // Sitka on the Asian date before 1867-10-19 (zoneinfo: LMT +14:58:47; the
  // place sits at the zone city's longitude here), on the American one after.
  struct Case {
    const char* place;
    int year, month, day;
    int clockType, offset;
  } cases[] = {
      {"Sitka, AK", 1860, 1, 1, 4, 53927},      {"Sitka, AK", 1890, 1, 1, 4, 53927 - 86400},
      {"Accra, GHA", 1930, 10, 1, 1, 1200},     {"Accra, GHA", 1930, 6, 1, 0, 0},
      {"Chicago, IL", 1930, 7, 1, 1, -18000},   // a whole hour stays daylight time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.place) + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
    const XelLocalTime t = At(c.place, c.year, c.month, c.day);
    EXPECT_EQ(t.readings[0].clockType, c.clockType);
    EXPECT_EQ(t.readings[0].offset, c.offset);
  }
}

TEST_F(ClockNotesBuildTest, RulesAreCountedAgainstThePlaces) {
  std::vector<std::string> log;
  std::string error;
  ASSERT_TRUE(Write("# a comment line\n"
                    "local\tAmerica/Chicago\t1920-01-01\t1942-02-09\tsummer\t+415100-0873900\t25\tbeyond Chicago\ttest\n"
                    "local\tAmerica/*\t1883-01-01\t1970-01-01\tall\t-\t0\tevery American zone\ttest\n",
                    &log, &error))
      << error;
  std::vector<std::string> counts;
  for (const std::string& line : log) {
    if (line.rfind("certainty rule ", 0) == 0) counts.push_back(line.substr(line.find("): ") + 3));
  }
  // Springfield only lies beyond 25 km of Chicago; the prefix takes all four American places.
  EXPECT_EQ(counts, (std::vector<std::string>{"1 place records", "4 place records"}));
  ASSERT_GE(SetPathsA(out_.dir().c_str(), ""), 20);
  EXPECT_EQ(At("Evanston, IL", 1930, 7, 1).certainty, XEL_CERTAINTY_UNCERTAIN);  // the second rule
  EXPECT_STREQ(At("Springfield, IL", 1930, 7, 1).certaintyReason, "beyond Chicago");
}

TEST_F(ClockNotesBuildTest, BadRowsAreRefusedWithTheirLine) {
  const std::string good = "local\tAmerica/Chicago\t1920-01-01\t1942-02-09\tall\t-\t0\tok\ttest\n";
  const char* bad[] = {
      "nearby\tAmerica/Chicago\t1920-01-01\t1942-02-09\tall\t-\t0\treason\ttest\n",     // kind
      "local\tAmerica/Chicago\t1942-02-09\t1920-01-01\tall\t-\t0\treason\ttest\n",      // dates in order
      "local\tAmerica/Chicago\t1920-02-30\t1942-02-09\tall\t-\t0\treason\ttest\n",      // no such day
      "local\tAmerica/Chicago\t1920-01-01\t1942-02-09\twinter\t-\t0\treason\ttest\n",   // season
      "local\tAmerica/Chicago\t1920-01-01\t1942-02-09\tall\t+415100-0873900\t0\treason\ttest\n",  // a position, no radius
      "local\tAmerica/Chicago\t1920-01-01\t1942-02-09\tall\t-\t25\treason\ttest\n",     // a radius, no position
      "boundary\t*\t1800-01-01\t1970-01-01\tall\t-\t0\treason\ttest\n",                // boundary without radius
      "local\tAmerica/Chicago\t1920-01-01\t1942-02-09\tall\t4151-08739\t25\treason\ttest\n",  // position form
      "local\tAmerica/Chicago\t1920-01-01\t1942-02-09\tall\t-\t0\treason\n",           // eight fields
      "local\tEurope/Paris\t1920-01-01\t1942-02-09\tall\t-\t0\treason\ttest\n",         // a zone without places
  };
  for (const char* row : bad) {
    SCOPED_TRACE(row);
    std::vector<std::string> log;
    std::string error;
    EXPECT_FALSE(Write(good + row, &log, &error));
    EXPECT_NE(error.find("certainty.tsv:2:"), std::string::npos) << error;
  }
  const std::string longReason(128, 'x');
  std::vector<std::string> log;
  std::string error;
  EXPECT_FALSE(Write(good + "local\tAmerica/Chicago\t1920-01-01\t1942-02-09\tall\t-\t0\t" + longReason + "\ttest\n",
                     &log, &error));
}

}  // namespace
