// The text forms of a place text: its comma-separated parts, the names,
// abbreviations and customary forms of countries and US states that the
// country part may take, and the county part read against the counties and
// ISO 3166-2 subdivisions of a catalogue entry.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "answers/answers_place.h"
#include "text/utf8_strings.h"
#include "catalogue/catalogue.h"
#include "cities/city_records.h"
#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "xelatlas_c.h"

namespace xel::answers {
namespace {

// Customary abbreviations of US states and territories (Government Printing
// Office and press styles), folded, with the catalogue abbreviation.
constexpr std::pair<std::string_view, std::string_view> kStateForms[] = {
    {"ala", "AL"},   {"alas", "AK"},  {"ariz", "AZ"},  {"ark", "AR"},    {"calif", "CA"}, {"cal", "CA"},
    {"colo", "CO"},  {"conn", "CT"},  {"del", "DE"},   {"fla", "FL"},    {"ill", "IL"},   {"ind", "IN"},
    {"kans", "KS"},  {"kan", "KS"},   {"mass", "MA"},  {"mich", "MI"},   {"minn", "MN"},  {"miss", "MS"},
    {"mont", "MT"},  {"nebr", "NE"},  {"neb", "NE"},   {"nev", "NV"},    {"n mex", "NM"}, {"nmex", "NM"},
    {"n dak", "ND"}, {"ndak", "ND"},  {"okla", "OK"},  {"oreg", "OR"},   {"ore", "OR"},   {"penn", "PA"},
    {"penna", "PA"}, {"s dak", "SD"}, {"sdak", "SD"},  {"tenn", "TN"},   {"tex", "TX"},   {"wash", "WA"},
    {"w va", "WV"},  {"wva", "WV"},   {"wis", "WI"},   {"wisc", "WI"},   {"wyo", "WY"},   {"n c", "NC"},
    {"s c", "SC"},   {"n y", "NY"},   {"n j", "NJ"},   {"n h", "NH"},    {"r i", "RI"},   {"d c", "DC"},
    {"n m", "NM"},   {"n d", "ND"},   {"s d", "SD"},   {"p r", "PR"},    {"wash dc", "DC"},
    {"washington dc", "DC"}, {"washington d c", "DC"}};

// Folded texts that name the United States as a whole.
constexpr std::string_view kUnitedStatesForms[] = {
    "usa", "us", "u s a", "u s", "united states", "united states of america", "the united states", "america",
    "unitedstates", "us of a", "u s of a"};

// Other common country forms, folded, with the folded name they stand for.
constexpr std::pair<std::string_view, std::string_view> kCountryForms[] = {
    {"uk", "united kingdom"},     {"u k", "united kingdom"},     {"great britain", "united kingdom"},
    {"korea south", "south korea"}, {"republic of korea", "south korea"}, {"s korea", "south korea"},
    {"korea north", "north korea"}, {"n korea", "north korea"},
    {"holland", "netherlands"},   {"the netherlands", "netherlands"}, {"czechia", "czech republic"},
    {"russian federation", "russia"}, {"viet nam", "vietnam"}, {"burma", "myanmar"}};

}  // namespace

std::string Trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return std::string(s.substr(a, b - a));
}

std::vector<std::string> SplitParts(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (true) {
    const std::size_t j = text.find(',', i);
    std::string part = Trim(text.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
    if (!part.empty()) parts.push_back(std::move(part));
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::size_t from, std::size_t to) {
  std::string s;
  for (std::size_t k = from; k < to; ++k) {
    if (!s.empty()) s += ", ";
    s += parts[k];
  }
  return s;
}

bool IsUnitedStatesForm(const std::string& key) {
  for (std::string_view f : kUnitedStatesForms) {
    if (key == f) return true;
  }
  return false;
}

std::string EntryLabel(int entry) {
  const CountryEntry& c = State().countries[entry];
  std::string label = Utf8From1252(c.name);
  if (c.abbrev[0] != '\0') label += " (" + Utf8From1252(c.abbrev) + ")";
  return label;
}

namespace {

// The folded names, abbreviations and alternates of the catalogue, made
// once per load: for each folded text, the entries that carry it in each of
// the four passes (names, abbreviations, alternate names, alternate
// abbreviations), in catalogue order. The load generation and the counts
// (the personal atlas adds its entry after the load) say which catalogue it
// was made from; nothing is keyed by an address.
struct FoldedCatalogue {
  std::uint64_t generation = 0;
  int countries = -1, alternates = -1;
  std::unordered_map<std::string, std::array<std::vector<int>, 4>> byKey;
};

const FoldedCatalogue& Folded() {
  static FoldedCatalogue f;
  const ZezuvState& s = State();
  if (f.generation == s.loadGeneration && f.countries == s.countryCount && f.alternates == s.alternateCount) return f;
  f.byKey.clear();
  f.generation = s.loadGeneration;
  f.countries = s.countryCount;
  f.alternates = s.alternateCount;
  for (int i = 0; i < s.countryCount; ++i) f.byKey[FoldKey1252(s.countries[i].name)][0].push_back(i);
  for (int i = 0; i < s.countryCount; ++i) f.byKey[FoldKey1252(s.countries[i].abbrev)][1].push_back(i);
  for (int i = 0; i < s.alternateCount; ++i) {
    f.byKey[FoldKey1252(s.alternates[i].name)][2].push_back(s.alternates[i].countryIndex);
  }
  for (int i = 0; i < s.alternateCount; ++i) {
    f.byKey[FoldKey1252(s.alternates[i].abbrev)][3].push_back(s.alternates[i].countryIndex);
  }
  return f;
}

// A catalogue entry's counties with their folded keys, read once per load:
// reading a county by its index walks the entry's county section from its
// start, so reading them all one by one for every typed county costs the
// square of their number.
struct FoldedCounty {
  int number;
  std::string key;       // FoldKey1252 of the stored name
  std::string division;  // DivisionKey of it
};
struct FoldedCounties {
  std::uint64_t generation = 0;
  std::vector<std::vector<FoldedCounty>> byEntry;
  std::vector<char> built;
};

// The counties of entry, which is selected.
const std::vector<FoldedCounty>& CountiesOf(int entry) {
  static FoldedCounties f;
  const ZezuvState& s = State();
  if (f.generation != s.loadGeneration) {
    f = FoldedCounties{};
    f.generation = s.loadGeneration;
  }
  if (static_cast<std::size_t>(entry) >= f.byEntry.size()) {
    f.byEntry.resize(static_cast<std::size_t>(entry) + 1);
    f.built.resize(static_cast<std::size_t>(entry) + 1, 0);
  }
  std::vector<FoldedCounty>& list = f.byEntry[static_cast<std::size_t>(entry)];
  if (f.built[static_cast<std::size_t>(entry)] == 0) {
    const int count = GetCountyCount();
    char name[kCityNameSize];
    for (int i = 0; i < count; ++i) {
      const int number = GetCountyAtIndexA(name, i);
      if (number < 0) continue;
      list.push_back(FoldedCounty{number, FoldKey1252(name), DivisionKey(Utf8From1252(name))});
    }
    f.built[static_cast<std::size_t>(entry)] = 1;
  }
  return list;
}

}  // namespace

// Catalogue entries that a country text names, in the order of the
// library's own passes: names, abbreviations, then alternate names and
// their abbreviations; each entry once.
std::vector<int> MatchEntries(const std::string& typed, bool unitedStatesOnly) {
  const ZezuvState& s = State();
  std::vector<std::string> keys{FoldKey(typed)};
  if (keys[0].empty()) return {};
  const std::size_t comma = typed.find(',');
  if (comma != std::string::npos) {
    keys.push_back(FoldKey(Trim(std::string_view(typed).substr(comma + 1)) + " " + typed.substr(0, comma)));
  }
  const std::size_t given = keys.size();
  for (std::size_t k = 0; k < given; ++k) {
    for (const auto& [form, name] : kCountryForms) {
      if (keys[k] == form) keys.emplace_back(name);
    }
    for (const auto& [form, code] : kStateForms) {
      if (keys[k] == form) keys.push_back(FoldKey(code));
    }
  }
  std::vector<int> out;
  auto add = [&](int entry) {
    if (entry < 0 || entry >= s.countryCount) return;
    if (unitedStatesOnly && entry >= s.usCountryCount) return;
    if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(entry);
  };
  const FoldedCatalogue& folded = Folded();
  for (const std::string& key : keys) {
    const auto found = folded.byKey.find(key);
    if (found == folded.byKey.end()) continue;
    for (const std::vector<int>& pass : found->second) {
      for (int entry : pass) add(entry);
    }
  }
  return out;
}

// County number of a typed county part in a catalogue entry (selecting
// it), or -1: the stored name folded, the name without its kind words
// ("County", "Co.", "Parish" ...), then ISO 3166-2 codes and names.
int ResolveCounty(int entry, const std::string& typed) {
  if (SetCountryByIndex(entry) != 1) return -1;
  const std::string key = FoldKey(typed);
  const std::string division = DivisionKey(typed);
  int byDivision = -1;
  for (const FoldedCounty& c : CountiesOf(entry)) {
    if (c.key == key) return c.number;
    if (byDivision < 0 && !division.empty() && c.division == division) byDivision = c.number;
  }
  if (byDivision >= 0) return byDivision;
  std::string code = Trim(typed);
  if (code.size() > 3 && code[2] == '-') code = code.substr(3);  // "CA-QC"
  const auto subdivisions = FindSubdivisions(entry, code, division);
  const Subdivision* best = nullptr;
  for (const Subdivision* d : subdivisions) {
    if (best == nullptr || d->level < best->level) best = d;
  }
  return best != nullptr ? best->county : -1;
}

}  // namespace xel::answers
