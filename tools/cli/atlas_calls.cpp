#include "cli/atlas_calls.h"

#include <xelatlas_c.h>

#include <algorithm>

#include "cli/options.h"

namespace xelcli::atlas {
namespace {

// XEL_TEXT_CAPACITY bytes hold any text the interface answers.
struct Buffer {
  char text[XEL_TEXT_CAPACITY] = {};
  operator char*() { return text; }
  std::string str() const { return text; }
};

}  // namespace

std::string Characters(int limit) { return std::to_string(limit) + " characters"; }
std::string Bytes(int limit) { return std::to_string(limit) + " bytes"; }

int CheckText(int result, const std::string& what, const std::string& limit) {
  if (result == XEL_BAD_TEXT) throw UsageError(what + " is not valid UTF-8 text");
  if (result == XEL_TEXT_TOO_LONG) throw UsageError(what + " is too long (at most " + limit + ")");
  return result;
}

int SetPaths(const std::string& data, const std::string& personal) {
  const int r = xel_set_paths(data.c_str(), personal.c_str());
  if (r == XEL_TEXT_TOO_LONG) {
    if (data.size() > XEL_LIMIT_DATA_DIR) CheckText(r, "the data folder's path", Bytes(XEL_LIMIT_DATA_DIR));
    CheckText(r, "the personal atlas folder's path", Bytes(XEL_LIMIT_PERSONAL_DIR));
  }
  return CheckText(r, "a folder path (--data, --personal, $XELATLAS_DATA or $HOME)", "");
}

std::string RevisionDate() {
  Buffer b;
  xel_revision_date(b, sizeof b.text);
  return b.str();
}

int CountryCount() { return xel_country_count(); }

std::optional<Entry> CountryAt(int index) {
  Buffer name, abbreviation;
  if (index < 0 || index >= xel_country_count()) return std::nullopt;
  if (xel_country_at(index, name, sizeof name.text, abbreviation, sizeof abbreviation.text) < 0) return std::nullopt;
  return Entry{index, name.str(), abbreviation.str()};
}

std::vector<Alternate> Alternates() {
  std::vector<Alternate> out;
  const int n = xel_alternate_count();
  for (int i = 0; i < n; ++i) {
    Buffer name, abbreviation;
    int country = xel_alternate_at(i, name, sizeof name.text, abbreviation, sizeof abbreviation.text);
    out.push_back({name.str(), abbreviation.str(), country < 0 ? -1 : country});
  }
  return out;
}

int SelectCountry(int index) { return xel_select_country_by_index(index); }

int SelectCountry(const std::string& name) {
  return CheckText(xel_select_country_by_name(name.c_str()), "the country name", Characters(XEL_LIMIT_NAME));
}

std::vector<std::pair<int, std::string>> Counties() {
  std::vector<std::pair<int, std::string>> out;
  const int n = xel_county_count();
  for (int i = 0; i < n; ++i) {
    Buffer name;
    int number = xel_county_at(i, name, sizeof name.text);
    if (number < 0) break;
    out.emplace_back(number, name.str());
  }
  return out;
}

std::string CountyName(int number) {
  Buffer name;
  if (xel_county_name(number, name, sizeof name.text) < 0) return "";
  return name.str();
}

int CityCount() { return xel_city_count(); }

std::optional<std::pair<std::string, int>> CityAt(int index) {
  Buffer name;
  int flag = xel_city_at(index, nullptr, name, sizeof name.text);
  if (flag < 0) return std::nullopt;
  return std::make_pair(name.str(), flag);
}

bool CityFields(int index, int fields[6]) { return xel_city_fields(index, fields) >= 0; }

std::map<int, int> OtherNames(int entry) {
  std::map<int, int> others;
  const int n = xel_other_names(entry, nullptr, nullptr, 0);
  if (n <= 0) return others;
  std::vector<int> cities(static_cast<std::size_t>(n)), mains(static_cast<std::size_t>(n));
  const int written = std::min(n, xel_other_names(entry, cities.data(), mains.data(), n));
  for (int k = 0; k < written; ++k) others.emplace(cities[static_cast<std::size_t>(k)], mains[static_cast<std::size_t>(k)]);
  return others;
}

FoundCity FindCity(const std::string& text) {
  FoundCity f;
  Buffer city, county, country;
  f.result = CheckText(xel_find_city(text.c_str(), city, sizeof city.text, county, sizeof county.text, country,
                                     sizeof country.text, f.fields),
                       "the place text", Characters(XEL_LIMIT_FIND_CITY));
  f.city = city.str();
  f.county = county.str();
  f.country = country.str();
  return f;
}

SoundexMatches Soundex(const std::string& text, std::size_t limit) {
  SoundexMatches s;
  Buffer city, county;
  const int id = CheckText(xel_soundex_first(text.c_str(), city, sizeof city.text, county, sizeof county.text),
                           "the soundex text", Characters(XEL_LIMIT_SOUNDEX));
  s.result = id;
  if (id <= 0) return s;
  do {
    s.matches.emplace_back(city.str(), county.str());
  } while (s.matches.size() < limit && xel_soundex_next(id, city, sizeof city.text, county, sizeof county.text) == 1);
  xel_soundex_close(id);
  return s;
}

int PersonalAdd(const std::string& name, const int fields[5]) {
  return CheckText(xel_personal_add(name.c_str(), fields), "the personal place's name", Characters(XEL_LIMIT_PERSONAL_NAME));
}

int PersonalDelete(const std::string& name) {
  return CheckText(xel_personal_delete(name.c_str()), "the personal place's name", Characters(XEL_LIMIT_PERSONAL_NAME));
}

int PersonalDeleteAt(int index) { return xel_personal_delete_at(index); }

int ZoneCount() { return xel_zone_count(); }

std::pair<int, std::string> ZoneAt(int row) {
  Buffer name;
  int value = xel_zone_name_at(row, name, sizeof name.text);
  return {value, name.str()};
}

std::string ZoneName(int zone) {
  Buffer name;
  xel_zone_name(zone, name, sizeof name.text);
  return name.str();
}

std::string ZoneTypeAbbreviation(int zone, int clockType) {
  Buffer abbreviation;
  xel_zone_type_abbreviation(zone, clockType, abbreviation, sizeof abbreviation.text);
  return abbreviation.str();
}

}  // namespace xelcli::atlas
