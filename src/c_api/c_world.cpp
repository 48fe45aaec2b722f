// The world search of the C interface (xelatlas_c.h, "World search").
#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "answers/answers_place.h"
#include "text/utf8_strings.h"
#include "text/utf8_text.h"
#include "c_api/struct_size.h"
#include "cities/city_records.h"
#include "catalogue/catalogue.h"
#include "state/zezuv_state.h"
#include "world/world_index.h"
#include "world/world_search.h"
#include "xelatlas_c.h"

namespace {

constexpr std::size_t kMaxSearchText = 255;

using Search = std::vector<xel::world::WorldMatch> (*)(std::string_view, int, int, int*);

int Run(Search search, const char* text, const char* country, XelWorldMatch* out, int capacity) {
  if (capacity < 0 || (out == nullptr && capacity > 0)) return XEL_OUT_OF_RANGE;
  const unsigned int stride = capacity > 0 ? xel::c_api::CallerSize(out) : 0;
  if (capacity > 0 && !xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const std::string_view t = text != nullptr ? std::string_view(text) : std::string_view();
  if (!xel::answers::IsUtf8(t)) return XEL_BAD_TEXT;
  if (t.size() > kMaxSearchText) return XEL_TEXT_TOO_LONG;
  if (xel::State().countryCount == 0) return XEL_NO_DATA_SET;
  try {
    int entry = -1;
    if (country != nullptr && country[0] != '\0') {
      entry = xel_select_country_by_name(country);
      if (entry == XEL_BAD_TEXT || entry == XEL_TEXT_TOO_LONG) return entry;
      if (entry < 0) return XEL_PLACE_NO_COUNTRY;
    }
    int total = 0;
    const std::vector<xel::world::WorldMatch> found = search(t, entry, capacity, &total);
    const xel::world::WorldIndex* index = xel::world::CurrentWorldIndex();
    // Filled a catalogue entry at a time (each entry selected once), from
    // the places this load filled already where it can; delivered in rank
    // order.
    std::vector<std::size_t> order(found.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return found[a].country < found[b].country; });
    std::vector<XelWorldMatch> filled(found.size());
    for (const std::size_t i : order) {
      const xel::world::WorldMatch& m = found[i];
      XelWorldMatch& r = filled[i];
      r.size = sizeof r;
      if (index == nullptr || !index->placeCache.Find(m.place, &r.place)) {
        // The place's population from the index file is the match's own
        // (FillPlace needs not find it again); an index built from the
        // records knows what the ranks table knows, given where FillPlace
        // found none.
        const bool mapped = index != nullptr && index->fromFile;
        if (!xel::answers::FillPlace(m.country, m.mainCity, &r.place, nullptr, mapped ? &m.population : nullptr)) {
          std::memset(&r.place, 0, sizeof r.place);
          r.place.population = -1;
          r.place.mainCityIndex = -1;
        }
        r.place.size = sizeof r.place;
        if (r.place.population < 0 && m.population > 0) r.place.population = m.population;
        if (index != nullptr) index->placeCache.Keep(m.place, r.place);
      }
      // The name that matched: the record's name (the main name already in
      // r.place.city), as xel_city_at gives it (empty when its UTF-8 form
      // passes 63 bytes).
      char name[64] = "";
      if (!m.otherScriptName.empty()) {
        xel::answers::CopyUtf8(r.matchedName, sizeof r.matchedName, m.otherScriptName);
      } else {
        char stored[xel::kCityNameSize];
        if (m.matchedCity != m.mainCity && SetCountryByIndex(m.country) >= 0 &&
            xel::ReadCityName(m.matchedCity, stored) >= 0 &&
            xel::NarrowToUtf8(name, sizeof name, stored) != xel::Utf8Result::kOk) {
          name[0] = '\0';
        }
        xel::answers::CopyUtf8(r.matchedName, sizeof r.matchedName,
                               name[0] != '\0' ? std::string_view(name) : std::string_view(r.place.city));
      }
      r.matchedCityIndex = m.matchedCity;
      r.matchedKind = m.kind;
      r.distance = m.distance;
    }
    for (std::size_t i = 0; i < filled.size(); ++i) {
      xel::c_api::Deliver(filled[i], xel::c_api::Element(out, stride, static_cast<int>(i)), stride);
    }
    return total;
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
}

}  // namespace

extern "C" {

int XELATLAS_CALL xel_world_find(const char* text, const char* country, XelWorldMatch* out, int capacity) {
  return Run(&xel::world::FindExact, text, country, out, capacity);
}

int XELATLAS_CALL xel_world_complete(const char* text, const char* country, XelWorldMatch* out, int capacity) {
  return Run(&xel::world::Complete, text, country, out, capacity);
}

int XELATLAS_CALL xel_world_suggest(const char* text, const char* country, XelWorldMatch* out, int capacity) {
  return Run(&xel::world::Suggest, text, country, out, capacity);
}

int XELATLAS_CALL xel_world_index_info(XelWorldIndexInfo* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  if (xel::State().countryCount == 0) return XEL_NO_DATA_SET;
  XelWorldIndexInfo info{};
  try {
    const xel::world::WorldIndex* index = xel::world::CurrentWorldIndex();
    if (index == nullptr) return XEL_OUT_OF_MEMORY;
    info.places = static_cast<int>(index->PlaceCount());
    info.names = static_cast<int>(index->EntryCount());
    info.fromFile = index->fromFile ? 1 : 0;
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
  xel::c_api::Deliver(info, out, size);
  return 0;
}

}  // extern "C"
