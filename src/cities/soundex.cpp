// The soundex search: lists the places of a country whose names sound like
// a given name, several searches at once, each kept in a SoundexSession.
#include "cities/soundex.h"

#include <bitset>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "catalogue/catalogue.h"
#include "cities/city_records.h"
#include "cities/collation.h"
#include "common/le_reader.h"
#include "common/text.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace xel {
namespace {

// Results of the soundex functions.
enum SoundexResult : short {
  kSoundexFound = 1,
  kSoundexNone = -1,
  kSoundexNoCountry = -2,
  kSoundexNoPersonalAtlas = -3,
  kSoundexNoDataSet = -5,
  kSoundexNoSession = -6,
};

// One digit per letter A to Z.
constexpr char kSoundexDigits[] = "01230120022455012623010202";

// SoundexFirstCityA's work buffer: the text is cut to 103 bytes.
constexpr std::size_t kSoundexTextSize = 104;
constexpr int kMaxSoundexId = 32767;

// Legacy city records by FileKind 0-3: record size and name width.
constexpr int kLegacyRecordSize[4] = {36, 34, 70, 72};
constexpr int kLegacyNameLength[4] = {24, 24, 60, 60};

unsigned char Fold(char c) {
  const unsigned char* table = State().foldTable != nullptr ? State().foldTable : ansiFoldTable;
  return table[static_cast<unsigned char>(c)];
}

bool SameCode(const char* a, const char* b) { return std::memcmp(a, b, 4) == 0; }

// One city record read straight from its file, for the sequential scan.
struct ScannedRecord {
  char name[kCityNameSize];
  int county;          // county number, mod 1000
  std::int64_t next;   // file offset of the record that follows
};

// Reads the record of a city file of FileKind kind at offset; false on a
// short read, on a current-format length byte of 0 or 128 and above, or when
// the following record would lie beyond the reach of a 32-bit offset.
bool ReadRecordAt(platform::File* f, int kind, std::int64_t offset, ScannedRecord* out) {
  out->name[0] = '\0';
  if (f == nullptr || kind < 0 || kind > 3 || offset < 0) return false;
  // One positioned read for most records: a current record is its length
  // byte, the name with its NUL, the flags byte and the county.
  constexpr std::size_t kFirstRead = 64;
  unsigned char rec[2 + 127 + 3];
  char raw[256];
  if (IsCurrentFormat()) {
    std::size_t got = platform::ReadAt(f, offset, rec, kFirstRead);
    if (got < 1) return false;
    const std::size_t length = rec[0];
    if (length == 0 || length >= 128) return false;
    const std::size_t need = 2 + length + 3;
    if (got < need && got == kFirstRead) {
      got += platform::ReadAt(f, offset + kFirstRead, rec + kFirstRead, need - kFirstRead);
    }
    if (got < need) return false;
    for (std::size_t i = 0; i < length; ++i) raw[i] = static_cast<char>(rec[1 + i]);
    raw[length < kCityNameSize ? length : kCityNameSize - 1] = '\0';
    out->county = LoadI16(rec + 2 + length + 1) % 1000;
    out->next = offset + static_cast<std::int64_t>(length) + 17;
  } else {
    const std::size_t width = static_cast<std::size_t>(kLegacyNameLength[kind]);
    if (platform::ReadAt(f, offset, rec, width + 2) != width + 2) return false;
    for (std::size_t i = 0; i < width; ++i) raw[i] = static_cast<char>(rec[i]);
    raw[width] = '\0';
    TrimTrailingBlanks(raw);
    out->county = LoadI16(rec + width) % 1000;
    out->next = offset + kLegacyRecordSize[kind];
  }
  CopyText(out->name, sizeof out->name, raw);
  return out->next <= INT32_MAX;
}

// The id for a new search: one more than the newest open search's, 1 for an
// empty list. When that would pass 32767 or is still held (after such a
// wrap), the smallest id not held by an open search; -1 when all are held.
int NextSoundexId() {
  const SoundexSession* last = nullptr;
  for (const SoundexSession* p = State().soundexSessions; p != nullptr; p = p->next) last = p;
  int candidate = last == nullptr ? 1 : last->id + 1;
  std::bitset<kMaxSoundexId + 1> held;
  for (const SoundexSession* p = State().soundexSessions; p != nullptr; p = p->next) {
    if (p->id > 0) held.set(static_cast<std::size_t>(p->id));
  }
  if (candidate >= 1 && candidate <= kMaxSoundexId && !held.test(static_cast<std::size_t>(candidate))) {
    return candidate;
  }
  for (int id = 1; id <= kMaxSoundexId; ++id) {
    if (!held.test(static_cast<std::size_t>(id))) return id;
  }
  return -1;
}

void AppendSession(SoundexSession* session) {
  SoundexSession** tail = &State().soundexSessions;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = session;
}

SoundexSession* FindSession(short id) {
  for (SoundexSession* p = State().soundexSessions; p != nullptr; p = p->next) {
    if (p->id == id) return p;
  }
  return nullptr;
}

bool PersonalAtlasLoaded() {
  const ZezuvState& s = State();
  return s.countryCount > 0 && s.countries[s.countryCount - 1].fileKind == kPersonalAtlas;
}

// Name of personal place i, or null when there is none.
const char* PersonalName(int i) {
  const ZezuvState& s = State();
  if (s.personalRecords == nullptr || i < 0 || s.countryCount <= 0 ||
      i >= s.countries[s.countryCount - 1].cityCount || s.personalRecords[i] == nullptr) {
    return nullptr;
  }
  return s.personalRecords[i]->name;
}

// Finds the first city of the selected country whose code matches the
// session's: a binary search on the first letter, then a scan of that
// letter's run. The match's index, or -1.
int FirstMatch(const SoundexSession& session, char* name) {
  const signed char first = static_cast<signed char>(session.code[0]);
  int lo = 0;
  int hi = State().countries[State().currentCountry].cityCount - 1;
  int mid = 0;
  bool found = false;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2;
    if (ReadCityName(mid, name) < 0) return -1;
    const signed char letter = static_cast<signed char>(Fold(name[0]));
    if (first == letter) {
      found = true;
      break;
    }
    if (first < letter) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (!found) return -1;
  int start = mid;
  while (start - 1 >= lo && ReadCityName(start - 1, name) >= 0 &&
         static_cast<signed char>(Fold(name[0])) == first) {
    --start;
  }
  char code[5];
  for (int i = start; i <= hi; ++i) {
    if (ReadCityName(i, name) < 0) return -1;
    SoundexCode(name, code);
    if (SameCode(code, session.code)) return i;
  }
  return -1;
}

}  // namespace

void SoundexCode(const char* name, char code[5]) {
  code[0] = static_cast<char>(Fold(name[0]));
  int k = 1;
  char last = '\0';
  if (name[0] != '\0') {
    for (const char* p = name + 1; *p != '\0' && k < 4; ++p) {
      const unsigned char f = Fold(*p);
      if (f < 'A' || f > 'Z') continue;
      const char digit = kSoundexDigits[f - 'A'];
      if (digit != '0' && digit != last) {
        code[k++] = digit;
        last = digit;
      }
    }
  }
  while (k < 4) code[k++] = '0';
  code[4] = '\0';
}

}  // namespace xel

using namespace xel;

// Opens a search for the places that sound like the city part of
// "city | country" (a bare name searches the personal atlas) and selects that
// country: the new search's id with the first match in city and its county's
// name in county; -1 (no match or no memory; nothing stays open), -2 (unknown
// country), -3 (no bar and no personal atlas) or -5 (no data set). After -1
// and -2 city holds the searched city part, county stays empty. The text is
// cut to 103 bytes and the city part to 63.
//
// A null output is served by a scratch buffer of this call.
short SoundexFirstCityA(const char* text, char* city, char* county) {
  char cityScratch[kCityNameSize];
  char countyScratch[kCityNameSize];
  if (text == nullptr) text = "";
  if (city == nullptr) city = cityScratch;
  if (county == nullptr) county = countyScratch;
  ZezuvState& s = State();
  city[0] = '\0';
  county[0] = '\0';
  if (s.countryCount <= 0) return kSoundexNoDataSet;

  char work[kSoundexTextSize];
  CopyText(work, sizeof work, text);
  TrimTrailingBlanks(work);
  char* bar = std::strchr(work, '|');
  if (bar != nullptr) {
    *bar = '\0';
    TrimTrailingBlanks(work);
    CopyText(city, kCityNameSize, work);
    const char* countryPart = bar + 1;
    while (*countryPart == ' ') ++countryPart;
    char countryText[kCityNameSize];
    CopyText(countryText, sizeof countryText, countryPart);
    if (SetCountryByNameA(countryText) < 0) return kSoundexNoCountry;
  } else {
    if (!PersonalAtlasLoaded()) return kSoundexNoPersonalAtlas;
    s.currentCountry = s.countryCount - 1;
    CopyText(city, kCityNameSize, work);
  }

  const int id = NextSoundexId();
  std::unique_ptr<SoundexSession> session(new (std::nothrow) SoundexSession{});
  if (id < 0 || session == nullptr) return kSoundexNone;
  session->id = static_cast<std::int16_t>(id);
  SoundexCode(city, session->code);
  session->country = s.currentCountry;
  session->next = nullptr;

  char name[kCityNameSize];
  const int m = FirstMatch(*session, name);
  const CountryEntry& entry = s.countries[s.currentCountry];
  if (m < 0) return kSoundexNone;
  if (entry.fileKind == kPersonalAtlas) {
    session->resumePosition = m + 1;
  } else {
    ScannedRecord record;
    if (entry.fileKind > 3 || m >= s.cityOffsetTableLength ||
        !ReadRecordAt(s.files[entry.fileKind].get(), entry.fileKind, s.cityOffsetTable[m], &record)) {
      return kSoundexNone;
    }
    session->resumePosition = static_cast<std::int32_t>(record.next);
    county[0] = '\0';
    if (GetCountyNameFromNumberA(county, record.county) < 0) county[0] = '\0';
  }
  session->resumeIndex = m + 1;
  CopyText(city, kCityNameSize, name);
  AppendSession(session.release());
  return static_cast<short>(id);
}

// The next place of search `id` that sounds alike: 1 with its name in city and
// its county's name in county; -1 when the search has no further match (it
// stays open, and answers -1 again); -6 when no open search has that id.
// Outputs are empty unless 1 is returned; the selection is not changed.
short SoundexNextCityA(short id, char* city, char* county) {
  char cityScratch[kCityNameSize];
  char countyScratch[kCityNameSize];
  if (city == nullptr) city = cityScratch;
  if (county == nullptr) county = countyScratch;
  ZezuvState& s = State();
  city[0] = '\0';
  county[0] = '\0';
  SoundexSession* session = FindSession(id);
  if (session == nullptr) return kSoundexNoSession;
  if (session->country < 0 || session->country >= s.countryCount) return kSoundexNone;
  const CountryEntry& entry = s.countries[session->country];
  char code[5];

  if (entry.fileKind == kPersonalAtlas) {
    for (int i = session->resumePosition < 0 ? 0 : session->resumePosition; i < entry.cityCount; ++i) {
      const char* name = PersonalName(i);
      if (name == nullptr) return kSoundexNone;
      SoundexCode(name, code);
      if (SameCode(code, session->code)) {
        CopyText(city, kCityNameSize, name);
        session->resumePosition = i + 1;
        session->resumeIndex = i + 1;
        return kSoundexFound;
      }
    }
    return kSoundexNone;
  }

  // City file: records follow one another in the file from the saved offset;
  // the saved city index keeps the scan within the search's country.
  if (entry.fileKind > 3) return kSoundexNone;
  platform::File* file = s.files[entry.fileKind].get();
  std::int64_t position = session->resumePosition;
  ScannedRecord record;
  for (int index = session->resumeIndex; index < entry.cityCount; ++index) {
    if (!ReadRecordAt(file, entry.fileKind, position, &record)) return kSoundexNone;
    if (Fold(record.name[0]) != static_cast<unsigned char>(session->code[0])) return kSoundexNone;
    SoundexCode(record.name, code);
    if (SameCode(code, session->code)) {
      session->resumePosition = static_cast<std::int32_t>(record.next);
      session->resumeIndex = index + 1;
      CopyText(city, kCityNameSize, record.name);
      if (GetCountyNameForCountry(session->country, record.county, county) < 0) county[0] = '\0';
      return kSoundexFound;
    }
    position = record.next;
  }
  return kSoundexNone;
}

// Ends search `id` and frees its session: 1, or -1 when no open search has
// that id.
short SoundexClose(short id) {
  for (SoundexSession** link = &State().soundexSessions; *link != nullptr; link = &(*link)->next) {
    if ((*link)->id == id) {
      SoundexSession* gone = *link;
      *link = gone->next;
      delete gone;
      return kSoundexFound;
    }
  }
  return kSoundexNone;
}
