// A local time with its seconds (xel_local_time_seconds, xel_place_time_seconds):
// the reading of its minute, the seconds carried through to the UTC moments.
#include <cstring>
#include <new>

#include "answers/answers_clock.h"
#include "c_api/struct_size.h"
#include "xelatlas_c.h"

namespace {

// The reading of hour:minute:second. The library's clocks change on whole
// local minutes, so the minute's reading (how often it occurred, each
// offset and abbreviation) is the second's; each reading that has an offset
// then moves its UTC moment on by the seconds. A reading without an offset
// (no answer: utcText empty) stays as it is.
int LocalTimeWithSeconds(int zone, int code, int longitude, int country, int year, int month, int day, int hour,
                         int minute, int second, int fold, XelLocalTime* out) {
  if (hour >= 0 && (second < 0 || second > 59)) {
    std::memset(out, 0, sizeof *out);
    out->size = sizeof *out;
    return XEL_OUT_OF_RANGE;
  }
  const int result = xel::answers::LocalTime(zone, code, longitude, country, year, month, day, hour, minute, fold, out);
  if (hour < 0 || second == 0) return result;
  for (XelClockReading& reading : out->readings) {
    if (reading.utcText[0] == '\0') continue;
    reading.utc += second;
    xel::answers::FormatUtc(reading.utc, reading.utcText, sizeof reading.utcText);
  }
  return result;
}

}  // namespace

extern "C" {

XELATLAS_API int XELATLAS_CALL xel_local_time_seconds(int zone, int timeTableCode, int longitude, int countryIndex,
                                                       int year, int month, int day, int hour, int minute,
                                                       int second, int fold, XelLocalTime* out) {
  if (!xel::c_api::SizeAccepted(out)) return XEL_OUT_OF_RANGE;
  const unsigned int size = xel::c_api::CallerSize(out);
  XelLocalTime answer;
  int result;
  try {
    result = LocalTimeWithSeconds(zone, timeTableCode, longitude, countryIndex, year, month, day, hour, minute, second,
                                  fold, &answer);
  } catch (const std::bad_alloc&) {
    std::memset(&answer, 0, sizeof answer);
    result = XEL_OUT_OF_MEMORY;
  }
  xel::c_api::Deliver(answer, out, size);
  return result;
}

XELATLAS_API int XELATLAS_CALL xel_place_time_seconds(const XelPlace* place, int year, int month, int day, int hour,
                                                       int minute, int second, int fold, XelLocalTime* out) {
  if (!xel::c_api::SizeAccepted(place) || out == nullptr) return XEL_OUT_OF_RANGE;
  return xel_local_time_seconds(place->fields[4], place->fields[3], place->longitude, place->countryIndex, year, month,
                                day, hour, minute, second, fold, out);
}

}  // extern "C"
