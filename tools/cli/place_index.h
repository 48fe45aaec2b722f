// Every place of the loaded data set by position: what `near` lists and
// what `batch` uses to read coordinates as a place.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/place.h"
#include "cli/spatial_index.h"

namespace xelcli {

class PlaceIndex {
 public:
  // Reads the position of every place of every catalogue entry but the
  // personal atlas (once; a few hundred milliseconds for the bundled set).
  // Other names of a place (records at the place's own position, listed in
  // the data set's other-names table) are left out: a place is found once,
  // under its main name.
  explicit PlaceIndex(const std::string& dataDirectory);

  struct Near {
    Place place;
    double kilometres;
  };
  // The `k` places nearest to (latitude, longitude east), nearest first.
  std::vector<Near> Nearest(double latitude, double longitudeEast, std::size_t k) const;

  std::size_t size() const { return refs_.size(); }

 private:
  static SpatialIndex Build(const std::string& dataDirectory, std::vector<std::pair<int, int>>& refs);

  std::vector<std::pair<int, int>> refs_;  // (catalogue entry, city index) by point id
  SpatialIndex index_;
};

}  // namespace xelcli
