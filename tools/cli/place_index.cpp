#include "cli/place_index.h"

#include <map>
#include <string>

#include "cli/atlas_calls.h"

namespace xelcli {

SpatialIndex PlaceIndex::Build(const std::string& dataDirectory, std::vector<std::pair<int, int>>& refs) {
  std::vector<SpatialIndex::Point> points;
  int entries = atlas::CountryCount();
  for (int e = 0; e < entries; ++e) {
    const auto entry = atlas::CountryAt(e);
    if (!entry || entry->abbreviation == "Prsnl") continue;  // the user's own places are not the data set's
    if (atlas::SelectCountry(e) < 0) continue;
    const std::map<int, int> others = atlas::OtherNames(e);
    int n = atlas::CityCount();
    for (int c = 0; c < n; ++c) {
      if (others.count(c) > 0) continue;
      int f[6];
      if (!atlas::CityFields(c, f)) continue;
      // CityFields count longitude west positive (xel_city_fields).
      points.push_back({Degrees(f[1]), -Degrees(f[2]), static_cast<std::uint32_t>(refs.size())});
      refs.emplace_back(e, c);
    }
  }
  return SpatialIndex(points);
}

PlaceIndex::PlaceIndex(const std::string& dataDirectory) : index_(Build(dataDirectory, refs_)) {}

std::vector<PlaceIndex::Near> PlaceIndex::Nearest(double latitude, double longitudeEast, std::size_t k) const {
  std::vector<Near> out;
  for (const SpatialIndex::Hit& h : index_.Nearest(latitude, longitudeEast, k)) {
    const auto& [entry, city] = refs_[h.id];
    out.push_back({PlaceAt(entry, city), h.kilometres});
  }
  return out;
}

}  // namespace xelcli
