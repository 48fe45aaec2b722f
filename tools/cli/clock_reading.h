// What the clock of a place read at a local moment: the one way every
// subcommand asks the atlas about civil time, and the one way it turns a
// zone and a clock type into an offset from UTC.
#pragma once

#include <optional>
#include <string>

#include "cli/civil_time.h"
#include "cli/place.h"

namespace xelcli {

struct ClockReading {
  int clockType = 0;         // the atlas's ClockType (or a code passed through)
  int zone = kNoZone;        // the zone in force (4-second units, positive west)
  std::string abbreviation;  // without the atlas's trailing blanks
  std::optional<int> offsetSeconds;  // the clock's offset from UTC, positive east
  int illinoisMarker = 0;
};

// The clock of `p` at local moment `t`; throws NoAnswer when the atlas has
// no answer.
ClockReading ReadClock(const Place& p, const LocalDateTime& t);

// Offset from UTC in seconds (positive east) of a clock of `clockType` on
// `zone`; local mean time is the sun's time at the place's longitude
// (`longitudeWest`, seconds of arc), rounded to the second. None when the
// zone or the clock type gives no offset.
std::optional<int> UtcOffsetSeconds(int zone, int clockType, int longitudeWest);

// "UTC+05:30", "UTC-05:50:36": the form the tool shows every offset in.
std::string OffsetText(int seconds);

// The atlas's abbreviation of a clock type on a zone, trimmed.
std::string Abbreviation(int zone, int clockType);

}  // namespace xelcli
