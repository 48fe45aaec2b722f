// The quick reading of a plain "YYYY-MM-DD" gives, byte for byte, the
// XelDate the general date reader gives, at every place of the calendar
// table, without one, and at one with no row; texts near the shape it takes
// are either read the same or left to the general reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dates/date_reading.h"
#include "dates/reform_table.h"
#include "xelatlas_c.h"

namespace {

using xel::dates::ReformRow;

struct Place {
  const ReformRow* row;
  bool placeGiven;
  bool regionGiven;
};

std::string Iso(int year, int month, int day) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

// Reads text both ways; false when the quick reader left it to the other.
bool ReadsAlike(const std::string& text, int mode, const Place& p) {
  XelDate quick{}, general{};
  if (!xel::dates::ReadPlainIsoDay(text.c_str(), mode, p.row, p.placeGiven, p.regionGiven, &quick)) return false;
  const int result = xel::dates::ReadDate(text.c_str(), mode, p.row, p.placeGiven, p.regionGiven, &general);
  EXPECT_EQ(result, XEL_DATE_OK) << text;
  xel::dates::StampNestedSizes(&quick);
  xel::dates::StampNestedSizes(&general);
  EXPECT_EQ(std::memcmp(&quick, &general, sizeof quick), 0)
      << text << " at " << (p.row != nullptr ? p.row->area : "no row") << " mode " << mode << ": \"" << quick.message
      << "\" against \"" << general.message << "\"";
  return true;
}

std::vector<Place> Places() {
  std::vector<Place> places = {{nullptr, false, false}, {nullptr, true, false}, {nullptr, true, true},
                               {&xel::dates::DefaultReform(), true, false}};
  std::size_t count = 0;
  const ReformRow* rows = xel::dates::ReformRows(&count);
  for (std::size_t i = 0; i < count; ++i) {
    places.push_back({&rows[i], true, false});
    places.push_back({&rows[i], true, true});
  }
  return places;
}

TEST(PlainIsoDay, ReadsAsTheGeneralReaderDoes) {
  std::mt19937 random(31);
  const int kModes[] = {XEL_CALENDAR_DEFAULT, XEL_CALENDAR_AUTO, XEL_CALENDAR_JULIAN, XEL_CALENDAR_GREGORIAN};
  for (const Place& p : Places()) {
    std::vector<std::string> texts;
    // Random days of every year (month 0 and 13, day 0 and 32 included).
    for (int i = 0; i < 150; ++i) {
      texts.push_back(Iso(std::uniform_int_distribution<int>(0, 9999)(random),
                          std::uniform_int_distribution<int>(0, 13)(random),
                          std::uniform_int_distribution<int>(0, 32)(random)));
    }
    // The days around the place's reform, its note's last year and its eras.
    if (p.row != nullptr) {
      const xel::dates::Ymd edges[] = {p.row->firstNew, p.row->lastOld, p.row->eras[0].from, p.row->eras[0].until,
                                       p.row->eras[1].from, p.row->eras[1].until, {p.row->noteUntil, 1, 1}};
      for (const xel::dates::Ymd& e : edges) {
        if (e.year <= 0) continue;
        for (int d = -3; d <= 3; ++d) texts.push_back(Iso(e.year, e.month, e.day + d));
        texts.push_back(Iso(e.year - 1, 12, 31));
        texts.push_back(Iso(e.year + 1, 1, 1));
      }
    }
    // Near the shape: blanks, a time, other separators, other lengths.
    for (const char* t : {" 1962-01-20", "1962-01-20 ", "1962-01-20T14:11", "1962-01-20 14:11", "1962-1-20",
                          "1962-01-2", "1962/01/20", "19620120", "+962-01-20", "1962-01-20Z", "0000-01-01",
                          "1962-02-29", "2000-02-29", "1900-02-29", "9999-12-31", "0001-01-01", "1962-01"}) {
      texts.push_back(t);
    }
    for (const int mode : kModes) {
      for (const std::string& text : texts) ReadsAlike(text, mode, p);
    }
  }
}

// The quick reading is taken for the days a batch of records mostly holds;
// a day the place wrote otherwise, or one its row has a note for, is left
// to the general reader (which words the warning).
TEST(PlainIsoDay, TakesTheCommonDaysOnly) {
  const ReformRow* britain = xel::dates::FindReform("GB", nullptr);
  const ReformRow* romania = xel::dates::FindReform("RO", nullptr);
  ASSERT_NE(britain, nullptr);
  ASSERT_NE(romania, nullptr);
  struct Case {
    const char* text;
    int mode;
    Place place;
    bool quick;
  } cases[] = {
      {"1962-01-20", XEL_CALENDAR_DEFAULT, {nullptr, true, false}, true},
      {"1962-01-20", XEL_CALENDAR_GREGORIAN, {nullptr, false, false}, true},
      {"1962-01-20", XEL_CALENDAR_DEFAULT, {britain, true, false}, true},
      {"1700-06-01", XEL_CALENDAR_DEFAULT, {britain, true, false}, false},  // Britain wrote it Julian
      {"1900-06-01", XEL_CALENDAR_DEFAULT, {romania, true, false}, false},  // the row's note for Transylvania
      {"1962-01-20", XEL_CALENDAR_AUTO, {nullptr, true, false}, false},
      {"1962-02-30", XEL_CALENDAR_DEFAULT, {nullptr, true, false}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadsAlike(c.text, c.mode, c.place), c.quick) << c.text;
  }
}

}  // namespace
