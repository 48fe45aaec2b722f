// The nearest places of the C interface (xelatlas_c.h, "Nearest places").
#include <cmath>
#include <new>

#include "c_api/struct_size.h"
#include "near/near_index.h"
#include "state/zezuv_state.h"
#include "xelatlas_c.h"

namespace {

// The isfinite tests come first for clarity, as NaN would fail the range comparisons too; both
// poles and both 180 degree meridians are accepted.
bool IsPosition(double latitude, double longitude) {
  return std::isfinite(latitude) && std::isfinite(longitude) && latitude >= -90 && latitude <= 90 &&
         longitude >= -180 && longitude <= 180;
}

}  // namespace

// Returns how many places were found, which can exceed capacity: with limit 10, capacity 3 and 7
// places inside the radius, 3 are written and 7 is returned. A null out with capacity 0 only
// counts.
int XELATLAS_CALL xel_near(double latitude, double longitude, int limit, double radiusKm, XelNearPlace* out,
                           int capacity) {
  if (capacity < 0 || (out == nullptr && capacity > 0)) return XEL_OUT_OF_RANGE;
  // Array elements are spaced by the caller's struct size, not by sizeof(XelNearPlace).
  const unsigned int stride = capacity > 0 ? xel::c_api::CallerSize(out) : 0;
  if (capacity > 0 && !xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  // Written as !(radiusKm >= 0) so that NaN is refused along with negatives; a radius of 0 passes
  // and means no radius limit.
  if (!IsPosition(latitude, longitude) || limit < 1 || limit > XEL_NEAR_MOST || !(radiusKm >= 0) ||
      std::isinf(radiusKm)) {
    return XEL_OUT_OF_RANGE;
  }
  try {
    xel::NearIndex* index = xel::nearest::CurrentNearIndex();
    if (index == nullptr) return XEL_NO_DATA_SET;
    int found = 0;
    for (const xel::nearest::Hit& h :
         xel::nearest::Nearest(*index, latitude, longitude, static_cast<std::size_t>(limit))) {
      // Nearest first: the first place beyond the radius ends the list.
      if (radiusKm > 0 && h.kilometres > radiusKm) break;
      if (found < capacity) {
        const xel::NearPlace& p = index->places[h.id];
        XelNearPlace r{};
        r.countryIndex = p.country;
        r.cityIndex = p.city;
        // Positions stay in arc seconds, as the index holds them: 48.5 degrees north is 174600.
        r.latitude = p.latitude;
        r.longitude = p.longitude;
        r.distanceKm = h.kilometres;
        xel::c_api::Deliver(r, xel::c_api::Element(out, stride, found), stride);
      }
      ++found;
    }
    return found;
  } catch (const std::bad_alloc&) {
    // Dropping the index frees its memory, and the next call builds it again from the records.
    xel::State().nearIndex.reset();
    return XEL_OUT_OF_MEMORY;
  }
}

// Can be slow on the first call after a load, because it builds the index if none is current.
int XELATLAS_CALL xel_near_place_count(void) {
  try {
    const xel::NearIndex* index = xel::nearest::CurrentNearIndex();
    if (index == nullptr) return XEL_NO_DATA_SET;
    return static_cast<int>(index->places.size());
  } catch (const std::bad_alloc&) {
    xel::State().nearIndex.reset();
    return XEL_OUT_OF_MEMORY;
  }
}

int XELATLAS_CALL xel_distance_km(double latitude1, double longitude1, double latitude2, double longitude2,
                                  double* km) {
  // Any finite degrees are taken (the formula holds for them all), so that a
  // damaged record's position still gets its distance.
  if (km == nullptr || !std::isfinite(latitude1) || !std::isfinite(longitude1) || !std::isfinite(latitude2) ||
      !std::isfinite(longitude2)) {
    return XEL_OUT_OF_RANGE;
  }
  *km = xel::nearest::GreatCircleKm(latitude1, longitude1, latitude2, longitude2);
  return 0;
}
