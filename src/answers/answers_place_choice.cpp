// Choosing among the places of one name: the run of records that share it,
// the place taken (the county, then the population rank), the place's rank
// and stored names, and the other places a person may have meant.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "answers/answers_place.h"
#include "answers/answers_districts.h"
#include "text/utf8_strings.h"
#include "c_api/struct_size.h"
#include "catalogue/catalogue.h"
#include "cities/city_records.h"
#include "cities/city_search.h"
#include "cities/collation.h"
#include "common/text.h"
#include "loaders/side_tables.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "text/utf8_text.h"
#include "world/world_index.h"
#include "xelatlas_c.h"

namespace xel::answers {
namespace {

constexpr int kMaxAlternatives = 64;

// The runs of names one reading has found, by entry and key: a reading
// searches one name several times (the town part in FindCity for each
// county it tries, then Alternatives and the reading's other forms, which are mostly
// the same text). Kept only while a reading runs (ReadingMemo), when
// nothing can change the records they were read from; the load generation
// is checked as well.
struct RunMemo {
  struct Found {
    std::uint64_t generation;
    int entry;
    char key[kCityNameSize];
    NameRun run;
  };
  static constexpr int kSize = 8;
  int depth = 0;  // readings running (a reading within a reading shares the memo)
  int count = 0;
  int next = 0;   // the slot the next run takes once all are used
  Found found[kSize];
};
RunMemo& Memo() {
  static RunMemo memo;
  return memo;
}

// The run of places named like key in the selected entry: [first, last],
// or first > last when there is none.
void EqualRun(const char* key, int* first, int* last) {
  RunMemo& memo = Memo();
  const ZezuvState& s = State();
  const bool keep = memo.depth > 0 && std::strlen(key) < kCityNameSize;
  if (keep) {
    for (int k = 0; k < memo.count; ++k) {
      const RunMemo::Found& f = memo.found[k];
      if (f.generation == s.loadGeneration && f.entry == s.currentCountry && std::strcmp(f.key, key) == 0) {
        *first = f.run.first;
        *last = f.run.last;
        return;
      }
    }
  }
  FindNameRun(key, first, last);
  if (keep) {
    RunMemo::Found& f = memo.found[memo.count < RunMemo::kSize ? memo.count++ : memo.next++ % RunMemo::kSize];
    f.generation = s.loadGeneration;
    f.entry = s.currentCountry;
    std::memcpy(f.key, key, std::strlen(key) + 1);
    f.run = NameRun{*first, *last};
  }
}

// The run of a record's own name around the record itself: the records
// are sorted by that comparison, so the names equal to its own lie next to
// it, and no search of the entry is needed. A legacy-format set compares
// its search keys in another code page (MakeSearchKey), so there the run
// stays the one the search for the name finds.
NameRun RunAround(int city, const char* name) {
  NameRun run;
  if (!IsCurrentFormat()) {
    EqualRun(name, &run.first, &run.last);
    return run;
  }
  NameRunAround(city, name, &run.first, &run.last);
  return run;
}

// Writes 8-bit Windows-1252 text into a UTF-8 field, cut at a character
// boundary when it does not fit (as CopyUtf8 cuts), without a string between.
void Put1252(char* field, std::size_t size, const char* text) {
  NarrowToUtf8(field, size, text, Utf8Overflow::kCut);
}

// Whether a's rank is better than b's: known ranks first, lower first.
bool BetterRank(const Rank& a, const Rank& b) {
  if (a.rank == 0) return false;
  return b.rank == 0 || a.rank < b.rank;
}

// The place of a run to take: the best known population rank, else the
// first the data set marks as found without a county (dupFlag 0 or 1).
int ChooseInRun(int entry, const std::vector<int>& candidates) {
  if (candidates.size() == 1) return candidates.front();  // what every rule below comes to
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

// The place's rank by GeoNames population among the places named like it:
// 1 + the other places of its run that are more populous (a place's other
// names count once). The place the data set finds without a county is not
// always the most populous: a town keeps its own name against a city's
// former name. 0 when the set carries no populations.
// cityMain is MainNameOf(entry, city), which the caller has read.
int PopulationRank(int entry, int city, int cityMain, const Rank& own, const NameRun& run) {
  if (own.rank == 0 || own.population < 0) return 0;
  auto placeOf = [entry, city, cityMain](int i) {
    const int main = i == city ? cityMain : MainNameOf(entry, i);
    return main >= 0 ? main : i;
  };
  const int self = placeOf(city);
  std::vector<int> larger;
  for (int i = run.first; i <= run.last; ++i) {
    const int place = placeOf(i);
    if (place != self && FindRank(entry, i).population > own.population &&
        std::find(larger.begin(), larger.end(), place) == larger.end()) {
      larger.push_back(place);
    }
  }
  return 1 + static_cast<int>(larger.size());
}

// Records of one place count once: an other name stands for its place's
// main-name record where the set says which that is ("othernames.dat");
// records at one position are one place under several names, of which the
// fuller name is kept. None of the place itself; at most kMaxAlternatives.
std::vector<int> DistinctPlaces(int entry, int city, std::vector<int> list) {
  if (list.empty()) return {};  // no other place: nothing to tell apart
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
  if (list.empty()) return {};  // no other place: nothing to compare positions with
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

}  // namespace

ReadingMemo::ReadingMemo() { ++Memo().depth; }

ReadingMemo::~ReadingMemo() {
  RunMemo& memo = Memo();
  if (--memo.depth == 0) {
    memo.count = memo.next = 0;
    ForgetFoldedKeys();
  }
}

bool ReadingMemoLives() { return Memo().depth > 0; }

// Looks a city part up in an entry (selecting it), within a county when
// county > 0.
CityOutcome FindCity(int entry, const std::string& cityUtf8, int county) {
  CityOutcome out;
  // The name as the exports read it (FindCityA, AddToPersonalA): through the
  // same table, so a character the 8-bit text cannot hold becomes the byte
  // it became when the place was stored (a curly quote a straight one).
  // Straight into the key: a name of 64 units or more, or one that is not
  // well formed, names no place.
  char key[kCityNameSize];
  if (Utf8ToNarrow(key, sizeof key, cityUtf8.c_str()) != Utf8Result::kOk || key[0] == '\0') return out;
  if (!IsCurrentFormat()) platform::AnsiToOem(key, key);
  if (SetCountryByIndex(entry) != 1) return out;
  int first, last;
  EqualRun(key, &first, &last);
  if (first > last) return out;
  out.sameName = last - first + 1;
  // The counties of the run read through one probe of the entry (its
  // county() is ReadCountyAndFlag's county).
  CityProbe probe;
  auto countyOf = [&probe](int i) {
    probe.Read(i);
    return probe.county();
  };
  if (first == last) {
    // One place of the name: it, when it lies in the county asked for (the
    // choice below, and a qualifier's, leave one place as it is).
    if (county <= 0 || countyOf(first) == county) out.city = first;
    return out;
  }
  std::vector<int> candidates;
  candidates.reserve(static_cast<std::size_t>(last - first + 1));
  for (int i = first; i <= last; ++i) {
    // Without a county every place of the run is one: no record is read.
    if (county <= 0 || countyOf(i) == county) candidates.push_back(i);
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

// Fills a XelPlace for city of entry (selecting it); false when its record
// cannot be read.
bool FillPlace(int entry, int city, XelPlace* out, NameRun* runOut, const long long* fromIndexFile) {
  std::memset(out, 0, sizeof *out);
  out->size = sizeof *out;
  out->population = -1;
  out->mainCityIndex = -1;
  const ZezuvState& s = State();
  if (entry < 0 || entry >= s.countryCount || SetCountryByIndex(entry) != 1) return false;
  if (city < 0 || city >= s.countries[entry].cityCount) return false;
  char name[kCityNameSize];
  if (ReadCityName(city, name) < 0) return false;
  std::int32_t fields[6];
  if (!ReadCityFields(city, fields)) return false;
  // The run of the place's name, read once for its rank, its count and
  // (through *runOut) its alternatives.
  const NameRun run = RunAround(city, name);
  if (runOut != nullptr) *runOut = run;
  Put1252(out->city, sizeof out->city, name);
  const int county = fields[0] % 1000;
  char countyName[kCityNameSize];
  if (county > 0 && GetCountyNameForCountry(entry, county, countyName) == 1) {
    Put1252(out->county, sizeof out->county, countyName);
  }
  Put1252(out->country, sizeof out->country, s.countries[entry].name);
  Put1252(out->countryAbbreviation, sizeof out->countryAbbreviation, s.countries[entry].abbrev);
  out->countryIndex = entry;
  out->cityIndex = city;
  for (int i = 0; i < 6; ++i) out->fields[i] = fields[i];
  out->latitude = fields[1];
  out->longitude = -fields[2];  // CityFields count west positive
  out->countyNumber = county;
  const Rank r = FindRank(entry, city);
  out->mainCityIndex = MainNameOf(entry, city);
  out->populationRank = PopulationRank(entry, city, out->mainCityIndex, r, run);
  out->population = r.population;
  // Places named like it, itself included, its own districts not.
  out->sameNameCount = run.first > run.last ? 1 : run.last - run.first + 1 - OwnDistrictCount(city, run.first, run.last);
  // The ranks table holds only places that share a name; the world index
  // file of the set holds every place's population.
  if (out->population < 0) {
    out->population = fromIndexFile != nullptr ? (*fromIndexFile > 0 ? *fromIndexFile : -1)
                                               : world::PopulationFromIndexFile(entry, out->mainCityIndex >= 0 ? out->mainCityIndex : city);
  }
  char mainName[kCityNameSize];
  if (out->mainCityIndex >= 0 && SetCountryByIndex(entry) == 1 && ReadCityName(out->mainCityIndex, mainName) >= 0) {
    Put1252(out->mainName, sizeof out->mainName, mainName);
  } else {
    out->mainCityIndex = -1;
  }
  return true;
}

// Alternatives of a place: the other places of its name in its entry, by
// rank, each place once. "Of its name" is equality under the name
// comparison the searches use (a parenthesised qualifier ends a name, so
// "Frankfurt (Oder)" and a record "Frankfurt" share one); a longer name that
// merely begins with it (Chicago Heights for Chicago) is another place's
// name, not this one's, and is not listed.
std::vector<int> Alternatives(int entry, int city, const NameRun* known) {
  if (SetCountryByIndex(entry) != 1) return {};
  NameRun run;
  if (known != nullptr) {
    run = *known;  // FillPlace read the place's record and searched its name
  } else {
    char name[kCityNameSize];
    if (ReadCityName(city, name) < 0) return {};
    EqualRun(name, &run.first, &run.last);
  }
  std::vector<int> same;
  if (run.last > run.first) same.reserve(static_cast<std::size_t>(run.last - run.first));  // the run but the place
  for (int i = run.first; i <= run.last; ++i) {
    // The place's own districts ("Zürich (Kreis 11)") are parts of it, not
    // other places of its name (answers_districts.h).
    if (i != city && !IsOwnDistrict(city, i)) same.push_back(i);
  }
  std::stable_sort(same.begin(), same.end(),
                   [&](int a, int b) { return BetterRank(FindRank(entry, a), FindRank(entry, b)); });
  return DistinctPlaces(entry, city, std::move(same));
}

CountyPlaces PlacesOfCounty(int entry, int county) {
  CountyPlaces out;
  if (county <= 0 || SetCountryByIndex(entry) != 1) return out;
  std::vector<int> members;
  std::vector<std::int32_t> zones;
  const int count = GetCityCount();
  for (int i = 0; i < count; ++i) {
    int c = 0, flag = 0;
    ReadCountyAndFlag(i, &c, &flag);
    if (c != county) continue;
    // A place's other names count once: its main-name record stands for it.
    if (MainNameOf(entry, i) >= 0) continue;
    members.push_back(i);
    std::int32_t fields[6];
    if (ReadCityFields(i, fields) && std::find(zones.begin(), zones.end(), fields[4]) == zones.end()) {
      zones.push_back(fields[4]);
    }
  }
  out.places = static_cast<int>(members.size());
  out.zones = static_cast<int>(zones.size());
  // The most populous by the set's populations: the ranks side table holds
  // those of names that several places share, the world index every
  // place's; without either the rank rule of a run of one name
  // (ChooseInRun) decides.
  std::vector<long long> population(members.size(), -1);
  for (std::size_t k = 0; k < members.size(); ++k) {
    population[k] = FindRank(entry, members[k]).population;
    const long long indexed = world::PopulationFromIndexFile(entry, members[k]);
    if (indexed > population[k]) population[k] = indexed;
  }
  if (SetCountryByIndex(entry) != 1) return out;
  long long best = -1;
  for (std::size_t k = 0; k < members.size(); ++k) {
    if (population[k] > best) best = population[k], out.city = members[k];
  }
  out.population = best;
  if (out.city < 0) out.city = ChooseInRun(entry, members);
  return out;
}

long long PlacePopulation(int entry, int city) {
  const int main = MainNameOf(entry, city);
  const int place = main >= 0 ? main : city;
  long long population = FindRank(entry, place).population;
  if (population < 0) population = FindRank(entry, city).population;
  if (population >= 0) return population;
  return world::PopulationFromIndexFile(entry, place);
}

}  // namespace xel::answers

using namespace xel::answers;

int XELATLAS_CALL xel_place_at(int countryIndex, int cityIndex, XelPlace* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  XelPlace place{};
  int result;
  try {
    if (xel::State().countryCount == 0) {
      result = XEL_NO_DATA_SET;
    } else {
      result = FillPlace(countryIndex, cityIndex, &place) ? 0 : XEL_UNKNOWN;
    }
  } catch (const std::bad_alloc&) {
    result = XEL_OUT_OF_MEMORY;
  }
  // A failure leaves the place empty, its mainCityIndex -1 and its population unknown.
  if (result != 0) {
    std::memset(&place, 0, sizeof place);
    place.population = -1;
    place.mainCityIndex = -1;
  }
  xel::c_api::Deliver(place, out, size);
  return result;
}

int XELATLAS_CALL xel_place_alternatives(int countryIndex, int cityIndex, XelPlace* out, int capacity) {
  if (capacity < 0 || (capacity > 0 && !xel::c_api::SizeAccepted(out))) return XEL_OUT_OF_RANGE;
  const unsigned int stride = capacity > 0 ? xel::c_api::CallerSize(out) : 0;
  try {
    const xel::ZezuvState& s = xel::State();
    if (s.countryCount == 0) return XEL_NO_DATA_SET;
    if (countryIndex < 0 || countryIndex >= s.countryCount || cityIndex < 0 ||
        cityIndex >= s.countries[countryIndex].cityCount) {
      return XEL_UNKNOWN;
    }
    const std::vector<int> list = Alternatives(countryIndex, cityIndex);
    XelPlace place;
    for (int k = 0; k < capacity && k < static_cast<int>(list.size()); ++k) {
      FillPlace(countryIndex, list[k], &place);
      xel::c_api::Deliver(place, xel::c_api::Element(out, stride, k), stride);
    }
    return static_cast<int>(list.size());
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
}
