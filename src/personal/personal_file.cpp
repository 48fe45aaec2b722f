// The personal atlas file: loading it at SetPaths and rewriting it after
// every change, in the current ("xelpa.dat") or legacy ("PSLATL.BIN") format.
#include <cstdio>
#include <cstring>

#include "common/le_reader.h"
#include "common/paths.h"
#include "common/text.h"
#include "personal/personal_atlas.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"

namespace xel {
namespace {

using RecordArray = std::unique_ptr<std::unique_ptr<PersonalRecord>[]>;

void StoreI16(unsigned char* p, std::int32_t v) {
  std::uint32_t u = static_cast<std::uint32_t>(v);
  p[0] = static_cast<unsigned char>(u);
  p[1] = static_cast<unsigned char>(u >> 8);
}

void StoreI32(unsigned char* p, std::int32_t v) {
  std::uint32_t u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

// Builds directory + '\' (when missing) + the file name of the active
// format into out; false when the path does not fit.
bool BuildPersonalPath(const char* directory, char* out) {
  const char* fileName = IsCurrentFormat() ? kPersonalFileCurrent : kPersonalFileLegacy;
  std::size_t dirLen = BoundedLength(directory, kPathSize);
  std::size_t nameLen = std::strlen(fileName);
  bool slash = dirLen > 0 && directory[dirLen - 1] != '\\';
  std::size_t total = dirLen + (slash ? 1 : 0) + nameLen;
  out[0] = '\0';
  if (total + 1 > kPathSize) return false;
  std::memcpy(out, directory, dirLen);
  if (slash) out[dirLen] = '\\';
  std::memcpy(out + dirLen + (slash ? 1 : 0), fileName, nameLen);
  out[total] = '\0';
  return true;
}

// Decodes one 36-byte legacy record.
void DecodeLegacyRecord(const unsigned char* b, PersonalRecord* r) {
  std::memcpy(r->name, b, kLegacyPersonalNameWidth);
  r->name[kLegacyPersonalNameWidth] = '\0';
  // A NUL inside the field ends the name; trailing blanks are padding.
  TrimTrailingBlanks(r->name);
  std::int32_t word24 = LoadI16(b + 24);
  r->dupFlag = static_cast<std::int8_t>((word24 / 1000) & 3);
  r->county = word24 % 1000;
  r->latitude = LoadI16(b + 26) * 60;
  r->longitude = LoadI16(b + 28) * 60;
  r->timeTableCode = LoadI16(b + 30);
  r->zone = LoadI16(b + 32);
  std::int32_t seconds = LoadI16(b + 34);
  if (seconds != legacy_format::kNoSeconds) {
    r->latitude += seconds / 100;
    r->longitude += seconds % 100;
  }
}

// Encodes one record in the 36-byte legacy layout.
void EncodeLegacyRecord(const PersonalRecord& r, unsigned char* b) {
  std::size_t len = BoundedLength(r.name, kLegacyPersonalNameWidth);
  std::memset(b, ' ', kLegacyPersonalNameWidth);
  std::memcpy(b, r.name, len);
  StoreI16(b + 24, r.dupFlag * 1000 + r.county);
  StoreI16(b + 26, r.latitude / 60);
  StoreI16(b + 28, r.longitude / 60);
  StoreI16(b + 30, r.timeTableCode);
  StoreI16(b + 32, r.zone);
  StoreI16(b + 34, (r.latitude % 60) * 100 + r.longitude % 60);
}

// Encodes one current-format record into b (at least 78 bytes); returns its length.
std::size_t EncodeCurrentRecord(const PersonalRecord& r, unsigned char* b) {
  std::size_t len = BoundedLength(r.name, kPersonalNameMax);
  b[0] = static_cast<unsigned char>(len);
  std::memcpy(b + 1, r.name, len);
  b[1 + len] = 0;
  b[2 + len] = static_cast<unsigned char>(r.dupFlag);
  StoreI16(b + 3 + len, r.county);
  StoreI32(b + 5 + len, r.latitude);
  StoreI32(b + 9 + len, r.longitude);
  StoreI16(b + 13 + len, r.timeTableCode);
  StoreI16(b + 15 + len, r.zone);
  return len + kCurrentPersonalRecordMinSize;
}

// Reads the whole 36-byte records of a legacy file into records; returns
// how many were read. A file of more places than the atlas can hold is
// refused (*refused set) rather than cut, so no rewrite can drop its tail.
int ReadLegacyRecords(platform::File* f, std::int64_t size, RecordArray* records, bool* refused) {
  std::int64_t n = size / kLegacyPersonalRecordSize;
  if (n > kMaxPersonalPlaces) {
    *refused = true;
    return 0;
  }
  records->reset(new (std::nothrow) std::unique_ptr<PersonalRecord>[n]);
  if (*records == nullptr) {
    *refused = true;
    return 0;
  }
  int loaded = 0;
  unsigned char b[kLegacyPersonalRecordSize];
  for (std::int64_t i = 0; i < n; ++i) {
    if (!ReadBytes(f, b, sizeof b)) break;
    std::unique_ptr<PersonalRecord> r(new (std::nothrow) PersonalRecord{});
    if (r == nullptr) {
      *refused = true;
      return 0;
    }
    DecodeLegacyRecord(b, r.get());
    (*records)[loaded++] = std::move(r);
  }
  return loaded;
}

// Reads the records of a current file that lie whole inside it; a record
// whose offset or length points outside the file is left out, and a count
// larger than the file could hold is cut to what fits.
int ReadCurrentRecords(platform::File* f, std::int64_t size, RecordArray* records, bool* refused) {
  unsigned char header[kCurrentPersonalHeaderSize];
  std::int64_t n = 0;
  std::int64_t listOffset = 0;
  if (ReadBytes(f, header, sizeof header)) {
    n = LoadI16(header + 10);
    listOffset = LoadI32(header + 12);
  }
  if (n < 0 || listOffset < 0 || listOffset > size) {
    n = 0;
  } else if (n > (size - listOffset) / (4 + kCurrentPersonalRecordMinSize)) {
    // Every place takes its list slot and at least a minimal record.
    n = (size - listOffset) / (4 + kCurrentPersonalRecordMinSize);
  }
  records->reset(new (std::nothrow) std::unique_ptr<PersonalRecord>[n]);
  if (*records == nullptr) {
    *refused = true;
    return 0;
  }
  int loaded = 0;
  for (std::int64_t i = 0; i < n; ++i) {
    std::int32_t offset;
    if (!platform::Seek(f, listOffset + 4 * i) || !ReadI32(f, &offset)) break;
    if (offset < 0 || offset > size - kCurrentPersonalRecordMinSize) continue;
    std::uint8_t len;
    if (!platform::Seek(f, offset) || !ReadU8(f, &len)) continue;
    if (offset + len + kCurrentPersonalRecordMinSize > size) continue;
    std::unique_ptr<PersonalRecord> r(new (std::nothrow) PersonalRecord{});
    if (r == nullptr) {
      *refused = true;
      return 0;
    }
    // The name is cut to the record's 60 bytes; the position still moves
    // past the whole stored name.
    char stored[256 + 1];
    unsigned char rest[15];
    if (!ReadBytes(f, stored, static_cast<std::size_t>(len) + 1) || !ReadBytes(f, rest, sizeof rest)) continue;
    std::size_t keep = len < kPersonalNameMax ? len : kPersonalNameMax;
    std::memcpy(r->name, stored, keep);
    r->name[keep] = '\0';
    r->dupFlag = static_cast<std::int8_t>(rest[0]);
    r->county = LoadI16(rest + 1);
    r->latitude = LoadI32(rest + 3);
    r->longitude = LoadI32(rest + 7);
    r->timeTableCode = LoadI16(rest + 11);
    r->zone = LoadI16(rest + 13);
    (*records)[loaded++] = std::move(r);
  }
  return loaded;
}

bool WriteCurrentFile(platform::File* f, const std::unique_ptr<PersonalRecord>* records, int count, int skip,
                      int written) {
  unsigned char header[kCurrentPersonalHeaderSize];
  FormatPersonalHeader(State().formatVersion, platform::GetLocalDateTime(), reinterpret_cast<char*>(header));
  StoreI16(header + 10, written);
  StoreI32(header + 12, kCurrentPersonalHeaderSize);
  if (!platform::Write(f, header, sizeof header)) return false;

  std::int32_t offset = kCurrentPersonalHeaderSize + 4 * written;
  for (int i = 0; i < count; ++i) {
    if (i == skip) continue;
    unsigned char b[4];
    StoreI32(b, offset);
    if (!platform::Write(f, b, sizeof b)) return false;
    offset += static_cast<std::int32_t>(BoundedLength(records[i]->name, kPersonalNameMax) + kCurrentPersonalRecordMinSize);
  }
  for (int i = 0; i < count; ++i) {
    if (i == skip) continue;
    unsigned char b[kPersonalNameMax + kCurrentPersonalRecordMinSize];
    std::size_t len = EncodeCurrentRecord(*records[i], b);
    if (!platform::Write(f, b, len)) return false;
  }
  return true;
}

bool WriteLegacyFile(platform::File* f, const std::unique_ptr<PersonalRecord>* records, int count, int skip) {
  for (int i = 0; i < count; ++i) {
    if (i == skip) continue;
    unsigned char b[kLegacyPersonalRecordSize];
    EncodeLegacyRecord(*records[i], b);
    if (!platform::Write(f, b, sizeof b)) return false;
  }
  return true;
}

}  // namespace

void FormatPersonalHeader(int formatVersion, const platform::LocalDateTime& date, char* out) {
  char text[64];
  int n = std::snprintf(text, sizeof text, "%2d%02d%02d%4d", formatVersion, date.month, date.day, date.year);
  if (n < 0) n = 0;
  // Out-of-range values could make the text longer; the header keeps the
  // first 10 characters and pads a shorter text with blanks.
  for (int i = 0; i < kPersonalHeaderTextSize; ++i) {
    out[i] = i < n && i < static_cast<int>(sizeof text) - 1 ? text[i] : ' ';
  }
}

void AppendPersonalEntry(int cityCount) {
  ZezuvState& s = State();
  CountryEntry& e = s.countries[s.countryCount];
  std::memset(&e, 0, sizeof e);
  CopyText(e.name, sizeof e.name, kPersonalEntryName);
  CopyText(e.abbrev, sizeof e.abbrev, kPersonalEntryAbbrev);
  e.fileKind = kPersonalAtlas;
  e.cityCount = cityCount;
  e.firstCounty = 1;
  e.lastCounty = 0;
  ++s.countryCount;
}

// A directory text too long for the path, a file that exists but cannot be
// read, a legacy file of more than 32767 places, or memory too short for
// the records leave personalPath empty: no personal atlas is loaded and no
// later change may overwrite that file (adds then answer -1). A full
// catalogue (350 entries) leaves the file unloaded but personalPath set;
// adds then answer -2, as there is no room for the entry.
void LoadPersonalZezuv(const char* directory) {
  ZezuvState& s = State();
  if (PersonalEntry() != nullptr) --s.countryCount;
  s.personalRecords.reset();
  s.personalPath[0] = '\0';
  if (directory == nullptr) directory = "";

  char path[kPathSize];
  if (!BuildPersonalPath(directory, path)) return;
  platform::FileHandle file(platform::OpenForRead(path));
  if (file == nullptr) {
    if (!platform::FindFile(path, nullptr)) CopyText(s.personalPath, sizeof s.personalPath, path);
    return;
  }
  if (s.countryCount >= kMaxCountries) {
    CopyText(s.personalPath, sizeof s.personalPath, path);
    return;
  }
  std::int64_t size = platform::Size(file.get());
  if (size < 0) return;

  RecordArray records;
  bool refused = false;
  int count = IsCurrentFormat() ? ReadCurrentRecords(file.get(), size, &records, &refused)
                                : ReadLegacyRecords(file.get(), size, &records, &refused);
  if (refused) return;

  CopyText(s.personalPath, sizeof s.personalPath, path);
  s.personalRecords = std::move(records);
  AppendPersonalEntry(count);
}

int WritePersonalRecords(const std::unique_ptr<PersonalRecord>* records, int count, int skip) {
  ZezuvState& s = State();
  if (count < 0 || s.personalPath[0] == '\0') return -1;
  if (count > 0 && records == nullptr) return -1;
  for (int i = 0; i < count; ++i) {
    if (i != skip && records[i] == nullptr) return -1;
  }
  int written = skip >= 0 && skip < count ? count - 1 : count;
  if (written > kMaxPersonalPlaces) return -1;

  char tempPath[kPathSize + sizeof kPersonalTempSuffix];
  CopyText(tempPath, sizeof tempPath, s.personalPath);
  AppendText(tempPath, sizeof tempPath, kPersonalTempSuffix);

  platform::File* f = platform::OpenForWrite(tempPath);
  if (f == nullptr) return -1;
  bool ok = IsCurrentFormat() ? WriteCurrentFile(f, records, count, skip, written)
                              : WriteLegacyFile(f, records, count, skip);
  ok = platform::Flush(f) && ok;
  platform::Close(f);
  if (!ok || !platform::ReplaceFile(tempPath, s.personalPath)) {
    platform::RemoveFile(tempPath);
    return -1;
  }
  return written;
}

// A count outside 0 .. the number of loaded places is cut to that range.
int WritePersonalZezuv(int count) {
  CountryEntry* entry = PersonalEntry();
  int available = entry != nullptr ? entry->cityCount : 0;
  if (count < 0) count = 0;
  if (count > available) count = available;
  return WritePersonalRecords(State().personalRecords.get(), count, -1);
}

}  // namespace xel
