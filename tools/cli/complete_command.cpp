// complete: the places whose names begin with a text, as a place picker
// offers them while the user types.
#include <sstream>

#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/world_matches.h"

namespace xelcli {

int RunComplete(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas complete TEXT [--country C] [--limit N]");
  constexpr long kDefaultLimit = 10, kMostPlaces = 1000;
  const long limit = o.Has("--limit") ? ParseInteger(o.values.at("--limit"), "--limit", 1, kMostPlaces) : kDefaultLimit;
  const std::string country = o.Has("--country") ? o.values.at("--country") : "";
  Load(o);
  const std::vector<XelWorldMatch> found =
      WorldMatches(xel_world_complete, o.args[1], country, static_cast<int>(limit));
  if (found.empty()) throw NoAnswer("no place name begins with \"" + o.args[1] + "\"");
  Json list = Json::array();
  std::ostringstream s;
  for (const XelWorldMatch& m : found) {
    list.push_back(WorldMatchJson(m));
    s << "  " << WorldMatchLabel(m);
    // A place found through another of its names says which.
    if (std::string(m.matchedName) != m.place.city) s << "  (as " << m.matchedName << ")";
    s << "\n";
  }
  Json j{{"text", o.args[1]}, {"country", country}, {"limit", limit}, {"places", list}};
  Print(o.json, j, s.str());
  return 0;
}

}  // namespace xelcli
