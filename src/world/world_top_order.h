// The world index's list of the set's most populous entries
// (world_index_format.h's top section) ordered by entry number, for
// completion: the top entries that fall in a range of keys are found by two
// binary searches instead of a walk of the whole list. Made on the first
// completion that needs it; it lives in the world index of a load and goes
// with it.
#pragma once

#include <cstdint>
#include <vector>

namespace xel::world {

class WorldIndex;

class TopOrder {
 public:
  // The positions in the top list (ascending: most populous first) of the
  // top entries in [first, last), into *out (emptied first). Without memory
  // for the order, every position of the list is given, which the caller
  // filters by entry as before.
  void PositionsIn(const WorldIndex& index, std::size_t first, std::size_t last, std::vector<std::uint32_t>* out) const;

 private:
  // (entry << 32 | position in the top list), sorted: 8 bytes a top entry.
  mutable std::vector<std::uint64_t> byEntry_;
  mutable bool made_ = false;
};

}  // namespace xel::world
