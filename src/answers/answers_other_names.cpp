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
  int found = 0;
  for (int city = 0; city < count; ++city) {
    const int main = xel::answers::MainNameOf(countryIndex, city);
    // A pair whose main record lies outside the entry leads nowhere: the
    // record is taken for a name of its own.
    if (main < 0 || main >= count) continue;
    if (found < capacity) {
      cities[found] = city;
      mains[found] = main;
    }
    ++found;
  }
  return found;
}
