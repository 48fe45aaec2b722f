// The other-name records of a catalogue entry: records that hold a former,
// foreign or differently spelled name of a place, each with the record of
// the place's main name ("othernames.dat", read by the side tables).
#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "xelatlas_c.h"

int XELATLAS_CALL xel_other_names(int countryIndex, int* cities, int* mains, int capacity) {
  if (capacity < 0 || (capacity > 0 && (cities == nullptr || mains == nullptr))) return XEL_OUT_OF_RANGE;
  const xel::ZezuvState& s = xel::State();
  if (s.countryCount == 0) return XEL_NO_DATA_SET;
  if (countryIndex < 0 || countryIndex >= s.countryCount) return XEL_UNKNOWN;
  const int count = s.countries[countryIndex].cityCount;
  // The entry's pairs in record order; of several pairs of one record the
  // first counts, as MainNameOf answers it.
  std::size_t pairCount = 0;
  const auto* pairs = xel::answers::OtherNamePairs(countryIndex, &pairCount);
  int found = 0;
  for (std::size_t k = 0; k < pairCount; ++k) {
    const auto [city, main] = pairs[k];
    if (k > 0 && pairs[k - 1].first == city) continue;
    // A pair whose main record lies outside the entry leads nowhere: the
    // record is taken for a name of its own.
    if (city >= static_cast<std::uint32_t>(count) || main >= static_cast<std::uint32_t>(count)) continue;
    if (found < capacity) {
      cities[found] = static_cast<int>(city);
      mains[found] = static_cast<int>(main);
    }
    ++found;
  }
  return found;
}
