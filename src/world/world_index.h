// The world index of the loaded data set: every name of every place of
// every catalogue entry, folded (world_fold.h) and sorted, for the world
// search. Made on the first call that needs it after a load (a load only
// opens the file): read from the builder's "xelworld.idx" when the set has
// one that fits it (world_index_format.h: every place's population, and the
// names in other scripts that the atlas files cannot hold), otherwise built
// from the city records: the names the set stores, main and other names,
// with the populations of the ranks side table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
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
  // kMain, kOther: city index of the record holding the name; kOtherScript:
  // offset of the name in WorldIndex::names (a length byte, then UTF-8).
  std::uint32_t reference = 0;
};

struct WorldIndex {
  std::uint64_t generation = 0;  // the load it was built for
  std::vector<IndexPlace> places;
  std::vector<IndexEntry> entries;       // by key, then population (most first), then place
  std::vector<std::uint32_t> byPopulation;  // entry numbers by their place's population, most first
  std::string keys;
  std::string names;  // the kOtherScript names
  // For the typo search: the entries by key length, then key
  // (byLength[lengthStart[L] .. lengthStart[L + 1]) have keys of L bytes),
  // and for each position the bytes its key shares with the one before in
  // that order (0 at the start of a length).
  std::vector<std::uint32_t> byLength;
  std::vector<std::uint8_t> lengthLcp;
  std::vector<std::uint32_t> lengthStart;
  // The same per length, by the key read backwards, and the bytes each
  // shares at its end with the one before.
  std::vector<std::uint32_t> byLengthReversed;
  std::vector<std::uint8_t> lengthLcpReversed;
  // The least lcp of each block of 64 and of 4096 positions of each order
  // ([0] forwards, [1] backwards), to skip a run of keys quickly.
  std::vector<std::uint8_t> lcpMin64[2], lcpMin4096[2];
  // Per position of each order: the key's first byte not shared with the
  // key before (read backwards for [1]); 0 for a key equal to it.
  std::vector<std::uint8_t> branchByte[2];
  // Per entry: its place's population (capped at 2^32 - 1), for completion.
  std::vector<std::uint32_t> entryPopulation;
  bool fromFile = false;
  // Until the index is made: the load's "xelworld.idx", when it has one.
  platform::FileHandle file;
  bool made = false;

  std::string_view Key(std::size_t entry) const;
  // The UTF-8 name of a kOtherScript entry (empty for the other kinds).
  std::string_view OtherScriptName(std::size_t entry) const;
};

// Called by a current-format load: opens the set's "xelworld.idx" (read on
// the first search) and forgets the index of the load before.
void OpenWorldIndexFile(const char* directory);

// Reads a world index file into *index (places, entries, order, pools);
// false, *index left unusable, when the file is missing or damaged or does
// not fit the loaded set (world_index_format.h). Every offset, count and
// index is checked before it is used.
bool ReadWorldIndexFile(platform::File* file, WorldIndex* index);

// The index of the loaded set, built now if need be; null with no data set
// loaded or when memory ran out.
const WorldIndex* CurrentWorldIndex();

// Orders entries and fills byPopulation; used by every way of building one.
void SortWorldIndex(WorldIndex* index);

// Fills the typo search's orders (byLength ...) from the ordered entries.
void PrepareWorldIndex(WorldIndex* index);

}  // namespace xel::world
