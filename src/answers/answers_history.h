// The answers layer's word on which clock history answered a local time:
// the IANA zone and jurisdiction of the day for places whose territory
// changed hands (timezones/jurisdictions.h).
#pragma once

#include "xelatlas_c.h"

namespace xel::answers {

// Sets out->historyZone and out->jurisdiction from the reading chosen, and
// gives each reading in such a stretch the abbreviation of the zone whose
// history applies (when the answer carries IANA abbreviations). Leaves
// both empty where the place's own zone answered.
void FillHistory(int zone, int code, bool ianaAbbreviations, XelLocalTime* out);

// The same for a clock change at its UTC instant (row->utc, when known):
// the history in force from the change on, and the abbreviation of the zone
// whose history holds then (the place's own outside the stretches) for the
// row's offset where the set carries it. Rows of a time table without
// stretches are left as they are.
void FillChangeHistory(int zone, int code, int country, XelChange* row);

}  // namespace xel::answers
