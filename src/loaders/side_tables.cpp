#include "loaders/side_tables.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>

#include "answers/answers_text.h"
#include "common/paths.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"

namespace xel::answers {
namespace {

// What the tables were read for: answers use them only while the same data
// set is loaded (another SetPaths frees these blocks and makes new ones; the
// catalogue count is no mark, as the personal atlas may add an entry).
struct Owner {
  const void* timeIndex = nullptr;
  const void* changeTimes = nullptr;
  int changeCount = 0;
  bool operator==(const Owner&) const = default;
};

Owner CurrentOwner() {
  const ZezuvState& s = State();
  return Owner{s.timeIndex.get(), s.changeTimes.get(), s.changeCount};
}

struct Tables {
  Owner owner;
  std::vector<ZoneName> zones;
  std::map<std::string, std::vector<AbbreviationEra>> eras;  // by canonical zone, by start
  std::unordered_map<long long, Rank> ranks;                  // by country * 2^32 + city
  std::vector<Subdivision> subdivisions;
  // "othernames.dat": per catalogue entry a range of (other name, main
  // name) city-index pairs, sorted by the other name's index.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> otherNames;
  std::unordered_map<int, std::pair<std::size_t, std::size_t>> otherNameRange;  // entry -> first, count
  int abbreviationRows = 0;
};

// The one copy of the tables, replaced by each load. Separate from the
// library state because that state knows nothing of the answers layer.
std::unique_ptr<Tables>& Current() {
  static std::unique_ptr<Tables> tables;
  return tables;
}

// Where the loaded data set's tables are, remembered by the loader: the
// tables are read on the first answer that needs them, so loading a data set
// costs no time or memory for hosts that never use the answers layer.
struct PendingLoad {
  Owner owner;
  std::string directory;
  bool waiting = false;
};

PendingLoad& Pending() {
  static PendingLoad pending;
  return pending;
}

void ReadSideTables(const std::string& directory);

const Tables* Live() {
  if (State().countryCount == 0) return nullptr;
  const Owner owner = CurrentOwner();
  const auto& t = Current();
  if (!t || !(t->owner == owner)) {
    PendingLoad& p = Pending();
    if (!p.waiting || !(p.owner == owner)) return nullptr;
    p.waiting = false;
    ReadSideTables(p.directory);
  }
  if (!t || !(t->owner == owner)) return nullptr;
  return t.get();
}

// Reads a whole table file; false when it is missing, empty or too long.
bool ReadFile(const char* directory, const char* name, std::string* text) {
  platform::FileHandle f(OpenDataFile(directory, name));
  if (!f) return false;
  const std::int64_t size = platform::Size(f.get());
  if (size <= 0 || size > kMaxTableBytes) return false;
  text->resize(static_cast<std::size_t>(size));
  if (!platform::Seek(f.get(), 0)) return false;
  return platform::Read(f.get(), text->data(), text->size()) == text->size();
}

// Splits a line into tab-separated fields; false when the count differs
// or a field is empty or too long.
bool SplitFields(std::string_view line, std::size_t count, std::vector<std::string_view>* fields) {
  fields->clear();
  std::size_t i = 0;
  while (fields->size() < count) {
    std::size_t j = line.find('\t', i);
    if (j == std::string_view::npos) j = line.size();
    const std::string_view f = line.substr(i, j - i);
    if (f.empty() || f.size() > kMaxFieldBytes) return false;
    fields->push_back(f);
    if (j == line.size()) break;
    i = j + 1;
  }
  return fields->size() == count && i <= line.size() && line.find('\t', i) == std::string_view::npos;
}

bool ParseInt(std::string_view text, long long low, long long high, long long* value) {
  if (text.empty() || text.size() > 20) return false;
  char buffer[24];
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(buffer, &end, 10);
  if (errno != 0 || end != buffer + text.size() || v < low || v > high) return false;
  *value = v;
  return true;
}

// Calls row(fields) for every line after a valid header of this kind and
// revision; false when the header does not fit (the table is then left out).
template <typename Row>
bool ForEachRow(const std::string& text, const char* kind, std::size_t count, Row row) {
  const std::size_t headerEnd = text.find('\n');
  if (headerEnd == std::string::npos) return false;
  const std::string expected = std::string("xelatlas ") + kind + " 1 " + State().revisionDate;
  if (std::string_view(text).substr(0, headerEnd) != expected) return false;
  std::vector<std::string_view> fields;
  for (std::size_t i = headerEnd + 1; i < text.size();) {
    std::size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    const std::string_view line(text.data() + i, j - i);
    // A damaged line is passed over; the others still count.
    if (IsUtf8(line) && SplitFields(line, count, &fields)) row(fields);
    i = j + 1;
  }
  return true;
}

void ReadZones(const char* directory, Tables* t) {
  std::string text;
  if (!ReadFile(directory, "xelzones.txt", &text)) return;
  const int countries = State().countryCount;
  ForEachRow(text, "zones", 6, [&](const std::vector<std::string_view>& f) {
    long long zone, code, country, uses;
    if (!ParseInt(f[0], -32768, 32767, &zone) || !ParseInt(f[1], -32768, 32767, &code) ||
        !ParseInt(f[2], 0, countries - 1, &country) || !ParseInt(f[5], 1, 1LL << 30, &uses)) {
      return;
    }
    t->zones.push_back(ZoneName{static_cast<int>(zone), static_cast<int>(code), static_cast<int>(country),
                                std::string(f[3]), std::string(f[4]), static_cast<int>(uses)});
  });
}

void ReadAbbreviations(const char* directory, Tables* t) {
  std::string text;
  if (!ReadFile(directory, "xelabbr.txt", &text)) return;
  ForEachRow(text, "abbreviations", 4, [&](const std::vector<std::string_view>& f) {
    long long start, offset;
    if (!ParseInt(f[1], -(1LL << 40), 1LL << 40, &start) || !ParseInt(f[2], -86400, 86400, &offset) ||
        f[3].size() > 15) {
      return;
    }
    t->eras[std::string(f[0])].push_back(AbbreviationEra{start, static_cast<int>(offset), std::string(f[3])});
    ++t->abbreviationRows;
  });
  for (auto& [zone, list] : t->eras) {
    std::stable_sort(list.begin(), list.end(),
                     [](const AbbreviationEra& a, const AbbreviationEra& b) { return a.start < b.start; });
  }
}

long long RankKey(int country, int city) { return (static_cast<long long>(country) << 32) + city; }

void ReadRanks(const char* directory, Tables* t) {
  std::string text;
  if (!ReadFile(directory, "xelrank.txt", &text)) return;
  const int countries = State().countryCount;
  ForEachRow(text, "ranks", 4, [&](const std::vector<std::string_view>& f) {
    long long country, city, rank, population;
    if (!ParseInt(f[0], 0, countries - 1, &country) || !ParseInt(f[1], 0, 1LL << 30, &city) ||
        !ParseInt(f[2], 1, 1LL << 30, &rank) || !ParseInt(f[3], 0, 1LL << 40, &population)) {
      return;
    }
    t->ranks[RankKey(static_cast<int>(country), static_cast<int>(city))] =
        Rank{static_cast<int>(rank), population};
  });
}

void ReadSubdivisions(const char* directory, Tables* t) {
  std::string text;
  if (!ReadFile(directory, "xelsubd.txt", &text)) return;
  const int countries = State().countryCount;
  ForEachRow(text, "subdivisions", 5, [&](const std::vector<std::string_view>& f) {
    long long country, county, level;
    if (!ParseInt(f[0], 0, countries - 1, &country) || !ParseInt(f[1], 1, 32767, &county) ||
        !ParseInt(f[4], 1, 2, &level) || f[2].size() > 8) {
      return;
    }
    Subdivision d;
    d.country = static_cast<int>(country);
    d.county = static_cast<int>(county);
    for (char c : f[2]) d.code.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    d.name = std::string(f[3]);
    d.key = DivisionKey(d.name);
    d.level = static_cast<int>(level);
    t->subdivisions.push_back(std::move(d));
  });
}

std::uint32_t Le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// "othernames.dat" of a data set whose other names are city records of
// their own: "XELOTH1\0", a directory count D, D records (catalogue index
// uint16, 2 bytes of 0, first pair uint32, pair count uint32), then the
// pairs (other name's city index, main name's city index; uint32 each).
// Any record out of range leaves the whole file out.
void ReadOtherNames(const char* directory, Tables* t) {
  std::string text;
  if (!ReadFile(directory, "othernames.dat", &text)) return;
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size < 12 || std::memcmp(b, "XELOTH1\0", 8) != 0) return;
  const std::uint32_t records = Le32(b + 8);
  if (records > static_cast<std::uint32_t>(kMaxCountries) || 12 + 12ull * records > size) return;
  const std::size_t pairsAt = 12 + 12 * static_cast<std::size_t>(records);
  if ((size - pairsAt) % 8 != 0) return;
  const std::size_t pairCount = (size - pairsAt) / 8;
  const ZezuvState& s = State();
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(pairCount);
  for (std::size_t k = 0; k < pairCount; ++k) pairs[k] = {Le32(b + pairsAt + 8 * k), Le32(b + pairsAt + 8 * k + 4)};
  std::unordered_map<int, std::pair<std::size_t, std::size_t>> ranges;
  for (std::uint32_t r = 0; r < records; ++r) {
    const unsigned char* d = b + 12 + 12 * static_cast<std::size_t>(r);
    const int entry = d[0] | d[1] << 8;
    const std::uint32_t first = Le32(d + 4), count = Le32(d + 8);
    if (entry >= s.countryCount || first > pairCount || count > pairCount - first) return;
    const auto cities = static_cast<std::uint32_t>(s.countries[entry].cityCount);
    for (std::size_t k = first; k < first + count; ++k) {
      if (pairs[k].first >= cities || pairs[k].second >= cities) return;
    }
    std::sort(pairs.begin() + static_cast<long>(first), pairs.begin() + static_cast<long>(first + count));
    ranges[entry] = {first, count};
  }
  t->otherNames = std::move(pairs);
  t->otherNameRange = std::move(ranges);
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

namespace {

void ReadSideTables(const std::string& directoryText) {
  auto& current = Current();
  current.reset();
  try {
    const char* directory = directoryText.c_str();
    auto t = std::make_unique<Tables>();
    t->owner = CurrentOwner();
    ReadZones(directory, t.get());
    ReadAbbreviations(directory, t.get());
    ReadRanks(directory, t.get());
    ReadSubdivisions(directory, t.get());
    ReadOtherNames(directory, t.get());
    current = std::move(t);
  } catch (const std::bad_alloc&) {
    current.reset();  // no memory: the answers do without the tables
  }
}

}  // namespace

void LoadSideTables(const char* directory) {
  Current().reset();
  PendingLoad& p = Pending();
  p.waiting = false;
  try {
    p.directory = directory;
    p.owner = CurrentOwner();
    p.waiting = true;
  } catch (const std::bad_alloc&) {
    // no memory for the folder's name: the answers do without the tables
  }
}

SideTableCounts CountSideTables() {
  SideTableCounts c;
  if (const Tables* t = Live()) {
    c.zones = static_cast<int>(t->zones.size());
    c.abbreviations = t->abbreviationRows;
    c.ranks = static_cast<int>(t->ranks.size());
    c.subdivisions = static_cast<int>(t->subdivisions.size());
    c.otherNames = static_cast<int>(t->otherNames.size());
  }
  return c;
}

const ZoneName* FindZoneName(int zone, int code, int country) {
  const Tables* t = Live();
  if (t == nullptr) return nullptr;
  const ZoneName* own = nullptr;
  const ZoneName* any = nullptr;
  for (const ZoneName& z : t->zones) {
    if (z.zone != zone || z.code != code) continue;
    if (z.country == country && (own == nullptr || z.uses > own->uses)) own = &z;
    if (any == nullptr || z.uses > any->uses) any = &z;
  }
  return own != nullptr ? own : any;
}

const ZoneName* FindZoneByName(std::string_view name) {
  const Tables* t = Live();
  if (t == nullptr) return nullptr;
  const ZoneName* best = nullptr;
  for (const ZoneName& z : t->zones) {
    if (!EqualsNoCase(z.shown, name) && !EqualsNoCase(z.canonical, name)) continue;
    if (best == nullptr || z.uses > best->uses) best = &z;
  }
  return best;
}

std::string FindAbbreviation(const std::string& canonical, long long utc, int offset) {
  constexpr int kTolerance = 120;
  const Tables* t = Live();
  if (t == nullptr) return std::string();
  const auto it = t->eras.find(canonical);
  if (it == t->eras.end()) return std::string();
  const auto& list = it->second;
  // The era in force: the latest start at or before the moment.
  long long eraStart = 0;
  bool found = false;
  for (const AbbreviationEra& e : list) {
    if (e.start > utc) break;
    eraStart = e.start;
    found = true;
  }
  if (!found) return std::string();
  const AbbreviationEra* best = nullptr;
  for (const AbbreviationEra& e : list) {
    if (e.start != eraStart) continue;
    const int d = std::abs(e.offset - offset);
    if (d <= kTolerance && (best == nullptr || d < std::abs(best->offset - offset))) best = &e;
  }
  return best != nullptr ? best->abbreviation : std::string();
}

int MainNameOf(int country, int city) {
  const Tables* t = Live();
  if (t == nullptr || city < 0) return -1;
  const auto range = t->otherNameRange.find(country);
  if (range == t->otherNameRange.end()) return -1;
  const auto first = t->otherNames.begin() + static_cast<long>(range->second.first);
  const auto last = first + static_cast<long>(range->second.second);
  const auto it = std::lower_bound(first, last, std::make_pair(static_cast<std::uint32_t>(city), std::uint32_t{0}));
  if (it == last || it->first != static_cast<std::uint32_t>(city)) return -1;
  return static_cast<int>(it->second);
}

Rank FindRank(int country, int city) {
  const Tables* t = Live();
  if (t == nullptr) return Rank{};
  const auto it = t->ranks.find(RankKey(country, city));
  return it == t->ranks.end() ? Rank{} : it->second;
}

std::vector<const Subdivision*> FindSubdivisions(int country, std::string_view code, std::string_view key) {
  std::vector<const Subdivision*> out;
  const Tables* t = Live();
  if (t == nullptr) return out;
  for (const Subdivision& d : t->subdivisions) {
    if (d.country != country) continue;
    if ((!code.empty() && EqualsNoCase(d.code, code)) || (!key.empty() && d.key == key)) out.push_back(&d);
  }
  return out;
}

}  // namespace xel::answers
