// The text forms of a place text: its comma-separated parts, the names,
// abbreviations and customary forms of countries and US states that the
// country part may take, and the county part read against the counties and
// ISO 3166-2 subdivisions of a catalogue entry.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "answers/answers_place.h"
#include "text/utf8_strings.h"
#include "catalogue/catalogue.h"
#include "cities/city_records.h"
#include "loaders/side_tables.h"
#include "state/load_stamp.h"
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

std::string Join(std::span<const std::string> parts, std::size_t from, std::size_t to) {
  std::size_t size = 0;
  for (std::size_t k = from; k < to; ++k) size += parts[k].size() + 2;
  std::string s;
  s.reserve(size);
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
  // Made once per entry and load: the load generation and the count of
  // entries (the personal atlas adds its entry after the load) say which
  // catalogue the labels were made from.
  struct Labels {
    CatalogueStamp stamp;
    std::vector<std::string> text;
    std::vector<char> made;
  };
  static Labels labels;
  const ZezuvState& s = State();
  if (labels.stamp.Renew(s)) {
    labels.text.assign(static_cast<std::size_t>(std::max(s.countryCount, 0)), std::string());
    labels.made.assign(labels.text.size(), 0);
  }
  const CountryEntry& c = s.countries[entry];
  auto make = [&c] {
    std::string label = Utf8From1252(c.name);
    if (c.abbrev[0] != '\0') label += " (" + Utf8From1252(c.abbrev) + ")";
    return label;
  };
  if (entry < 0 || static_cast<std::size_t>(entry) >= labels.text.size()) return make();
  const auto at = static_cast<std::size_t>(entry);
  if (labels.made[at] == 0) {
    labels.text[at] = make();
    labels.made[at] = 1;
  }
  return labels.text[at];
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
  // Each text of a key of byKey that ends before one of its blanks
  // ("korea" of "korea south"): a key joined of two sides is in byKey only
  // if its first side is one of these.
  std::unordered_set<std::string> beforeBlank;
};

// Adds to `out` each text of `key` that ends before one of its blanks.
template <typename Set>
void AddBeforeBlanks(std::string_view key, Set* out) {
  for (std::size_t at = key.find(' '); at != std::string_view::npos; at = key.find(' ', at + 1)) {
    out->emplace(key.substr(0, at));
  }
}

// A key without its blanks.
std::string Squeezed(std::string_view key) {
  std::string out;
  for (char ch : key) {
    if (ch != ' ') out += ch;
  }
  return out;
}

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
  f.beforeBlank.clear();
  for (const auto& [key, passes] : f.byKey) AddBeforeBlanks(key, &f.beforeBlank);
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
  std::string squeezed;  // the folded name without blanks ("du page" and "dupage" alike)
  std::string name;      // the stored name in UTF-8
};
// An entry's counties and, for the lookups of every reading, their numbers
// by each key (the first county of a key in catalogue order).
struct EntryCounties {
  std::vector<FoldedCounty> list;
  std::unordered_map<std::string, int> byKey, byDivision, bySqueezed;
  // Position in list + 1 by county number (0: none): the numbers are those
  // GetCountyAtIndexA gives, 0 to 32767.
  std::vector<std::uint32_t> byNumber;
};
struct FoldedCounties {
  std::uint64_t generation = 0;
  std::vector<EntryCounties> byEntry;
  std::vector<char> built;
};

// The counties of entry, selecting it when they are not read yet.
const EntryCounties& CountiesOfEntry(int entry) {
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
  EntryCounties& e = f.byEntry[static_cast<std::size_t>(entry)];
  if (f.built[static_cast<std::size_t>(entry)] == 0) {
    if (SetCountryByIndex(entry) != 1) return e;
    VisitCountiesAtIndex([&e](short number, const char* name) {
      if (number < 0) return;
      std::string key = FoldKey1252(name);
      std::string squeezed = Squeezed(key);
      const std::string utf8 = Utf8From1252(name);
      e.list.push_back(FoldedCounty{number, std::move(key), DivisionKey(utf8), std::move(squeezed), utf8});
    });
    for (std::size_t k = 0; k < e.list.size(); ++k) {
      const FoldedCounty& c = e.list[k];
      e.byKey.emplace(c.key, c.number);
      if (!c.division.empty()) e.byDivision.emplace(c.division, c.number);
      if (!c.squeezed.empty()) e.bySqueezed.emplace(c.squeezed, c.number);
      if (c.number >= 0) {
        const auto number = static_cast<std::size_t>(c.number);
        if (number >= e.byNumber.size()) e.byNumber.resize(number + 1, 0);
        if (e.byNumber[number] == 0) e.byNumber[number] = static_cast<std::uint32_t>(k + 1);  // the first of a number
      }
    }
    f.built[static_cast<std::size_t>(entry)] = 1;
  }
  return e;
}

const std::vector<FoldedCounty>& CountiesOf(int entry) { return CountiesOfEntry(entry).list; }

// The counties of every catalogue entry by their folded stored names and
// division keys, made once per load (it selects every entry in turn).
struct AllCounties {
  std::uint64_t generation = 0;
  int countries = -1;
  std::unordered_map<std::string, std::vector<EntryCounty>> byKey;
};

const AllCounties& AllCountiesNow() {
  static AllCounties all;
  const ZezuvState& s = State();
  if (all.generation == s.loadGeneration && all.countries == s.countryCount) return all;
  all = AllCounties{};
  all.generation = s.loadGeneration;
  all.countries = s.countryCount;
  for (int entry = 0; entry < s.countryCount; ++entry) {
    if (SetCountryByIndex(entry) != 1) continue;
    for (const FoldedCounty& c : CountiesOf(entry)) {
      all.byKey[c.key].push_back(EntryCounty{entry, c.number});
      if (!c.division.empty() && c.division != c.key) all.byKey[c.division].push_back(EntryCounty{entry, c.number});
    }
  }
  return all;
}

}  // namespace

bool IsOwnName(int entry, const std::string& key) {
  // The folded names and abbreviations of the entries, made once per load.
  struct Own {
    CatalogueStamp stamp;
    std::vector<std::pair<std::string, std::string>> keys;
  };
  static Own own;
  const ZezuvState& s = State();
  if (own.stamp.Renew(s)) {
    own.keys.clear();
    for (int i = 0; i < s.countryCount; ++i) {
      own.keys.emplace_back(FoldKey1252(s.countries[i].name), FoldKey1252(s.countries[i].abbrev));
    }
  }
  if (entry < 0 || static_cast<std::size_t>(entry) >= own.keys.size()) return false;
  return own.keys[static_cast<std::size_t>(entry)].first == key || own.keys[static_cast<std::size_t>(entry)].second == key;
}

namespace {

// The texts one reading has folded, with their keys: its parts are read
// against every entry the country part names, and folded at each.
struct FoldMemo {
  static constexpr int kSize = 16;
  std::pair<std::string, std::string> kept[kSize];
  int count = 0;
  int next = 0;  // the slot the next key takes once all are used
};
FoldMemo& Folds() {
  static FoldMemo memo;
  return memo;
}

// Two folded keys as the key of the texts joined by a separator (a comma
// or a blank): the fold reads each character on its own, and a separator
// between two keys is one blank, none beside an empty one.
std::string JoinKeys(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " " + b;
}

// The keys a folded country text stands for as well (kCountryForms, then
// kStateForms, in their order), by the form's key; made once.
const std::unordered_map<std::string_view, std::vector<std::string>>& OtherForms() {
  static const auto forms = [] {
    std::unordered_map<std::string_view, std::vector<std::string>> m;
    for (const auto& [form, name] : kCountryForms) m[form].emplace_back(name);
    for (const auto& [form, code] : kStateForms) m[form].push_back(FoldKey(code));
    return m;
  }();
  return forms;
}

// The texts of the keys of OtherForms that end before one of their blanks,
// as FoldedCatalogue::beforeBlank has them for the catalogue; made once.
const std::unordered_set<std::string>& FormsBeforeBlank() {
  static const auto texts = [] {
    std::unordered_set<std::string> t;
    for (const auto& [form, keys] : OtherForms()) AddBeforeBlanks(form, &t);
    return t;
  }();
  return texts;
}

// Whether the key of two sides joined by a blank ("goias bra" of "goias"
// and "bra"), either way round, can be a key of the catalogue or of
// OtherForms: a joined key is one only if its first side ends before one
// of that key's blanks. Both sides are non-empty.
bool JoinedKeyCanMatch(const std::string& before, const std::string& after) {
  const auto& catalogue = Folded().beforeBlank;
  const auto& forms = FormsBeforeBlank();
  return catalogue.count(before) != 0 || catalogue.count(after) != 0 || forms.count(before) != 0 ||
         forms.count(after) != 0;
}

}  // namespace

std::string FoldedOnce(const std::string& text) {
  if (!ReadingMemoLives()) return FoldKey(text);
  FoldMemo& memo = Folds();
  for (int k = 0; k < memo.count; ++k) {
    if (memo.kept[k].first == text) return memo.kept[k].second;
  }
  std::string key = FoldKey(text);
  auto& slot = memo.kept[memo.count < FoldMemo::kSize ? memo.count++ : memo.next++ % FoldMemo::kSize];
  slot.first = text;
  slot.second = key;
  return key;
}

void ForgetFoldedKeys() { Folds().count = Folds().next = 0; }

// Catalogue entries that a country text names, in the order of the
// library's own passes: names, abbreviations, then alternate names and
// their abbreviations; each entry once.
std::vector<int> MatchEntries(const std::string& typed, bool unitedStatesOnly) {
  const ZezuvState& s = State();
  // At most two keys as typed and, for each, a form of each table: six.
  std::string keys[6];
  std::size_t count = 0;
  const std::size_t comma = typed.find(',');
  if (comma == std::string::npos) {
    keys[count++] = FoldedOnce(typed);
  } else {
    // "Korea, South": the text as typed and its two sides turned round
    // ("South Korea"), made of the keys of the two sides.
    const std::string before = FoldedOnce(typed.substr(0, comma));
    const std::string after = FoldedOnce(Trim(std::string_view(typed).substr(comma + 1)));
    // Most such texts are a county and a country ("Goias, BRA"): no key
    // of either table is made of them, and the pre-check says so without
    // joining the keys or looking them up.
    if (!before.empty() && !after.empty() && !JoinedKeyCanMatch(before, after)) return {};
    keys[count++] = JoinKeys(before, after);
    keys[count++] = JoinKeys(after, before);
  }
  if (keys[0].empty()) return {};
  const std::size_t given = count;
  const auto& forms = OtherForms();
  for (std::size_t k = 0; k < given; ++k) {
    const auto other = forms.find(keys[k]);
    if (other == forms.end()) continue;
    for (const std::string& key : other->second) {
      if (count < std::size(keys)) keys[count++] = key;
    }
  }
  std::vector<int> out;
  auto add = [&](int entry) {
    if (entry < 0 || entry >= s.countryCount) return;
    if (unitedStatesOnly && entry >= s.usCountryCount) return;
    if (std::find(out.begin(), out.end(), entry) == out.end()) out.push_back(entry);
  };
  const FoldedCatalogue& folded = Folded();
  for (std::size_t k = 0; k < count; ++k) {
    const std::string& key = keys[k];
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
// ("County", "Co.", "Parish" ...), the same without blanks ("Du Page" for
// "DuPage"), then ISO 3166-2 codes and names.
int ResolveCounty(int entry, const std::string& typed) {
  if (SetCountryByIndex(entry) != 1) return -1;
  const int named = CountyNamed(entry, typed);
  if (named >= 0) return named;
  const std::string division = DivisionKey(typed);
  std::string code = Trim(typed);
  if (code.size() > 3 && code[2] == '-') code = code.substr(3);  // "CA-QC"
  const auto subdivisions = FindSubdivisions(entry, code, division);
  const Subdivision* best = nullptr;
  for (const Subdivision* d : subdivisions) {
    if (best == nullptr || d->level < best->level) best = d;
  }
  return best != nullptr ? best->county : -1;
}

int CountyNamed(int entry, const std::string& typed) {
  const EntryCounties& counties = CountiesOfEntry(entry);
  const std::string key = FoldedOnce(typed);
  if (const auto at = counties.byKey.find(key); at != counties.byKey.end()) return at->second;
  const std::string division = DivisionKey(typed);
  if (!division.empty()) {
    if (const auto at = counties.byDivision.find(division); at != counties.byDivision.end()) return at->second;
  }
  // The typed name without blanks, and without a county word at its end
  // ("Du Page County": "dupage").
  std::string squeezed = key;
  for (std::string_view tail : {" county", " co", " cnty", " parish"}) {
    if (squeezed.size() > tail.size() && squeezed.compare(squeezed.size() - tail.size(), tail.size(), tail) == 0) {
      squeezed.resize(squeezed.size() - tail.size());
      break;
    }
  }
  squeezed = Squeezed(squeezed);
  if (squeezed.empty()) return -1;
  const auto at = counties.bySqueezed.find(squeezed);
  return at != counties.bySqueezed.end() ? at->second : -1;
}

std::string CountyName(int entry, int number) {
  const EntryCounties& counties = CountiesOfEntry(entry);
  if (number < 0 || static_cast<std::size_t>(number) >= counties.byNumber.size()) return std::string();
  const std::uint32_t at = counties.byNumber[static_cast<std::size_t>(number)];
  return at != 0 ? counties.list[at - 1].name : std::string();
}

std::vector<EntryCounty> DivisionsNamed(const std::string& typed) {
  std::vector<EntryCounty> out;
  const std::string division = DivisionKey(typed);
  std::string code = Trim(typed);
  if (code.size() > 3 && code[2] == '-') code = code.substr(3);  // "AU-NSW"
  // A code alone is read only as typed in capitals, two letters or more:
  // "ON" is Ontario's code, "on" a word.
  bool capitals = code.size() >= 2 && code.size() <= 3;
  for (char ch : code) capitals = capitals && ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'));
  if (!capitals) code.clear();
  const ZezuvState& s = State();
  const std::vector<const Subdivision*> found = FindSubdivisions(-1, code, division);
  auto add = [&out](int entry, int county) {
    for (const EntryCounty& o : out) {
      if (o.entry == entry && o.county == county) return;
    }
    out.push_back(EntryCounty{entry, county});
  };
  // First-level divisions before the parts of one: "Victoria" is a state of
  // Australia before it is a district elsewhere; within a level, in
  // catalogue order.
  for (int level = 1; level <= 2; ++level) {
    for (int entry = 0; entry < s.countryCount; ++entry) {
      for (const Subdivision* d : found) {
        if (d->level == level && d->country == entry) add(entry, d->county);
      }
    }
  }
  // Then the counties of every entry by their stored names ("Brittany"),
  // which the side table may name otherwise ("Bretagne").
  const AllCounties& all = AllCountiesNow();
  for (const std::string& key : {FoldKey(typed), division}) {
    const auto at = all.byKey.find(key);
    if (at == all.byKey.end()) continue;
    for (const EntryCounty& ec : at->second) add(ec.entry, ec.county);
  }
  return out;
}

bool IsNumberPart(const std::string& part) {
  // Digits with blanks or hyphens ("77186", "22209-1234", "2 34"), or a
  // country letter or two before a hyphen ("D-80331", "CH-8001").
  std::size_t i = 0;
  while (i < part.size() && i < 2 && std::isalpha(static_cast<unsigned char>(part[i]))) ++i;
  if (i > 0) {
    if (i >= part.size() || part[i] != '-') return false;
    ++i;
  }
  bool digit = false;
  for (; i < part.size(); ++i) {
    const char ch = part[i];
    if (ch >= '0' && ch <= '9') {
      digit = true;
    } else if (ch != ' ' && ch != '-') {
      return false;
    }
  }
  return digit;
}

namespace {

// Words (folded) that make a part a building, street or burial ground
// before the town: "Basilique, Saint-Denis", "St Mary's Church, Lambeth".
constexpr std::string_view kBuildingWords[] = {
    "church",   "chapel",    "cathedral",  "basilica",  "basilique", "abbey",     "abbaye",   "eglise",
    "kirche",   "chiesa",    "iglesia",    "igreja",    "kerk",      "kosciol",   "chateau",  "castle",
    "schloss",  "palace",    "palais",     "hospital",  "hopital",   "infirmary", "clinic",   "klinik",
    "krankenhaus", "maternity", "cemetery", "cimetiere", "friedhof", "graveyard", "churchyard", "burial",
    "street",   "road",      "avenue",     "lane",      "rue",       "strasse",   "boulevard", "farm",
    "house",    "manor",     "plantation", "asylum",    "workhouse", "mission",   "synagogue", "temple"};

}  // namespace

bool IsBuildingPart(const std::string& part) {
  const std::string key = FoldedOnce(part);
  if (key.empty()) return false;
  // A house number before a street: "12 Rue Royale".
  if (key[0] >= '0' && key[0] <= '9' && key.find(' ') != std::string::npos) return true;
  static const std::unordered_set<std::string_view> words(std::begin(kBuildingWords), std::end(kBuildingWords));
  std::size_t i = 0;
  while (i < key.size()) {
    const std::size_t j = std::min(key.find(' ', i), key.size());
    if (words.count(std::string_view(key.data() + i, j - i)) != 0) return true;
    i = j + 1;
  }
  return false;
}

namespace {

// Folded words around a town name that say what kind of place it is or
// where it lies, not its name: "Town of Hempstead", "near Boston",
// "Salem Twp.".
constexpr std::string_view kLeadingWords[] = {"town of ", "city of ", "village of ", "township of ", "borough of ",
                                              "parish of ", "near ", "nr ", "nigh "};
constexpr std::string_view kTrailingWords[] = {" twp", " township", " town", " village", " city"};

// Abbreviations of town names in old records, folded, with the name.
constexpr std::pair<std::string_view, std::string_view> kTownForms[] = {
    {"balto", "Baltimore"},       {"phila", "Philadelphia"},  {"phil", "Philadelphia"}, {"wash", "Washington"},
    {"nyc", "New York"},          {"n y c", "New York"},      {"n y city", "New York"}, {"chgo", "Chicago"},
    {"bklyn", "Brooklyn"},        {"cinti", "Cincinnati"},    {"cin", "Cincinnati"},    {"pgh", "Pittsburgh"},
    {"pitts", "Pittsburgh"},      {"s f", "San Francisco"},   {"l a", "Los Angeles"},   {"bost", "Boston"},
    {"new orl", "New Orleans"},   {"n orleans", "New Orleans"}, {"st l", "Saint Louis"}, {"milw", "Milwaukee"},
    {"indpls", "Indianapolis"},   {"clev", "Cleveland"},      {"det", "Detroit"},       {"richm", "Richmond"}};

}  // namespace

std::vector<TownForm> TownForms(const std::string& city) {
  std::vector<TownForm> out;
  const std::string key = FoldKey(city);
  for (const auto& [form, name] : kTownForms) {
    if (key == form) out.push_back({std::string(name), "an abbreviation of " + std::string(name)});
  }
  // The words around the name: the folded key says where they end; the
  // name is cut from the typed text by its words so that its accents stay.
  auto words = [](const std::string& s) {
    std::vector<std::string> w;
    std::size_t i = 0;
    while (i < s.size()) {
      while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
      std::size_t j = i;
      while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
      if (j > i) w.push_back(s.substr(i, j - i));
      i = j;
    }
    return w;
  };
  const std::vector<std::string> typed = words(city);
  const std::string padded = key + " ";
  for (std::string_view lead : kLeadingWords) {
    if (padded.size() > lead.size() && padded.compare(0, lead.size(), lead) == 0) {
      const std::size_t drop = static_cast<std::size_t>(std::count(lead.begin(), lead.end(), ' '));
      if (typed.size() > drop) {
        std::string rest;
        for (std::size_t k = drop; k < typed.size(); ++k) rest += (rest.empty() ? "" : " ") + typed[k];
        out.push_back({rest, "\"" + Trim(std::string(lead)) + "\" left out"});
      }
      break;
    }
  }
  for (std::string_view tail : kTrailingWords) {
    if (key.size() > tail.size() && key.compare(key.size() - tail.size(), tail.size(), tail) == 0 &&
        typed.size() >= 2) {
      std::string rest;
      for (std::size_t k = 0; k + 1 < typed.size(); ++k) rest += (rest.empty() ? "" : " ") + typed[k];
      out.push_back({rest, "\"" + typed.back() + "\" left out"});
      break;
    }
  }
  return out;
}

std::vector<std::string> MetroStates(const std::string& part) {
  // "DE-MD-NJ", "IL-MO": two-letter codes joined by hyphens, in capitals.
  std::vector<std::string> codes;
  const std::string t = Trim(part);
  if (t.size() < 5 || (t.size() + 1) % 3 != 0) return {};
  for (std::size_t i = 0; i < t.size(); i += 3) {
    if (!std::isupper(static_cast<unsigned char>(t[i])) || !std::isupper(static_cast<unsigned char>(t[i + 1]))) return {};
    if (i + 2 < t.size() && t[i + 2] != '-') return {};
    codes.push_back(t.substr(i, 2));
  }
  return codes;
}

}  // namespace xel::answers
