// The time-change lookup: which clock held at a place at a local moment,
// the US daylight rule, the Illinois history, and the calendar helpers.
#include <cstdint>
#include <cstring>

#include "state/zezuv_state.h"
#include "timezones/time_stretches.h"
#include "timezones/time_tables.h"
#include "timezones/zones.h"
#include "xelatlas.h"

namespace xel {

namespace {

// Moments of the Illinois history.
constexpr std::uint32_t kIllinoisStandardFrom = 1175547720u;  // 1883-11-18 12:00
constexpr std::uint32_t kIllinoisWarFrom = 1211917620u;       // 1942-02-09 02:00
constexpr std::uint32_t kIllinoisWarUntil = 1214157120u;      // 1945-09-30 02:00
constexpr std::uint32_t kIllinoisDaylightFrom = 1222753500u;  // 1959-07-01 00:00
constexpr std::uint32_t kIllinoisTablesFrom = 1222933620u;    // 1959-10-25 02:00
constexpr std::uint32_t kIllinoisCode60From = 1224523620u;    // 1962-04-29 02:00
constexpr std::uint32_t kIllinoisCode52From = 1227645120u;    // 1967-04-30 02:00
constexpr int kCentralZone = 5400;
constexpr int kEasternZone = 4500;
constexpr int kLastSupportedYear = 3440;

// The moment asked about; out-of-range fields never wrap around: anything
// before year 0 is 0, anything past the last supported year lies just
// before the closing entries of the tables.
std::uint32_t MomentOf(int year, int month, int day, int hour, int minute) {
  if (year < 0) return 0;
  if (year > kLastSupportedYear) return kEndOfTable - 1;
  long long v = ((static_cast<long long>(year) * 13 + month) * 32 + day) * 1500 + hour * 60 + minute;
  if (v < 0) return 0;
  if (v >= static_cast<long long>(kEndOfTable)) return kEndOfTable - 1;
  return static_cast<std::uint32_t>(v);
}

// Position of the first entry from start (below changeCount) whose time is
// not earlier than v, or -1 when none lies before the end of the entries.
// Within a run that is in order this is a binary search up to the run's
// end, whose time no moment passes; a run out of order (a damaged file),
// or tables whose count changed since they were indexed, are walked.
std::int32_t ScanFrom(const ZezuvState& s, std::uint32_t start, std::uint32_t v) {
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);
  const std::uint32_t* times = s.changeTimes.get();
  if (s.changeRunEnds != nullptr && s.changeRunEndsCount == s.changeCount) {
    const std::uint32_t end = s.changeRunEnds[start];
    if ((end & kUnsortedRun) == 0) {
      // The answer lies in [start, start + n], n = the entries before the
      // end; it is the end itself (or none, at count) when all are earlier.
      const std::uint32_t* base = times + start;
      std::uint32_t n = end - start + (end < count ? 1 : 0);
      if (n == 0) return -1;
      while (n > 1) {
        const std::uint32_t half = n / 2;
        base = base[half] < v ? base + half : base;
        n -= half;
      }
      const std::uint32_t at = static_cast<std::uint32_t>(base - times) + (*base < v ? 1 : 0);
      return at < count ? static_cast<std::int32_t>(at) : -1;
    }
  }
  for (std::uint32_t i = start; i < count; ++i) {
    if (times[i] >= v) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Entry position of the table at index position p, or 0 (no table).
std::uint32_t StartOf(const ZezuvState& s, std::int32_t position) {
  if (position < 0 || position >= s.timeIndexCount) return 0;
  const std::uint32_t start = s.timeIndex[position];
  return start < static_cast<std::uint32_t>(s.changeCount) ? start : 0;
}

// The US daylight rule for a local date: 1 in daylight time, else 0.
int UsDaylightRule(int year, int month, int day, int hhmm) {
  if (month >= 5 && month <= 9) return 1;
  if (month == 4) {
    int change = UsAprilChangeDay(year);
    if (day != change) return day > change ? 1 : 0;
    return hhmm >= 200 ? 1 : 0;
  }
  if (month == 10) {
    int change = UsOctoberChangeDay(year);
    if (day != change) return day < change ? 1 : 0;
    return hhmm < 200 ? 1 : 0;
  }
  return 0;
}

}  // namespace

LookupResult WalkTimeTables(int year, int month, int day, int hour, int minute, int zone, int code) {
  const ZezuvState& s = State();
  LookupResult r;
  r.marker = 0;
  if (!TimeTablesReadable()) {
    r.answer = -5;
    return r;
  }
  if (hour < 0) {
    hour = 12;
    minute = 0;
  }
  const int hhmm = hour * 100 + minute;
  const std::uint32_t v = MomentOf(year, month, day, hour, minute);
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);

  // Zone links: follow each zone table to the zone in force at v.
  for (int hops = 0; zone > kZoneLinkBase; ++hops) {
    const std::uint32_t j = StartOf(s, zone - kZoneLinkBase);
    if (hops >= kMaxLinkHops || j == 0) return r;
    zone = s.changeValues[j];
    std::int32_t i = ScanFrom(s, j, v);
    if (i < 0) return r;
    if (s.changeTimes[i] == v) {
      zone = s.changeValues[i];
    } else if (static_cast<std::uint32_t>(i) > j) {
      zone = s.changeValues[i - 1];
    }
  }
  r.zoneResolved = true;
  r.zone = zone;
  int ruleZone = zone;

  if (code == 0) return r;
  if (code < kCodeTableBase) {
    r.answer = code;
    return r;
  }

  int value = 0;
  if (Uses1996Switch(code) && v >= kStartOf1996 && s.formatVersion <= kCurrentFormat) {
    value = kRuleUsDaylight;
  } else {
    for (int hops = 0;; ++hops) {
      std::uint32_t j = StartOf(s, code - kCodeTableBase);
      if (hops >= kMaxLinkHops || j == 0) return r;
      if (s.changeValues[j] == kIllinoisTable) {
        r.zone = kCentralZone;
        ruleZone = kCentralZone;
        if ((year >= 1916 && v < kIllinoisWarFrom) || (v >= kIllinoisWarUntil && v < kIllinoisDaylightFrom)) {
          r.marker = -1;
        }
        if (s.illinoisTreatment != 0) {
          ++j;
        } else if (v < kIllinoisStandardFrom) {
          r.zone = kNoZone;
          r.answer = 4;
          return r;
        } else if (v < kIllinoisWarFrom) {
          r.answer = 0;
          return r;
        } else if (v < kIllinoisWarUntil) {
          r.answer = 2;
          return r;
        } else if (v < kIllinoisDaylightFrom) {
          r.answer = 0;
          return r;
        } else if (v < kIllinoisTablesFrom) {
          r.answer = 1;
          return r;
        } else {
          // From the end of 1959 the history continues in the table of the
          // code in force at that date, walked like any linked table.
          code = v < kIllinoisCode60From ? 59 : v < kIllinoisCode52From ? 60 : 52;
          continue;
        }
      } else if (s.changeValues[j] == kTableMarker) {
        ++j;
      }
      if (j >= count) return r;
      if (v < s.changeTimes[j]) {
        r.zone = kNoZone;
        r.answer = 4;
        return r;
      }
      std::int32_t i = ScanFrom(s, j, v);
      if (i < 0) return r;
      value = s.changeTimes[i] == v ? s.changeValues[i] : s.changeValues[i - 1];
      if (value > 50 && value < kNoZone) {
        code = value;
        continue;
      }
      break;
    }
  }

  if (value <= 50) {
    switch (value) {
      case 4:
        if (s.halfHourDst != 0) {
          r.answer = 5;
        } else {
          r.zone -= 450;
          r.answer = 0;
        }
        break;
      case 6:
        r.zone -= 300;
        r.answer = 0;
        break;
      case 7:
        r.zone -= 600;
        r.answer = 0;
        break;
      default:
        r.answer = value;
        break;
    }
    return r;
  }
  switch (value) {
    case kRuleUsDaylight:
      r.answer = UsDaylightRule(year, month, day, hhmm);
      break;
    case kRuleCentralDaylight:
      r.answer = ruleZone == kCentralZone ? 1 : 0;
      break;
    case kRuleEasternStandard:
      r.answer = ruleZone == kEasternZone ? 0 : UsDaylightRule(year, month, day, hhmm);
      break;
    default:
      r.answer = -1;
      break;
  }
  return r;
}

namespace {

// The answer of the prepared stretches where they serve the moment, else
// of the walk.
LookupResult Lookup(int year, int month, int day, int hour, int minute, int zone, int code) {
  const StretchAnswer* prepared = FindStretchAnswer(year, month, day, hour, minute, zone, code);
  return prepared != nullptr ? prepared->result : WalkTimeTables(year, month, day, hour, minute, zone, code);
}

}  // namespace

bool TimeTablesReadable() {
  const ZezuvState& s = State();
  return s.timeIndex != nullptr && s.changeTimes != nullptr && s.changeValues != nullptr && s.changeCount > 0;
}

// Entry 0 never starts a table, so an index value of 0 (like a position
// outside the index) means there is no table, for zone links too.
bool TableAt(std::int32_t position, std::uint32_t* start) {
  *start = TableStart(position);
  return *start != 0;
}

bool Uses1996Switch(int timeTableCode) {
  return timeTableCode == 2524 || timeTableCode == 2526 || timeTableCode == 2528 || timeTableCode == 2529;
}

int FirstSunday(int month, int year) {
  const int weekday = WeekdayFromDays(DaysFromCivil(year, month, 1));  // 0 = Sunday
  return weekday == 0 ? 1 : 8 - weekday;
}

int UsAprilChangeDay(int year) {
  int first = FirstSunday(4, year);
  if (year >= 1987) return first;
  return first + 28 <= 30 ? first + 28 : first + 21;
}

int UsOctoberChangeDay(int year) {
  int first = FirstSunday(10, year);
  return first + 28 <= 31 ? first + 28 : first + 21;
}

int TimeChangeLookup(int year, int month, int day, int hour, int minute, int zone, int timeTableCode,
                     std::int16_t* zoneOut, std::int16_t* illinoisMarkerOut) {
  LookupResult r = Lookup(year, month, day, hour, minute, zone, timeTableCode);
  if (illinoisMarkerOut != nullptr) *illinoisMarkerOut = static_cast<std::int16_t>(r.marker);
  if (r.zoneResolved && zoneOut != nullptr) *zoneOut = static_cast<std::int16_t>(r.zone);
  return r.answer;
}

}  // namespace xel

// Returns 0 with the clock type in *clockTypeOut, or the lookup's negative
// answer (clockTypeOut untouched); the abbreviation is formed in both cases.
short XELATLAS_CALL XELtimechangelookupA(short month, short day, short year, short hour, short minute, short zone,
                                         short timeTableCode, short* zoneOut, short* clockTypeOut,
                                         short* illinoisMarkerOut, char* abbreviation) {
  const xel::StretchAnswer* prepared = xel::FindStretchAnswer(year, month, day, hour, minute, zone, timeTableCode);
  if (prepared != nullptr && prepared->zoneResolved) {
    // The outputs the walk gives, formed once for this answer; the text's
    // bytes up to its NUL, as the walk's path writes them.
    if (illinoisMarkerOut != nullptr) *illinoisMarkerOut = prepared->marker;
    if (zoneOut != nullptr) *zoneOut = prepared->zone;
    if (prepared->writesClockType && clockTypeOut != nullptr) *clockTypeOut = prepared->clockType;
    if (abbreviation != nullptr) {
      const unsigned n = prepared->textSize;  // 1 to 7
      if (n >= 4) {
        std::memcpy(abbreviation, prepared->text, 4);
        std::memcpy(abbreviation + n - 4, prepared->text + n - 4, 4);
      } else {
        for (unsigned i = 0; i < n; ++i) abbreviation[i] = prepared->text[i];
      }
    }
    return prepared->exportResult;
  }
  if (abbreviation != nullptr) abbreviation[0] = '\0';
  xel::LookupResult r =
      prepared != nullptr ? prepared->result : xel::WalkTimeTables(year, month, day, hour, minute, zone, timeTableCode);
  if (illinoisMarkerOut != nullptr) *illinoisMarkerOut = static_cast<short>(r.marker);
  // Before the zone is resolved the text is that of the value the caller's
  // zoneOut holds (of the zone argument when there is no zoneOut).
  short zoneInForce = r.zoneResolved ? static_cast<short>(r.zone) : zoneOut != nullptr ? *zoneOut : zone;
  if (r.zoneResolved && zoneOut != nullptr) *zoneOut = zoneInForce;
  short result = static_cast<short>(r.answer);
  if (r.answer >= 0) {
    if (clockTypeOut != nullptr) *clockTypeOut = static_cast<short>(r.answer);
    result = 0;
  }
  xel::FormatZoneAbbreviation(abbreviation, xel::kAbbrevSize, zoneInForce, r.answer <= 5 ? r.answer : 0);
  return result;
}

void XELATLAS_CALL SetIllinoisTreatment(int value) { xel::State().illinoisTreatment = value; }

void XELATLAS_CALL SetHalfHourDST(int value) { xel::State().halfHourDst = value; }
