#include "harness/harness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "writer/side_table_writer.h"
#include "xelatlas.h"
#include "xelatlas_c.h"

#include "state/zezuv_state.h"
#if XELATLAS_MEMORY_FILES
#include "platform/memory_files.h"
#endif

namespace xelfuzz {
namespace {

namespace fs = std::filesystem;

// Documented output sizes: every output is an exact heap block so that a
// write past its end is a sanitizer report.
constexpr std::size_t kCityOut = 64;
constexpr std::size_t kCountryOut = 61;
constexpr std::size_t kAbbrevOut = 7;
constexpr std::size_t kRevisionOut = 9;
constexpr std::size_t kZoneNameOut = 60;
constexpr std::size_t kZoneAbbrevOut = 8;
constexpr std::size_t kLookupAbbrevOutW = 12;

// Bounds of one walk, so that a count of millions in a damaged file costs
// no more than a few dozen calls: the first and the last cities and
// counties of a country, where the ends of lists and files lie.
constexpr int kCitiesPerCountry = 8;
constexpr int kCountiesPerCountry = 12;
constexpr int kNamesSearched = 3;
constexpr int kZonePairs = 2;
constexpr int kChangeRowsRead = 40;

// Output blocks are kept from run to run (a fresh heap block per output
// per run was a good part of a run's cost): each has the exact size, so a
// write past its end is still a sanitizer report, and it is filled with a
// byte that is no NUL each time it is handed out, so a text left without
// its end still runs off the block.
class OutputPool {
 public:
  // Every block is handed out again from the next run on.
  void Rewind() {
    for (Size& s : sizes_) s.next = 0;
  }
  unsigned char* Take(std::size_t bytes) {
    Size* size = nullptr;
    for (Size& s : sizes_) {
      if (s.bytes == bytes) size = &s;
    }
    if (size == nullptr) {
      sizes_.push_back(Size{bytes, {}, 0});
      size = &sizes_.back();
    }
    if (size->next == size->blocks.size()) size->blocks.emplace_back(new unsigned char[bytes]);
    unsigned char* block = size->blocks[size->next++].get();
    std::memset(block, 0xBE, bytes);
    return block;
  }

 private:
  struct Size {
    std::size_t bytes;
    std::vector<std::unique_ptr<unsigned char[]>> blocks;
    std::size_t next;
  };
  std::vector<Size> sizes_;
};

OutputPool& Outputs() {
  static OutputPool pool;
  return pool;
}

template <typename T>
struct OutBlock {
  T* block;
  T* get() const { return block; }
};

template <typename T>
OutBlock<T> Out(std::size_t n) {
  return OutBlock<T>{reinterpret_cast<T*>(Outputs().Take(n * sizeof(T)))};
}

// One scratch folder per process, on a RAM disk where there is one,
// removed at exit.
struct Scratch {
  std::string root;
  Scratch() {
    std::string base = fs::exists("/dev/shm") && access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string tmpl = base + "/xelfuzz-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    root = tmpl;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Folder(const std::string& name) const {
    std::string p = root + "/" + name;
    fs::create_directories(p);
    return p;
  }
};

Scratch& TheScratch() {
  static Scratch scratch;
  return scratch;
}

// The folder a target lays its input's files out in. The fuzz build holds
// it in memory only, under a one-letter name at the root: the library's
// paths into it ("/c/xelua.dat") then fit in a string's own buffer and
// cost no heap block per open. Elsewhere it is a folder of the scratch.
std::string InputFolder(const char* memoryName, const char* scratchName) {
#if XELATLAS_MEMORY_FILES
  (void)scratchName;
  return std::string("/") + memoryName;
#else
  (void)memoryName;
  return TheScratch().Folder(scratchName);
#endif
}

std::string LibraryDir(const std::string& posix) { return posix + "\\"; }

std::vector<std::string> Split(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts;
  parts.reserve(4);
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view split(kSplit);
  std::size_t start = 0;
  for (;;) {
    std::size_t at = input.find(split, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(input.substr(start));
      return parts;
    }
    parts.emplace_back(input.substr(start, at - start));
    start = at + split.size();
  }
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// Writes parts[i] as names[i]; names without a part are removed, as is
// anything else a previous run left in the folder. The fuzz build holds the
// folder in memory, the same files without a trip to the file system.
void LayOutFiles(const std::string& folder, const std::vector<std::string>& names, std::vector<std::string> parts) {
#if XELATLAS_MEMORY_FILES
  std::vector<xel::platform::MemoryFile> files;
  files.reserve(names.size());
  for (std::size_t i = 0; i < names.size() && i < parts.size(); ++i) files.emplace_back(names[i], std::move(parts[i]));
  xel::platform::SetMemoryFolder(folder, std::move(files));
  return;
#endif
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) fs::remove_all(entry.path(), ec);
  for (std::size_t i = 0; i < names.size() && i < parts.size(); ++i) WriteBytes(folder + "/" + names[i], parts[i]);
}

// A text as an exact heap block with its NUL, so that reading past the end
// is a sanitizer report.
struct NarrowText {
  std::unique_ptr<char[]> text;
  explicit NarrowText(const std::string& s) : text(new char[s.size() + 1]) {
    std::memcpy(text.get(), s.data(), s.size());
    text[s.size()] = '\0';
  }
  const char* get() const { return text.get(); }
};

struct WideText {
  std::unique_ptr<XelWideChar[]> text;
  explicit WideText(const std::u16string& s) : text(new XelWideChar[s.size() + 1]) {
    for (std::size_t i = 0; i < s.size(); ++i) text[i] = static_cast<XelWideChar>(s[i]);
    text[s.size()] = 0;
  }
  const XelWideChar* get() const { return text.get(); }
};

std::u16string WidenBytes(const std::string& s) {
  std::u16string w;
  for (unsigned char c : s) w.push_back(static_cast<char16_t>(c));
  return w;
}

// Pairs of bytes as UTF-16 units, low byte first: any unit, surrogates included.
std::u16string BytesAsUnits(const std::uint8_t* data, std::size_t size) {
  std::u16string w;
  for (std::size_t i = 0; i + 1 < size; i += 2) w.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return w;
}

void LookUpTime(int zone, int code) {
  auto abbrev = Out<char>(kAbbrevOut);
  auto abbrevW = Out<XelWideChar>(kLookupAbbrevOutW);
  short z = 0, type = 0, marker = 0;
  static const short kMoments[][5] = {{1, 1, 1850, 12, 0}, {3, 1, 1936, 3, 0}, {6, 15, 1999, -1, 0}};
  for (const auto& m : kMoments) {
    XELtimechangelookupA(m[0], m[1], m[2], m[3], m[4], static_cast<short>(zone), static_cast<short>(code), &z, &type,
                         &marker, abbrev.get());
  }
  XELtimechangelookupW(4, 30, 1967, 3, 0, static_cast<short>(zone), static_cast<short>(code), &z, &type, &marker,
                       abbrevW.get());
  int rows = BuildChangesTable(zone, code, 2030, code & 1, 1);
  for (int i = -1; i <= rows && i < kChangeRowsRead; ++i) {
    int zz = 0, kind = 0;
    GetChangeAtIndex(i, &zz, &kind);
  }
  GetChangeAtIndex(rows - 1, &rows, &rows);
  auto zoneName = Out<char>(kZoneNameOut);
  auto zoneNameW = Out<XelWideChar>(kZoneNameOut);
  GetZoneNameA(zoneName.get(), zone);
  GetZoneNameW(zoneNameW.get(), zone);
  GetZoneFromNameA(zoneName.get());
  auto za = Out<char>(kZoneAbbrevOut);
  auto zaW = Out<XelWideChar>(kZoneAbbrevOut);
  for (int t = 0; t <= 5; t += 5) GetZoneTypeAbbreviationA(za.get(), zone, t);
  GetZoneTypeAbbreviationW(zaW.get(), zone, 1);
}

// Reads the selected country's counties; their names go into names.
void WalkCounties(std::vector<std::string>* countyNames) {
  auto name = Out<char>(kCityOut);
  auto nameW = Out<XelWideChar>(kCityOut);
  int n = GetCountyCount();
  for (int i = -1; i <= n && i < kCountiesPerCountry; ++i) {
    if (GetCountyAtIndexA(name.get(), i) >= 0) {
      countyNames->push_back(name.get());
      GetCountyNumberFromNameA(name.get());
    }
    GetCountyAtIndexW(nameW.get(), i);
  }
  for (int number : {-1, 1, 2, 1000}) {
    GetCountyNameFromNumberA(name.get(), number);
    GetCountyNameFromNumberW(nameW.get(), number);
  }
}

struct Place {
  std::string name;
  std::string county;
  std::string country;
};

// Exact heap blocks for the C interface's structs: a struct's size is set
// as a host sets it, and a write past it is a sanitizer report.
template <typename T>
T* Struct() {
  T* t = reinterpret_cast<T*>(Outputs().Take(sizeof(T)));
  t->size = sizeof(T);
  return t;
}

// The answers layer over one place of the loaded set: the place, its other
// places of that name, its clock changes, a local time there, and its
// reading back from its own names. A damaged record reaches here as it
// reaches a host.
void AnswerPlace(int country, int city) {
  XelPlace* place = Struct<XelPlace>();
  if (xel_place_at(country, city, place) != 0) return;
  constexpr int kAlternatives = 3;
  auto* alternatives = reinterpret_cast<XelPlace*>(Outputs().Take(sizeof(XelPlace) * kAlternatives));
  alternatives[0].size = sizeof(XelPlace);
  xel_place_alternatives(country, city, alternatives, kAlternatives);
  constexpr int kChanges = 6;
  auto* changes = reinterpret_cast<XelChange*>(Outputs().Take(sizeof(XelChange) * kChanges));
  changes[0].size = sizeof(XelChange);
  int complete = 0;
  // Every change row costs a local time: the changes up to 1884 (local mean
  // time and the first standard time) keep a run cheap.
  xel_place_changes(country, city, 1884, changes, kChanges, &complete);
  XelLocalTime* local = Struct<XelLocalTime>();
  xel_place_time(place, 1944, 7, 1, 12, 0, XEL_FOLD_LIBRARY, local);
  auto iana = Out<char>(kCityOut);
  xel_iana_zone(place->fields[4], place->fields[3], country, iana.get(), kCityOut);
  XelPlaceReading* reading = Struct<XelPlaceReading>();
  const std::string text = std::string(place->city) + ", " + place->countryAbbreviation;
  NarrowText t(text);
  xel_read_place(t.get(), reading);
  int latitude = 0, longitude = 0;
  xel_city_position(city, &latitude, &longitude);
  int cities[4], mains[4];
  xel_other_names(country, cities, mains, 4);
}

// Reads up to kCitiesPerCountry cities of the selected country (the first
// ones and the last ones).
void WalkCities(int country, const std::string& countryAbbrev, std::vector<Place>* places,
                std::set<std::pair<int, int>>* zones, bool lastCityTable) {
  auto name = Out<char>(kCityOut);
  auto nameW = Out<XelWideChar>(kCityOut);
  auto county = Out<char>(kCityOut);
  WideText markerW(u"*");
  int n = GetCityCount();
  std::vector<int> indexes;
  for (int i = -1; i <= n && i < kCitiesPerCountry / 2; ++i) indexes.push_back(i);
  for (int i = n - kCitiesPerCountry / 2; i <= n; ++i) {
    if (i >= kCitiesPerCountry / 2) indexes.push_back(i);
  }
  for (int i : indexes) {
    int fields[6] = {};
    int r = GetCityAtIndexA(name.get(), i, "*");
    GetCityAtIndexW(nameW.get(), i, markerW.get());
    // The ends of the list go through the answers layer too, damaged or not.
    if (i <= 0 || i >= n - 1) {
      AnswerPlace(country, i);
      SetCountryByIndex(country);
    }
    if (GetDataFields(i, fields) < 0 || r < 0) continue;
    if (zones->size() < static_cast<std::size_t>(kZonePairs)) zones->insert({fields[4], fields[3]});
    if (lastCityTable && i == n - 1) MakeChangesTable(country, i, 2030, i % 2, 1);
    int insertAt = 0;
    GetIndexOfCityA(name.get(), &insertAt);
    GetIndexOfCityInCountyA(name.get(), fields[0] % 1000, &insertAt);
    GetCountyNameFromNumberA(county.get(), fields[0] % 1000);
    if (places->size() < static_cast<std::size_t>(kNamesSearched)) {
      places->push_back(Place{name.get(), county.get(), countryAbbrev});
    }
  }
}

void SearchPlaces(const std::vector<Place>& places) {
  auto city = Out<char>(kCityOut);
  auto county = Out<char>(kCityOut);
  auto country = Out<char>(kCityOut);
  auto cityW = Out<XelWideChar>(kCityOut);
  auto countyW = Out<XelWideChar>(kCityOut);
  auto countryW = Out<XelWideChar>(kCityOut);
  for (const Place& p : places) {
    int fields[6] = {};
    std::string texts[] = {p.name, p.name + ", " + p.country, p.name + ", " + p.county + ", " + p.country,
                           p.name + ",, " + p.country};
    for (const std::string& t : texts) {
      NarrowText text(t);
      FindCityA(text.get(), city.get(), county.get(), country.get(), fields);
    }
    WideText wide(WidenBytes(texts[2]));
    FindCityW(wide.get(), cityW.get(), countyW.get(), countryW.get(), fields);
    NarrowText soundex(p.name + ", " + p.country);
    short id = SoundexFirstCityA(soundex.get(), city.get(), county.get());
    if (id >= 0) {
      for (int k = 0; k < 6 && SoundexNextCityA(id, city.get(), county.get()) >= 0; ++k) {
      }
      SoundexNextCityW(id, cityW.get(), countyW.get());
      SoundexClose(id);
    }
  }
}

// What a walk does past the catalogue and the country, one in four walks
// each: the longer paths take turns rather than all running on every input.
enum class Deeper { kCounties, kSearches, kTimes, kFixedZones };

// One bounded path through a freshly loaded set, as a host would take it:
// the catalogue, one alternate, one country, and then one of: its first and
// last counties; its first and last cities with searches for a few of them;
// those cities with their zones and time tables; two fixed zones and the
// zone list. `choice` picks the alternate, the country and the path from
// bytes of the input, so that the fuzzer steers the path and each input
// stays cheap (tens of microseconds); over many inputs every country and
// every path is visited.
void WalkSample(std::uint32_t choice, bool changePersonal) {
  auto rev = Out<char>(kRevisionOut);
  auto revW = Out<XelWideChar>(kRevisionOut);
  GetRevDateA(rev.get());
  GetRevDateW(revW.get());

  auto name = Out<char>(kCountryOut);
  auto abbrev = Out<char>(kAbbrevOut);
  auto nameW = Out<XelWideChar>(kCountryOut);
  auto abbrevW = Out<XelWideChar>(kAbbrevOut);
  // -1 to count: the ends of both lists are reached as well as their insides.
  const int alternates = GetAlternateCount();
  const int alternate = static_cast<int>(choice % static_cast<std::uint32_t>(alternates + 2)) - 1;
  if (GetAlternateAtIndexA(name.get(), abbrev.get(), alternate) >= 0) {
    SetCountryByNameA(name.get());
    SetCountryByNameA(abbrev.get());
  }
  GetAlternateAtIndexW(nameW.get(), abbrevW.get(), alternate);

  const int countries = GetCountryCount();
  const int c = static_cast<int>((choice >> 8) % static_cast<std::uint32_t>(countries + 2)) - 1;
  GetCountryAtIndexW(nameW.get(), abbrevW.get(), c);
  const bool listed = GetCountryAtIndexA(name.get(), abbrev.get(), c) > 0;
  if (listed) {
    SetCountryByNameA(name.get());
    SetCountryByNameA(abbrev.get());
  }
  const bool selected = SetCountryByIndex(c) >= 0;

  std::vector<Place> places;
  std::set<std::pair<int, int>> zones;
  switch (static_cast<Deeper>((choice >> 28) & 3)) {
    case Deeper::kCounties:
      if (selected) {
        std::vector<std::string> countyNames;
        WalkCounties(&countyNames);
      }
      break;
    case Deeper::kSearches:
      if (selected) WalkCities(c, abbrev.get(), &places, &zones, false);
      SearchPlaces(places);
      break;
    case Deeper::kTimes:
      if (selected) WalkCities(c, abbrev.get(), &places, &zones, true);
      for (const auto& z : zones) LookUpTime(z.first, z.second);
      break;
    case Deeper::kFixedZones: {
      auto zoneName = Out<char>(kZoneNameOut);
      GetZoneNameAtIndexA(zoneName.get(), static_cast<int>((choice >> 16) % 64) - 1);
      LookUpTime(5400, 50);
      LookUpTime(12002, 0);
      break;
    }
  }

  if (changePersonal) {
    int fields[5] = {2001, 143880, 322140, 50, 5400};
    if (AddToPersonalA("Fuzzville", fields) > 0) DeleteFromPersonalByNameA("Fuzzville");
    DeleteFromPersonalByIndex(0);
  }
}

// The walk's choice: the last four bytes of the input (its end is where a
// mutation changes the walk without changing the files much).
std::uint32_t Choice(const std::uint8_t* data, std::size_t size) {
  std::uint32_t choice = 0;
  for (std::size_t i = size > 4 ? size - 4 : 0; i < size; ++i) choice = (choice << 8) | data[i];
  return choice;
}

// Ends a loader run with nothing held: the input's files and everything
// the library read are freed, so that each run frees what it allocated (a
// leak shows as one, and libFuzzer's leak check is not set off by memory
// that the next run would have freed), and each run starts from the state
// of a freshly loaded library, so that an input replays on its own as it
// ran in the campaign.
void ReleaseAll(const std::string& folder) {
  LayOutFiles(folder, {}, {});
  xel::ResetZezuvState();
}

// The walk also changes the personal atlas in one loader run of eight (the
// last byte's three low bits set): each change rewrites the file, and the
// personal atlas target changes it on half its runs.
bool ChangesPersonal(const std::uint8_t* data, std::size_t size) { return size > 0 && (data[size - 1] & 7) == 7; }

// The input is the files split at kSplit.
int RunCurrentLoader(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = InputFolder("c", "current");
  LayOutFiles(folder, CurrentFileNames(), Split(data, size));
  SetPathsA(LibraryDir(folder).c_str(), "");
  WalkSample(Choice(data, size), ChangesPersonal(data, size));
  ReleaseAll(folder);
  return 0;
}

int RunLegacyLoader(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = InputFolder("l", "legacy");
  LayOutFiles(folder, LegacyFileNames(), Split(data, size));
  SetPathsA(LibraryDir(folder).c_str(), "");
  WalkSample(Choice(data, size), ChangesPersonal(data, size));
  ReleaseAll(folder);
  return 0;
}

// The folder the library reads a fixed set from: the fuzz build holds a
// copy of its files in memory, under a short name (see InputFolder).
std::string KeepInMemory(const std::string& dir, const char* memoryName) {
#if XELATLAS_MEMORY_FILES
  std::vector<xel::platform::MemoryFile> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    files.emplace_back(entry.path().filename().string(), xeltest::ReadFileBytes(entry.path().string()));
  }
  std::string folder = std::string("/") + memoryName;
  xel::platform::SetMemoryFolder(folder, std::move(files));
  return folder;
#else
  (void)memoryName;
  return dir;
#endif
}

// Two fixed data sets written once: the small set in the current format
// and in the legacy format.
const std::string& FixedSet(bool legacy) {
  static const std::string current = [] {
    std::string dir = TheScratch().Folder("set-current");
    std::string error;
    if (!xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), dir, &error)) std::abort();
    return KeepInMemory(dir, "s");
  }();
  static const std::string old = [] {
    std::string dir = TheScratch().Folder("set-legacy");
    std::string error;
    if (!xelw::WriteLegacyDataSet(xeltest::SmallUsAndWorld(), dir, &error)) std::abort();
    return KeepInMemory(dir, "o");
  }();
  return legacy ? old : current;
}

// Byte 0 bit 0: legacy data set (PSLATL.BIN) or current (xelpa.dat); bit
// 1: change the atlas (add and delete places, each rewriting the file from
// what was loaded). The rest is the personal atlas file.
int RunPersonalLoader(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const std::string folder = InputFolder("p", "personal");
  bool legacy = (data[0] & 1) != 0;
  std::vector<std::string> names = {legacy ? "PSLATL.BIN" : "xelpa.dat"};
  LayOutFiles(folder, names, {std::string(reinterpret_cast<const char*>(data + 1), size - 1)});
  SetPathsA(LibraryDir(FixedSet(legacy)).c_str(), LibraryDir(folder).c_str());

  auto name = Out<char>(kCityOut);
  auto nameW = Out<XelWideChar>(kCityOut);
  std::vector<std::string> personalNames;
  int personal = SetCountryByNameA("Prsnl");
  if (personal >= 0) {
    int n = GetCityCount();
    for (int i = -1; i <= n && i < 64; ++i) {
      int fields[6] = {};
      if (GetCityAtIndexA(name.get(), i, ">") >= 0) personalNames.push_back(name.get());
      GetCityAtIndexW(nameW.get(), i, nullptr);
      GetDataFields(i, fields);
    }
  }
  std::vector<Place> places;
  for (const auto& n : personalNames) places.push_back(Place{n, "", ""});
  if (places.size() > 4) places.resize(4);
  SearchPlaces(places);
  if ((data[0] & 2) != 0) {
    int fields[5] = {1003, 157980, 285480, 51, 4500};
    AddToPersonalA("Zz Fuzz", fields);
    if (!personalNames.empty()) {
      NarrowText first(personalNames.front());
      DeleteFromPersonalByNameA(first.get());
    }
    DeleteFromPersonalByIndex(0);
  }
  WalkSample(Choice(data, size), false);
  ReleaseAll(folder);
  return 0;
}

// Byte 0: bits 0 and 5-7 all set: the legacy set; bit 1 select a country first, bits 2-3 the
// settings, bit 4 add and delete the text as a personal place. The rest is the text, as 8-bit bytes and as UTF-16 units.
int RunTextEntry(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static bool loadedLegacy = false;
  static bool loaded = false;
  static const std::string personal = InputFolder("t", "text-personal");
  // Switching sets reloads everything; the legacy set takes 1 input in 16.
  bool legacy = (data[0] & 0xE1) == 0xE1;
  if (!loaded || legacy != loadedLegacy) {
    LayOutFiles(personal, {}, {});
    SetPathsA(LibraryDir(FixedSet(legacy)).c_str(), LibraryDir(personal).c_str());
    loaded = true;
    loadedLegacy = legacy;
  }
  SetReturnAbbreviations((data[0] >> 2) & 1);
  SetDupReturnFlag((data[0] >> 3) & 1);
  if (data[0] & 2) SetCountryByIndex(0);

  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  NarrowText text(bytes);
  WideText wide(BytesAsUnits(data + 1, size - 1));

  auto city = Out<char>(kCityOut);
  auto county = Out<char>(kCityOut);
  auto country = Out<char>(kCityOut);
  auto cityW = Out<XelWideChar>(kCityOut);
  auto countyW = Out<XelWideChar>(kCityOut);
  auto countryW = Out<XelWideChar>(kCityOut);
  int fields[6] = {};

  FindCityA(text.get(), city.get(), county.get(), country.get(), fields);
  FindCityW(wide.get(), cityW.get(), countyW.get(), countryW.get(), fields);
  short id = SoundexFirstCityA(text.get(), city.get(), county.get());
  if (id >= 0) {
    SoundexNextCityA(id, city.get(), county.get());
    SoundexClose(id);
  }
  id = SoundexFirstCityW(wide.get(), cityW.get(), countyW.get());
  if (id >= 0) {
    SoundexNextCityW(id, cityW.get(), countyW.get());
    SoundexClose(id);
  }
  SetCountryByNameA(text.get());
  SetCountryByNameW(wide.get());
  GetZoneFromNameA(text.get());
  GetZoneFromNameW(wide.get());
  int insertAt = 0;
  GetIndexOfCityA(text.get(), &insertAt);
  GetIndexOfCityW(wide.get(), &insertAt);
  GetIndexOfCityInCountyA(text.get(), 1, &insertAt);
  GetIndexOfCityInCountyW(wide.get(), 1, &insertAt);
  GetCountyNumberFromNameA(text.get());
  GetCountyNumberFromNameW(wide.get());
  GetCityAtIndexA(city.get(), 0, text.get());
  GetCityAtIndexW(cityW.get(), 0, wide.get());

  // Changes rewrite the file: only inputs that ask for them.
  if ((data[0] & 0x10) == 0) return 0;
  int place[5] = {1002, 143880, 322140, 50, 5400};
  if (AddToPersonalA(text.get(), place) > 0) DeleteFromPersonalByNameA(text.get());
  if (AddToPersonalW(wide.get(), place) > 0) DeleteFromPersonalByNameW(wide.get());
  // Whatever a delete by name missed goes by index, so the atlas stays small.
  int p = SetCountryByNameA("Prsnl");
  if (p >= 0) {
    while (GetCityCount() > 4 && DeleteFromPersonalByIndex(0) >= 0) {
    }
  }
  return 0;
}

}  // namespace

// The side tables of the small set (SmallUsAndWorld), as the builder writes
// them for a set of revision 20261216, with `lineEnd` ending every line.
std::vector<std::string> SmallSideTables(const std::string& lineEnd) {
  const std::string head = std::string(xel::side_table_format::kHeaderWord) + " ";
  const std::string v = " " + std::to_string(xel::side_table_format::kVersion) + " 20261216" + lineEnd;
  std::string zones = head + "zones" + v;
  for (const char* row : {"5400\t50\t0\tAmerica/Chicago\tAmerica/Chicago\t5", "12002\t50\t0\tAmerica/Indiana/Vincennes\tAmerica/Indiana/Vincennes\t1",
                          "4500\t50\t2\tAmerica/New_York\tAmerica/New_York\t1", "4500\t51\t3\tAmerica/Toronto\tAmerica/Toronto\t3",
                          "5400\t51\t4\tAmerica/Mexico_City\tAmerica/Mexico_City\t3", "-900\t53\t5\tEurope/Paris\tEurope/Paris\t3"}) {
    zones += std::string(row) + lineEnd;
  }
  std::string abbreviations = head + "abbreviations" + v;
  for (const char* row : {"America/Chicago\t-2717647200\t-21600\tCST", "America/Chicago\t-1633276800\t-18000\tCDT",
                          "America/Chicago\t-880214400\t-18000\tCWT", "America/Chicago\t0\t-21600\tCST",
                          "America/Chicago\t0\t-18000\tCDT", "Europe/Paris\t0\t3600\tCET", "Europe/Paris\t0\t7200\tCEST",
                          "America/Toronto\t0\t-18000\tEST", "America/Mexico_City\t0\t-21600\tCST"}) {
    abbreviations += std::string(row) + lineEnd;
  }
  std::string ranks = head + "ranks" + v;
  for (const char* row : {"0\t3\t1\t114394", "0\t4\t2\t1527", "1\t1\t1\t169176", "3\t0\t1\t1762949", "5\t2\t1\t2138551"}) {
    ranks += std::string(row) + lineEnd;
  }
  std::string subdivisions = head + "subdivisions" + v;
  for (const char* row : {"3\t1\tON\tOntario\t1", "3\t2\tQC\tQuebec\t1", "4\t14\tJAL\tJalisco\t1", "0\t1\tCOOK\tCook\t2"}) {
    subdivisions += std::string(row) + lineEnd;
  }
  std::string regions = head + "regions" + v;
  for (const char* row : {"Kanada\tCanada\ttranslation\t3\t-1\t0\t0\tiso-codes ISO 3166-1 (de)",
                          "Upper Canada\tUpper Canada\thistoric division\t3\t1\t1791\t1841\tWikipedia: Upper Canada",
                          "Illinois Country\tIllinois Country\thistoric division\t0\t-1\t1717\t1763\tx",
                          "Illinois Country\tIllinois Country\thistoric division\t1\t-1\t1717\t1763\tx"}) {
    regions += std::string(row) + lineEnd;
  }
  // othernames.dat: Canada's Ottawa (1) as another name of Montreal (0).
  std::string other("XELOTH2\0" "20261216", 16);
  const unsigned char tail[] = {1, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  other.append(reinterpret_cast<const char*>(tail), sizeof tail);
  // The certainty rules: Chicago's circle in 1944 and a boundary rule; the
  // eras: Paris' local mean time across the date line, a save of Chicago.
  std::string certainty = head + "certainty" + v;
  for (const char* row : {"local\tAmerica/Chicago\t1883-01-01\t1945-01-01\tsummer\t150660\t-315060\t25\tcircle\tseed",
                          "boundary\t*\t1800-01-01\t1970-01-01\tall\t0\t0\t20\tnearby\tseed"}) {
    certainty += std::string(row) + lineEnd;
  }
  std::string eras = head + "eras" + v;
  for (const char* row : {"Europe/Paris\tlmt\t-1099511627776\t-2208988800\t-46236",
                          "America/Chicago\tsave\t-800000000\t-700000000\t1200"}) {
    eras += std::string(row) + lineEnd;
  }
  return {zones, abbreviations, ranks, subdivisions, other, regions, certainty, eras};
}

namespace {

// The atlas files of the small current set, as (name, bytes), written once.
const std::vector<std::pair<std::string, std::string>>& SmallSetFiles() {
  static const std::vector<std::pair<std::string, std::string>> files = [] {
    std::vector<std::pair<std::string, std::string>> out;
    std::string dir = TheScratch().Folder("set-answers");
    std::string error;
    if (!xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), dir, &error)) std::abort();
    for (const auto& entry : fs::directory_iterator(dir)) {
      out.emplace_back(entry.path().filename().string(), xeltest::ReadFileBytes(entry.path().string()));
    }
    return out;
  }();
  return files;
}

// Lays out the small set's atlas files with the given side-table files.
void LayOutSmallSet(const std::string& folder, const std::vector<std::string>& tables) {
  std::vector<std::string> names, parts;
  for (const auto& [name, bytes] : SmallSetFiles()) {
    names.push_back(name);
    parts.push_back(bytes);
  }
  for (std::size_t k = 0; k < tables.size() && k < SideTableFileNames().size(); ++k) {
    names.push_back(SideTableFileNames()[k]);
    parts.push_back(tables[k]);
  }
  LayOutFiles(folder, names, std::move(parts));
}

// The answers that read the side tables, over the loaded small set.
void AnswerWithTables(std::uint32_t choice) {
  XelAnswersTables* counts = Struct<XelAnswersTables>();
  xel_answers_tables(counts);
  const int country = static_cast<int>(choice % 7) - 1;
  const int cities = country >= 0 && xel_select_country_by_index(country) >= 0 ? xel_city_count() : 0;
  // Two places of the entry: one by the walk's choice (the ends included).
  AnswerPlace(country, static_cast<int>((choice >> 16) % static_cast<std::uint32_t>(cities + 2)) - 1);
  if (cities > 0) AnswerPlace(country, cities - 1);
  static const char* const kTexts[] = {"Springfield, Cook, Illinois", "Montreal, Quebec, Canada", "Ottawa, ON, CDN",
                                       "Paris", "Guadalajara, Jalisco, MX", "Chicago, IL"};
  XelPlaceReading* reading = Struct<XelPlaceReading>();
  xel_read_place(kTexts[(choice >> 8) % 6], reading);
  XelZone* zone = Struct<XelZone>();
  static const char* const kZones[] = {"America/Chicago", "europe/paris", "America/Toronto", "CST"};
  xel_parse_zone(kZones[(choice >> 12) % 4], zone);
  constexpr int kMatches = 3;
  auto* matches = reinterpret_cast<XelWorldMatch*>(Outputs().Take(sizeof(XelWorldMatch) * kMatches));
  matches[0].size = sizeof(XelWorldMatch);
  // The world index is built from the records and othernames.dat on its
  // first search after a load: one walk in four pays for it.
  if (((choice >> 24) & 3) == 0) xel_world_find("Ottawa", nullptr, matches, kMatches);
  // The regions table and the subdivisions, read on the first call.
  auto* targets = reinterpret_cast<XelRegionTarget*>(Outputs().Take(sizeof(XelRegionTarget) * 2));
  targets[0].size = sizeof(XelRegionTarget);
  static const char* const kRegions[] = {"Illinois Country", "Kanada", "Quebec", "Upper Canada"};
  xel_region_targets(kRegions[(choice >> 4) % 4], targets, 2);
}

// The input is the side tables and othernames.dat, split at kSplit, laid
// out beside the small set's atlas files; the last bytes steer the walk.
int RunSideTables(const std::uint8_t* data, std::size_t size) {
  static const std::string folder = InputFolder("a", "side-tables");
  LayOutSmallSet(folder, Split(data, size));
  SetPathsA(LibraryDir(folder).c_str(), "");
  AnswerWithTables(Choice(data, size));
  ReleaseAll(folder);
  return 0;
}

// Byte 0: bit 0 the side tables beside the set, bit 1 select a country,
// bit 2 add and delete a personal place named by the first text, bits 3-7
// the size of the text outputs (1 to 32 bytes, to meet every "too small").
// The rest: up to three texts split at kSplit (place or name, country,
// region). Every function of the C interface that takes a text gets them;
// the others get numbers made from the texts' bytes.
int RunCInterface(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static int loadedWith = -1;
  static const std::string folder = InputFolder("i", "c-interface");
  static const std::string personal = InputFolder("j", "c-interface-personal");
  const int tables = data[0] & 1;
  if (loadedWith != tables) {
    LayOutSmallSet(folder, tables != 0 ? SmallSideTables("\n") : std::vector<std::string>{});
    LayOutFiles(personal, {}, {});
    xel_set_paths(LibraryDir(folder).c_str(), LibraryDir(personal).c_str());
    loadedWith = tables;
  }
  if (data[0] & 2) xel_select_country_by_index(0);
  const std::size_t outSize = 1 + ((data[0] >> 3) & 31);
  std::vector<std::string> parts = Split(data + 1, size - 1);
  parts.resize(3);
  NarrowText t0(parts[0]), t1(parts[1]), t2(parts[2]);
  std::uint32_t hash = 0;
  for (unsigned char c : parts[0]) hash = hash * 31 + c;
  const int n = static_cast<int>(hash & 0x7FFFFFFF);
  const int small = static_cast<int>(static_cast<unsigned>(n) % 4000) - 1000;

  auto a = Out<char>(outSize);
  auto b = Out<char>(outSize);
  auto c = Out<char>(outSize);
  auto big = Out<char>(kCityOut);
  int fields[6] = {};
  int insertAt = 0;
  xel_select_country_by_name(t0.get());
  xel_county_number(t0.get());
  xel_city_index(t0.get(), &insertAt);
  xel_city_index_in_county(t0.get(), small, &insertAt);
  xel_city_at(0, t0.get(), a.get(), outSize);
  xel_city_at(small, t1.get(), big.get(), kCityOut);
  xel_country_at(small % 8, a.get(), outSize, b.get(), outSize);
  xel_alternate_at(small % 3, a.get(), outSize, b.get(), outSize);
  xel_county_at(small % 6, a.get(), outSize);
  xel_county_name(small, a.get(), outSize);
  xel_city_fields(small % 8, fields);
  xel_find_city(t0.get(), a.get(), outSize, b.get(), outSize, c.get(), outSize, fields);
  const int id = xel_soundex_first(t0.get(), a.get(), outSize, b.get(), outSize);
  if (id >= 0) {
    xel_soundex_next(id, a.get(), outSize, b.get(), outSize);
    xel_soundex_close(id);
  }
  xel_zone_from_name(t0.get());
  xel_zone_name(small * 30, a.get(), outSize);
  xel_zone_name_at(small % 80, a.get(), outSize);
  xel_zone_type_abbreviation(small * 30, small & 7, a.get(), outSize);
  short zone = 0, clock = 0, marker = 0;
  xel_time_change_lookup(static_cast<short>(1 + (n & 15)), static_cast<short>(1 + ((n >> 4) & 31)),
                         static_cast<short>(1800 + small % 300), static_cast<short>((n >> 9) % 25), 0,
                         static_cast<short>(small * 30), static_cast<short>(n & 63), &zone, &clock, &marker, a.get(),
                         outSize);
  xel_format_offset(small * 97, a.get(), outSize);
  xel_clock_type_name(small % 8, a.get(), outSize);
  int offset = 0, minutes = 0;
  xel_clock_offset(small * 30, small & 7, n, &offset);
  xel_zone_fits_longitude(small * 30, n, &minutes);
  xel_zone_link_table(small * 30);
  xel_iana_zone(small * 30, n & 63, small % 8, a.get(), outSize);
  xel_revision_date(a.get(), outSize);

  XelPlaceReading* reading = Struct<XelPlaceReading>();
  xel_read_place(t0.get(), reading);
  xel_read_place(nullptr, reading);
  // A text with a form hint: both fuzzed, and a fuzzed text under a
  // GEDCOM form.
  xel_read_place_form(t0.get(), t1.get(), reading);
  xel_read_place_form(t1.get(), "City, County, State, Country", reading);
  XelZone* parsed = Struct<XelZone>();
  xel_parse_zone(t0.get(), parsed);
  xel_parse_zone(nullptr, parsed);
  XelLocalTime* local = Struct<XelLocalTime>();
  xel_local_time(parsed->zone, parsed->timeTableCode, n, small % 8, 1800 + small % 300, 1 + (n & 15),
                 1 + ((n >> 4) & 31), (n >> 9) % 25, (n >> 14) % 61, (n & 3) - 1, local);
  XelDate* date = Struct<XelDate>();
  xel_parse_date(t0.get(), small & 3, t1.get(), t2.get(), date);
  XelCalendarReform* reform = Struct<XelCalendarReform>();
  xel_calendar_reform(t1.get(), t2.get(), reform);
  xel_calendar_reform_at(small % 64, reform);
  long long day = 0;
  xel_calendar_day_number(small & 15, n % 5000, small % 14, (n >> 8) % 33, &day);
  XelCalendarDay calendarDay{};
  xel_calendar_from_day_number(small & 15, static_cast<long long>(n) * 37, &calendarDay);
  constexpr int kMatches = 2;
  auto* matches = reinterpret_cast<XelWorldMatch*>(Outputs().Take(sizeof(XelWorldMatch) * kMatches));
  matches[0].size = sizeof(XelWorldMatch);
  xel_world_find(t0.get(), t1.get(), matches, kMatches);
  xel_world_complete(t0.get(), t1.get(), matches, kMatches);
  xel_world_suggest(t0.get(), t1.get(), matches, kMatches);
  auto* targets = reinterpret_cast<XelRegionTarget*>(Outputs().Take(sizeof(XelRegionTarget) * 2));
  targets[0].size = sizeof(XelRegionTarget);
  xel_region_targets(t2.get(), targets, 2);
  if ((n & 3) == 0 && reading->place.countryIndex >= 0 && reading->place.cityIndex >= 0) {
    AnswerPlace(reading->place.countryIndex, reading->place.cityIndex);
  }

  // Changes rewrite the file: only inputs that ask for them.
  if ((data[0] & 4) == 0) return 0;
  int place[5] = {1002, 143880, 322140, 50, 5400};
  if (xel_personal_add(t0.get(), place) > 0) xel_personal_delete(t0.get());
  if (xel_select_country_by_name("Prsnl") >= 0) {
    while (xel_city_count() > 4 && xel_personal_delete_at(0) >= 0) {
    }
  }
  return 0;
}

}  // namespace

const std::vector<std::string>& CurrentFileNames() {
  static const std::vector<std::string> names = {"xelua.dat", "xelia.dat", "xeltt.dat", "xelpa.dat"};
  return names;
}

const std::vector<std::string>& LegacyFileNames() {
  static const std::vector<std::string> names = {
      "usandx.txt",  "usandx.bin",   "intndx.txt", "intndx.bin", "uhospndx.bin", "ihospndx.bin",
      "cntyusa.txt", "cntyint.txt",  "usaatl.bin", "intatl.bin", "ihospatl.bin", "uhospatl.bin",
      "county.bin",  "timndx.bin",   "timtab.bin", "PSLATL.BIN"};
  return names;
}

const std::vector<std::string>& SideTableFileNames() {
  static const std::vector<std::string> names = {"xelzones.txt",   "xelabbr.txt",    "xelrank.txt",      "xelsubd.txt",
                                                 "othernames.dat", "xelregions.txt", "xelcertainty.txt", "xeleras.txt"};
  return names;
}

const std::vector<std::string>& TargetNames() {
  static const std::vector<std::string> names = {"current_loader", "legacy_loader", "personal_loader", "text_entry",
                                                 "side_tables",    "c_interface"};
  return names;
}

int RunTarget(const std::string& target, const std::uint8_t* data, std::size_t size) {
  Outputs().Rewind();
  if (target == "current_loader") return RunCurrentLoader(data, size);
  if (target == "legacy_loader") return RunLegacyLoader(data, size);
  if (target == "personal_loader") return RunPersonalLoader(data, size);
  if (target == "text_entry") return RunTextEntry(data, size);
  if (target == "side_tables") return RunSideTables(data, size);
  if (target == "c_interface") return RunCInterface(data, size);
  return 0;
}

std::string JoinFiles(const std::vector<std::string>& files) {
  std::string out;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (i > 0) out += kSplit;
    out += files[i];
  }
  return out;
}

}  // namespace xelfuzz
