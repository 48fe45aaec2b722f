// The legacy-format atlas files. Index texts ("usandx.txt", "intndx.txt";
// OEM text, lines ending in CR LF) name the catalogue entries; binary index
// files give each entry's range of records in its city file; four city files
// of fixed-size records (by FileKind: US places, international places,
// international hospitals, US hospitals); county texts and "county.bin";
// and the time tables "timndx.bin" and "timtab.bin". Little-endian. The
// loaders, the readers, the data-set writer and the builder take their sizes
// from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xel::legacy_format {

inline constexpr char kUsIndexText[] = "usandx.txt";
inline constexpr char kUsIndexBinary[] = "usandx.bin";
inline constexpr char kInternationalIndexText[] = "intndx.txt";
inline constexpr char kInternationalIndexBinary[] = "intndx.bin";
inline constexpr char kUsHospitalIndex[] = "uhospndx.bin";
inline constexpr char kInternationalHospitalIndex[] = "ihospndx.bin";
inline constexpr char kUsCountyText[] = "cntyusa.txt";
inline constexpr char kInternationalCountyText[] = "cntyint.txt";
inline constexpr char kCountyFile[] = "county.bin";
inline constexpr char kTimeIndexFile[] = "timndx.bin";
inline constexpr char kTimeEntryFile[] = "timtab.bin";

// City files by FileKind 0-3: file name, record size and name width. Kinds 0
// and 3 carry a seconds word after the five numbers.
inline constexpr const char* kCityFileName[4] = {"usaatl.bin", "intatl.bin", "ihospatl.bin", "uhospatl.bin"};
inline constexpr int kCityRecordSize[4] = {36, 34, 70, 72};
inline constexpr int kCityNameLength[4] = {24, 24, 60, 60};
// The seconds word of a place whose latitude and longitude are whole minutes.
inline constexpr int kNoSeconds = 9999;

// "usandx.bin" and "intndx.bin": abbreviation (6 bytes), label (18 bytes),
// first and last record number (int32 each).
inline constexpr int kIndexRecordSize = 32;
inline constexpr int kIndexAbbrevSize = 6;
inline constexpr int kIndexLabelSize = 18;
inline constexpr int kIndexRangeAt = kIndexAbbrevSize + kIndexLabelSize;
// "uhospndx.bin": first and last record (int32 each); "ihospndx.bin": a
// word not read, then first and last record.
inline constexpr int kUsHospitalRecordSize = 8;
inline constexpr int kInternationalHospitalRecordSize = 10;

// Fields of the index texts: the US entry name, the international
// abbreviation, name and alternate name widths, and the column of the
// record number of an international line.
inline constexpr std::size_t kUsAbbrevLength = 2;
inline constexpr std::size_t kUsNameLength = 18;
inline constexpr std::size_t kInternationalAbbrevLength = 6;
inline constexpr std::size_t kInternationalNameLength = 17;
inline constexpr std::size_t kAlternateNameLength = 14;
inline constexpr int kRecordNumberColumn = 41;
// Characters of a text line kept before its line feed.
inline constexpr int kMaxLineLength = 103;
// "cntyint.txt": the width of a line's county number field.
inline constexpr std::size_t kCountyNumbersWidth = 11;

// "county.bin": the county number (int16) and its name, 24 bytes padded
// with blanks.
inline constexpr int kCountyRecordSize = 26;
inline constexpr int kCountyNameWidth = 24;

// "timndx.bin" holds 3200 index positions; "timtab.bin" 8-byte records.
inline constexpr std::int32_t kTimeIndexPositions = 3200;
inline constexpr std::size_t kTimeRecordSize = 8;

// The revision text of every legacy set.
inline constexpr char kRevision[] = "19961120";

}  // namespace xel::legacy_format
