// The nearest places through the C interface on writer-made sets: which
// places take part, their order (ties included), the radius and the limit,
// the size rule of XelNearPlace, a new load, and the tree against a scan of
// every place, and the grid's answers within a radius against the tree's
// (the k nearest, and whether a place of another time table is near).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "near/near_index.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "xelatlas_c.h"

namespace {

using xeltest::MakeCity;
using xeltest::MakeCountry;

constexpr int kDegree = 3600;  // seconds of arc

// Positions as the writer takes them: seconds of arc, longitude WEST positive.
xelw::City CityAt(const std::string& name, double latitude, double longitudeEast) {
  return MakeCity(name, 0, 0, static_cast<int>(std::lround(latitude * kDegree)),
                  static_cast<int>(std::lround(-longitudeEast * kDegree)), 51, 4500);
}

// Catalogue entry c of a drawn set: "LandA", "LandB", ... (code "LA", ...),
// its places "P<c>x<k>" at the positions given, in that order.
xelw::Country Land(int c, const std::vector<std::pair<double, double>>& at) {
  std::vector<xelw::City> cities;
  for (std::size_t k = 0; k < at.size(); ++k) {
    cities.push_back(CityAt("P" + std::to_string(c) + "x" + std::to_string(k), at[k].first, at[k].second));
  }
  const std::string letter(1, static_cast<char>('A' + c));
  return MakeCountry("Land" + letter, "L" + letter, xelw::Source::International, {}, cities);
}

// Writes the set into dir and loads it.
void WriteAndLoad(const xelw::DataSet& set, const xeltest::TempDir& dir) {
  std::string error;
  ASSERT_TRUE(xelw::WriteCurrentDataSet(set, dir.path(), &error)) << error;
  ASSERT_GE(xel_set_paths((dir.path() + "/").c_str(), ""), 0);
}

// Catalogue: 0 Alpha (A0 at 0,0; A1 at 0,1; Alias, another name of A1 at
// its position; A3 at 0,3), 1 Beta (B0 at 0,1, the same position as A1;
// B1 at 10,10), then the personal atlas with a place at 0,0.
class NearPlaces : public ::testing::Test {
 protected:
  void SetUp() override {
    xelw::DataSet set;
    set.timeTables = xeltest::SmallTimeTables();
    set.keepCityOrder = true;
    set.countries.push_back(MakeCountry("Alpha", "ALP", xelw::Source::International, {},
                                        {CityAt("A0", 0, 0), CityAt("A1", 0, 1), CityAt("Alias", 0, 1),
                                         CityAt("A3", 0, 3)}));
    set.countries.push_back(MakeCountry("Beta", "BET", xelw::Source::International, {},
                                        {CityAt("B0", 0, 1), CityAt("B1", 10, 10)}));
    std::string error;
    ASSERT_TRUE(xelw::WriteCurrentDataSet(set, dir_.path(), &error)) << error;
    xelw::OtherNames alpha;
    alpha.country = 0;
    alpha.pairs = {{2u, 1u}};
    ASSERT_TRUE(xelw::WriteOtherNames({alpha}, set.internationalRevision, dir_.path(), &error)) << error;
    ASSERT_GE(xel_set_paths((dir_.path() + "/").c_str(), personal_.path().c_str()), 0);
    const int fields[5] = {0, 0, 0, 50, 5400};
    ASSERT_EQ(xel_personal_add("Mine", fields), 1);
  }

  // "entry/city" of each place found.
  static std::vector<std::string> Run(double lat, double lon, int limit, double radius = 0, int* result = nullptr) {
    XelNearPlace out[8];
    for (auto& p : out) p.size = sizeof p;
    const int n = xel_near(lat, lon, limit, radius, out, 8);
    if (result != nullptr) *result = n;
    std::vector<std::string> shown;
    for (int i = 0; i < n && i < 8; ++i) shown.push_back(std::to_string(out[i].countryIndex) + "/" + std::to_string(out[i].cityIndex));
    return shown;
  }

  xeltest::TempDir dir_, personal_;
};

using V = std::vector<std::string>;

TEST_F(NearPlaces, ListsMainNamesOfTheSetNearestFirstTiesInCatalogueOrder) {
  struct Case {
    double lat, lon;
    int limit;
    double radius;
    V expected;
  };
  const Case cases[] = {
      // The personal place at 0,0 and the other name "Alias" never appear.
      {0, 0, 8, 0, {"0/0", "0/1", "1/0", "0/3", "1/1"}},
      // A1 and B0 share a position: Alpha's comes first.
      {0, 1, 2, 0, {"0/1", "1/0"}},
      {0.001, 1, 3, 0, {"0/1", "1/0", "0/0"}},
      // One degree along the equator is 111.2 km: the radius takes A1 and B0
      // (exactly at its edge, kept) and leaves out A3.
      {0, 2, 8, 111.19508372419141, {"0/1", "1/0", "0/3"}},
      {0, 0, 8, 111.19, {"0/0"}},
      {9, 9, 1, 0, {"1/1"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.lat, c.lon, c.limit, c.radius), c.expected) << c.lat << "," << c.lon << " limit " << c.limit;
  }
  EXPECT_EQ(xel_near_place_count(), 5);
}

TEST_F(NearPlaces, GivesPositionAndDistanceAndHonoursTheStride) {
  // A wider element than the library knows: bytes past its struct stay.
  struct Wider {
    XelNearPlace place;
    unsigned char extra[8];
  } out[3];
  std::memset(out, 0xAB, sizeof out);
  out[0].place.size = sizeof(Wider);
  ASSERT_EQ(xel_near(0, 2.5, 5, 0, &out[0].place, 2), 5);  // two written, five in all
  EXPECT_EQ(out[0].place.size, sizeof(Wider));
  EXPECT_EQ(out[1].place.size, sizeof(Wider));
  EXPECT_EQ(out[0].place.countryIndex, 0);
  EXPECT_EQ(out[0].place.cityIndex, 3);
  EXPECT_EQ(out[0].place.latitude, 0);
  EXPECT_EQ(out[0].place.longitude, 3 * kDegree);  // east positive
  EXPECT_NEAR(out[0].place.distanceKm, 55.5975, 1e-3);
  EXPECT_NEAR(out[1].place.distanceKm, 166.7926, 1e-3);
  for (unsigned char b : out[0].extra) EXPECT_EQ(b, 0xAB);
  for (unsigned char b : out[1].extra) EXPECT_EQ(b, 0xAB);
  // Capacity 2: the third element is not written.
  EXPECT_EQ(out[2].place.countryIndex, static_cast<int>(0xABABABABu));
}

TEST_F(NearPlaces, RefusesWhatItCannotAnswer) {
  XelNearPlace out[2];
  out[0].size = sizeof(XelNearPlace);
  const double nan = std::nan("");
  struct Case {
    double lat, lon;
    int limit;
    double radius;
    int capacity;
  };
  const Case cases[] = {
      {91, 0, 1, 0, 2},   {-90.5, 0, 1, 0, 2}, {0, 180.5, 1, 0, 2}, {nan, 0, 1, 0, 2},
      {0, nan, 1, 0, 2},  {0, 0, 0, 0, 2},     {0, 0, XEL_NEAR_MOST + 1, 0, 2},
      {0, 0, 1, -1, 2},   {0, 0, 1, nan, 2},   {0, 0, 1, INFINITY, 2}, {0, 0, 1, 0, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xel_near(c.lat, c.lon, c.limit, c.radius, out, c.capacity), XEL_OUT_OF_RANGE)
        << c.lat << "," << c.lon << " " << c.limit << " " << c.radius << " " << c.capacity;
  }
  EXPECT_EQ(xel_near(0, 0, 1, 0, nullptr, 1), XEL_OUT_OF_RANGE);
  out[0].size = sizeof(XelNearPlace) - 1;
  EXPECT_EQ(xel_near(0, 0, 1, 0, out, 2), XEL_OUT_OF_RANGE);
  // The count alone: no array.
  EXPECT_EQ(xel_near(0, 0, 3, 0, nullptr, 0), 3);
  EXPECT_EQ(xel_near(90, 180, XEL_NEAR_MOST, 0, nullptr, 0), 5);
}

TEST_F(NearPlaces, AnewLoadIsAnsweredFromItsOwnPlaces) {
  ASSERT_EQ(Run(0, 0, 1), V{"0/0"});
  xeltest::TempDir other;
  xelw::DataSet set;
  set.timeTables = xeltest::SmallTimeTables();
  set.countries.push_back(MakeCountry("Gamma", "GAM", xelw::Source::International, {}, {CityAt("G0", 50, 50)}));
  std::string error;
  ASSERT_TRUE(xelw::WriteCurrentDataSet(set, other.path(), &error)) << error;
  ASSERT_GE(xel_set_paths((other.path() + "/").c_str(), ""), 0);
  EXPECT_EQ(xel_near_place_count(), 1);
  XelNearPlace out[1];
  out[0].size = sizeof out[0];
  ASSERT_EQ(xel_near(0, 0, 5, 0, out, 1), 1);
  EXPECT_EQ(out[0].latitude, 50 * kDegree);
  xeltest::TempDir empty;
  ASSERT_EQ(xel_set_paths((empty.path() + "/").c_str(), ""), 0);
  EXPECT_EQ(xel_near(0, 0, 1, 0, out, 1), XEL_NO_DATA_SET);
  EXPECT_EQ(xel_near_place_count(), XEL_NO_DATA_SET);
}

TEST(NearDistance, GreatCircleOnTheMeanEarth) {
  struct Case {
    double lat1, lon1, lat2, lon2, km;
  };
  const Case cases[] = {
      {0, 0, 0, 1, 111.19508},        // a degree of the equator
      {0, 0, 0, 180, 20015.11},       // half the circumference
      {90, 0, -90, 0, 20015.11},
      {0, 179.5, 0, -179.5, 111.19508},  // across the date line
      {41.85, -87.65, 41.85, -87.65, 0},
      {51.5074, -0.1278, 48.8566, 2.3522, 343.56},  // London to Paris
  };
  for (const Case& c : cases) {
    double km = -1;
    ASSERT_EQ(xel_distance_km(c.lat1, c.lon1, c.lat2, c.lon2, &km), 0);
    EXPECT_NEAR(km, c.km, 0.01) << c.lat1 << "," << c.lon1 << " " << c.lat2 << "," << c.lon2;
    double back = -1;
    xel_distance_km(c.lat2, c.lon2, c.lat1, c.lon1, &back);
    EXPECT_DOUBLE_EQ(back, km);
  }
  double km = 0;
  EXPECT_EQ(xel_distance_km(0, 0, 0, 0, nullptr), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_distance_km(std::nan(""), 0, 0, 0, &km), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_distance_km(0, 0, 0, INFINITY, &km), XEL_OUT_OF_RANGE);
}

// The tree against a scan of every place, on a set of a few thousand
// places where many share a position: the same distances, the same places
// nearer than the last one kept, and of the places at the last distance
// some, in catalogue then city order.
TEST(NearTree, AgreesWithAScanOfEveryPlace) {
  std::mt19937 random(20261219);
  std::uniform_real_distribution<double> latitude(-89, 89), longitude(-179.9, 179.9);
  xelw::DataSet set;
  set.timeTables = xeltest::SmallTimeTables();
  set.keepCityOrder = true;
  struct Known {
    int country, city;
    double lat, lon;
  };
  std::vector<Known> known;
  std::vector<std::pair<double, double>> shared;  // positions used more than once
  for (int c = 0; c < 4; ++c) {
    std::vector<std::pair<double, double>> at;
    for (int k = 0; k < 800; ++k) {
      double lat, lon;
      if (!shared.empty() && k % 3 == 0) {
        std::tie(lat, lon) = shared[random() % shared.size()];
      } else {
        lat = std::round(latitude(random) * kDegree) / kDegree;
        lon = std::round(longitude(random) * kDegree) / kDegree;
        if (k % 5 == 0) shared.emplace_back(lat, lon);
      }
      at.emplace_back(lat, lon);
      known.push_back({c, k, lat, lon});
    }
    set.countries.push_back(Land(c, at));
  }
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WriteAndLoad(set, dir));
  ASSERT_EQ(xel_near_place_count(), static_cast<int>(known.size()));

  std::vector<XelNearPlace> out(40);
  for (int q = 0; q < 300; ++q) {
    // Half the queries sit on a shared position, so that ties are met.
    double lat = latitude(random), lon = longitude(random);
    if (q % 2 == 0) std::tie(lat, lon) = shared[random() % shared.size()];
    const int limit = 1 + q % 40;
    std::vector<std::tuple<double, int, int>> scan;
    for (const Known& k : known) {
      double km = 0;
      xel_distance_km(lat, lon, k.lat, k.lon, &km);
      scan.emplace_back(km, k.country, k.city);
    }
    std::sort(scan.begin(), scan.end());
    out[0].size = sizeof(XelNearPlace);
    ASSERT_EQ(xel_near(lat, lon, limit, 0, out.data(), limit), limit);
    const double last = std::get<0>(scan[static_cast<std::size_t>(limit - 1)]);
    std::vector<std::pair<int, int>> tied;
    for (const auto& [km, country, city] : scan) {
      if (km == last) tied.emplace_back(country, city);
    }
    for (int i = 0; i < limit; ++i) {
      const auto& [km, country, city] = scan[static_cast<std::size_t>(i)];
      const std::pair<int, int> got(out[i].countryIndex, out[i].cityIndex);
      ASSERT_EQ(out[i].distanceKm, km) << "query " << q << " place " << i;
      if (km < last) {
        ASSERT_EQ(got, std::make_pair(country, city)) << "query " << q << " (" << lat << ", " << lon << ") place " << i;
      } else {
        ASSERT_NE(std::find(tied.begin(), tied.end(), got), tied.end()) << "query " << q << " place " << i;
        if (i > 0 && out[i - 1].distanceKm == km) {
          ASSERT_LT(std::make_pair(out[i - 1].countryIndex, out[i - 1].cityIndex), got) << "query " << q;
        }
      }
    }
  }
}

// The k nearest within a radius, as the certainty rules ask for them: the
// grid answers exactly as the tree, ties at the last place kept included,
// on a set whose places crowd at a few positions, across 180 degrees and
// near the poles.
TEST(NearGrid, AnswersAsTheTreeWithinARadius) {
  std::mt19937 random(31);
  xelw::DataSet set;
  set.timeTables = xeltest::SmallTimeTables();
  set.keepCityOrder = true;
  // Clusters: a spot of Europe, both sides of 180 degrees, near each pole,
  // and on a cell's edge (0.1 degree steps).
  const std::pair<double, double> centres[] = {{48.5, 9.0}, {-17.0, 179.95}, {-17.0, -179.95}, {88.7, 40.0},
                                              {-88.9, -120.0}, {10.0, 10.0}};
  std::vector<std::pair<double, double>> positions;
  for (int c = 0; c < 3; ++c) {
    std::vector<std::pair<double, double>> at;
    for (int k = 0; k < 700; ++k) {
      const auto [lat0, lon0] = centres[random() % std::size(centres)];
      double lat, lon;
      if (!positions.empty() && k % 4 == 0) {
        std::tie(lat, lon) = positions[random() % positions.size()];  // a position met again
      } else {
        lat = std::clamp(lat0 + std::uniform_real_distribution<double>(-0.6, 0.6)(random), -89.99, 89.99);
        lon = lon0 + std::uniform_real_distribution<double>(-0.6, 0.6)(random);
        if (lon > 180) lon -= 360;
        if (lon < -180) lon += 360;
        lat = std::round(lat * kDegree) / kDegree;
        lon = std::round(lon * kDegree) / kDegree;
        positions.emplace_back(lat, lon);
      }
      at.emplace_back(lat, lon);
    }
    set.countries.push_back(Land(c, at));
  }
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WriteAndLoad(set, dir));
  xel::NearIndex* index = xel::nearest::CurrentNearIndex();
  ASSERT_NE(index, nullptr);
  const double radii[] = {0, 1, 5, 20, 60, 300, 700};
  const std::size_t limits[] = {1, 3, 24, 200};
  int ties = 0;  // searches where places at the last distance were left out
  for (int q = 0; q < 400; ++q) {
    // Half the queries sit on a place's own position.
    double lat, lon;
    if (q % 2 == 0) {
      std::tie(lat, lon) = positions[random() % positions.size()];
    } else {
      const auto [lat0, lon0] = centres[random() % std::size(centres)];
      lat = std::clamp(lat0 + std::uniform_real_distribution<double>(-0.8, 0.8)(random), -90.0, 90.0);
      lon = lon0 + std::uniform_real_distribution<double>(-0.8, 0.8)(random);
    }
    for (const double km : radii) {
      for (const std::size_t k : limits) {
        const auto grid = xel::nearest::NearestWithin(*index, lat, lon, k, km);
        const auto tree = xel::nearest::NearestWithinByTree(*index, lat, lon, k, km);
        ASSERT_EQ(grid.size(), tree.size()) << "(" << lat << ", " << lon << ") " << km << " km, " << k;
        for (std::size_t i = 0; i < grid.size(); ++i) {
          ASSERT_EQ(grid[i].id, tree[i].id) << "(" << lat << ", " << lon << ") " << km << " km, " << k << ": " << i;
          ASSERT_EQ(grid[i].kilometres, tree[i].kilometres) << i;
        }
        // The grid alone: the tree's answer, or where places at the last
        // distance were left out, the same nearer places and, at that
        // distance, places the grid names.
        std::vector<xel::nearest::Hit> hits;
        std::vector<std::uint32_t> tied;
        if (!xel::nearest::NearestWithinByGrid(*index, lat, lon, k, km, &hits, &tied)) {
          ASSERT_GT(km, 500) << "a search within some hundred kilometres is the grid's";
          continue;
        }
        ASSERT_EQ(hits.size(), tree.size());
        ties += tied.empty() ? 0 : 1;
        for (std::size_t i = 0; i < hits.size(); ++i) {
          ASSERT_EQ(hits[i].kilometres, tree[i].kilometres) << i;
          if (tied.empty() || hits[i].kilometres < hits.back().kilometres) {
            ASSERT_EQ(hits[i].id, tree[i].id) << i;
          } else {
            ASSERT_NE(std::find(tied.begin(), tied.end(), tree[i].id), tied.end()) << i;
            ASSERT_NE(std::find(tied.begin(), tied.end(), hits[i].id), tied.end()) << i;
          }
        }
      }
    }
  }
  EXPECT_GT(ties, 0) << "the set meets no place left out at the last distance";
}

// Whether a place of another time table lies within a radius, as the
// certainty rule asks before ranking the nearest: against a scan of every
// place, on clustered places whose tables differ by zone, by code or by
// both, across 180 degrees, for every table of the set and one of none.
TEST(NearGrid, FindsAPlaceOfAnotherTableWithinARadius) {
  std::mt19937 random(47);
  const std::pair<int, int> tables[] = {{4500, 51}, {5400, 51}, {4500, 50}};  // zone, code
  const std::pair<double, double> centres[] = {{48.5, 9.0}, {-17.0, 179.98}, {-17.0, -179.98}, {60.0, 25.0}};
  xelw::DataSet set;
  set.timeTables = xeltest::SmallTimeTables();
  std::vector<xelw::City> cities;
  std::vector<std::pair<double, double>> positions;
  for (int k = 0; k < 600; ++k) {
    const auto [lat0, lon0] = centres[random() % std::size(centres)];
    const double lat = std::round((lat0 + std::uniform_real_distribution<double>(-0.5, 0.5)(random)) * kDegree) / kDegree;
    double lon = lon0 + std::uniform_real_distribution<double>(-0.5, 0.5)(random);
    if (lon > 180) lon -= 360;
    if (lon < -180) lon += 360;
    lon = std::round(lon * kDegree) / kDegree;
    positions.emplace_back(lat, lon);
    // Most places of a cluster keep its first table, a few another.
    const auto [zone, code] = tables[random() % 5 == 0 ? random() % std::size(tables) : 0];
    cities.push_back(MakeCity("P" + std::to_string(k), 0, 0, static_cast<int>(std::lround(lat * kDegree)),
                              static_cast<int>(std::lround(-lon * kDegree)), code, zone));
  }
  set.countries.push_back(MakeCountry("Land", "LND", xelw::Source::International, {}, cities));
  xeltest::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(WriteAndLoad(set, dir));
  xel::NearIndex* index = xel::nearest::CurrentNearIndex();
  ASSERT_NE(index, nullptr);
  ASSERT_EQ(index->places.size(), positions.size());
  const double radii[] = {0, 1, 8, 20, 45};
  int found = 0, notFound = 0;
  for (int q = 0; q < 300; ++q) {
    double lat, lon;
    if (q % 2 == 0) {
      std::tie(lat, lon) = positions[random() % positions.size()];
    } else {
      const auto [lat0, lon0] = centres[random() % std::size(centres)];
      lat = lat0 + std::uniform_real_distribution<double>(-0.7, 0.7)(random);
      lon = lon0 + std::uniform_real_distribution<double>(-0.7, 0.7)(random);
      if (lon > 180) lon -= 360;
    }
    for (const double km : radii) {
      for (const auto& [zone, code] : {tables[0], tables[1], tables[2], std::pair<int, int>{4500, 53}}) {
        double nearestOther = INFINITY;
        for (const xel::NearPlace& p : index->places) {
          if (p.zone == zone && p.code == code) continue;
          nearestOther = std::min(nearestOther, xel::nearest::GreatCircleKm(lat, lon, p.latitude / 3600.0,
                                                                           p.longitude / 3600.0));
        }
        const bool got = xel::nearest::OtherTableWithin(*index, lat, lon, km, zone, code);
        // A place a hair beyond the radius may answer "maybe"; none within it is missed.
        if (nearestOther <= km) {
          ASSERT_TRUE(got) << "(" << lat << ", " << lon << ") " << km << " km, " << zone << "/" << code
                           << ": another table at " << nearestOther << " km";
          ++found;
        } else if (nearestOther > km * (1 + 1e-6) + 1e-6) {
          ASSERT_FALSE(got) << "(" << lat << ", " << lon << ") " << km << " km, " << zone << "/" << code
                            << ": nearest other table at " << nearestOther << " km";
          ++notFound;
        }
      }
    }
  }
  EXPECT_GT(found, 0);
  EXPECT_GT(notFound, 0);
  // A search too wide for the grid cannot say: it answers "maybe".
  EXPECT_TRUE(xel::nearest::OtherTableWithin(*index, 48.5, 9.0, 2000, 4500, 51));
}

}  // namespace
