// The reading of a local time at a place: whether it occurred once, twice
// (clocks set back) or never (clocks set forward), each reading with its
// offset east of UTC, its UTC moment and its IANA abbreviation.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "loaders/side_tables.h"
#include "answers/answers_text.h"
#include "state/zezuv_state.h"
#include "timezones/zones.h"
#include "xelatlas_c.h"

namespace xel::answers {
namespace {

constexpr int kMinutesPerDay = 1440;
// Changes are looked for this far on either side of the time asked: the
// largest jump of a clock (a day, across the date line) and a margin.
constexpr int kWindowMinutes = 26 * 60;
constexpr int kSampleStep = 30;
constexpr int kLastYear = 3000;

long long DaysFromCivil(long long y, int m, int d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int* y, int* m, int* d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yoe + era * 400 + (*m <= 2));
}

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

struct Clock {
  int status = 0;  // 0, or the lookup's negative answer
  int clockType = 0;
  int zone = 0;
  int offset = 0;  // seconds east
};

// The library's answer for a local minute (minutes since 1970 as if UTC).
Clock Ask(long long localMinute, int zone, int code, int longitude) {
  Clock c;
  const long long days = FloorDiv(localMinute, kMinutesPerDay);
  const int minuteOfDay = static_cast<int>(localMinute - days * kMinutesPerDay);
  int y, m, d;
  CivilFromDays(days, &y, &m, &d);
  std::int16_t zoneOut = static_cast<std::int16_t>(zone);
  std::int16_t marker = 0;
  const int answer = TimeChangeLookup(y, m, d, minuteOfDay / 60, minuteOfDay % 60, zone, code, &zoneOut, &marker);
  if (answer < 0) {
    c.status = answer;
    return c;
  }
  c.clockType = answer;
  c.zone = zoneOut;
  if (answer == 4) {
    // Local mean time: the longitude's own time, 15 seconds of arc to a
    // second of time.
    c.offset = static_cast<int>(std::lround(longitude / 15.0));
    c.zone = kNoZone;
    return c;
  }
  if (zoneOut >= kNoZone || zoneOut <= -kNoZone) {
    c.status = XEL_TIME_NO_ANSWER;
    return c;
  }
  c.offset = -zoneOut * 4;
  if (answer == 1 || answer == 2) c.offset += 3600;
  if (answer == 3) c.offset += 7200;
  if (answer == 5) c.offset += 1800;
  return c;
}

// A stretch of local time read with one clock: from the change at
// `change` (local minute under the clock before, the library's encoding).
struct Segment {
  long long change;  // first local minute the library answers with this clock
  Clock clock;
};

std::string Trimmed(const char* s) {
  std::string out = s;
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// "+05", "-0330": the form the IANA database gives zones without a letter
// abbreviation.
std::string NumericAbbreviation(int offset) {
  char buffer[16];
  const int a = offset < 0 ? -offset : offset;
  const int hours = a / 3600, minutes = (a % 3600) / 60;
  if (minutes == 0) {
    std::snprintf(buffer, sizeof buffer, "%c%02d", offset < 0 ? '-' : '+', hours);
  } else {
    std::snprintf(buffer, sizeof buffer, "%c%02d%02d", offset < 0 ? '-' : '+', hours, minutes);
  }
  return buffer;
}

void FormatUtc(long long utc, char* out, std::size_t size) {
  const long long days = FloorDiv(utc, 86400);
  const long long second = utc - days * 86400;
  int y, m, d;
  CivilFromDays(days, &y, &m, &d);
  std::snprintf(out, size, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, m, d, static_cast<int>(second / 3600),
                static_cast<int>(second / 60 % 60), static_cast<int>(second % 60));
}

}  // namespace

// Shared with answers_zone.cpp.
void FormatOffset(int offset, char* out, std::size_t size) {
  const int a = offset < 0 ? -offset : offset;
  const char sign = offset < 0 ? '-' : '+';
  if (a % 60 != 0) {
    std::snprintf(out, size, "UTC%c%02d:%02d:%02d", sign, a / 3600, a / 60 % 60, a % 60);
  } else {
    std::snprintf(out, size, "UTC%c%02d:%02d", sign, a / 3600, a / 60 % 60);
  }
}

namespace {

void FillReading(const Clock& c, long long localSecond, const ZoneName* iana, XelClockReading* r) {
  std::memset(r, 0, sizeof *r);
  r->offset = c.offset;
  r->clockType = c.clockType;
  r->zone = c.zone;
  r->utc = localSecond - c.offset;
  FormatUtc(r->utc, r->utcText, sizeof r->utcText);
  FormatOffset(c.offset, r->offsetText, sizeof r->offsetText);
  char text[kZoneNameSize + 8];
  const int type = c.clockType >= 0 && c.clockType <= 5 ? c.clockType : 0;
  FormatZoneAbbreviation(text, sizeof text, c.zone, type);
  CopyUtf8(r->libraryAbbreviation, sizeof r->libraryAbbreviation, Trimmed(text));
  GetZoneNameA(text, c.zone);
  CopyUtf8(r->libraryZoneName, sizeof r->libraryZoneName, text);
  std::string abbreviation;
  if (c.clockType == 4) {
    abbreviation = "LMT";
  } else if (iana != nullptr) {
    abbreviation = FindAbbreviation(iana->canonical, r->utc, c.offset);
    if (abbreviation.empty()) abbreviation = NumericAbbreviation(c.offset);
  } else {
    abbreviation = r->libraryAbbreviation;
  }
  CopyUtf8(r->abbreviation, sizeof r->abbreviation, abbreviation);
}

int LocalTime(int zone, int code, int longitude, int country, int year, int month, int day, int hour, int minute,
              int fold, XelLocalTime* out) {
  std::memset(out, 0, sizeof *out);
  if (hour < 0) hour = 12, minute = 0;  // time of day unknown: noon, as the lookup does
  if (year < 1 || year > kLastYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour > 23 || minute < 0 || minute > 59 || fold < -1 || fold > 1 || longitude < -648000 ||
      longitude > 648000) {
    return XEL_OUT_OF_RANGE;
  }
  if (!TimeTablesReadable()) return XEL_NO_DATA_SET;
  const long long t = DaysFromCivil(year, month, day) * kMinutesPerDay + hour * 60 + minute;
  const Clock here = Ask(t, zone, code, longitude);
  if (here.status < 0) return here.status;

  // The clocks around the time asked, and the exact minute of each change.
  std::vector<Segment> segments;
  Clock previous = Ask(t - kWindowMinutes, zone, code, longitude);
  if (previous.status < 0) previous = here;
  segments.push_back(Segment{t - kWindowMinutes, previous});
  for (long long at = t - kWindowMinutes + kSampleStep; at <= t + kWindowMinutes; at += kSampleStep) {
    Clock c = at == t ? here : Ask(at, zone, code, longitude);
    if (c.status < 0 || c.offset == previous.offset) continue;
    long long lo = at - kSampleStep, hi = at;  // previous clock at lo, another at hi
    while (hi - lo > 1) {
      const long long mid = lo + (hi - lo) / 2;
      const Clock m = Ask(mid, zone, code, longitude);
      if (m.status >= 0 && m.offset == previous.offset) {
        lo = mid;
      } else if (m.status >= 0) {
        hi = mid, c = m;
      } else {
        lo = mid;
      }
    }
    segments.push_back(Segment{hi, c});
    previous = c;
  }

  // Displayed local seconds of each clock: from its change (shifted by the
  // jump) to the next change.
  const long long second = t * 60;
  std::vector<int> readings;
  int gapBefore = -1;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const long long begin =
        k == 0 ? -(1LL << 62) : segments[k].change * 60 + segments[k].clock.offset - segments[k - 1].clock.offset;
    const long long end = k + 1 < segments.size() ? segments[k + 1].change * 60 : (1LL << 62);
    if (begin <= second && second < end) readings.push_back(static_cast<int>(k));
    if (k + 1 < segments.size() && end <= second &&
        second < segments[k + 1].change * 60 + segments[k + 1].clock.offset - segments[k].clock.offset) {
      gapBefore = static_cast<int>(k);
    }
  }
  const ZoneName* iana = FindZoneName(zone, code, country);
  if (iana != nullptr) {
    CopyUtf8(out->ianaZone, sizeof out->ianaZone, iana->shown);
    out->ianaAbbreviations = 1;
  }
  Clock first = here, second2 = here;
  if (readings.size() >= 2) {
    out->kind = XEL_TIME_REPEATED;
    first = segments[readings[0]].clock;
    second2 = segments[readings[1]].clock;
  } else if (readings.empty() && gapBefore >= 0) {
    out->kind = XEL_TIME_SKIPPED;
    first = segments[gapBefore].clock;
    second2 = segments[gapBefore + 1].clock;
  } else {
    out->kind = XEL_TIME_ONCE;
  }
  FillReading(first, second, iana, &out->readings[0]);
  FillReading(second2, second, iana, &out->readings[1]);
  out->library = out->kind != XEL_TIME_ONCE && here.offset == second2.offset && here.offset != first.offset ? 1 : 0;
  if (out->kind == XEL_TIME_ONCE) {
    out->chosen = 0;
  } else {
    out->chosen = fold < 0 ? out->library : fold;
  }
  return 0;
}

}  // namespace
}  // namespace xel::answers

using namespace xel::answers;

int XELATLAS_CALL xel_local_time(int zone, int timeTableCode, int longitude, int countryIndex, int year,
                                 int month, int day, int hour, int minute, int fold, XelLocalTime* out) {
  if (out == nullptr) return XEL_OUT_OF_RANGE;
  try {
    return LocalTime(zone, timeTableCode, longitude, countryIndex, year, month, day, hour, minute, fold, out);
  } catch (const std::bad_alloc&) {
    return XEL_OUT_OF_MEMORY;
  }
}

int XELATLAS_CALL xel_place_time(const XelPlace* place, int year, int month, int day, int hour, int minute,
                                 int fold, XelLocalTime* out) {
  if (place == nullptr || out == nullptr) return XEL_OUT_OF_RANGE;
  return xel_local_time(place->fields[4], place->fields[3], place->longitude, place->countryIndex, year, month,
                        day, hour, minute, fold, out);
}
