// Exact search by name in the selected country, and FindCityA, which takes a
// "city, county, country" text apart and looks the place up.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "catalogue/catalogue.h"
#include "cities/city_records.h"
#include "cities/city_search.h"
#include "cities/collation.h"
#include "cities/name_prefixes.h"
#include "common/text.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace xel {
namespace {

// Results of FindCityA.
enum FindCityResult : int {
  kFindNoCity = -1,
  kFindNoCountry = -2,
  kFindNoPersonalAtlas = -3,
  kFindNoCounty = -4,
  kFindNoDataSet = -5,
};

// FindCityA's work buffer: the whole text is cut to 255 bytes.
constexpr std::size_t kWorkBufferSize = 256;

// Outcome of the binary search over the selected country's cities.
struct SearchHit {
  int index;     // the hit, or -1
  int insertAt;  // where the key would go when there is no hit
};

// Copies name into a 64-byte search key (cut at 63 bytes), converted to the
// OEM code page when the data set stores its names that way.
void MakeSearchKey(const char* name, char key[kCityNameSize]) {
  CopyText(key, kCityNameSize, name);
  if (!IsCurrentFormat()) platform::AnsiToOem(key, key);
}

int SelectedCityCount() {
  const ZezuvState& s = State();
  return s.countries[s.currentCountry].cityCount;
}

// Entries with fewer cities are searched without a SearchTop: their
// searches are short, and the memory is kept for the large ones.
constexpr int kSearchTopFrom = 128;

// Fills node `node` of top and the nodes below it with the names the search
// of the range lo .. hi meets, as BinarySearchCity would read them.
void FillSearchTop(SearchTop* top, int node, int lo, int hi, CityProbe* probe, char* names) {
  if (node >= kSearchTopNodes || lo > hi) return;
  const int mid = lo + (hi - lo) / 2;
  if (probe->Read(mid) < 0) {
    top->nameAt[node] = kSearchTopUnreadable;  // the search ends here: nothing below is reached
    top->offsetAt[node] = probe->offset();
    return;
  }
  top->nameAt[node] = static_cast<std::int16_t>(top->namesSize);
  top->offsetAt[node] = probe->offset();
  const std::size_t length = std::strlen(probe->name());
  std::memcpy(names + top->namesSize, probe->name(), length + 1);
  top->namesSize += static_cast<std::int32_t>(length + 1);
  FillSearchTop(top, 2 * node + 1, lo, mid - 1, probe, names);
  FillSearchTop(top, 2 * node + 2, mid + 1, hi, probe, names);
}

// The SearchTop of the selected entry, built on first use; null when the
// entry is not a current-format file entry, is small, or memory is short.
const SearchTop* SelectedSearchTop(CityProbe* probe) {
  ZezuvState& s = State();
  const CountryEntry* entry = SelectedCountry();
  if (entry == nullptr || !probe->direct() || entry->cityCount < kSearchTopFrom) return nullptr;
  if (s.searchTops == nullptr) {
    s.searchTops.reset(new (std::nothrow) std::unique_ptr<SearchTop>[kMaxCountries]);
    if (s.searchTops == nullptr) return nullptr;
  }
  std::unique_ptr<SearchTop>& slot = s.searchTops[s.currentCountry];
  if (slot != nullptr) {
    const SearchTop& t = *slot;
    if (t.cityTableOffset == entry->cityTableOffset && t.cityCount == entry->cityCount &&
        t.readable == probe->readable() && t.fileKind == entry->fileKind) {
      return slot.get();
    }
    slot.reset();  // built for other fields: built again
  }
  std::unique_ptr<SearchTop> top(new (std::nothrow) SearchTop{});
  // Every node's name with its NUL: at most 64 bytes each.
  char names[kSearchTopNodes * kCityNameSize];
  if (top == nullptr) return nullptr;
  top->cityTableOffset = entry->cityTableOffset;
  top->cityCount = entry->cityCount;
  top->readable = probe->readable();
  top->fileKind = entry->fileKind;
  for (std::int16_t& at : top->nameAt) at = kSearchTopNone;
  CityProbe fromFile;
  fromFile.OffsetsFromFile();
  FillSearchTop(top.get(), 0, 0, entry->cityCount - 1, &fromFile, names);
  top->names.reset(new (std::nothrow) char[static_cast<std::size_t>(top->namesSize > 0 ? top->namesSize : 1)]);
  if (top->names == nullptr) return nullptr;
  std::memcpy(top->names.get(), names, static_cast<std::size_t>(top->namesSize));
  slot = std::move(top);
  return slot.get();
}

// Binary search of key among the selected country's cities through probe,
// which then holds the last city read (the hit, when there is one). A
// record that cannot be read ends the search as a miss, insertion index at
// lo. The first probes compare with the names the entry's SearchTop keeps
// for them, when it has one.
SearchHit BinarySearchCity(const PreparedKey& key, CityProbe* probe) {
  // With the entry's name prefixes a probe whose prefix differs from the
  // key's is decided by them (the names compare as the prefixes do); an
  // equal one reads the record and compares the names. The midpoints are
  // those of the search below.
  if (const NamePrefixes* names = SelectedNamePrefixes(*probe)) {
    const std::uint32_t* prefixes = names->prefixes.get();
    const std::uint32_t wanted = key.Prefix();
    int lo = 0;
    int hi = names->cityCount - 1;
    int mid = 0;
    int c = 0;
    while (lo <= hi) {
      mid = lo + (hi - lo) / 2;
      const std::uint32_t at = prefixes[mid];
      if (wanted != at) {
        c = wanted < at ? -1 : 1;
      } else {
        if (probe->Read(mid) < 0) return {-1, lo};
        c = key.Compare(probe->name());
        if (c == 0) return {mid, 0};
      }
      if (c < 0) {
        hi = mid - 1;
      } else {
        lo = mid + 1;
      }
    }
    return {-1, c > 0 ? mid + 1 : mid};
  }
  const SearchTop* top = SelectedSearchTop(probe);
  int node = 0;
  int lo = 0;
  int hi = SelectedCityCount() - 1;
  int mid = 0;
  int c = 0;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2;
    if (top != nullptr && node < kSearchTopNodes && top->nameAt[node] != kSearchTopNone &&
        probe->SameOffset(mid, top->offsetAt[node])) {
      if (top->nameAt[node] == kSearchTopUnreadable) return {-1, lo};
      c = key.Compare(top->names.get() + top->nameAt[node]);
      // A hit is read for its county and flag (it was read once already).
      if (c == 0) return probe->Read(mid) < 0 ? SearchHit{-1, lo} : SearchHit{mid, 0};
      node = c < 0 ? 2 * node + 1 : 2 * node + 2;
    } else {
      top = nullptr;
      if (probe->Read(mid) < 0) return {-1, lo};
      c = key.Compare(probe->name());
      if (c == 0) return {mid, 0};
    }
    if (c < 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  return {-1, c > 0 ? mid + 1 : mid};
}

// True when city `index` has the key's name; *acceptable then says whether it
// may be chosen for countyNumber (its county when one is given, else a
// dupFlag of 0 or 1).
// A city whose name prefix differs from the key's has another name: it is
// not read.
bool SameNameAndAcceptable(CityProbe* probe, const NamePrefixes* names, int index, const PreparedKey& key,
                           int countyNumber, bool* acceptable) {
  if (names != nullptr && index >= 0 && index < names->cityCount && names->prefixes[index] != key.Prefix()) {
    return false;
  }
  if (probe->Read(index) < 0 || key.Compare(probe->name()) != 0) return false;
  *acceptable = countyNumber != 0 ? probe->county() == countyNumber : probe->flag() <= 1;
  return true;
}

// Removes the blanks at the end of text[0 .. end) and terminates it there.
void CutBefore(char* text, std::size_t end) {
  while (end > 0 && text[end - 1] == ' ') --end;
  text[end] = '\0';
}

const char* SkipBlanks(const char* text) {
  while (*text == ' ') ++text;
  return text;
}

// Position of the last comma in text[0 .. end), or -1.
long LastCommaBefore(const char* text, std::size_t end) {
  for (std::size_t i = end; i > 0; --i) {
    if (text[i - 1] == ',') return static_cast<long>(i - 1);
  }
  return -1;
}

bool PersonalAtlasLoaded() {
  const ZezuvState& s = State();
  return s.countryCount > 0 && s.countries[s.countryCount - 1].fileKind == kPersonalAtlas;
}

}  // namespace

namespace {

// The run around index of the names that compare equal to key (prepared),
// read through probe: a neighbour whose collation prefix differs from the
// key's is not read.
void WidenRun(const PreparedKey& prepared, int index, CityProbe* probe, int* first, int* last) {
  const NamePrefixes* names = SelectedNamePrefixes(*probe);
  auto sameName = [&](int i) {
    if (names != nullptr && i >= 0 && i < names->cityCount && names->prefixes[i] != prepared.Prefix()) return false;
    return probe->Read(i) >= 0 && prepared.Compare(probe->name()) == 0;
  };
  int lo = index, hi = index;
  while (lo > 0 && sameName(lo - 1)) --lo;
  const int count = SelectedCityCount();
  while (hi + 1 < count && sameName(hi + 1)) ++hi;
  *first = lo;
  *last = hi;
}

}  // namespace

void FindNameRun(const char* key, int* first, int* last) {
  *first = 0;
  *last = -1;
  if (State().currentCountry < 0 || key == nullptr) return;
  // The search key as GetIndexOfCityA makes it; the neighbours compared
  // with key as given, as a scan of ReadCityName and CompareNames does.
  char searchKey[kCityNameSize];
  MakeSearchKey(key, searchKey);
  CityProbe probe;
  const PreparedKey prepared(key);
  // The search key is key itself unless the set stores its names in the
  // OEM code page: then it is prepared on its own.
  const bool same = std::strcmp(searchKey, key) == 0;
  const SearchHit hit = same ? BinarySearchCity(prepared, &probe) : BinarySearchCity(PreparedKey(searchKey), &probe);
  if (hit.index < 0) return;
  WidenRun(prepared, hit.index, &probe, first, last);
}

void NameRunAround(int city, const char* name, int* first, int* last) {
  *first = 0;
  *last = -1;
  if (State().currentCountry < 0 || name == nullptr || city < 0 || city >= SelectedCityCount()) return;
  CityProbe probe;
  WidenRun(PreparedKey(name), city, &probe, first, last);
}

}  // namespace xel

using namespace xel;

// Stores the host's choice of country abbreviations in FindCityA's results.
void SetReturnAbbreviations(int value) { State().returnAbbreviations = value; }

// Stores the host's choice of keeping the dupFlag in FindCityA's county field.
void SetDupReturnFlag(int value) { State().dupReturnFlag = value; }

// Index of a city named `name` in the selected country (whichever of equal
// names the search meets first); -1 with *insertAt the insertion index when
// none, -2 when no country is selected (*insertAt 0).
int GetIndexOfCityA(const char* name, int* insertAt) {
  int scratch = 0;
  if (insertAt == nullptr) insertAt = &scratch;
  *insertAt = 0;
  if (State().currentCountry < 0) return -2;
  char key[kCityNameSize];
  MakeSearchKey(name != nullptr ? name : "", key);
  CityProbe probe;
  SearchHit hit = BinarySearchCity(PreparedKey(key), &probe);
  if (hit.index < 0) *insertAt = hit.insertAt;
  return hit.index;
}

// Index of the city named `name` in county countyNumber (0: the first with
// dupFlag 0 or 1, else the lowest of the name) of the selected country; -1
// when none, with *insertAt the insertion index or the first of the equal
// names (untouched when no country is selected).
int GetIndexOfCityInCountyA(const char* name, int countyNumber, int* insertAt) {
  int scratch = 0;
  if (insertAt == nullptr) insertAt = &scratch;
  if (State().currentCountry < 0) return -1;
  char key[kCityNameSize];
  MakeSearchKey(name != nullptr ? name : "", key);
  CityProbe probe;
  const PreparedKey prepared(key);
  SearchHit hit = BinarySearchCity(prepared, &probe);
  if (hit.index < 0) {
    *insertAt = hit.insertAt;
    return -1;
  }
  const int m = hit.index;
  bool acceptable = false;
  // The hit was the last record read, so its county and flag are at hand.
  if (countyNumber != 0 ? probe.county() == countyNumber : probe.flag() <= 1) return m;

  const NamePrefixes* names = SelectedNamePrefixes(probe);
  int first = m;
  for (int i = m - 1; i >= 0 && SameNameAndAcceptable(&probe, names, i, prepared, countyNumber, &acceptable); --i) {
    if (acceptable) return i;
    first = i;
  }
  const int count = SelectedCityCount();
  for (int i = m + 1; i < count && SameNameAndAcceptable(&probe, names, i, prepared, countyNumber, &acceptable);
       ++i) {
    if (acceptable) return i;
  }
  *insertAt = first;
  return countyNumber != 0 ? -1 : first;
}

// Looks up a "city, county, country" text (or a bare city in the personal
// atlas): the city's index with its CityFields, the searched city text and the
// county and country as the catalogue spells them; a negative code otherwise,
// with the outputs the steps before the failure wrote (all empty after -2, -3
// and -5; only the country after -4; city, typed county and country after -1).
//
// The text is cut to 255 bytes and the city part to 63 bytes (the search key);
// the county and country parts that match a catalogue name are no longer than
// those names, and every output is written with its buffer's bound.
//
// A null output is served by a scratch buffer of this call, so a host that
// does not want one of the answers cannot make the library write through null.
int FindCityA(const char* text, char* city, char* county, char* country, int* fields) {
  char cityScratch[kCityNameSize];
  char countyScratch[kCityNameSize];
  char countryScratch[kCityNameSize];
  int fieldsScratch[6];
  if (text == nullptr) text = "";
  if (city == nullptr) city = cityScratch;
  if (county == nullptr) county = countyScratch;
  if (country == nullptr) country = countryScratch;
  if (fields == nullptr) fields = fieldsScratch;
  ZezuvState& s = State();
  city[0] = '\0';
  county[0] = '\0';
  country[0] = '\0';
  if (s.countryCount <= 0) return kFindNoDataSet;
  fields[5] = 0;

  char work[kWorkBufferSize];
  CopyText(work, sizeof work, text);
  TrimTrailingBlanks(work);
  std::size_t end = std::strlen(work);

  // Country part: after the last comma, or after the one before it for a
  // country name that holds a comma itself; no comma means the personal atlas.
  long c1 = LastCommaBefore(work, end);
  if (c1 < 0) {
    if (!PersonalAtlasLoaded()) return kFindNoPersonalAtlas;
    s.currentCountry = s.countryCount - 1;
    CopyText(city, kCityNameSize, work);
    CopyText(country, kCountryNameSize, s.countries[s.currentCountry].name);
  } else {
    long cut = c1;
    const char* countryText = SkipBlanks(work + c1 + 1);
    // Selected as SetCountryByNameA selects, but the city offsets are read
    // from the file as the search needs them instead of copied whole.
    if (SelectCountryByNameForSearch(countryText) < 0) {
      long c0 = LastCommaBefore(work, static_cast<std::size_t>(c1));
      if (c0 < 0) return kFindNoCountry;
      countryText = SkipBlanks(work + c0 + 1);
      if (SelectCountryByNameForSearch(countryText) < 0) return kFindNoCountry;
      cut = c0;
    }
    CopyText(country, kCountryNameSize, countryText);
    CutBefore(work, static_cast<std::size_t>(cut));
  }

  // County part: after the last comma, or after the one before it for a
  // county name that holds a comma; an unknown county with no comma before
  // it stays part of the city text.
  int countyNumber = 0;
  // The name the county number gives, when the walk by name already proved it.
  char numberName[kCityNameSize];
  bool numberNameKnown = false;
  end = std::strlen(work);
  long k1 = LastCommaBefore(work, end);
  if (k1 >= 0) {
    long cut = k1;
    const char* countyText = SkipBlanks(work + k1 + 1);
    int n = CountyNumberFromName(countyText, numberName, &numberNameKnown);
    if (n < 0) {
      long k0 = LastCommaBefore(work, static_cast<std::size_t>(k1));
      if (k0 >= 0) {
        countyText = SkipBlanks(work + k0 + 1);
        n = CountyNumberFromName(countyText, numberName, &numberNameKnown);
        if (n < 0) return kFindNoCounty;
        cut = k0;
      }
    }
    if (n >= 0) {
      countyNumber = n;
      CopyText(county, kCityNameSize, countyText);
      CutBefore(work, static_cast<std::size_t>(cut));
    }
  }

  CopyText(city, kCityNameSize, work);
  fields[5] = s.currentCountry;

  int insertAt = 0;
  int index = GetIndexOfCityInCountyA(city, countyNumber, &insertAt);
  if (index < 0) return kFindNoCity;

  // A record whose name reads but whose fields do not is not an answer.
  if (GetDataFields(index, fields) < 0) return kFindNoCity;
  if (countyNumber != 0 && s.dupReturnFlag == 0) fields[0] %= 1000;

  const CountryEntry& entry = s.countries[s.currentCountry];
  CopyText(country, kCountryNameSize, s.returnAbbreviations != 0 ? entry.abbrev : entry.name);

  int c = fields[0] % 1000;
  if (c > 0) {
    county[0] = '\0';
    if (numberNameKnown && c == countyNumber) {
      CopyText(county, kCityNameSize, numberName);
    } else {
      GetCountyNameFromNumberA(county, c);
    }
  }
  return index;
}
