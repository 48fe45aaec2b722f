// Loading a legacy-format data set: the index files name the catalogue
// entries and give their ranges of city records; hospital entries, alternate
// names, the four city files, the county ranges and the county table follow,
// and the legacy time tables come last.
#include <climits>
#include <cstdint>
#include <cstring>

#include "cities/collation.h"
#include "common/le_reader.h"
#include "common/paths.h"
#include "common/text.h"
#include "formats/legacy_format.h"
#include "loaders/loaders.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "timezones/time_tables.h"

namespace xel {
namespace {

// Characters of a text line kept before its line feed; the rest of a longer
// line is dropped (the line is cut, it does not run on into a next line).
using legacy_format::kMaxLineLength;
using legacy_format::kIndexRecordSize;
using legacy_format::kUsHospitalRecordSize;
using legacy_format::kInternationalHospitalRecordSize;
using legacy_format::kCountyRecordSize;
constexpr std::int64_t kMaxOffset = 2147483647;

struct Line {
  char text[kMaxLineLength + 1];
  int length;
};

// Working values of one load.
struct Marks {
  int prEntry = -1;
  int canadaEntry = -1;
  int englandEntry = -1;
};

platform::File* OpenTextFile(const char* directory, const char* name) {
  char path[kPathSize];
  if (!JoinPath(path, directory, name)) return nullptr;
  return platform::OpenTextForRead(path);
}

// Reads the next line of a text-mode file, without its line feed. Returns
// false at the end of the file, also for a last line that has no line feed.
bool ReadLine(platform::File* file, Line* line) {
  line->length = 0;
  for (;;) {
    unsigned char c;
    if (platform::Read(file, &c, 1) != 1) {
      line->text[line->length] = '\0';
      return false;
    }
    if (c == '\n') break;
    if (line->length < kMaxLineLength) line->text[line->length++] = static_cast<char>(c);
  }
  line->text[line->length] = '\0';
  return true;
}

// Character at a column, or NUL beyond the end of the line.
char At(const Line& line, int column) { return column >= 0 && column < line.length ? line.text[column] : '\0'; }

// Copies columns first..last (inclusive) of the line into out (outSize bytes,
// always terminated); a column beyond the line ends the text.
void TakeColumns(const Line& line, int first, int last, char* out, std::size_t outSize) {
  std::size_t n = 0;
  for (int c = first; c <= last && c < line.length && n + 1 < outSize; ++c) out[n++] = line.text[c];
  out[n] = '\0';
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Reads a decimal integer from text at *pos as "%d" does (leading white
// space, an optional sign, digits). False when there is no number or it
// does not fit in 32 bits; *pos then is of no further use.
bool ParseInt(const char* text, int* pos, std::int32_t* value) {
  int p = *pos;
  while (IsSpace(text[p])) ++p;
  bool negative = false;
  if (text[p] == '+' || text[p] == '-') negative = text[p++] == '-';
  if (text[p] < '0' || text[p] > '9') return false;
  std::int64_t v = 0;
  while (text[p] >= '0' && text[p] <= '9') {
    v = v * 10 + (text[p++] - '0');
    if (v > kMaxOffset + 1) return false;
  }
  if (negative) v = -v;
  if (v > kMaxOffset || v < -kMaxOffset - 1) return false;
  *value = static_cast<std::int32_t>(v);
  *pos = p;
  return true;
}

// Two integers read as "%d %d" from a column of the line. False unless both are there.
bool ParsePair(const Line& line, int column, std::int32_t* first, std::int32_t* last) {
  if (column > line.length) return false;
  int pos = column;
  return ParseInt(line.text, &pos, first) && ParseInt(line.text, &pos, last);
}

// Appends a catalogue entry with the record range first..last of its city
// file. A range that is negative, runs backwards by more than one record or
// whose byte offsets do not fit in 32 bits leaves the entry without cities.
// False when the catalogue is full (nothing appended).
bool AppendEntry(const char* name, const char* abbrev, FileKind kind, std::int32_t first, std::int32_t last) {
  ZezuvState& s = State();
  if (s.countryCount >= kMaxCountries) return false;
  CountryEntry& e = s.countries[s.countryCount];
  std::memset(&e, 0, sizeof e);
  CopyText(e.name, sizeof e.name, name);
  CopyText(e.abbrev, sizeof e.abbrev, abbrev);
  e.fileKind = kind;
  std::int64_t size = legacy_format::kCityRecordSize[kind];
  std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
  if (first >= 0 && count >= 0 && (static_cast<std::int64_t>(first) + count) * size <= kMaxOffset) {
    e.cityTableOffset = static_cast<std::int32_t>(first * size);
    e.cityCount = static_cast<std::int32_t>(count);
  }
  e.firstCounty = 1;
  e.lastCounty = 0;
  ++s.countryCount;
  return true;
}

bool AppendAlternate(const char* name, const char* abbrev, int country) {
  ZezuvState& s = State();
  if (s.alternateCount >= kMaxAlternates) return false;
  AlternateEntry& a = s.alternates[s.alternateCount];
  CopyText(a.name, sizeof a.name, name);
  CopyText(a.abbrev, sizeof a.abbrev, abbrev);
  a.countryIndex = static_cast<std::uint16_t>(country);
  ++s.alternateCount;
  return true;
}

// US entries from "usandx.txt" and "usandx.bin". The list ends with the
// shorter of the two files.
void LoadUsEntries(const char* directory, Marks* marks) {
  platform::FileHandle text(OpenTextFile(directory, legacy_format::kUsIndexText));
  platform::FileHandle binary(OpenDataFile(directory, legacy_format::kUsIndexBinary));
  if (!text || !binary) return;
  ZezuvState& s = State();
  Line line;
  while (s.countryCount < kMaxCountries && ReadLine(text.get(), &line)) {
    char abbrev[3];
    char name[19];
    TakeColumns(line, 0, 1, abbrev, sizeof abbrev);
    TakeColumns(line, 6, 23, name, sizeof name);
    TrimTrailingBlanks(name);
    const char* shown = std::strcmp(abbrev, "DC") == 0 ? "District of Columbia" : name;
    unsigned char record[kIndexRecordSize];
    if (!ReadBytes(binary.get(), record, sizeof record)) break;
    int index = s.countryCount;
    AppendEntry(shown, abbrev, kUsFile, LoadI32(record + legacy_format::kIndexRangeAt), LoadI32(record + legacy_format::kIndexRangeAt + 4));
    if (std::strcmp(abbrev, "PR") == 0) marks->prEntry = index;
  }
}

// "Bahamas, The" becomes "The Bahamas": the text two characters after the
// comma, a blank and the text before the comma. When nothing stands there
// (a comma at the end), the name is the text before the comma. Returns
// false when the line is to be dropped (the name begins with K or I).
bool ApplyCommaRule(char* name, std::size_t size) {
  char* comma = std::strchr(name, ',');
  if (comma == nullptr) return true;
  if (name[0] == 'K' || name[0] == 'I') return false;
  std::size_t before = static_cast<std::size_t>(comma - name);
  std::size_t length = std::strlen(name);
  const char* tail = before + 2 <= length ? name + before + 2 : "";
  char rebuilt[kCountryNameSize];
  rebuilt[0] = '\0';
  if (*tail != '\0') {
    CopyText(rebuilt, sizeof rebuilt, tail);
    AppendText(rebuilt, sizeof rebuilt, " ");
  }
  std::size_t used = std::strlen(rebuilt);
  for (std::size_t i = 0; i < before && used + 1 < sizeof rebuilt; ++i) rebuilt[used++] = name[i];
  rebuilt[used] = '\0';
  CopyText(name, size, rebuilt);
  return true;
}

void ApplyNameFixUp(const char* abbrev, char* name, std::size_t size) {
  static constexpr struct {
    const char* abbrev;
    const char* name;
  } kFixUps[] = {
      {"CAR", "Central African Republic"}, {"DR", "Dominican Republic"},   {"NANT", "Netherlands Antilles"},
      {"PITT", "Pacific Islands Trust Terr."}, {"STPM", "St Pierre & Miquelon"}, {"SGEO", "South Georgia Island"},
      {"UAE", "United Arab Emirates"},
  };
  for (const auto& f : kFixUps) {
    if (std::strcmp(abbrev, f.abbrev) == 0) {
      CopyText(name, size, f.name);
      return;
    }
  }
}

// International entries and the alternate names of "intndx.txt", with their
// ranges from "intndx.bin". A line without a record number at column 41 is
// not an entry and is skipped; a record number outside "intndx.bin" leaves
// the entry without cities.
void LoadInternationalEntries(const char* directory, Marks* marks) {
  platform::FileHandle text(OpenTextFile(directory, legacy_format::kInternationalIndexText));
  platform::FileHandle binary(OpenDataFile(directory, legacy_format::kInternationalIndexBinary));
  if (!text || !binary) return;
  ZezuvState& s = State();
  std::int64_t binarySize = platform::Size(binary.get());
  Line line;
  while (ReadLine(text.get(), &line)) {
    if (At(line, 0) == '-') continue;
    int c = 7;
    while (c < line.length && line.text[c] == ' ') ++c;
    char firstChar = At(line, c);
    if (firstChar == '"' && At(line, c + 2) == ' ') continue;
    if (firstChar >= '0' && firstChar <= '9') break;

    char abbrev[kAbbrevSize];
    TakeColumns(line, 0, 5, abbrev, sizeof abbrev);
    TrimTrailingBlanks(abbrev);
    if (std::strcmp(abbrev, "PR") == 0 && marks->prEntry >= 0) continue;
    if (std::strncmp(abbrev, "UK", 2) == 0) continue;

    char name[kCountryNameSize];
    TakeColumns(line, 7, 23, name, 18);
    TrimTrailingBlanks(name);

    if (At(line, 8) == '"') {
      if (marks->canadaEntry >= 0) {
        char alternate[kCountryNameSize];
        TakeColumns(line, 10, 23, alternate, 15);
        TrimTrailingBlanks(alternate);
        AppendAlternate(alternate, abbrev, marks->canadaEntry);
      }
      continue;
    }

    if (!ApplyCommaRule(name, sizeof name)) continue;
    ApplyNameFixUp(abbrev, name, sizeof name);

    std::int32_t recordNumber;
    int pos = legacy_format::kRecordNumberColumn;
    if (line.length < pos || !ParseInt(line.text, &pos, &recordNumber)) continue;
    std::int32_t first = 0;
    std::int32_t last = -1;
    std::int64_t end = static_cast<std::int64_t>(recordNumber) * kIndexRecordSize;
    unsigned char range[8];
    if (recordNumber >= 1 && end <= binarySize && platform::Seek(binary.get(), end - 8) &&
        ReadBytes(binary.get(), range, sizeof range)) {
      first = LoadI32(range);
      last = LoadI32(range + 4);
    }

    int index = s.countryCount;
    if (!AppendEntry(name, abbrev, kInternationalFile, first, last)) continue;
    if (std::strcmp(name, "Canada") == 0) marks->canadaEntry = index;
    if (std::strcmp(name, "England") == 0) marks->englandEntry = index;
    if (std::strcmp(name, "Mexico") == 0) s.mexicoCountry = index;
  }
}

// One hospital entry per US entry, from "uhospndx.bin"; the list ends early
// when the file does.
void LoadUsHospitalEntries(const char* directory) {
  platform::FileHandle binary(OpenDataFile(directory, legacy_format::kUsHospitalIndex));
  if (!binary) return;
  ZezuvState& s = State();
  for (int i = 0; i < s.usCountryCount; ++i) {
    unsigned char record[kUsHospitalRecordSize];
    if (!ReadBytes(binary.get(), record, sizeof record)) break;
    char name[kCountryNameSize];
    char abbrev[kAbbrevSize];
    CopyText(name, sizeof name, s.countries[i].name);
    AppendText(name, sizeof name, " Hospitals");
    CopyText(abbrev, sizeof abbrev, s.countries[i].abbrev);
    AppendText(abbrev, sizeof abbrev, "HOSP");
    if (!AppendEntry(name, abbrev, kUsHospitals, LoadI32(record), LoadI32(record + 4))) break;
  }
}

void LoadInternationalHospitalEntries(const char* directory) {
  static constexpr struct {
    const char* name;
    const char* abbrev;
  } kEntries[] = {{"Guam Hospitals", "GUAMHO"}, {"Pacific Islands Trust Terr. Hospitals", "PITTHO"}};
  platform::FileHandle binary(OpenDataFile(directory, legacy_format::kInternationalHospitalIndex));
  if (!binary) return;
  for (const auto& entry : kEntries) {
    unsigned char record[kInternationalHospitalRecordSize];
    if (!ReadBytes(binary.get(), record, sizeof record)) break;
    if (!AppendEntry(entry.name, entry.abbrev, kInternationalHospitals, LoadI32(record + 2), LoadI32(record + 6))) {
      break;
    }
  }
}

// Opens the four city files. An entry whose records reach beyond its open
// city file is left without cities, so that no record is read past the file.
void OpenCityFiles(const char* directory) {
  static constexpr int kOpenOrder[4] = {kUsFile, kInternationalFile, kUsHospitals, kInternationalHospitals};
  ZezuvState& s = State();
  for (int kind : kOpenOrder) s.files[kind].reset(OpenDataFile(directory, legacy_format::kCityFileName[kind]));
  for (int i = 0; i < s.countryCount; ++i) {
    CountryEntry& e = s.countries[i];
    if (e.fileKind > kUsHospitals || !s.files[e.fileKind]) continue;
    std::int64_t fileSize = platform::Size(s.files[e.fileKind].get());
    std::int64_t end =
        static_cast<std::int64_t>(e.cityTableOffset) + static_cast<std::int64_t>(e.cityCount) * legacy_format::kCityRecordSize[e.fileKind];
    if (fileSize < 0 || end > fileSize) {
      e.cityTableOffset = 0;
      e.cityCount = 0;
    }
  }
}

// Sets an entry's county range from the 1-based numbers of a range file.
void SetCountyRange(CountryEntry* e, std::int32_t first, std::int32_t last) {
  if (first == INT32_MIN || last == INT32_MIN) return;
  e->firstCounty = first - 1;
  e->lastCounty = last - 1;
}

void LoadCountyRanges(const char* directory) {
  ZezuvState& s = State();
  for (int i = 0; i < s.countryCount; ++i) {
    s.countries[i].firstCounty = 1;
    s.countries[i].lastCounty = 0;
  }
  Line line;
  if (platform::FileHandle us{OpenTextFile(directory, legacy_format::kUsCountyText)}) {
    for (int i = 0; i < s.usCountryCount && ReadLine(us.get(), &line); ++i) {
      std::int32_t first, last;
      if (ParsePair(line, 1, &first, &last)) SetCountyRange(&s.countries[i], first, last);
    }
  }
  if (platform::FileHandle international{OpenTextFile(directory, legacy_format::kInternationalCountyText)}) {
    while (ReadLine(international.get(), &line)) {
      std::int32_t first, last;
      if (!ParsePair(line, 1, &first, &last)) continue;
      char abbrev[kAbbrevSize];
      TakeColumns(line, 12, 17, abbrev, sizeof abbrev);
      TrimTrailingBlanks(abbrev);
      for (int i = s.usCountryCount; i < s.countryCount; ++i) {
        if (std::strcmp(s.countries[i].abbrev, abbrev) == 0) {
          SetCountyRange(&s.countries[i], first, last);
          break;
        }
      }
    }
  }
}

// Reads "county.bin" whole into countyTable; a missing file or a failed
// allocation leaves it empty.
void LoadCountyTable(const char* directory) {
  ZezuvState& s = State();
  platform::FileHandle file(OpenDataFile(directory, legacy_format::kCountyFile));
  if (!file) return;
  std::int64_t size = platform::Size(file.get());
  if (size <= 0 || size > kMaxOffset) return;
  std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[static_cast<std::size_t>(size)]);
  if (!block) return;
  std::size_t read = platform::Read(file.get(), block.get(), static_cast<std::size_t>(size));
  s.countyTable = std::move(block);
  s.countyTableSize = static_cast<std::int32_t>(read);
}

// A county range that does not lie within the county table is dropped: the
// entry keeps no counties (firstCounty 1, lastCounty 0) rather than naming
// records that are not there. An empty range takes the same form.
void CheckCountyRanges() {
  ZezuvState& s = State();
  std::int32_t records = s.countyTable ? s.countyTableSize / kCountyRecordSize : 0;
  for (int i = 0; i < s.countryCount; ++i) {
    CountryEntry& e = s.countries[i];
    if (e.firstCounty > e.lastCounty || e.firstCounty < 0 || e.lastCounty >= records) {
      e.firstCounty = 1;
      e.lastCounty = 0;
    }
  }
}

// Allocates cityOffsetTable, zeroed, for the largest country of the set.
void AllocateCityOffsetTable() {
  ZezuvState& s = State();
  std::int32_t largest = 0;
  for (int i = 0; i < s.countryCount; ++i) {
    if (s.countries[i].fileKind <= kUsHospitals && s.countries[i].cityCount > largest) {
      largest = s.countries[i].cityCount;
    }
  }
  std::size_t length = largest > 0 ? static_cast<std::size_t>(largest) : 1;
  s.cityOffsetTable.reset(new (std::nothrow) std::int32_t[length]());
  s.cityOffsetTableLength = s.cityOffsetTable ? largest : 0;
}

}  // namespace

// Catalogue entries beyond 350, alternates beyond 350 and lines beyond 103
// characters are left out; every record number and range is checked against
// its file before it is used.
void LoadLegacyZezuv(const char* directory) {
  ZezuvState& s = State();
  if (directory == nullptr) directory = "";
  CopyText(s.revisionDate, sizeof s.revisionDate, legacy_format::kRevision);
  s.mexicoCountry = -1;
  s.alternateCount = 0;
  s.foldTable = oemFoldTable;
  // The catalogue and the offset table are refilled: what was derived from them goes.
  s.catalogueIndex.reset();
  s.catalogueIndexSize = 0;
  s.cityOffsetTableCountry = -1;
  Marks marks;

  LoadUsEntries(directory, &marks);
  s.usCountryCount = s.countryCount;
  LoadInternationalEntries(directory, &marks);
  LoadUsHospitalEntries(directory);
  LoadInternationalHospitalEntries(directory);
  if (s.countryCount == 0) return;

  if (marks.englandEntry >= 0) {
    AppendAlternate("Britain", "BR", marks.englandEntry);
    AppendAlternate("Great Britain", "GB", marks.englandEntry);
    AppendAlternate("United Kingdom", "UK", marks.englandEntry);
  }

  OpenCityFiles(directory);
  LoadCountyRanges(directory);
  LoadCountyTable(directory);
  CheckCountyRanges();
  LoadLegacyTimeTables(directory);
  AllocateCityOffsetTable();
}

}  // namespace xel
