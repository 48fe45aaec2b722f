#include "loaders/side_tables.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>

#include "text/utf8_strings.h"
#include "common/paths.h"
#include "answers/clock_notes.h"
#include "common/text.h"
#include "formats/clock_notes_format.h"
#include "formats/other_names_format.h"
#include "formats/regions_format.h"
#include "formats/side_table_format.h"
#include "platform/platform.h"
#include "state/side_table_data.h"
#include "state/zezuv_state.h"
#include "text/utf8_text.h"
#include "timezones/jurisdictions.h"

namespace xel::answers {
namespace {

namespace format = xel::side_table_format;
using Tables = SideTableData;

// The file name of each SideTableFile.
constexpr const char* kFileNames[kSideTableFiles] = {format::kZones.fileName, format::kAbbreviations.fileName,
                                                     format::kRanks.fileName, format::kSubdivisions.fileName,
                                                     other_names_format::kFileName, format::kJurisdictions.fileName,
                                                     clock_notes_format::kCertainty.fileName,
                                                     clock_notes_format::kEras.fileName};

void ParseSideTables(Tables* t);

// The tables of the loaded set, parsed on the first call after the load;
// null when no set with tables is loaded. Tables opened for an earlier load
// are never served (a new load replaces them and frees the old ones).
const Tables* Live() {
  ZezuvState& s = State();
  if (s.countryCount == 0) return nullptr;
  Tables* t = s.sideTables.get();
  if (t == nullptr || t->generation != s.loadGeneration) return nullptr;
  if (!t->parsed) {
    t->parsed = true;
    ParseSideTables(t);
  }
  return t;
}

bool ReadFile(platform::File* f, std::string* text) { return ReadTableFile(f, format::kMaxTableBytes, text); }

// True when text is well-formed UTF-8 without a zero byte (ASCII without
// one at once: most lines are).
bool IsUtf8Line(std::string_view text) {
  bool ascii = true;
  for (const char c : text) {
    if (c == '\0') return false;
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  }
  return ascii || IsValidUtf8(std::string(text).c_str());
}

// A line without the carriage return of a CRLF line end: each line is
// taken on its own, so a file may mix LF and CRLF lines.
std::string_view WithoutCarriageReturn(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Splits a line into tab-separated fields; false when the count differs
// or a field is empty, too long or holds a control character.
bool SplitFields(std::string_view line, std::size_t count, std::vector<std::string_view>* fields) {
  fields->clear();
  std::size_t i = 0;
  while (fields->size() < count) {
    std::size_t j = line.find('\t', i);
    if (j == std::string_view::npos) j = line.size();
    const std::string_view f = line.substr(i, j - i);
    if (f.empty() || f.size() > format::kMaxFieldBytes || HasControlCharacter(f.data(), f.size())) return false;
    fields->push_back(f);
    if (j == line.size()) break;
    i = j + 1;
  }
  return fields->size() == count && i <= line.size() && line.find('\t', i) == std::string_view::npos;
}

// Calls row(fields) for every line after a valid header of this table and
// revision; false when the header does not fit (the table is then left out).
template <typename Row>
bool ForEachRow(const std::string& text, const format::Table& table, Row row) {
  const std::size_t count = table.fields;
  const std::size_t headerEnd = text.find('\n');
  if (headerEnd == std::string::npos) return false;
  const std::string expected = std::string(format::kHeaderWord) + ' ' + table.kind + ' ' +
                               std::to_string(format::kVersion) + ' ' + State().revisionDate;
  if (WithoutCarriageReturn(std::string_view(text).substr(0, headerEnd)) != expected) return false;
  std::vector<std::string_view> fields;
  for (std::size_t i = headerEnd + 1; i < text.size();) {
    std::size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    const std::string_view line = WithoutCarriageReturn(std::string_view(text.data() + i, j - i));
    // A damaged line is passed over; the others still count.
    if (IsUtf8Line(line) && SplitFields(line, count, &fields)) row(fields);
    i = j + 1;
  }
  return true;
}

void ReadZones(platform::File* file, Tables* t) {
  std::string text;
  if (!ReadFile(file, &text)) return;
  const int countries = State().countryCount;
  ForEachRow(text, format::kZones, [&](const std::vector<std::string_view>& f) {
    long long zone, code, country, uses;
    if (!ParseDecimal(f[0], -32768, 32767, &zone) || !ParseDecimal(f[1], -32768, 32767, &code) ||
        !ParseDecimal(f[2], 0, countries - 1, &country) || !ParseDecimal(f[5], 1, 1LL << 30, &uses)) {
      return;
    }
    t->zones.push_back(ZoneName{static_cast<int>(zone), static_cast<int>(code), static_cast<int>(country),
                                std::string(f[3]), std::string(f[4]), static_cast<int>(uses)});
  });
}

void ReadAbbreviations(platform::File* file, Tables* t) {
  std::string text;
  if (!ReadFile(file, &text)) return;
  ForEachRow(text, format::kAbbreviations, [&](const std::vector<std::string_view>& f) {
    long long start, offset;
    if (!ParseDecimal(f[1], -(1LL << 40), 1LL << 40, &start) || !ParseDecimal(f[2], -86400, 86400, &offset) ||
        f[3].size() > format::kMaxAbbreviationBytes) {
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

void ReadRanks(platform::File* file, Tables* t) {
  std::string text;
  if (!ReadFile(file, &text)) return;
  const int countries = State().countryCount;
  t->ranks.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
  ForEachRow(text, format::kRanks, [&](const std::vector<std::string_view>& f) {
    long long country, city, rank, population;
    if (!ParseDecimal(f[0], 0, countries - 1, &country) || !ParseDecimal(f[1], 0, 1LL << 30, &city) ||
        !ParseDecimal(f[2], 1, 1LL << 30, &rank) || !ParseDecimal(f[3], 0, 1LL << 40, &population)) {
      return;
    }
    t->ranks[RankKey(static_cast<int>(country), static_cast<int>(city))] =
        Rank{static_cast<int>(rank), population};
  });
}

void ReadSubdivisions(platform::File* file, Tables* t) {
  std::string text;
  if (!ReadFile(file, &text)) return;
  const int countries = State().countryCount;
  ForEachRow(text, format::kSubdivisions, [&](const std::vector<std::string_view>& f) {
    long long country, county, level;
    if (!ParseDecimal(f[0], 0, countries - 1, &country) || !ParseDecimal(f[1], 1, 32767, &county) ||
        !ParseDecimal(f[4], 1, 2, &level) || f[2].size() > format::kMaxCodeBytes) {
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

// "othernames.dat" (formats/other_names_format.h). Any record out of range
// leaves the whole file out.
void ReadOtherNames(platform::File* file, Tables* t) {
  namespace other = other_names_format;
  constexpr std::size_t kHeader = other::kHeaderSize, kRecord = other::kDirectoryRecordSize, kPair = other::kPairSize;
  std::string text;
  if (!ReadFile(file, &text)) return;
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  if (size < kHeader || std::memcmp(b, other::kMagic, other::kMagicSize) != 0) return;
  // The file names record indexes of one build of the set: one of another
  // revision would name other places, so it is left out whole.
  char revision[other::kRevisionSize] = {};
  const char* loaded = State().revisionDate;
  for (std::size_t i = 0; i < other::kRevisionSize && loaded[i] != '\0'; ++i) revision[i] = loaded[i];
  if (revision[0] == '\0' || std::memcmp(b + other::kRevisionAt, revision, other::kRevisionSize) != 0) return;
  const std::uint32_t records = Le32(b + other::kCountAt);
  if (records > static_cast<std::uint32_t>(kMaxCountries) || kHeader + std::uint64_t{kRecord} * records > size) return;
  const std::size_t pairsAt = kHeader + kRecord * static_cast<std::size_t>(records);
  if ((size - pairsAt) % kPair != 0) return;
  const std::size_t pairCount = (size - pairsAt) / kPair;
  const ZezuvState& s = State();
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs(pairCount);
  for (std::size_t k = 0; k < pairCount; ++k) {
    pairs[k] = {Le32(b + pairsAt + kPair * k), Le32(b + pairsAt + kPair * k + 4)};
  }
  std::unordered_map<int, std::pair<std::size_t, std::size_t>> ranges;
  for (std::uint32_t r = 0; r < records; ++r) {
    const unsigned char* d = b + kHeader + kRecord * static_cast<std::size_t>(r);
    const int entry = d[0] | d[1] << 8;
    const std::uint32_t first = Le32(d + 4), count = Le32(d + 8);
    if (entry >= s.countryCount || first > pairCount || count > pairCount - first) return;
    const auto cities = static_cast<std::uint32_t>(s.countries[entry].cityCount);
    for (std::size_t k = first; k < first + count; ++k) {
      if (pairs[k].first >= cities || pairs[k].second >= cities) return;
    }
    // The builder writes them in order; another writer may not.
    const auto from = pairs.begin() + static_cast<long>(first), to = from + static_cast<long>(count);
    if (!std::is_sorted(from, to)) std::sort(from, to);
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

// The zone rows by (zone, code) and each row's abbreviation eras: derived
// once per parse, inside the tables they derive from. Without memory the
// index stays empty and the rows are scanned.
void IndexZones(Tables* t) {
  try {
    t->zonesByPair.resize(t->zones.size());
    for (std::size_t i = 0; i < t->zones.size(); ++i) t->zonesByPair[i] = static_cast<std::uint32_t>(i);
    std::stable_sort(t->zonesByPair.begin(), t->zonesByPair.end(), [&](std::uint32_t a, std::uint32_t b) {
      const ZoneName &x = t->zones[a], &y = t->zones[b];
      return x.zone != y.zone ? x.zone < y.zone : x.code < y.code;
    });
  } catch (const std::bad_alloc&) {
    t->zonesByPair = {};
  }
  for (ZoneName& z : t->zones) {
    const auto it = t->eras.find(z.canonical);
    z.eras = it != t->eras.end() ? &it->second : nullptr;
  }
}

// Parses every open table into t and closes the files. Without memory every
// table is left out, and the answers do without them.
void ParseSideTables(Tables* t) {
  using Reader = void (*)(platform::File*, Tables*);
  constexpr Reader kReaders[kSideTableFiles] = {ReadZones,      ReadAbbreviations,     ReadRanks,          ReadSubdivisions,
                                                ReadOtherNames, ReadJurisdictionTable, ReadCertaintyRules, ReadClockEras};
  try {
    for (int k = 0; k < kSideTableFiles; ++k) kReaders[k](t->files[k].get(), t);
  } catch (const std::bad_alloc&) {
    t->zones = {};
    t->eras = {};
    t->abbreviationRows = 0;
    t->ranks = {};
    t->subdivisions = {};
    t->otherNames = {};
    t->otherNameRange = {};
    t->jurisdictions = {};
    t->clockNotes = {};
  }
  for (auto& f : t->files) f.reset();
  IndexZones(t);
}

}  // namespace

void LoadSideTables(const char* directory) {
  ZezuvState& s = State();
  s.sideTables.reset();
  auto t = std::unique_ptr<Tables>(new (std::nothrow) Tables);
  if (t == nullptr) return;  // no memory: the answers do without the tables
  t->generation = s.loadGeneration;
  for (int k = 0; k < kSideTableFiles; ++k) t->files[k].reset(OpenDataFile(directory, kFileNames[k]));
  t->regions.file.reset(OpenDataFile(directory, regions_format::kRegions.fileName));
  s.sideTables = std::move(t);
}

const SideTableData* LiveSideTables() { return Live(); }

bool ReadTableFile(platform::File* f, std::int64_t limit, std::string* text) {
  if (f == nullptr) return false;
  const std::int64_t size = platform::Size(f);
  if (size <= 0 || size > limit) return false;
  text->resize(static_cast<std::size_t>(size));
  if (!platform::Seek(f, 0)) return false;
  return platform::Read(f, text->data(), text->size()) == text->size();
}

bool HasAbbreviations() {
  const Tables* t = Live();
  return t != nullptr && t->abbreviationRows > 0;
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
  // The rows of the pair in row order: the first of the most used wins.
  const auto consider = [&](const ZoneName& z) {
    if (z.country == country && (own == nullptr || z.uses > own->uses)) own = &z;
    if (any == nullptr || z.uses > any->uses) any = &z;
  };
  if (t->zonesByPair.size() == t->zones.size()) {
    const auto first = std::lower_bound(t->zonesByPair.begin(), t->zonesByPair.end(), 0u, [&](std::uint32_t i, unsigned) {
      const ZoneName& z = t->zones[i];
      return z.zone != zone ? z.zone < zone : z.code < code;
    });
    for (auto it = first; it != t->zonesByPair.end(); ++it) {
      const ZoneName& z = t->zones[*it];
      if (z.zone != zone || z.code != code) break;
      consider(z);
    }
  } else {
    for (const ZoneName& z : t->zones) {
      if (z.zone == zone && z.code == code) consider(z);
    }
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

namespace {

// The abbreviation of the era in force at utc (the latest start at or
// before it) for the offset, matched within two minutes, the closest first.
std::string AbbreviationIn(const std::vector<AbbreviationEra>& list, long long utc, int offset) {
  constexpr int kTolerance = 120;
  const auto byStart = [](const AbbreviationEra& e, long long at) { return e.start < at; };
  const auto after = std::upper_bound(list.begin(), list.end(), utc,
                                      [](long long at, const AbbreviationEra& e) { return at < e.start; });
  if (after == list.begin()) return std::string();
  const long long eraStart = (after - 1)->start;
  const AbbreviationEra* best = nullptr;
  for (auto it = std::lower_bound(list.begin(), after, eraStart, byStart); it != after; ++it) {
    const int d = std::abs(it->offset - offset);
    if (d <= kTolerance && (best == nullptr || d < std::abs(best->offset - offset))) best = &*it;
  }
  return best != nullptr ? best->abbreviation : std::string();
}

}  // namespace

std::string FindAbbreviation(const std::string& canonical, long long utc, int offset) {
  const Tables* t = Live();
  if (t == nullptr) return std::string();
  const auto it = t->eras.find(canonical);
  if (it == t->eras.end()) return std::string();
  return AbbreviationIn(it->second, utc, offset);
}

std::string FindAbbreviation(const ZoneName& zone, long long utc, int offset) {
  const Tables* t = Live();
  if (t == nullptr || zone.eras == nullptr) return std::string();
  return AbbreviationIn(*zone.eras, utc, offset);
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

const std::pair<std::uint32_t, std::uint32_t>* OtherNamePairs(int country, std::size_t* count) {
  *count = 0;
  const Tables* t = Live();
  if (t == nullptr) return nullptr;
  const auto range = t->otherNameRange.find(country);
  if (range == t->otherNameRange.end() || range->second.second == 0) return nullptr;
  *count = range->second.second;
  return t->otherNames.data() + range->second.first;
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
    if (country >= 0 && d.country != country) continue;
    if ((!code.empty() && EqualsNoCase(d.code, code)) || (!key.empty() && d.key == key)) out.push_back(&d);
  }
  return out;
}

}  // namespace xel::answers
