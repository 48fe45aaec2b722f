// "xelworld.idx", written by the open-data builder beside a current-format
// set: every name of every place of the set in the world search's folded
// form (world/world_fold.h), in other scripts too, sorted for exact,
// prefix and typo searches across every catalogue entry. Little-endian
// throughout; offsets count from the start of the file.
//
//   header    magic "XELWLD1" and its zero byte (8), the set's revision
//             text NUL-padded (12), place count P, entry count N, key pool
//             bytes K, name pool bytes M (uint32 each)          = 36 bytes
//   places    P records of 12 bytes: catalogue index (uint16), 2 bytes of
//             0, city index of the place's main-name record (uint32),
//             population (uint32, GeoNames'; 0 unknown)
//   entries   N records of 12 bytes, sorted by key (bytewise), then by
//             population, most first, then by place: key offset (uint32,
//             into the key pool), place (uint32: bits 0-29 the place
//             record, bits 30-31 the kind of name, kMain, kOther or
//             kOtherScript), reference (uint32: for kMain and kOther the
//             city index of the record that holds the name in the atlas;
//             for kOtherScript the offset of the name in the name pool)
//   by population  N entry numbers (uint32), the entries ordered by their
//             place's population, most first, then by entry number
//   key pool  K bytes: keys as a length byte and that many bytes of UTF-8
//             (entries with equal keys share one)
//   name pool M bytes: names as a length byte and that many bytes of UTF-8
//             (the names the 8-bit atlas files cannot hold)
//
// A file whose magic, revision or sizes do not match the loaded set is
// ignored and the world search builds the same structure from the city
// records instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xel::world_index_format {

inline constexpr char kFileName[] = "xelworld.idx";
inline constexpr char kMagic[] = "XELWLD1";  // with its zero byte: 8 bytes
inline constexpr std::size_t kMagicSize = 8;
inline constexpr std::size_t kRevisionSize = 12;
inline constexpr std::size_t kHeaderSize = kMagicSize + kRevisionSize + 4 * 4;
inline constexpr std::size_t kPlaceSize = 12;
inline constexpr std::size_t kEntrySize = 12;
inline constexpr std::size_t kOrderSize = 4;

// Kinds of name (bits 30-31 of an entry's place field).
enum NameKind : std::uint32_t { kMain = 0, kOther = 1, kOtherScript = 2 };
inline constexpr std::uint32_t kPlaceMask = (1u << 30) - 1;
inline constexpr int kKindShift = 30;

// Largest file read, and most places and entries accepted.
inline constexpr std::uint64_t kMaxFileBytes = 64u * 1024 * 1024;
inline constexpr std::uint32_t kMaxPlaces = kPlaceMask;

}  // namespace xel::world_index_format
