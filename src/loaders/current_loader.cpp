// The current-format loader: headers, country directories and alternates of
// "xelua.dat" and "xelia.dat", the revision text, the time tables and the
// city-offset table.
#include <cstdint>
#include <cstring>
#include <new>

#include "loaders/side_tables.h"
#include "cities/collation.h"
#include "common/le_reader.h"
#include "common/paths.h"
#include "common/text.h"
#include "formats/current_format.h"
#include "loaders/loaders.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "timezones/time_tables.h"
#include "world/world_index.h"

namespace xel {
namespace {

using current_format::kCityOffsetSize;
using current_format::kHeaderSize;
using current_format::kRevisionLength;

// Decimal value of an 8-character revision text: leading white space, an
// optional sign, then digits up to the first non-digit; 0 without digits.
long RevisionValue(const char* text) {
  std::size_t i = 0;
  while (i < kRevisionLength && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < kRevisionLength && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long value = 0;
  for (; i < kRevisionLength && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

void StoreRevision(const char* text) {
  char* dest = State().revisionDate;
  std::memcpy(dest, text, kRevisionLength);
  dest[kRevisionLength] = '\0';
}

struct FileHeader {
  std::int16_t version;
  char revision[kRevisionLength];
  std::int16_t records;
  std::int16_t alternates;
};

// Reads the 14-byte header; false on a short read.
bool ReadHeader(platform::File* f, FileHeader* h) {
  unsigned char b[kHeaderSize];
  if (!ReadBytes(f, b, sizeof b)) return false;
  h->version = LoadI16(b);
  std::memcpy(h->revision, b + current_format::kHeaderRevisionAt, kRevisionLength);
  h->records = LoadI16(b + current_format::kHeaderRecordsAt);
  h->alternates = LoadI16(b + current_format::kHeaderAlternatesAt);
  return true;
}

// A city count that the file cannot hold (its offset list would run past
// the end) is cut to what fits, so the offset table stays bounded by the
// file; a negative count or an offset outside the file counts no cities.
std::int32_t BoundedCityCount(std::int32_t count, std::int32_t listOffset, std::int64_t fileSize) {
  if (count <= 0 || listOffset < 0 || fileSize < 0 || listOffset > fileSize) return 0;
  std::int64_t fits = (fileSize - listOffset) / static_cast<std::int64_t>(kCityOffsetSize);
  return count < fits ? count : static_cast<std::int32_t>(fits);
}

// Reads one directory record into entry; false (entry unspecified) on a short read.
bool ReadDirectoryRecord(platform::File* f, std::int64_t fileSize, CountryEntry* entry) {
  std::int16_t counties;
  std::int32_t countySection, cities, listOffset;
  if (!ReadCountedText(f, entry->abbrev, sizeof entry->abbrev)) return false;
  if (!ReadCountedText(f, entry->name, sizeof entry->name)) return false;
  if (!ReadI16(f, &counties) || !ReadI32(f, &countySection) || !ReadI32(f, &cities) || !ReadI32(f, &listOffset))
    return false;
  entry->firstCounty = 1;
  entry->lastCounty = counties > 0 ? counties : 0;
  entry->countySectionOffset = countySection;
  entry->cityCount = BoundedCityCount(cities, listOffset, fileSize);
  entry->cityTableOffset = listOffset;
  return true;
}

// Reads one alternate record; false on a short read.
bool ReadAlternateRecord(platform::File* f, AlternateEntry* alt, std::int16_t* country) {
  if (!ReadCountedText(f, alt->abbrev, sizeof alt->abbrev)) return false;
  if (!ReadCountedText(f, alt->name, sizeof alt->name)) return false;
  return ReadI16(f, country);
}

// Moves past count directory records without keeping them; false on a short read.
bool SkipDirectoryRecords(platform::File* f, int count) {
  CountryEntry scratch;
  for (int k = 0; k < count; ++k) {
    if (!ReadDirectoryRecord(f, -1, &scratch)) return false;
  }
  return true;
}

}  // namespace

// Fills the catalogue, alternates, revision text, time tables and
// cityOffsetTable from the current-format files of directory; missing or
// damaged files leave out what they would have given.
void LoadCurrentZezuv(const char* directory) {
  ZezuvState& s = State();
  s.foldTable = ansiFoldTable;
  s.mexicoCountry = -1;
  s.alternateCount = 0;
  s.countryCount = 0;
  // The catalogue and the offset table are refilled: what was derived from them goes.
  s.catalogueIndex.reset();
  s.catalogueIndexSize = 0;
  s.cityOffsetTableCountry = -1;
  s.usCountryCount = 0;
  s.changeCount = 0;

  long bestRevision = 0;
  std::int32_t largestCityCount = 0;

  int usRecords = 0;
  s.files[kUsFile].reset(OpenDataFile(directory, current_format::kUsFileName));
  if (s.files[kUsFile] != nullptr) {
    FileHeader h;
    // A header cut short contributes nothing, not even its version word. A
    // version word below 20 would have every reader take these files for a
    // legacy set (and 0 would read as "no data set"), so it leaves 20.
    if (ReadHeader(s.files[kUsFile].get(), &h)) {
      if (h.version >= kCurrentFormat) s.formatVersion = h.version;
      StoreRevision(h.revision);
      bestRevision = RevisionValue(h.revision);
      usRecords = h.records > 0 ? h.records : 0;
    }
  }

  int internationalRecords = 0;
  int alternatesInFile = 0;
  s.files[kInternationalFile].reset(OpenDataFile(directory, current_format::kInternationalFileName));
  if (s.files[kInternationalFile] != nullptr) {
    FileHeader h;
    if (ReadHeader(s.files[kInternationalFile].get(), &h)) {
      long value = RevisionValue(h.revision);
      if (value > bestRevision) {
        bestRevision = value;
        StoreRevision(h.revision);
      }
      internationalRecords = h.records > 0 ? h.records : 0;
      alternatesInFile = h.alternates > 0 ? h.alternates : 0;
    }
  }

  if (usRecords + internationalRecords == 0) return;

  // The catalogue keeps the first 350 records of the two directories; the US
  // entry count never exceeds what the catalogue holds.
  s.countryCount = usRecords + internationalRecords;
  if (s.countryCount > kMaxCountries) s.countryCount = kMaxCountries;
  s.usCountryCount = usRecords < kMaxCountries ? usRecords : kMaxCountries;

  const std::int64_t usSize = s.files[kUsFile] != nullptr ? platform::Size(s.files[kUsFile].get()) : -1;
  const std::int64_t internationalSize =
      s.files[kInternationalFile] != nullptr ? platform::Size(s.files[kInternationalFile].get()) : -1;

  // Catalogue index of each international directory position read, or -1
  // for a dropped record; alternates are resolved through it.
  std::int32_t internationalIndex[kMaxCountries];
  int internationalRead = 0;
  bool internationalComplete = true;

  platform::File* source = s.files[kUsFile].get();
  std::int64_t sourceSize = usSize;
  std::uint8_t kind = kUsFile;
  int i = 0;
  while (i < s.countryCount) {
    if (kind == kUsFile && i == s.usCountryCount && s.files[kInternationalFile] != nullptr) {
      source = s.files[kInternationalFile].get();
      sourceSize = internationalSize;
      kind = kInternationalFile;
    }
    CountryEntry& entry = s.countries[i];
    if (!ReadDirectoryRecord(source, sourceSize, &entry)) {
      if (kind == kUsFile) {
        // The US directory ends early: keep what was read and go on with the
        // international directory, which does not depend on it.
        s.usCountryCount = i;
        s.countryCount = i + internationalRecords;
        if (s.countryCount > kMaxCountries) s.countryCount = kMaxCountries;
        continue;
      }
      s.countryCount = i;
      internationalComplete = false;
      break;
    }
    entry.fileKind = kind;
    if (entry.cityCount > largestCityCount) largestCityCount = entry.cityCount;
    if (kind == kInternationalFile) ++internationalRead;
    if (kind == kInternationalFile && i > s.usCountryCount && std::strcmp(entry.abbrev, "PR") == 0) {
      internationalIndex[internationalRead - 1] = -1;
      --s.countryCount;
      continue;
    }
    if (kind == kInternationalFile) internationalIndex[internationalRead - 1] = i;
    if (std::strcmp(entry.name, "Mexico") == 0) s.mexicoCountry = i;
    ++i;
  }

  platform::File* international = s.files[kInternationalFile].get();
  if (international != nullptr && internationalComplete &&
      SkipDirectoryRecords(international, internationalRecords - internationalRead)) {
    // The alternates follow the whole international directory, so records
    // that the 350-entry limit left unread are skipped first.
    int toRead = alternatesInFile < kMaxAlternates ? alternatesInFile : kMaxAlternates;
    for (int k = 0; k < toRead; ++k) {
      AlternateEntry& alt = s.alternates[s.alternateCount];
      std::int16_t country;
      if (!ReadAlternateRecord(international, &alt, &country)) break;
      // A negative position reaches back into the US entries; a position
      // naming a dropped record stands for no catalogue entry.
      std::int32_t index;
      if (country < 0) {
        index = country + s.usCountryCount;
      } else if (country < internationalRead) {
        index = internationalIndex[country];
      } else {
        index = -1;
      }
      if (index < 0 || index >= s.countryCount) continue;
      alt.countryIndex = static_cast<std::uint16_t>(index);
      ++s.alternateCount;
    }
  }

  char timeRevision[kRevisionLength + 1];
  if (LoadTimeTables(directory, timeRevision) && RevisionValue(timeRevision) > bestRevision) {
    StoreRevision(timeRevision);
  }
  answers::LoadSideTables(directory);
  world::OpenWorldIndexFile(directory);

  // Without memory for the offset table no entry of the data set could be
  // selected, so the catalogue is left without them (the personal atlas may
  // still be appended).
  std::size_t length = largestCityCount > 0 ? static_cast<std::size_t>(largestCityCount) : 1;
  s.cityOffsetTable.reset(new (std::nothrow) std::int32_t[length]());
  if (s.cityOffsetTable == nullptr) {
    s.cityOffsetTableLength = 0;
    s.countryCount = 0;
    s.usCountryCount = 0;
    s.alternateCount = 0;
    s.mexicoCountry = -1;
    return;
  }
  s.cityOffsetTableLength = largestCityCount;
}

}  // namespace xel
