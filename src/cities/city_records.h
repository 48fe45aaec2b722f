// Reading the city records of the selected country, from either file format
// or from the personal atlas.
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/legacy_format.h"
#include "platform/platform.h"

namespace xel {

// Name (64-byte buffer; current names as stored, legacy names without the
// blanks that pad their field) and dupFlag 0-3 of city
// `index` of the selected country; -3 when its file is not open or the
// record cannot be read. No bounds checks on index beyond what keeps
// memory safe (an index outside the country answers -3).
int ReadCityName(int index, char* name);

// Reads the names of nearby cities of the selected entry, as ReadCityName
// answers them, through a block of the entry's offset list and a window of
// the city file held between calls (a scan of a run of names costs one
// positioned read per block instead of two per name). For one selection:
// make a new reader after the selection changes.
class CityNameReader {
 public:
  // As ReadCityName(index, name).
  int Read(int index, char* name);

 private:
  static constexpr int kOffsetBlock = 128;
  std::int32_t OffsetOf(int index);
  const unsigned char* Bytes(std::int64_t at, std::size_t n);

  std::int32_t offsets_[kOffsetBlock];
  int firstOffset_ = 0;
  int offsetCount_ = 0;
  unsigned char window_[2048];
  std::int64_t windowStart_ = 0;
  std::size_t windowSize_ = 0;
};

// Reads cities of the selected entry one at a time for a search that
// compares their names: the answers of ReadCityName and ReadCountyAndFlag
// from one positioned read of the record, the name compared where it lies
// in the record when it is stored with its NUL. For one selection.
class CityProbe {
 public:
  // Takes what every read of the selected entry shares (entry, file,
  // where its offsets come from).
  CityProbe();
  // As ReadCityName(index, ...): the dupFlag, or -3. name(), county() and
  // flag() then describe that city until the next Read.
  int Read(int index);
  // True when the selected entry is a current-format file entry, whose
  // cities below readable() are read straight from its file.
  bool direct() const { return direct_; }
  int readable() const { return limit_; }
  // From now on takes every offset from the entry's list in the file, not
  // from the held offset table (which a damaged or changed entry can make
  // differ from the list).
  void OffsetsFromFile() { table_ = nullptr; }
  // True when offsets come from the entry's list in the file.
  bool offsetsFromFile() const { return table_ == nullptr; }
  // The record offset the last read of a current-format file entry took,
  // whether or not its record could be read (0 for an index beyond
  // readable()).
  std::int32_t offset() const { return offset_; }
  // True unless the held offset table gives city index another offset
  // than `offset` (reads that take offsets from the file give the list's;
  // an index beyond readable() is unreadable whatever the offsets).
  bool SameOffset(int index, std::int32_t offset) const {
    return table_ == nullptr || index < 0 || index >= limit_ || table_[index] == offset;
  }
  // The name as ReadCityName writes it (empty after -3).
  const char* name() const { return name_; }
  // County number and dupFlag as ReadCountyAndFlag gives them (0 and 0
  // after -3 and for a personal place).
  int county() const { return county_; }
  int flag() const { return flag_; }

 private:
  int Unreadable();
  // Reads the current-format record at offset of file.
  int ReadCurrent(platform::File* file, std::int64_t offset);
  // The current-format record offset of index (0 <= index < limit_), as
  // CityRecordOffset gives it.
  std::int32_t CurrentOffset(int index) const;
  // Bytes [at, at + n) of the entry's file from its map, as platform::Lend
  // gives them, or null.
  const unsigned char* Lent(std::int64_t at, std::size_t n) const {
    if (map_ == nullptr || n == 0 || at < 0 || static_cast<std::uint64_t>(at) > mapSize_ ||
        n > mapSize_ - static_cast<std::size_t>(at)) {
      return nullptr;
    }
    return map_ + static_cast<std::size_t>(at);
  }

  // Reads of the file entry go straight to its file; anything else (no
  // selection, the personal atlas, a closed file, a legacy set) takes the
  // general path.
  bool direct_ = false;
  int limit_ = 0;                            // readable indexes: below this
  const std::int32_t* table_ = nullptr;  // the held offsets, or null: from the file
  std::int64_t listOffset_ = -1;         // the entry's offset list in the file
  platform::File* file_ = nullptr;
  // The map of file_ for a direct probe (the probe lives within one search,
  // while the file stays open), taken once instead of at every read.
  const unsigned char* map_ = nullptr;
  std::size_t mapSize_ = 0;
  std::int32_t offset_ = 0;
  const char* name_ = "";
  int county_ = 0;
  int flag_ = 0;
  char copy_[64];
  unsigned char raw_[2 + 255 + 15];
};

// County number and dupFlag of city `index` of the selected country, read
// again from its record (0 and 0 when it cannot be read, and always for a
// personal place).
void ReadCountyAndFlag(int index, int* county, int* dupFlag);

// The six CityFields of city `index` of the selected country; false when
// the record cannot be read (fields then zero).
bool ReadCityFields(int index, std::int32_t* fields);

}  // namespace xel
