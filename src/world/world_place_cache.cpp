#include "world/world_place_cache.h"

#include <cstring>
#include <new>

namespace xel::world {
namespace {

// The texts of a record in the order they are packed (Place: XelPlace or
// const XelPlace).
constexpr int kTexts = 5;
template <class Place>
auto TextField(Place& p, int k, std::size_t* size) {
  decltype(&p.city[0]) const fields[kTexts] = {p.city, p.county, p.country, p.countryAbbreviation, p.mainName};
  const std::size_t sizes[kTexts] = {sizeof p.city, sizeof p.county, sizeof p.country, sizeof p.countryAbbreviation,
                                     sizeof p.mainName};
  *size = sizes[k];
  return fields[k];
}

}  // namespace

bool PlaceCache::Find(std::uint32_t place, XelPlace* out) const {
  if (slots_ == nullptr) return false;
  const Slot& slot = slots_[place % kSlots];
  if (slot.place != place + 1) return false;
  // As FillPlace leaves a record: every byte not written 0.
  std::memset(out, 0, sizeof *out);
  out->size = sizeof *out;
  out->countryIndex = slot.countryIndex;
  out->cityIndex = slot.cityIndex;
  std::memcpy(out->fields, slot.fields, sizeof out->fields);
  out->latitude = slot.latitude;
  out->longitude = slot.longitude;
  out->countyNumber = slot.countyNumber;
  out->populationRank = slot.populationRank;
  out->population = slot.population;
  out->sameNameCount = slot.sameNameCount;
  out->mainCityIndex = slot.mainCityIndex;
  std::size_t at = 0;
  for (int k = 0; k < kTexts; ++k) {
    std::size_t size = 0;
    char* field = TextField(*out, k, &size);
    const std::size_t length = std::strlen(slot.texts + at);  // Keep ended every text within the slot
    std::memcpy(field, slot.texts + at, length);
    at += length + 1;
  }
  return true;
}

void PlaceCache::Keep(std::uint32_t place, const XelPlace& filled) {
  // The texts first: a record whose texts do not fit is not kept.
  char texts[kTextBytes];
  std::size_t at = 0;
  for (int k = 0; k < kTexts; ++k) {
    std::size_t size = 0;
    const char* field = TextField(filled, k, &size);
    const std::size_t length = strnlen(field, size);
    if (length == size || at + length + 1 > sizeof texts) return;
    std::memcpy(texts + at, field, length + 1);
    at += length + 1;
  }
  if (slots_ == nullptr) {
    slots_.reset(new (std::nothrow) Slot[kSlots]);
    if (slots_ == nullptr) return;
  }
  Slot& slot = slots_[place % kSlots];
  slot.place = place + 1;
  slot.countryIndex = filled.countryIndex;
  slot.cityIndex = filled.cityIndex;
  std::memcpy(slot.fields, filled.fields, sizeof slot.fields);
  slot.latitude = filled.latitude;
  slot.longitude = filled.longitude;
  slot.countyNumber = filled.countyNumber;
  slot.populationRank = filled.populationRank;
  slot.population = filled.population;
  slot.sameNameCount = filled.sameNameCount;
  slot.mainCityIndex = filled.mainCityIndex;
  std::memcpy(slot.texts, texts, at);
}

}  // namespace xel::world
