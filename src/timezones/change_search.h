// Where the time-change lookup's answer for a (zone, time-table code) pair
// can change: the stretch of local moments around a moment over which the
// walk of the time tables takes the same path to the same entries, so that
// the lookup answers alike (clock type, zone in force, Illinois marker).
#pragma once

#include <cstdint>

namespace xel {

// A stretch of local moments, PackedDateTime values: from `from` up to, not
// including, `until`. until is kEndOfTable when no entry, rule or threshold
// the walk met ends the stretch.
struct ClockStretch {
  std::uint32_t from = 0;
  std::uint32_t until = 0;
};

// The stretch around the local moment (year, month, day, hour, minute) of a
// real date, years 0 to 3440, over which TimeChangeLookup with this zone and
// code gives one answer. The bounds are those of everything the walk read
// (entries, the US rule's change days, the Illinois and 1996 moments), so a
// bound can lie where the answer happens to stay the same, never beyond a
// moment where it changes. Several entries at one time T: the first governs
// minute T alone, the last what follows, so such an entry bounds a stretch
// [T, T + 1). A negative hour reads noon, as the lookup does; a date outside
// the years above is its own one-minute stretch.
ClockStretch StretchAt(int year, int month, int day, int hour, int minute, int zone, int timeTableCode);

// The first local moment after the one given at which the lookup's answer
// may change (StretchAt's until), or kEndOfTable.
std::uint32_t NextChange(int year, int month, int day, int hour, int minute, int zone, int timeTableCode);

// The latest local moment at or before the one given from which the
// lookup's answer has stayed the same (StretchAt's from).
std::uint32_t PreviousChange(int year, int month, int day, int hour, int minute, int zone, int timeTableCode);

// Days since 1970-01-01 and minute of the day of the first real local
// minute at or after the packed moment v (a month or day 0, a day past the
// month's end, or a minute past 23:59 moves on to the next real minute).
// False for kEndOfTable and later.
bool FirstMinuteAtOrAfter(std::uint32_t v, long long* days, int* minuteOfDay);

}  // namespace xel
