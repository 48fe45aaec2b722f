// The names of regions in the C interface (xelatlas_c.h, "Names of regions").
#include <new>
#include <string>
#include <string_view>

#include "c_api/struct_size.h"
#include "regions/regions.h"
#include "state/zezuv_state.h"
#include "text/utf8_strings.h"
#include "xelatlas_c.h"

namespace {

constexpr std::size_t kMaxRegionText = 255;

int KindNumber(const std::string& kind) {
  if (kind == "translation") return XEL_REGION_TRANSLATION;
  if (kind == "former country") return XEL_REGION_FORMER_COUNTRY;
  if (kind == "historic state") return XEL_REGION_HISTORIC_STATE;
  if (kind == "historic division") return XEL_REGION_HISTORIC_DIVISION;
  return XEL_REGION_DIVISION;
}

}  // namespace

extern "C" {

int XELATLAS_CALL xel_region_targets(const char* text, XelRegionTarget* out, int capacity) {
  if (capacity < 0 || (out == nullptr && capacity > 0)) return XEL_OUT_OF_RANGE;
  const unsigned int stride = capacity > 0 ? xel::c_api::CallerSize(out) : 0;
  if (capacity > 0 && !xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const std::string_view t = text != nullptr ? std::string_view(text) : std::string_view();
  if (!xel::answers::IsUtf8(t)) return XEL_BAD_TEXT;
  if (t.size() > kMaxRegionText) return XEL_TEXT_TOO_LONG;
  if (xel::State().countryCount == 0) return XEL_NO_DATA_SET;
  try {
    const auto targets = xel::regions::Resolve(t);
    for (std::size_t i = 0; i < targets.size() && static_cast<int>(i) < capacity; ++i) {
      const xel::regions::RegionTarget& target = targets[i];
      XelRegionTarget r{};
      r.countryIndex = target.entry;
      r.county = target.county;
      r.fromYear = target.fromYear;
      r.toYear = target.toYear;
      r.kind = KindNumber(target.kind);
      xel::answers::CopyUtf8(r.named, sizeof r.named, target.named);
      xel::answers::CopyUtf8(r.source, sizeof r.source, target.source);
      char abbreviation[XEL_TEXT_CAPACITY];
      xel_country_at(target.entry, r.country, sizeof r.country, abbreviation, sizeof abbreviation);
      if (target.county >= 0 && xel_select_country_by_index(target.entry) >= 0) {
        xel_county_name(target.county, r.countyName, sizeof r.countyName);
      }
      xel::c_api::Deliver(r, xel::c_api::Element(out, stride, static_cast<int>(i)), stride);
    }
    return static_cast<int>(targets.size());
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
}

}  // extern "C"
