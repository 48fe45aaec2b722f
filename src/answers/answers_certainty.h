// Whether the clock an answer gives is known to have held at the place:
// the one rule of the answers layer behind XelLocalTime.certainty and
// XelChange.certainty.
#pragma once

#include <cstddef>

#include "xelatlas_c.h"

namespace xel {
struct ZoneName;
}

namespace xel::answers {

// The place an answer is for: its time table, catalogue entry, longitude
// and, where the caller knows it, its latitude.
struct CertaintyPlace {
  int zone = 0, code = 0, country = -1;
  int longitude = 0;  // seconds of arc, east positive
  bool hasLatitude = false;
  int latitude = 0;   // seconds of arc, north positive
  // The zone-table row of (zone, code, country) when the caller found it
  // already in the same call (zoneNameKnown): the judgement asks for it
  // otherwise. Never kept past the call.
  bool zoneNameKnown = false;
  const ZoneName* zoneName = nullptr;
};

// The place of a time table; with the latitude of place when it is given
// (a place of the catalogue, xel_place_time), else without.
CertaintyPlace CertaintyOf(int zone, int code, int longitude, int country, const XelPlace* place);

// The certainty of a clock at a local date and time of the place: the clock
// has offset `offset` (seconds east) and clock type clockType. Writes
// XEL_CERTAINTY_* into *certainty and the reason (empty when recorded) into
// reason (size bytes, cut at a character boundary). hour < 0 (time of day
// unknown) reads noon, as the answers do.
void JudgeCertainty(const CertaintyPlace& place, int year, int month, int day, int hour, int minute, int clockType,
                    int offset, int* certainty, char* reason, std::size_t size);

// JudgeCertainty for the chosen reading of a filled answer.
void SetCertainty(const CertaintyPlace& place, int year, int month, int day, int hour, int minute,
                  XelLocalTime* answer);

}  // namespace xel::answers
