// The place reading after a new load: what it derives from a loaded set (the
// folded catalogue names, the folded county names of each entry) follows
// the set loaded now, even where the new set puts its tables where the old
// one had them, and a set loaded again answers as it did the first time.
#include <gtest/gtest.h>

#include <string>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas_c.h"

namespace {

// SmallUsAndWorld with Canada renamed "Dominion" and its county "Ontario"
// renamed "Upper Canada".
xelw::DataSet Renamed() {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  for (xelw::Country& c : set.countries) {
    if (c.name != "Canada") continue;
    c.name = "Dominion";
    for (xelw::County& county : c.counties) {
      if (county.name == "Ontario") county.name = "Upper Canada";
    }
  }
  return set;
}

struct Case {
  const char* text;
  int original;  // the answer on SmallUsAndWorld
  int renamed;   // the answer on Renamed()
  // Whether the county part was read as a county (answers only): a county
  // the set loaded now does not know is left out, and the place found
  // without it.
  bool originalCounty = false, renamedCounty = false;
};

constexpr Case kCases[] = {
    {"Ottawa, Canada", 0, XEL_PLACE_NO_COUNTRY},
    {"Ottawa, Dominion", XEL_PLACE_NO_COUNTRY, 0},
    {"Toronto, Ontario, Canada", 0, XEL_PLACE_NO_COUNTRY, true, false},
    {"Toronto, Ontario, Dominion", XEL_PLACE_NO_COUNTRY, 0, false, false},
    {"Toronto, Upper Canada, Dominion", XEL_PLACE_NO_COUNTRY, 0, false, true},
    {"Toronto, Upper Canada, Canada", 0, XEL_PLACE_NO_COUNTRY, false, false},
    {"Paris, FR", 0, 0},
};

void ExpectAnswers(bool renamed, const char* load) {
  for (const Case& c : kCases) {
    XelPlaceReading r{};
    r.size = sizeof r;
    const int expected = renamed ? c.renamed : c.original;
    int got = xel_read_place(c.text, &r);
    // A last part that names no catalogue entry falls back to the world
    // search, with the part kept as a hint: for this test that is the
    // answer "no such country" of the set loaded now.
    if (got == 0 && r.candidateCount == 0 && r.missPart == XEL_PART_COUNTRY) got = XEL_PLACE_NO_COUNTRY;
    EXPECT_EQ(got, expected) << c.text << " (" << load << "): " << r.message;
    if (expected == 0 && std::string(c.text).find("Toronto") == 0) {
      EXPECT_EQ(r.countyGiven, (renamed ? c.renamedCounty : c.originalCounty) ? 1 : 0) << c.text << " (" << load << ")";
    }
  }
}

TEST(PlaceReadingReload, AnswersFollowTheSetLoadedNow) {
  xeltest::TempDir first, second;
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), first), 20);
  ExpectAnswers(false, "first load");
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(Renamed(), second), 20);
  ExpectAnswers(true, "renamed set");
  ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), first), 20);
  ExpectAnswers(false, "first set again");
}

}  // namespace
