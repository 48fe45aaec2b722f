#include "cli/place.h"

#include <xelatlas.h>
#include <xelatlas_c.h>

#include <algorithm>
#include <optional>
#include <cctype>
#include <utility>

#include "cli/options.h"
#include "cli/other_names.h"
#include "cli/unicode.h"

namespace xelcli {

const char* FindFailure(int result) {
  switch (result) {
    case -1: return "no such city";
    case -2: return "no such country";
    case -3: return "no country given and no personal atlas";
    case -4: return "county not recognised";
    case -5: return "no data set loaded";
    default: return "not found";
  }
}

namespace {

struct Entry {
  int index;
  std::string name, abbreviation;
};

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The catalogue entries whose name, abbreviation or alternate name is
// `country` (ASCII letters compared without case), in catalogue order.
std::vector<Entry> EntriesNamed(const std::string& country) {
  std::vector<int> found;
  int n = GetCountryCount();
  std::vector<Entry> all;
  for (int i = 0; i < n; ++i) {
    XelWideChar name[64], abbrev[64];
    GetCountryAtIndexW(name, abbrev, i);
    all.push_back({i, FromWide(name), FromWide(abbrev)});
    if (SameText(all.back().name, country) || SameText(all.back().abbreviation, country)) found.push_back(i);
  }
  int na = GetAlternateCount();
  for (int i = 0; i < na; ++i) {
    XelWideChar name[64], abbrev[64];
    int entry = GetAlternateAtIndexW(name, abbrev, i);
    if (entry >= 0 && entry < n && (SameText(FromWide(name), country) || SameText(FromWide(abbrev), country))) {
      found.push_back(entry);
    }
  }
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  std::vector<Entry> out;
  for (int i : found) out.push_back(all[static_cast<std::size_t>(i)]);
  return out;
}

// The text before its last comma, and the country part after it.
std::pair<std::string, std::string> SplitCountry(const std::string& text) {
  std::size_t comma = text.rfind(',');
  if (comma == std::string::npos) return {text, ""};
  return {text.substr(0, comma), Trim(text.substr(comma + 1))};
}

int Find(const std::string& text, Place& p) {
  XelWideChar city[64], county[64], country[64];
  WideString wide = ToWide(text);
  int r = FindCityW(wide.c_str(), city, county, country, p.fields);
  if (r >= 0) {
    p.index = r;
    p.city = FromWide(city);
    p.county = FromWide(county);
    p.country = FromWide(country);
  }
  return r;
}

}  // namespace

Place FindPlace(const std::string& text) {
  XelPlaceReading reading{};
  int r = xel_read_place(text.c_str(), &reading);
  if (r != 0) {
    std::string why = reading.message[0] != '\0' ? std::string(reading.message) : std::string(FindFailure(r));
    throw NoAnswer(why + ": \"" + text + "\"");
  }
  const XelPlace& x = reading.place;
  Place p;
  p.index = x.cityIndex;
  p.city = x.city;
  p.county = x.county;
  p.country = x.country;
  std::copy(std::begin(x.fields), std::end(x.fields), p.fields);
  p.populationRank = x.populationRank;
  p.sameNameCount = x.sameNameCount;
  p.reading = reading.message;
  if (reading.candidateCount > 1) {
    auto [rest, country] = SplitCountry(text);
    p.answeredBy = "\"" + country + "\" names " + std::to_string(reading.candidateCount) +
                   " catalogue entries; answered by " + x.country + " (" + x.countryAbbreviation + ")";
  }
  std::vector<XelPlace> others(64);
  int n = xel_place_alternatives(x.countryIndex, x.cityIndex, others.data(), static_cast<int>(others.size()));
  for (int i = 0; i < n && i < static_cast<int>(others.size()); ++i) {
    const XelPlace& o = others[static_cast<std::size_t>(i)];
    std::string s = o.city;
    if (o.county[0] != '\0') s += ", " + std::string(o.county);
    s += ", " + std::string(o.countryAbbreviation[0] != '\0' ? o.countryAbbreviation : o.country);
    p.alternatives.push_back(s);
  }
  SetCountryByIndex(x.countryIndex);
  return p;
}

std::vector<std::string> Suggestions(const std::string& text, std::size_t limit, const std::string& dataDirectory) {
  auto [rest, country] = SplitCountry(text);
  std::string city = Trim(rest.substr(0, rest.find(',')));
  std::vector<std::string> out;
  if (country.empty() || city.empty()) return out;
  // Soundex matches first; other names (former or foreign spellings) are
  // shown by their place's main name, each place once.
  std::vector<std::string> heard;
  // The entries the library's reading fitted the country part to ("Illinois,
  // USA", "QC"), else those named exactly as typed.
  std::vector<Entry> entries;
  XelPlaceReading reading{};
  xel_read_place(text.c_str(), &reading);
  for (int k = 0; k < reading.candidateCount && k < 8; ++k) {
    XelWideChar name[64], abbrev[64];
    if (GetCountryAtIndexW(name, abbrev, reading.candidates[k]) >= 0) {
      entries.push_back({reading.candidates[k], FromWide(name), FromWide(abbrev)});
    }
  }
  if (entries.empty()) entries = EntriesNamed(country);
  for (const Entry& e : entries) {
    XelWideChar name[64], county[64];
    short id = SoundexFirstCityW(ToWide(city + " | " + e.abbreviation).c_str(), name, county);
    if (id <= 0) continue;
    do {
      std::string s = FromWide(name);
      if (county[0] != 0) s += ", " + FromWide(county);
      heard.push_back(s + ", " + e.abbreviation);
    } while (heard.size() < 64 && SoundexNextCityW(id, name, county) == 1);
    SoundexClose(id);
  }
  for (const std::string& h : heard) {
    std::string shown = h;
    Place q;
    if (Find(h, q) >= 0) {
      if (std::optional<MainName> main = MainNameOf(dataDirectory, q.fields[5], q.index)) {
        shown = main->name + h.substr(h.find(','));
      }
    }
    if (std::find(out.begin(), out.end(), shown) == out.end()) out.push_back(shown);
    if (out.size() >= limit) break;
  }
  return out;
}

Place PlaceAt(int entry, int city) {
  Place p;
  if (SetCountryByIndex(entry) < 0) throw NoAnswer("no catalogue entry " + std::to_string(entry));
  XelWideChar name[64];
  const XelWideChar marker[] = {0};
  if (GetCityAtIndexW(name, city, marker) < 0 || GetDataFields(city, p.fields) < 0) {
    throw NoAnswer("no place " + std::to_string(city) + " in catalogue entry " + std::to_string(entry));
  }
  p.index = city;
  p.city = FromWide(name);
  XelWideChar county[64], country[64], abbrev[64];
  if (GetCountyNameFromNumberW(county, p.fields[0] % 1000) >= 0) p.county = FromWide(county);
  GetCountryAtIndexW(country, abbrev, entry);
  p.country = FromWide(country);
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
  j["latitude"] = LatitudeDegrees(p.fields[1]);
  j["longitudeEast"] = LongitudeDegreesEast(p.fields[2]);
  j["zone"] = zone;
  j["zoneName"] = ZoneName(zone);
  if (zone != kNoZone && zone <= kZoneLinkBase) {
    j["zoneHours"] = -zone / 900.0;
    j["standardOffsetSeconds"] = -zone * 4;
    j["standardOffset"] = "UTC" + Hours(-zone * 4);
  }
  j["timeTableCode"] = p.fields[3];
  j["countryIndex"] = p.fields[5];
  if (!p.answeredBy.empty()) j["answeredBy"] = p.answeredBy;
  j["populationRank"] = p.populationRank;
  j["sameNameCount"] = p.sameNameCount;
  j["alternatives"] = p.alternatives;
  return j;
}

}  // namespace xelcli
