// Every place of the loaded data set by position: what `near` lists and
// what `batch` uses to read coordinates as a place. The library holds the
// places and answers the queries (xel_near).
#pragma once

#include <string>
#include <vector>

#include "cli/place.h"

namespace xelcli {

class PlaceIndex {
 public:
  // Has the library build its tree of the places of every catalogue entry
  // but the personal atlas (once per load; a few hundred milliseconds for
  // the bundled set). Other names of a place (records at the place's own
  // position, listed in the data set's other-names table) are left out: a
  // place is found once, under its main name.
  explicit PlaceIndex(const std::string& dataDirectory);

  struct Near {
    Place place;
    double kilometres;
  };
  // The `k` places nearest to (latitude, longitude east), nearest first;
  // radiusKm above 0 leaves out those farther than that.
  std::vector<Near> Nearest(double latitude, double longitudeEast, std::size_t k, double radiusKm = 0) const;

  std::size_t size() const { return size_; }

 private:
  std::size_t size_ = 0;
};

}  // namespace xelcli
