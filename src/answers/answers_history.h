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

}  // namespace xel::answers
