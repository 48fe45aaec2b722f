// The time tables in memory and their readers, and the packed date-time.
#pragma once

#include <cstdint>

namespace xel {

// ((year x 13 + month) x 32 + day) x 1500 + minute of the day.
constexpr std::uint32_t PackDateTime(int year, int month, int day, int hour, int minute) {
  return ((static_cast<std::uint32_t>(year) * 13u + static_cast<std::uint32_t>(month)) * 32u +
          static_cast<std::uint32_t>(day)) * 1500u +
         static_cast<std::uint32_t>(hour * 60 + minute);
}
constexpr int PackedMinuteOfDay(std::uint32_t v) { return static_cast<int>(v % 1500u); }
constexpr int PackedDay(std::uint32_t v) { return static_cast<int>((v / 1500u) % 32u); }
constexpr int PackedMonth(std::uint32_t v) { return static_cast<int>((v / 48000u) % 13u); }
constexpr int PackedYear(std::uint32_t v) { return static_cast<int>(v / 624000u); }

inline constexpr std::uint32_t kEndOfTable = 2147483647u;
// The latest moment a lookup asks about: an entry of this time or later
// ends every scan.
inline constexpr std::uint32_t kLastMoment = kEndOfTable - 1;
// Flag of a changeRunEnds value whose run is out of order.
inline constexpr std::uint32_t kUnsortedRun = 0x80000000u;

// Reads "xeltt.dat" of directory into the state's time tables. Returns true
// when the file opened, with its 8-character revision text (and a NUL) in
// revision; false when it did not (revision untouched).
bool LoadTimeTables(const char* directory, char revision[9]);

// Reads "timndx.bin" and "timtab.bin" of directory into the time tables.
void LoadLegacyTimeTables(const char* directory);

// Builds changeRunEnds for the entries as they stand (both readers do so);
// when memory is short it stays absent and lookups walk the entries.
void IndexTimeTables();

// True when the tables are present (an index and at least one entry).
bool TimeTablesPresent();

// First entry position of the table at index position p, or 0 (no table)
// when p is outside the index or the tables are absent.
std::uint32_t TableStart(std::int32_t position);

}  // namespace xel
