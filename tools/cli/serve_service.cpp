#include "cli/serve_service.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <utility>

#include "cli/atlas_calls.h"
#include "cli/data_set.h"

namespace xelcli::serve {

Service::Service(Options options, Settings settings) : options_(std::move(options)), settings_(std::move(settings)) {}

void Service::Load() {
  // The same folders as every subcommand: --data, $XELATLAS_DATA, the bundled set.
  xelcli::Load(options_);
  dataDirectory_ = DataDirectory(options_);
  places_ = std::make_unique<PlaceIndex>(dataDirectory_);
  codes_ = CountryCodes{};
  codes_.Read("/usr/share/iso-codes/json");
  // The world index is made (or its file read) on the first call that needs
  // it: make it now, so that the first completion does not wait for it and
  // worker processes forked after the load share it.
  XelWorldIndexInfo world = atlas::Sized<XelWorldIndexInfo>();
  xel_world_index_info(&world);
  ++loads_;
}

void CountryCodes::Read(const std::string& isoFolder) {
  // alpha-3 and alpha-2 codes and names of ISO 3166-1, the US subdivision
  // codes of ISO 3166-2.
  std::map<std::string, std::string> alpha2ByAlpha3, nameByAlpha2;
  std::set<std::string> usStates;
  std::ifstream countries(isoFolder + "/iso_3166-1.json");
  Json c = Json::parse(countries, nullptr, false);
  if (!c.is_discarded() && c.contains("3166-1")) {
    for (const Json& row : c["3166-1"]) {
      const std::string a2 = row.value("alpha_2", ""), a3 = row.value("alpha_3", "");
      alpha2ByAlpha3[a3] = a2;
      nameByAlpha2[a2] = row.value("name", "");
    }
  }
  std::ifstream subdivisions(isoFolder + "/iso_3166-2.json");
  Json s = Json::parse(subdivisions, nullptr, false);
  if (!s.is_discarded() && s.contains("3166-2")) {
    for (const Json& row : s["3166-2"]) {
      const std::string code = row.value("code", "");
      if (code.rfind("US-", 0) == 0) usStates.insert(code.substr(3));
    }
  }
  const int n = atlas::CountryCount();
  byEntry.assign(static_cast<std::size_t>(std::max(n, 0)), Code{});
  for (int i = 0; i < n; ++i) {
    const std::optional<atlas::Entry> e = atlas::CountryAt(i);
    if (!e) continue;
    Code& code = byEntry[static_cast<std::size_t>(i)];
    code.countryName = e->name;
    if (auto it = alpha2ByAlpha3.find(e->abbreviation); it != alpha2ByAlpha3.end()) {
      code.country = it->second;
    } else if (e->abbreviation.size() == 2) {
      // A two-letter entry is a country of that alpha-2 code when the names
      // agree (Puerto Rico, which GeoNames counts as a country), else a US
      // state.
      auto named = nameByAlpha2.find(e->abbreviation);
      if (named != nameByAlpha2.end() && named->second == e->name) {
        code.country = e->abbreviation;
      } else if (usStates.count(e->abbreviation) > 0) {
        code.country = "US";
        code.admin1 = e->abbreviation;
        code.countryName = nameByAlpha2["US"];
      }
    }
    if (!code.country.empty()) entriesByCountry.emplace(code.country, i);
  }
}

std::optional<XelPlace> LibraryPlace(int entry, int city) {
  XelPlace x = atlas::Sized<XelPlace>();
  if (xel_place_at(entry, city, &x) != 0) return std::nullopt;
  return x;
}

XelPlace MainRecord(const XelPlace& p) {
  if (p.mainCityIndex < 0) return p;
  return LibraryPlace(p.countryIndex, p.mainCityIndex).value_or(p);
}

std::vector<XelPlace> PlaceAndOthers(const XelPlace& p) {
  std::vector<XelPlace> out{p};
  std::vector<XelPlace> others(64);
  others[0].size = sizeof others[0];
  const int n = xel_place_alternatives(p.countryIndex, p.cityIndex, others.data(), static_cast<int>(others.size()));
  for (int i = 0; i < n && i < static_cast<int>(others.size()); ++i) {
    XelPlace o = MainRecord(others[static_cast<std::size_t>(i)]);
    bool seen = false;
    for (const XelPlace& q : out) seen = seen || (q.countryIndex == o.countryIndex && q.cityIndex == o.cityIndex);
    if (!seen) out.push_back(o);
  }
  return out;
}

std::vector<XelPlace> PlacesNamed(const std::string& name, const std::vector<int>& entries) {
  std::vector<int> tried = entries;
  if (tried.empty()) {
    for (int i = 0, n = atlas::CountryCount(); i < n; ++i) tried.push_back(i);
  }
  std::vector<XelPlace> out;
  std::set<std::pair<int, int>> seen;
  for (int e : tried) {
    if (xel_select_country_by_index(e) != 1) continue;
    int insertAt = 0;
    const int city = xel_city_index(name.c_str(), &insertAt);
    if (city < 0) continue;
    const std::optional<XelPlace> found = LibraryPlace(e, city);
    if (!found) continue;
    for (const XelPlace& p : PlaceAndOthers(MainRecord(*found))) {
      if (seen.insert({p.countryIndex, p.cityIndex}).second) out.push_back(p);
    }
  }
  // The most populous first; places of unknown population (-1) last, in
  // catalogue order.
  std::stable_sort(out.begin(), out.end(), [](const XelPlace& a, const XelPlace& b) { return a.population > b.population; });
  return out;
}

int PlaceTime(const XelPlace& p, int year, int month, int day, int hour, int minute, int fold, XelLocalTime* out) {
  *out = atlas::Sized<XelLocalTime>();
  return xel_place_time(&p, year, month, day, hour, minute, fold, out);
}

std::optional<int> NoonOffset(const XelPlace& p, int year, int month, int day) {
  XelLocalTime lt{};
  if (PlaceTime(p, year, month, day, 12, 0, XEL_FOLD_LIBRARY, &lt) != 0) return std::nullopt;
  return lt.readings[lt.chosen == 1 ? 1 : 0].offset;
}

std::optional<int> StandardOffsetAt(const XelPlace& p, const XelLocalTime& lt) {
  const XelClockReading& r = lt.readings[lt.chosen == 1 ? 1 : 0];
  int offset = 0;
  if (r.zone == XEL_NO_ZONE || r.clockType == 4) {
    if (xel_clock_offset(XEL_NO_ZONE, 4, p.longitude, &offset) == 0) return offset;
    return std::nullopt;
  }
  if (xel_clock_offset(r.zone, 0, p.longitude, &offset) == 0) return offset;
  return std::nullopt;
}

Json PlaceJson(const XelPlace& p, const CountryCodes& codes) {
  Json j;
  j["city"] = p.city;
  j["county"] = p.county;
  j["country"] = p.country;
  j["countryAbbreviation"] = p.countryAbbreviation;
  const std::size_t e = static_cast<std::size_t>(p.countryIndex);
  j["countryCode"] = e < codes.byEntry.size() ? codes.byEntry[e].country : "";
  j["countryIndex"] = p.countryIndex;
  j["cityIndex"] = p.cityIndex;
  j["latitude"] = Degrees(p.latitude);
  j["longitude"] = Degrees(p.longitude);
  j["zone"] = p.fields[4];
  j["zoneName"] = ZoneName(p.fields[4]);
  j["timeTableCode"] = p.fields[3];
  char iana[64];
  j["ianaZone"] = xel_iana_zone(p.fields[4], p.fields[3], p.countryIndex, iana, sizeof iana) == 0 ? iana : "";
  j["population"] = p.population;
  j["populationRank"] = p.populationRank;
  j["sameNameCount"] = p.sameNameCount;
  return j;
}

Json ReadingJson(const XelClockReading& r) {
  Json j;
  j["clockType"] = r.clockType;
  j["clockTypeName"] = ClockTypeText(r.clockType);
  j["zone"] = r.zone;
  j["zoneName"] = r.libraryZoneName;
  j["abbreviation"] = r.abbreviation;
  j["libraryAbbreviation"] = r.libraryAbbreviation;
  j["utcOffsetSeconds"] = r.offset;
  j["utcOffset"] = r.offsetText;
  j["utc"] = r.utcText;
  return j;
}

}  // namespace xelcli::serve
