// The world index of the loaded data set: every name of every place of
// every catalogue entry, folded (world_fold.h) and sorted, for the world
// search. Made on the first call that needs it after a load (a load only
// opens the file): the builder's "xelworld.idx" mapped through the platform
// layer and checked where it lies, when the set has one that fits it
// (world_index_format.h: every place's population, and the names in other
// scripts that the atlas files cannot hold); otherwise the same bytes built
// in memory from the city records: the names the set stores, main and
// other names, with the populations of the ranks side table. Either way
// the searches read the bytes through the bounds-checked accessors below.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "world/world_index_format.h"
#include "world/world_place_cache.h"
#include "world/world_top_order.h"

namespace xel::world {

struct IndexPlace {
  int country = 0;          // catalogue index
  int mainCity = 0;         // city index of the place's main-name record
  long long population = 0; // 0 when unknown
};

struct IndexEntry {
  std::uint32_t keyOffset = 0;  // into the key pool: length byte, then the key
  std::uint32_t place = 0;      // a place number
  std::uint32_t kind = 0;       // world_index_format::NameKind
  // kMain, kOther: city index of the record holding the name; kOtherScript:
  // offset of the name in the name pool (a length byte, then UTF-8), or
  // world_index_format::kNameIsKey when the name is its key's own bytes.
  std::uint32_t reference = 0;
};

class WorldIndex {
 public:
  std::uint64_t generation = 0;  // the load it was made for
  bool fromFile = false;
  bool made = false;
  // Until the index is made: the load's "xelworld.idx", when it has one;
  // afterwards the mapped file, when the bytes are its map.
  platform::FileHandle file;
  // The places the C calls filled for this load (world_place_cache.h).
  mutable PlaceCache placeCache;
  // The file's place table was mapped and checked (placesTried), and passed
  // (placesSound): the populations are read from it, whatever the search
  // sections hold.
  bool placesTried = false, placesSound = false;
  // When the file's search sections fail their check: the index built from
  // the records, which answers the searches of this load instead.
  std::unique_ptr<WorldIndex> fromRecords;
  // The top list by entry number, for completion (world_top_order.h).
  TopOrder topOrder;

  // Takes the bytes of an index (a map of the file, valid while `file` is
  // open, or bytes built in memory, then owned); false, the index left
  // empty, unless every section fits (world_index_format.h) and every
  // count, offset, reference and order was checked against the loaded set.
  bool Open(const unsigned char* bytes, std::size_t size, std::string owned = {});
  // The same for the header and the place table alone (Place, PlaceCount,
  // FindPlace): a population read needs no more. CheckSearch checks the
  // other sections afterwards, once; false (they are then left empty, the
  // places kept) when one does not fit.
  bool OpenPlaces(const unsigned char* bytes, std::size_t size);
  bool CheckSearch();

  std::size_t PlaceCount() const { return placeCount_; }
  std::size_t EntryCount() const { return entryCount_; }
  std::size_t KeyCount() const { return keyCount_; }
  std::size_t TopCount() const { return topCount_; }
  // Bytes the index holds in the process's own memory (0 when mapped).
  std::size_t OwnedBytes() const { return owned_.size(); }

  IndexPlace Place(std::size_t place) const;
  IndexEntry Entry(std::size_t entry) const;
  std::uint32_t EntryPlace(std::size_t entry) const;  // the place number alone
  std::uint8_t EntryClass(std::size_t entry) const;
  // The population classes of entries [first, last) in a row (EntryClass of
  // each, for a scan of a range), or null unless the range lies within the
  // entries.
  const std::uint8_t* EntryClasses(std::size_t first, std::size_t last) const {
    return data_ != nullptr && first <= last && last <= entryCount_ ? data_ + classesAt_ + first : nullptr;
  }
  std::uint32_t TopEntry(std::size_t i) const;
  std::string_view Key(std::size_t entry) const;
  // The UTF-8 name of a kOtherScript entry (empty for the other kinds).
  std::string_view OtherScriptName(std::size_t entry) const;

  // The distinct keys of `length` bytes: how many, the bytes of the k-th in
  // bytewise order, and of the k-th in the order read from the end.
  std::size_t KeysOfLength(std::size_t length) const {
    return length < world_index_format::kLengthCount ? lengthFirst_[length + 1] - lengthFirst_[length] : 0;
  }
  const unsigned char* KeyOfLength(std::size_t length, std::size_t k) const {
    if (k >= KeysOfLength(length)) return nullptr;
    return data_ + keysAt_ + lengthOffset_[length] + k * (length + 1) + 1;
  }
  const unsigned char* ReversedKeyOfLength(std::size_t length, std::size_t k) const {
    if (k >= KeysOfLength(length)) return nullptr;
    const std::uint32_t number = U32(reversedAt_ + (lengthFirst_[length] + k) * world_index_format::kOrderSize);
    return KeyOfLength(length, number - lengthFirst_[length]);  // a number outside the length gives null
  }
  // The steps of the keys of a length in one order ([0] forwards, [1]
  // backwards): 2 * KeysOfLength(length) bytes, for key k its shared bytes
  // at [2k] and its first other byte at [2k + 1].
  const unsigned char* Steps(int backwards, std::size_t length) const {
    if (KeysOfLength(length) == 0) return nullptr;
    return data_ + (backwards ? backwardStepsAt_ : forwardStepsAt_) + 2 * std::size_t{lengthFirst_[length]};
  }
  // The least shared-byte count of each block of 64 and of 4096 key
  // positions of an order (blocks counted from the first key of all
  // lengths), to pass a run of keys quickly; LengthFirst gives the position
  // of a length's first key.
  std::uint8_t StepMin64(int backwards, std::size_t block) const {
    return block < stepMin64_[backwards].size() ? stepMin64_[backwards][block] : 0;
  }
  std::uint8_t StepMin4096(int backwards, std::size_t block) const {
    return block < stepMin4096_[backwards].size() ? stepMin4096_[backwards][block] : 0;
  }
  std::size_t LengthFirst(std::size_t length) const {
    return length <= world_index_format::kLengthCount ? lengthFirst_[length] : keyCount_;
  }

  // Every kSampleStride-th entry's first 8 key bytes (big-endian, padded
  // with 0), to begin a binary search of the entries near its answer.
  static constexpr std::size_t kSampleStride = 64;
  const std::vector<std::uint64_t>& KeySamples() const { return samples_; }

  // The place of (catalogue index, record of its main name), or -1.
  long long FindPlace(int country, int mainCity) const;

 private:
  std::uint32_t U32(std::size_t at) const {
    if (at > size_ || size_ - at < 4) return 0;
    const unsigned char* p = data_ + at;
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  // The parts of the check, in this order: the header's counts and the
  // sections filling the bytes; the place table; the lengths, keys, steps,
  // entries and top list. Forget empties the index, ForgetSearchParts all
  // but its places.
  bool CheckLayout();
  bool CheckPlaces();
  bool CheckSearchParts();
  void Forget();
  void ForgetSearchParts();

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::string owned_;
  std::size_t placeCount_ = 0, entryCount_ = 0, keyCount_ = 0, keyBytes_ = 0, nameBytes_ = 0, topCount_ = 0;
  std::size_t placesAt_ = 0, entriesAt_ = 0, classesAt_ = 0, topAt_ = 0, reversedAt_ = 0, forwardStepsAt_ = 0,
              backwardStepsAt_ = 0, keysAt_ = 0, namesAt_ = 0;
  std::vector<std::uint8_t> stepMin64_[2], stepMin4096_[2];
  std::vector<std::uint64_t> samples_;
  // Per catalogue index c: the places of that entry are [countryFirst_[c],
  // countryFirst_[c + 1]).
  std::vector<std::uint32_t> countryFirst_;
  // Per length: the first key number and the pool offset of its first key.
  std::uint32_t lengthFirst_[world_index_format::kLengthCount + 1] = {};
  std::uint32_t lengthOffset_[world_index_format::kLengthCount + 1] = {};
};

// What an index is made from: places, and entries with their keys; the
// builder's world step and the index built from the records both write
// their bytes with SerializeWorldIndex.
struct DraftEntry {
  std::string key;  // folded, 1 to 255 bytes
  std::uint32_t place = 0, kind = 0, reference = 0;
};
struct WorldIndexDraft {
  std::vector<IndexPlace> places;  // populations capped at 2^32 - 1
  std::vector<DraftEntry> entries;
  std::string names;  // the kOtherScript names, each a length byte and UTF-8
};

// The first 8 bytes of a key as a number that orders like the key (big-
// endian, padded with 0).
std::uint64_t KeyPrefix8(std::string_view key);

// 0 for an unknown population, else 1 + floor(7 * log2(people)) (at most
// 225): the population class of an entry.
std::uint8_t PopulationClass(long long people);

// The bytes of the index file of a draft for a set of that revision
// (entries ordered by world_index_format.h's rule here).
std::string SerializeWorldIndex(WorldIndexDraft draft, const std::string& revision);

// Called by a current-format load: opens the set's "xelworld.idx" (mapped on
// the first search) and forgets the index of the load before.
void OpenWorldIndexFile(const char* directory);

// The index of the loaded set, made now if need be; null with no data set
// loaded or when memory ran out.
const WorldIndex* CurrentWorldIndex();

// A place's GeoNames population from the set's index file, for places the
// ranks table leaves out; -1 when unknown or when the set has no index
// file (the index built from the records knows no more than the ranks).
long long PopulationFromIndexFile(int country, int city);

}  // namespace xel::world
