// City records of the selected country: read on demand from the open city
// file (legacy fixed-size records or current variable-length records), or
// from the personal atlas in memory.
#include "cities/city_records.h"

#include <cstdint>
#include <cstring>

#include "catalogue/catalogue.h"
#include "common/le_reader.h"
#include "common/text.h"
#include "formats/current_format.h"
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace xel {

namespace {

// Where city `index` of the selected entry lives: a personal record, or a
// file and the record's offset in it.
struct CityPlace {
  const PersonalRecord* personal = nullptr;
  platform::File* file = nullptr;
  int kind = 0;
  std::int64_t offset = 0;
};

enum class Reach { Ok, NotOpen, Unreadable };

// Finds city `index` of the selected entry. Unreadable covers an index
// outside the entry or outside cityOffsetTable and an offset no record can
// have (a current offset of 0 marks a list that could not be read).
Reach Locate(int index, CityPlace* place) {
  const ZezuvState& s = State();
  const CountryEntry* entry = SelectedCountry();
  if (entry == nullptr || index < 0 || index >= entry->cityCount) return Reach::Unreadable;
  if (entry->fileKind == kPersonalAtlas) {
    if (s.personalRecords == nullptr || s.personalRecords[index] == nullptr) return Reach::Unreadable;
    place->personal = s.personalRecords[index].get();
    return Reach::Ok;
  }
  if (entry->fileKind > kUsHospitals || s.files[entry->fileKind] == nullptr) return Reach::NotOpen;
  if (s.cityOffsetTable == nullptr || index >= s.cityOffsetTableLength) return Reach::Unreadable;
  const std::int32_t offset = CityRecordOffset(*entry, index);
  if (offset < 0 || (IsCurrentFormat() && offset == 0)) return Reach::Unreadable;
  place->file = s.files[entry->fileKind].get();
  place->kind = entry->fileKind;
  place->offset = offset;
  return Reach::Ok;
}

int LegacyCounty(std::int16_t countyWord) { return countyWord % 1000; }
int LegacyFlag(std::int16_t countyWord) { return (countyWord / 1000) & 3; }

// Longest current-format record: length byte, a name of up to 255 bytes,
// stored NUL, then the flags byte, county and the four numbers.
constexpr std::size_t kCurrentTailSize = current_format::kCityTailSize;
constexpr std::size_t kRecordBufferSize = current_format::kCountedTextOverhead + 255 + kCurrentTailSize;
// What the first read fetches: the whole record when its name has at most 47 bytes.
constexpr std::size_t kFirstReadSize = 64;

// A current-format record from its length byte through `tail` bytes after
// its stored NUL: lent from the file's map where it can be, else read into
// raw (kRecordBufferSize bytes) with one positioned read for most records;
// null when the file does not hold that much.
const unsigned char* CurrentRecord(const CityPlace& place, std::size_t tail, unsigned char* raw) {
  // The map asked for once: its length byte, then the record through tail
  // (as two Lend calls would lend them).
  std::size_t mapped = 0;
  if (const unsigned char* map = platform::MappedBytes(place.file, &mapped);
      map != nullptr && place.offset >= 0 && static_cast<std::uint64_t>(place.offset) < mapped) {
    const auto at = static_cast<std::size_t>(place.offset);
    if (2 + map[at] + tail <= mapped - at) return map + at;
  }
  std::size_t got = platform::ReadAt(place.file, place.offset, raw, kFirstReadSize);
  if (got < 1) return nullptr;
  const std::size_t need = 2 + raw[0] + tail;
  if (got < need && got == kFirstReadSize) {
    got += platform::ReadAt(place.file, place.offset + static_cast<std::int64_t>(kFirstReadSize),
                            raw + kFirstReadSize, need - kFirstReadSize);
  }
  return got >= need ? raw : nullptr;
}

// Reads the name of a file record into name (64 bytes, at most 63 kept)
// with its county number and dupFlag: a current name as stored, blanks
// included, a legacy name without the blanks that pad its field. False when
// the file does not hold the record through its county (name then empty).
bool ReadNameAndCounty(const CityPlace& place, char* name, int* county, int* dupFlag) {
  name[0] = '\0';
  unsigned char copy[kRecordBufferSize];
  if (IsCurrentFormat()) {
    const unsigned char* raw = CurrentRecord(place, 3, copy);
    if (raw == nullptr) return false;
    // The length byte is cut to the buffer; a NUL inside the stored text
    // ends it early.
    const std::size_t length = raw[0];
    const std::size_t keep = length < kCityNameSize - 1 ? length : kCityNameSize - 1;
    std::size_t i = 0;
    for (; i < keep && raw[1 + i] != 0; ++i) name[i] = static_cast<char>(raw[1 + i]);
    name[i] = '\0';
    *county = LoadI16(raw + 2 + length + 1);
    *dupFlag = raw[2 + length] & 3;
  } else {
    unsigned char* raw = copy;
    const std::size_t width = static_cast<std::size_t>(legacy_format::kCityNameLength[place.kind]);
    if (platform::ReadAt(place.file, place.offset, raw, width + 2) != width + 2) return false;
    char field[61];
    for (std::size_t i = 0; i < width; ++i) field[i] = static_cast<char>(raw[i]);
    field[width] = '\0';
    CopyText(name, kCityNameSize, field);
    TrimTrailingBlanks(name);
    const std::int16_t countyWord = LoadI16(raw + width);
    *county = LegacyCounty(countyWord);
    *dupFlag = LegacyFlag(countyWord);
  }
  return true;
}

bool ReadLegacyFields(const CityPlace& place, std::int32_t* fields) {
  const int width = legacy_format::kCityNameLength[place.kind];
  const bool hasSeconds = legacy_format::kCityRecordSize[place.kind] - width > 10;
  unsigned char raw[12];
  const std::size_t size = hasSeconds ? 12 : 10;
  if (platform::ReadAt(place.file, place.offset + width, raw, size) != size) return false;
  const std::int16_t countyWord = LoadI16(raw);
  fields[0] = LegacyCounty(countyWord) + LegacyFlag(countyWord) * 1000;
  fields[1] = LoadI16(raw + 2) * 60;
  fields[2] = LoadI16(raw + 4) * 60;
  fields[3] = LoadI16(raw + 6);
  fields[4] = LoadI16(raw + 8);
  if (hasSeconds) {
    const std::int16_t seconds = LoadI16(raw + 10);
    if (seconds != legacy_format::kNoSeconds) {
      fields[1] += seconds / 100;
      fields[2] += seconds % 100;
    }
  }
  return true;
}

// A stored county of 1000 or more is passed on as it is; CityFields[0] then
// no longer tells county and flag apart.
bool ReadCurrentFields(const CityPlace& place, std::int32_t* fields) {
  unsigned char copy[kRecordBufferSize];
  const unsigned char* record = CurrentRecord(place, kCurrentTailSize, copy);
  if (record == nullptr) return false;
  const unsigned char* raw = record + 2 + record[0];
  fields[0] = LoadI16(raw + 1) + (raw[0] & 3) * 1000;
  fields[1] = LoadI32(raw + 3);
  fields[2] = LoadI32(raw + 7);
  fields[3] = LoadI16(raw + 11);
  fields[4] = LoadI16(raw + 13);
  return true;
}

// Personal records keep the flag byte as stored; CityFields[0] carries it
// as it is, computed without overflow.
void PersonalFields(const PersonalRecord& r, std::int32_t* fields) {
  fields[0] = static_cast<std::int32_t>(static_cast<std::int64_t>(r.county) + 1000LL * r.dupFlag);
  fields[1] = r.latitude;
  fields[2] = r.longitude;
  fields[3] = r.timeTableCode;
  fields[4] = r.zone;
}

}  // namespace

int ReadCityName(int index, char* name) {
  name[0] = '\0';
  CityPlace place;
  if (Locate(index, &place) != Reach::Ok) return -3;
  if (place.personal != nullptr) {
    CopyText(name, sizeof place.personal->name, place.personal->name);
    // Only the low two bits are the flag: a stored byte such as 0xFF must
    // not read as an error code.
    return place.personal->dupFlag & 3;
  }
  int county = 0;
  int dupFlag = 0;
  if (!ReadNameAndCounty(place, name, &county, &dupFlag)) return -3;
  return dupFlag;
}

// The offset CityRecordOffset gives, from a block of the list read at once
// (entries a short read does not reach are 0, as a read of each alone
// gives them).
std::int32_t CityNameReader::OffsetOf(int index) {
  const ZezuvState& s = State();
  const CountryEntry& entry = s.countries[s.currentCountry];
  if (!IsCurrentFormat() || s.cityOffsetTableCountry == s.currentCountry) return CityRecordOffset(entry, index);
  if (index < firstOffset_ || index >= firstOffset_ + offsetCount_) {
    // The block around index, starting before it for a backward scan.
    int first = index - kOffsetBlock / 2;
    if (first < 0) first = 0;
    int count = kOffsetBlock;
    if (count > s.cityOffsetTableLength - first) count = s.cityOffsetTableLength - first;
    unsigned char bytes[4 * kOffsetBlock];
    std::size_t got = 0;
    if (entry.cityTableOffset >= 0) {
      const std::int64_t at = static_cast<std::int64_t>(entry.cityTableOffset) + 4 * static_cast<std::int64_t>(first);
      got = platform::ReadAt(s.files[entry.fileKind].get(), at, bytes, 4 * static_cast<std::size_t>(count)) / 4;
    }
    for (int i = 0; i < count; ++i) offsets_[i] = static_cast<std::size_t>(i) < got ? LoadI32(bytes + 4 * i) : 0;
    firstOffset_ = first;
    offsetCount_ = count;
  }
  return offsets_[index - firstOffset_];
}

// Bytes [at, at + n) of the selected entry's city file from the window,
// refilled from a little before at when they lie outside it; null when the
// file ends before them.
const unsigned char* CityNameReader::Bytes(std::int64_t at, std::size_t n) {
  const std::int64_t end = at + static_cast<std::int64_t>(n);
  if (at < windowStart_ || end > windowStart_ + static_cast<std::int64_t>(windowSize_)) {
    const ZezuvState& s = State();
    std::int64_t start = at - static_cast<std::int64_t>(sizeof window_ / 2);
    if (start < 0) start = 0;
    windowStart_ = start;
    windowSize_ = platform::ReadAt(s.files[s.countries[s.currentCountry].fileKind].get(), start, window_,
                                   sizeof window_);
  }
  if (end > windowStart_ + static_cast<std::int64_t>(windowSize_)) return nullptr;
  return window_ + (at - windowStart_);
}

int CityNameReader::Read(int index, char* name) {
  name[0] = '\0';
  const ZezuvState& s = State();
  const CountryEntry* entry = SelectedCountry();
  // Personal places and whatever Locate would refuse: the plain reader.
  if (entry == nullptr || index < 0 || index >= entry->cityCount || entry->fileKind > kUsHospitals ||
      s.files[entry->fileKind] == nullptr || s.cityOffsetTable == nullptr || index >= s.cityOffsetTableLength) {
    return ReadCityName(index, name);
  }
  const std::int32_t offset = OffsetOf(index);
  if (offset < 0 || (IsCurrentFormat() && offset == 0)) return -3;
  if (IsCurrentFormat()) {
    const unsigned char* head = Bytes(offset, 1);
    if (head == nullptr) return -3;
    const std::size_t length = head[0];
    const unsigned char* raw = Bytes(offset, 2 + length + 3);
    if (raw == nullptr) return -3;
    const std::size_t keep = length < kCityNameSize - 1 ? length : kCityNameSize - 1;
    std::size_t i = 0;
    for (; i < keep && raw[1 + i] != 0; ++i) name[i] = static_cast<char>(raw[1 + i]);
    name[i] = '\0';
    return raw[2 + length] & 3;
  }
  const std::size_t width = static_cast<std::size_t>(legacy_format::kCityNameLength[entry->fileKind]);
  const unsigned char* raw = Bytes(offset, width + 2);
  if (raw == nullptr) return -3;
  char field[61];
  for (std::size_t i = 0; i < width; ++i) field[i] = static_cast<char>(raw[i]);
  field[width] = '\0';
  CopyText(name, kCityNameSize, field);
  TrimTrailingBlanks(name);
  return LegacyFlag(LoadI16(raw + width));
}

int CityProbe::Unreadable() {
  offset_ = 0;
  copy_[0] = '\0';
  name_ = copy_;
  county_ = 0;
  flag_ = 0;
  return -3;
}

CityProbe::CityProbe() {
  const ZezuvState& s = State();
  const CountryEntry* entry = SelectedCountry();
  // The conditions under which Locate reaches a current-format file record
  // for every index below limit_.
  if (entry == nullptr || !IsCurrentFormat() || entry->fileKind > kUsHospitals ||
      s.files[entry->fileKind] == nullptr || s.cityOffsetTable == nullptr) {
    return;
  }
  direct_ = true;
  limit_ = entry->cityCount < s.cityOffsetTableLength ? entry->cityCount : s.cityOffsetTableLength;
  file_ = s.files[entry->fileKind].get();
  map_ = platform::MappedBytes(file_, &mapSize_);
  listOffset_ = entry->cityTableOffset;
  // The held offsets; a table not yet copied is left so when the whole list
  // lies in the file's map (CurrentOffset reads each from there).
  if (s.cityOffsetTableCountry == s.currentCountry &&
      (!s.cityOffsetTable.stale() || listOffset_ < 0 || limit_ <= 0 ||
       platform::Lend(file_, listOffset_, 4 * static_cast<std::size_t>(limit_)) == nullptr)) {
    table_ = s.cityOffsetTable.get();
  }
}

std::int32_t CityProbe::CurrentOffset(int index) const {
  if (table_ != nullptr) return table_[index];
  if (listOffset_ < 0) return 0;
  const std::int64_t at = listOffset_ + 4 * static_cast<std::int64_t>(index);
  if (const unsigned char* lent = Lent(at, 4)) return LoadI32(lent);
  unsigned char bytes[4];
  if (platform::ReadAt(file_, listOffset_ + 4 * static_cast<std::int64_t>(index), bytes, sizeof bytes) != sizeof bytes) {
    return 0;
  }
  return LoadI32(bytes);
}

int CityProbe::Read(int index) {
  if (direct_) {
    if (index < 0 || index >= limit_) return Unreadable();
    // Kept as read, also when the record cannot be read (see offset()).
    const std::int32_t offset = CurrentOffset(index);
    if (offset <= 0) {
      Unreadable();
      offset_ = offset;
      return -3;
    }
    const int result = ReadCurrent(file_, offset);
    offset_ = offset;
    return result;
  }
  CityPlace place;
  if (Locate(index, &place) != Reach::Ok) return Unreadable();
  if (place.personal != nullptr) {
    const int dupFlag = ReadCityName(index, copy_);
    name_ = copy_;
    county_ = 0;
    flag_ = 0;
    return dupFlag;
  }
  if (!IsCurrentFormat()) {
    if (!ReadNameAndCounty(place, copy_, &county_, &flag_)) return Unreadable();
    name_ = copy_;
    return flag_;
  }
  return ReadCurrent(place.file, place.offset);
}

int CityProbe::ReadCurrent(platform::File* file, std::int64_t offset) {
  // The record where the file's map lends it (its length byte first, then
  // the whole of it through the county), else a copy in raw_.
  const unsigned char* raw = nullptr;
  if (direct_ && file == file_) {
    // The probe's own map: the length byte, then the record through the county.
    if (const unsigned char* head = Lent(offset, 1)) raw = Lent(offset, 2 + head[0] + 3);
  }
  if (raw == nullptr) {
    CityPlace place;
    place.file = file;
    place.offset = offset;
    raw = CurrentRecord(place, 3, raw_);
  }
  if (raw == nullptr) return Unreadable();
  const std::size_t length = raw[0];
  if (length < kCityNameSize && raw[1 + length] == 0) {
    // Stored with its NUL and short enough: the name as it lies.
    name_ = reinterpret_cast<const char*>(raw + 1);
  } else {
    const std::size_t keep = length < kCityNameSize - 1 ? length : kCityNameSize - 1;
    std::size_t i = 0;
    for (; i < keep && raw[1 + i] != 0; ++i) copy_[i] = static_cast<char>(raw[1 + i]);
    copy_[i] = '\0';
    name_ = copy_;
  }
  county_ = LoadI16(raw + 2 + length + 1);
  flag_ = raw[2 + length] & 3;
  return flag_;
}

// Reads the record again by index (one positioned read) rather than
// relying on where an earlier read left the file; 0 and 0 when it cannot
// be read. Personal places always answer county 0 and dupFlag 0.
void ReadCountyAndFlag(int index, int* county, int* dupFlag) {
  *county = 0;
  *dupFlag = 0;
  CityPlace place;
  if (Locate(index, &place) != Reach::Ok || place.personal != nullptr) return;
  char name[kCityNameSize];
  int c = 0;
  int f = 0;
  if (ReadNameAndCounty(place, name, &c, &f)) {
    *county = c;
    *dupFlag = f;
  }
}

bool ReadCityFields(int index, std::int32_t* fields) {
  for (int i = 0; i < 6; ++i) fields[i] = 0;
  CityPlace place;
  if (Locate(index, &place) != Reach::Ok) return false;
  bool ok = true;
  if (place.personal != nullptr) {
    PersonalFields(*place.personal, fields);
  } else {
    ok = IsCurrentFormat() ? ReadCurrentFields(place, fields) : ReadLegacyFields(place, fields);
  }
  // A position off the globe is a damaged field like any other: the record
  // cannot be read, and no answer negates or converts such a value.
  constexpr std::int32_t kLatitudeLimit = 90 * 3600, kLongitudeLimit = 180 * 3600;
  if (ok && (fields[1] < -kLatitudeLimit || fields[1] > kLatitudeLimit || fields[2] < -kLongitudeLimit ||
             fields[2] > kLongitudeLimit)) {
    ok = false;
  }
  if (!ok) {
    for (int i = 0; i < 6; ++i) fields[i] = 0;
    return false;
  }
  fields[5] = State().currentCountry;
  return true;
}

}  // namespace xel

using xel::State;

// cityCount of the selected entry; -1 when none is selected.
int XELATLAS_CALL GetCityCount() {
  const xel::CountryEntry* entry = xel::SelectedCountry();
  return entry == nullptr ? -1 : entry->cityCount;
}

// dupFlag 0-3 of city `index` with its name in name (64 bytes) and, for
// dupFlag 1, the marker after it; -1 no selection, -2 index out of range,
// -3 city file not open or record unreadable; name empty on failure.
int XELATLAS_CALL GetCityAtIndexA(char* name, int index, const char* marker) {
  if (name != nullptr) name[0] = '\0';
  const xel::CountryEntry* entry = xel::SelectedCountry();
  if (entry == nullptr) return -1;
  if (index < 0 || index >= entry->cityCount) return -2;
  char city[xel::kCityNameSize];
  const int dupFlag = xel::ReadCityName(index, city);
  if (dupFlag < 0) return -3;
  if (name == nullptr) return dupFlag;
  xel::CopyText(name, xel::kCityNameSize, city);
  // The name buffer holds 64 bytes: a marker that would pass them is cut so
  // that name, marker and NUL fit.
  if (dupFlag == 1 && marker != nullptr) xel::AppendText(name, xel::kCityNameSize, marker);
  return dupFlag;
}

// 0 with the six CityFields of city `index` in fields; -1 no selection, -2
// index out of range, -3 when the city file is not open or the record
// cannot be read. fields is untouched on failure.
int XELATLAS_CALL GetDataFields(int index, int* fields) {
  const xel::CountryEntry* entry = xel::SelectedCountry();
  if (entry == nullptr) return -1;
  if (index < 0 || index >= entry->cityCount || fields == nullptr) return -2;
  std::int32_t values[6];
  if (!xel::ReadCityFields(index, values)) return -3;
  for (int i = 0; i < 6; ++i) fields[i] = values[i];
  return 0;
}
