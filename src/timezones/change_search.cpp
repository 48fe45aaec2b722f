// The stretches of one answer of the time-change lookup: the walk of the
// time tables retraced, and every entry, rule change and fixed moment it
// reads narrowing the stretch around the moment asked about.
#include "timezones/change_search.h"

#include <cstdint>

#include "state/zezuv_state.h"
#include "timezones/time_tables.h"
#include "timezones/zones.h"

namespace xel {

namespace {

// Fixed moments of the walk (the Illinois history and its marker).
constexpr std::uint32_t kIllinoisMarkerYear = PackDateTime(1916, 0, 0, 0, 0);
constexpr std::uint32_t kIllinoisMoments[] = {
    1175547720u,  // 1883-11-18 12:00: standard time
    1211917620u,  // 1942-02-09 02:00: war time
    1214157120u,  // 1945-09-30 02:00: standard time again
    1222753500u,  // 1959-07-01 00:00: daylight time
    1222933620u,  // 1959-10-25 02:00: the tables of codes 59, 60, 52
    1224523620u,  // 1962-04-29 02:00
    1227645120u,  // 1967-04-30 02:00
};
constexpr int kCentralZone = 5400;
constexpr int kEasternZone = 4500;
constexpr int kLastSupportedYear = 3440;

// The stretch as it narrows.
struct Bounds {
  std::uint32_t v;
  std::uint32_t from = 0;
  std::uint32_t until = kEndOfTable;

  // The walk compared v with moment t ("v < t"): the comparison turns at t.
  void Threshold(std::uint32_t t) {
    if (v < t) {
      if (t < until) until = t;
    } else if (t > from) {
      from = t;
    }
  }
};

// Position of the first entry from start whose time is not earlier than
// v, or -1: the lookup's scan (a binary search within a run in order up to
// its closing entry, else entry by entry).
std::int32_t FirstNotEarlier(const ZezuvState& s, std::uint32_t start, std::uint32_t v) {
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);
  const std::uint32_t* times = s.changeTimes.get();
  if (s.changeRunEnds != nullptr && s.changeRunEndsCount == s.changeCount) {
    const std::uint32_t end = s.changeRunEnds[start];
    if ((end & kUnsortedRun) == 0 && end < count) {
      std::uint32_t lo = start, hi = end;  // times[end] >= kLastMoment >= v
      while (lo < hi) {
        const std::uint32_t mid = lo + (hi - lo) / 2;
        if (times[mid] < v) {
          lo = mid + 1;
        } else {
          hi = mid;
        }
      }
      return static_cast<std::int32_t>(lo);
    }
  }
  for (std::uint32_t i = start; i < count; ++i) {
    if (times[i] >= v) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// The scan from start found i for v: the same entry is found, and read the
// same way, from the moment after the latest earlier entry of the table up
// to i's time (exclusive), or at i's time alone when it equals v.
void ScanBounds(const ZezuvState& s, std::uint32_t start, std::int32_t i, Bounds& b) {
  const std::uint32_t* times = s.changeTimes.get();
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);
  const std::uint32_t found = i < 0 ? count : static_cast<std::uint32_t>(i);
  if (i >= 0) {
    if (times[found] == b.v) {
      if (b.v > b.from) b.from = b.v;
      if (b.v + 1 < b.until) b.until = b.v + 1;
      return;
    }
    if (times[found] < b.until) b.until = times[found];
  }
  if (found == start) return;
  // The latest entry before the one found: the one before it in a run in
  // order, else the greatest of them all (a damaged table).
  std::uint32_t latest = 0;
  const bool ordered = s.changeRunEnds != nullptr && s.changeRunEndsCount == s.changeCount &&
                       (s.changeRunEnds[start] & kUnsortedRun) == 0 && i >= 0;
  if (ordered) {
    latest = times[found - 1];
  } else {
    for (std::uint32_t k = start; k < found; ++k) {
      if (times[k] > latest) latest = times[k];
    }
  }
  if (latest + 1 > b.from) b.from = latest + 1;
}

// Entry position of the table at index position p, or 0 (no table).
std::uint32_t StartOf(const ZezuvState& s, std::int32_t position) {
  if (position < 0 || position >= s.timeIndexCount) return 0;
  const std::uint32_t start = s.timeIndex[position];
  return start < static_cast<std::uint32_t>(s.changeCount) ? start : 0;
}

// The US daylight rule turns at 02:00 of its April and October change days.
void UsRuleBounds(int year, Bounds& b) {
  const auto april = [](int y) { return PackDateTime(y, 4, UsAprilChangeDay(y), 2, 0); };
  const auto october = [](int y) { return PackDateTime(y, 10, UsOctoberChangeDay(y), 2, 0); };
  if (b.v < april(year)) {
    b.Threshold(april(year));
    if (year > 0) b.Threshold(october(year - 1));
  } else if (b.v < october(year)) {
    b.Threshold(april(year));
    b.Threshold(october(year));
  } else {
    b.Threshold(october(year));
    if (year < kLastSupportedYear) b.Threshold(april(year + 1));
  }
}

// The walk of TimeChangeLookup, step for step, keeping only the bounds.
void Walk(int year, int zone, int code, Bounds& b) {
  const ZezuvState& s = State();
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);
  for (int hops = 0; zone > kZoneLinkBase; ++hops) {
    const std::uint32_t j = StartOf(s, zone - kZoneLinkBase);
    if (hops >= kMaxLinkHops || j == 0) return;
    zone = s.changeValues[j];
    const std::int32_t i = FirstNotEarlier(s, j, b.v);
    ScanBounds(s, j, i, b);
    if (i < 0) return;
    if (s.changeTimes[i] == b.v) {
      zone = s.changeValues[i];
    } else if (static_cast<std::uint32_t>(i) > j) {
      zone = s.changeValues[i - 1];
    }
  }
  int ruleZone = zone;
  if (code < kCodeTableBase) return;  // no answer, or the code itself

  int value = 0;
  if (Uses1996Switch(code) && s.formatVersion <= kCurrentFormat) b.Threshold(kStartOf1996);
  if (Uses1996Switch(code) && b.v >= kStartOf1996 && s.formatVersion <= kCurrentFormat) {
    value = kRuleUsDaylight;
  } else {
    for (int hops = 0;; ++hops) {
      std::uint32_t j = StartOf(s, code - kCodeTableBase);
      if (hops >= kMaxLinkHops || j == 0) return;
      if (s.changeValues[j] == kIllinoisTable) {
        ruleZone = kCentralZone;
        b.Threshold(kIllinoisMarkerYear);
        for (std::uint32_t t : kIllinoisMoments) b.Threshold(t);
        if (s.illinoisTreatment != 0) {
          ++j;
        } else if (b.v < kIllinoisMoments[4]) {
          return;  // the fixed history
        } else {
          code = b.v < kIllinoisMoments[5] ? 59 : b.v < kIllinoisMoments[6] ? 60 : 52;
          continue;
        }
      } else if (s.changeValues[j] == kTableMarker) {
        ++j;
      }
      if (j >= count) return;
      b.Threshold(s.changeTimes[j]);
      if (b.v < s.changeTimes[j]) return;  // local mean time
      const std::int32_t i = FirstNotEarlier(s, j, b.v);
      ScanBounds(s, j, i, b);
      if (i < 0) return;
      value = s.changeTimes[i] == b.v ? s.changeValues[i] : s.changeValues[i - 1];
      if (value > 50 && value < kNoZone) {
        code = value;
        continue;
      }
      break;
    }
  }
  if (value == kRuleUsDaylight || (value == kRuleEasternStandard && ruleZone != kEasternZone)) {
    UsRuleBounds(year, b);
  }
}

}  // namespace

ClockStretch StretchAt(int year, int month, int day, int hour, int minute, int zone, int timeTableCode) {
  if (hour < 0) hour = 12, minute = 0;
  ClockStretch out;
  if (year < 0 || year > kLastSupportedYear || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour > 23 || minute < 0 || minute > 59) {
    // No claim beyond the moment itself.
    const long long v = ((static_cast<long long>(year) * 13 + month) * 32 + day) * 1500 + hour * 60 + minute;
    out.from = v < 0 ? 0 : v >= kEndOfTable ? kLastMoment : static_cast<std::uint32_t>(v);
    out.until = out.from + 1;
    return out;
  }
  Bounds b{PackDateTime(year, month, day, hour, minute)};
  if (TimeTablesReadable()) Walk(year, zone, timeTableCode, b);
  out.from = b.from;
  out.until = b.until;
  return out;
}

std::uint32_t NextChange(int year, int month, int day, int hour, int minute, int zone, int timeTableCode) {
  return StretchAt(year, month, day, hour, minute, zone, timeTableCode).until;
}

std::uint32_t PreviousChange(int year, int month, int day, int hour, int minute, int zone, int timeTableCode) {
  return StretchAt(year, month, day, hour, minute, zone, timeTableCode).from;
}

bool FirstMinuteAtOrAfter(std::uint32_t v, long long* days, int* minuteOfDay) {
  if (v >= kEndOfTable) return false;
  const int year = PackedYear(v), month = PackedMonth(v), day = PackedDay(v), minute = PackedMinuteOfDay(v);
  if (month == 0) {
    *days = DaysFromCivil(year, 1, 1);
    *minuteOfDay = 0;
  } else if (day == 0) {
    *days = DaysFromCivil(year, month, 1);
    *minuteOfDay = 0;
  } else if (day > DaysInMonth(year, month)) {
    *days = DaysFromCivil(year, month, DaysInMonth(year, month)) + 1;
    *minuteOfDay = 0;
  } else if (minute >= 1440) {
    *days = DaysFromCivil(year, month, day) + 1;
    *minuteOfDay = 0;
  } else {
    *days = DaysFromCivil(year, month, day);
    *minuteOfDay = minute;
  }
  return true;
}

}  // namespace xel
