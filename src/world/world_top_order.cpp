#include "world/world_top_order.h"

#include <algorithm>
#include <new>

#include "world/world_index.h"

namespace xel::world {

void TopOrder::PositionsIn(const WorldIndex& index, std::size_t first, std::size_t last,
                           std::vector<std::uint32_t>* out) const {
  out->clear();
  if (!made_) {
    made_ = true;
    try {
      byEntry_.resize(index.TopCount());
      for (std::size_t t = 0; t < byEntry_.size(); ++t) {
        byEntry_[t] = std::uint64_t{index.TopEntry(t)} << 32 | static_cast<std::uint32_t>(t);
      }
      std::sort(byEntry_.begin(), byEntry_.end());
    } catch (const std::bad_alloc&) {
      byEntry_.clear();
      byEntry_.shrink_to_fit();
    }
  }
  if (byEntry_.size() != index.TopCount()) {
    // No order: every position, the caller checks each entry's range.
    for (std::size_t t = 0; t < index.TopCount(); ++t) out->push_back(static_cast<std::uint32_t>(t));
    return;
  }
  const auto from = std::lower_bound(byEntry_.begin(), byEntry_.end(), std::uint64_t{first} << 32);
  const auto to = std::lower_bound(from, byEntry_.end(), std::uint64_t{last} << 32);
  for (auto it = from; it != to; ++it) out->push_back(static_cast<std::uint32_t>(*it));
  std::sort(out->begin(), out->end());
}

}  // namespace xel::world
