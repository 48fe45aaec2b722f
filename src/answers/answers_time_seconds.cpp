// A local time with its seconds (xel_local_time_seconds, xel_place_time_seconds):
// the reading of its second, carried through to the UTC moments.
#include <cstddef>
#include <cstring>
#include <new>

#include "answers/answers_certainty.h"
#include "answers/answers_clock.h"
#include "c_api/struct_size.h"
#include "xelatlas_c.h"

namespace {

int PositiveModulo(int a, int m) { return ((a % m) + m) % m; }

// answer with the names (IANA and library abbreviations, zone name) of
// minute's reading of the same offset; the library's own abbreviation where
// minute has no reading of that offset (the answers layer names the
// readings of the minute it is asked).
void NamesOf(const XelLocalTime& minute, XelLocalTime* answer) {
  for (XelClockReading& r : answer->readings) {
    const XelClockReading* same = nullptr;
    for (const XelClockReading& m : minute.readings) {
      if (m.offset == r.offset) {
        same = &m;
        break;
      }
    }
    if (same != nullptr) {
      std::memcpy(r.abbreviation, same->abbreviation, sizeof r.abbreviation);
      std::memcpy(r.libraryAbbreviation, same->libraryAbbreviation, sizeof r.libraryAbbreviation);
      std::memcpy(r.libraryZoneName, same->libraryZoneName, sizeof r.libraryZoneName);
    } else {
      std::memcpy(r.abbreviation, r.libraryAbbreviation, sizeof r.libraryAbbreviation);
    }
  }
}

// The reading of hour:minute:second. The library reads minutes, and its
// changes fall on whole local minutes of the clock before them; but where
// the two offsets differ by a part of a minute (local mean time to a
// zone's time: Chicago set its clocks back 9 min 24 s in 1883), a repeated
// stretch begins, or a skipped one ends, at a second inside a minute: from
// that second (the difference of the offsets, modulo a minute) the answer
// of the next minute holds, with the names of this minute's readings of the
// same offsets. Clocks set back by less than a minute repeat the last
// seconds of the minute. Each reading that has an offset then gets the UTC
// moment of the second itself.
// zoneName: as LocalTime's.
int LocalTimeWithSeconds(int zone, int code, int longitude, int country, int year, int month, int day, int hour,
                         int minute, int second, int fold, XelLocalTime* out, const xel::ZoneName** zoneName = nullptr) {
  using xel::answers::LocalTime;
  if (hour >= 0 && (second < 0 || second > 59)) {
    std::memset(out, 0, sizeof *out);
    out->size = sizeof *out;
    return XEL_OUT_OF_RANGE;
  }
  const int result = LocalTime(zone, code, longitude, country, year, month, day, hour, minute, fold, out, zoneName);
  if (hour < 0 || second == 0 || result != 0) return result;
  const long long days = xel::DaysFromCivil(year, month, day);
  const long long localSecond = days * 86400 + hour * 3600 + minute * 60 + second;
  // The next minute, unless this is the last one the library reads.
  const long long next = days * 1440 + hour * 60 + minute + 1;
  int ny, nm, nd;
  xel::CivilFromDays(xel::answers::FloorDiv(next, 1440), &ny, &nm, &nd);
  const int nextOfDay = static_cast<int>(next - xel::answers::FloorDiv(next, 1440) * 1440);
  XelLocalTime after;
  if (ny <= XEL_LAST_YEAR &&
      LocalTime(zone, code, longitude, country, ny, nm, nd, nextOfDay / 60, nextOfDay % 60, fold, &after) == 0) {
    const int herePair = out->kind, afterPair = after.kind;
    int boundary = 0;
    if (herePair == XEL_TIME_ONCE && afterPair == XEL_TIME_REPEATED) {
      boundary = PositiveModulo(after.readings[1].offset - after.readings[0].offset, 60);
    } else if (herePair == XEL_TIME_SKIPPED && afterPair == XEL_TIME_ONCE) {
      boundary = PositiveModulo(out->readings[1].offset - out->readings[0].offset, 60);
    } else if (herePair == XEL_TIME_ONCE && afterPair == XEL_TIME_ONCE) {
      const int back = out->readings[0].offset - after.readings[1].offset;
      if (back > 0 && back < 60 && second >= 60 - back) {
        // The last `back` seconds of this minute occur twice.
        const XelLocalTime here = *out;
        out->kind = XEL_TIME_REPEATED;
        out->readings[1] = after.readings[0];
        NamesOf(here, out);
        out->library = 0;  // the lookup at this minute answers the earlier clock
        out->chosen = fold < 0 ? out->library : fold;
      }
    }
    if (boundary != 0 && second >= boundary) {
      const XelLocalTime here = *out;
      *out = after;
      NamesOf(here, out);
      out->lookupAnswer = here.lookupAnswer;
      out->illinoisMarker = here.illinoisMarker;
    }
  }
  for (XelClockReading& reading : out->readings) {
    if (reading.utcText[0] == '\0') continue;
    reading.utc = localSecond - reading.offset;
    xel::answers::FormatUtc(reading.utc, reading.utcText, sizeof reading.utcText);
  }
  return result;
}

// The answer with its certainty, judged for place (null: latitude unknown).
int Answer(int zone, int timeTableCode, int longitude, int countryIndex, const XelPlace* place, int year, int month,
           int day, int hour, int minute, int second, int fold, XelLocalTime* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  XelLocalTime answer;
  int result;
  try {
    // The zone-table row the reading found serves the certainty too.
    const xel::ZoneName* zoneName = nullptr;
    result = LocalTimeWithSeconds(zone, timeTableCode, longitude, countryIndex, year, month, day, hour, minute, second,
                                  fold, &answer, &zoneName);
    if (result == 0) {
      xel::answers::CertaintyPlace located =
          xel::answers::CertaintyOf(zone, timeTableCode, longitude, countryIndex, place);
      located.zoneNameKnown = true;
      located.zoneName = zoneName;
      xel::answers::SetCertainty(located, year, month, day, hour, minute, &answer);
    }
  } catch (const std::bad_alloc&) {
    std::memset(&answer, 0, sizeof answer);
    result = XEL_OUT_OF_MEMORY;
  }
  xel::c_api::Deliver(answer, out, size);
  return result;
}

}  // namespace

extern "C" {

XELATLAS_API int XELATLAS_CALL xel_local_time_seconds(int zone, int timeTableCode, int longitude, int countryIndex,
                                                       int year, int month, int day, int hour, int minute,
                                                       int second, int fold, XelLocalTime* out) {
  return Answer(zone, timeTableCode, longitude, countryIndex, nullptr, year, month, day, hour, minute, second, fold,
                out);
}

XELATLAS_API int XELATLAS_CALL xel_local_times(int count, const int* rows, int* out) {
  if (count < 0 || (count > 0 && (rows == nullptr || out == nullptr))) return XEL_OUT_OF_RANGE;
  int answered = 0;
  XelLocalTime answer;
  for (int k = 0; k < count; ++k) {
    const int* in = rows + static_cast<std::size_t>(k) * XEL_LOCAL_TIMES_IN;
    int* o = out + static_cast<std::size_t>(k) * XEL_LOCAL_TIMES_OUT;
    int result;
    try {
      result = LocalTimeWithSeconds(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8], in[9], in[10],
                                    &answer);
    } catch (const std::bad_alloc&) {
      result = XEL_OUT_OF_MEMORY;
    }
    o[0] = result;
    if (result == 0) {
      const int chosen = answer.chosen == 1 ? 1 : 0;
      o[1] = answer.kind;
      o[2] = chosen;
      o[3] = answer.readings[chosen].offset;
      ++answered;
    } else {
      o[1] = o[2] = o[3] = 0;
    }
  }
  return answered;
}

XELATLAS_API int XELATLAS_CALL xel_place_time_seconds(const XelPlace* place, int year, int month, int day, int hour,
                                                       int minute, int second, int fold, XelLocalTime* out) {
  if (!xel::c_api::SizeAccepted(place) || out == nullptr) return XEL_OUT_OF_RANGE;
  return Answer(place->fields[4], place->fields[3], place->longitude, place->countryIndex, place, year, month, day,
                hour, minute, second, fold, out);
}

}  // extern "C"
