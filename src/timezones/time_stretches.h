// Stretches of constant answer of the time-change lookup. For each (zone,
// code) pair asked about, and each setting of the Illinois and half-hour
// switches, the walk of the time tables is evaluated once at every moment
// where its answer can change; a later lookup of an ordinary moment in the
// prepared years is then a search of the few stretches of its year.
#pragma once

#include <cstdint>
#include <memory>

#include "state/zezuv_state.h"
#include "timezones/time_tables.h"
#include "timezones/zones.h"

namespace xel {

// What one lookup found; the export decides what reaches the caller.
struct LookupResult {
  int answer = -1;
  bool zoneResolved = false;
  int zone = 0;
  int marker = 0;
};

// The walk of the time tables (time_change_lookup.cpp): the reference every
// stretch is made from and the answer for every moment stretches do not
// serve.
LookupResult WalkTimeTables(int year, int month, int day, int hour, int minute, int zone, int code);

// The years stretches are prepared for; moments of other years are walked.
inline constexpr int kStretchFirstYear = 1800;
inline constexpr int kStretchLastYear = 2199;
inline constexpr int kStretchYears = kStretchLastYear - kStretchFirstYear + 1;
// Limits of what is prepared; a pair beyond them is walked at every call.
inline constexpr int kMaxStretchPairs = 8192;
inline constexpr int kMaxStretchesPerPair = 65535;  // year index entries are 16-bit
inline constexpr int kMaxStretchAnswers = 255;      // answer numbers are 8-bit
inline constexpr long kMaxStretchBytes = 16L * 1024 * 1024;

// One distinct answer of a pair, with the outputs the export writes for it
// formed once: its result (0, or the negative answer), the 16-bit zone,
// clock type and marker, and the abbreviation with its NUL (textSize bytes,
// what the walk's path writes). The outputs serve only an answer whose zone
// was resolved; the export walks the rest of the way for the others.
struct StretchAnswer {
  std::int16_t exportResult;
  std::int16_t zone;
  std::int16_t clockType;
  std::int16_t marker;
  bool writesClockType;
  bool zoneResolved;
  std::uint8_t textSize;
  char text[kAbbrevSize];
  LookupResult result;
};

// The stretches of one (zone, code, settings): stretch i holds from
// starts[i] (a PackedDateTime) up to starts[i + 1], with answer
// answers[answerOf[i]]. yearFirst[i] is the stretch in force at the start
// of year kStretchFirstYear + yearLow + i, for yearCount years (those from
// the first change to the last); before them stretch 0 holds, after them
// the last. walked: the pair is served by the walk (its tables are out of
// order, or it passes a limit above).
struct StretchPair {
  std::uint64_t key = 0;
  bool walked = false;
  std::int32_t count = 0;
  std::int32_t answerCount = 0;
  std::uint32_t yearLow = 0;
  std::uint32_t yearCount = 0;
  std::unique_ptr<std::uint16_t[]> yearFirst;
  std::unique_ptr<std::uint32_t[]> starts;
  std::unique_ptr<std::uint8_t[]> answerOf;
  std::unique_ptr<StretchAnswer[]> answers;
};

// One slot of the pairs' hash table: key + 1 (0: empty) and its pair.
struct StretchSlot {
  std::uint64_t key;
  StretchPair* pair;
};

// Every prepared pair of the tables of one load: the load generation, entry
// count and format number it was made for (tables of another make the next
// lookup start again), and a hash table of its pairs.
struct TimeStretches {
  std::uint64_t generation = 0;
  std::int32_t changeCount = 0;
  std::int32_t formatVersion = 0;
  std::unique_ptr<StretchSlot[]> slots;
  std::uint32_t slotMask = 0;  // slots - 1, a power of two less one
  std::unique_ptr<std::unique_ptr<StretchPair>[]> pairs;
  std::int32_t pairCount = 0;
  long bytes = 0;
};

// The key of a pair: zone and code (16 bits each) and the settings (bit 0
// Illinois treatment, bit 1 half-hour daylight).
inline std::uint64_t PairKey(int zone, int code, int settings) {
  return (static_cast<std::uint64_t>(static_cast<std::uint16_t>(zone)) << 16 |
          static_cast<std::uint64_t>(static_cast<std::uint16_t>(code))) |
         static_cast<std::uint64_t>(settings) << 32;
}

inline std::uint32_t SlotOf(std::uint64_t key, std::uint32_t mask) {
  return static_cast<std::uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}

// The pair of key in the stretches of the tables now loaded (made anew for
// other tables), prepared on its first use; null when the walk must answer
// (no tables, no memory, no more room for pairs).
[[gnu::noinline]] const StretchPair* PreparePair(std::uint64_t key, int zone, int code);

// The prepared answer for an ordinary moment (month 1-12, day 1-31, hour
// 0-23 or negative, minute 0-59, a prepared year) at (zone, code) under the
// current settings, preparing the pair on its first use; null when the walk
// must answer (other moments, a walked pair, no tables, no memory). Inline:
// it is the whole of the common path of a lookup.
inline const StretchAnswer* FindStretchAnswer(int year, int month, int day, int hour, int minute, int zone,
                                              int code) {
  // Zones and codes outside 16 bits (internal callers pass ints) are walked,
  // so that the 16-bit key of a pair names it alone.
  if (zone != static_cast<std::int16_t>(zone) || code != static_cast<std::int16_t>(code)) return nullptr;
  const unsigned yearAt = static_cast<unsigned>(year - kStretchFirstYear);
  if (yearAt >= static_cast<unsigned>(kStretchYears) || static_cast<unsigned>(month - 1) >= 12u ||
      static_cast<unsigned>(day - 1) >= 31u || hour > 23) {
    return nullptr;
  }
  if (hour < 0) {
    hour = 12;
    minute = 0;
  } else if (static_cast<unsigned>(minute) > 59u) {
    return nullptr;
  }
  const ZezuvState& s = State();
  const int settings = (s.illinoisTreatment != 0 ? 1 : 0) | (s.halfHourDst != 0 ? 2 : 0);
  const std::uint64_t key = PairKey(zone, code, settings);
  const StretchPair* pair = nullptr;
  // Held stretches of other tables (or none) send the call to PreparePair,
  // which makes them anew; tables cleared since change the entry count.
  const TimeStretches* t = s.timeStretches.get();
  if (t != nullptr && t->generation == s.loadGeneration && t->changeCount == s.changeCount &&
      t->formatVersion == s.formatVersion) {
    std::uint32_t at = SlotOf(key, t->slotMask);
    for (;;) {
      const StretchSlot& slot = t->slots[at];
      if (slot.key == key + 1) {
        pair = slot.pair;
        break;
      }
      if (slot.key == 0) break;
      at = (at + 1) & t->slotMask;
    }
  }
  if (pair == nullptr) pair = PreparePair(key, zone, code);
  if (pair == nullptr || pair->walked) return nullptr;
  const std::uint32_t v = PackDateTime(year, month, day, hour, minute);
  const std::uint32_t* starts = pair->starts.get();
  const std::uint32_t* last = starts + pair->count - 1;
  const unsigned indexed = yearAt - pair->yearLow;
  const std::uint32_t* in = indexed < pair->yearCount ? starts + pair->yearFirst[indexed]
                            : yearAt < pair->yearLow  ? starts
                                                      : last;
  while (in < last && in[1] <= v) ++in;
  return &pair->answers[pair->answerOf[in - starts]];
}

// Drops every prepared pair; the tables were read or indexed anew.
void DropTimeStretches();

// What the prepared pairs hold: pairs, of them walked, stretches and bytes
// of heap (for tests and the benchmark's memory figure).
struct TimeStretchFigures {
  int pairs = 0;
  int walkedPairs = 0;
  long stretches = 0;
  long bytes = 0;
};
TimeStretchFigures CurrentTimeStretchFigures();

}  // namespace xel
