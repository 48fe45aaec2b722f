// The clock rules of the answers layer, written once: the offset east of UTC
// of a clock type on a zone (local mean time from the longitude), clock type
// names, the calendar arithmetic of instants and the texts of offsets and UTC
// moments.
#pragma once

#include <cstddef>

#include "common/calendar.h"
#include "xelatlas_c.h"

namespace xel::answers {

// Years a local date may name (XEL_FIRST_YEAR, XEL_LAST_YEAR).
inline constexpr int kFirstYear = XEL_FIRST_YEAR;
inline constexpr int kLastYear = XEL_LAST_YEAR;

// Clock type of local mean time.
inline constexpr int kLocalMeanTime = 4;

// Seconds of arc either side of Greenwich a longitude may take.
inline constexpr int kLongitudeLimit = 180 * 3600;

// The offset east of UTC in seconds of a clock of clockType on zone (a
// ZoneValue, 4-second units west positive); local mean time is the mean
// solar time of longitude (seconds of arc, east positive), rounded to the
// second. False (offset untouched) for no zone, a zone link or a code that
// is no clock type.
bool ClockOffset(int zone, int clockType, int longitude, int* offset);

// The name of a clock type ("war time"), or nullptr for a code that is none.
const char* ClockTypeName(int clockType);

// Days since 1970-01-01 of a proleptic Gregorian date (day may run past the
// month's end or below 1: it counts on), and back.

// Floor division for instants before 1970.
long long FloorDiv(long long a, long long b);

// "UTC+05:30", "UTC-05:50:36" (seconds when it has them) into out.
void FormatOffset(int offset, char* out, std::size_t size);

// "2023-11-05T06:30:00Z" for seconds since 1970 into out.
void FormatUtc(long long utc, char* out, std::size_t size);

// The reading of a local time (xel_local_time without the size rule): out
// is filled whole, its nested readings' sizes included.
int LocalTime(int zone, int code, int longitude, int country, int year, int month, int day, int hour, int minute,
              int fold, XelLocalTime* out);

}  // namespace xel::answers
