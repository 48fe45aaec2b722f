// near: the places nearest to a point, with their distance.
#include <cstdio>
#include <iostream>
#include <sstream>

#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/place_index.h"

namespace xelcli {

int RunNear(const Options& o) {
  if (o.args.size() != 3) throw UsageError("usage: xelatlas near LATITUDE LONGITUDE [--limit N]");
  double lat = ParseDecimal(o.args[1], "latitude", -90, 90);
  double lon = ParseDecimal(o.args[2], "longitude", -180, 180);
  constexpr long kDefaultLimit = 5, kMostPlaces = XEL_NEAR_MOST;
  long limit = kDefaultLimit;
  if (o.Has("--limit")) limit = ParseInteger(o.values.at("--limit"), "--limit", 1, kMostPlaces);
  Load(o);
  PlaceIndex index(DataDirectory(o));
  std::vector<PlaceIndex::Near> found = index.Nearest(lat, lon, static_cast<std::size_t>(limit));
  if (found.empty()) throw NoAnswer("the data set has no places");
  Json list = Json::array();
  std::ostringstream s;
  for (const auto& n : found) {
    Json j = PlaceJson(n.place);
    j["distanceKm"] = n.kilometres;
    list.push_back(j);
    char line[96];
    std::snprintf(line, sizeof line, "%9.1f km  ", n.kilometres);
    s << line << n.place.city << (n.place.county.empty() ? "" : ", " + n.place.county) << ", " << n.place.country;
    std::snprintf(line, sizeof line, "  (%.5f, %.5f)", Degrees(n.place.latitude),
                  Degrees(n.place.longitude));
    s << line << "\n";
  }
  // Nearer places are all shown; farther ones were left out when the data
  // set has more than the limit. Cut by the default limit, say so.
  const bool truncated = index.size() > found.size();
  if (truncated && !o.Has("--limit")) {
    std::cerr << "xelatlas: the " << found.size() << " nearest of " << index.size()
              << " places shown; --limit N shows more (at most " << kMostPlaces << ")\n";
  }
  Print(o.json,
        Json{{"latitude", lat}, {"longitude", lon}, {"limit", limit}, {"truncated", truncated}, {"places", list}},
        s.str());
  return 0;
}

}  // namespace xelcli
