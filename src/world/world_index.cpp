#include "world/world_index.h"

#include <algorithm>
#include <memory>
#include <new>
#include <numeric>
#include <unordered_map>

#include "text/utf8_strings.h"
#include "common/paths.h"
#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "world/world_fold.h"
#include "xelatlas.h"

namespace xel::world {
namespace {

void AddKey(WorldIndex* index, const std::string& key, IndexEntry* entry) {
  entry->keyOffset = static_cast<std::uint32_t>(index->keys.size());
  index->keys.push_back(static_cast<char>(key.size()));
  index->keys += key;
}

std::unique_ptr<WorldIndex> BuildFromRecords() {
  auto index = std::unique_ptr<WorldIndex>(new (std::nothrow) WorldIndex);
  if (index == nullptr) return nullptr;
  ZezuvState& s = State();
  index->generation = s.loadGeneration;
  const int selected = s.currentCountry;
  const CountryEntry* personal = PersonalEntry();
  std::string key;
  for (int c = 0; c < s.countryCount; ++c) {
    if (&s.countries[c] == personal) continue;
    if (SetCountryByIndex(c) < 0) continue;
    const int count = GetCityCount();
    // Places first (one per main-name record), then every record's name.
    std::unordered_map<int, std::uint32_t> placeOfMain;
    std::vector<int> mains(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
      const int main = answers::MainNameOf(c, k);
      mains[k] = main < 0 ? k : main;
    }
    for (int k = 0; k < count; ++k) {
      if (mains[k] != k) continue;
      const answers::Rank rank = answers::FindRank(c, k);
      placeOfMain[k] = static_cast<std::uint32_t>(index->places.size());
      index->places.push_back(IndexPlace{c, k, rank.population > 0 ? rank.population : 0});
    }
    for (int k = 0; k < count; ++k) {
      char name[64];
      if (GetCityAtIndexA(name, k, "") < 0) continue;
      const auto p = placeOfMain.find(mains[k]);
      if (p == placeOfMain.end()) continue;
      if (!FoldName(answers::Utf8From1252(name), &key) || key.empty()) continue;
      IndexEntry e;
      e.place = p->second;
      e.kind = mains[k] == k ? world_index_format::kMain : world_index_format::kOther;
      e.reference = static_cast<std::uint32_t>(k);
      AddKey(index.get(), key, &e);
      index->entries.push_back(e);
    }
  }
  if (selected >= 0 && selected < s.countryCount) SetCountryByIndex(selected);
  SortWorldIndex(index.get());
  return index;
}

}  // namespace

std::string_view WorldIndex::OtherScriptName(std::size_t entry) const {
  const IndexEntry& e = entries[entry];
  if (e.kind != world_index_format::kOtherScript || e.reference >= names.size()) return {};
  const std::size_t n = static_cast<unsigned char>(names[e.reference]);
  return std::string_view(names).substr(e.reference + 1, n);
}

std::string_view WorldIndex::Key(std::size_t entry) const {
  const std::size_t at = entries[entry].keyOffset;
  if (at >= keys.size()) return {};
  const std::size_t n = static_cast<unsigned char>(keys[at]);
  return std::string_view(keys).substr(at + 1, n);
}

void SortWorldIndex(WorldIndex* index) {
  const auto& places = index->places;
  std::vector<IndexEntry>& entries = index->entries;
  std::sort(entries.begin(), entries.end(), [&](const IndexEntry& a, const IndexEntry& b) {
    const std::string_view ka(index->keys.data() + a.keyOffset + 1, static_cast<unsigned char>(index->keys[a.keyOffset]));
    const std::string_view kb(index->keys.data() + b.keyOffset + 1, static_cast<unsigned char>(index->keys[b.keyOffset]));
    if (ka != kb) return ka < kb;
    if (places[a.place].population != places[b.place].population) {
      return places[a.place].population > places[b.place].population;
    }
    if (a.place != b.place) return a.place < b.place;
    return a.kind < b.kind;
  });
  index->byPopulation.resize(entries.size());
  std::iota(index->byPopulation.begin(), index->byPopulation.end(), 0u);
  std::stable_sort(index->byPopulation.begin(), index->byPopulation.end(), [&](std::uint32_t a, std::uint32_t b) {
    return places[entries[a].place].population > places[entries[b].place].population;
  });
}

void OpenWorldIndexFile(const char* directory) {
  ZezuvState& s = State();
  s.worldIndex.reset();
  platform::FileHandle file(OpenDataFile(directory, world_index_format::kFileName));
  if (file == nullptr) return;
  auto pending = std::unique_ptr<WorldIndex>(new (std::nothrow) WorldIndex);
  if (pending == nullptr) return;  // no memory: the index is built from the records
  pending->generation = s.loadGeneration;
  pending->file = std::move(file);
  s.worldIndex = std::move(pending);
}

void PrepareWorldIndex(WorldIndex* index) {
  const std::size_t n = index->entries.size();
  index->entryPopulation.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const long long people = index->places[index->entries[i].place].population;
    index->entryPopulation[i] = static_cast<std::uint32_t>(std::min<long long>(std::max(people, 0LL), 0xFFFFFFFFLL));
  }
  // A counting sort by length keeps the key order within each length.
  index->lengthStart.assign(kMaxKeyBytes + 2, 0);
  for (std::size_t i = 0; i < n; ++i) ++index->lengthStart[index->Key(i).size() + 1];
  for (std::size_t l = 1; l < index->lengthStart.size(); ++l) index->lengthStart[l] += index->lengthStart[l - 1];
  std::vector<std::uint32_t> next(index->lengthStart.begin(), index->lengthStart.end() - 1);
  index->byLength.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) index->byLength[next[index->Key(i).size()]++] = static_cast<std::uint32_t>(i);
  index->lengthLcp.assign(n, 0);
  for (std::size_t p = 1; p < n; ++p) {
    const std::string_view a = index->Key(index->byLength[p - 1]), b = index->Key(index->byLength[p]);
    if (a.size() != b.size()) continue;
    std::size_t common = 0;
    while (common < a.size() && a[common] == b[common]) ++common;
    index->lengthLcp[p] = static_cast<std::uint8_t>(std::min<std::size_t>(common, 255));
  }
  index->byLengthReversed = index->byLength;
  index->lengthLcpReversed.assign(n, 0);
  auto backwards = [index](std::uint32_t x, std::uint32_t y) {
    const std::string_view a = index->Key(x), b = index->Key(y);  // of one length
    for (std::size_t k = a.size(); k-- > 0;) {
      if (a[k] != b[k]) return static_cast<unsigned char>(a[k]) < static_cast<unsigned char>(b[k]);
    }
    return x < y;
  };
  for (std::size_t l = 0; l + 1 < index->lengthStart.size(); ++l) {
    std::sort(index->byLengthReversed.begin() + index->lengthStart[l],
              index->byLengthReversed.begin() + index->lengthStart[l + 1], backwards);
  }
  for (std::size_t p = 1; p < n; ++p) {
    const std::string_view a = index->Key(index->byLengthReversed[p - 1]), b = index->Key(index->byLengthReversed[p]);
    if (a.size() != b.size()) continue;
    std::size_t common = 0;
    while (common < a.size() && a[a.size() - 1 - common] == b[b.size() - 1 - common]) ++common;
    index->lengthLcpReversed[p] = static_cast<std::uint8_t>(std::min<std::size_t>(common, 255));
  }
  for (int o = 0; o < 2; ++o) {
    const std::vector<std::uint8_t>& lcp = o == 0 ? index->lengthLcp : index->lengthLcpReversed;
    const std::vector<std::uint32_t>& order = o == 0 ? index->byLength : index->byLengthReversed;
    index->branchByte[o].assign(n, 0);
    for (std::size_t p = 0; p < n; ++p) {
      const std::string_view k = index->Key(order[p]);
      if (lcp[p] < k.size()) index->branchByte[o][p] = static_cast<std::uint8_t>(o == 0 ? k[lcp[p]] : k[k.size() - 1 - lcp[p]]);
    }
    index->lcpMin64[o].assign(n / 64 + 1, 255);
    index->lcpMin4096[o].assign(n / 4096 + 1, 255);
    for (std::size_t p = 0; p < n; ++p) {
      index->lcpMin64[o][p / 64] = std::min(index->lcpMin64[o][p / 64], lcp[p]);
      index->lcpMin4096[o][p / 4096] = std::min(index->lcpMin4096[o][p / 4096], lcp[p]);
    }
  }
}

const WorldIndex* CurrentWorldIndex() {
  ZezuvState& s = State();
  if (s.countryCount == 0) return nullptr;
  // The state holds the index of the last load that needed one; it is
  // remade when the load generation changes (the personal atlas is not
  // part of it) and freed with the state.
  std::unique_ptr<WorldIndex>& held = s.worldIndex;
  if (held && held->generation == s.loadGeneration && held->made) return held.get();
  try {
    if (held && held->generation == s.loadGeneration && held->file != nullptr) {
      auto read = std::unique_ptr<WorldIndex>(new WorldIndex);
      read->generation = s.loadGeneration;
      const bool fits = ReadWorldIndexFile(held->file.get(), read.get());
      held->file.reset();
      if (fits) {
        PrepareWorldIndex(read.get());
        read->made = true;
        read->fromFile = true;
        held = std::move(read);
        return held.get();
      }
    }
    held = BuildFromRecords();
    if (held) {
      PrepareWorldIndex(held.get());
      held->made = true;
    }
  } catch (const std::bad_alloc&) {
    held.reset();
  }
  return held.get();
}

}  // namespace xel::world
