// "othernames.dat", written beside a current-format set whose other names of
// places are city records of their own: which record holds each place's main
// name. Little-endian: the magic text "XELOTH1" and its zero byte, a
// directory record count D (uint32), D directory records (catalogue index
// uint16, 2 bytes of 0, first pair uint32, pair count uint32), then the
// pairs (the other name's city index, the main name's city index; uint32
// each), each entry's pairs in city order.
#pragma once

#include <cstddef>

namespace xel::other_names_format {

inline constexpr char kFileName[] = "othernames.dat";
inline constexpr char kMagic[] = "XELOTH1";  // with its zero byte: 8 bytes
inline constexpr std::size_t kMagicSize = 8;
inline constexpr std::size_t kHeaderSize = kMagicSize + 4;
inline constexpr std::size_t kDirectoryRecordSize = 12;
inline constexpr std::size_t kPairSize = 8;

}  // namespace xel::other_names_format
