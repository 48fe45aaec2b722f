// The reading of a local time at a place: whether it occurred once, twice
// (clocks set back) or never (clocks set forward), each reading with its
// offset east of UTC, its UTC moment and its IANA abbreviation.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "loaders/side_tables.h"
#include "answers/answers_certainty.h"
#include "answers/answers_clock.h"
#include "answers/answers_history.h"
#include "answers/clock_notes.h"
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

// The library's answer for a local minute (minutes since 1970 as if UTC);
// local mean time on the side of the date line of the zone's eras (may be null).
ClockAt Ask(long long localMinute, int zone, int code, int longitude, const std::vector<ClockEra>* eras,
            LastDay& day) {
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
  if (answer == kLocalMeanTime) c.offset += DateLineShift(eras, localMinute * 60, c.offset);
  return c;
}

// Whether an era of local mean time of the zone begins or ends within the
// local minutes [from, to] (a day of margin: the eras are kept in UTC): the
// time tables' stretches do not see the step across the date line there.
bool DateLineStepNear(const std::vector<ClockEra>* eras, long long from, long long to) {
  if (eras == nullptr) return false;
  const long long lo = (from - kMinutesPerDay) * 60, hi = (to + kMinutesPerDay) * 60;
  for (const ClockEra& e : *eras) {
    if (!e.lmt) continue;
    if ((e.start >= lo && e.start <= hi) || (e.end >= lo && e.end <= hi)) return true;
  }
  return false;
}

// The clocks around t sampled every 30 minutes, each change narrowed down
// to its minute: for the windows where local mean time steps across the
// date line, which no stretch of the time tables marks.
constexpr long long kSampleStep = 30;
void SampledClocksAround(long long t, int zone, int code, int longitude, const std::vector<ClockEra>* eras,
                         const ClockAt& here, ClockSegments* out) {
  LastDay day;
  ClockAt previous = Ask(t - kWindowMinutes, zone, code, longitude, eras, day);
  if (previous.status < 0) previous = here;
  out->push_back(ClockSegment{t - kWindowMinutes, previous});
  for (long long at = t - kWindowMinutes + kSampleStep; at <= t + kWindowMinutes; at += kSampleStep) {
    ClockAt c = at == t ? here : Ask(at, zone, code, longitude, eras, day);
    if (c.status < 0 || c.offset == previous.offset) continue;
    long long lo = at - kSampleStep, hi = at;  // previous clock at lo, another at hi
    while (hi - lo > 1) {
      const long long mid = lo + (hi - lo) / 2;
      const ClockAt m = Ask(mid, zone, code, longitude, eras, day);
      if (m.status >= 0 && m.offset == previous.offset) {
        lo = mid;
      } else if (m.status >= 0) {
        hi = mid, c = m;
      } else {
        lo = mid;
      }
    }
    out->push_back(ClockSegment{hi, c});
    previous = c;
  }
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
// The IANA abbreviation is the one of UTC moment namedAt or later (a
// skipped time's later reading names the clock from the change on).
void FillReading(const ClockAt& c, long long localSecond, const ZoneName* iana, long long namedAt,
                 XelClockReading* r) {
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
    abbreviation = FindAbbreviation(*iana, r->utc > namedAt ? r->utc : namedAt, c.offset);
    if (abbreviation.empty()) abbreviation = NumericAbbreviation(c.offset);
  } else {
    abbreviation = r->libraryAbbreviation;
  }
  CopyUtf8(r->abbreviation, sizeof r->abbreviation, abbreviation);
}

// A summer time of 20, 30 or 40 minutes, which the time tables answer as
// standard time of a zone further east, as the clock was: daylight time
// (half-hour daylight time for 30 minutes) of the standard zone.
void ReadFractionalSave(const ZoneName* iana, const std::vector<ClockEra>* eras, XelClockReading* r) {
  if (iana == nullptr || r->clockType != 0 || r->utcText[0] == '\0') return;
  const int save = FractionalSave(eras, r->utc);
  if (save == 0) return;
  r->clockType = save == 1800 ? 5 : 1;
  r->zone += save / 4;  // ZoneValues count 4-second units, west positive
}

}  // namespace

void ClocksAround(long long t, int zone, int code, int longitude, const std::vector<ClockEra>* eras,
                  const ClockAt& here, ClockSegments* out) {
  if (DateLineStepNear(eras, t - kWindowMinutes, t + kWindowMinutes)) {
    SampledClocksAround(t, zone, code, longitude, eras, here, out);
    return;
  }
  LastDay day;
  long long first = 0, end = 0;
  // Most readings lie in one stretch that covers the whole window.
  StretchMinutes(t, zone, code, day, &first, &end);
  if (first <= t - kWindowMinutes && end > t + kWindowMinutes) {
    out->push_back(ClockSegment{t - kWindowMinutes, here});
    return;
  }
  long long at = t - kWindowMinutes;
  ClockAt previous = Ask(at, zone, code, longitude, eras, day);
  if (previous.status < 0) previous = here;
  out->push_back(ClockSegment{at, previous});
  // Stretch by stretch: each ends after the minute it was asked at.
  for (;;) {
    StretchMinutes(at, zone, code, day, &first, &end);
    if (end > t + kWindowMinutes) break;
    at = end;
    const ClockAt c = at == t ? here : Ask(at, zone, code, longitude, eras, day);
    if (c.status < 0 || c.offset == previous.offset) continue;
    out->push_back(ClockSegment{at, c});
    previous = c;
  }
}

int LocalTime(int zone, int code, int longitude, int country, int year, int month, int day, int hour, int minute,
              int fold, XelLocalTime* out, const ZoneName** zoneName) {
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
  const ZoneName* iana = FindZoneName(zone, code, country);
  if (zoneName != nullptr) *zoneName = iana;
  const ClockNotes::ZoneNotes* notes = iana != nullptr ? NotesOfZone(*iana) : nullptr;
  const std::vector<ClockEra>* eras =
      notes != nullptr ? notes->eras : (iana != nullptr ? ErasOf(iana->canonical) : nullptr);
  LastDay lastDay;
  const ClockAt here = Ask(t, zone, code, longitude, eras, lastDay);
  out->lookupAnswer = here.lookup;
  out->illinoisMarker = here.marker;
  if (here.status < 0) {
    // A clock without an offset: its names, for a host that shows them.
    if (here.lookup >= 0) FillReading(here, 0, nullptr, 0, &out->readings[0]);
    return here.status;
  }

  // The clocks around the time asked, and the exact minute of each change.
  ClockSegments segments;
  ClocksAround(t, zone, code, longitude, eras, here, &segments);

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
  if (iana != nullptr) CopyUtf8(out->ianaZone, sizeof out->ianaZone, iana->shown);
  // Without the abbreviations table (missing or damaged) the readings carry
  // the library's own abbreviations and say so.
  const ZoneName* abbreviationsOf = HasAbbreviations() ? iana : nullptr;
  out->ianaAbbreviations = abbreviationsOf != nullptr ? 1 : 0;
  ClockAt first = here, second2 = here;
  long long laterFrom = -(1LL << 62);  // UTC second the later clock holds from
  if (readingCount >= 2) {
    out->kind = XEL_TIME_REPEATED;
    first = segments[readings[0]].clock;
    second2 = segments[readings[1]].clock;
  } else if (readingCount == 0 && gapBefore >= 0) {
    out->kind = XEL_TIME_SKIPPED;
    first = segments[gapBefore].clock;
    second2 = segments[gapBefore + 1].clock;
    laterFrom = segments[gapBefore + 1].change * 60 - first.offset;
  } else {
    out->kind = XEL_TIME_ONCE;
  }
  FillReading(first, second, abbreviationsOf, -(1LL << 62), &out->readings[0]);
  // A time that occurred once has one reading, given twice.
  if (out->kind == XEL_TIME_ONCE) {
    out->readings[1] = out->readings[0];
  } else {
    FillReading(second2, second, abbreviationsOf, laterFrom, &out->readings[1]);
  }
  for (XelClockReading& r : out->readings) ReadFractionalSave(iana, eras, &r);
  out->library = out->kind != XEL_TIME_ONCE && here.offset == second2.offset && here.offset != first.offset ? 1 : 0;
  if (out->kind == XEL_TIME_ONCE) {
    out->chosen = 0;
  } else {
    out->chosen = fold < 0 ? out->library : fold;
  }
  // The history of the jurisdiction of the day, where a rule gave the place one.
  FillHistory(zone, code, out->ianaAbbreviations != 0, out);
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
    const ZoneName* zoneName = nullptr;
    result = LocalTime(zone, timeTableCode, longitude, countryIndex, year, month, day, hour, minute, fold, &answer,
                       &zoneName);
    if (result == 0) {
      CertaintyPlace located = CertaintyOf(zone, timeTableCode, longitude, countryIndex, nullptr);
      located.zoneNameKnown = true;
      located.zoneName = zoneName;
      SetCertainty(located, year, month, day, hour, minute, &answer);
    }
  } catch (const std::bad_alloc&) {
    std::memset(&answer, 0, sizeof answer);
    result = XEL_OUT_OF_MEMORY;
  }
  xel::c_api::Deliver(answer, out, size);
  return result;
}

int XELATLAS_CALL xel_place_time(const XelPlace* place, int year, int month, int day, int hour, int minute,
                                 int fold, XelLocalTime* out) {
  if (!xel::c_api::SizeAccepted(place) || !xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  XelLocalTime answer;
  int result;
  try {
    const ZoneName* zoneName = nullptr;
    result = LocalTime(place->fields[4], place->fields[3], place->longitude, place->countryIndex, year, month, day,
                       hour, minute, fold, &answer, &zoneName);
    if (result == 0) {
      CertaintyPlace located =
          CertaintyOf(place->fields[4], place->fields[3], place->longitude, place->countryIndex, place);
      located.zoneNameKnown = true;
      located.zoneName = zoneName;
      SetCertainty(located, year, month, day, hour, minute, &answer);
    }
  } catch (const std::bad_alloc&) {
    std::memset(&answer, 0, sizeof answer);
    result = XEL_OUT_OF_MEMORY;
  }
  xel::c_api::Deliver(answer, out, size);
  return result;
}
