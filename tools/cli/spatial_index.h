// The nearest places to a point of the globe: a k-d tree over unit vectors,
// built once, answering in O(log n) per query on average.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace xelcli {

class SpatialIndex {
 public:
  struct Point {
    double latitude;   // degrees north
    double longitude;  // degrees east
    std::uint32_t id;  // the caller's number for the point
  };
  struct Hit {
    std::uint32_t id;
    double kilometres;  // great-circle distance on a sphere of the mean Earth radius
  };

  explicit SpatialIndex(const std::vector<Point>& points);

  // The `k` nearest points to (latitude, longitude), nearest first.
  std::vector<Hit> Nearest(double latitude, double longitude, std::size_t k) const;

  std::size_t size() const { return nodes_.size(); }

 private:
  struct Node {
    double v[3];
    std::uint32_t id;
  };
  void Build(std::size_t lo, std::size_t hi, int depth);
  void Search(std::size_t lo, std::size_t hi, int depth, const double q[3], std::size_t k,
              std::vector<std::pair<double, std::uint32_t>>& best) const;

  std::vector<Node> nodes_;  // the tree in place: the median of [lo, hi) is its root
};

// Great-circle distance in kilometres.
double GreatCircleKm(double lat1, double lon1, double lat2, double lon2);

}  // namespace xelcli
