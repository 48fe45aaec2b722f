#include "world/world_place_cache.h"

#include <new>

namespace xel::world {

const XelPlace* PlaceCache::Find(std::uint32_t place) const {
  if (slots_ == nullptr) return nullptr;
  const Slot& slot = slots_[place % kSlots];
  return slot.used && slot.place == place ? &slot.record : nullptr;
}

void PlaceCache::Keep(std::uint32_t place, const XelPlace& filled) {
  if (slots_ == nullptr) {
    slots_.reset(new (std::nothrow) Slot[kSlots]);
    if (slots_ == nullptr) return;
  }
  Slot& slot = slots_[place % kSlots];
  slot.place = place;
  slot.used = true;
  slot.record = filled;
}

}  // namespace xel::world
