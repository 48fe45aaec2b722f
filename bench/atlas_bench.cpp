// Benchmarks of the calls hosts make in tight loops, side by side with what a
// host developer would use instead, on the same places and moments drawn at
// random with a fixed seed:
//   - Hinnant's date/tz (system tzdata): local time to offset in the place's
//     IANA zone, the peer of XELtimechangelookupA;
//   - abseil (system tzdata): absl::TimeZone::At(absl::CivilSecond) in the
//     same zone at the same moment, the second peer of XELtimechangelookupA;
//   - SQLite: a file-backed table of the places with an index on the folded
//     "city, county, country" text and one prepared statement, the peer of
//     FindCityA;
//   - a sorted in-memory array of the folded texts searched with
//     std::lower_bound, the in-memory floor of FindCityA.
//
//   xelatlas_bench [--data DIR | --synthetic] [--smoke] [Google Benchmark flags]
//   xelatlas_bench [--data DIR | --synthetic] --loop NAME [--loop-count N]
//
// The data set is --data, else $XELATLAS_BENCH_DATA, else the open-data set
// of scripts/build_dataset.sh (tools/builder/cache/dataset), else (and with
// --synthetic) a synthetic set written into a temporary folder. Every set
// must hold "places.tsv" (catalogue index, city index, IANA zone, query
// text) beside its files.
// --smoke runs every benchmark once on a small synthetic set.
// --loop runs one workload N times (default 100000) in RunLoop and nothing
// else, for counting instructions: valgrind --tool=callgrind
// --toggle-collect='*RunLoop*' xelatlas_bench --loop lookup gives the
// instructions of N calls, which, unlike times, do not depend on what else
// the machine runs. NAME is one of the names --loop list prints.
#include <absl/time/civil_time.h>
#include <absl/time/time.h>
#include <benchmark/benchmark.h>
#include <date/tz.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cities/collation.h"
#include "cities/name_prefixes.h"
#include "state/zezuv_state.h"
#include "synthetic_set.h"
#include "timezones/time_stretches.h"
#include "timezones/time_tables.h"
#include "xelatlas.h"
#include "xelatlas_c.h"

namespace {

constexpr unsigned kSeed = 20261216;

struct Place {
  int country = 0;
  int city = 0;
  std::string zoneName;  // IANA zone, empty when unknown
  std::string query;     // "city, county, country" in Windows-1252
};

// What a lookup answers besides the index: CityFields 0-4.
struct Payload {
  int fields[5];
};

struct Moment {
  short year, month, day, hour, minute;
  short zone, timeTableCode;
  const date::time_zone* tz;
  absl::TimeZone absl;
};

struct CityRef {
  int country;
  int city;
  std::string name;
};

// Process memory from the kernel's own accounting, in kB (-1 unknown).
struct Memory {
  long rss = -1, anonymous = -1, privateDirty = -1, privateClean = -1;
};

Memory ReadMemory() {
  Memory m;
  std::ifstream in("/proc/self/smaps_rollup");
  std::string line;
  while (std::getline(in, line)) {
    char key[64];
    long value = 0;
    if (std::sscanf(line.c_str(), "%63s %ld", key, &value) != 2) continue;
    const std::string_view k(key);
    if (k == "Rss:") m.rss = value;
    if (k == "Anonymous:") m.anonymous = value;
    if (k == "Private_Dirty:") m.privateDirty = value;
    if (k == "Private_Clean:") m.privateClean = value;
  }
  return m;
}

std::string Fold(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(xel::ansiFoldTable[static_cast<unsigned char>(c)]);
  return out;
}

// Folds text into a caller's buffer (what a host does per lookup).
std::size_t FoldInto(const std::string& text, char* out, std::size_t size) {
  std::size_t n = std::min(text.size(), size - 1);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>(xel::ansiFoldTable[static_cast<unsigned char>(text[i])]);
  out[n] = '\0';
  return n;
}

struct World {
  std::string dataDir;      // POSIX folder of the data set
  std::string personalDir;  // an empty folder: no personal atlas
  std::string label;
  std::vector<Place> places;
  std::vector<Payload> payload;  // per place, as GetDataFields reads it

  Memory beforeLoad, afterLoad;
  double indexKb = 0;  // heap of the indexes the library builds at load or on first use
  double firstLoadMs = 0;
  // The lookup's stretches prepared by the first lookups of the samples:
  // the time those first lookups took, pairs, stretches and heap.
  double stretchPrepareMs = 0;
  int stretchPairs = 0;
  long stretchCount = 0;
  double stretchKb = 0;
  // The first search of an entry makes its name prefixes (as the sorted
  // array and SQLite are built before they are timed): the time one pass
  // over the samples took when made, and their heap.
  double firstSearchesMs = 0;
  double prefixKb = 0;
  Memory beforeSqlite, afterSqlite, beforeArray, afterArray;

  std::vector<std::string> hits;    // query texts of existing places
  std::vector<std::string> grouped; // the same texts ordered by country
  std::vector<std::string> misses;  // the same texts with a changed city name
  std::vector<CityRef> cities;      // sorted by country
  std::vector<CityRef> changes;     // random order
  std::vector<std::string> soundex;
  std::vector<Moment> moments;        // local moments 1900-2100
  std::vector<Moment> recentMoments;  // local moments 2000-2030

  sqlite3* db = nullptr;
  sqlite3_stmt* lookup = nullptr;
  std::vector<std::pair<std::string, int>> sorted;  // folded query, place
};

World* g = nullptr;

std::string MakeTempDir(const char* tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string("xelbench-") + tag + "-XXXXXX")).string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return buf.data();
}

bool HasDataSet(const std::string& dir) {
  namespace fs = std::filesystem;
  return fs::exists(fs::path(dir) / "xelua.dat") && fs::exists(fs::path(dir) / "xelia.dat") &&
         fs::exists(fs::path(dir) / "places.tsv");
}

bool LoadPlaces(World* w) {
  std::ifstream in(w->dataDir + "/places.tsv", std::ios::binary);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::size_t a = line.find('\t');
    std::size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    std::size_t c = b == std::string::npos ? b : line.find('\t', b + 1);
    if (c == std::string::npos) continue;
    Place p;
    p.country = std::atoi(line.substr(0, a).c_str());
    p.city = std::atoi(line.substr(a + 1, b - a - 1).c_str());
    p.zoneName = line.substr(b + 1, c - b - 1);
    p.query = line.substr(c + 1);
    if (!p.query.empty() && p.query.back() == '\r') p.query.pop_back();
    w->places.push_back(std::move(p));
  }
  return !w->places.empty();
}

// Reads every place's CityFields through the library, country by country.
void ReadPayloads(World* w) {
  w->payload.assign(w->places.size(), Payload{});
  std::vector<std::size_t> order(w->places.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return w->places[a].country < w->places[b].country; });
  for (std::size_t i : order) {
    const Place& p = w->places[i];
    int fields[6] = {};
    if (SetCountryByIndex(p.country) == 1 && GetDataFields(p.city, fields) == 0) {
      std::memcpy(w->payload[i].fields, fields, sizeof w->payload[i].fields);
    }
  }
}

std::string CityName(const Place& p) {
  char name[128] = {};
  SetCountryByIndex(p.country);
  GetCityAtIndexA(name, p.city, "");
  return name;
}

// The query with one letter of its city part changed, or empty.
std::string MakeMiss(const std::string& query, std::mt19937* rng) {
  std::size_t comma = query.find(',');
  std::size_t cityLength = comma == std::string::npos ? query.size() : comma;
  if (cityLength < 3) return {};
  std::size_t at = std::uniform_int_distribution<std::size_t>(1, cityLength - 1)(*rng);
  std::string miss = query;
  miss[at] = miss[at] == 'q' ? 'x' : 'q';
  return miss;
}

// Random local moments from fromYear to toYear at random places whose IANA
// zone both peers know (loaded here, so that no lookup below pays for it).
void DrawMoments(World* w, int fromYear, int toYear, int count, std::mt19937* rng, std::vector<Moment>* out) {
  struct Zone {
    const date::time_zone* tz = nullptr;
    absl::TimeZone absl;
  };
  std::map<std::string, Zone> zones;
  const std::size_t n = w->places.size();
  for (int tries = 0; static_cast<int>(out->size()) < count && tries < count * 10; ++tries) {
    const std::size_t i = std::uniform_int_distribution<std::size_t>(0, n - 1)(*rng);
    const Place& p = w->places[i];
    if (p.zoneName.empty()) continue;
    auto found = zones.find(p.zoneName);
    if (found == zones.end()) {
      Zone z;
      try {
        z.tz = date::locate_zone(p.zoneName);
      } catch (const std::exception&) {
        z.tz = nullptr;
      }
      if (!absl::LoadTimeZone(p.zoneName, &z.absl)) z.tz = nullptr;
      found = zones.emplace(p.zoneName, z).first;
    }
    if (found->second.tz == nullptr) continue;
    Moment m;
    m.year = static_cast<short>(std::uniform_int_distribution<int>(fromYear, toYear)(*rng));
    m.month = static_cast<short>(std::uniform_int_distribution<int>(1, 12)(*rng));
    m.day = static_cast<short>(std::uniform_int_distribution<int>(1, 28)(*rng));
    m.hour = static_cast<short>(std::uniform_int_distribution<int>(0, 23)(*rng));
    m.minute = static_cast<short>(std::uniform_int_distribution<int>(0, 59)(*rng));
    m.zone = static_cast<short>(w->payload[i].fields[4]);
    m.timeTableCode = static_cast<short>(w->payload[i].fields[3]);
    m.tz = found->second.tz;
    m.absl = found->second.absl;
    out->push_back(m);
  }
  // date/tz reads each zone's file on its first use; that is not what is timed.
  for (const Moment& m : *out) {
    (void)m.tz->get_info(date::local_days{date::year{2000} / 1 / 1});
    (void)m.absl.At(absl::CivilSecond(2000, 1, 1, 0, 0, 0));
  }
}

// Heap the library's indexes hold once the samples have used them: the run
// ends of the time tables, the city-name prefixes of the entries searched,
// the catalogue's name index, the county-name and county-number index and
// the names of the first probes of searches without prefixes (built on the
// first lookups, so not in the load's memory figures; the lookup's
// stretches are reported apart, stretch_kB).
double IndexKilobytes() {
  const xel::ZezuvState& s = xel::State();
  double bytes = 0;
  if (s.changeRunEnds != nullptr) bytes += 4.0 * s.changeRunEndsCount;
  bytes += static_cast<double>(xel::NamePrefixBytes());
  bytes += sizeof(xel::CatalogueSlot) * static_cast<double>(s.catalogueIndexSize);
  if (s.countyIndex != nullptr) {
    for (int i = 0; i < s.countyIndexRangeCount; ++i) {
      bytes += sizeof(xel::CountySlot) * static_cast<double>(s.countyIndexRanges[i].slotCount);
      bytes += sizeof(std::int32_t) * static_cast<double>(s.countyIndexRanges[i].numberSlotCount);
    }
  }
  if (s.searchTops != nullptr) {
    bytes += sizeof(std::unique_ptr<xel::SearchTop>) * static_cast<double>(xel::kMaxCountries);
    for (int i = 0; i < xel::kMaxCountries; ++i) {
      if (s.searchTops[i] != nullptr) bytes += sizeof(xel::SearchTop) + static_cast<double>(s.searchTops[i]->namesSize);
    }
  }
  return bytes / 1024;
}

void DrawSamples(World* w, bool smoke) {
  std::mt19937 rng(kSeed);
  const std::size_t n = w->places.size();
  auto any = [&] { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
  const int lookups = smoke ? 16 : 4096;

  char city[64], county[64], country[64];
  int fields[6];
  std::vector<std::size_t> hitPlaces;
  while (static_cast<int>(hitPlaces.size()) < lookups) hitPlaces.push_back(any());
  for (std::size_t i : hitPlaces) w->hits.push_back(w->places[i].query);
  std::stable_sort(hitPlaces.begin(), hitPlaces.end(),
                   [&](std::size_t a, std::size_t b) { return w->places[a].country < w->places[b].country; });
  for (std::size_t i : hitPlaces) w->grouped.push_back(w->places[i].query);
  for (int tries = 0; static_cast<int>(w->misses.size()) < lookups && tries < lookups * 10; ++tries) {
    std::string miss = MakeMiss(w->places[any()].query, &rng);
    if (!miss.empty() && FindCityA(miss.c_str(), city, county, country, fields) == -1) w->misses.push_back(miss);
  }

  for (int i = 0; i < lookups; ++i) {
    const Place& p = w->places[any()];
    w->cities.push_back({p.country, p.city, CityName(p)});
  }
  std::stable_sort(w->cities.begin(), w->cities.end(),
                   [](const CityRef& a, const CityRef& b) { return a.country < b.country; });
  for (int i = 0; i < (smoke ? 8 : 1024); ++i) {
    const Place& p = w->places[any()];
    w->changes.push_back({p.country, p.city, {}});
  }
  for (int i = 0; i < (smoke ? 4 : 256); ++i) {
    const Place& p = w->places[any()];
    char name[64], abbrev[16];
    GetCountryAtIndexA(name, abbrev, p.country);
    w->soundex.push_back(CityName(p) + " | " + name);
  }

  DrawMoments(w, 1900, 2100, lookups, &rng, &w->moments);
  DrawMoments(w, 2000, 2030, lookups, &rng, &w->recentMoments);
}

void Check(int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s: %s\n", what, g->db ? sqlite3_errmsg(g->db) : "");
    std::exit(2);
  }
}

// The places in a file-backed table with an index on the folded text.
void BuildSqlite(World* w, const std::string& folder) {
  const std::string path = folder + "/places.sqlite";
  Check(sqlite3_open(path.c_str(), &w->db), "open");
  Check(sqlite3_exec(w->db,
                     "CREATE TABLE place(key TEXT NOT NULL, country INT, city INT, county INT, latitude INT,"
                     " longitude INT, code INT, zone INT);"
                     "BEGIN;",
                     nullptr, nullptr, nullptr),
        "create");
  sqlite3_stmt* insert = nullptr;
  Check(sqlite3_prepare_v2(w->db, "INSERT INTO place VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", -1, &insert, nullptr),
        "prepare insert");
  for (std::size_t i = 0; i < w->places.size(); ++i) {
    const Place& p = w->places[i];
    const std::string key = Fold(p.query);
    sqlite3_bind_text(insert, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, p.country);
    sqlite3_bind_int(insert, 3, p.city);
    for (int f = 0; f < 5; ++f) sqlite3_bind_int(insert, 4 + f, w->payload[i].fields[f]);
    Check(sqlite3_step(insert), "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Check(sqlite3_exec(w->db, "COMMIT; CREATE INDEX place_key ON place(key);", nullptr, nullptr, nullptr), "index");
  // A fresh connection, as a host that opens its database at start.
  sqlite3_close(w->db);
  Check(sqlite3_open_v2(path.c_str(), &w->db, SQLITE_OPEN_READONLY, nullptr), "reopen");
  Check(sqlite3_prepare_v2(w->db,
                           "SELECT city, county, latitude, longitude, code, zone FROM place WHERE key = ?1 LIMIT 1",
                           -1, &w->lookup, nullptr),
        "prepare lookup");
  sqlite3_stmt* plan = nullptr;
  Check(sqlite3_prepare_v2(w->db, "EXPLAIN QUERY PLAN SELECT city FROM place WHERE key = 'X' LIMIT 1", -1, &plan,
                           nullptr),
        "plan");
  while (sqlite3_step(plan) == SQLITE_ROW) {
    std::fprintf(stderr, "sqlite plan: %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
  }
  sqlite3_finalize(plan);
}

void BuildSortedArray(World* w) {
  w->sorted.reserve(w->places.size());
  for (std::size_t i = 0; i < w->places.size(); ++i) w->sorted.emplace_back(Fold(w->places[i].query), static_cast<int>(i));
  std::stable_sort(w->sorted.begin(), w->sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

// ---- the library ----------------------------------------------------------

// One call of each kind, the same in the timed loops and in RunLoop.
void FindCityOnce(const std::string& text) {
  char city[64], county[64], country[64];
  int fields[6];
  benchmark::DoNotOptimize(FindCityA(text.c_str(), city, county, country, fields));
  benchmark::DoNotOptimize(fields);
}

void LookupOnce(const Moment& m) {
  short zone, clock, marker;
  char abbreviation[8];
  benchmark::DoNotOptimize(XELtimechangelookupA(m.month, m.day, m.year, m.hour, m.minute, m.zone, m.timeTableCode,
                                                &zone, &clock, &marker, abbreviation));
  benchmark::DoNotOptimize(zone);
  benchmark::DoNotOptimize(abbreviation);
}

// The reading of a wall time (whether it occurred once, twice or never,
// the offset and UTC moment of each reading, the IANA abbreviation), as
// batch asks for it, at longitude 0 and without a catalogue entry.
void LocalTimeOnce(const Moment& m) {
  XelLocalTime t{};
  t.size = sizeof t;
  benchmark::DoNotOptimize(xel_local_time_seconds(m.zone, m.timeTableCode, 0, -1, m.year, m.month, m.day, m.hour,
                                                  m.minute, 0, XEL_FOLD_LIBRARY, &t));
  benchmark::DoNotOptimize(t);
}

void BM_LocalTime(benchmark::State& state, const std::vector<Moment>* moments) {
  std::size_t i = 0;
  for (auto _ : state) LocalTimeOnce((*moments)[i++ % moments->size()]);
}

void BM_FindCityA(benchmark::State& state, const std::vector<std::string>* texts) {
  std::size_t i = 0;
  for (auto _ : state) FindCityOnce((*texts)[i++ % texts->size()]);
}

void BM_GetIndexOfCityA(benchmark::State& state) {
  std::size_t i = 0;
  int insertAt = 0;
  for (auto _ : state) {
    const CityRef& c = g->cities[i++ % g->cities.size()];
    SetCountryByIndex(c.country);
    benchmark::DoNotOptimize(GetIndexOfCityA(c.name.c_str(), &insertAt));
  }
}

void BM_GetDataFields(benchmark::State& state) {
  std::size_t i = 0;
  int fields[6];
  for (auto _ : state) {
    const CityRef& c = g->cities[i++ % g->cities.size()];
    SetCountryByIndex(c.country);
    benchmark::DoNotOptimize(GetDataFields(c.city, fields));
    benchmark::DoNotOptimize(fields);
  }
}

// One soundex search to exhaustion: the number of matches.
long SoundexOnce(const std::string& text) {
  char city[64], county[64];
  long matches = 0;
  short id = SoundexFirstCityA(text.c_str(), city, county);
  if (id > 0) {
    ++matches;
    while (SoundexNextCityA(id, city, county) == 1) ++matches;
    SoundexClose(id);
  }
  benchmark::DoNotOptimize(county);
  return matches;
}

void BM_Soundex(benchmark::State& state) {
  std::size_t i = 0;
  long matches = 0;
  for (auto _ : state) matches += SoundexOnce(g->soundex[i++ % g->soundex.size()]);
  state.counters["matches_per_search"] = benchmark::Counter(static_cast<double>(matches) / state.iterations());
}

// Entries a forward walk passes in the place's own time table (links not
// followed) and the length of those tables: the size of the search.
void TableScanFigures(const std::vector<Moment>& moments, double* scanned, double* length) {
  const xel::ZezuvState& s = xel::State();
  double sumScanned = 0, sumLength = 0;
  long n = 0;
  for (const Moment& m : moments) {
    if (m.timeTableCode < 50) continue;
    const std::uint32_t j = xel::TableStart(m.timeTableCode - 50);
    if (j == 0 || j >= static_cast<std::uint32_t>(s.changeCount)) continue;
    const std::uint32_t v = ((m.year * 13u + m.month) * 32u + m.day) * 1500u + m.hour * 60u + m.minute;
    std::uint32_t k = j;
    while (k < static_cast<std::uint32_t>(s.changeCount) && s.changeTimes[k] < v) ++k;
    std::uint32_t end = k;
    while (end < static_cast<std::uint32_t>(s.changeCount) && s.changeTimes[end] != xel::kEndOfTable) ++end;
    sumScanned += k - j + 1;
    sumLength += end - j + 1;
    ++n;
  }
  *scanned = n > 0 ? sumScanned / n : 0;
  *length = n > 0 ? sumLength / n : 0;
}

void BM_XELtimechangelookupA(benchmark::State& state, const std::vector<Moment>* moments) {
  double scanned = 0, length = 0;
  TableScanFigures(*moments, &scanned, &length);
  state.counters["entries_scanned"] = scanned;
  state.counters["table_length"] = length;
  state.counters["stretch_pairs"] = g->stretchPairs;
  state.counters["stretches"] = static_cast<double>(g->stretchCount);
  state.counters["stretch_kB"] = g->stretchKb;
  state.counters["first_lookups_ms"] = g->stretchPrepareMs;
  std::size_t i = 0;
  for (auto _ : state) LookupOnce((*moments)[i++ % moments->size()]);
}

void BM_MakeChangesTable(benchmark::State& state) {
  std::size_t i = 0;
  long rows = 0;
  for (auto _ : state) {
    const CityRef& c = g->changes[i++ % g->changes.size()];
    const int n = MakeChangesTable(c.country, c.city, 2100, 1, 1);
    if (n > 0) rows += n;
    benchmark::DoNotOptimize(n);
  }
  state.counters["rows"] = benchmark::Counter(static_cast<double>(rows) / state.iterations());
}

void BM_SetPathsA(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(SetPathsA(g->dataDir.c_str(), g->personalDir.c_str()));
  }
  state.counters["first_load_ms"] = g->firstLoadMs;
  state.counters["anon_added_kB"] = static_cast<double>(g->afterLoad.anonymous - g->beforeLoad.anonymous);
  state.counters["private_dirty_added_kB"] = static_cast<double>(g->afterLoad.privateDirty - g->beforeLoad.privateDirty);
  state.counters["index_heap_kB"] = g->indexKb;
}

// ---- the peers ------------------------------------------------------------

void HinnantOnce(const Moment& m) {
  const auto local = date::local_days{date::year{m.year} / m.month / m.day} + std::chrono::hours{m.hour} +
                     std::chrono::minutes{m.minute};
  const date::local_info info = m.tz->get_info(local);
  benchmark::DoNotOptimize(info.first.offset);
  benchmark::DoNotOptimize(info.first.abbrev.data());
}

// The civil time to the absolute time (and with it the offset in force).
void AbseilOnce(const Moment& m) {
  const absl::TimeZone::TimeInfo info = m.absl.At(absl::CivilSecond(m.year, m.month, m.day, m.hour, m.minute, 0));
  benchmark::DoNotOptimize(info.pre);
  benchmark::DoNotOptimize(info.kind);
}

void BM_HinnantLocalToOffset(benchmark::State& state, const std::vector<Moment>* moments) {
  std::size_t i = 0;
  for (auto _ : state) HinnantOnce((*moments)[i++ % moments->size()]);
}

void BM_AbseilAtCivil(benchmark::State& state, const std::vector<Moment>* moments) {
  std::size_t i = 0;
  for (auto _ : state) AbseilOnce((*moments)[i++ % moments->size()]);
}

// Each lookup on its own (autocommit: the read lock is taken and the page
// cache checked every time), or all inside one read transaction.
void SqliteOnce(const std::string& text) {
  char key[256];
  int fields[6];
  const std::size_t n = FoldInto(text, key, sizeof key);
  sqlite3_bind_text(g->lookup, 1, key, static_cast<int>(n), SQLITE_STATIC);
  if (sqlite3_step(g->lookup) == SQLITE_ROW) {
    for (int f = 0; f < 6; ++f) fields[f] = sqlite3_column_int(g->lookup, f);
  } else {
    fields[0] = -1;
  }
  sqlite3_reset(g->lookup);
  benchmark::DoNotOptimize(fields);
}

void SortedOnce(const std::string& text) {
  char key[256];
  int fields[6];
  const std::size_t n = FoldInto(text, key, sizeof key);
  const std::string_view k(key, n);
  auto it = std::lower_bound(g->sorted.begin(), g->sorted.end(), k,
                             [](const auto& e, std::string_view v) { return std::string_view(e.first) < v; });
  if (it != g->sorted.end() && it->first == k) {
    std::memcpy(fields, g->payload[it->second].fields, sizeof g->payload[it->second].fields);
    fields[5] = g->places[it->second].country;
  } else {
    fields[0] = -1;
  }
  benchmark::DoNotOptimize(fields);
}

void BM_Sqlite(benchmark::State& state, const std::vector<std::string>* texts, bool oneTransaction) {
  if (oneTransaction) sqlite3_exec(g->db, "BEGIN", nullptr, nullptr, nullptr);
  std::size_t i = 0;
  for (auto _ : state) SqliteOnce((*texts)[i++ % texts->size()]);
  if (oneTransaction) sqlite3_exec(g->db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_SortedArray(benchmark::State& state, const std::vector<std::string>* texts) {
  std::size_t i = 0;
  for (auto _ : state) SortedOnce((*texts)[i++ % texts->size()]);
}

// The workloads --loop can run.
std::map<std::string, std::function<void(std::size_t)>> Loops() {
  auto texts = [](void (*once)(const std::string&), const std::vector<std::string>* v) {
    return [once, v](std::size_t i) { once((*v)[i % v->size()]); };
  };
  auto moments = [](void (*once)(const Moment&), const std::vector<Moment>* v) {
    return [once, v](std::size_t i) { once((*v)[i % v->size()]); };
  };
  return {
      {"findcity-hit", texts(FindCityOnce, &g->hits)},
      {"findcity-miss", texts(FindCityOnce, &g->misses)},
      {"findcity-hit-by-country", texts(FindCityOnce, &g->grouped)},
      {"sorted-hit", texts(SortedOnce, &g->hits)},
      {"sorted-miss", texts(SortedOnce, &g->misses)},
      {"sqlite-hit", texts(SqliteOnce, &g->hits)},
      {"sqlite-miss", texts(SqliteOnce, &g->misses)},
      {"soundex", [](std::size_t i) { SoundexOnce(g->soundex[i % g->soundex.size()]); }},
      {"lookup", moments(LookupOnce, &g->moments)},
      {"lookup-recent", moments(LookupOnce, &g->recentMoments)},
      {"local-time", moments(LocalTimeOnce, &g->moments)},
      {"hinnant", moments(HinnantOnce, &g->moments)},
      {"hinnant-recent", moments(HinnantOnce, &g->recentMoments)},
      {"abseil", moments(AbseilOnce, &g->moments)},
      {"abseil-recent", moments(AbseilOnce, &g->recentMoments)},
  };
}

// Runs one workload count times; callgrind counts what happens in here.
__attribute__((noinline)) void RunLoop(const std::function<void(std::size_t)>& once, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) once(i);
}

void Register() {
  benchmark::RegisterBenchmark("FindCityA/hit", BM_FindCityA, &g->hits);
  benchmark::RegisterBenchmark("SQLite_indexed/hit", BM_Sqlite, &g->hits, false);
  benchmark::RegisterBenchmark("SQLite_indexed_one_transaction/hit", BM_Sqlite, &g->hits, true);
  benchmark::RegisterBenchmark("SortedArray_lower_bound/hit", BM_SortedArray, &g->hits);
  benchmark::RegisterBenchmark("FindCityA/miss", BM_FindCityA, &g->misses);
  benchmark::RegisterBenchmark("SQLite_indexed/miss", BM_Sqlite, &g->misses, false);
  benchmark::RegisterBenchmark("SQLite_indexed_one_transaction/miss", BM_Sqlite, &g->misses, true);
  benchmark::RegisterBenchmark("SortedArray_lower_bound/miss", BM_SortedArray, &g->misses);
  // The same hits in runs of one country: what a host pays once the
  // country is selected (a new country rebuilds the city-offset table).
  benchmark::RegisterBenchmark("FindCityA/hit_by_country", BM_FindCityA, &g->grouped);
  benchmark::RegisterBenchmark("SQLite_indexed/hit_by_country", BM_Sqlite, &g->grouped, false);
  benchmark::RegisterBenchmark("SortedArray_lower_bound/hit_by_country", BM_SortedArray, &g->grouped);
  benchmark::RegisterBenchmark("GetIndexOfCityA", BM_GetIndexOfCityA);
  benchmark::RegisterBenchmark("GetDataFields", BM_GetDataFields);
  benchmark::RegisterBenchmark("SoundexFirst+Next_to_exhaustion", BM_Soundex);
  benchmark::RegisterBenchmark("XELtimechangelookupA/1900-2100", BM_XELtimechangelookupA, &g->moments);
  benchmark::RegisterBenchmark("Hinnant_local_to_offset/1900-2100", BM_HinnantLocalToOffset, &g->moments);
  benchmark::RegisterBenchmark("Abseil_At_CivilSecond/1900-2100", BM_AbseilAtCivil, &g->moments);
  benchmark::RegisterBenchmark("XELtimechangelookupA/2000-2030", BM_XELtimechangelookupA, &g->recentMoments);
  benchmark::RegisterBenchmark("xel_local_time_seconds/1900-2100", BM_LocalTime, &g->moments);
  benchmark::RegisterBenchmark("Hinnant_local_to_offset/2000-2030", BM_HinnantLocalToOffset, &g->recentMoments);
  benchmark::RegisterBenchmark("Abseil_At_CivilSecond/2000-2030", BM_AbseilAtCivil, &g->recentMoments);
  benchmark::RegisterBenchmark("MakeChangesTable", BM_MakeChangesTable);
  benchmark::RegisterBenchmark("SetPathsA_full_set", BM_SetPathsA)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  bool smoke = false;
  bool synthetic = false;
  std::string data;
  std::string loop;
  std::size_t loopCount = 100000;
  std::vector<char*> args;
  args.push_back(argv[0]);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--smoke") {
      smoke = true;
    } else if (a == "--synthetic") {
      synthetic = true;
    } else if (a == "--loop" && i + 1 < argc) {
      loop = argv[++i];
    } else if (a == "--loop-count" && i + 1 < argc) {
      loopCount = std::strtoul(argv[++i], nullptr, 10);
    } else if (a == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (a.rfind("--data=", 0) == 0) {
      data = a.substr(7);
    } else {
      args.push_back(argv[i]);
    }
  }
  static char minTime[] = "--benchmark_min_time=0";
  if (smoke) args.push_back(minTime);

  World world;
  g = &world;
  // Before anything large is allocated: the baseline of the memory figures.
  const std::string scratch = MakeTempDir("run");
  world.personalDir = MakeTempDir("personal");

  if (data.empty() && !smoke && !synthetic) {
    const char* env = std::getenv("XELATLAS_BENCH_DATA");
    if (env != nullptr && *env != '\0') {
      data = env;
    } else if (HasDataSet(XELATLAS_SOURCE_DIR "/tools/builder/cache/dataset")) {
      data = XELATLAS_SOURCE_DIR "/tools/builder/cache/dataset";
    }
  }
  if (!data.empty()) {
    if (!HasDataSet(data)) {
      std::fprintf(stderr, "xelatlas_bench: %s holds no data set with places.tsv\n", data.c_str());
      return 2;
    }
    world.dataDir = data;
    world.label = "open-data set " + data;
  } else {
    world.dataDir = scratch + "/synthetic";
    std::filesystem::create_directory(world.dataDir);
    std::string error;
    const int count = smoke ? 20000 : 170000;
    if (!xelbench::WriteSyntheticDataSet(world.dataDir, count, kSeed, &error)) {
      std::fprintf(stderr, "xelatlas_bench: synthetic set: %s\n", error.c_str());
      return 2;
    }
    world.label = "synthetic set of about " + std::to_string(count) + " places";
  }

  world.beforeLoad = ReadMemory();
  const auto t0 = std::chrono::steady_clock::now();
  const int format = SetPathsA(world.dataDir.c_str(), world.personalDir.c_str());
  const auto t1 = std::chrono::steady_clock::now();
  world.afterLoad = ReadMemory();
  world.firstLoadMs = std::chrono::duration<double, std::milli>(t1 - t0).count();
  if (format < 20 || GetCountryCount() <= 0) {
    std::fprintf(stderr, "xelatlas_bench: no current-format data set loaded from %s\n", world.dataDir.c_str());
    return 2;
  }
  if (!LoadPlaces(&world)) {
    std::fprintf(stderr, "xelatlas_bench: cannot read %s/places.tsv\n", world.dataDir.c_str());
    return 2;
  }
  ReadPayloads(&world);
  DrawSamples(&world, smoke);
  // The first lookup of a (zone, code) pair prepares its stretches, as
  // date/tz and abseil read a zone's file on its first use (DrawMoments
  // warms those): the samples' first lookups run here, timed apart.
  const auto t2 = std::chrono::steady_clock::now();
  for (const auto* moments : {&world.moments, &world.recentMoments}) {
    for (const Moment& m : *moments) LookupOnce(m);
  }
  world.stretchPrepareMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t2).count();
  const xel::TimeStretchFigures stretches = xel::CurrentTimeStretchFigures();
  world.stretchPairs = stretches.pairs;
  world.stretchCount = stretches.stretches;
  world.stretchKb = stretches.bytes / 1024.0;
  const auto t3 = std::chrono::steady_clock::now();
  for (const auto* texts : {&world.hits, &world.misses}) {
    for (const std::string& text : *texts) FindCityOnce(text);
  }
  world.firstSearchesMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t3).count();
  world.prefixKb = xel::NamePrefixBytes() / 1024.0;
  world.indexKb = IndexKilobytes();
  // A --loop of another workload needs neither peer's data.
  world.beforeSqlite = ReadMemory();
  if (loop.empty() || loop.rfind("sqlite", 0) == 0) BuildSqlite(&world, scratch);
  world.afterSqlite = ReadMemory();
  world.beforeArray = world.afterSqlite;
  if (loop.empty() || loop.rfind("sorted", 0) == 0) BuildSortedArray(&world);
  world.afterArray = ReadMemory();

  std::fprintf(stderr,
               "data: %s\nplaces: %zu, countries: %d; samples: %zu hits, %zu misses, %zu moments\n"
               "first SetPathsA: %.3f ms; memory added by the loaded set: anonymous %ld kB, private dirty %ld kB "
               "(rss %ld kB); indexes built at load and on first use: %.1f kB of heap\n"
               "peers: SQLite connection and cache %ld kB anonymous; sorted array %ld kB anonymous\n"
               "lookup stretches: %d pairs, %ld stretches, %.1f kB, prepared by the samples' first lookups in %.2f ms\n"
               "city-name prefixes: %.1f kB (part of the indexes above), made by the first pass of the samples' "
               "searches (hits and misses) in %.2f ms\n",
               world.label.c_str(), world.places.size(), GetCountryCount(), world.hits.size(), world.misses.size(),
               world.moments.size(), world.firstLoadMs, world.afterLoad.anonymous - world.beforeLoad.anonymous,
               world.afterLoad.privateDirty - world.beforeLoad.privateDirty, world.afterLoad.rss - world.beforeLoad.rss,
               world.indexKb,
               world.afterSqlite.anonymous - world.beforeSqlite.anonymous,
               world.afterArray.anonymous - world.beforeArray.anonymous, world.stretchPairs, world.stretchCount,
               world.stretchKb, world.stretchPrepareMs, world.prefixKb, world.firstSearchesMs);
  if (world.hits.empty() || world.misses.empty() || world.moments.empty() || world.recentMoments.empty() ||
      world.cities.empty()) {
    std::fprintf(stderr, "xelatlas_bench: the data set gave no samples\n");
    return 2;
  }

  if (!loop.empty()) {
    const auto loops = Loops();
    const auto found = loops.find(loop);
    if (found == loops.end()) {
      std::fprintf(stderr, "xelatlas_bench: --loop takes one of:");
      for (const auto& l : loops) std::fprintf(stderr, " %s", l.first.c_str());
      std::fprintf(stderr, "\n");
      return loop == "list" ? 0 : 2;
    }
    RunLoop(found->second, loopCount);
    std::fprintf(stderr, "ran %s %zu times\n", loop.c_str(), loopCount);
  } else {
    Register();
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;
    benchmark::AddCustomContext("data", world.label);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }


  if (world.lookup != nullptr) sqlite3_finalize(world.lookup);
  if (world.db != nullptr) sqlite3_close(world.db);
  std::filesystem::remove_all(scratch);
  std::filesystem::remove_all(world.personalDir);
  return 0;
}
