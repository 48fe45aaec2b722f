// The current-format atlas files: "xelua.dat" (the US entries), "xelia.dat"
// (the international entries and the alternates) and "xeltt.dat" (the time
// tables). Little-endian throughout. The loaders, the data-set writer and
// the open-data builder take their sizes and limits from here.
//
// A city file: a header (version word int16, revision text of 8 bytes,
// directory record count int16, alternate count int16), the directory
// records, the alternates (international file only), then per entry its
// county section, its city-offset list (one uint32 file offset per city)
// and its city records.
//   counted text: length byte, the characters, a zero byte
//   directory record: abbreviation and name (counted), county count int16,
//     county section offset int32, city count int32, offset-list offset int32
//   alternate record: abbreviation and name (counted), directory position int16
//     (negative: counted back from the end of the US entries)
//   county entry: number int16, name (counted)
//   city record: name (counted), flag byte (dupFlag in bits 0-1, other flags
//     in bits 2-7), county int16, latitude int32, longitude int32 (seconds
//     of arc), time-table code int16, zone int16
// The time-table file: version word int16, revision text of 8 bytes, a
// zero word, index offset int32, index length int16, entry offset int32,
// entry count int16 (24 bytes), the index (uint16 entry positions) and the
// entries (time uint32, value int16).
#pragma once

#include <cstddef>

namespace xel::current_format {

inline constexpr char kUsFileName[] = "xelua.dat";
inline constexpr char kInternationalFileName[] = "xelia.dat";
inline constexpr char kTimeTableFileName[] = "xeltt.dat";

inline constexpr std::size_t kHeaderSize = 14;
inline constexpr std::size_t kRevisionLength = 8;
// Offsets of the header's fields.
inline constexpr std::size_t kHeaderRevisionAt = 2;
inline constexpr std::size_t kHeaderRecordsAt = 10;
inline constexpr std::size_t kHeaderAlternatesAt = 12;

inline constexpr std::size_t kCityOffsetSize = 4;

// Longest texts a record holds, zero byte not counted.
inline constexpr std::size_t kMaxCountryNameLength = 60;
inline constexpr std::size_t kMaxAbbrevLength = 6;
inline constexpr std::size_t kMaxCityNameLength = 63;
inline constexpr std::size_t kMaxCountyNameLength = 62;

// A counted text takes its length byte and its zero byte besides its characters.
inline constexpr std::size_t kCountedTextOverhead = 2;
// Bytes of a directory record beyond its two texts' characters.
inline constexpr std::size_t kDirectoryRecordFixedSize = 2 * kCountedTextOverhead + 2 + 4 + 4 + 4;
// Bytes of an alternate record beyond its two texts' characters.
inline constexpr std::size_t kAlternateRecordFixedSize = 2 * kCountedTextOverhead + 2;
// Bytes of a county entry beyond its name's characters.
inline constexpr std::size_t kCountyEntryFixedSize = 2 + kCountedTextOverhead;
// The numbers after a city record's name: flag byte, county, latitude,
// longitude, time-table code and zone.
inline constexpr std::size_t kCityTailSize = 1 + 2 + 4 + 4 + 2 + 2;
// Bytes of a city record beyond its name's characters.
inline constexpr std::size_t kCityRecordFixedSize = kCountedTextOverhead + kCityTailSize;

inline constexpr std::size_t kTimeHeaderSize = 24;
// Offsets of the time-table header's fields.
inline constexpr std::size_t kTimeIndexOffsetAt = 12;
inline constexpr std::size_t kTimeIndexLengthAt = 16;
inline constexpr std::size_t kTimeEntryOffsetAt = 18;
inline constexpr std::size_t kTimeEntryCountAt = 22;
inline constexpr std::size_t kTimeIndexPositionSize = 2;
inline constexpr std::size_t kTimeEntrySize = 6;

}  // namespace xel::current_format
