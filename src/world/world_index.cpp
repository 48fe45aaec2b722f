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

// The draft of the index from the city records: one place per main-name
// record, with the ranks table's population, and every record's name.
WorldIndexDraft DraftFromRecords() {
  WorldIndexDraft draft;
  ZezuvState& s = State();
  const int selected = s.currentCountry;
  const CountryEntry* personal = PersonalEntry();
  std::string key;
  for (int c = 0; c < s.countryCount; ++c) {
    if (&s.countries[c] == personal) continue;
    if (SetCountryByIndex(c) < 0) continue;
    const int count = GetCityCount();
    std::unordered_map<int, std::uint32_t> placeOfMain;
    std::vector<int> mains(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 0; k < count; ++k) {
      const int main = answers::MainNameOf(c, k);
      mains[k] = main < 0 ? k : main;
    }
    for (int k = 0; k < count; ++k) {
      if (mains[k] != k) continue;
      const answers::Rank rank = answers::FindRank(c, k);
      placeOfMain[k] = static_cast<std::uint32_t>(draft.places.size());
      draft.places.push_back(
          IndexPlace{c, k, rank.population > 0 ? std::min<long long>(rank.population, 0xFFFFFFFFLL) : 0});
    }
    for (int k = 0; k < count; ++k) {
      char name[64];
      if (GetCityAtIndexA(name, k, "") < 0) continue;
      const auto p = placeOfMain.find(mains[k]);
      if (p == placeOfMain.end()) continue;
      if (!FoldName(answers::Utf8From1252(name), &key) || key.empty()) continue;
      draft.entries.push_back(DraftEntry{key, p->second,
                                         mains[k] == k ? world_index_format::kMain : world_index_format::kOther,
                                         static_cast<std::uint32_t>(k)});
    }
  }
  if (selected >= 0 && selected < s.countryCount) SetCountryByIndex(selected);
  return draft;
}

std::unique_ptr<WorldIndex> BuildFromRecords() {
  auto index = std::make_unique<WorldIndex>();
  index->generation = State().loadGeneration;
  std::string bytes = SerializeWorldIndex(DraftFromRecords(), State().revisionDate);
  if (!index->Open(nullptr, 0, std::move(bytes))) return nullptr;  // more than the format holds
  return index;
}

}  // namespace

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

namespace {

// The held index's file mapped, its header and place table checked on the
// first call of the load; false when the held index has no file or the
// place table does not fit.
bool FilePlacesSound(WorldIndex* held) {
  if (held->file == nullptr) return false;
  if (!held->placesTried) {
    held->placesTried = true;
    std::size_t size = 0;
    const unsigned char* bytes = platform::MappedBytes(held->file.get(), &size);
    held->placesSound = bytes != nullptr && held->OpenPlaces(bytes, size);
  }
  return held->placesSound;
}

}  // namespace

const WorldIndex* CurrentWorldIndex() {
  ZezuvState& s = State();
  if (s.countryCount == 0) return nullptr;
  // The state holds the index of the last load that needed one; it is
  // remade when the load generation changes (the personal atlas is not
  // part of it) and freed with the state.
  std::unique_ptr<WorldIndex>& held = s.worldIndex;
  if (held && held->generation == s.loadGeneration && held->made) {
    return held->fromRecords ? held->fromRecords.get() : held.get();
  }
  try {
    if (held && held->generation == s.loadGeneration && held->file != nullptr) {
      // The file is searched where it lies: mapped, each part checked once.
      if (FilePlacesSound(held.get()) && held->CheckSearch()) {
        held->made = true;
        held->fromFile = true;
        return held.get();
      }
      // A damaged file: the records answer the searches; a sound place
      // table of the file still gives the populations of this load, so
      // they do not depend on whether a search came first.
      held->fromRecords = BuildFromRecords();
      if (held->fromRecords == nullptr) return nullptr;
      held->fromRecords->made = true;
      held->made = true;
      return held->fromRecords.get();
    }
    held = BuildFromRecords();
    if (held) held->made = true;
  } catch (const std::bad_alloc&) {
    if (held && held->file != nullptr) held->fromRecords.reset();
    else held.reset();
    return nullptr;
  }
  return held.get();
}

long long PopulationFromIndexFile(int country, int city) {
  ZezuvState& s = State();
  WorldIndex* held = s.worldIndex.get();
  // Only a set with an index file knows more than its ranks table; its
  // place table alone is checked for this, the search sections are left to
  // the first search.
  if (held == nullptr || held->generation != s.loadGeneration) return -1;
  try {
    if (!FilePlacesSound(held)) return -1;
  } catch (const std::bad_alloc&) {
    return -1;
  }
  const long long place = held->FindPlace(country, city);
  if (place < 0) return -1;
  const long long people = held->Place(static_cast<std::size_t>(place)).population;
  return people > 0 ? people : -1;
}

}  // namespace xel::world
