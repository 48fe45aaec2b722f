// A city record whose position is off the globe (latitude beyond ±90°,
// longitude beyond ±180°, down to the most negative 32-bit number) is
// damaged like any record whose fields cannot be read: every export and the
// C interface refuse it, no answer negates or converts its position, and the
// places beside it still answer.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"
#include "xelatlas_c.h"

namespace {

using xeltest::MakeCity;
using xeltest::MakeCountry;

class DamagedPositionTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }
};

TEST_F(DamagedPositionTest, APositionOffTheGlobeMakesTheRecordUnreadable) {
  struct Case {
    const char* what;
    int latitude, longitude;  // seconds of arc, CityFields' signs (west positive)
    bool readable;
  };
  const Case cases[] = {
      {"the poles and the date line", 90 * 3600, -180 * 3600, true},
      {"the other pole and the date line", -90 * 3600, 180 * 3600, true},
      {"longitude INT_MIN", 150660, INT_MIN, false},
      {"longitude INT_MAX", 150660, INT_MAX, false},
      {"longitude just past 180", 150660, 180 * 3600 + 1, false},
      {"latitude INT_MIN", INT_MIN, 315060, false},
      {"latitude just past 90", 90 * 3600 + 1, 315060, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xel::ResetZezuvState();
    xelw::DataSet set;
    set.countries.push_back(MakeCountry("Illinois", "IL", xelw::Source::Us, {{1, "Cook"}},
                                        {MakeCity("Alton", 1, 0, 140340, 324000, 50, 5400),
                                         MakeCity("Bogus", 1, 0, c.latitude, c.longitude, 50, 5400)}));
    set.timeTables = xeltest::SmallTimeTables();
    xeltest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set, dir));
    ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), 20);

    ASSERT_GE(SetCountryByIndex(0), 0);
    int fields[6] = {};
    EXPECT_EQ(GetDataFields(1, fields) == 0, c.readable);
    XelPlace place{};
    place.size = sizeof place;
    EXPECT_EQ(xel_place_at(0, 1, &place) == 0, c.readable);
    if (c.readable) {
      EXPECT_EQ(place.latitude, c.latitude);
      EXPECT_EQ(place.longitude, -c.longitude);
    }
    XelPlaceReading reading{};
    reading.size = sizeof reading;
    EXPECT_EQ(xel_read_place("Bogus, IL", &reading) == 0, c.readable);
    XelPlace others[4];
    others[0].size = sizeof others[0];
    xel_place_alternatives(0, 1, others, 4);
    XelChange changes[4];
    changes[0].size = sizeof changes[0];
    int complete = 0;
    EXPECT_EQ(xel_place_changes(0, 1, 1950, changes, 4, &complete) >= 0, c.readable);
    int latitude = 0, longitude = 0;
    ASSERT_GE(SetCountryByIndex(0), 0);
    EXPECT_EQ(xel_city_position(1, &latitude, &longitude) == 0, c.readable);
    // The place beside it is unharmed.
    ASSERT_EQ(xel_read_place("Alton, IL", &reading), 0);
    EXPECT_EQ(reading.place.longitude, -324000);
  }
}

}  // namespace
