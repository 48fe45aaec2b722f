// The clock rules of the answers layer: offsets of clock types, their names,
// zone links, the year limit, and the calendar arithmetic and texts of
// instants.
#include "answers/answers_clock.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "state/zezuv_state.h"
#include "timezones/zones.h"

namespace xel::answers {
namespace {

struct ClockType {
  const char* name;
  int daylightSeconds;  // ahead of the zone's standard time
};

// ClockTypes 0 to 5; local mean time has no zone to be ahead of.
constexpr ClockType kClockTypes[] = {
    {"standard time", 0},        {"daylight time", 3600},   {"war time", 3600},
    {"double daylight time", 7200}, {"local mean time", 0}, {"half-hour daylight time", 1800}};
constexpr int kClockTypeCount = sizeof kClockTypes / sizeof kClockTypes[0];

// One ZoneValue unit is 4 seconds of time, counted west positive.
constexpr int kSecondsPerZoneUnit = 4;
// 15 seconds of arc make one second of time.
constexpr double kArcPerTimeSecond = 15.0;

bool IsStandardZone(int zone) { return zone <= kZoneLinkBase && zone > -kNoZone; }

// Writes n (0-99) as two digits at p; the position after them.
char* TwoDigits(char* p, int n) {
  p[0] = static_cast<char>('0' + n / 10);
  p[1] = static_cast<char>('0' + n % 10);
  return p + 2;
}

}  // namespace

bool ClockOffset(int zone, int clockType, int longitude, int* offset) {
  if (clockType == kLocalMeanTime) {
    *offset = static_cast<int>(std::lround(longitude / kArcPerTimeSecond));
    return true;
  }
  if (clockType < 0 || clockType >= kClockTypeCount || !IsStandardZone(zone)) return false;
  *offset = -zone * kSecondsPerZoneUnit + kClockTypes[clockType].daylightSeconds;
  return true;
}

const char* ClockTypeName(int clockType) {
  return clockType >= 0 && clockType < kClockTypeCount ? kClockTypes[clockType].name : nullptr;
}

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

void FormatOffset(int offset, char* out, std::size_t size) {
  const int a = offset < 0 ? -offset : offset;
  const char sign = offset < 0 ? '-' : '+';
  const bool seconds = a % 60 != 0;
  // The digits by hand where every field has two (snprintf costs more than
  // the rest of a reading); snprintf for anything longer, and into a buffer
  // too short for the whole text (which it cuts).
  if (a / 3600 < 100 && size > (seconds ? 12u : 9u)) {
    char* p = out;
    *p++ = 'U', *p++ = 'T', *p++ = 'C', *p++ = sign;
    p = TwoDigits(p, a / 3600);
    *p++ = ':';
    p = TwoDigits(p, a / 60 % 60);
    if (seconds) {
      *p++ = ':';
      p = TwoDigits(p, a % 60);
    }
    *p = '\0';
    return;
  }
  if (seconds) {
    std::snprintf(out, size, "UTC%c%02d:%02d:%02d", sign, a / 3600, a / 60 % 60, a % 60);
  } else {
    std::snprintf(out, size, "UTC%c%02d:%02d", sign, a / 3600, a / 60 % 60);
  }
}

void FormatUtc(long long utc, char* out, std::size_t size) {
  const long long days = FloorDiv(utc, 86400);
  const long long second = utc - days * 86400;
  int y, m, d;
  CivilFromDays(days, &y, &m, &d);
  const int hour = static_cast<int>(second / 3600), minute = static_cast<int>(second / 60 % 60),
            sec = static_cast<int>(second % 60);
  // As FormatOffset: by hand for years 0-9999 into a buffer that holds it all.
  if (y >= 0 && y <= 9999 && size > 20) {
    char* p = TwoDigits(TwoDigits(out, y / 100), y % 100);
    *p++ = '-';
    p = TwoDigits(p, m);
    *p++ = '-';
    p = TwoDigits(p, d);
    *p++ = 'T';
    p = TwoDigits(p, hour);
    *p++ = ':';
    p = TwoDigits(p, minute);
    *p++ = ':';
    p = TwoDigits(p, sec);
    *p++ = 'Z';
    *p = '\0';
    return;
  }
  std::snprintf(out, size, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, m, d, hour, minute, sec);
}

}  // namespace xel::answers

using namespace xel::answers;

void XELATLAS_CALL xel_year_range(int* first, int* last) {
  if (first != nullptr) *first = kFirstYear;
  if (last != nullptr) *last = kLastYear;
}

int XELATLAS_CALL xel_clock_offset(int zone, int clockType, int longitude, int* offset) {
  if (offset == nullptr || longitude < -kLongitudeLimit || longitude > kLongitudeLimit) return XEL_OUT_OF_RANGE;
  *offset = 0;
  return ClockOffset(zone, clockType, longitude, offset) ? 0 : XEL_UNKNOWN;
}

int XELATLAS_CALL xel_clock_type_name(int clockType, char* out, size_t size) {
  if (out == nullptr || size == 0) return XEL_OUT_OF_RANGE;
  out[0] = '\0';
  const char* name = ClockTypeName(clockType);
  if (name == nullptr) return XEL_UNKNOWN;
  const std::size_t length = std::strlen(name);
  if (length >= size) return XEL_BUFFER_TOO_SMALL;
  std::memcpy(out, name, length + 1);
  return 0;
}

int XELATLAS_CALL xel_zone_link_table(int zone) {
  // Above the link base (and short of "no zone") a ZoneValue names a zone
  // history table, counted from 1.
  return zone > xel::kZoneLinkBase && zone != xel::kNoZone ? zone - xel::kZoneLinkBase : 0;
}
