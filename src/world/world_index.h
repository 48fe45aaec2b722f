// The world index of the loaded data set: every name of every place of
// every catalogue entry, folded (world_fold.h) and sorted, for the world
// search. Built on the first call that needs it after a load (loading
// costs nothing) from the city records: the names the set stores, main and
// other names, with the populations of the ranks side table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/world_index_format.h"

namespace xel::world {

struct IndexPlace {
  int country = 0;          // catalogue index
  int mainCity = 0;         // city index of the place's main-name record
  long long population = 0; // 0 when unknown
};

struct IndexEntry {
  std::uint32_t keyOffset = 0;  // into WorldIndex::keys: length byte, then the key
  std::uint32_t place = 0;      // into WorldIndex::places
  std::uint32_t kind = 0;       // world_index_format::NameKind
  std::uint32_t reference = 0;  // city index of the record holding the name
};

struct WorldIndex {
  std::uint64_t generation = 0;  // the load it was built for
  std::vector<IndexPlace> places;
  std::vector<IndexEntry> entries;       // by key, then population (most first), then place
  std::vector<std::uint32_t> byPopulation;  // entry numbers by their place's population, most first
  std::string keys;

  std::string_view Key(std::size_t entry) const;
};

// The index of the loaded set, built now if need be; null with no data set
// loaded or when memory ran out.
const WorldIndex* CurrentWorldIndex();

// Orders entries and fills byPopulation; used by every way of building one.
void SortWorldIndex(WorldIndex* index);

}  // namespace xel::world
