// A city's own districts ("Zürich (Kreis 11)") share its name under the
// search comparison, which stops at a parenthesis: they are parts of the
// city, not other places of its name, and their full names still find them.
// A place with a qualifier that lies far away (Frankfurt (Oder) for
// Frankfurt am Main) stays another place of the name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/sized.h"
#include "support/temp_dir.h"
#include "xelatlas_c.h"

namespace {

using xeltest::Sized;
using xeltest::MakeCity;
using xeltest::MakeCountry;
using xelw::Source;

// Zürich at 47°22'N 8°33'E (west-positive seconds of arc); its districts
// 1 to 7 km away, a namesake with a qualifier 40 km away, and a second
// Zürich-without-qualifier 30 km away (another place of the name).
xelw::DataSet DistrictSet() {
  xelw::DataSet set;
  constexpr int kLat = 170520, kLon = -30780;
  set.countries.push_back(MakeCountry(
      "Switzerland", "CHE", Source::International, {{1, "Zurich"}, {2, "Aargau"}},
      {MakeCity("Z\xFCrich", 1, 1, kLat, kLon, 51, -900),
       MakeCity("Z\xFCrich (Kreis 11)", 1, 2, kLat + 216, kLon - 20, 51, -900),           // 6.7 km north
       MakeCity("Z\xFCrich (Kreis 3) / Alt-Wiedikon", 1, 2, kLat - 60, kLon + 60, 51, -900),  // 2.3 km
       MakeCity("Z\xFCrich (Kreis 12)", 1, 2, kLat + 40, kLon - 200, 51, -900),           // 4.4 km east
       MakeCity("Z\xFCrich (Hinterland)", 2, 2, kLat - 1300, kLon + 300, 51, -900),       // 40 km
       MakeCity("Z\xFCrich", 2, 2, kLat - 970, kLon, 51, -900)}));                         // 30 km south
  return set;
}

class DistrictsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(DistrictSet(), dir_));
    ASSERT_GE(SetPathsA(dir_.dir().c_str(), ""), 20);
  }
  xeltest::TempDir dir_;
};

std::vector<std::string> AlternativeNames(const XelPlace& place) {
  std::vector<XelPlace> others(16, Sized<XelPlace>());
  const int n = xel_place_alternatives(place.countryIndex, place.cityIndex, others.data(), 16);
  std::vector<std::string> names;
  for (int k = 0; k < n && k < 16; ++k) names.push_back(std::string(others[k].city) + ", " + others[k].county);
  return names;
}

TEST_F(DistrictsTest, TheCitysDistrictsAreNotOtherPlacesOfItsName) {
  XelPlaceReading r = Sized<XelPlaceReading>();
  ASSERT_EQ(xel_read_place("Zurich, Switzerland", &r), 0) << r.message;
  EXPECT_STREQ(r.place.city, "Z\xC3\xBCrich");
  EXPECT_STREQ(r.place.county, "Zurich");
  // The far namesakes remain; the three districts are gone from the list
  // and from the count of places of the name.
  const std::vector<std::string> expected = {"Z\xC3\xBCrich (Hinterland), Aargau", "Z\xC3\xBCrich, Aargau"};
  std::vector<std::string> got = AlternativeNames(r.place);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, expected);
  EXPECT_EQ(r.alternativeCount, 2);
  EXPECT_EQ(r.place.sameNameCount, 3);
}

TEST_F(DistrictsTest, ADistrictIsFoundByItsFullNameAndListsItsCity) {
  const struct {
    const char* text;
    const char* city;
  } cases[] = {
      {"Z\xC3\xBCrich (Kreis 11), Switzerland", "Z\xC3\xBCrich (Kreis 11)"},
      {"Z\xC3\xBCrich (Kreis 3) / Alt-Wiedikon, Zurich, Switzerland", "Z\xC3\xBCrich (Kreis 3) / Alt-Wiedikon"},
      {"Z\xC3\xBCrich (Hinterland), Switzerland", "Z\xC3\xBCrich (Hinterland)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    XelPlaceReading r = Sized<XelPlaceReading>();
    ASSERT_EQ(xel_read_place(c.text, &r), 0) << r.message;
    EXPECT_STREQ(r.place.city, c.city);
    // A qualified name is no city of its own districts: its list still
    // holds the city it is a part of.
    const std::vector<std::string> others = AlternativeNames(r.place);
    EXPECT_NE(std::find(others.begin(), others.end(), "Z\xC3\xBCrich, Zurich"), others.end());
  }
}

}  // namespace
