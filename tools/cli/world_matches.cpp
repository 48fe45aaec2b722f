#include "cli/world_matches.h"

namespace xelcli {

std::vector<XelWorldMatch> WorldMatches(WorldSearch search, const std::string& text, const std::string& country,
                                        int limit) {
  std::vector<XelWorldMatch> out(static_cast<std::size_t>(limit > 0 ? limit : 1));
  out[0].size = sizeof out[0];
  const int n = search(text.c_str(), country.empty() ? nullptr : country.c_str(), out.data(), limit);
  if (n == XEL_PLACE_NO_COUNTRY) throw NoAnswer("no country, state or province named \"" + country + "\"");
  if (n == XEL_BAD_TEXT) throw UsageError("the text is not UTF-8");
  if (n == XEL_TEXT_TOO_LONG) throw UsageError("the text is longer than 255 bytes");
  if (n == XEL_NO_DATA_SET) throw NoAnswer("no data set loaded");
  if (n < 0) throw NoAnswer("the world search failed (" + std::to_string(n) + ")");
  out.resize(static_cast<std::size_t>(n < limit ? n : limit));
  return out;
}

Json WorldMatchJson(const XelWorldMatch& m) {
  const XelPlace& p = m.place;
  static const char* const kKinds[] = {"main", "other", "other script"};
  Json j;
  j["name"] = p.city;
  j["matchedName"] = m.matchedName;
  j["kind"] = m.matchedKind >= 0 && m.matchedKind <= 2 ? kKinds[m.matchedKind] : "other";
  j["county"] = p.county;
  j["country"] = p.country;
  j["countryAbbreviation"] = p.countryAbbreviation;
  j["index"] = p.cityIndex;
  j["position"] = Json{{"latitude", Degrees(p.latitude)}, {"longitude", Degrees(p.longitude)}};
  j["population"] = p.population >= 0 ? Json(p.population) : Json(nullptr);
  j["distance"] = m.distance;
  return j;
}

std::string WorldMatchLabel(const XelWorldMatch& m) {
  const XelPlace& p = m.place;
  std::string s = p.city;
  if (p.county[0] != '\0') s += ", " + std::string(p.county);
  s += ", " + std::string(p.countryAbbreviation[0] != '\0' ? p.countryAbbreviation : p.country);
  return s;
}

}  // namespace xelcli
