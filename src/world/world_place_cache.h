// The XelPlace records the world search's C calls filled, kept for the
// load they were filled in: a place picker asks for the same places again
// and again as its user types. A table of slots chosen by the world
// index's place number (never by an address), each record kept in a
// compact form (its texts packed one after the other) so that many fit in
// little memory; it lives in the world index of a load and goes with it.
#pragma once

#include <cstdint>
#include <memory>

#include "xelatlas_c.h"

namespace xel::world {

class PlaceCache {
 public:
  // The record kept for a place number, into *out (all of it, as it was
  // filled); false when none is kept.
  bool Find(std::uint32_t place, XelPlace* out) const;
  // Keeps a record for a place number (in the slot of that number, over
  // what the slot held); nothing when its texts do not fit a slot or
  // memory runs out.
  void Keep(std::uint32_t place, const XelPlace& filled);

  // Slots: 4,096 of 176 bytes (704 kB), made on the first Keep; the texts
  // of a record (city, county, country, abbreviation, main name, each with
  // its end) take at most kTextBytes of them.
  static constexpr std::size_t kSlots = 4096;
  static constexpr std::size_t kTextBytes = 100;

 private:
  struct Slot {
    std::uint32_t place = 0;  // place number + 1; 0 when empty
    std::int32_t countryIndex = 0, cityIndex = 0, fields[6] = {}, latitude = 0, longitude = 0, countyNumber = 0,
                 populationRank = 0, sameNameCount = 0, mainCityIndex = 0;
    long long population = 0;
    char texts[kTextBytes] = {};
  };
  std::unique_ptr<Slot[]> slots_;
};

}  // namespace xel::world
