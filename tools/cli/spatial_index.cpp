#include "cli/spatial_index.h"

#include <algorithm>
#include <cmath>

namespace xelcli {
namespace {

constexpr double kEarthKm = 6371.0088;
constexpr double kRadians = 3.14159265358979323846 / 180.0;

void UnitVector(double lat, double lon, double out[3]) {
  double la = lat * kRadians, lo = lon * kRadians;
  out[0] = std::cos(la) * std::cos(lo);
  out[1] = std::cos(la) * std::sin(lo);
  out[2] = std::sin(la);
}

double Chord2(const double a[3], const double b[3]) {
  double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

}  // namespace

double GreatCircleKm(double lat1, double lon1, double lat2, double lon2) {
  double a[3], b[3];
  UnitVector(lat1, lon1, a);
  UnitVector(lat2, lon2, b);
  double chord = std::sqrt(Chord2(a, b));
  return 2.0 * std::asin(std::min(1.0, chord / 2.0)) * kEarthKm;
}

SpatialIndex::SpatialIndex(const std::vector<Point>& points) {
  nodes_.reserve(points.size());
  for (const Point& p : points) {
    Node n;
    UnitVector(p.latitude, p.longitude, n.v);
    n.id = p.id;
    nodes_.push_back(n);
  }
  Build(0, nodes_.size(), 0);
}

void SpatialIndex::Build(std::size_t lo, std::size_t hi, int depth) {
  if (hi - lo <= 1) return;
  int axis = depth % 3;
  std::size_t mid = lo + (hi - lo) / 2;
  std::nth_element(nodes_.begin() + static_cast<std::ptrdiff_t>(lo), nodes_.begin() + static_cast<std::ptrdiff_t>(mid),
                   nodes_.begin() + static_cast<std::ptrdiff_t>(hi),
                   [axis](const Node& a, const Node& b) { return a.v[axis] < b.v[axis]; });
  Build(lo, mid, depth + 1);
  Build(mid + 1, hi, depth + 1);
}

void SpatialIndex::Search(std::size_t lo, std::size_t hi, int depth, const double q[3], std::size_t k,
                          std::vector<std::pair<double, std::uint32_t>>& best) const {
  if (lo >= hi) return;
  std::size_t mid = lo + (hi - lo) / 2;
  const Node& n = nodes_[mid];
  double d = Chord2(q, n.v);
  // `best` is a max-heap of the k nearest so far.
  if (best.size() < k) {
    best.emplace_back(d, n.id);
    std::push_heap(best.begin(), best.end());
  } else if (d < best.front().first) {
    std::pop_heap(best.begin(), best.end());
    best.back() = {d, n.id};
    std::push_heap(best.begin(), best.end());
  }
  int axis = depth % 3;
  double diff = q[axis] - n.v[axis];
  bool leftFirst = diff < 0;
  if (leftFirst) Search(lo, mid, depth + 1, q, k, best);
  else Search(mid + 1, hi, depth + 1, q, k, best);
  if (best.size() < k || diff * diff < best.front().first) {
    if (leftFirst) Search(mid + 1, hi, depth + 1, q, k, best);
    else Search(lo, mid, depth + 1, q, k, best);
  }
}

std::vector<SpatialIndex::Hit> SpatialIndex::Nearest(double latitude, double longitude, std::size_t k) const {
  std::vector<Hit> out;
  if (k == 0 || nodes_.empty()) return out;
  double q[3];
  UnitVector(latitude, longitude, q);
  std::vector<std::pair<double, std::uint32_t>> best;
  best.reserve(k + 1);
  Search(0, nodes_.size(), 0, q, k, best);
  std::sort_heap(best.begin(), best.end());
  for (const auto& [d, id] : best) {
    out.push_back({id, 2.0 * std::asin(std::min(1.0, std::sqrt(d) / 2.0)) * kEarthKm});
  }
  return out;
}

}  // namespace xelcli
