#include "cli/place.h"

#include <xelatlas_c.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cli/atlas_calls.h"
#include "cli/options.h"

namespace xelcli {

const char* FindFailure(int result) {
  switch (result) {
    case XEL_PLACE_NO_CITY: return "no such city";
    case XEL_PLACE_NO_COUNTRY: return "no such country";
    case XEL_PLACE_NO_PERSONAL: return "no country given and no personal atlas";
    case XEL_PLACE_NO_COUNTY: return "county not recognised";
    case XEL_NO_DATA_SET: return "no data set loaded";
    default: return "not found";
  }
}

namespace {

using atlas::Entry;

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// The text before its last comma, and the country part after it.
std::pair<std::string, std::string> SplitCountry(const std::string& text) {
  std::size_t comma = text.rfind(',');
  if (comma == std::string::npos) return {text, ""};
  return {text.substr(0, comma), Trim(text.substr(comma + 1))};
}

int Find(const std::string& text, Place& p) {
  const atlas::FoundCity f = atlas::FindCity(text);
  if (f.result >= 0) {
    p.index = f.result;
    p.city = f.city;
    p.county = f.county;
    p.country = f.country;
    std::copy(std::begin(f.fields), std::end(f.fields), p.fields);
  }
  return f.result;
}

// The tool's place from the library's answer.
Place FromLibrary(const XelPlace& x) {
  Place p;
  p.index = x.cityIndex;
  p.city = x.city;
  p.county = x.county;
  p.country = x.country;
  std::copy(std::begin(x.fields), std::end(x.fields), p.fields);
  p.latitude = x.latitude;
  p.longitude = x.longitude;
  p.mainCityIndex = x.mainCityIndex;
  p.mainName = x.mainName;
  p.populationRank = x.populationRank;
  p.sameNameCount = x.sameNameCount;
  return p;
}

}  // namespace

Place FindPlace(const std::string& text, PlaceDetail detail, const std::string& form) {
  XelPlaceReading reading = atlas::Sized<XelPlaceReading>();
  const int read = xel_read_place_form(text.c_str(), form.c_str(), &reading);
  // Bad text: the library says why (not UTF-8, or a control character), of
  // "the text"; the tool names it the place text.
  const std::string_view why(reading.message);
  if (read == XEL_BAD_TEXT && why.rfind("the text ", 0) == 0) {
    throw UsageError("the place text " + std::string(why.substr(std::string_view("the text ").size())));
  }
  int r = atlas::CheckText(read, "the place text", atlas::Bytes(XEL_LIMIT_PLACE_TEXT));
  if (r != 0) {
    std::string why = reading.message[0] != '\0' ? std::string(reading.message) : std::string(FindFailure(r));
    throw NoAnswer(why + ": \"" + text + "\"");
  }
  const XelPlace& x = reading.place;
  Place p = FromLibrary(x);
  p.reading = reading.message;
  p.readAs = reading.reading;
  p.guess = reading.guess != 0;
  p.countyAnswer = reading.countyAnswer != 0;
  p.countyZones = reading.countyZoneCount;
  if (p.guess && reading.otherCountryIndex >= 0) {
    XelPlace other = atlas::Sized<XelPlace>();
    if (xel_place_at(reading.otherCountryIndex, reading.otherCityIndex, &other) == 0) {
      p.otherPlace = std::string(other.city) + (other.county[0] != '\0' ? ", " + std::string(other.county) : "") +
                     ", " + (other.countryAbbreviation[0] != '\0' ? other.countryAbbreviation : other.country);
    }
  }
  if (detail == PlaceDetail::kPlaceOnly) {
    atlas::SelectCountry(x.countryIndex);
    return p;
  }
  // Where the country part names several entries ("GA": Georgia the state,
  // and Gabon; "Georgia": the state and the country), the answer says which
  // entry answered when it was not the first tried, or when another entry
  // has a place of that name too; "Atlanta, GA" is not worth a remark.
  // (answeredBy -1: an entry holding a region the text named answered, and
  // the reading says so.)
  if (reading.candidateCount > 1 && reading.answeredBy >= 0) {
    auto [rest, country] = SplitCountry(text);
    bool worthSaying = reading.answeredBy != 0;
    const std::string cityPart = rest.substr(0, rest.find(','));
    for (int k = 0; !worthSaying && k < reading.candidateCount && k < 8; ++k) {
      int insertAt = 0;
      worthSaying = k != reading.answeredBy && xel_select_country_by_index(reading.candidates[k]) == 1 &&
                    xel_city_index(cityPart.c_str(), &insertAt) >= 0;
    }
    xel_select_country_by_index(x.countryIndex);
    if (worthSaying) {
      p.answeredBy = "\"" + country + "\" names " + std::to_string(reading.candidateCount) +
                     " catalogue entries; answered by " + x.country + " (" + x.countryAbbreviation + ")";
    }
  }
  std::vector<XelPlace> others(64);
  others[0].size = sizeof others[0];
  int n = xel_place_alternatives(x.countryIndex, x.cityIndex, others.data(), static_cast<int>(others.size()));
  for (int i = 0; i < n && i < static_cast<int>(others.size()); ++i) {
    const XelPlace& o = others[static_cast<std::size_t>(i)];
    std::string s = o.city;
    if (o.county[0] != '\0') s += ", " + std::string(o.county);
    s += ", " + std::string(o.countryAbbreviation[0] != '\0' ? o.countryAbbreviation : o.country);
    p.alternatives.push_back(s);
  }
  atlas::SelectCountry(x.countryIndex);
  return p;
}

SuggestionList Suggestions(const std::string& text, std::size_t limit) {
  auto [rest, country] = SplitCountry(text);
  std::string city = Trim(rest.substr(0, rest.find(',')));
  SuggestionList list;
  std::vector<std::string>& out = list.places;
  if (country.empty() || city.empty()) return list;
  // Soundex matches first; other names (former or foreign spellings) are
  // shown by their place's main name, each place once.
  std::vector<std::string> heard;
  // The entries the library's reading fitted the country part to ("Illinois,
  // USA", "QC"); none, no suggestions.
  std::vector<Entry> entries;
  XelPlaceReading reading = atlas::Sized<XelPlaceReading>();
  xel_read_place(text.c_str(), &reading);
  for (int k = 0; k < reading.candidateCount && k < 8; ++k) {
    if (auto e = atlas::CountryAt(reading.candidates[k])) entries.push_back(*e);
  }
  if (!entries.empty()) list.soundexText = city + " | " + entries.front().abbreviation;
  for (const Entry& e : entries) {
    // A suggestion is a courtesy: a city part too long for the soundex
    // search gives none rather than an error.
    atlas::SoundexMatches heardHere;
    try {
      heardHere = atlas::Soundex(city + " | " + e.abbreviation, 64 - heard.size());
    } catch (const UsageError&) {
      continue;
    }
    for (const auto& [name, county] : heardHere.matches) {
      heard.push_back(name + (county.empty() ? "" : ", " + county) + ", " + e.abbreviation);
    }
    if (heard.size() >= 64) break;
  }
  for (const std::string& h : heard) {
    std::string shown = h;
    Place q;
    int found = -1;
    try {
      found = Find(h, q);
    } catch (const UsageError&) {
    }
    // An other name is shown by its place's main name.
    XelPlace x = atlas::Sized<XelPlace>();
    if (found >= 0 && xel_place_at(q.fields[5], q.index, &x) == 0 && x.mainCityIndex >= 0) {
      shown = x.mainName + h.substr(h.find(','));
    }
    if (std::find(out.begin(), out.end(), shown) != out.end()) continue;
    // One beyond the limit tells that the list was cut.
    if (out.size() >= limit) {
      list.more = true;
      break;
    }
    out.push_back(shown);
  }
  return list;
}

Place PlaceAt(int entry, int city) {
  XelPlace x = atlas::Sized<XelPlace>();
  if (xel_place_at(entry, city, &x) != 0) {
    throw NoAnswer("no place " + std::to_string(city) + " in catalogue entry " + std::to_string(entry));
  }
  Place p = FromLibrary(x);
  atlas::SelectCountry(entry);
  return p;
}

std::string AlsoLine(const Place& p) {
  if (p.alternatives.empty()) return "";
  std::string line = "  also: ";
  for (std::size_t i = 0; i < p.alternatives.size(); ++i) line += (i == 0 ? "" : "; ") + p.alternatives[i];
  return line + "\n";
}

Json PlaceJson(const Place& p) {
  int zone = p.fields[4];
  Json j;
  j["index"] = p.index;
  j["city"] = p.city;
  j["county"] = p.county;
  j["country"] = p.country;
  j["countyNumber"] = p.fields[0] % 1000;
  j["dupFlag"] = p.fields[0] / 1000;
  j["latitudeSeconds"] = p.fields[1];
  j["longitudeSeconds"] = p.fields[2];
  j["latitude"] = Degrees(p.latitude);
  j["longitudeEast"] = Degrees(p.longitude);
  j["zone"] = zone;
  j["zoneName"] = ZoneName(zone);
  if (const std::optional<int> standard = StandardOffset(zone)) {
    j["zoneHours"] = *standard / 3600.0;
    j["standardOffsetSeconds"] = *standard;
    j["standardOffset"] = OffsetText(*standard);
  }
  j["timeTableCode"] = p.fields[3];
  j["countryIndex"] = p.fields[5];
  if (!p.answeredBy.empty()) j["answeredBy"] = p.answeredBy;
  j["populationRank"] = p.populationRank;
  j["sameNameCount"] = p.sameNameCount;
  j["alternatives"] = p.alternatives;
  // A place read from a text says how: "sure", or "guess" when another
  // reading is close (a host may ask its user).
  if (!p.readAs.empty()) {
    j["reading"] = p.guess ? "guess" : "sure";
    j["readAs"] = p.readAs;
    if (!p.otherPlace.empty()) j["otherReading"] = p.otherPlace;
    if (p.countyAnswer) {
      j["countyAnswer"] = true;
      j["countyZones"] = p.countyZones;
    }
  }
  return j;
}

namespace {

// The place as the C interface takes it: CityFields [4] and [3] are the zone
// and time-table code, [5] the catalogue entry the record belongs to; the
// position lets the library judge the answer's certainty.
XelPlace AsXelPlace(const Place& p) {
  XelPlace x = atlas::Sized<XelPlace>();
  x.countryIndex = p.fields[5];
  x.cityIndex = p.index;
  for (int i = 0; i < 6; ++i) x.fields[i] = p.fields[i];
  x.latitude = p.latitude;
  x.longitude = p.longitude;
  return x;
}

}  // namespace

int ReadLocalTime(const Place& p, int year, int month, int day, int hour, int minute, int fold, XelLocalTime* out) {
  *out = atlas::Sized<XelLocalTime>();
  const XelPlace x = AsXelPlace(p);
  return xel_place_time(&x, year, month, day, hour, minute, fold, out);
}

int ReadLocalTime(const Place& p, const LocalDateTime& t, int fold, XelLocalTime* out) {
  *out = atlas::Sized<XelLocalTime>();
  const XelPlace x = AsXelPlace(p);
  return xel_place_time_seconds(&x, static_cast<int>(t.date.year()),
                                static_cast<int>(static_cast<unsigned>(t.date.month())),
                                static_cast<int>(static_cast<unsigned>(t.date.day())), t.HasTime() ? t.hour : -1,
                                t.HasTime() ? t.minute : 0, t.HasTime() ? t.second : 0, fold, out);
}

std::string CertaintyText(int certainty) {
  switch (certainty) {
    case XEL_CERTAINTY_RECORDED: return "recorded";
    case XEL_CERTAINTY_UNCERTAIN: return "uncertain";
    case XEL_CERTAINTY_UNJUDGED: return "unjudged";
    default: return "unknown";
  }
}

}  // namespace xelcli
