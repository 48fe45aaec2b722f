#include "cli/place_index.h"

#include <xelatlas.h>

#include <map>
#include <string>

#include "cli/other_names.h"
#include "cli/unicode.h"

namespace xelcli {

SpatialIndex PlaceIndex::Build(const std::string& dataDirectory, std::vector<std::pair<int, int>>& refs) {
  std::vector<SpatialIndex::Point> points;
  int entries = GetCountryCount();
  for (int e = 0; e < entries; ++e) {
    XelWideChar name[64], abbrev[64];
    GetCountryAtIndexW(name, abbrev, e);
    if (FromWide(abbrev) == "Prsnl") continue;  // the user's own places are not the data set's
    if (SetCountryByIndex(e) < 0) continue;
    const std::map<int, int> others = OtherNamesOf(dataDirectory, e);
    int n = GetCityCount();
    for (int c = 0; c < n; ++c) {
      if (others.count(c) > 0) continue;
      int f[6];
      if (GetDataFields(c, f) < 0) continue;
      points.push_back({LatitudeDegrees(f[1]), LongitudeDegreesEast(f[2]), static_cast<std::uint32_t>(refs.size())});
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
