// The changes around a local time, found from the stretches of the time
// tables (timezones/change_search.h, answers ClocksAround), against the way
// they were found before, kept here as the oracle: the clock sampled every
// 30 minutes from 26 hours before the time to 26 hours after it, each change
// of offset narrowed down to its minute by halving. And the stretches
// themselves: no lookup inside one answers otherwise than at the moment
// asked about. Written sets (links, the Illinois and US rules, the 1996
// switch, equal entry times, damaged tables) here; the bundled open-data
// set, every (zone, code) pair of its places, in the executable that
// tests/timezones/change_search_bundled.cmake builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "answers/answers_clock.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "support/time_state.h"
#include "timezones/change_search.h"
#include "timezones/time_tables.h"
#include "timezones/zones.h"
#include "xelatlas.h"
#include "xelatlas_c.h"

namespace {

using xel::PackDateTime;
using xel::answers::ClockAt;
using xel::answers::ClockSegment;
using xel::answers::ClockSegments;
using xelw::TimeEntry;

constexpr long long kDay = 1440;
constexpr std::uint32_t kClosing = 2147483647u;
constexpr long long kFirstReadable = -719162LL * 1440;  // 0001-01-01 00:00 in local minutes since 1970

struct Civil {
  int y, m, d, h, mi;
};

Civil CivilOf(long long localMinute) {
  const long long days = xel::answers::FloorDiv(localMinute, kDay);
  const int of = static_cast<int>(localMinute - days * kDay);
  Civil c{};
  xel::CivilFromDays(days, &c.y, &c.m, &c.d);
  c.h = of / 60;
  c.mi = of % 60;
  return c;
}

struct Answer {
  int answer;
  int zone;
  int marker;
  bool operator==(const Answer& o) const { return answer == o.answer && zone == o.zone && marker == o.marker; }
};

Answer LookupAt(long long localMinute, int zone, int code) {
  const Civil c = CivilOf(localMinute);
  std::int16_t zoneOut = -1, marker = -2;
  const int answer = xel::TimeChangeLookup(c.y, c.m, c.d, c.h, c.mi, zone, code, &zoneOut, &marker);
  return {answer, zoneOut, marker};
}

// ---- the oracle: sampling every 30 minutes --------------------------------

ClockAt OracleAsk(long long localMinute, int zone, int code, int longitude) {
  const Answer a = LookupAt(localMinute, zone, code);
  ClockAt c;
  c.lookup = a.answer;
  c.marker = a.marker;
  c.zone = a.zone;
  if (a.answer < 0) {
    c.status = XEL_TIME_NO_ANSWER;
    return c;
  }
  c.clockType = a.answer;
  if (a.answer == 4) c.zone = 30000;
  if (!xel::answers::ClockOffset(a.zone, a.answer, longitude, &c.offset)) c.status = XEL_TIME_NO_ANSWER;
  return c;
}

std::vector<ClockSegment> SampledClocks(long long t, int zone, int code, int longitude, const ClockAt& here) {
  constexpr long long kWindow = xel::answers::kChangeWindowMinutes;
  constexpr long long kStep = 30;
  std::vector<ClockSegment> segments;
  ClockAt previous = OracleAsk(t - kWindow, zone, code, longitude);
  if (previous.status < 0) previous = here;
  segments.push_back({t - kWindow, previous});
  for (long long at = t - kWindow + kStep; at <= t + kWindow; at += kStep) {
    ClockAt c = at == t ? here : OracleAsk(at, zone, code, longitude);
    if (c.status < 0 || c.offset == previous.offset) continue;
    long long lo = at - kStep, hi = at;
    while (hi - lo > 1) {
      const long long mid = lo + (hi - lo) / 2;
      const ClockAt m = OracleAsk(mid, zone, code, longitude);
      if (m.status >= 0 && m.offset == previous.offset) {
        lo = mid;
      } else if (m.status >= 0) {
        hi = mid, c = m;
      } else {
        lo = mid;
      }
    }
    segments.push_back({hi, c});
    previous = c;
  }
  return segments;
}

// The same minute by minute: every change exactly where it is. The
// sampling cannot see a clock that holds for less than 30 minutes (one that
// holds for a minute where entries share one time, or before the tables
// give no answer): it slips through or is put at the wrong minute. Where
// the two differ, this decides; *blind says whether the window has such a
// clock (minutes of one offset, fewer than 30 in a row, wholly inside it).
std::vector<ClockSegment> EveryMinute(long long t, int zone, int code, int longitude, const ClockAt& here,
                                      bool* blind) {
  constexpr long long kWindow = xel::answers::kChangeWindowMinutes;
  std::vector<ClockSegment> segments;
  ClockAt previous = OracleAsk(t - kWindow, zone, code, longitude);
  if (previous.status < 0) previous = here;
  segments.push_back({t - kWindow, previous});
  *blind = false;
  bool inRun = false, runInside = false;
  long long runStart = 0;
  int runOffset = 0;
  for (long long at = t - kWindow; at <= t + kWindow; ++at) {
    const ClockAt c = at == t ? here : OracleAsk(at, zone, code, longitude);
    const bool continues = c.status >= 0 && inRun && c.offset == runOffset;
    if (inRun && !continues && runInside && at - runStart < 30) *blind = true;
    if (!continues) {
      inRun = c.status >= 0;
      runInside = at > t - kWindow;
      runStart = at;
      runOffset = c.offset;
    }
    if (at == t - kWindow || c.status < 0 || c.offset == previous.offset) continue;
    segments.push_back({at, c});
    previous = c;
  }
  return segments;
}

bool SameClock(const ClockAt& a, const ClockAt& b) {
  return a.status == b.status && a.lookup == b.lookup && a.marker == b.marker && a.clockType == b.clockType &&
         a.zone == b.zone && a.offset == b.offset;
}

std::string Text(long long localMinute) {
  const Civil c = CivilOf(localMinute);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", c.y, c.m, c.d, c.h, c.mi);
  return text;
}

// ---- comparing -------------------------------------------------------------

class Comparer {
 public:
  // The segments of both ways at local minute t.
  void Compare(long long t, int zone, int code, int longitude) {
    if (t < kFirstReadable) return;  // a reading refuses years before 1
    const ClockAt here = OracleAsk(t, zone, code, longitude);
    if (here.status < 0) return;
    ClockSegments found;
    xel::answers::ClocksAround(t, zone, code, longitude, nullptr, here, &found);
    const auto same = [&](const std::vector<ClockSegment>& oracle) {
      if (found.size() != oracle.size()) return false;
      for (std::size_t k = 0; k < oracle.size(); ++k) {
        if (found[k].change != oracle[k].change || !SameClock(found[k].clock, oracle[k].clock)) return false;
      }
      return true;
    };
    const std::vector<ClockSegment> sampled = SampledClocks(t, zone, code, longitude, here);
    ++compared_;
    if (same(sampled)) return;
    // Sampling is the oracle where it can see every clock.
    bool blind = false;
    const std::vector<ClockSegment> exact = EveryMinute(t, zone, code, longitude, here, &blind);
    if (same(exact) && blind) {
      ++blindWindows_;
      return;
    }
    if (++differences_ <= 10) {
      const auto text = [](const auto& list, std::size_t n) {
        std::string out;
        for (std::size_t k = 0; k < n; ++k) out += " " + Text(list[k].change) + " " + std::to_string(list[k].clock.offset);
        return out;
      };
      ADD_FAILURE() << Text(t) << " zone " << zone << " code " << code << ": stretches" << text(found, found.size())
                    << "; sampled" << text(sampled, sampled.size()) << "; minute by minute" << text(exact, exact.size());
    }
  }

  // No lookup within the stretch around local minute t answers otherwise
  // than at t: checked at both ends (within 3 days of t) and at random
  // minutes between them.
  void CheckStretch(long long t, int zone, int code) {
    if (t < kFirstReadable) return;
    const Civil c = CivilOf(t);
    const xel::ClockStretch s = xel::StretchAt(c.y, c.m, c.d, c.h, c.mi, zone, code);
    long long days = 0;
    int of = 0;
    ASSERT_TRUE(xel::FirstMinuteAtOrAfter(s.from, &days, &of));
    const long long first = days * kDay + of;
    const long long end = xel::FirstMinuteAtOrAfter(s.until, &days, &of) ? days * kDay + of : (1LL << 40);
    ++stretches_;
    if (first > t || end <= t) {
      if (++differences_ <= 10) ADD_FAILURE() << Text(t) << ": a stretch that does not hold it";
      return;
    }
    const Answer at = LookupAt(t, zone, code);
    std::vector<long long> probes = {std::max(first, t - 3 * kDay), std::min(end - 1, t + 3 * kDay)};
    for (int k = 0; k < 12; ++k) {
      probes.push_back(std::uniform_int_distribution<long long>(probes[0], probes[1])(rng_));
    }
    for (long long m : probes) {
      if (LookupAt(m, zone, code) == at) continue;
      if (++differences_ <= 10) {
        ADD_FAILURE() << Text(t) << " zone " << zone << " code " << code << ": the stretch " << Text(first) << " to "
                      << Text(end) << " holds " << Text(m) << ", which answers otherwise";
      }
      return;
    }
  }

  long compared() const { return compared_; }
  long stretches() const { return stretches_; }
  long differences() const { return differences_; }
  long blindWindows() const { return blindWindows_; }

 private:
  long compared_ = 0;
  long blindWindows_ = 0;
  long stretches_ = 0;
  long differences_ = 0;
  std::mt19937 rng_{17};
};

// Local minutes around an entry time: its minute and minutes on either side
// up to beyond the reach of a reading's window.
void AddAround(std::uint32_t time, std::vector<long long>* out) {
  long long days = 0;
  int of = 0;
  if (time >= kClosing || !xel::FirstMinuteAtOrAfter(time, &days, &of)) return;
  const long long m = days * kDay + of;
  for (long long d : {-1561LL, -1560LL, -1559LL, -61LL, -31LL, -30LL, -1LL, 0LL, 1LL, 29LL, 30LL, 1560LL, 1561LL}) {
    out->push_back(m + d);
  }
}

void AddRandom(std::mt19937* rng, int count, int fromYear, int toYear, std::vector<long long>* out) {
  const long long from = xel::DaysFromCivil(fromYear, 1, 1) * kDay;
  const long long to = xel::DaysFromCivil(toYear, 12, 31) * kDay;
  for (int i = 0; i < count; ++i) out->push_back(std::uniform_int_distribution<long long>(from, to)(*rng));
}

// The entry times of a table and of the tables it links to, around each.
void AddTableMoments(std::int32_t position, std::vector<long long>* out) {
  const xel::ZezuvState& s = xel::State();
  std::set<std::int32_t> seen;
  std::vector<std::int32_t> todo = {position};
  while (!todo.empty()) {
    const std::int32_t p = todo.back();
    todo.pop_back();
    if (p < 0 || p >= s.timeIndexCount || !seen.insert(p).second) continue;
    for (std::uint32_t j = s.timeIndex[p]; j != 0 && j < static_cast<std::uint32_t>(s.changeCount); ++j) {
      if (s.changeTimes[j] >= kClosing) break;
      AddAround(s.changeTimes[j], out);
      const int v = s.changeValues[j];
      if (v > 50 && v < 30000) todo.push_back(v - 50);
      if (v > 12000 && v < 30000) todo.push_back(v - 12000);
    }
  }
}

// The moments the walk's rules and fixed histories turn on.
void AddRuleMoments(std::vector<long long>* out) {
  const std::uint32_t fixed[] = {PackDateTime(1883, 11, 18, 12, 0), PackDateTime(1916, 1, 1, 0, 0),
                                 PackDateTime(1942, 2, 9, 2, 0),    PackDateTime(1945, 9, 30, 2, 0),
                                 PackDateTime(1959, 7, 1, 0, 0),    PackDateTime(1959, 10, 25, 2, 0),
                                 PackDateTime(1962, 4, 29, 2, 0),   PackDateTime(1967, 4, 30, 2, 0),
                                 PackDateTime(1996, 1, 1, 0, 0)};
  for (std::uint32_t t : fixed) AddAround(t, out);
  for (int year : {1967, 1975, 1986, 1987, 1995, 1996, 2007, 2024}) {
    AddAround(PackDateTime(year, 4, xel::UsAprilChangeDay(year), 2, 0), out);
    AddAround(PackDateTime(year, 10, xel::UsOctoberChangeDay(year), 2, 0), out);
  }
}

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

// Every table as a code with a few zones, and as a zone link with a few
// codes, at the moments of its entries, of the rules and random ones.
void CompareLoadedTables(Comparer* c, unsigned seed) {
  const xel::ZezuvState& s = xel::State();
  std::vector<std::pair<int, int>> pairs;
  for (int p = 0; p < s.timeIndexCount; ++p) {
    if (s.timeIndex[p] == 0) continue;
    for (int zone : {4500, 4455, 12020, 12025}) pairs.push_back({zone, 50 + p});
    for (int code : {3, 51, 2524}) pairs.push_back({12000 + p, code});
  }
  std::mt19937 rng(seed);
  ForEachSetting([&] {
    for (const auto& [zone, code] : pairs) {
      std::vector<long long> moments;
      AddTableMoments(code - 50, &moments);
      if (zone > 12000) AddTableMoments(zone - 12000, &moments);
      AddRuleMoments(&moments);
      AddRandom(&rng, 20, 1800, 2100, &moments);
      const int longitude = -87 * 3600 - 39 * 60;
      for (long long t : moments) {
        c->Compare(t, zone, code, longitude);
        c->CheckStretch(t, zone, code);
      }
    }
  });
}

// ---- the written sets --------------------------------------------------------

constexpr std::uint32_t kStandard = PackDateTime(1883, 11, 18, 12, 0);

// Codes are 50 + position, zone links 12000 + position.
xelw::TimeTables WrittenTables() {
  xelw::TimeTableBuilder b;
  // code 50: US history, war time, the US rule from 1967.
  b.Add(0, {{kStandard, 0},
            {PackDateTime(1918, 3, 31, 2, 0), 1},
            {PackDateTime(1918, 10, 27, 2, 0), 0},
            {PackDateTime(1942, 2, 9, 2, 0), 2},
            {PackDateTime(1945, 9, 30, 2, 0), 0},
            {PackDateTime(1967, 4, 30, 2, 0), 30001}});
  // code 51: the Illinois history; its own entries follow the marker.
  b.Add(1, {{kStandard, 30004}, {kStandard, 0}, {PackDateTime(1920, 3, 28, 2, 0), 3},
            {PackDateTime(1921, 10, 30, 2, 0), 1}, {PackDateTime(1930, 4, 27, 2, 0), 52}});
  // codes 52, 59, 60: where the Illinois history goes on after 1959.
  b.Add(2, {{kStandard, 30001}});
  b.Add(9, {{kStandard, 3}, {PackDateTime(1961, 1, 1, 0, 0), 30002}});
  b.Add(10, {{kStandard, 2}, {PackDateTime(1965, 1, 1, 0, 0), 30003}});
  // code 53: the table proper starts after the marker.
  b.Add(3, {{kStandard, 30005}, {PackDateTime(1900, 5, 1, 0, 0), 1}, {PackDateTime(1900, 9, 1, 0, 0), 0}});
  // code 54: double, half-hour, 20- and 40-minute daylight, a value that is
  // no clock type, every rule value, and a link on to code 55.
  b.Add(4, {{PackDateTime(1900, 1, 1, 0, 0), 4},
            {PackDateTime(1905, 6, 1, 0, 0), 3},
            {PackDateTime(1910, 6, 1, 0, 0), 6},
            {PackDateTime(1920, 6, 1, 0, 0), 7},
            {PackDateTime(1925, 6, 1, 0, 0), 5},
            {PackDateTime(1930, 6, 1, 0, 0), -7},
            {PackDateTime(1935, 6, 1, 0, 0), 50},
            {PackDateTime(1940, 6, 1, 0, 0), 30002},
            {PackDateTime(1950, 6, 1, 0, 0), 30003},
            {PackDateTime(1960, 6, 1, 0, 0), 30000},
            {PackDateTime(1965, 6, 1, 0, 0), 30006},
            {PackDateTime(1970, 6, 1, 0, 0), 55}});
  // code 55: back to local mean time for a while through a link to a table
  // that starts later, then the US rule.
  b.Add(5, {{PackDateTime(1800, 1, 1, 0, 0), 2}, {PackDateTime(1975, 3, 1, 0, 0), 57}});
  b.Add(7, {{PackDateTime(1980, 1, 1, 0, 0), 0}, {PackDateTime(1985, 2, 1, 0, 0), 30001}});
  // code 61: equal times in a row (the first governs their minute, the last
  // what follows), and changes a day and a half apart.
  b.Add(11, {{kStandard, 0},
             {PackDateTime(1950, 6, 1, 3, 0), 1},
             {PackDateTime(1950, 6, 1, 3, 0), 2},
             {PackDateTime(1950, 6, 1, 3, 0), 3},
             {PackDateTime(1950, 6, 2, 15, 0), 0},
             {PackDateTime(1950, 6, 4, 3, 0), 1},
             {PackDateTime(1950, 9, 1, 2, 0), 0}});
  // code 62: a change twice a year for a century and more.
  std::vector<TimeEntry> longTable = {{kStandard, 0}};
  for (int year = 1916; year <= 2037; ++year) {
    longTable.push_back({PackDateTime(year, 3, 25 + year % 5, 2, 0), static_cast<std::int16_t>(year % 3 == 0 ? 3 : 1)});
    longTable.push_back({PackDateTime(year, 10, 20 + year % 7, 3, 0), 0});
  }
  b.Add(12, longTable);
  // code 63: the clock set forward and back every 20 minutes for four hours
  // (more changes in a reading's window than it keeps inline).
  std::vector<TimeEntry> busy = {{kStandard, 0}};
  for (int k = 1; k <= 12; ++k) {
    busy.push_back({PackDateTime(1960, 5, 10, k / 3, k % 3 * 20), static_cast<std::int16_t>(k % 2)});
  }
  b.Add(13, busy);
  // zone links: Central with an Eastern spell, a chain, a zone of its own
  // hours, a half-hour zone, and a jump across the date line.
  b.Add(20, {{kStandard, 5400}, {PackDateTime(1936, 3, 1, 2, 0), 4500}, {PackDateTime(1936, 11, 15, 2, 0), 5400}});
  b.Add(21, {{PackDateTime(1800, 1, 1, 0, 0), 12020}, {PackDateTime(1990, 1, 1, 0, 0), 4500}});
  b.Add(23, {{kStandard, 4455}, {PackDateTime(1940, 5, 16, 0, 0), -900}, {PackDateTime(1977, 1, 1, 0, 0), 3150}});
  b.Add(24, {{PackDateTime(1900, 1, 1, 0, 0), -4950}, {PackDateTime(1942, 9, 1, 0, 0), -5400},
             {PackDateTime(1945, 10, 15, 0, 0), -4950}});
  b.Add(25, {{PackDateTime(1900, 1, 1, 0, 0), 9900}, {PackDateTime(2011, 12, 30, 0, 0), -12600}});
  // code 2524 (position 2474): standard time from 1883 on, the US rule from
  // 1996 in sets of format 20.
  b.Add(2524 - 50, {{kStandard, 0}});
  return b.tables();
}

// The same tables damaged in ways a file can be: a table out of order, one
// whose closing entry is missing (its walk runs into the next table), times
// above the closing value, and a last table without a closing entry.
xelw::TimeTables DamagedTables() {
  xelw::TimeTables t = WrittenTables();
  const std::uint16_t longStart = t.index[12];
  std::swap(t.entries[longStart + 40], t.entries[longStart + 41]);
  std::swap(t.entries[longStart + 100], t.entries[longStart + 7]);
  std::uint16_t end50 = t.index[0];
  while (t.entries[end50].time != kClosing) ++end50;
  t.entries[end50].time = PackDateTime(2000, 1, 1, 0, 0);
  t.entries[t.index[4] + 5].time = 0xFFFFFFFFu;
  t.entries[t.index[4] + 9].time = kClosing - 1;
  t.index.resize(30, 0);
  t.index[26] = static_cast<std::uint16_t>(t.entries.size());
  t.entries.push_back({PackDateTime(1900, 1, 1, 0, 0), 0});
  t.entries.push_back({PackDateTime(1950, 1, 1, 0, 0), 1});
  t.entries.push_back({PackDateTime(1940, 1, 1, 0, 0), 2});
  return t;
}

class ClockChangesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    xeltest::ClearTimeTables();
    SetIllinoisTreatment(0);
    SetHalfHourDST(0);
  }

  void CompareWritten(const xelw::TimeTables& tables, int version, bool legacy) {
    SCOPED_TRACE(legacy ? "legacy files" : "current files, version " + std::to_string(version));
    xelw::DataSet set = xeltest::SmallUsAndWorld();
    set.version = version;
    set.timeTables = tables;
    xeltest::TempDir dir;
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(set, dir, legacy));
    ASSERT_EQ(SetPathsA(dir.dir().c_str(), ""), legacy ? 10 : version);
    Comparer c;
    CompareLoadedTables(&c, 5u + static_cast<unsigned>(version));
    EXPECT_EQ(c.differences(), 0) << "of " << c.compared() << " readings and " << c.stretches() << " stretches";
  }
};

TEST_F(ClockChangesTest, WrittenTablesAgreeWithSampling) {
  CompareWritten(WrittenTables(), 20, false);
  CompareWritten(WrittenTables(), 21, false);
  CompareWritten(WrittenTables(), 20, true);
}

TEST_F(ClockChangesTest, DamagedTablesAgreeWithSampling) {
  CompareWritten(DamagedTables(), 21, false);
  CompareWritten(DamagedTables(), 20, true);
  // Tables cut short after they were indexed: every scan walks them.
  xeltest::InstallTimeTables(DamagedTables(), 21);
  xel::State().changeCount -= 2;
  Comparer c;
  CompareLoadedTables(&c, 3u);
  EXPECT_EQ(c.differences(), 0) << "of " << c.compared() << " readings and " << c.stretches() << " stretches";
}

// The stretch a moment lies in, where the walk reads it from.
TEST_F(ClockChangesTest, StretchesEndWhereTheWalkTurns) {
  xeltest::InstallTimeTables(WrittenTables(), 20);
  struct Case {
    const char* what;
    int zone, code;
    Civil at;
    std::uint32_t from, until;
  };
  const Case cases[] = {
      {"between two entries", 4500, 50, {1930, 7, 1, 12, 0}, PackDateTime(1918, 10, 27, 2, 0) + 1,
       PackDateTime(1942, 2, 9, 2, 0)},
      {"an entry's own minute", 4500, 50, {1942, 2, 9, 2, 0}, PackDateTime(1942, 2, 9, 2, 0),
       PackDateTime(1942, 2, 9, 2, 0) + 1},
      {"before a table's first entry", 4500, 50, {1850, 1, 1, 0, 0}, 0, kStandard},
      {"after the last change", 4500, 53, {1950, 1, 1, 0, 0}, PackDateTime(1900, 9, 1, 0, 0) + 1, kClosing},
      {"equal entry times, their minute", 4500, 61, {1950, 6, 1, 3, 0}, PackDateTime(1950, 6, 1, 3, 0),
       PackDateTime(1950, 6, 1, 3, 0) + 1},
      {"equal entry times, what follows", 4500, 61, {1950, 6, 1, 3, 1}, PackDateTime(1950, 6, 1, 3, 0) + 1,
       PackDateTime(1950, 6, 2, 15, 0)},
      {"US rule, summer", 4500, 52, {1990, 7, 1, 12, 0}, PackDateTime(1990, 4, 1, 2, 0),
       PackDateTime(1990, 10, 28, 2, 0)},
      {"US rule, winter", 4500, 52, {1990, 12, 1, 12, 0}, PackDateTime(1990, 10, 28, 2, 0),
       PackDateTime(1991, 4, 7, 2, 0)},
      {"Illinois war time", 4500, 51, {1943, 1, 1, 0, 0}, PackDateTime(1942, 2, 9, 2, 0),
       PackDateTime(1945, 9, 30, 2, 0)},
      {"the 1996 switch of format 20", 4500, 2524, {1995, 6, 1, 0, 0}, kStandard + 1, PackDateTime(1996, 0, 0, 0, 0)},
      {"a zone link's spell", 12020, 3, {1936, 6, 1, 0, 0}, PackDateTime(1936, 3, 1, 2, 0) + 1,
       PackDateTime(1936, 11, 15, 2, 0)},
  };
  for (const Case& c : cases) {
    const xel::ClockStretch s = xel::StretchAt(c.at.y, c.at.m, c.at.d, c.at.h, c.at.mi, c.zone, c.code);
    EXPECT_EQ(s.from, c.from) << c.what;
    EXPECT_EQ(s.until, c.until) << c.what;
    EXPECT_EQ(xel::PreviousChange(c.at.y, c.at.m, c.at.d, c.at.h, c.at.mi, c.zone, c.code), c.from) << c.what;
    EXPECT_EQ(xel::NextChange(c.at.y, c.at.m, c.at.d, c.at.h, c.at.mi, c.zone, c.code), c.until) << c.what;
  }
}

// A packed moment read as the first real minute at or after it.
TEST(FirstMinuteAtOrAfter, MovesOddFieldsOnToARealMinute) {
  struct Case {
    std::uint32_t packed;
    Civil expected;
  };
  const Case cases[] = {
      {PackDateTime(1996, 0, 0, 0, 0), {1996, 1, 1, 0, 0}},     {PackDateTime(1996, 3, 0, 5, 0), {1996, 3, 1, 0, 0}},
      {PackDateTime(1997, 2, 30, 0, 0), {1997, 3, 1, 0, 0}},    {PackDateTime(1996, 2, 29, 23, 59), {1996, 2, 29, 23, 59}},
      {PackDateTime(1996, 12, 31, 0, 0) + 1440, {1997, 1, 1, 0, 0}}, {PackDateTime(1883, 11, 18, 12, 0), {1883, 11, 18, 12, 0}},
  };
  for (const Case& c : cases) {
    long long days = 0;
    int of = 0;
    ASSERT_TRUE(xel::FirstMinuteAtOrAfter(c.packed, &days, &of));
    const Civil got = CivilOf(days * kDay + of);
    EXPECT_EQ(std::vector<int>({got.y, got.m, got.d, got.h, got.mi}),
              std::vector<int>({c.expected.y, c.expected.m, c.expected.d, c.expected.h, c.expected.mi}))
        << c.packed;
  }
  long long days = 0;
  int of = 0;
  EXPECT_FALSE(xel::FirstMinuteAtOrAfter(kClosing, &days, &of));
}

// ---- the bundled open-data set -------------------------------------------------

#ifdef XELTEST_BUNDLED_SET
TEST(BundledSet, EveryPairAgreesWithSampling) {
  const char* env = std::getenv("XELATLAS_CHANGE_SEARCH_DATA");
  const std::string data = env != nullptr && *env != '\0' ? env : XELATLAS_SOURCE_DIR "/tools/builder/cache/dataset";
  std::ifstream places(data + "/places.tsv");
  ASSERT_TRUE(places.good()) << "no data set with places.tsv in " << data;
  ASSERT_GE(SetPathsA((data + "/").c_str(), ""), 20);
  // Every (zone, code) pair of the set's places, with one longitude each.
  std::map<std::pair<int, int>, int> pairs;
  std::string line;
  std::vector<std::pair<int, int>> refs;
  while (std::getline(places, line)) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) refs.emplace_back(std::atoi(line.c_str()), std::atoi(line.c_str() + tab + 1));
  }
  std::sort(refs.begin(), refs.end());
  for (const auto& [country, city] : refs) {
    int fields[6];
    if (SetCountryByIndex(country) == 1 && GetDataFields(city, fields) == 0) {
      pairs.emplace(std::make_pair(fields[4], fields[3]), fields[2]);
    }
  }
  ASSERT_GT(pairs.size(), 100u);
  std::mt19937 rng(20261219);
  Comparer c;
  ForEachSetting([&] {
    for (const auto& [pair, longitude] : pairs) {
      const auto [zone, code] = pair;
      std::vector<long long> moments;
      AddTableMoments(code - 50, &moments);
      if (zone > 12000) AddTableMoments(zone - 12000, &moments);
      AddRuleMoments(&moments);
      AddRandom(&rng, 40, 1800, 2200, &moments);
      for (long long t : moments) {
        c.Compare(t, zone, code, longitude);
        c.CheckStretch(t, zone, code);
      }
    }
  });
  EXPECT_EQ(c.differences(), 0) << "of " << c.compared() << " readings and " << c.stretches() << " stretches";
  std::printf("%ld windows with a clock of less than 30 minutes\n", c.blindWindows());
  std::printf("%ld readings and %ld stretches compared over %zu (zone, code) pairs\n", c.compared(), c.stretches(),
              pairs.size());
}
#endif

}  // namespace
