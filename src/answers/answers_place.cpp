// Place reading that forgives what people type, the place taken with its
// stored names and population rank, and the other places a person may have
// meant.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "loaders/side_tables.h"
#include "answers/answers_text.h"
#include "text/utf8_text.h"
#include "catalogue/catalogue.h"
#include "cities/city_records.h"
#include "cities/collation.h"
#include "common/text.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "xelatlas_c.h"

namespace xel::answers {
namespace {

constexpr std::size_t kMaxPlaceText = 1023;
constexpr int kMaxCandidates = 8;
constexpr int kMaxAlternatives = 64;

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
  for (const std::string& key : keys) {
    for (int i = 0; i < s.countryCount; ++i) {
      if (FoldKey1252(s.countries[i].name) == key) add(i);
    }
    for (int i = 0; i < s.countryCount; ++i) {
      if (FoldKey1252(s.countries[i].abbrev) == key) add(i);
    }
    for (int i = 0; i < s.alternateCount; ++i) {
      if (FoldKey1252(s.alternates[i].name) == key) add(s.alternates[i].countryIndex);
    }
    for (int i = 0; i < s.alternateCount; ++i) {
      if (FoldKey1252(s.alternates[i].abbrev) == key) add(s.alternates[i].countryIndex);
    }
  }
  return out;
}

// County number of a typed county part in a catalogue entry (selecting
// it), or -1: the stored name folded, the name without its kind words
// ("County", "Co.", "Parish" ...), then ISO 3166-2 codes and names.
int ResolveCounty(int entry, const std::string& typed) {
  if (SetCountryByIndex(entry) != 1) return -1;
  const int count = GetCountyCount();
  const std::string key = FoldKey(typed);
  const std::string division = DivisionKey(typed);
  int byDivision = -1;
  int divisionMatches = 0;
  char name[kCityNameSize];
  for (int i = 0; i < count; ++i) {
    const int number = GetCountyAtIndexA(name, i);
    if (number < 0) continue;
    if (FoldKey1252(name) == key) return number;
    if (!division.empty() && DivisionKey(Utf8From1252(name)) == division) {
      if (divisionMatches++ == 0) byDivision = number;
    }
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

// The run of places named like key in the selected entry: [first, last],
// or first > last when there is none.
void EqualRun(const char* key, int* first, int* last) {
  *first = 0;
  *last = -1;
  int insertAt = 0;
  const int hit = GetIndexOfCityA(key, &insertAt);
  if (hit < 0) return;
  char name[kCityNameSize];
  int lo = hit, hi = hit;
  while (lo > 0 && ReadCityName(lo - 1, name) >= 0 && CompareNames(key, name) == 0) --lo;
  const int count = GetCityCount();
  while (hi + 1 < count && ReadCityName(hi + 1, name) >= 0 && CompareNames(key, name) == 0) ++hi;
  *first = lo;
  *last = hi;
}

// A search key of the data set's code page from 8-bit Windows-1252 text;
// false when it is too long for a city name.
bool MakeKey(const std::string& ansi, char key[kCityNameSize]) {
  if (ansi.empty() || ansi.size() >= kCityNameSize) return false;
  CopyText(key, kCityNameSize, ansi.c_str());
  if (!IsCurrentFormat()) platform::AnsiToOem(key, key);
  return true;
}

// Whether a's rank is better than b's: known ranks first, lower first.
bool BetterRank(const Rank& a, const Rank& b) {
  if (a.rank == 0) return false;
  return b.rank == 0 || a.rank < b.rank;
}

// The place of a run to take: the best known population rank, else the
// first the data set marks as found without a county (dupFlag 0 or 1).
int ChooseInRun(int entry, const std::vector<int>& candidates) {
  int chosen = -1;
  Rank chosenRank;
  for (int i : candidates) {
    const Rank r = FindRank(entry, i);
    if (chosen < 0 || BetterRank(r, chosenRank)) chosen = i, chosenRank = r;
  }
  if (chosenRank.rank != 0) return chosen;
  char name[kCityNameSize];
  for (int i : candidates) {
    const int flag = ReadCityName(i, name);
    if (flag == 0 || flag == 1) return i;
  }
  return candidates.empty() ? -1 : candidates.front();
}

// Whether a stored name is the typed one read to its end: the search
// comparison stops at a parenthesis or a greater-than sign, so "Frankfurt
// (Oder)" and "Frankfurt" share a run; with those signs read as blanks
// (which the comparison skips) the words after them count too.
bool WholeNameEquals(const char* typed, const char* stored) {
  std::string a(typed), b(stored);
  for (std::string* s : {&a, &b}) {
    for (char& ch : *s) {
      if (ch == '(' || ch == '>') ch = ' ';
    }
  }
  return CompareNames(a.c_str(), b.c_str()) == 0;
}

struct CityOutcome {
  int city = -1;
  int sameName = 0;  // places of that name in the entry
};

// Looks a city part up in an entry (selecting it), within a county when
// county > 0.
CityOutcome FindCity(int entry, const std::string& cityUtf8, int county) {
  CityOutcome out;
  // The name as the exports read it (FindCityA, AddToPersonalA): through the
  // same table, so a character the 8-bit text cannot hold becomes the byte
  // it became when the place was stored (a curly quote a straight one).
  const std::size_t length = Utf8NarrowLength(cityUtf8.c_str());
  if (length == SIZE_MAX) return out;
  std::string ansi(length + 1, '\0');
  if (Utf8ToNarrow(ansi.data(), ansi.size(), cityUtf8.c_str()) != Utf8Result::kOk) return out;
  ansi.resize(length);
  char key[kCityNameSize];
  if (!MakeKey(ansi, key)) return out;
  if (SetCountryByIndex(entry) != 1) return out;
  int first, last;
  EqualRun(key, &first, &last);
  if (first > last) return out;
  out.sameName = last - first + 1;
  std::vector<int> candidates;
  for (int i = first; i <= last; ++i) {
    int c = 0, flag = 0;
    ReadCountyAndFlag(i, &c, &flag);
    if (county <= 0 || c == county) candidates.push_back(i);
  }
  // A typed qualifier ("Frankfurt (Oder)") picks the places whose stored
  // name carries it, where any does.
  if (std::strpbrk(key, "(>") != nullptr) {
    std::vector<int> whole;
    char name[kCityNameSize];
    for (int i : candidates) {
      if (ReadCityName(i, name) >= 0 && WholeNameEquals(key, name)) whole.push_back(i);
    }
    if (!whole.empty()) candidates = std::move(whole);
  }
  out.city = ChooseInRun(entry, candidates);
  return out;
}

int CountRun(int entry, int city);

// The place's rank by GeoNames population among the places named like it:
// 1 + the other places of its run that are more populous (a place's other
// names count once). The place the data set finds without a county is not
// always the most populous: a town keeps its own name against a city's
// former name. 0 when the set carries no populations.
int PopulationRank(int entry, int city, const Rank& own) {
  if (own.rank == 0 || own.population < 0) return 0;
  char name[kCityNameSize];
  if (ReadCityName(city, name) < 0) return 0;
  int first, last;
  EqualRun(name, &first, &last);
  auto placeOf = [entry](int i) {
    const int main = MainNameOf(entry, i);
    return main >= 0 ? main : i;
  };
  const int self = placeOf(city);
  std::vector<int> larger;
  for (int i = first; i <= last; ++i) {
    const int place = placeOf(i);
    if (place != self && FindRank(entry, i).population > own.population &&
        std::find(larger.begin(), larger.end(), place) == larger.end()) {
      larger.push_back(place);
    }
  }
  return 1 + static_cast<int>(larger.size());
}

// Fills a XelPlace for city of entry (selecting it); false when its record
// cannot be read.
bool FillPlace(int entry, int city, XelPlace* out) {
  std::memset(out, 0, sizeof *out);
  out->population = -1;
  out->mainCityIndex = -1;
  const ZezuvState& s = State();
  if (entry < 0 || entry >= s.countryCount || SetCountryByIndex(entry) != 1) return false;
  if (city < 0 || city >= s.countries[entry].cityCount) return false;
  char name[kCityNameSize];
  if (ReadCityName(city, name) < 0) return false;
  std::int32_t fields[6];
  if (!ReadCityFields(city, fields)) return false;
  CopyUtf8(out->city, sizeof out->city, Utf8From1252(name));
  const int county = fields[0] % 1000;
  char countyName[kCityNameSize];
  if (county > 0 && GetCountyNameForCountry(entry, county, countyName) == 1) {
    CopyUtf8(out->county, sizeof out->county, Utf8From1252(countyName));
  }
  CopyUtf8(out->country, sizeof out->country, Utf8From1252(s.countries[entry].name));
  CopyUtf8(out->countryAbbreviation, sizeof out->countryAbbreviation, Utf8From1252(s.countries[entry].abbrev));
  out->countryIndex = entry;
  out->cityIndex = city;
  for (int i = 0; i < 6; ++i) out->fields[i] = fields[i];
  out->latitude = fields[1];
  out->longitude = -fields[2];  // CityFields count west positive
  out->countyNumber = county;
  const Rank r = FindRank(entry, city);
  out->populationRank = PopulationRank(entry, city, r);
  out->population = r.population;
  out->sameNameCount = CountRun(entry, city);
  out->mainCityIndex = MainNameOf(entry, city);
  char mainName[kCityNameSize];
  if (out->mainCityIndex >= 0 && SetCountryByIndex(entry) == 1 && ReadCityName(out->mainCityIndex, mainName) >= 0) {
    CopyUtf8(out->mainName, sizeof out->mainName, Utf8From1252(mainName));
  } else {
    out->mainCityIndex = -1;
  }
  return true;
}

// Places named like city of entry (the selected one), itself included.
int CountRun(int entry, int city) {
  char name[kCityNameSize];
  if (SetCountryByIndex(entry) != 1 || ReadCityName(city, name) < 0) return 0;
  int first, last;
  EqualRun(name, &first, &last);
  return first > last ? 1 : last - first + 1;
}

// Records of one place count once: an other name stands for its place's
// main-name record where the set says which that is ("othernames.dat");
// records at one position are one place under several names, of which the
// fuller name is kept. None of the place itself; at most kMaxAlternatives.
std::vector<int> DistinctPlaces(int entry, int city, std::vector<int> list) {
  auto mainOf = [entry](int i) {
    const int main = MainNameOf(entry, i);
    return main >= 0 ? main : i;
  };
  {
    std::vector<int> unique;
    const int self = mainOf(city);
    for (int i : list) {
      const int m = mainOf(i);
      if (m != self && std::find(unique.begin(), unique.end(), m) == unique.end()) unique.push_back(m);
    }
    list = std::move(unique);
  }
  struct Seen {
    int latitude, longitude, index;
    std::size_t nameLength;
  };
  auto position = [](int index, Seen* seen) {
    std::int32_t fields[6];
    char name[kCityNameSize];
    if (!ReadCityFields(index, fields) || ReadCityName(index, name) < 0) return false;
    *seen = Seen{fields[1], fields[2], index, std::strlen(name)};
    return true;
  };
  Seen self{};
  const bool selfKnown = position(city, &self);
  std::vector<Seen> kept;
  for (int i : list) {
    Seen s{};
    if (!position(i, &s)) continue;
    if (selfKnown && s.latitude == self.latitude && s.longitude == self.longitude) continue;
    bool merged = false;
    for (Seen& k : kept) {
      if (k.latitude != s.latitude || k.longitude != s.longitude) continue;
      if (s.nameLength > k.nameLength) k = s;
      merged = true;
      break;
    }
    if (!merged) kept.push_back(s);
  }
  std::vector<int> out;
  for (const Seen& k : kept) {
    if (static_cast<int>(out.size()) >= kMaxAlternatives) break;
    out.push_back(k.index);
  }
  return out;
}

// Alternatives of a place: the other places of its name in its entry, by
// rank, each place once. "Of its name" is equality under the name
// comparison the searches use (a parenthesised qualifier ends a name, so
// "Frankfurt (Oder)" and a record "Frankfurt" share one); a longer name that
// merely begins with it (Chicago Heights for Chicago) is another place's
// name, not this one's, and is not listed.
std::vector<int> Alternatives(int entry, int city) {
  char name[kCityNameSize];
  if (SetCountryByIndex(entry) != 1 || ReadCityName(city, name) < 0) return {};
  int first, last;
  EqualRun(name, &first, &last);
  std::vector<int> same;
  for (int i = first; i <= last; ++i) {
    if (i != city) same.push_back(i);
  }
  std::stable_sort(same.begin(), same.end(),
                   [&](int a, int b) { return BetterRank(FindRank(entry, a), FindRank(entry, b)); });
  return DistinctPlaces(entry, city, std::move(same));
}

void SetMiss(XelPlaceReading* out, int part, const std::string& text, const std::string& message) {
  out->missPart = part;
  CopyUtf8(out->missText, sizeof out->missText, text);
  CopyUtf8(out->message, sizeof out->message, message);
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// What one catalogue entry made of the text.
struct Attempt {
  int result = XEL_PLACE_NO_CITY;
  int part = XEL_PART_CITY;
  std::string text;
  std::string why;
  int city = -1;
  bool countyGiven = false;
};

Attempt TryEntry(int entry, const std::vector<std::string>& rest) {
  Attempt a;
  if (rest.empty()) {
    a.why = "there is no city part before " + EntryLabel(entry);
    return a;
  }
  if (rest.size() >= 2) {
    const std::string countyText = rest.back();
    const int county = ResolveCounty(entry, countyText);
    const std::string cityText = Join(rest, 0, rest.size() - 1);
    if (county > 0) {
      a.countyGiven = true;
      const CityOutcome found = FindCity(entry, cityText, county);
      if (found.city >= 0) {
        a.result = 0;
        a.city = found.city;
        return a;
      }
      char countyName[kCityNameSize];
      std::string countyLabel = countyText;
      if (GetCountyNameForCountry(entry, county, countyName) == 1) countyLabel = Utf8From1252(countyName);
      a.text = cityText;
      a.why = "no place named " + Quoted(cityText) + " in " + countyLabel + ", " + EntryLabel(entry);
      if (found.sameName > 0) {
        a.why += " (" + std::to_string(found.sameName) + " elsewhere in " + EntryLabel(entry) + ")";
      }
      return a;
    }
    // A city name with a comma in it, before the county is given up.
    const CityOutcome whole = FindCity(entry, Join(rest, 0, rest.size()), 0);
    if (whole.city >= 0) {
      a.result = 0;
      a.city = whole.city;
      return a;
    }
    a.result = XEL_PLACE_NO_COUNTY;
    a.part = XEL_PART_COUNTY;
    a.text = countyText;
    a.why = Quoted(countyText) + " is no county, parish or province of " + EntryLabel(entry);
    return a;
  }
  const CityOutcome found = FindCity(entry, rest[0], 0);
  if (found.city >= 0) {
    a.result = 0;
    a.city = found.city;
    return a;
  }
  a.text = rest[0];
  a.why = "no place named " + Quoted(rest[0]) + " in " + EntryLabel(entry);
  return a;
}

int ReadPlace(const char* text, XelPlaceReading* out) {
  std::memset(out, 0, sizeof *out);
  out->answeredBy = -1;
  out->place.population = -1;
  const std::size_t length = BoundedLength(text, kMaxPlaceText + 1);
  if (length > kMaxPlaceText) {
    SetMiss(out, XEL_PART_NONE, "", "the text is longer than 1023 bytes");
    return XEL_TEXT_TOO_LONG;
  }
  if (!IsUtf8(std::string_view(text, length))) {
    SetMiss(out, XEL_PART_NONE, "", "the text is not UTF-8");
    return XEL_BAD_TEXT;
  }
  const ZezuvState& s = State();
  if (s.countryCount == 0) {
    SetMiss(out, XEL_PART_NONE, "", "no data set is loaded");
    return XEL_NO_DATA_SET;
  }
  std::vector<std::string> parts = SplitParts(std::string_view(text, length));
  if (parts.empty()) {
    SetMiss(out, XEL_PART_CITY, "", "the text names no place");
    return XEL_PLACE_NO_CITY;
  }

  // Without a comma only the personal atlas is searched, as FindCityA does.
  const bool comma = std::memchr(text, ',', length) != nullptr;
  if (parts.size() == 1 && !comma) {
    const CountryEntry* personal = PersonalEntry();
    if (personal == nullptr) {
      SetMiss(out, XEL_PART_COUNTRY, "",
              "add the country after a comma (\"City, Country\"): a text without one searches only the "
              "personal atlas, and none is loaded");
      return XEL_PLACE_NO_PERSONAL;
    }
    const int entry = s.countryCount - 1;
    out->candidateCount = 1;
    out->candidates[0] = entry;
    const CityOutcome found = FindCity(entry, parts[0], 0);
    if (found.city < 0 || !FillPlace(entry, found.city, &out->place)) {
      SetMiss(out, XEL_PART_CITY, parts[0],
              "no place named " + Quoted(parts[0]) +
                  " in the personal atlas; only the personal atlas was searched (add \", country\" to search "
                  "the atlas)");
      return XEL_PLACE_NO_CITY;
    }
    out->answeredBy = 0;
    CopyUtf8(out->message, sizeof out->message, "taken from the personal atlas");
    return 0;
  }

  // The country part: the last part, or the last two ("Korea, South"); a
  // last part naming the United States makes the part before it a state.
  struct Candidate {
    int entry;
    std::size_t consumed;
  };
  std::vector<Candidate> candidates;
  const std::size_t n = parts.size();
  std::string countryText = parts[n - 1];
  if (IsUnitedStatesForm(FoldKey(parts[n - 1]))) {
    if (n < 3) {
      // "Springfield, USA": the place is taken where one state alone has a
      // place of that name; otherwise the states that have one are named.
      const ZezuvState& s = State();
      std::vector<int> states;
      for (int e = 0; e < s.usCountryCount && e < s.countryCount; ++e) {
        if (FindCity(e, parts[0], 0).city >= 0) states.push_back(e);
      }
      if (states.size() == 1) {
        candidates.push_back({states[0], 1});
      } else if (states.empty()) {
        SetMiss(out, XEL_PART_CITY, parts[0],
                "no place named " + Quoted(parts[0]) + " in any US state or territory");
        return XEL_PLACE_NO_CITY;
      } else {
        std::string message = Quoted(parts[n - 1]) + " needs the state as well: \"City, State\" or \"City, State, " +
                              parts[n - 1] + "\"; " + std::to_string(states.size()) + " states have a place named " +
                              Quoted(parts[0]) + ":";
        for (std::size_t k = 0; k < states.size(); ++k) {
          if (k == 12) {
            message += " ...";
            break;
          }
          message += (k == 0 ? " " : ", ") + Utf8From1252(s.countries[states[k]].abbrev);
        }
        SetMiss(out, XEL_PART_COUNTRY, parts[n - 1], message);
        return XEL_PLACE_NO_COUNTRY;
      }
    } else {
      countryText = parts[n - 2];
      for (int e : MatchEntries(parts[n - 2], true)) candidates.push_back({e, 2});
      if (candidates.empty()) {
        SetMiss(out, XEL_PART_COUNTRY, parts[n - 2], Quoted(parts[n - 2]) + " is no US state or territory");
        return XEL_PLACE_NO_COUNTRY;
      }
    }
  } else {
    for (int e : MatchEntries(parts[n - 1], false)) candidates.push_back({e, 1});
    if (n >= 3) {
      for (int e : MatchEntries(parts[n - 2] + ", " + parts[n - 1], false)) {
        bool known = false;
        for (const Candidate& c : candidates) known = known || c.entry == e;
        if (!known) candidates.push_back({e, 2});
      }
    }
    if (candidates.empty()) {
      SetMiss(out, XEL_PART_COUNTRY, parts[n - 1],
              Quoted(parts[n - 1]) + " names no country, state or province of the catalogue");
      return XEL_PLACE_NO_COUNTRY;
    }
  }
  if (candidates.size() > static_cast<std::size_t>(kMaxCandidates)) candidates.resize(kMaxCandidates);
  out->candidateCount = static_cast<int>(candidates.size());
  for (std::size_t k = 0; k < candidates.size(); ++k) out->candidates[k] = candidates[k].entry;

  std::vector<Attempt> attempts;
  for (std::size_t k = 0; k < candidates.size(); ++k) {
    const std::vector<std::string> rest(parts.begin(), parts.end() - static_cast<long>(candidates[k].consumed));
    Attempt a = TryEntry(candidates[k].entry, rest);
    if (a.result == 0) {
      if (!FillPlace(candidates[k].entry, a.city, &out->place)) {
        a.result = XEL_PLACE_NO_CITY;
        a.why = "the place's record cannot be read";
        attempts.push_back(a);
        continue;
      }
      out->answeredBy = static_cast<int>(k);
      out->countyGiven = a.countyGiven ? 1 : 0;
      out->alternativeCount = static_cast<int>(Alternatives(candidates[k].entry, a.city).size());
      SetCountryByIndex(candidates[k].entry);
      std::string message = "taken: " + std::string(out->place.city);
      if (out->place.mainName[0] != '\0') message += " (another name of " + std::string(out->place.mainName) + ")";
      if (out->place.county[0] != '\0') message += ", " + std::string(out->place.county);
      message += ", " + EntryLabel(candidates[k].entry);
      if (out->place.sameNameCount > 1) {
        message += out->place.populationRank == 1 ? "; the most populous of " : "; one of ";
        message += std::to_string(out->place.sameNameCount) + " places of this name";
      }
      if (!attempts.empty() || candidates.size() > 1) {
        message += "; " + Quoted(countryText) + " fits " + std::to_string(candidates.size()) +
                   " catalogue entries";
        for (const Attempt& failed : attempts) message += "; " + failed.why;
      }
      CopyUtf8(out->message, sizeof out->message, message);
      return 0;
    }
    attempts.push_back(a);
  }
  // Nothing answered: report the first entry's miss, naming every entry tried.
  const Attempt& first = attempts.front();
  std::string message = first.why;
  for (std::size_t k = 1; k < attempts.size(); ++k) message += "; " + attempts[k].why;
  SetMiss(out, first.part, first.text, message);
  return first.result;
}

}  // namespace
}  // namespace xel::answers

using namespace xel::answers;

int XELATLAS_CALL xel_read_place(const char* text, XelPlaceReading* out) {
  if (text == nullptr || out == nullptr) return XEL_OUT_OF_RANGE;
  try {
    return ReadPlace(text, out);
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
}

int XELATLAS_CALL xel_place_at(int countryIndex, int cityIndex, XelPlace* out) {
  if (out == nullptr) return XEL_OUT_OF_RANGE;
  try {
    if (xel::State().countryCount == 0) return XEL_NO_DATA_SET;
    return FillPlace(countryIndex, cityIndex, out) ? 0 : XEL_UNKNOWN;
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
}

int XELATLAS_CALL xel_place_alternatives(int countryIndex, int cityIndex, XelPlace* out, int capacity) {
  if (capacity < 0 || (capacity > 0 && out == nullptr)) return XEL_OUT_OF_RANGE;
  try {
    const xel::ZezuvState& s = xel::State();
    if (s.countryCount == 0) return XEL_NO_DATA_SET;
    if (countryIndex < 0 || countryIndex >= s.countryCount || cityIndex < 0 ||
        cityIndex >= s.countries[countryIndex].cityCount) {
      return XEL_UNKNOWN;
    }
    const std::vector<int> list = Alternatives(countryIndex, cityIndex);
    for (int k = 0; k < capacity && k < static_cast<int>(list.size()); ++k) {
      FillPlace(countryIndex, list[k], &out[k]);
    }
    return static_cast<int>(list.size());
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
}
