// "othernames.dat", written beside a current-format set whose other names of
// places are city records of their own: which record holds each place's main
// name. Little-endian: the magic text "XELOTH2" and its zero byte, the
// revision text of the set it belongs to (8 bytes, zero-padded: the
// revision the atlas files carry), a directory record count D (uint32), D
// directory records (catalogue index uint16, 2 bytes of 0, first pair
// uint32, pair count uint32), then the pairs (the other name's city index,
// the main name's city index; uint32 each), each entry's pairs in city
// order. A file of another revision, or of the first version ("XELOTH1",
// without a revision), belongs to another build and is not read.
#pragma once

#include <cstddef>

namespace xel::other_names_format {

inline constexpr char kFileName[] = "othernames.dat";
inline constexpr char kMagic[] = "XELOTH2";  // with its zero byte: 8 bytes
inline constexpr std::size_t kMagicSize = 8;
inline constexpr std::size_t kRevisionSize = 8;
inline constexpr std::size_t kRevisionAt = kMagicSize;
inline constexpr std::size_t kCountAt = kRevisionAt + kRevisionSize;
inline constexpr std::size_t kHeaderSize = kCountAt + 4;
inline constexpr std::size_t kDirectoryRecordSize = 12;
inline constexpr std::size_t kPairSize = 8;

}  // namespace xel::other_names_format
