// The country catalogue and its alternate names, and the selection of one
// catalogue entry with the city-offset table that serves it (copied on its
// first read, see CityOffsetTable).
#include <bit>
#include <cstdint>
#include <cstring>

#include "catalogue/catalogue.h"
#include "formats/legacy_format.h"
#include "common/le_reader.h"
#include "common/text.h"
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace xel {

namespace {

unsigned char FoldAsciiLetter(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}

// True when the text held in a fixed field (terminated within fieldSize
// bytes or cut at fieldSize - 1, at most 60) equals text, folding only the
// ASCII letters. Compared in place: a catalogue scan meets mostly early
// mismatches.
bool FieldEquals(const char* field, std::size_t fieldSize, const char* text) {
  const std::size_t limit = (fieldSize < kCountryNameSize ? fieldSize : kCountryNameSize) - 1;
  std::size_t i = 0;
  for (; i < limit && field[i] != '\0'; ++i) {
    if (FoldAsciiLetter(field[i]) != FoldAsciiLetter(text[i])) return false;
  }
  return text[i] == '\0';
}

// True when entry `index` is one whose offsets the table can hold: an open
// city file, a table, and at least one city to hold.
bool TableCanServe(int index) {
  const ZezuvState& s = State();
  if (index < 0 || index >= s.countryCount) return false;
  const CountryEntry& entry = s.countries[index];
  if (entry.fileKind >= kPersonalAtlas || s.files[entry.fileKind] == nullptr || s.cityOffsetTable == nullptr) {
    return false;
  }
  return entry.cityCount > 0 && s.cityOffsetTableLength > 0;
}

// Selects a valid index. The table is given to that entry only when it
// holds another entry's offsets and can serve this one; its list is copied
// on the table's first read (CityOffsetTable), not here.
void Select(int index) {
  ZezuvState& s = State();
  s.currentCountry = index;
  if (s.cityOffsetTableCountry != index && TableCanServe(index)) {
    s.cityOffsetTableCountry = index;
    s.cityOffsetTable.MarkStale();
  }
}

// Index of the first entry matched by the four passes (names, abbreviations,
// alternate names, alternate abbreviations), or -1.
int MatchCountryByScan(const char* text) {
  const ZezuvState& s = State();
  for (int i = 0; i < s.countryCount; ++i) {
    if (FieldEquals(s.countries[i].name, kCountryNameSize, text)) return i;
  }
  for (int i = 0; i < s.countryCount; ++i) {
    if (FieldEquals(s.countries[i].abbrev, kAbbrevSize, text)) return i;
  }
  // An alternate that stands for no valid entry is passed over.
  for (int i = 0; i < s.alternateCount; ++i) {
    if (s.alternates[i].countryIndex < s.countryCount &&
        FieldEquals(s.alternates[i].name, kCountryNameSize, text)) {
      return s.alternates[i].countryIndex;
    }
  }
  for (int i = 0; i < s.alternateCount; ++i) {
    if (s.alternates[i].countryIndex < s.countryCount &&
        FieldEquals(s.alternates[i].abbrev, kAbbrevSize, text)) {
      return s.alternates[i].countryIndex;
    }
  }
  return -1;
}

// The catalogue index names a field by its pass (the four passes of the scan
// above) times kPassStride plus its position in the entries or alternates.
constexpr std::uint16_t kPassStride = 1024;
static_assert(kMaxCountries < kPassStride && kMaxAlternates < kPassStride);

// The field a slot's source names, with its size.
const char* SourceField(std::uint16_t source, std::size_t* fieldSize) {
  const ZezuvState& s = State();
  const int i = source % kPassStride;
  switch (source / kPassStride) {
    case 0: *fieldSize = kCountryNameSize; return s.countries[i].name;
    case 1: *fieldSize = kAbbrevSize; return s.countries[i].abbrev;
    case 2: *fieldSize = kCountryNameSize; return s.alternates[i].name;
    default: *fieldSize = kAbbrevSize; return s.alternates[i].abbrev;
  }
}

// FNV-1a hash of text with its ASCII letters folded; false when text is
// longer than any catalogue field can match (60 bytes).
bool HashFolded(const char* text, std::uint32_t* hash) {
  std::uint32_t h = 2166136261u;
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    if (i >= kCountryNameSize - 1) return false;
    h = (h ^ FoldAsciiLetter(text[i])) * 16777619u;
  }
  *hash = h;
  return true;
}

// The slot holding text in the built index, or the empty slot where it
// would go.
CatalogueSlot* FindSlot(const char* text, std::uint32_t hash) {
  ZezuvState& s = State();
  const std::uint32_t mask = static_cast<std::uint32_t>(s.catalogueIndexSize) - 1;
  for (std::uint32_t at = hash & mask;; at = (at + 1) & mask) {
    CatalogueSlot* slot = &s.catalogueIndex[at];
    if (slot->source == kNoCatalogueSource) return slot;
    std::size_t fieldSize = 0;
    if (slot->hash == hash && FieldEquals(SourceField(slot->source, &fieldSize), fieldSize, text)) return slot;
  }
}

// Adds a field's text for country unless an earlier field already holds it.
void IndexField(std::uint16_t source, int country) {
  std::size_t fieldSize = 0;
  const char* field = SourceField(source, &fieldSize);
  char text[kCountryNameSize];
  CopyText(text, fieldSize < sizeof text ? fieldSize : sizeof text, field);
  std::uint32_t hash = 0;
  if (!HashFolded(text, &hash)) return;
  CatalogueSlot* slot = FindSlot(text, hash);
  if (slot->source != kNoCatalogueSource) return;
  *slot = {hash, static_cast<std::int16_t>(country), source};
}

// Builds the index for the catalogue as it stands, in the scan's order so
// that each text keeps its first match; false when memory runs out (the
// index is then absent).
bool BuildCatalogueIndex() {
  ZezuvState& s = State();
  s.catalogueIndex.reset();
  s.catalogueIndexSize = 0;
  const int fields = 2 * (s.countryCount + s.alternateCount);
  std::int32_t size = 16;
  while (size < 2 * fields) size *= 2;
  s.catalogueIndex.reset(new (std::nothrow) CatalogueSlot[static_cast<std::size_t>(size)]);
  if (s.catalogueIndex == nullptr) return false;
  for (std::int32_t i = 0; i < size; ++i) s.catalogueIndex[i] = {0, -1, kNoCatalogueSource};
  s.catalogueIndexSize = size;
  s.catalogueIndexCountries = s.countryCount;
  s.catalogueIndexAlternates = s.alternateCount;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < s.countryCount; ++i) IndexField(static_cast<std::uint16_t>(pass * kPassStride + i), i);
  }
  for (int pass = 2; pass < 4; ++pass) {
    for (int i = 0; i < s.alternateCount; ++i) {
      if (s.alternates[i].countryIndex < s.countryCount) {
        IndexField(static_cast<std::uint16_t>(pass * kPassStride + i), s.alternates[i].countryIndex);
      }
    }
  }
  return true;
}

// Index of the entry the ordered scan would match first, or -1; looked up
// in the catalogue index, which is rebuilt when the catalogue's counts
// changed since it was built (the scan serves when it cannot be).
int MatchCountry(const char* text) {
  ZezuvState& s = State();
  if (s.catalogueIndexSize == 0 || s.catalogueIndexCountries != s.countryCount ||
      s.catalogueIndexAlternates != s.alternateCount) {
    if (!BuildCatalogueIndex()) return MatchCountryByScan(text);
  }
  std::uint32_t hash = 0;
  if (!HashFolded(text, &hash)) return -1;
  const CatalogueSlot* slot = FindSlot(text, hash);
  return slot->source == kNoCatalogueSource ? -1 : slot->country;
}

}  // namespace

CountryEntry* SelectedCountry() {
  ZezuvState& s = State();
  if (s.currentCountry < 0 || s.currentCountry >= s.countryCount) return nullptr;
  return &s.countries[s.currentCountry];
}

// Copies the offsets of entry cityOffsetTableCountry into the table. An
// entry that can no longer be served (its file closed since it was
// selected) leaves the table holding no entry's offsets.
void CityOffsetTable::Fill() const {
  stale_ = false;
  ZezuvState& s = State();
  const int index = s.cityOffsetTableCountry;
  if (!TableCanServe(index)) {
    s.cityOffsetTableCountry = -1;
    return;
  }
  const CountryEntry* entry = &s.countries[index];
  platform::File* file = s.files[entry->fileKind].get();
  std::int32_t* table = table_.get();
  std::int32_t count = entry->cityCount;
  if (count > s.cityOffsetTableLength) count = s.cityOffsetTableLength;

  if (IsCurrentFormat()) {
    // One read of the whole list into the table, then the bytes are turned
    // into numbers in place (on a little-endian machine they already are);
    // what a short read does not reach becomes 0, an offset no record can
    // have (the header lies there).
    std::size_t got = 0;
    if (entry->cityTableOffset >= 0) {
      got = platform::ReadAt(file, entry->cityTableOffset, table, static_cast<std::size_t>(count) * 4) / 4;
    }
    if constexpr (std::endian::native != std::endian::little) {
      const unsigned char* bytes = reinterpret_cast<const unsigned char*>(table);
      for (std::size_t i = 0; i < got; ++i) {
        unsigned char b[4];
        std::memcpy(b, bytes + 4 * i, 4);
        table[i] = LoadI32(b);
      }
    }
    for (std::size_t i = got; i < static_cast<std::size_t>(count); ++i) table[i] = 0;
    return;
  }

  // Legacy records are fixed-size and contiguous. An offset past what a
  // signed 32-bit file offset can hold becomes -1, which no reader seeks to.
  const std::int64_t size = legacy_format::kCityRecordSize[entry->fileKind];
  for (std::int32_t i = 0; i < count; ++i) {
    const std::int64_t offset = static_cast<std::int64_t>(entry->cityTableOffset) + size * i;
    table[i] = offset >= 0 && offset <= INT32_MAX ? static_cast<std::int32_t>(offset) : -1;
  }
}

int SelectCountryByNameForSearch(const char* name) {
  if (name == nullptr) return -1;
  const int index = MatchCountry(name);
  if (index >= 0) State().currentCountry = index;
  return index;
}

std::int32_t CityRecordOffset(const CountryEntry& entry, int index) {
  ZezuvState& s = State();
  const bool held = s.cityOffsetTableCountry == s.currentCountry;
  if (held && !s.cityOffsetTable.stale()) return s.cityOffsetTable[index];
  if (!IsCurrentFormat()) {
    const std::int64_t offset =
        static_cast<std::int64_t>(entry.cityTableOffset) + static_cast<std::int64_t>(legacy_format::kCityRecordSize[entry.fileKind]) * index;
    return offset >= 0 && offset <= INT32_MAX ? static_cast<std::int32_t>(offset) : -1;
  }
  if (entry.cityTableOffset < 0) return 0;
  unsigned char bytes[4];
  const std::int64_t at = static_cast<std::int64_t>(entry.cityTableOffset) + 4 * static_cast<std::int64_t>(index);
  if (const unsigned char* lent = platform::Lend(s.files[entry.fileKind].get(), at, sizeof bytes)) return LoadI32(lent);
  // Not in a map: the table is filled with one read of the whole list
  // when it is the entry's, rather than one read per offset.
  if (held) return s.cityOffsetTable[index];
  if (platform::ReadAt(s.files[entry.fileKind].get(), at, bytes, sizeof bytes) != sizeof bytes) return 0;
  return LoadI32(bytes);
}

}  // namespace xel

using xel::State;

// Number of catalogue entries, the personal atlas included.
int XELATLAS_CALL GetCountryCount() { return State().countryCount; }

// Length of the entry's name with name and abbreviation copied (61 and 7
// bytes at most); 0 with both outputs empty for an invalid index.
int XELATLAS_CALL GetCountryAtIndexA(char* name, char* abbreviation, int index) {
  if (name != nullptr) name[0] = '\0';
  if (abbreviation != nullptr) abbreviation[0] = '\0';
  const xel::ZezuvState& s = State();
  if (index < 0 || index >= s.countryCount) return 0;
  const xel::CountryEntry& entry = s.countries[index];
  if (abbreviation != nullptr) xel::CopyText(abbreviation, xel::kAbbrevSize, entry.abbrev);
  if (name == nullptr) return static_cast<int>(xel::BoundedLength(entry.name, xel::kCountryNameSize - 1));
  return static_cast<int>(xel::CopyText(name, xel::kCountryNameSize, entry.name));
}

// 1 when index is selected (at once when it already was); -1 for an index
// outside the catalogue, the selection then unchanged.
int XELATLAS_CALL SetCountryByIndex(int index) {
  xel::ZezuvState& s = State();
  if (index == s.currentCountry) return 1;
  if (index < 0 || index >= s.countryCount) return -1;
  xel::Select(index);
  return 1;
}

// Catalogue index selected by name, abbreviation or alternate; -1 when
// nothing matches, the selection then unchanged.
int XELATLAS_CALL SetCountryByNameA(const char* name) {
  if (name == nullptr) return -1;
  const int index = xel::MatchCountry(name);
  if (index < 0) return -1;
  xel::Select(index);
  return index;
}

// Number of alternate names.
int XELATLAS_CALL GetAlternateCount() { return State().alternateCount; }

// The alternate's countryIndex with its name and abbreviation copied; -1
// with both outputs empty for an invalid index.
int XELATLAS_CALL GetAlternateAtIndexA(char* name, char* abbreviation, int index) {
  if (name != nullptr) name[0] = '\0';
  if (abbreviation != nullptr) abbreviation[0] = '\0';
  const xel::ZezuvState& s = State();
  if (index < 0 || index >= s.alternateCount) return -1;
  const xel::AlternateEntry& entry = s.alternates[index];
  if (name != nullptr) xel::CopyText(name, xel::kCountryNameSize, entry.name);
  if (abbreviation != nullptr) xel::CopyText(abbreviation, xel::kAbbrevSize, entry.abbrev);
  return entry.countryIndex;
}
