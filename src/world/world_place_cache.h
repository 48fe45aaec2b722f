// The XelPlace records the world search's C calls filled, kept for the
// load they were filled in: a place picker asks for the same places again
// and again as its user types. A small table of slots chosen by the world
// index's place number (never by an address); it lives in the world index
// of a load and goes with it.
#pragma once

#include <cstdint>
#include <memory>

#include "xelatlas_c.h"

namespace xel::world {

class PlaceCache {
 public:
  // The record kept for a place number, or null.
  const XelPlace* Find(std::uint32_t place) const;
  // Keeps a record for a place number (in the slot of that number, over
  // what the slot held); nothing when memory runs out.
  void Keep(std::uint32_t place, const XelPlace& filled);

  // Slots: 512 records of about 1.1 kB each, made on the first Keep.
  static constexpr std::size_t kSlots = 512;

 private:
  struct Slot {
    std::uint32_t place = 0;
    bool used = false;
    XelPlace record{};
  };
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace xel::world
