// The clock side tables on a writer-made set: the certainty rules
// ("xelcertainty.txt": a principal city's circle, a season, a period, a zone
// prefix, a place on another clock nearby (of the set loaded now), a place given without its
// latitude), local mean time across the date line ("xeleras.txt": the offset
// a day away, the day that occurred twice, the changes' step back), and
// damaged rows left out and counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/clock_notes_format.h"
#include "formats/side_table_format.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/side_table_writer.h"
#include "xelatlas.h"
#include "xelatlas_c.h"

namespace {

using xeltest::TempDir;
namespace notes = xel::clock_notes_format;

constexpr char kRevision[] = "20261216";
// Chicago of the small set, in seconds of arc north and east.
constexpr int kChicagoLat = 150660, kChicagoLon = -315060;
// The UTC second the local mean time of Paris steps across the date line in the eras below: 1900-01-01T00:00:00Z.
constexpr long long kStepBack = -2208988800LL;

class ClockNotesTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }

  // The small set with its IANA zones, the rules and eras given, and extra
  // lines appended to each table as they are (damaged rows).
  void Load(const std::vector<std::vector<std::string>>& rules, const std::vector<std::vector<std::string>>& eras,
            const std::string& extraRules = "", const std::string& extraEras = "") {
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set_, dir_));
    {
      xelw::SideTableWriter w(dir_.path(), xel::side_table_format::kZones, kRevision);
      w.Row(5400, 50, 0, "America/Chicago", "America/Chicago", 5);
      w.Row(12002, 50, 0, "America/Indiana/Indianapolis", "America/Indiana/Indianapolis", 1);
      w.Row(4500, 50, 2, "America/New_York", "America/New_York", 1);
      w.Row(-900, 53, 5, "Europe/Paris", "Europe/Paris", 3);
      ASSERT_TRUE(w.ok());
    }
    {
      xelw::SideTableWriter w(dir_.path(), notes::kCertainty, kRevision);
      for (const auto& r : rules) w.Row(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9]);
      ASSERT_TRUE(w.ok());
    }
    {
      xelw::SideTableWriter w(dir_.path(), notes::kEras, kRevision);
      for (const auto& e : eras) w.Row(e[0], e[1], e[2], e[3], e[4]);
      ASSERT_TRUE(w.ok());
    }
    Append(notes::kCertainty.fileName, extraRules);
    Append(notes::kEras.fileName, extraEras);
    ASSERT_EQ(SetPathsA(dir_.dir().c_str(), ""), 20);
  }

  void Append(const char* name, const std::string& text) {
    if (text.empty()) return;
    std::string bytes = xeltest::ReadFileBytes(dir_.file(name));
    xeltest::WriteFileBytes(dir_.file(name), bytes + text);
  }

  static XelPlace Place(const char* text) {
    XelPlaceReading r{};
    r.size = sizeof r;
    EXPECT_EQ(xel_read_place(text, &r), 0) << text;
    return r.place;
  }

  static XelAnswersTables Counts() {
    XelAnswersTables t{};
    t.size = sizeof t;
    EXPECT_EQ(xel_answers_tables(&t), 0);
    return t;
  }

  xelw::DataSet set_ = xeltest::SmallUsAndWorld();  // the places Load writes
  TempDir dir_;
};

const std::vector<std::string> kChicagoCircle = {
    "local", "America/Chicago", "1920-01-01", "1942-02-09", "summer", std::to_string(kChicagoLat),
    std::to_string(kChicagoLon), "25", "daylight saving by local option", "test"};
const std::vector<std::string> kEasternEverywhere = {
    "local", "America/New_*", "1900-01-01", "1970-01-01", "all", "0", "0", "0", "the whole zone", "test"};
const std::vector<std::string> kBoundary = {
    "boundary", "*", "1800-01-01", "1970-01-01", "all", "0", "0", "20", "another clock nearby", "test"};

TEST_F(ClockNotesTest, RulesJudgeThePlaceAndTheMoment) {
  ASSERT_NO_FATAL_FAILURE(Load({kChicagoCircle, kEasternEverywhere, kBoundary}, {}));
  struct Case {
    const char* place;
    int year, month, day;
    int certainty;
    const char* reason;  // its beginning
  } cases[] = {
      {"Chicago, IL", 1930, 7, 1, XEL_CERTAINTY_RECORDED, ""},                       // inside the circle
      {"Springfield, Sangamon, IL", 1930, 7, 1, XEL_CERTAINTY_UNCERTAIN, "daylight saving by local option"},
      {"Springfield, Sangamon, IL", 1930, 4, 1, XEL_CERTAINTY_UNCERTAIN, "daylight saving by local option"},
      {"Springfield, Sangamon, IL", 1930, 10, 31, XEL_CERTAINTY_UNCERTAIN, "daylight saving by local option"},
      {"Springfield, Sangamon, IL", 1930, 11, 1, XEL_CERTAINTY_RECORDED, ""},        // out of season
      {"Springfield, Sangamon, IL", 1942, 2, 9, XEL_CERTAINTY_RECORDED, ""},         // the end is not in it
      {"Springfield, Sangamon, IL", 1919, 12, 31, XEL_CERTAINTY_RECORDED, ""},
      {"Washington, DC", 1969, 12, 31, XEL_CERTAINTY_UNCERTAIN, "the whole zone"},  // a zone prefix
      {"Washington, DC", 1970, 1, 1, XEL_CERTAINTY_RECORDED, ""},
      // Marshall's table keeps eastern time from 1936-03-01 to 1936-11-15;
      // Springfield (Clark) lies about 11 km away, Champaign about 100 km.
      // (Out of the circle's season; in it, the first rule speaks.)
      {"Springfield, Clark, IL", 1936, 3, 15, XEL_CERTAINTY_UNCERTAIN,
       "another clock nearby (America/Indiana/Indianapolis, 1"},
      {"Marshall, IL", 1936, 3, 15, XEL_CERTAINTY_UNCERTAIN, "another clock nearby (America/Chicago, 1"},
      {"Springfield, Clark, IL", 1936, 6, 1, XEL_CERTAINTY_UNCERTAIN, "daylight saving by local option"},
      {"Springfield, Clark, IL", 1937, 3, 15, XEL_CERTAINTY_RECORDED, ""},  // the same clock again
      {"Champaign, IL", 1936, 3, 15, XEL_CERTAINTY_RECORDED, ""},
      // Under local mean time the place keeps its own clock.
      {"Springfield, Clark, IL", 1880, 6, 1, XEL_CERTAINTY_RECORDED, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.place) + " " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                 std::to_string(c.day));
    const XelPlace p = Place(c.place);
    XelLocalTime t{};
    t.size = sizeof t;
    ASSERT_EQ(xel_place_time(&p, c.year, c.month, c.day, 12, 0, XEL_FOLD_LIBRARY, &t), 0);
    EXPECT_EQ(t.certainty, c.certainty);
    EXPECT_EQ(std::string(t.certaintyReason).rfind(c.reason, 0), 0u) << t.certaintyReason;
    if (c.certainty == XEL_CERTAINTY_RECORDED) {
      EXPECT_STREQ(t.certaintyReason, "");
    }
    // The same with seconds.
    XelLocalTime s{};
    s.size = sizeof s;
    ASSERT_EQ(xel_place_time_seconds(&p, c.year, c.month, c.day, 12, 0, 30, XEL_FOLD_LIBRARY, &s), 0);
    EXPECT_EQ(s.certainty, c.certainty);
    EXPECT_STREQ(s.certaintyReason, t.certaintyReason);
  }
}

// The clocks near a place are those of the set loaded now: loads in turn
// of sets where Marshall keeps eastern time in 1936 (beside Springfield on
// central time) or Springfield's own table.
TEST_F(ClockNotesTest, EachLoadJudgesByItsOwnNearbyClocks) {
  xelw::City* marshall = nullptr;
  for (xelw::City& c : set_.countries[0].cities) marshall = c.name == "Marshall" ? &c : marshall;
  ASSERT_NE(marshall, nullptr);
  const struct {
    int zone;       // Marshall's
    int certainty;  // of both places on 1936-03-15
  } loads[] = {{12002, XEL_CERTAINTY_UNCERTAIN}, {5400, XEL_CERTAINTY_RECORDED}, {12002, XEL_CERTAINTY_UNCERTAIN}};
  for (const auto& load : loads) {
    marshall->zone = load.zone;
    ASSERT_NO_FATAL_FAILURE(Load({kBoundary}, {}));
    for (const char* text : {"Springfield, Clark, IL", "Marshall, IL"}) {
      SCOPED_TRACE(std::string(text) + ", Marshall on " + std::to_string(load.zone));
      const XelPlace p = Place(text);
      XelLocalTime t{};
      t.size = sizeof t;
      ASSERT_EQ(xel_place_time(&p, 1936, 3, 15, 12, 0, XEL_FOLD_LIBRARY, &t), 0);
      EXPECT_EQ(t.certainty, load.certainty) << t.certaintyReason;
    }
  }
}

// A position judged before for a place whose neighbours all keep its
// table, asked again for a place there on another table: the neighbours'
// clock is then another one.
TEST_F(ClockNotesTest, APositionMetAgainOnAnotherTableFindsTheOtherClock) {
  ASSERT_NO_FATAL_FAILURE(Load({kBoundary}, {}));
  XelPlace p = Place("Champaign, IL");
  const struct {
    int zone;
    int certainty;
    const char* reason;  // its beginning
  } cases[] = {{5400, XEL_CERTAINTY_RECORDED, ""},
               {4500, XEL_CERTAINTY_UNCERTAIN, "another clock nearby (America/Chicago, 0 km)"},
               {5400, XEL_CERTAINTY_RECORDED, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    p.fields[4] = c.zone;
    XelLocalTime t{};
    t.size = sizeof t;
    ASSERT_EQ(xel_place_time(&p, 1936, 3, 15, 12, 0, XEL_FOLD_LIBRARY, &t), 0);
    EXPECT_EQ(t.certainty, c.certainty);
    EXPECT_EQ(std::string(t.certaintyReason).rfind(c.reason, 0), 0u) << t.certaintyReason;
  }
}

TEST_F(ClockNotesTest, WithoutTheLatitudeOnlyRulesWithoutAPositionJudge) {
  ASSERT_NO_FATAL_FAILURE(Load({kChicagoCircle, kEasternEverywhere}, {}));
  struct Case {
    const char* place;
    int certainty;
  } cases[] = {
      {"Springfield, Sangamon, IL", XEL_CERTAINTY_UNJUDGED},  // the circle needs the latitude
      {"Chicago, IL", XEL_CERTAINTY_UNJUDGED},
      {"Washington, DC", XEL_CERTAINTY_UNCERTAIN},            // the whole zone: no position needed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const XelPlace p = Place(c.place);
    XelLocalTime t{};
    t.size = sizeof t;
    ASSERT_EQ(xel_local_time(p.fields[4], p.fields[3], p.longitude, p.countryIndex, 1930, 7, 1, 12, 0,
                             XEL_FOLD_LIBRARY, &t), 0);
    EXPECT_EQ(t.certainty, c.certainty);
    EXPECT_NE(t.certaintyReason[0], '\0');
    XelLocalTime s{};
    s.size = sizeof s;
    ASSERT_EQ(xel_local_time_seconds(p.fields[4], p.fields[3], p.longitude, p.countryIndex, 1930, 7, 1, 12, 0, 0,
                                     XEL_FOLD_LIBRARY, &s), 0);
    EXPECT_EQ(s.certainty, c.certainty);
  }
}

TEST_F(ClockNotesTest, ChangesCarryTheCertaintyOfEachClock) {
  ASSERT_NO_FATAL_FAILURE(Load({kBoundary}, {}));
  const XelPlace p = Place("Marshall, IL");
  std::vector<XelChange> rows(XEL_CHANGE_ROWS + 2);
  rows[0].size = sizeof rows[0];
  const int n = xel_place_changes(p.countryIndex, p.cityIndex, 1940, rows.data(), static_cast<int>(rows.size()),
                                  nullptr);
  ASSERT_GT(n, 0);
  int eastern = 0;
  for (int i = 0; i < n; ++i) {
    const XelChange& r = rows[static_cast<std::size_t>(i)];
    SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" + std::to_string(r.day));
    // Eastern time (zone 4500) from 1936-03-01 to 1936-11-15, beside
    // Springfield (Clark) on central time.
    const bool isEastern = r.zone == 4500;
    eastern += isEastern ? 1 : 0;
    EXPECT_EQ(r.certainty, isEastern ? XEL_CERTAINTY_UNCERTAIN : XEL_CERTAINTY_RECORDED);
    EXPECT_EQ(std::string(r.certaintyReason).empty(), !isEastern);
  }
  EXPECT_EQ(eastern, 1);
}

TEST_F(ClockNotesTest, LocalMeanTimeKeepsItsSideOfTheDateLine) {
  // The zone city's mean time 13 hours behind Paris' until 1900 (across the
  // date line: Paris is then taken a day behind), then 5 minutes ahead of
  // it until the table starts in 1911.
  int own = 0;  // the mean solar time of Paris' longitude in the small set (8460 seconds of arc east)
  ASSERT_EQ(xel_clock_offset(XEL_NO_ZONE, 4, 8460, &own), 0);
  ASSERT_NO_FATAL_FAILURE(Load({}, {{"Europe/Paris", "lmt", "-1099511627776", std::to_string(kStepBack),
                                     std::to_string(own - 13 * 3600)},
                                    {"Europe/Paris", "lmt", std::to_string(kStepBack), "-1861920000",
                                     std::to_string(own + 300)}}));
  const XelPlace p = Place("Paris, F");
  ASSERT_EQ(p.longitude, 8460);
  struct Case {
    int year, month, day, hour;
    int kind;
    int offset0, offset1;
  } cases[] = {
      {1890, 6, 1, 12, XEL_TIME_ONCE, own - 86400, own - 86400},
      {1899, 12, 30, 12, XEL_TIME_ONCE, own - 86400, own - 86400},
      // The clocks skipped the day of the step: read a day behind, or on the longitude's side.
      {1899, 12, 31, 12, XEL_TIME_SKIPPED, own - 86400, own},
      {1900, 1, 1, 12, XEL_TIME_ONCE, own, own},
      {1905, 6, 1, 12, XEL_TIME_ONCE, own, own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day));
    XelLocalTime t{};
    t.size = sizeof t;
    ASSERT_EQ(xel_place_time(&p, c.year, c.month, c.day, c.hour, 0, XEL_FOLD_LIBRARY, &t), 0);
    EXPECT_EQ(t.kind, c.kind);
    EXPECT_EQ(t.readings[0].clockType, 4);
    EXPECT_EQ(t.readings[0].offset, c.offset0);
    EXPECT_EQ(t.readings[1].offset, c.offset1);
  }
  // The changes: local mean time a day behind, the step at the era's end
  // (read on the clock before it), then the table's first change.
  std::vector<XelChange> rows(XEL_CHANGE_ROWS + 2);
  rows[0].size = sizeof rows[0];
  const int n = xel_place_changes(p.countryIndex, p.cityIndex, 1920, rows.data(), static_cast<int>(rows.size()),
                                  nullptr);
  ASSERT_GE(n, 3);
  EXPECT_EQ(rows[0].beginning, 1);
  EXPECT_EQ(rows[0].offset, own - 86400);
  EXPECT_EQ(rows[1].beginning, 0);
  EXPECT_EQ(rows[1].clockType, 4);
  EXPECT_EQ(rows[1].offset, own);
  EXPECT_EQ(rows[1].utc, kStepBack);
  EXPECT_EQ(rows[1].month, 12);
  EXPECT_EQ(rows[1].day, 31);  // 1899-12-31 00:09 a day behind, read on the clock before the step
  EXPECT_EQ(rows[1].year, 1899);
  EXPECT_EQ(rows[2].year, 1911);
}

TEST_F(ClockNotesTest, DamagedRowsAreLeftOutAndCounted) {
  const std::string longText(128, 'x');
  const std::string badRules =
      "nearby\tAmerica/Chicago\t1920-01-01\t1942-02-09\tall\t0\t0\t0\tbad kind\ttest\n"
      "local\tAmerica/Chicago\t1942-01-01\t1920-01-01\tall\t0\t0\t0\tuntil before from\ttest\n"
      "local\tAmerica/Chicago\t1920-02-30\t1942-01-01\tall\t0\t0\t0\tno such day\ttest\n"
      "local\tAmerica/Chicago\t1920-01-01\t1942-01-01\twinter\t0\t0\t0\tbad season\ttest\n"
      "local\tAmerica/Chicago\t1920-01-01\t1942-01-01\tall\t0\t0\t1001\tradius too large\ttest\n"
      "boundary\t*\t1920-01-01\t1942-01-01\tall\t0\t0\t0\tboundary without radius\ttest\n"
      "local\tAmerica/Chicago\t1920-01-01\t1942-01-01\tall\t0\t0\t0\t" + longText + "\ttest\n"
      "local\tAmerica/Chicago\t1920-01-01\t1942-01-01\tall\t0\t0\t0\tcontrol \x1b[2J\ttest\n"
      "local\tAmerica/*/Chicago\t1920-01-01\t1942-01-01\tall\t0\t0\t0\tstar inside\ttest\n"
      "local\tAmerica/Chicago\t1920-01-01\t1942-01-01\tall\t0\t0\t0\tnine fields\n"
      "local\tAmerica/Chicago\t1920-01-01\t1942-01-01\tall\t0\t0\t0\t\xff\xfe\ttest\n";
  const std::string badEras =
      "Europe/Paris\tdateline\t0\t100\t3600\n"      // not a whole day
      "Europe/Paris\tsave\t0\t100\t600\n"           // not 20, 30 or 40 minutes
      "Europe/Paris\tsave\t100\t0\t1200\n"          // ends before it starts
      "Europe/Paris\tleap\t0\t100\t1200\n"          // no such kind
      "Europe/Paris\tsave\t0\t99999999999999\t1200\n";  // beyond the limit
  ASSERT_NO_FATAL_FAILURE(Load({kChicagoCircle}, {{"Europe/Paris", "save", "0", "100", "1200"}}, badRules, badEras));
  const XelAnswersTables t = Counts();
  EXPECT_EQ(t.certaintyRules, 1);
  EXPECT_EQ(t.clockEras, 1);
  EXPECT_EQ(t.clockNotesLeftOut, 16);
  // The rule that was read still judges.
  const XelPlace p = Place("Springfield, Sangamon, IL");
  XelLocalTime lt{};
  lt.size = sizeof lt;
  ASSERT_EQ(xel_place_time(&p, 1930, 7, 1, 12, 0, XEL_FOLD_LIBRARY, &lt), 0);
  EXPECT_EQ(lt.certainty, XEL_CERTAINTY_UNCERTAIN);
}

TEST_F(ClockNotesTest, TablesOfAnotherRevisionAreLeftOutWhole) {
  ASSERT_NO_FATAL_FAILURE(Load({kChicagoCircle}, {{"Europe/Paris", "save", "0", "100", "1200"}}));
  for (const char* name : {notes::kCertainty.fileName, notes::kEras.fileName}) {
    std::string bytes = xeltest::ReadFileBytes(dir_.file(name));
    bytes.replace(bytes.find(kRevision), 8, "20200101");
    xeltest::WriteFileBytes(dir_.file(name), bytes);
  }
  ASSERT_EQ(SetPathsA(dir_.dir().c_str(), ""), 20);
  const XelAnswersTables t = Counts();
  EXPECT_EQ(t.certaintyRules, 0);
  EXPECT_EQ(t.clockEras, 0);
  const XelPlace p = Place("Springfield, Sangamon, IL");
  XelLocalTime lt{};
  lt.size = sizeof lt;
  ASSERT_EQ(xel_place_time(&p, 1930, 7, 1, 12, 0, XEL_FOLD_LIBRARY, &lt), 0);
  EXPECT_EQ(lt.certainty, XEL_CERTAINTY_RECORDED);
}

}  // namespace
