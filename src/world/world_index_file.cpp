// Reading "xelworld.idx" (world_index_format.h) into a WorldIndex: the
// whole file is read once, every field is checked against the file's own
// sizes and against the loaded set before the search may use it.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "text/utf8_strings.h"
#include "state/zezuv_state.h"
#include "world/world_index.h"

namespace xel::world {
namespace {

namespace fmt = world_index_format;

std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint32_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

// True when a pool holds a length byte and that many bytes at offset.
bool PoolText(const std::string& pool, std::uint32_t offset, std::string_view* text) {
  if (offset >= pool.size()) return false;
  const std::size_t n = static_cast<unsigned char>(pool[offset]);
  if (pool.size() - offset - 1 < n) return false;
  *text = std::string_view(pool).substr(offset + 1, n);
  return true;
}

}  // namespace

bool ReadWorldIndexFile(platform::File* file, WorldIndex* index) {
  const ZezuvState& s = State();
  if (file == nullptr) return false;
  const std::int64_t size = platform::Size(file);
  if (size < static_cast<std::int64_t>(fmt::kHeaderSize) || static_cast<std::uint64_t>(size) > fmt::kMaxFileBytes) {
    return false;
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  if (!platform::Seek(file, 0) || platform::Read(file, bytes.data(), bytes.size()) != bytes.size()) return false;

  // Header: magic, the set's revision, the four counts; the sections must
  // fill the file exactly.
  if (std::memcmp(bytes.data(), fmt::kMagic, fmt::kMagicSize) != 0) return false;
  char revision[fmt::kRevisionSize + 1] = {};
  std::memcpy(revision, bytes.data() + fmt::kMagicSize, fmt::kRevisionSize);
  if (std::strncmp(revision, s.revisionDate, fmt::kRevisionSize) != 0) return false;
  const std::size_t counts = fmt::kMagicSize + fmt::kRevisionSize;
  const std::uint64_t places = U32(bytes, counts), entries = U32(bytes, counts + 4);
  const std::uint64_t keyBytes = U32(bytes, counts + 8), nameBytes = U32(bytes, counts + 12);
  if (places > fmt::kMaxPlaces || entries > fmt::kMaxPlaces) return false;
  const std::uint64_t placesAt = fmt::kHeaderSize;
  const std::uint64_t entriesAt = placesAt + places * fmt::kPlaceSize;
  const std::uint64_t orderAt = entriesAt + entries * fmt::kEntrySize;
  const std::uint64_t keysAt = orderAt + entries * fmt::kOrderSize;
  const std::uint64_t namesAt = keysAt + keyBytes;
  if (namesAt + nameBytes != static_cast<std::uint64_t>(size)) return false;

  index->keys.assign(bytes, static_cast<std::size_t>(keysAt), static_cast<std::size_t>(keyBytes));
  index->names.assign(bytes, static_cast<std::size_t>(namesAt), static_cast<std::size_t>(nameBytes));

  // Places: an entry of the loaded set (not the personal atlas) and a
  // record within it.
  const CountryEntry* personal = PersonalEntry();
  index->places.resize(static_cast<std::size_t>(places));
  for (std::size_t p = 0; p < places; ++p) {
    const std::size_t at = static_cast<std::size_t>(placesAt) + p * fmt::kPlaceSize;
    const std::uint32_t country = U16(bytes, at), city = U32(bytes, at + 4);
    if (country >= static_cast<std::uint32_t>(s.countryCount) || &s.countries[country] == personal) return false;
    if (city >= static_cast<std::uint32_t>(std::max(s.countries[country].cityCount, 0))) return false;
    index->places[p] = IndexPlace{static_cast<int>(country), static_cast<int>(city), U32(bytes, at + 8)};
  }

  // Entries: a key in the pool, sorted bytewise; a place; a kind; a record
  // of the place's entry or a valid UTF-8 name in the name pool.
  index->entries.resize(static_cast<std::size_t>(entries));
  std::string_view previous;
  for (std::size_t e = 0; e < entries; ++e) {
    const std::size_t at = static_cast<std::size_t>(entriesAt) + e * fmt::kEntrySize;
    IndexEntry entry;
    entry.keyOffset = U32(bytes, at);
    const std::uint32_t placeField = U32(bytes, at + 4);
    entry.place = placeField & fmt::kPlaceMask;
    entry.kind = placeField >> fmt::kKindShift;
    entry.reference = U32(bytes, at + 8);
    std::string_view key;
    if (!PoolText(index->keys, entry.keyOffset, &key) || key.empty() || key < previous) return false;
    previous = key;
    if (entry.place >= places || entry.kind > fmt::kOtherScript) return false;
    if (entry.kind == fmt::kOtherScript) {
      std::string_view name;
      if (!PoolText(index->names, entry.reference, &name) || name.empty() || !answers::IsUtf8(name)) return false;
    } else {
      const int country = index->places[entry.place].country;
      if (entry.reference >= static_cast<std::uint32_t>(s.countries[country].cityCount)) return false;
    }
    index->entries[e] = entry;
  }
  index->byPopulation.resize(static_cast<std::size_t>(entries));
  for (std::size_t e = 0; e < entries; ++e) {
    const std::uint32_t n = U32(bytes, static_cast<std::size_t>(orderAt) + e * fmt::kOrderSize);
    if (n >= entries) return false;
    index->byPopulation[e] = n;
  }
  return true;
}

}  // namespace xel::world
