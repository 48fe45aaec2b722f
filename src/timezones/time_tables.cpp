// Readers of the time-table files of both formats, and the bounded access
// to a table's first entry.
#include "timezones/time_tables.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "common/le_reader.h"
#include "common/paths.h"
#include "formats/current_format.h"
#include "formats/legacy_format.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "timezones/time_stretches.h"

namespace xel {
namespace {

using current_format::kTimeHeaderSize;
constexpr std::size_t kEntrySize = current_format::kTimeEntrySize;
constexpr std::int32_t kLegacyIndexPositions = legacy_format::kTimeIndexPositions;
constexpr std::size_t kLegacyRecordSize = legacy_format::kTimeRecordSize;

void DropTables() {
  ZezuvState& s = State();
  s.timeIndex.reset();
  s.timeIndexCount = 0;
  s.changeTimes.reset();
  s.changeValues.reset();
  s.changeCount = 0;
  s.changeRunEnds.reset();
  s.changeRunEndsCount = 0;
}

// Allocates zero-filled entry arrays for count entries; false (all three
// tables dropped) when memory is short.
bool AllocateEntries(std::int32_t count) {
  ZezuvState& s = State();
  std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 1;
  s.changeTimes.reset(new (std::nothrow) std::uint32_t[n]());
  s.changeValues.reset(new (std::nothrow) std::int16_t[n]());
  if (s.changeTimes == nullptr || s.changeValues == nullptr) {
    DropTables();
    return false;
  }
  return true;
}

// How many records of recordSize bytes the file still holds from its current
// position, at most wanted: a header that declares more than the file holds
// costs no memory for the records that are not there. When the size or the
// position cannot be told, wanted stands (the reads still stop at the end).
std::int32_t RecordsLeft(platform::File* file, std::int32_t wanted, std::size_t recordSize) {
  if (wanted <= 0) return 0;
  const std::int64_t size = platform::Size(file);
  const std::int64_t at = platform::Tell(file);
  if (size < 0 || at < 0) return wanted;
  const std::int64_t left = size > at ? (size - at) / static_cast<std::int64_t>(recordSize) : 0;
  return left < wanted ? static_cast<std::int32_t>(left) : wanted;
}

// Reads up to count little-endian 16-bit index positions into index;
// returns the number read in full. A little-endian host reads them straight
// into place.
std::int32_t ReadIndexPositions(platform::File* file, std::uint16_t* index, std::int32_t count) {
  if (count <= 0) return 0;
  if constexpr (std::endian::native == std::endian::little) {
    const std::size_t got = platform::Read(file, index, static_cast<std::size_t>(count) * 2);
    return static_cast<std::int32_t>(got / 2);
  } else {
    unsigned char block[512];
    std::int32_t read = 0;
    while (read < count) {
      std::size_t want = static_cast<std::size_t>(count - read) * 2;
      if (want > sizeof block) want = sizeof block;
      const std::size_t got = platform::Read(file, block, want);
      for (std::size_t i = 0; i + 1 < got; i += 2) index[read++] = static_cast<std::uint16_t>(block[i] | (block[i + 1] << 8));
      if (got < want) break;
    }
    return read;
  }
}

}  // namespace

// Reads "xeltt.dat". The tables hold only what the file really contains:
// changeCount is the number of entries read in full (0 whenever the tables
// are absent), and a negative count in the header means no tables.
bool LoadTimeTables(const char* directory, char revision[9]) {
  ZezuvState& s = State();
  DropTables();
  platform::FileHandle file(OpenDataFile(directory, current_format::kTimeTableFileName));
  if (file == nullptr) return false;

  unsigned char header[kTimeHeaderSize] = {};
  std::size_t got = platform::Read(file.get(), header, sizeof header);
  std::memcpy(revision, header + current_format::kHeaderRevisionAt, current_format::kRevisionLength);
  revision[current_format::kRevisionLength] = '\0';
  if (got < sizeof header) return true;

  std::int32_t indexOffset = LoadI32(header + current_format::kTimeIndexOffsetAt);
  std::int16_t indexLength = LoadI16(header + current_format::kTimeIndexLengthAt);
  std::int16_t entryCount = LoadI16(header + current_format::kTimeEntryCountAt);
  if (indexLength < 0 || entryCount < 0) return true;
  if (!platform::Seek(file.get(), indexOffset)) return true;

  // Positions and entries the file does not hold are no tables: only what
  // is there is allocated and read.
  const std::int32_t positions = RecordsLeft(file.get(), indexLength, 2);
  s.timeIndex.reset(new (std::nothrow) std::uint16_t[positions > 0 ? positions : 1]());
  if (s.timeIndex == nullptr) return true;
  s.timeIndexCount = ReadIndexPositions(file.get(), s.timeIndex.get(), positions);

  const std::int32_t entries = RecordsLeft(file.get(), entryCount, kEntrySize);
  if (!AllocateEntries(entries)) return true;
  std::int32_t read = 0;
  unsigned char block[kEntrySize * 128];
  while (read < entries) {
    std::size_t want = static_cast<std::size_t>(entries - read) * kEntrySize;
    if (want > sizeof block) want = sizeof block;
    const std::size_t got = platform::Read(file.get(), block, want);
    for (std::size_t i = 0; i + kEntrySize <= got; i += kEntrySize) {
      s.changeTimes[read] = LoadU32(block + i);
      s.changeValues[read] = LoadI16(block + i + 4);
      ++read;
    }
    if (got < want) break;
  }
  s.changeCount = read;
  IndexTimeTables();
  return true;
}

// Reads "timndx.bin" and "timtab.bin". The positions a short index lacks
// hold no table; a trailing part of a record is ignored, and changeCount is
// the number of records read in full.
void LoadLegacyTimeTables(const char* directory) {
  ZezuvState& s = State();
  DropTables();

  platform::FileHandle indexFile(OpenDataFile(directory, legacy_format::kTimeIndexFile));
  if (indexFile != nullptr) {
    const std::int32_t positions = RecordsLeft(indexFile.get(), kLegacyIndexPositions, 2);
    s.timeIndex.reset(new (std::nothrow) std::uint16_t[positions > 0 ? positions : 1]());
    if (s.timeIndex == nullptr) return;
    s.timeIndexCount = ReadIndexPositions(indexFile.get(), s.timeIndex.get(), positions);
    indexFile.reset();
  }

  platform::FileHandle entryFile(OpenDataFile(directory, legacy_format::kTimeEntryFile));
  if (entryFile == nullptr) return;
  std::int64_t size = platform::Size(entryFile.get());
  if (size <= 0) return;
  std::int64_t records = size / static_cast<std::int64_t>(kLegacyRecordSize);
  if (records > INT32_MAX) records = INT32_MAX;
  std::int32_t count = static_cast<std::int32_t>(records);
  if (!AllocateEntries(count)) return;

  std::int32_t read = 0;
  unsigned char block[kLegacyRecordSize * 128];
  while (read < count) {
    std::size_t want = static_cast<std::size_t>(count - read) * kLegacyRecordSize;
    if (want > sizeof block) want = sizeof block;
    const std::size_t got = platform::Read(entryFile.get(), block, want);
    for (std::size_t i = 0; i + kLegacyRecordSize <= got; i += kLegacyRecordSize) {
      const unsigned char* record = block + i;
      std::int64_t year = LoadI16(record);
      std::int64_t monthDay = LoadI16(record + 2);
      std::int64_t hourMinute = LoadI16(record + 4);
      std::int64_t packed = ((year * 13 + monthDay / 100) * 32 + monthDay % 100) * 1500 + (hourMinute / 100) * 60 +
                            hourMinute % 100;
      s.changeTimes[read] = static_cast<std::uint32_t>(packed);
      s.changeValues[read] = LoadI16(record + 6);
      ++read;
    }
    if (got < want) break;
  }
  s.changeCount = read;
  IndexTimeTables();
}

// One pass from the last entry back. An entry of kLastMoment or later ends
// its own run; any other entry belongs to the run of the entry after it,
// which is out of order when that entry's time is earlier or its run was.
void IndexTimeTables() {
  ZezuvState& s = State();
  s.changeRunEnds.reset();
  s.changeRunEndsCount = 0;
  DropTimeStretches();
  if (s.changeTimes == nullptr || s.changeCount <= 0) return;
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);
  std::uint32_t* ends = new (std::nothrow) std::uint32_t[count];
  if (ends == nullptr) return;
  const std::uint32_t* times = s.changeTimes.get();
  std::uint32_t next = count;  // the run of the entry after i
  for (std::uint32_t i = count; i-- > 0;) {
    if (times[i] >= kLastMoment) {
      next = i;
    } else if (i + 1 < count && times[i] > times[i + 1]) {
      next |= kUnsortedRun;
    }
    ends[i] = next;
  }
  s.changeRunEnds.reset(ends);
  s.changeRunEndsCount = s.changeCount;
}

bool TimeTablesPresent() {
  const ZezuvState& s = State();
  return s.timeIndex != nullptr && s.changeTimes != nullptr && s.changeValues != nullptr && s.changeCount > 0;
}

// An index value at or beyond the entry list starts no table, like 0.
std::uint32_t TableStart(std::int32_t position) {
  const ZezuvState& s = State();
  if (!TimeTablesPresent() || position < 0 || position >= s.timeIndexCount) return 0;
  std::uint32_t start = s.timeIndex[position];
  return start < static_cast<std::uint32_t>(s.changeCount) ? start : 0;
}

}  // namespace xel
