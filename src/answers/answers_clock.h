// The clock rules of the answers layer, written once: the offset east of UTC
// of a clock type on a zone (local mean time from the longitude), clock type
// names, the calendar arithmetic of instants and the texts of offsets and UTC
// moments.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "common/calendar.h"
#include "state/clock_notes_data.h"
#include "xelatlas_c.h"

namespace xel {
struct ZoneName;
}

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

// The lookup's clock at a local minute.
struct ClockAt {
  int status = 0;  // 0, or XEL_TIME_NO_ANSWER (no answer, or a clock without an offset)
  int lookup = 0;  // the lookup's own answer: a clock type, or its negative answer
  int marker = 0;  // the lookup's Illinois marker
  int clockType = 0;
  int zone = 0;
  int offset = 0;  // seconds east
};

// A stretch of local time read with one offset: from the change at local
// minute `change` (minutes since 1970 as if UTC, read on the clock before
// it, the library's encoding), with the clock of that minute.
struct ClockSegment {
  long long change = 0;
  ClockAt clock;
};

// The segments of one reading, in order; a few are kept inline, as a
// reading meets at most two or three changes in real time tables.
class ClockSegments {
 public:
  void push_back(const ClockSegment& segment) {
    if (count_ < kInline) {
      inline_[count_] = segment;
    } else {
      spill_.push_back(segment);
    }
    ++count_;
  }
  std::size_t size() const { return count_; }
  const ClockSegment& operator[](std::size_t k) const { return k < kInline ? inline_[k] : spill_[k - kInline]; }

 private:
  static constexpr std::size_t kInline = 6;
  std::array<ClockSegment, kInline> inline_{};
  std::vector<ClockSegment> spill_;
  std::size_t count_ = 0;
};

// Local minutes either side of the time asked in which its reading looks
// for changes: the largest jump of a clock (a day, across the date line)
// and a margin.
inline constexpr long long kChangeWindowMinutes = 26 * 60;

// The clocks of the local minutes t - kChangeWindowMinutes to
// t + kChangeWindowMinutes of a (zone, code) pair at longitude, `here`
// being the clock at t (one with an offset): first the clock of the first
// minute (`here` when that one has none), then one segment for each minute
// whose clock has another offset than the segment before. A minute of no
// answer, or of a clock without an offset, continues the clock before it.
// The changes come from the stretches of the time tables
// (timezones/change_search.h): a lookup for each stretch met. Local mean
// time keeps the side of the date line of the zone's eras (null: none); a
// window where an era of local mean time begins or ends is sampled instead,
// as the stretches do not mark that step.
void ClocksAround(long long t, int zone, int code, int longitude, const std::vector<ClockEra>* eras,
                  const ClockAt& here, ClockSegments* out);

// The reading of a local time (xel_local_time without the size rule): out
// is filled whole, its nested readings' sizes included. With zoneName
// given, *zoneName receives the zone-table row the answer was read with
// (FindZoneName's answer, null for none) whenever the answer is 0.
int LocalTime(int zone, int code, int longitude, int country, int year, int month, int day, int hour, int minute,
              int fold, XelLocalTime* out, const ZoneName** zoneName = nullptr);

}  // namespace xel::answers
