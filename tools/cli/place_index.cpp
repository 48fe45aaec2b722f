#include "cli/place_index.h"

#include <xelatlas_c.h>

#include <algorithm>
#include <new>
#include <string>

#include "cli/atlas_calls.h"

namespace xelcli {

PlaceIndex::PlaceIndex(const std::string& dataDirectory) {
  const int count = xel_near_place_count();
  if (count == XEL_OUT_OF_MEMORY) throw std::bad_alloc();
  size_ = count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::vector<PlaceIndex::Near> PlaceIndex::Nearest(double latitude, double longitudeEast, std::size_t k, double radiusKm) const {
  std::vector<Near> out;
  const int limit = static_cast<int>(std::min<std::size_t>(k, XEL_NEAR_MOST));
  if (limit <= 0) return out;
  std::vector<XelNearPlace> found(static_cast<std::size_t>(limit), atlas::Sized<XelNearPlace>());
  const int n = xel_near(latitude, longitudeEast, limit, radiusKm, found.data(), limit);
  if (n == XEL_OUT_OF_MEMORY) throw std::bad_alloc();
  for (int i = 0; i < std::min(n, limit); ++i) {
    const XelNearPlace& h = found[static_cast<std::size_t>(i)];
    out.push_back({PlaceAt(h.countryIndex, h.cityIndex), h.distanceKm});
  }
  return out;
}

}  // namespace xelcli
