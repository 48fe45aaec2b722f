// find and soundex: places by name.
#include <xelatlas_c.h>

#include <cstdio>
#include <ctime>
#include <iostream>
#include <optional>
#include <sstream>

#include "cli/atlas_calls.h"
#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/place.h"
#include "cli/world_matches.h"

namespace xelcli {

namespace {

// The library's reading of the text again, for what FindPlace does not keep.
XelPlaceReading Reading(const std::string& text) {
  XelPlaceReading reading = atlas::Sized<XelPlaceReading>();
  xel_read_place(text.c_str(), &reading);
  return reading;
}

// On a miss of the city part: the places of names within a few edits of it,
// closest first, then most populous; within the entry the country part
// named, or worldwide when none was read.
std::vector<XelWorldMatch> Misspelt(const XelPlaceReading& reading) {
  if (reading.missPart != XEL_PART_CITY || reading.missText[0] == '\0') return {};
  std::string country;
  if (reading.candidateCount > 0) {
    if (auto e = atlas::CountryAt(reading.candidates[0])) country = e->abbreviation;
  }
  try {
    return WorldMatches(xel_world_suggest, reading.missText, country, 5);
  } catch (const std::exception&) {
    return {};  // a suggestion is a courtesy: none rather than another error
  }
}

}  // namespace

int RunFind(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas find \"CITY, COUNTY, COUNTRY\"");
  Load(o);
  Place p;
  try {
    p = FindPlace(o.args[1]);
  } catch (const NoAnswer& e) {
    // A miss: offer the places of names closest to the city part, ranked;
    // without any, what sounds alike in the same country.
    const std::vector<XelWorldMatch> close = Misspelt(Reading(o.args[1]));
    if (close.empty()) {
      const SuggestionList alike = Suggestions(o.args[1], 5);
      if (alike.places.empty()) throw;
      std::string list;
      for (const std::string& s : alike.places) list += (list.empty() ? "" : "; ") + s;
      // The five shown are not all: say how to see the rest.
      if (alike.more) list += "; \u2026 (xelatlas soundex \"" + alike.soundexText + "\" lists more)";
      throw NoAnswer(std::string(e.what()) + "\n  did you mean: " + list);
    }
    std::string list;
    Json suggestions = Json::array();
    for (const XelWorldMatch& m : close) {
      // A place that came through another of its names says which.
      const bool viaOther = std::string(m.matchedName) != m.place.city;
      list += (list.empty() ? "" : "; ") + WorldMatchLabel(m) + (viaOther ? " (as " + std::string(m.matchedName) + ")" : "");
      suggestions.push_back(WorldMatchJson(m));
    }
    const std::string message = std::string(e.what()) + "\n  did you mean: " + list;
    std::cerr << "xelatlas: " << message << "\n";
    if (o.json) {
      std::cout << Json{{"error", message}, {"kind", "no answer"}, {"status", 1}, {"suggestions", suggestions}}.dump(
                       2, ' ', false, Json::error_handler_t::replace)
                << "\n";
    }
    return 1;
  }
  // A text that named no catalogue entry was read worldwide: the others of
  // the name are the world's, and a part that named no entry is said.
  const XelPlaceReading reading = Reading(o.args[1]);
  const bool worldwide = reading.candidateCount == 0;
  std::string otherScriptName;  // the name in another script that found the place
  if (worldwide) {
    p.alternatives.clear();
    // The city part as typed (blanks and punctuation do not count in the search).
    const std::string typed = o.args[1].substr(0, o.args[1].find(','));
    for (const XelWorldMatch& m : WorldMatches(xel_world_find, typed, "", 64)) {
      const XelPlace& taken = reading.place;
      const int takenMain = taken.mainCityIndex >= 0 ? taken.mainCityIndex : taken.cityIndex;
      if (m.place.countryIndex == taken.countryIndex && m.place.cityIndex == takenMain) {
        if (m.matchedKind == XEL_NAME_OTHER_SCRIPT) otherScriptName = m.matchedName;
        continue;
      }
      p.alternatives.push_back(WorldMatchLabel(m));
    }
    atlas::SelectCountry(reading.place.countryIndex);
  }
  if (!p.answeredBy.empty()) std::cerr << "xelatlas: " << p.answeredBy << "\n";
  // An other name (a former, foreign or differently spelled name) answers
  // with the place's main name and says which other name found it.
  const bool other = p.mainCityIndex >= 0;
  const std::string otherName = p.city;
  if (other) {
    p.city = p.mainName;
    p.index = p.mainCityIndex;
  }
  Json j = PlaceJson(p);
  if (other) j["otherName"] = otherName;
  if (!otherScriptName.empty()) j["otherName"] = otherScriptName;
  if (worldwide) j["worldwide"] = true;
  if (reading.missPart == XEL_PART_COUNTRY && reading.missText[0] != '\0') j["hint"] = reading.missText;
  std::ostringstream s;
  s << p.city;
  if (!p.county.empty()) s << ", " << p.county;
  s << ", " << p.country << "  (index " << p.index << ")\n";
  if (other) s << "  found as   " << otherName << ", one of its other names\n";
  if (!otherScriptName.empty()) s << "  found as   " << otherScriptName << ", one of its names in other scripts\n";
  if (worldwide) s << "  searched   every country (no country part was read)\n";
  if (reading.missPart == XEL_PART_COUNTRY && reading.missText[0] != '\0') {
    s << "  kept       \"" << reading.missText << "\" as a hint: it names no catalogue entry\n";
  }
  if (!p.readAs.empty()) s << "  read as    " << p.readAs << "\n";
  if (p.countyAnswer) {
    s << "  county     the text names the county: the position and zone are those of its most populous place";
    if (p.countyZones > 1) s << "; its places lie in " << p.countyZones << " zones";
    s << "\n";
  }
  if (p.guess) {
    s << "  reading    guess: another reading of the text is close";
    if (!p.otherPlace.empty()) s << " (" << p.otherPlace << ")";
    s << "\n";
  }
  if (p.sameNameCount > 1) {
    // The place found without a county is not always the most populous: a
    // town keeps its own name against a larger place's other name.
    s << "  taken as   ";
    if (p.populationRank == 1) {
      s << "the most populous";
    } else if (p.populationRank > 1) {
      const int r = p.populationRank;
      const char* suffix = r % 100 / 10 == 1 ? "th" : r % 10 == 1 ? "st" : r % 10 == 2 ? "nd" : r % 10 == 3 ? "rd" : "th";
      s << "the " << r << suffix << " most populous";
    } else {
      s << "one";
    }
    s << " of " << p.sameNameCount << " places of this name\n";
  }
  s << AlsoLine(p);
  char dec[64];
  std::snprintf(dec, sizeof dec, "%.5f, %.5f", Degrees(p.latitude), Degrees(p.longitude));
  s << "  position   " << Dms(p.fields[1], 'N', 'S') << " " << Dms(p.fields[2], 'W', 'E') << "  (" << dec << ")\n";
  s << "  zone       " << ZoneLabel(j["zoneName"].get<std::string>());
  if (const std::optional<int> standard = StandardOffset(p.fields[4])) s << "  (" << OffsetText(*standard) << ")";
  s << "\n  time table " << p.fields[3] << "\n";
  // A zone history names no single zone: show the one in force today, at noon.
  if (xel_zone_link_table(p.fields[4]) > 0) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    XelLocalTime today{};
    const int r = ReadLocalTime(p, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, 12, 0, XEL_FOLD_LIBRARY, &today);
    // A clock without an offset still names its zone (XEL_TIME_NO_ANSWER with the lookup's clock type).
    const bool answered = r == 0 || (r == XEL_TIME_NO_ANSWER && today.lookupAnswer >= 0);
    const int zoneToday = today.readings[r == 0 && today.chosen == 1 ? 1 : 0].zone;
    if (answered && zoneToday != XEL_NO_ZONE) {
      j["zoneToday"] = zoneToday;
      j["zoneTodayName"] = ZoneName(zoneToday);
      s << "  zone today " << ZoneLabel(ZoneName(zoneToday));
      if (const std::optional<int> standard = StandardOffset(zoneToday)) s << "  (" << OffsetText(*standard) << ")";
      s << "\n";
    }
  }
  Print(o.json, j, s.str());
  return 0;
}

int RunSoundex(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas soundex \"NAME | COUNTRY\"");
  // The soundex search takes the country after a bar; a comma is the way
  // find writes places, so say which one this subcommand wants.
  if (o.args[1].find('|') == std::string::npos && o.args[1].find(',') != std::string::npos) {
    std::string name = o.args[1].substr(0, o.args[1].find(','));
    std::string country = o.args[1].substr(o.args[1].rfind(',') + 1);
    while (!country.empty() && country.front() == ' ') country.erase(0, 1);
    throw UsageError("soundex separates the country with \"|\", not a comma: xelatlas soundex \"" + name + " | " +
                     country + "\"");
  }
  Load(o);
  const atlas::SoundexMatches found = atlas::Soundex(o.args[1]);
  if (found.result == -2) throw NoAnswer("no such country: \"" + o.args[1] + "\"");
  if (found.result == -3) throw NoAnswer("no country given and no personal atlas");
  if (found.result == -5) throw NoAnswer("no data set loaded");
  Json matches = Json::array();
  std::ostringstream s;
  for (const auto& [city, county] : found.matches) {
    matches.push_back(Json{{"city", city}, {"county", county}});
    s << "  " << city;
    if (!county.empty()) s << ", " << county;
    s << "\n";
  }
  if (matches.empty()) {
    // Without "| COUNTRY" only the user's own places were searched.
    if (o.args[1].find('|') == std::string::npos) {
      throw NoAnswer("no place of the personal atlas sounds like \"" + o.args[1] +
                     "\"; only the personal atlas was searched (add \" | COUNTRY\" to search the atlas)");
    }
    throw NoAnswer("no place sounds like \"" + o.args[1] + "\"");
  }
  Json j;
  j["query"] = o.args[1];
  j["matches"] = matches;
  Print(o.json, j, std::to_string(matches.size()) + " place(s) sound like \"" + o.args[1] + "\"\n" + s.str());
  return 0;
}

}  // namespace xelcli
