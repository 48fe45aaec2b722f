// "xelworld.idx", written by the open-data builder beside a current-format
// set: every name of every place of the set in the world search's folded
// form (world/world_fold.h), in other scripts too, laid out so that the
// library searches it where it lies (mapped, never copied) for exact,
// prefix and typo searches across every catalogue entry. Little-endian
// throughout; sections follow each other without gaps in this order.
//
//   header    magic "XELWLD2" and its zero byte (8), the set's revision
//             text NUL-padded (12), place count P, entry count N, distinct
//             key count D, key pool bytes K, name pool bytes M, count T of
//             the most populous entries listed (uint32 each)     = 44 bytes
//   lengths   256 uint32: how many distinct keys have 0, 1, ... 255 bytes
//             (1,024 bytes; their sum is D)
//   places    P records of 12 bytes: catalogue index (uint16), 2 bytes of
//             0, city index of the place's main-name record (uint32),
//             population (uint32, GeoNames'; 0 unknown)
//   entries   N records of 12 bytes, sorted by key (bytewise), then by
//             population, most first, then by place: key offset (uint32,
//             into the key pool, at a key's length byte), place (uint32:
//             bits 0-29 the place record, bits 30-31 the kind of name,
//             kMain, kOther or kOtherScript), reference (uint32: for kMain
//             and kOther the city index of the record that holds the name
//             in the atlas; for kOtherScript the offset of the name in the
//             name pool)
//   classes   N bytes, one per entry: its place's population class (0
//             unknown, else 1 + the whole part of 7 * log2(population)),
//             for choosing the most populous names of a range without
//             reading the places
//   top       T entry numbers (uint32): the most populous entries, most
//             first, then by entry number (T is at most kTopEntries)
//   reversed  D key numbers (uint32): per length, the keys of that length
//             ordered by their bytes read from the end
//   forward steps   D pairs of bytes, one per key in the key pool's order:
//             the bytes it shares with the key before of its length (0 for
//             the first of a length) and its first byte not shared (0 for
//             none), so that the typo search passes a run of keys without
//             reading them
//   backward steps  D pairs of bytes, the same per position of `reversed`,
//             counted from the keys' ends
//   key pool  K bytes: the distinct keys ordered by length, then bytewise,
//             each a length byte and that many bytes of UTF-8; the keys of
//             one length thus lie at a fixed stride and key number k of
//             length L is at a known offset
//   name pool M bytes: names as a length byte and that many bytes of UTF-8
//             (the names the 8-bit atlas files cannot hold)
//
// A file whose magic, revision, sizes or orders do not match the loaded
// set is ignored and the world search builds the same bytes from the city
// records instead.
#pragma once

#include <cstddef>
#include <cstdint>

namespace xel::world_index_format {

inline constexpr char kFileName[] = "xelworld.idx";
inline constexpr char kMagic[] = "XELWLD2";  // with its zero byte: 8 bytes
inline constexpr std::size_t kMagicSize = 8;
inline constexpr std::size_t kRevisionSize = 12;
inline constexpr std::size_t kCountsAt = kMagicSize + kRevisionSize;
inline constexpr std::size_t kLengthsAt = kCountsAt + 6 * 4;
inline constexpr std::size_t kLengthCount = 256;
inline constexpr std::size_t kHeaderSize = kLengthsAt + kLengthCount * 4;
inline constexpr std::size_t kPlaceSize = 12;
inline constexpr std::size_t kEntrySize = 12;
inline constexpr std::size_t kOrderSize = 4;
// Most entries the top section lists.
inline constexpr std::uint32_t kTopEntries = 16384;
// The reference of a kOtherScript entry whose name is its key's own bytes
// (a name of a script without case, already in its folded form).
inline constexpr std::uint32_t kNameIsKey = 0xFFFFFFFFu;
inline constexpr std::size_t kStepSize = 2;

// Kinds of name (bits 30-31 of an entry's place field).
enum NameKind : std::uint32_t { kMain = 0, kOther = 1, kOtherScript = 2 };
inline constexpr std::uint32_t kPlaceMask = (1u << 30) - 1;
inline constexpr int kKindShift = 30;

// Largest file read, and most places and entries accepted.
inline constexpr std::uint64_t kMaxFileBytes = 64u * 1024 * 1024;
inline constexpr std::uint32_t kMaxPlaces = kPlaceMask;

}  // namespace xel::world_index_format
