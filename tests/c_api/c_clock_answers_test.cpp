// The clock answers of the C interface against the exports they are built
// on: offsets of clock types, clock type names, zone links, and every clock
// change of a place from the changes table, with its offset and instant.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas_c.h"

namespace {

class CClockAnswers : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), data_), 20); }
  xeltest::TempDir data_;
};

TEST_F(CClockAnswers, OffsetsOfClockTypes) {
  const struct {
    int zone, clockType, longitude;
    int result, offset;
  } cases[] = {
      {5400, 0, 0, 0, -6 * 3600},            // US Central standard
      {5400, 1, 0, 0, -5 * 3600},            // daylight: an hour ahead
      {5400, 2, 0, 0, -5 * 3600},            // war time: an hour ahead
      {5400, 3, 0, 0, -4 * 3600},            // double daylight: two
      {5400, 5, 0, 0, -6 * 3600 + 1800},     // half-hour daylight
      {-900, 0, 0, 0, 3600},                 // east of Greenwich
      {-12600, 0, 0, 0, 14 * 3600},          // the largest zone of the table
      {5400, 4, -315060, 0, -21004},         // local mean time: 87 deg 31 min W, whatever the zone
      {30000, 4, 8460, 0, 564},              // no zone under local mean time: 2 deg 21 min E
      {30000, 0, 0, XEL_UNKNOWN, 0},         // no zone
      {12002, 0, 0, XEL_UNKNOWN, 0},         // a zone link names no single zone
      {5400, 6, 0, XEL_UNKNOWN, 0},          // no clock type
      {5400, -1, 0, XEL_UNKNOWN, 0},
      {5400, 0, 180 * 3600 + 1, XEL_OUT_OF_RANGE, 0},
  };
  for (const auto& c : cases) {
    int offset = 12345;
    EXPECT_EQ(xel_clock_offset(c.zone, c.clockType, c.longitude, &offset), c.result)
        << c.zone << " " << c.clockType;
    if (c.result != XEL_OUT_OF_RANGE) {
      EXPECT_EQ(offset, c.offset) << c.zone << " " << c.clockType;
    }
  }
  EXPECT_EQ(xel_clock_offset(5400, 0, 0, nullptr), XEL_OUT_OF_RANGE);
}

TEST_F(CClockAnswers, OffsetsAgreeWithTheLookupForEveryPlace) {
  // For every place and a moment of each era of its table: the reading's
  // offset is that of the clock type and zone the lookup export gives.
  const int moments[][2] = {{1850, 6}, {1918, 7}, {1936, 6}, {1950, 1}, {1990, 7}};
  int checked = 0;
  for (int entry = 0; entry < xel_country_count(); ++entry) {
    XelPlace place{};
    place.size = sizeof place;
    for (int city = 0; xel_place_at(entry, city, &place) == 0; ++city) {
      for (const auto& m : moments) {
        short zone = static_cast<short>(place.fields[4]), type = -1;
        const int lookup = xel_time_change_lookup(static_cast<short>(m[0]), static_cast<short>(m[1]), 1, 12, 0,
                                                  static_cast<short>(place.fields[4]),
                                                  static_cast<short>(place.fields[3]), &zone, &type, nullptr,
                                                  nullptr, 0);
        XelLocalTime t{};
        t.size = sizeof t;
        const int r = xel_place_time(&place, m[0], m[1], 1, 12, 0, XEL_FOLD_LIBRARY, &t);
        int offset = 0;
        if (lookup < 0 || xel_clock_offset(zone, type, place.longitude, &offset) != 0) {
          EXPECT_EQ(r, XEL_TIME_NO_ANSWER) << place.city << " " << m[0];
          continue;
        }
        ASSERT_EQ(r, 0) << place.city << " " << m[0];
        EXPECT_EQ(t.lookupAnswer, type) << place.city << " " << m[0];
        EXPECT_EQ(t.readings[t.chosen].offset, offset) << place.city << " " << m[0];
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 50);
}

TEST_F(CClockAnswers, ClockTypeNamesAndZoneLinks) {
  const struct {
    int clockType;
    const char* name;
  } names[] = {{0, "standard time"}, {1, "daylight time"},  {2, "war time"},
               {3, "double daylight time"}, {4, "local mean time"}, {5, "half-hour daylight time"},
               {6, ""}, {XEL_CHANGE_US_RULE, ""}, {-1, ""}};
  for (const auto& n : names) {
    char text[XEL_TEXT_CAPACITY] = "?";
    EXPECT_EQ(xel_clock_type_name(n.clockType, text, sizeof text), n.name[0] != '\0' ? 0 : XEL_UNKNOWN);
    EXPECT_STREQ(text, n.name);
  }
  char small[8];
  std::memset(small, '#', sizeof small);
  EXPECT_EQ(xel_clock_type_name(2, small, 8), XEL_BUFFER_TOO_SMALL);  // "war time" needs 9
  EXPECT_STREQ(small, "");
  EXPECT_EQ(xel_clock_type_name(2, nullptr, 8), XEL_OUT_OF_RANGE);

  const struct {
    int zone, table;
  } links[] = {{12002, 2}, {12001, 1}, {12000, 0}, {5400, 0}, {-12600, 0}, {XEL_NO_ZONE, 0}};
  for (const auto& l : links) EXPECT_EQ(xel_zone_link_table(l.zone), l.table) << l.zone;
}

std::string Trimmed(const char* s) {
  std::string t = s;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

TEST_F(CClockAnswers, ChangesFollowTheChangesTableOfEveryPlace) {
  for (int entry = 0; entry < xel_country_count(); ++entry) {
    XelPlace place{};
    place.size = sizeof place;
    for (int city = 0; xel_place_at(entry, city, &place) == 0; ++city) {
      std::vector<XelChange> rows(XEL_CHANGE_ROWS + 1);
      rows[0].size = sizeof rows[0];
      int complete = -1;
      const int n = xel_place_changes(entry, city, 1970, rows.data(), static_cast<int>(rows.size()), &complete);
      const int tableRows = xel_make_changes_table(entry, city, 1970, 0, 1);
      ASSERT_GE(tableRows, 0) << place.city;
      ASSERT_GE(n, tableRows) << place.city;
      EXPECT_EQ(complete, 1);
      int zone = 0, kind = 0;
      const int firstTime = tableRows > 0 ? xel_change_at(0, &zone, &kind) : 0;
      // Local mean time first, where the table starts at a moment.
      const int lmtRows = tableRows == 0 || firstTime > 0 ? 1 : 0;
      ASSERT_EQ(n, tableRows + lmtRows) << place.city;
      if (lmtRows == 1) {
        EXPECT_EQ(rows[0].beginning, 1);
        EXPECT_EQ(rows[0].clockType, 4);
        EXPECT_EQ(rows[0].zone, XEL_NO_ZONE);
        EXPECT_EQ(rows[0].offset, static_cast<int>(std::lround(place.longitude / 15.0))) << place.city;
        EXPECT_STREQ(rows[0].abbreviation, "LMT");
      }
      for (int i = 0; i < tableRows; ++i) {
        const XelChange& row = rows[static_cast<std::size_t>(i + lmtRows)];
        const XelChange* before = i + lmtRows > 0 ? &rows[static_cast<std::size_t>(i + lmtRows - 1)] : nullptr;
        const int time = xel_change_at(i, &zone, &kind);
        EXPECT_EQ(row.size, sizeof(XelChange));
        EXPECT_EQ(row.zone, zone) << place.city << " row " << i;
        EXPECT_EQ(row.clockType, kind) << place.city << " row " << i;
        int offset = 0;
        const bool known = xel_clock_offset(zone, kind, place.longitude, &offset) == 0;
        EXPECT_EQ(row.offsetKnown, known ? 1 : 0) << place.city << " row " << i;
        if (known) {
          EXPECT_EQ(row.offset, offset) << place.city << " row " << i;
        }
        char abbreviation[XEL_TEXT_CAPACITY];
        ASSERT_EQ(xel_zone_type_abbreviation(zone, kind, abbreviation, sizeof abbreviation), 0);
        EXPECT_EQ(row.libraryAbbreviation, Trimmed(abbreviation)) << place.city << " row " << i;
        EXPECT_STREQ(row.abbreviation, row.libraryAbbreviation) << "no IANA tables in this set";
        if (time <= 0) {
          EXPECT_EQ(row.beginning, 1);
          EXPECT_EQ(row.utcKnown, 0);
          continue;
        }
        const auto v = static_cast<unsigned>(time);
        EXPECT_EQ(row.year, static_cast<int>(v / 624000u));
        EXPECT_EQ(row.month, static_cast<int>(v / 48000u % 13u));
        EXPECT_EQ(row.day, static_cast<int>(v / 1500u % 32u));
        EXPECT_EQ(row.hour * 60 + row.minute, static_cast<int>(v % 1500u));
        // The instant: the local time on the clock in force before the change.
        const int offsetBefore = before != nullptr && before->offsetKnown ? before->offset : row.offset;
        ASSERT_EQ(row.utcKnown, 1) << place.city << " row " << i;
        using namespace std::chrono;
        const sys_seconds local = sys_days{year{row.year} / row.month / row.day} + hours{row.hour} + minutes{row.minute};
        EXPECT_EQ(row.utc, (local - seconds{offsetBefore}).time_since_epoch().count()) << place.city << " row " << i;
        char text[32];
        if (row.offsetKnown) {
          ASSERT_EQ(xel_format_offset(row.offset, text, sizeof text), 0);
          EXPECT_STREQ(row.offsetText, text) << place.city << " row " << i;
        } else {
          EXPECT_STREQ(row.offsetText, "");
        }
      }
    }
  }
}

TEST_F(CClockAnswers, ChangesRefuseWhatTheyCannotAnswer) {
  XelChange row{};
  row.size = sizeof row;
  EXPECT_EQ(xel_place_changes(0, 99, 1970, &row, 1, nullptr), XEL_UNKNOWN);
  EXPECT_EQ(xel_place_changes(99, 0, 1970, &row, 1, nullptr), XEL_UNKNOWN);
  EXPECT_EQ(xel_place_changes(0, 0, 1970, nullptr, 1, nullptr), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_place_changes(0, 0, 1970, &row, -1, nullptr), XEL_OUT_OF_RANGE);
  // Counting alone needs no rows.
  EXPECT_GT(xel_place_changes(0, 0, 1970, nullptr, 0, nullptr), 0);
}

}  // namespace
