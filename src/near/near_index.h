// The nearest places of the loaded data set: every place, read on the first
// query after a load and held in the state (ZezuvState::nearIndex) for that
// load, with two searches over their unit vectors, each built on its first
// use: a k-d tree (the k nearest of all), and a grid of cells of latitude
// and longitude (the k nearest within a few hundred kilometres, answered as
// the tree answers them).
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

// The places by cell of kCellsPerDegree-th degrees: the cell of each, rising
// (row of latitude from the south pole, then column of longitude from
// 180 W), and the places' unit vectors in that order.
struct NearGrid {
  static constexpr int kCellsPerDegree = 10;
  static constexpr int kRows = 180 * kCellsPerDegree, kColumns = 360 * kCellsPerDegree;
  std::vector<std::uint32_t> cells;
  std::vector<NearNode> points;
  std::vector<std::uint64_t> tables;  // per point, its place's (zone, code): TableKey
  // Per point, the first point after it of another table (a search for
  // places of other tables passes over a run of one table at once).
  std::vector<std::uint32_t> tableRunEnd;
  std::vector<std::uint32_t> rowFirst;  // per row, its first place; kRows + 1 entries
};

struct NearIndex {
  std::uint64_t generation = 0;  // the load it was built for
  std::vector<NearPlace> places;
  // Derived from places on the first search that needs each.
  bool treeMade = false, gridMade = false;
  std::vector<NearNode> nodes;  // the tree in place: the median of [lo, hi) is its root
  NearGrid grid;
};

namespace nearest {

struct Hit {
  std::uint32_t id;  // into NearIndex::places
  double kilometres;
};

// The index of the loaded set, its places read now if need be; null with no
// data set loaded. Throws std::bad_alloc when memory runs out (as the
// searches below do when they build their tree or grid).
NearIndex* CurrentNearIndex();

// The k places of `index` nearest to (latitude, longitude east) in degrees,
// nearest first; places at one distance in the order of their ids.
std::vector<Hit> Nearest(NearIndex& index, double latitude, double longitude, std::size_t k);
// The same among the places within `kilometres` only (the first hits of
// Nearest that lie so near), found without visiting the tree beyond them.
// Within a few hundred kilometres the grid answers, unless places at the
// distance of the k-th are left out: which of those the tree keeps depends
// on the order it meets them, so the tree answers then.
std::vector<Hit> NearestWithin(NearIndex& index, double latitude, double longitude, std::size_t k,
                               double kilometres);
// The same by the grid alone into *hits; false for a search too wide for
// it. Where places at the distance of the k-th were left out (the tree
// would keep those it meets first), *tied names every place at that
// distance, kept or not, and *hits holds the k first by distance and id;
// *tied is empty otherwise, and *hits is NearestWithin's answer.
bool NearestWithinByGrid(NearIndex& index, double latitude, double longitude, std::size_t k, double kilometres,
                         std::vector<Hit>* hits, std::vector<std::uint32_t>* tied);
// Whether a place whose (zone, code) is not (zone, code) lies within
// `kilometres` of (latitude, longitude east) in degrees, by the grid; true
// also where the grid cannot say (a search too wide for it), so false
// means none of NearestWithin's hits keeps another table.
bool OtherTableWithin(NearIndex& index, double latitude, double longitude, double kilometres, int zone, int code);
// The same by the tree alone (the reference of the grid's answers).
std::vector<Hit> NearestWithinByTree(NearIndex& index, double latitude, double longitude, std::size_t k,
                                     double kilometres);

// Great-circle distance in kilometres on a sphere of the mean Earth radius
// (the chord between the unit vectors, turned into an arc).
double GreatCircleKm(double lat1, double lon1, double lat2, double lon2);

}  // namespace nearest
}  // namespace xel
