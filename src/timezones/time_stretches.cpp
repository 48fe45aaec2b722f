// Stretches of constant answer of the time-change lookup, made from the walk
// of the time tables on a pair's first lookup (timezones/time_stretches.h).
//
// The walk's answer for a moment v changes only where v meets an entry time
// t of a table the pair can reach (at t itself, which takes the first entry
// of that time, and one unit after it, which takes the last: several entries
// at one time govern the same way in both), at the fixed moments of the
// Illinois history, the 1996 switch and the start of 1916, and at the two
// US-rule changes of each year (02:00 of the change days of April and
// October). The walk is evaluated at each of those moments; equal neighbours
// are merged. Moments between them take the answer of the one before.
#include "timezones/time_stretches.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "timezones/time_tables.h"
#include "timezones/zones.h"

namespace xel {

namespace {

constexpr std::uint32_t kStretchesFrom = PackDateTime(kStretchFirstYear, 0, 0, 0, 0);
constexpr std::uint32_t kStretchesUntil = PackDateTime(kStretchLastYear + 1, 0, 0, 0, 0);
constexpr std::uint32_t kFirstSlots = 64;
// Tables one pair may reach through its links; a pair reaching more is walked.
constexpr int kMaxReachedTables = 512;

// Fixed moments the walk compares with: the Illinois history, the 1996
// switch and the start of 1916 (the Illinois marker's first year).
constexpr std::uint32_t kFixedMoments[] = {
    1175547720u, 1211917620u, 1214157120u, 1222753500u, 1222933620u, 1224523620u, 1227645120u,
    kStartOf1996, PackDateTime(1916, 0, 0, 0, 0),
};

bool SameResult(const LookupResult& a, const LookupResult& b) {
  return a.answer == b.answer && a.zoneResolved == b.zoneResolved && a.zone == b.zone && a.marker == b.marker;
}

// The tables a pair can reach: its zone link's chain of zone tables and its
// code's chain of linked tables (with the codes where the Illinois history
// continues). Fills the table starts into starts; false when a table is out
// of order or there are too many (the pair is then walked). ruleSeen tells
// whether a US-rule value can be met.
struct Reach {
  std::uint32_t starts[kMaxReachedTables];
  std::int32_t positions[kMaxReachedTables];
  bool zoneTable[kMaxReachedTables];
  int count = 0;
  bool ruleSeen = false;
  bool tooMany = false;

  void Add(std::int32_t position, bool isZoneTable) {
    const std::uint32_t start = TableStart(position);
    if (start == 0) return;
    for (int i = 0; i < count; ++i) {
      if (positions[i] == position && zoneTable[i] == isZoneTable) return;
    }
    if (count == kMaxReachedTables) {
      tooMany = true;
      return;
    }
    starts[count] = start;
    positions[count] = position;
    zoneTable[count] = isZoneTable;
    ++count;
  }
};

// The entry after the last one a scan from start can meet (changeCount at
// most), or 0 when the entries from start on are out of order.
std::uint32_t RunEndOf(const ZezuvState& s, std::uint32_t start) {
  const std::uint32_t end = s.changeRunEnds[start];
  if ((end & kUnsortedRun) != 0) return 0;
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);
  return end < count ? end + 1 : count;
}

bool ReachTables(const ZezuvState& s, int zone, int code, Reach* reach) {
  if (zone > kZoneLinkBase) reach->Add(zone - kZoneLinkBase, true);
  if (code >= kCodeTableBase) reach->Add(code - kCodeTableBase, false);
  if (Uses1996Switch(code)) reach->ruleSeen = true;
  for (int t = 0; t < reach->count && !reach->tooMany; ++t) {
    const std::uint32_t end = RunEndOf(s, reach->starts[t]);
    if (end == 0) return false;
    for (std::uint32_t i = reach->starts[t]; i < end; ++i) {
      const int value = s.changeValues[i];
      if (reach->zoneTable[t]) {
        if (value > kZoneLinkBase) reach->Add(value - kZoneLinkBase, true);
        continue;
      }
      if (value > 50 && value < kNoZone) reach->Add(value - kCodeTableBase, false);
      if (value == kRuleUsDaylight || value == kRuleEasternStandard) reach->ruleSeen = true;
      if (value == kIllinoisTable) {
        for (int continued : {59, 60, 52}) reach->Add(continued - kCodeTableBase, false);
      }
    }
  }
  return !reach->tooMany;
}

// Owned scratch or result arrays, allocated without throwing.
template <typename T>
std::unique_ptr<T[]> Allocate(std::size_t n) {
  return std::unique_ptr<T[]>(new (std::nothrow) T[n > 0 ? n : 1]);
}

// Makes the stretches of (zone, code) under the current settings into pair;
// leaves pair walked when the tables or the limits do not allow it.
void BuildPair(const ZezuvState& s, int zone, int code, long bytesLeft, StretchPair* pair) {
  pair->walked = true;
  if (s.changeRunEnds == nullptr || s.changeRunEndsCount != s.changeCount) return;
  std::unique_ptr<Reach> reach(new (std::nothrow) Reach);
  if (reach == nullptr || !ReachTables(s, zone, code, reach.get())) return;

  // Every moment where the answer can change, within the prepared years.
  std::size_t room = 1 + std::size(kFixedMoments) + (reach->ruleSeen ? 2 * kStretchYears : 0);
  for (int t = 0; t < reach->count; ++t) room += 2 * (RunEndOf(s, reach->starts[t]) - reach->starts[t]);
  auto moments = Allocate<std::uint32_t>(room);
  if (moments == nullptr) return;
  std::size_t n = 0;
  auto add = [&](std::uint32_t v) {
    if (v >= kStretchesFrom && v < kStretchesUntil) moments[n++] = v;
  };
  add(kStretchesFrom);
  for (std::uint32_t v : kFixedMoments) add(v);
  if (reach->ruleSeen) {
    for (int year = kStretchFirstYear; year <= kStretchLastYear; ++year) {
      add(PackDateTime(year, 4, UsAprilChangeDay(year), 2, 0));
      add(PackDateTime(year, 10, UsOctoberChangeDay(year), 2, 0));
    }
  }
  for (int t = 0; t < reach->count; ++t) {
    const std::uint32_t end = RunEndOf(s, reach->starts[t]);
    for (std::uint32_t i = reach->starts[t]; i < end; ++i) {
      const std::uint32_t time = s.changeTimes[i];
      if (time >= kStretchesUntil) continue;
      add(time);
      add(time + 1);
    }
  }
  std::sort(moments.get(), moments.get() + n);
  n = static_cast<std::size_t>(std::unique(moments.get(), moments.get() + n) - moments.get());

  // The walk at each moment; a stretch begins where the answer differs.
  auto starts = Allocate<std::uint32_t>(n);
  auto answerOf = Allocate<std::uint8_t>(n);
  auto results = Allocate<LookupResult>(kMaxStretchAnswers);
  if (starts == nullptr || answerOf == nullptr || results == nullptr) return;
  std::int32_t count = 0;
  int answers = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const std::uint32_t v = moments[k];
    const int minuteOfDay = PackedMinuteOfDay(v);
    const LookupResult r = WalkTimeTables(PackedYear(v), PackedMonth(v), PackedDay(v), minuteOfDay / 60,
                                          minuteOfDay % 60, zone, code);
    if (count > 0 && SameResult(results[answerOf[count - 1]], r)) continue;
    int a = 0;
    while (a < answers && !SameResult(results[a], r)) ++a;
    if (a == answers) {
      if (answers == kMaxStretchAnswers) return;
      results[answers++] = r;
    }
    if (count == kMaxStretchesPerPair) return;
    starts[count] = v;
    answerOf[count] = static_cast<std::uint8_t>(a);
    ++count;
  }

  // The year index covers the years from the first change to the last;
  // before them stretch 0 holds, after them the last one.
  const int yearLow = count > 1 ? PackedYear(starts[1]) : kStretchFirstYear;
  const int yearHigh = count > 1 ? PackedYear(starts[count - 1]) : kStretchFirstYear - 1;
  const int yearCount = yearHigh - yearLow + 1;
  const long bytes = static_cast<long>(sizeof(StretchPair) + count * (sizeof(std::uint32_t) + 1) +
                                       answers * sizeof(StretchAnswer) + yearCount * sizeof(std::uint16_t));
  if (bytes > bytesLeft) return;
  auto yearFirst = Allocate<std::uint16_t>(static_cast<std::size_t>(yearCount));
  auto finalStarts = Allocate<std::uint32_t>(count);
  auto finalAnswerOf = Allocate<std::uint8_t>(count);
  auto finalAnswers = Allocate<StretchAnswer>(answers);
  if (yearFirst == nullptr || finalStarts == nullptr || finalAnswerOf == nullptr || finalAnswers == nullptr) return;
  std::copy(starts.get(), starts.get() + count, finalStarts.get());
  std::copy(answerOf.get(), answerOf.get() + count, finalAnswerOf.get());
  std::int32_t at = 0;
  for (int year = yearLow; year <= yearHigh; ++year) {
    const std::uint32_t from = PackDateTime(year, 0, 0, 0, 0);
    while (at + 1 < count && finalStarts[at + 1] <= from) ++at;
    yearFirst[year - yearLow] = static_cast<std::uint16_t>(at);
  }
  for (int a = 0; a < answers; ++a) {
    StretchAnswer& out = finalAnswers[a];
    const LookupResult& r = results[a];
    out.result = r;
    out.zoneResolved = r.zoneResolved;
    out.zone = static_cast<std::int16_t>(r.zone);
    out.marker = static_cast<std::int16_t>(r.marker);
    out.writesClockType = r.answer >= 0;
    out.clockType = static_cast<std::int16_t>(r.answer);
    out.exportResult = r.answer >= 0 ? 0 : static_cast<std::int16_t>(r.answer);
    std::memset(out.text, 0, sizeof out.text);
    // The text the export forms for this answer: of the zone it writes, by
    // the answer's clock type (type 0 for answers outside 0-5).
    FormatZoneAbbreviation(out.text, kAbbrevSize, out.zone, r.answer <= 5 ? r.answer : 0);
    out.textSize = static_cast<std::uint8_t>(strnlen(out.text, kAbbrevSize - 1) + 1);
  }
  pair->yearFirst = std::move(yearFirst);
  pair->starts = std::move(finalStarts);
  pair->answerOf = std::move(finalAnswerOf);
  pair->answers = std::move(finalAnswers);
  pair->count = count;
  pair->answerCount = answers;
  pair->yearLow = static_cast<std::uint32_t>(yearLow - kStretchFirstYear);
  pair->yearCount = static_cast<std::uint32_t>(yearCount);
  pair->walked = false;
}

long PairBytes(const StretchPair& p) {
  if (p.walked) return static_cast<long>(sizeof(StretchPair));
  return static_cast<long>(sizeof(StretchPair) + p.count * (sizeof(std::uint32_t) + 1) +
                           p.answerCount * sizeof(StretchAnswer) + p.yearCount * sizeof(std::uint16_t));
}

// The stretches of the tables now loaded, made anew when they belong to
// other tables; null when memory is short.
TimeStretches* CurrentStretches(ZezuvState& s) {
  TimeStretches* held = s.timeStretches.get();
  if (held != nullptr && held->generation == s.loadGeneration && held->changeCount == s.changeCount &&
      held->formatVersion == s.formatVersion) {
    return held;
  }
  s.timeStretches.reset();
  std::unique_ptr<TimeStretches> made(new (std::nothrow) TimeStretches);
  if (made == nullptr) return nullptr;
  made->slots = Allocate<StretchSlot>(kFirstSlots);
  made->pairs = Allocate<std::unique_ptr<StretchPair>>(kFirstSlots / 2);
  if (made->slots == nullptr || made->pairs == nullptr) return nullptr;
  std::fill(made->slots.get(), made->slots.get() + kFirstSlots, StretchSlot{0, nullptr});
  made->slotMask = kFirstSlots - 1;
  made->generation = s.loadGeneration;
  made->changeCount = s.changeCount;
  made->formatVersion = s.formatVersion;
  made->bytes = static_cast<long>(sizeof(TimeStretches) + kFirstSlots * sizeof(StretchSlot) +
                                  kFirstSlots / 2 * sizeof(std::unique_ptr<StretchPair>));
  s.timeStretches = std::move(made);
  return s.timeStretches.get();
}

// Doubles the hash table and the room for pairs (half the slots); false
// when memory is short (both stay as they are).
bool GrowSlots(TimeStretches* t) {
  const std::uint32_t slots = (t->slotMask + 1) * 2;
  auto grown = Allocate<StretchSlot>(slots);
  auto room = Allocate<std::unique_ptr<StretchPair>>(slots / 2);
  if (grown == nullptr || room == nullptr) return false;
  for (int i = 0; i < t->pairCount; ++i) room[i] = std::move(t->pairs[i]);
  t->pairs = std::move(room);
  std::fill(grown.get(), grown.get() + slots, StretchSlot{0, nullptr});
  for (std::uint32_t i = 0; i <= t->slotMask; ++i) {
    const StretchSlot& old = t->slots[i];
    if (old.key == 0) continue;
    std::uint32_t at = SlotOf(old.key - 1, slots - 1);
    while (grown[at].key != 0) at = (at + 1) & (slots - 1);
    grown[at] = old;
  }
  t->bytes += static_cast<long>((slots - (t->slotMask + 1)) *
                                (sizeof(StretchSlot) + sizeof(std::unique_ptr<StretchPair>) / 2));
  t->slots = std::move(grown);
  t->slotMask = slots - 1;
  return true;
}

// The pair of key, prepared on its first use; null when no more pairs can be
// kept.
StretchPair* PairOf(ZezuvState& s, TimeStretches* t, std::uint64_t key, int zone, int code) {
  std::uint32_t at = SlotOf(key, t->slotMask);
  for (;;) {
    const StretchSlot& slot = t->slots[at];
    if (slot.key == key + 1) return slot.pair;
    if (slot.key == 0) break;
    at = (at + 1) & t->slotMask;
  }
  if (t->pairCount == kMaxStretchPairs) return nullptr;
  if (static_cast<std::uint32_t>(t->pairCount + 1) * 2 > t->slotMask + 1) {
    if (!GrowSlots(t)) return nullptr;
    at = SlotOf(key, t->slotMask);
    while (t->slots[at].key != 0) at = (at + 1) & t->slotMask;
  }
  std::unique_ptr<StretchPair> pair(new (std::nothrow) StretchPair);
  if (pair == nullptr) return nullptr;
  pair->key = key;
  BuildPair(s, zone, code, kMaxStretchBytes - t->bytes, pair.get());
  t->bytes += PairBytes(*pair);
  StretchPair* kept = pair.get();
  t->pairs[t->pairCount++] = std::move(pair);
  t->slots[at] = StretchSlot{key + 1, kept};
  return kept;
}

}  // namespace

const StretchPair* PreparePair(std::uint64_t key, int zone, int code) {
  ZezuvState& s = State();
  if (!TimeTablesReadable()) return nullptr;
  TimeStretches* t = CurrentStretches(s);
  if (t == nullptr) return nullptr;
  return PairOf(s, t, key, zone, code);
}

void DropTimeStretches() { State().timeStretches.reset(); }

TimeStretchFigures CurrentTimeStretchFigures() {
  TimeStretchFigures f;
  const TimeStretches* t = State().timeStretches.get();
  if (t == nullptr) return f;
  f.pairs = t->pairCount;
  f.bytes = t->bytes;
  for (int i = 0; i < t->pairCount; ++i) {
    if (t->pairs[i]->walked) {
      ++f.walkedPairs;
    } else {
      f.stretches += t->pairs[i]->count;
    }
  }
  return f;
}

}  // namespace xel
