// The nearest places of the loaded data set: a k-d tree over the unit
// vectors of every place, built on the first query after a load and held
// in the state (ZezuvState::nearIndex) for that load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xel {

// One place of the tree: its unit vector and which record it is.
struct NearNode {
  double v[3];
  std::uint32_t id;  // position in NearIndex::places: catalogue order, then city order
};

struct NearPlace {
  std::int32_t country;    // catalogue index
  std::int32_t city;       // city index of the place's main-name record
  std::int32_t latitude;   // seconds of arc, north positive
  std::int32_t longitude;  // seconds of arc, EAST positive
  std::int32_t zone;       // CityFields [4] and [3]: which clock history it keeps
  std::int32_t code;
};

struct NearIndex {
  std::uint64_t generation = 0;  // the load it was built for
  std::vector<NearPlace> places;
  std::vector<NearNode> nodes;  // the tree in place: the median of [lo, hi) is its root
};

namespace nearest {

struct Hit {
  std::uint32_t id;  // into NearIndex::places
  double kilometres;
};

// The index of the loaded set, built now if need be; null with no data set
// loaded. Throws std::bad_alloc when memory runs out.
const NearIndex* CurrentNearIndex();

// The k places of `index` nearest to (latitude, longitude east) in degrees,
// nearest first; places at one distance in the order of their ids.
std::vector<Hit> Nearest(const NearIndex& index, double latitude, double longitude, std::size_t k);
// The same among the places within `kilometres` only (the first hits of
// Nearest that lie so near), found without visiting the tree beyond them.
std::vector<Hit> NearestWithin(const NearIndex& index, double latitude, double longitude, std::size_t k,
                               double kilometres);

// Great-circle distance in kilometres on a sphere of the mean Earth radius
// (the chord between the unit vectors, turned into an arc).
double GreatCircleKm(double lat1, double lon1, double lat2, double lon2);

}  // namespace nearest
}  // namespace xel
