// Stretches of constant answer of the time-change lookup. For each (zone,
// code) pair asked about, and each setting of the Illinois and half-hour
// switches, the walk of the time tables is evaluated once at every moment
// where its answer can change; a later lookup of an ordinary moment in the
// prepared years is then a search of the few stretches of its year.
#pragma once

#include <cstdint>
#include <memory>

#include "state/zezuv_state.h"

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
// answers[answerOf[i]]; yearFirst[y - kStretchFirstYear] is the stretch in
// force at the start of year y. walked: the pair is served by the walk (its
// tables are out of order, or it passes a limit above).
struct StretchPair {
  std::uint64_t key = 0;
  bool walked = false;
  std::int32_t count = 0;
  std::int32_t answerCount = 0;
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

// The prepared answer for an ordinary moment (month 1-12, day 1-31, hour
// 0-23 or negative, minute 0-59, a prepared year) at (zone, code) under the
// current settings, preparing the pair on its first use; null when the walk
// must answer (other moments, a walked pair, no tables, no memory).
const StretchAnswer* FindStretchAnswer(int year, int month, int day, int hour, int minute, int zone, int code);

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
