// The reading of a local time at a place: whether it occurred once, twice
// (clocks set back) or never (clocks set forward), each reading with its
// offset east of UTC, its UTC moment and its IANA abbreviation.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "loaders/side_tables.h"
#include "answers/answers_clock.h"
#include "text/utf8_strings.h"
#include "c_api/struct_size.h"
#include "state/zezuv_state.h"
#include "timezones/change_search.h"
#include "timezones/zones.h"
#include "xelatlas_c.h"

namespace xel::answers {
namespace {

constexpr int kMinutesPerDay = 1440;
constexpr long long kWindowMinutes = kChangeWindowMinutes;

// The civil date of the last day asked about: the clocks of one reading
// fall on a day or three, each converted once.
struct LastDay {
  long long days = 0;
  int y = 0, m = 0, d = 0;
  bool known = false;

  void Set(long long localMinute, int* minuteOfDay) {
    const long long at = FloorDiv(localMinute, kMinutesPerDay);
    *minuteOfDay = static_cast<int>(localMinute - at * kMinutesPerDay);
    if (!known || days != at) {
      CivilFromDays(at, &y, &m, &d);
      days = at;
      known = true;
    }
  }
};

// The library's answer for a local minute (minutes since 1970 as if UTC).
ClockAt Ask(long long localMinute, int zone, int code, int longitude, LastDay& day) {
  ClockAt c;
  int minuteOfDay = 0;
  day.Set(localMinute, &minuteOfDay);
  std::int16_t zoneOut = static_cast<std::int16_t>(zone);
  std::int16_t marker = 0;
  const int answer =
      TimeChangeLookup(day.y, day.m, day.d, minuteOfDay / 60, minuteOfDay % 60, zone, code, &zoneOut, &marker);
  c.lookup = answer;
  c.marker = marker;
  c.zone = zoneOut;
  if (answer < 0) {
    c.status = XEL_TIME_NO_ANSWER;
    return c;
  }
  c.clockType = answer;
  if (answer == kLocalMeanTime) c.zone = kNoZone;
  // A clock without an offset (no zone, a code that is no clock type) is no
  // answer; the lookup's answer stays known.
  if (!ClockOffset(zoneOut, answer, longitude, &c.offset)) c.status = XEL_TIME_NO_ANSWER;
  return c;
}

// The stretch of one answer around a local minute, in local minutes
// [*first, *end): the bounds of the time tables' stretch, each moved to the
// real minute it stands for (an end of kEndOfTable: none).
void StretchMinutes(long long localMinute, int zone, int code, LastDay& day, long long* first, long long* end) {
  int minuteOfDay = 0;
  day.Set(localMinute, &minuteOfDay);
  const ClockStretch stretch = StretchAt(day.y, day.m, day.d, minuteOfDay / 60, minuteOfDay % 60, zone, code);
  long long days = 0;
  int at = 0;
  *first = FirstMinuteAtOrAfter(stretch.from, &days, &at) ? days * kMinutesPerDay + at : localMinute;
  *end = FirstMinuteAtOrAfter(stretch.until, &days, &at) ? days * kMinutesPerDay + at : (1LL << 62);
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

// Fills a reading of local second localSecond on clock c. Without an
// offset (c.status < 0) only the clock type, the zone and the library's
// names are known: the offset and the moment stay 0 and their texts empty.
void FillReading(const ClockAt& c, long long localSecond, const ZoneName* iana, XelClockReading* r) {
  std::memset(r, 0, sizeof *r);
  r->size = sizeof *r;
  r->clockType = c.clockType;
  r->zone = c.zone;
  const bool timed = c.status == 0;
  if (timed) {
    r->offset = c.offset;
    r->utc = localSecond - c.offset;
    FormatUtc(r->utc, r->utcText, sizeof r->utcText);
    FormatOffset(c.offset, r->offsetText, sizeof r->offsetText);
  }
  char text[kZoneNameSize + 8];
  const int type = c.clockType >= 0 && c.clockType <= 5 ? c.clockType : 0;
  FormatZoneAbbreviation(text, sizeof text, c.zone, type);
  CopyUtf8(r->libraryAbbreviation, sizeof r->libraryAbbreviation, TrimmedRight(text));
  GetZoneNameA(text, c.zone);
  CopyUtf8(r->libraryZoneName, sizeof r->libraryZoneName, text);
  std::string abbreviation;
  if (c.clockType == kLocalMeanTime) {
    abbreviation = "LMT";
  } else if (iana != nullptr && timed) {
    abbreviation = FindAbbreviation(*iana, r->utc, c.offset);
    if (abbreviation.empty()) abbreviation = NumericAbbreviation(c.offset);
  } else {
    abbreviation = r->libraryAbbreviation;
  }
  CopyUtf8(r->abbreviation, sizeof r->abbreviation, abbreviation);
}

}  // namespace

void ClocksAround(long long t, int zone, int code, int longitude, const ClockAt& here, ClockSegments* out) {
  LastDay day;
  long long first = 0, end = 0;
  // Most readings lie in one stretch that covers the whole window.
  StretchMinutes(t, zone, code, day, &first, &end);
  if (first <= t - kWindowMinutes && end > t + kWindowMinutes) {
    out->push_back(ClockSegment{t - kWindowMinutes, here});
    return;
  }
  long long at = t - kWindowMinutes;
  ClockAt previous = Ask(at, zone, code, longitude, day);
  if (previous.status < 0) previous = here;
  out->push_back(ClockSegment{at, previous});
  // Stretch by stretch: each ends after the minute it was asked at.
  for (;;) {
    StretchMinutes(at, zone, code, day, &first, &end);
    if (end > t + kWindowMinutes) break;
    at = end;
    const ClockAt c = at == t ? here : Ask(at, zone, code, longitude, day);
    if (c.status < 0 || c.offset == previous.offset) continue;
    out->push_back(ClockSegment{at, c});
    previous = c;
  }
}

int LocalTime(int zone, int code, int longitude, int country, int year, int month, int day, int hour, int minute,
              int fold, XelLocalTime* out) {
  std::memset(out, 0, sizeof *out);
  out->size = sizeof *out;
  if (hour < 0) hour = 12, minute = 0;  // time of day unknown: noon, as the lookup does
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour > 23 || minute < 0 || minute > 59 || fold < -1 || fold > 1 || longitude < -kLongitudeLimit ||
      longitude > kLongitudeLimit) {
    return XEL_OUT_OF_RANGE;
  }
  if (!TimeTablesReadable()) return XEL_NO_DATA_SET;
  const long long t = DaysFromCivil(year, month, day) * kMinutesPerDay + hour * 60 + minute;
  LastDay lastDay;
  const ClockAt here = Ask(t, zone, code, longitude, lastDay);
  out->lookupAnswer = here.lookup;
  out->illinoisMarker = here.marker;
  if (here.status < 0) {
    // A clock without an offset: its names, for a host that shows them.
    if (here.lookup >= 0) FillReading(here, 0, nullptr, &out->readings[0]);
    return here.status;
  }

  // The clocks around the time asked, and the exact minute of each change.
  ClockSegments segments;
  ClocksAround(t, zone, code, longitude, here, &segments);

  // Displayed local seconds of each clock: from its change (shifted by the
  // jump) to the next change.
  const long long second = t * 60;
  // The first two segments showing that second, and how many do.
  int readings[2] = {-1, -1};
  std::size_t readingCount = 0;
  int gapBefore = -1;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const long long begin =
        k == 0 ? -(1LL << 62) : segments[k].change * 60 + segments[k].clock.offset - segments[k - 1].clock.offset;
    const long long end = k + 1 < segments.size() ? segments[k + 1].change * 60 : (1LL << 62);
    if (begin <= second && second < end) {
      if (readingCount < 2) readings[readingCount] = static_cast<int>(k);
      ++readingCount;
    }
    if (k + 1 < segments.size() && end <= second &&
        second < segments[k + 1].change * 60 + segments[k + 1].clock.offset - segments[k].clock.offset) {
      gapBefore = static_cast<int>(k);
    }
  }
  const ZoneName* iana = FindZoneName(zone, code, country);
  if (iana != nullptr) CopyUtf8(out->ianaZone, sizeof out->ianaZone, iana->shown);
  // Without the abbreviations table (missing or damaged) the readings carry
  // the library's own abbreviations and say so.
  const ZoneName* abbreviationsOf = HasAbbreviations() ? iana : nullptr;
  out->ianaAbbreviations = abbreviationsOf != nullptr ? 1 : 0;
  ClockAt first = here, second2 = here;
  if (readingCount >= 2) {
    out->kind = XEL_TIME_REPEATED;
    first = segments[readings[0]].clock;
    second2 = segments[readings[1]].clock;
  } else if (readingCount == 0 && gapBefore >= 0) {
    out->kind = XEL_TIME_SKIPPED;
    first = segments[gapBefore].clock;
    second2 = segments[gapBefore + 1].clock;
  } else {
    out->kind = XEL_TIME_ONCE;
  }
  FillReading(first, second, abbreviationsOf, &out->readings[0]);
  // A time that occurred once has one reading, given twice.
  if (out->kind == XEL_TIME_ONCE) {
    out->readings[1] = out->readings[0];
  } else {
    FillReading(second2, second, abbreviationsOf, &out->readings[1]);
  }
  out->library = out->kind != XEL_TIME_ONCE && here.offset == second2.offset && here.offset != first.offset ? 1 : 0;
  if (out->kind == XEL_TIME_ONCE) {
    out->chosen = 0;
  } else {
    out->chosen = fold < 0 ? out->library : fold;
  }
  return 0;
}

}  // namespace xel::answers

using namespace xel::answers;

int XELATLAS_CALL xel_local_time(int zone, int timeTableCode, int longitude, int countryIndex, int year,
                                 int month, int day, int hour, int minute, int fold, XelLocalTime* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  XelLocalTime answer;
  int result;
  try {
    result = LocalTime(zone, timeTableCode, longitude, countryIndex, year, month, day, hour, minute, fold, &answer);
  } catch (const std::bad_alloc&) {
    std::memset(&answer, 0, sizeof answer);
    result = XEL_OUT_OF_MEMORY;
  }
  xel::c_api::Deliver(answer, out, size);
  return result;
}

int XELATLAS_CALL xel_place_time(const XelPlace* place, int year, int month, int day, int hour, int minute,
                                 int fold, XelLocalTime* out) {
  if (!xel::c_api::SizeAccepted(place) || out == nullptr) return XEL_OUT_OF_RANGE;
  return xel_local_time(place->fields[4], place->fields[3], place->longitude, place->countryIndex, year, month,
                        day, hour, minute, fold, out);
}
