// XELtimechangelookupA against a plain forward walk of the time tables, kept
// here as the reference: for every table of written data sets (links, war
// time, double and half-hour daylight, local mean time, the Illinois and US
// rules, closing entries, and damaged tables) and for many moments, both
// must give the same result, zone, clock type, marker and abbreviation bytes.
// The bundled open-data set is checked the same way by the BundledSet test
// below, compiled only into the executable that
// tests/time_lookup_differential.cmake builds and runs on the set the
// builder's accuracy test builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/time_state.h"
#include "timezones/time_stretches.h"
#include "timezones/time_tables.h"
#include "timezones/zones.h"
#include "xelatlas.h"

namespace {

using xel::PackDateTime;
using xelw::TimeEntry;

// ---- the reference: the tables walked forward entry by entry ------------

constexpr std::uint32_t kClosing = 2147483647u;

std::uint32_t RefStart(std::int32_t position) {
  const xel::ZezuvState& s = xel::State();
  if (position < 0 || position >= s.timeIndexCount) return 0;
  const std::uint32_t start = s.timeIndex[position];
  return start < static_cast<std::uint32_t>(s.changeCount) ? start : 0;
}

std::int32_t RefScan(std::uint32_t from, std::uint32_t v) {
  const xel::ZezuvState& s = xel::State();
  for (std::uint32_t i = from; i < static_cast<std::uint32_t>(s.changeCount); ++i) {
    if (s.changeTimes[i] >= v) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// Weekday of a date, 0 = Sunday, by counting days from 1 January of year 1
// (a Monday in the proleptic Gregorian calendar).
int RefWeekday(int year, int month, int day) {
  static const int before[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const long long y = year - 1;
  long long days = y * 365 + y / 4 - y / 100 + y / 400 + before[month] + day - 1;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (leap && month > 2) ++days;
  return static_cast<int>(((days + 1) % 7 + 7) % 7);
}

int RefLastSunday(int month, int year, int monthLength) {
  int day = monthLength;
  while (RefWeekday(year, month, day) != 0) --day;
  return day;
}

// Day of the April change: the last Sunday before 1987, the first from then on.
int RefAprilChange(int year) {
  int change = RefLastSunday(4, year, 30);
  if (year >= 1987) {
    change = 1;
    while (RefWeekday(year, 4, change) != 0) ++change;
  }
  return change;
}

int RefUsRule(int year, int month, int day, int hhmm) {
  if (month >= 5 && month <= 9) return 1;
  if (month == 4) {
    const int change = RefAprilChange(year);
    if (day != change) return day > change ? 1 : 0;
    return hhmm >= 200 ? 1 : 0;
  }
  if (month == 10) {
    const int change = RefLastSunday(10, year, 31);
    if (day != change) return day < change ? 1 : 0;
    return hhmm < 200 ? 1 : 0;
  }
  return 0;
}

struct RefResult {
  int answer = -1;
  bool zoneResolved = false;
  int zone = 0;
  int marker = 0;
};

RefResult RefLookup(int year, int month, int day, int hour, int minute, int zone, int code) {
  const xel::ZezuvState& s = xel::State();
  RefResult r;
  if (s.timeIndex == nullptr || s.changeTimes == nullptr || s.changeValues == nullptr || s.changeCount <= 0) {
    r.answer = -5;
    return r;
  }
  if (hour < 0) {
    hour = 12;
    minute = 0;
  }
  const int hhmm = hour * 100 + minute;
  std::uint32_t v = 0;
  if (year > 3440) {
    v = kClosing - 1;
  } else if (year >= 0) {
    const long long p = ((static_cast<long long>(year) * 13 + month) * 32 + day) * 1500 + hour * 60 + minute;
    v = p < 0 ? 0 : p >= kClosing ? kClosing - 1 : static_cast<std::uint32_t>(p);
  }
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);

  for (int hops = 0; zone > 12000; ++hops) {
    const std::uint32_t j = RefStart(zone - 12000);
    if (hops >= 64 || j == 0 || j >= count) return r;
    zone = s.changeValues[j];
    const std::int32_t i = RefScan(j, v);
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
  if (code < 50) {
    r.answer = code;
    return r;
  }

  int value = 0;
  const bool switch1996 = code == 2524 || code == 2526 || code == 2528 || code == 2529;
  if (switch1996 && v >= PackDateTime(1996, 0, 0, 0, 0) && s.formatVersion <= 20) {
    value = 30001;
  } else {
    for (int hops = 0;; ++hops) {
      std::uint32_t j = RefStart(code - 50);
      if (hops >= 64 || j == 0 || j >= count) return r;
      if (s.changeValues[j] == 30004) {
        r.zone = 5400;
        ruleZone = 5400;
        if ((year >= 1916 && v < PackDateTime(1942, 2, 9, 2, 0)) ||
            (v >= PackDateTime(1945, 9, 30, 2, 0) && v < PackDateTime(1959, 7, 1, 0, 0))) {
          r.marker = -1;
        }
        if (s.illinoisTreatment != 0) {
          ++j;
        } else if (v < PackDateTime(1883, 11, 18, 12, 0)) {
          r.zone = 30000;
          r.answer = 4;
          return r;
        } else if (v < PackDateTime(1942, 2, 9, 2, 0)) {
          r.answer = 0;
          return r;
        } else if (v < PackDateTime(1945, 9, 30, 2, 0)) {
          r.answer = 2;
          return r;
        } else if (v < PackDateTime(1959, 7, 1, 0, 0)) {
          r.answer = 0;
          return r;
        } else if (v < PackDateTime(1959, 10, 25, 2, 0)) {
          r.answer = 1;
          return r;
        } else {
          code = v < PackDateTime(1962, 4, 29, 2, 0) ? 59 : v < PackDateTime(1967, 4, 30, 2, 0) ? 60 : 52;
          continue;
        }
      } else if (s.changeValues[j] == 30005) {
        ++j;
      }
      if (j >= count) return r;
      if (v < s.changeTimes[j]) {
        r.zone = 30000;
        r.answer = 4;
        return r;
      }
      const std::int32_t i = RefScan(j, v);
      if (i < 0) return r;
      value = s.changeTimes[i] == v ? s.changeValues[i] : s.changeValues[i - 1];
      if (value > 50 && value < 30000) {
        code = value;
        continue;
      }
      break;
    }
  }

  if (value <= 50) {
    if (value == 4) {
      if (s.halfHourDst != 0) {
        r.answer = 5;
      } else {
        r.zone -= 450;
        r.answer = 0;
      }
    } else if (value == 6) {
      r.zone -= 300;
      r.answer = 0;
    } else if (value == 7) {
      r.zone -= 600;
      r.answer = 0;
    } else {
      r.answer = value;
    }
    return r;
  }
  if (value == 30001) {
    r.answer = RefUsRule(year, month, day, hhmm);
  } else if (value == 30002) {
    r.answer = ruleZone == 5400 ? 1 : 0;
  } else if (value == 30003) {
    r.answer = ruleZone == 4500 ? 0 : RefUsRule(year, month, day, hhmm);
  } else {
    r.answer = -1;
  }
  return r;
}

// The abbreviation as the zone table and "%.2f" give it.
void RefAbbreviation(char* out, int zone, int type) {
  out[0] = '\0';
  if (type < 0 || type > 5) type = 0;
  if (type == 4) {
    std::strcpy(out, "LMT ");
    return;
  }
  for (const xel::ZoneRow& row : xel::kZoneTable) {
    if (row.zone == zone) {
      std::strcpy(out, row.abbrev[type == 5 ? 4 : type]);
      return;
    }
  }
  if (zone < 30000) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", zone / 900.0);
    text[6] = '\0';
    std::strcpy(out, text);
  }
}

short RefExport(short month, short day, short year, short hour, short minute, short zone, short code,
                short* zoneOut, short* clockTypeOut, short* markerOut, char* abbreviation) {
  abbreviation[0] = '\0';
  const RefResult r = RefLookup(year, month, day, hour, minute, zone, code);
  *markerOut = static_cast<short>(r.marker);
  // Before the zone is resolved, the text is that of what zoneOut holds.
  const short zoneInForce = r.zoneResolved ? static_cast<short>(r.zone) : *zoneOut;
  if (r.zoneResolved) *zoneOut = zoneInForce;
  short result = static_cast<short>(r.answer);
  if (r.answer >= 0) {
    *clockTypeOut = static_cast<short>(r.answer);
    result = 0;
  }
  RefAbbreviation(abbreviation, zoneInForce, r.answer <= 5 ? r.answer : 0);
  return result;
}

// ---- comparing ------------------------------------------------------------

struct Moment {
  short year, month, day, hour, minute;
};

struct Outputs {
  short result;
  short zone;
  short clockType;
  short marker;
  char abbreviation[8];

  bool operator==(const Outputs& o) const {
    return result == o.result && zone == o.zone && clockType == o.clockType && marker == o.marker &&
           std::memcmp(abbreviation, o.abbreviation, sizeof abbreviation) == 0;
  }
};

std::string Describe(const Outputs& o) {
  char text[160];
  std::snprintf(text, sizeof text, "result %d zone %d clock %d marker %d text \"%.7s\"", o.result, o.zone,
                o.clockType, o.marker, o.abbreviation);
  return text;
}

// Counts the comparisons and reports the first few differences.
class Comparer {
 public:
  void Compare(const Moment& m, short zone, short code) {
    Outputs lib, ref;
    for (Outputs* o : {&lib, &ref}) {
      o->zone = -999;
      o->clockType = -999;
      o->marker = -999;
      std::memcpy(o->abbreviation, "garbage", 8);
    }
    lib.result = XELtimechangelookupA(m.month, m.day, m.year, m.hour, m.minute, zone, code, &lib.zone,
                                      &lib.clockType, &lib.marker, lib.abbreviation);
    ref.result = RefExport(m.month, m.day, m.year, m.hour, m.minute, zone, code, &ref.zone, &ref.clockType,
                           &ref.marker, ref.abbreviation);
    ++compared_;
    if (lib == ref) return;
    if (++differences_ <= 10) {
      ADD_FAILURE() << m.year << "-" << m.month << "-" << m.day << " " << m.hour << ":" << m.minute << " zone "
                    << zone << " code " << code << ": library " << Describe(lib) << ", reference "
                    << Describe(ref);
    }
  }
  long compared() const { return compared_; }
  long differences() const { return differences_; }

 private:
  long compared_ = 0;
  long differences_ = 0;
};

Moment At(std::uint32_t packed) {
  return {static_cast<short>(xel::PackedYear(packed)), static_cast<short>(xel::PackedMonth(packed)),
          static_cast<short>(xel::PackedDay(packed)), static_cast<short>(xel::PackedMinuteOfDay(packed) / 60),
          static_cast<short>(xel::PackedMinuteOfDay(packed) % 60)};
}

// The moment of an entry, a minute before and after it (as local fields,
// so a minute before midnight of day 1 is day 0, 23:59: the lookup packs
// whatever fields it is given).
void AddAround(std::uint32_t t, std::vector<Moment>* out) {
  if (t >= kClosing) t = kClosing - 1;
  const Moment m = At(t);
  out->push_back(m);
  Moment before = m, after = m;
  if (m.minute > 0) {
    before.minute = static_cast<short>(m.minute - 1);
  } else if (m.hour > 0) {
    before.hour = static_cast<short>(m.hour - 1);
    before.minute = 59;
  } else {
    before.day = static_cast<short>(m.day - 1);
    before.hour = 23;
    before.minute = 59;
  }
  if (m.minute < 59) {
    after.minute = static_cast<short>(m.minute + 1);
  } else {
    after.hour = static_cast<short>(m.hour + 1);
    after.minute = 0;
  }
  out->push_back(before);
  out->push_back(after);
}

// Moments the rules and the fixed histories turn on, and odd arguments.
std::vector<Moment> FixedMoments() {
  std::vector<Moment> m = {
      {1883, 11, 18, 11, 59}, {1883, 11, 18, 12, 0},  {1915, 12, 31, 23, 59}, {1916, 1, 1, 0, 0},
      {1942, 2, 9, 1, 59},    {1942, 2, 9, 2, 0},     {1945, 9, 30, 1, 59},   {1945, 9, 30, 2, 0},
      {1959, 6, 30, 23, 59},  {1959, 7, 1, 0, 0},     {1959, 10, 25, 1, 59},  {1959, 10, 25, 2, 0},
      {1962, 4, 29, 1, 59},   {1962, 4, 29, 2, 0},    {1967, 4, 30, 1, 59},   {1967, 4, 30, 2, 0},
      {1986, 4, 27, 1, 59},   {1986, 4, 27, 2, 0},    {1986, 4, 26, 12, 0},   {1986, 4, 28, 12, 0},
      {1987, 4, 5, 1, 59},    {1987, 4, 5, 2, 0},     {1987, 10, 25, 1, 59},  {1987, 10, 25, 2, 0},
      {1995, 12, 31, 23, 59}, {1996, 0, 0, 0, 0},     {1996, 1, 1, 0, 0},     {2010, 4, 4, 2, 0},
      {2024, 3, 10, 2, 30},   {2024, 11, 3, 1, 30},   {1987, 4, 5, -32768, 59}, {1987, 10, 25, -32768, 1},
      {-5, 7, 1, 12, 0},      {0, 0, 0, 0, 0},        {3440, 12, 31, 23, 59}, {3441, 1, 1, 0, 0},
      {20000, 7, 1, 12, 0},   {32767, 12, 31, 23, 59}, {1990, 13, 40, 25, 70}, {1990, -1, -5, 12, -30},
  };
  return m;
}

// Around the US-rule changes and the turn of the year, for years spread
// over the centuries and those where the lookup's prepared stretches begin
// and end.
void AddYearMoments(std::vector<Moment>* out) {
  std::vector<int> years = {1799, 1800, 1801, 1966, 1967, 1986, 1987, 2006, 2007, 2198, 2199, 2200, 2201};
  for (int year = 1803; year < 2200; year += 29) years.push_back(year);
  for (int year : years) {
    AddAround(PackDateTime(year, 4, RefAprilChange(year), 2, 0), out);
    AddAround(PackDateTime(year, 10, RefLastSunday(10, year, 31), 2, 0), out);
    AddAround(PackDateTime(year, 1, 1, 0, 0), out);
  }
}

void AddRandom(std::mt19937* rng, int count, int fromYear, int toYear, std::vector<Moment>* out) {
  for (int i = 0; i < count; ++i) {
    out->push_back({static_cast<short>(std::uniform_int_distribution<int>(fromYear, toYear)(*rng)),
                    static_cast<short>(std::uniform_int_distribution<int>(1, 12)(*rng)),
                    static_cast<short>(std::uniform_int_distribution<int>(1, 31)(*rng)),
                    static_cast<short>(std::uniform_int_distribution<int>(0, 23)(*rng)),
                    static_cast<short>(std::uniform_int_distribution<int>(0, 59)(*rng))});
  }
}

// Every entry time of the loaded tables (and around it), the fixed moments
// and random ones.
std::vector<Moment> MomentsOfLoadedTables(unsigned seed) {
  const xel::ZezuvState& s = xel::State();
  std::set<std::uint32_t> times;
  for (std::int32_t i = 0; i < s.changeCount; ++i) times.insert(s.changeTimes[i]);
  std::vector<Moment> moments = FixedMoments();
  for (std::uint32_t t : times) AddAround(t, &moments);
  AddYearMoments(&moments);
  std::mt19937 rng(seed);
  AddRandom(&rng, 200, 1600, 2200, &moments);
  return moments;
}

// The four combinations of the two settings.
template <typename F>
void ForEachSetting(F f) {
  for (int illinois = 0; illinois < 2; ++illinois) {
    for (int halfHour = 0; halfHour < 2; ++halfHour) {
      SetIllinoisTreatment(illinois);
      SetHalfHourDST(halfHour);
      f();
    }
  }
  SetIllinoisTreatment(0);
  SetHalfHourDST(0);
}

// Every index position as a code and as a zone link, each against a few
// plain zones and codes, at every moment.
void CompareAll(Comparer* c, unsigned seed) {
  const xel::ZezuvState& s = xel::State();
  const std::vector<Moment> moments = MomentsOfLoadedTables(seed);
  std::vector<short> zones = {0, 4500, 5400, 4455, -900, 900, 12000, 29999, 30000, 32767, -32768};
  std::vector<short> codes = {0, 7, 3, -3, 49, 2526, 2528, 2529, 29999, 30000, 32767, -32768};
  // Every position that holds a table, the first ones without, and those
  // just beyond the index.
  for (int p = 0; p < s.timeIndexCount + 3; ++p) {
    if (p >= 20 && p < s.timeIndexCount && s.timeIndex[p] == 0) continue;
    zones.push_back(static_cast<short>(12000 + p));
    codes.push_back(static_cast<short>(50 + p));
  }
  // A few of each kind meet every one of the other kind.
  const std::vector<short> someZones = {4500, 5400, 4455, 12000 + 1, 12000 + 2};
  const std::vector<short> someCodes = {0, 7, 50, 51, 53};
  ForEachSetting([&] {
    for (short zone : zones) {
      for (short code : codes) {
        const bool wanted = std::find(someZones.begin(), someZones.end(), zone) != someZones.end() ||
                            std::find(someCodes.begin(), someCodes.end(), code) != someCodes.end();
        if (!wanted) continue;
        for (const Moment& m : moments) c->Compare(m, zone, code);
      }
    }
  });
}

// ---- the written sets -------------------------------------------------------

constexpr std::uint32_t kStandard = PackDateTime(1883, 11, 18, 12, 0);

// Codes are 50 + position, zone links 12000 + position.
xelw::TimeTables RichTables() {
  xelw::TimeTableBuilder b;
  // code 50: US history, war time, the US rule from 1967.
  b.Add(0, {{kStandard, 0},
            {PackDateTime(1918, 3, 31, 2, 0), 1},
            {PackDateTime(1918, 10, 27, 2, 0), 0},
            {PackDateTime(1942, 2, 9, 2, 0), 2},
            {PackDateTime(1945, 9, 30, 2, 0), 0},
            {PackDateTime(1967, 4, 30, 2, 0), 30001}});
  // code 51: the Illinois history; its own entries follow the marker.
  b.Add(1, {{kStandard, 30004}, {kStandard, 0}, {PackDateTime(1920, 1, 1, 0, 0), 3},
            {PackDateTime(1921, 1, 1, 0, 0), 1}, {PackDateTime(1930, 1, 1, 0, 0), 52}});
  // codes 52, 59, 60: where the Illinois history continues after 1959.
  b.Add(2, {{kStandard, 30001}});
  b.Add(9, {{kStandard, 3}, {PackDateTime(1961, 1, 1, 0, 0), 30002}});
  b.Add(10, {{kStandard, 2}, {PackDateTime(1965, 1, 1, 0, 0), 30003}});
  // code 53: the table proper starts after the marker.
  b.Add(3, {{kStandard, 30005}, {PackDateTime(1900, 1, 1, 0, 0), 1}, {PackDateTime(1901, 1, 1, 0, 0), 0}});
  // code 54: double, half-hour, 20- and 40-minute daylight, negative values,
  // every rule value, and a link to code 55.
  b.Add(4, {{PackDateTime(1900, 1, 1, 0, 0), 4},
            {PackDateTime(1905, 1, 1, 0, 0), 3},
            {PackDateTime(1910, 1, 1, 0, 0), 6},
            {PackDateTime(1920, 1, 1, 0, 0), 7},
            {PackDateTime(1925, 1, 1, 0, 0), 5},
            {PackDateTime(1930, 1, 1, 0, 0), -7},
            {PackDateTime(1935, 1, 1, 0, 0), 50},
            {PackDateTime(1940, 1, 1, 0, 0), 30002},
            {PackDateTime(1950, 1, 1, 0, 0), 30003},
            {PackDateTime(1960, 1, 1, 0, 0), 30000},
            {PackDateTime(1962, 1, 1, 0, 0), 30004},
            {PackDateTime(1963, 1, 1, 0, 0), 30005},
            {PackDateTime(1965, 1, 1, 0, 0), 30006},
            {PackDateTime(1970, 1, 1, 0, 0), 55}});
  // code 55 links on to code 57, which goes back to local mean time for a
  // while (a link to a table that starts later) and ends in the US rule.
  b.Add(5, {{PackDateTime(1800, 1, 1, 0, 0), 2}, {PackDateTime(1975, 1, 1, 0, 0), 57}});
  b.Add(6, {{PackDateTime(1800, 1, 1, 0, 0), 56}});  // code 56 links to itself
  b.Add(7, {{PackDateTime(1800, 1, 1, 0, 0), 0}, {PackDateTime(1980, 1, 1, 0, 0), 58}});
  b.Add(8, {{PackDateTime(1985, 1, 1, 0, 0), 30001}});
  // Equal times in a row: the first of them governs an equal moment.
  b.Add(11, {{kStandard, 0}, {PackDateTime(1950, 6, 1, 0, 0), 1}, {PackDateTime(1950, 6, 1, 0, 0), 2},
             {PackDateTime(1950, 6, 1, 0, 0), 3}, {PackDateTime(1951, 1, 1, 0, 0), 0}});
  // A long table (a change twice a year), so that searches have room.
  std::vector<TimeEntry> longTable = {{kStandard, 0}};
  for (int year = 1916; year <= 2037; ++year) {
    longTable.push_back({PackDateTime(year, 3, 25 + year % 5, 2, 0), static_cast<std::int16_t>(year % 3 == 0 ? 3 : 1)});
    longTable.push_back({PackDateTime(year, 10, 20 + year % 7, 3, 0), 0});
  }
  b.Add(12, longTable);
  // zone links: Central with an Eastern spell, a chain, a self-link, a link
  // to a zone of its own hours, a half-hour zone.
  b.Add(20, {{kStandard, 5400}, {PackDateTime(1936, 3, 1, 2, 0), 4500}, {PackDateTime(1936, 11, 15, 2, 0), 5400}});
  b.Add(21, {{PackDateTime(1800, 1, 1, 0, 0), 12020}, {PackDateTime(1990, 1, 1, 0, 0), 4500}});
  b.Add(22, {{PackDateTime(1800, 1, 1, 0, 0), 12022}});
  b.Add(23, {{kStandard, 4455}, {PackDateTime(1940, 5, 16, 0, 0), -900}, {PackDateTime(1977, 1, 1, 0, 0), 3150}});
  b.Add(24, {{PackDateTime(1900, 1, 1, 0, 0), -4950}, {PackDateTime(1942, 9, 1, 0, 0), -5400},
             {PackDateTime(1945, 10, 15, 0, 0), -4950}});
  // code 2524 (position 2474): standard time from 1883 on.
  b.Add(2524 - 50, {{kStandard, 0}});
  return b.tables();
}

// The same tables damaged in ways a file can be: a table out of order, a
// table whose closing entry is missing (it runs into the next one), times
// above the closing value, a table that starts at a closing entry, two
// positions sharing one table, and a last table without a closing entry.
xelw::TimeTables DamagedTables() {
  xelw::TimeTables t = RichTables();
  // Swap two entries of the long table (position 12): out of order.
  const std::uint16_t longStart = t.index[12];
  std::swap(t.entries[longStart + 40], t.entries[longStart + 41]);
  std::swap(t.entries[longStart + 100], t.entries[longStart + 7]);
  // Code 50 loses its closing entry: its walk continues into code 51's entries.
  std::uint16_t end50 = t.index[0];
  while (t.entries[end50].time != kClosing) ++end50;
  t.entries[end50].time = PackDateTime(2000, 1, 1, 0, 0);
  // Times above the closing value in code 54's table.
  t.entries[t.index[4] + 5].time = 0xFFFFFFFFu;
  t.entries[t.index[4] + 9].time = kClosing - 1;
  // Position 13 starts at a closing entry, 14 shares code 52's table.
  std::uint16_t closing = t.index[2];
  while (t.entries[closing].time != kClosing) ++closing;
  t.index.resize(30, 0);
  t.index[13] = closing;
  t.index[14] = t.index[2];
  // The last table has no closing entry.
  t.index[25] = static_cast<std::uint16_t>(t.entries.size());
  t.entries.push_back({PackDateTime(1900, 1, 1, 0, 0), 0});
  t.entries.push_back({PackDateTime(1950, 1, 1, 0, 0), 1});
  t.entries.push_back({PackDateTime(1940, 1, 1, 0, 0), 2});
  return t;
}

xelw::DataSet SetWith(const xelw::TimeTables& tables, int version) {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  set.version = version;
  set.timeTables = tables;
  return set;
}

class DifferentialTest : public ::testing::Test {
 protected:
  void TearDown() override {
    xeltest::ClearTimeTables();
    SetIllinoisTreatment(0);
    SetHalfHourDST(0);
  }

  // Writes the set in a format, loads it and compares everything.
  void CompareWritten(const xelw::TimeTables& tables, int version, bool legacy) {
    SCOPED_TRACE(legacy ? "legacy files" : "current files, version " + std::to_string(version));
    xeltest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(SetWith(tables, version), dir, legacy));
    const int format = SetPathsA(dir.dir().c_str(), "");
    ASSERT_EQ(format, legacy ? 10 : version);
    ASSERT_GT(xel::State().changeCount, 0);
    Comparer c;
    CompareAll(&c, 7u + static_cast<unsigned>(version));
    EXPECT_EQ(c.differences(), 0) << "of " << c.compared();
    EXPECT_GT(c.compared(), 100000);
    // Most of them were answered from prepared stretches, not the walk.
    const xel::TimeStretchFigures f = xel::CurrentTimeStretchFigures();
    EXPECT_GT(f.pairs - f.walkedPairs, 50);
    walkedPairs_ = f.walkedPairs;
    std::printf("%ld lookups compared, %d pairs prepared, %d of them walked\n", c.compared(), f.pairs,
                f.walkedPairs);
  }
  int walkedPairs_ = 0;
};

TEST_F(DifferentialTest, WrittenTablesInEveryFormat) {
  CompareWritten(RichTables(), 20, false);
  CompareWritten(RichTables(), 21, false);
  CompareWritten(RichTables(), 20, true);
}

TEST_F(DifferentialTest, DamagedTables) {
  CompareWritten(DamagedTables(), 21, false);
  // The pairs that reach the table out of order are walked.
  EXPECT_GT(walkedPairs_, 0);
  CompareWritten(DamagedTables(), 20, true);
  EXPECT_GT(walkedPairs_, 0);
}

// Tables put into the state as they are: index values beyond the entries,
// and a list cut short after it was read.
TEST_F(DifferentialTest, TablesPlacedInTheState) {
  xelw::TimeTables t = DamagedTables();
  t.index.push_back(static_cast<std::uint16_t>(t.entries.size() + 3));
  t.index.push_back(0xFFFF);
  xeltest::InstallTimeTables(t, 21);
  Comparer c;
  CompareAll(&c, 11u);
  EXPECT_GT(xel::CurrentTimeStretchFigures().pairs, 0);
  xel::State().changeCount -= 2;
  CompareAll(&c, 12u);
  EXPECT_EQ(c.differences(), 0) << "of " << c.compared();
  xeltest::ClearTimeTables();
  Comparer none;
  none.Compare({1990, 7, 1, 12, 0}, 4500, 50);
  none.Compare({1990, 7, 1, 12, 0}, 12001, 7);
  EXPECT_EQ(none.differences(), 0);
}

// The texts of every 16-bit zone and of wider values, by every clock type,
// against the zone table and "%.2f".
TEST(ZoneTexts, AgreeWithTheTableAndPrintf) {
  std::vector<int> zones;
  for (int z = -32768; z <= 32767; ++z) zones.push_back(z);
  for (int z : {-2147483647 - 1, -2147483647, -1000000007, -99999, 99999, 1000000007, 2147483646, 2147483647}) {
    zones.push_back(z);
  }
  long differences = 0;
  for (int zone : zones) {
    for (int type = -1; type <= 6; ++type) {
      char lib[8], ref[8];
      std::memcpy(lib, "garbage", 8);
      std::memcpy(ref, "garbage", 8);
      GetZoneTypeAbbreviationA(lib, zone, type);
      RefAbbreviation(ref, zone, type);
      if (std::memcmp(lib, ref, 8) != 0 && ++differences <= 10) {
        ADD_FAILURE() << "zone " << zone << " type " << type << ": \"" << lib << "\" against \"" << ref << "\"";
      }
    }
    bool inTable = false;
    for (const xel::ZoneRow& row : xel::kZoneTable) inTable = inTable || row.zone == zone;
    if (!inTable && zone < 30000) {
      char name[40], expected[64];
      GetZoneNameA(name, zone);
      std::snprintf(expected, sizeof expected, "%.2f", zone / 900.0);
      expected[30] = '\0';
      if (std::strcmp(name, expected) != 0 && ++differences <= 10) {
        ADD_FAILURE() << "zone name " << zone << ": \"" << name << "\" against \"" << expected << "\"";
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

// ---- the bundled open-data set ----------------------------------------------

// Needs the set: tests/time_lookup_differential.cmake builds this into its
// own executable and runs it with XELATLAS_DIFFERENTIAL_DATA naming the
// folder the builder's accuracy test built.
#ifdef XELTEST_BUNDLED_SET
TEST(BundledSet, RandomMomentsAgree) {
  const char* env = std::getenv("XELATLAS_DIFFERENTIAL_DATA");
  const std::string data = env != nullptr && *env != '\0' ? env : XELATLAS_SOURCE_DIR "/tools/builder/cache/dataset";
  std::ifstream places(data + "/places.tsv");
  ASSERT_TRUE(places.good()) << "no data set with places.tsv in " << data;
  const std::string dir = data + "/";
  ASSERT_GE(SetPathsA(dir.c_str(), ""), 20);

  // Every (zone, code) pair of the set's places.
  std::set<std::pair<short, short>> pairs;
  std::string line;
  std::vector<std::pair<int, int>> refs;
  while (std::getline(places, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    refs.emplace_back(std::atoi(line.c_str()), std::atoi(line.c_str() + tab + 1));
  }
  std::sort(refs.begin(), refs.end());
  for (const auto& [country, city] : refs) {
    int fields[6];
    if (SetCountryByIndex(country) == 1 && GetDataFields(city, fields) == 0) {
      pairs.insert({static_cast<short>(fields[4]), static_cast<short>(fields[3])});
    }
  }
  ASSERT_GT(pairs.size(), 100u);

  // Around every entry of the pair's own tables (links followed), plus
  // random moments 1800-2200 and the fixed ones.
  const xel::ZezuvState& s = xel::State();
  std::mt19937 rng(20261216);
  Comparer c;
  auto entriesOf = [&](std::int32_t position, std::vector<Moment>* out, std::set<std::int32_t>* seen) {
    std::vector<std::int32_t> todo = {position};
    while (!todo.empty()) {
      const std::int32_t p = todo.back();
      todo.pop_back();
      if (p < 0 || p >= s.timeIndexCount || !seen->insert(p).second) continue;
      for (std::uint32_t j = s.timeIndex[p]; j != 0 && j < static_cast<std::uint32_t>(s.changeCount); ++j) {
        if (s.changeTimes[j] >= kClosing) break;
        AddAround(s.changeTimes[j], out);
        const int v = s.changeValues[j];
        if (v > 50 && v < 30000) todo.push_back(v - 50);
      }
    }
  };
  ForEachSetting([&] {
    for (const auto& [zone, code] : pairs) {
      std::vector<Moment> moments = FixedMoments();
      std::set<std::int32_t> seenCodes, seenZones;
      entriesOf(code - 50, &moments, &seenCodes);
      if (zone > 12000) entriesOf(zone - 12000, &moments, &seenZones);
      AddYearMoments(&moments);
      AddRandom(&rng, 50, 1800, 2200, &moments);
      for (const Moment& m : moments) c.Compare(m, zone, code);
    }
  });
  EXPECT_EQ(c.differences(), 0) << "of " << c.compared();
  // Every pair of the set, under each of the four settings, was prepared;
  // none of its tables is out of order, so none is walked.
  const xel::TimeStretchFigures f = xel::CurrentTimeStretchFigures();
  EXPECT_GE(f.pairs, static_cast<int>(4 * pairs.size()));
  EXPECT_EQ(f.walkedPairs, 0);
  std::printf("%ld lookups compared over %zu (zone, code) pairs; %d prepared, %ld stretches, %ld kB\n",
              c.compared(), pairs.size(), f.pairs, f.stretches, f.bytes / 1024);
}

#endif  // XELTEST_BUNDLED_SET

}  // namespace
