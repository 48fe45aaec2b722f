// A date read at a catalogue entry (xel_parse_date_at) is read with the
// codes of that entry in the set loaded now: after a load of another set
// whose entries carry other codes at the same places, the answers are the
// new set's, and a set loaded again answers as it did the first time.
#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas_c.h"

namespace {

// SmallUsAndWorld with France's abbreviation "F" replaced by `abbreviation`.
xelw::DataSet FranceAs(const std::string& abbreviation) {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  for (xelw::Country& c : set.countries) {
    if (c.name == "France") c.abbrev = abbreviation;
  }
  return set;
}

XelDate ReadAt(const char* text, int entry, int* result) {
  XelDate date{};
  date.size = sizeof date;
  *result = xel_parse_date_at(text, XEL_CALENDAR_DEFAULT, entry, &date);
  return date;
}

XelDate ReadWith(const char* text, const char* country, const char* region, int* result) {
  XelDate date{};
  date.size = sizeof date;
  *result = xel_parse_date(text, XEL_CALENDAR_DEFAULT, country, region, &date);
  return date;
}

struct Case {
  int entry;
  const char* country;  // the codes the entry stands for ("" for none)
  const char* region;
};

// The answers at each entry equal those for the entry's codes; France's
// entry (5) is Great Britain's code in one set, France's in the other.
void ExpectCodes(const Case (&cases)[4], const char* load) {
  for (const char* text : {"1 JUN 1700", "1700-06-01", "2 SEP 1752"}) {
    for (const Case& c : cases) {
      int atResult = 0, withResult = 0;
      const XelDate at = ReadAt(text, c.entry, &atResult);
      const XelDate with = ReadWith(text, c.country, c.region, &withResult);
      EXPECT_EQ(atResult, withResult) << text << " at entry " << c.entry << " (" << load << ")";
      EXPECT_EQ(at.first.gregorian.year, with.first.gregorian.year) << text << " at " << c.entry << " (" << load << ")";
      EXPECT_EQ(at.first.gregorian.day, with.first.gregorian.day) << text << " at " << c.entry << " (" << load << ")";
      EXPECT_EQ(at.first.local.calendar, with.first.local.calendar) << text << " at " << c.entry << " (" << load << ")";
      EXPECT_EQ(at.warnings, with.warnings) << text << " at " << c.entry << " (" << load << ")";
      EXPECT_STREQ(at.area, with.area) << text << " at " << c.entry << " (" << load << ")";
      EXPECT_STREQ(at.message, with.message) << text << " at " << c.entry << " (" << load << ")";
    }
  }
}

// The Gregorian day of "1 JUN 1700" read at France's entry.
int JuneDayAtFrance() {
  int result = 0;
  const XelDate date = ReadAt("1 JUN 1700", 5, &result);
  EXPECT_EQ(result, XEL_DATE_OK) << date.message;
  return date.first.gregorian.day;
}

constexpr Case kBritain[] = {{0, "US", "IL"}, {3, "CDN", ""}, {4, "MEX", ""}, {5, "GBR", ""}};
constexpr Case kFrance[] = {{0, "US", "IL"}, {3, "CDN", ""}, {4, "MEX", ""}, {5, "FRA", ""}};

TEST(DateAtEntry, CodesFollowTheSetLoadedNow) {
  xeltest::TempDir britain, france;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(FranceAs("GBR"), britain), 20);
  ExpectCodes(kBritain, "entry 5 GBR");
  EXPECT_EQ(JuneDayAtFrance(), 12);  // Julian there in 1700: 1 June is 12 June Gregorian
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(FranceAs("FRA"), france), 20);
  ExpectCodes(kFrance, "entry 5 FRA");
  EXPECT_EQ(JuneDayAtFrance(), 1);
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(FranceAs("GBR"), britain), 20);
  ExpectCodes(kBritain, "entry 5 GBR again");
  EXPECT_EQ(JuneDayAtFrance(), 12);
}

// An index outside the catalogue reads the date at no place.
TEST(DateAtEntry, IndexOutsideTheCatalogueIsNoPlace) {
  xeltest::TempDir dir;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(FranceAs("GBR"), dir), 20);
  for (int entry : {-1, 6, 1000}) {
    int atResult = 0, withResult = 0;
    const XelDate at = ReadAt("1 JUN 1700", entry, &atResult);
    const XelDate with = ReadWith("1 JUN 1700", "", "", &withResult);
    EXPECT_EQ(atResult, withResult) << entry;
    EXPECT_EQ(at.first.gregorian.day, with.first.gregorian.day) << entry;
    EXPECT_STREQ(at.message, with.message) << entry;
  }
}

}  // namespace
