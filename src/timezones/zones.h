// Zone table, time-change lookup and calendar helpers shared by the time
// subsystem and the UTF-16 entry points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/calendar.h"

namespace xel {

inline constexpr int kZoneRowCount = 47;
inline constexpr int kZoneNameSize = 31;  // longest name 30 characters
// Link hops a lookup or a build follows before it gives up on a chain.
inline constexpr int kMaxLinkHops = 64;

// Time-table entry values with a meaning of their own.
inline constexpr int kRuleUsDaylight = 30001;
inline constexpr int kRuleCentralDaylight = 30002;
inline constexpr int kRuleEasternStandard = 30003;
inline constexpr int kIllinoisTable = 30004;
inline constexpr int kTableMarker = 30005;

// Start of 1996 (month 0, day 0, 00:00): from here some codes follow the US rule.
inline constexpr std::uint32_t kStartOf1996 = 1245504000u;

struct ZoneRow {
  int zone;
  const char* name;
  const char* abbrev[5];  // ClockTypes 0, 1, 2, 3 and 5
};

// The 47 standard zones in their fixed order.
extern const ZoneRow kZoneTable[kZoneRowCount];

// Row of the first zone-table entry with this ZoneValue, or -1.
int FindZoneRow(int zone);

// Writes zone / 900 with two decimals into out (size bytes, always terminated).
void FormatZoneHours(char* out, std::size_t size, int zone);

// Writes the abbreviation of clockType in zone into out (size bytes, always
// terminated): "LMT " for type 4, the table's text, the hours form for an
// unknown zone below 30000, else the empty text.
void FormatZoneAbbreviation(char* out, std::size_t size, int zone, int clockType);

// True when the time tables can be read: an index, both entry arrays and at
// least one entry.
bool TimeTablesReadable();

// Entry position of the table at index position p in *start; false when
// there is no table there (outside the index, or an index value of 0).
bool TableAt(std::int32_t position, std::uint32_t* start);

// True for the codes that follow the US daylight rule from 1996 on in data
// sets of format 20 and below.
bool Uses1996Switch(int timeTableCode);

// Day of the month (1-7) of the first Sunday of month in year (Gregorian).
int FirstSunday(int month, int year);
// Day of the change in April of year: the first Sunday from 1987 on, the
// last Sunday before.
int UsAprilChangeDay(int year);
// Day of the last Sunday of October of year.
int UsOctoberChangeDay(int year);

// The lookup proper: returns a ClockType (0 or more) or a negative answer;
// *zoneOut receives the zone in force once it is resolved (untouched before),
// *illinoisMarkerOut always receives 0 or -1.
int TimeChangeLookup(int year, int month, int day, int hour, int minute, int zone, int timeTableCode,
                     std::int16_t* zoneOut, std::int16_t* illinoisMarkerOut);

}  // namespace xel
