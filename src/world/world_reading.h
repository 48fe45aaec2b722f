// The reading of a place text that names no catalogue entry
// (xel_read_place): a bare name, or a name followed by a part that names no
// country, state or province of the catalogue.
#pragma once

#include <string>

#include "xelatlas_c.h"

namespace xel::world {

// Reads `name` (one part of a place text) as a place of the personal atlas
// first, then of the world (the most populous place of that name, a place
// found through another name counting a tenth of its people, as
// FindExact ranks them). `hint` is the part after it that named no
// catalogue entry, empty for a bare name; it is kept in the reading
// (missPart XEL_PART_COUNTRY, missText) and does not choose the place.
// out is the caller's reading, already cleared. Returns 0 with out filled
// as xel_read_place fills it (candidateCount 0 and answeredBy -1 for a
// place found worldwide; alternativeCount the other places of that name
// worldwide), or XEL_PLACE_NO_CITY with the miss and its sentence (with a
// hint, a miss leaves out as it was).
int ReadWorldwide(const std::string& name, const std::string& hint, XelPlaceReading* out);

}  // namespace xel::world
