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
#include "common/file_window.h"
#include "common/le_reader.h"
#include "common/text.h"
#include "formats/legacy_format.h"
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

using legacy_format::kCityNameLength;
using legacy_format::kCityRecordSize;

// The fold table of the loaded data set (the ANSI table when none is loaded).
const unsigned char* FoldTable() {
  const unsigned char* table = State().foldTable;
  return table != nullptr ? table : ansiFoldTable;
}

unsigned char Fold(char c) { return FoldTable()[static_cast<unsigned char>(c)]; }

// The sound code's digits of name[1 ..] fed one at a time, as SoundexCode
// makes them.
class CodeDigits {
 public:
  CodeDigits(const unsigned char* fold, const char* name, std::size_t length)
      : fold_(fold), p_(name), end_(name + length) {
    if (p_ < end_ && *p_ != '\0') ++p_;  // the first letter is the code's own
    else p_ = end_;
  }
  // The next digit, or '0' once the name is used up.
  char Next() {
    for (; p_ < end_ && *p_ != '\0'; ++p_) {
      const unsigned char f = fold_[static_cast<unsigned char>(*p_)];
      if (f < 'A' || f > 'Z') continue;
      const char digit = kSoundexDigits[f - 'A'];
      if (digit != '0' && digit != last_) {
        last_ = digit;
        ++p_;
        return digit;
      }
    }
    p_ = end_;
    return '0';
  }

 private:
  const unsigned char* fold_;
  const char* p_;
  const char* end_;
  char last_ = '\0';
};

// True when the first `length` bytes of name (ending early at a NUL) have
// the sound code `code`; the same answer as comparing SoundexCode's, but
// most names fail at their first or second digit.
bool SoundsLike(const unsigned char* fold, const char* name, std::size_t length, const char code[5]) {
  const unsigned char first = length > 0 ? fold[static_cast<unsigned char>(name[0])] : fold[0];
  if (static_cast<char>(first) != code[0]) return false;
  CodeDigits digits(fold, name, length);
  for (int k = 1; k < 4; ++k) {
    if (digits.Next() != code[k]) return false;
  }
  return true;
}

bool SameCode(const char* a, const char* b) { return std::memcmp(a, b, 4) == 0; }

// The city records of a file read in order through a window of the file
// (one positioned read per window instead of one per record).
class RecordScanner {
 public:
  RecordScanner(platform::File* file, int kind) : kind_(kind), window_(file) {}

  // The record at offset: its name (at most 63 bytes, not terminated: see
  // nameLength), county number mod 1000 and the offset of the record that
  // follows. False on a short file, on a current-format length byte of 0 or
  // 128 and above, or when the following record would lie beyond the reach
  // of a 32-bit offset.
  bool Read(std::int64_t offset) {
    nameLength_ = 0;
    if (window_.file() == nullptr || kind_ < 0 || kind_ > 3 || offset < 0) return false;
    if (IsCurrentFormat()) {
      const unsigned char* head = window_.Bytes(offset, 1);
      if (head == nullptr) return false;
      const std::size_t length = head[0];
      if (length == 0 || length >= 128) return false;
      const unsigned char* rec = window_.Bytes(offset, 2 + length + 3);
      if (rec == nullptr) return false;
      name_ = reinterpret_cast<const char*>(rec + 1);
      // The name ends at the first NUL within these bytes: the sound code
      // stops there too, and CopyName finds it.
      nameLength_ = length < kCityNameSize ? length : kCityNameSize - 1;
      county_ = LoadI16(rec + 2 + length + 1) % 1000;
      next_ = offset + static_cast<std::int64_t>(length) + 17;
    } else {
      const std::size_t width = static_cast<std::size_t>(kCityNameLength[kind_]);
      const unsigned char* rec = window_.Bytes(offset, width + 2);
      if (rec == nullptr) return false;
      name_ = reinterpret_cast<const char*>(rec);
      while (nameLength_ < width && name_[nameLength_] != '\0') ++nameLength_;
      while (nameLength_ > 0 && name_[nameLength_ - 1] == ' ') --nameLength_;
      county_ = LoadI16(rec + width) % 1000;
      next_ = offset + kCityRecordSize[kind_];
    }
    return next_ <= INT32_MAX;
  }

  // The name of the record read last and the bytes it may take (it ends
  // early at a NUL).
  const char* name() const { return name_; }
  std::size_t nameLength() const { return nameLength_; }
  int county() const { return county_; }
  std::int64_t next() const { return next_; }

  // Copies the name into a 64-byte buffer.
  void CopyName(char* out) const {
    std::size_t i = 0;
    for (; i < nameLength_ && name_[i] != '\0'; ++i) out[i] = name_[i];
    out[i] = '\0';
  }

 private:
  int kind_;
  FileWindow<2048> window_;  // holds the longest record (145 bytes) many times
  const char* name_ = "";
  std::size_t nameLength_ = 0;
  int county_ = 0;
  std::int64_t next_ = 0;
};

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
  CityNameReader reader;
  while (lo <= hi) {
    mid = lo + (hi - lo) / 2;
    if (reader.Read(mid, name) < 0) return -1;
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
  while (start - 1 >= lo && reader.Read(start - 1, name) >= 0 &&
         static_cast<signed char>(Fold(name[0])) == first) {
    --start;
  }
  const unsigned char* fold = FoldTable();
  for (int i = start; i <= hi; ++i) {
    if (reader.Read(i, name) < 0) return -1;
    if (SoundsLike(fold, name, std::strlen(name), session.code)) return i;
  }
  return -1;
}

}  // namespace

void SoundexCode(const char* name, char code[5]) {
  const unsigned char* fold = FoldTable();
  code[0] = static_cast<char>(fold[static_cast<unsigned char>(name[0])]);
  CodeDigits digits(fold, name, std::strlen(name));
  for (int k = 1; k < 4; ++k) code[k] = digits.Next();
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
    // Selected as SetCountryByNameA selects; the city offsets are read from
    // the file as the search needs them instead of copied whole.
    if (SelectCountryByNameForSearch(countryText) < 0) return kSoundexNoCountry;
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
    if (entry.fileKind > 3 || m >= s.cityOffsetTableLength) return kSoundexNone;
    RecordScanner record(s.files[entry.fileKind].get(), entry.fileKind);
    if (!record.Read(CityRecordOffset(entry, m))) return kSoundexNone;
    session->resumePosition = static_cast<std::int32_t>(record.next());
    county[0] = '\0';
    if (GetCountyNameFromNumberA(county, record.county()) < 0) county[0] = '\0';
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
  const unsigned char* fold = FoldTable();
  std::int64_t position = session->resumePosition;
  RecordScanner record(s.files[entry.fileKind].get(), entry.fileKind);
  for (int index = session->resumeIndex; index < entry.cityCount; ++index) {
    if (!record.Read(position)) return kSoundexNone;
    const char initial = record.nameLength() > 0 ? record.name()[0] : '\0';
    if (fold[static_cast<unsigned char>(initial)] != static_cast<unsigned char>(session->code[0])) {
      return kSoundexNone;
    }
    if (SoundsLike(fold, record.name(), record.nameLength(), session->code)) {
      session->resumePosition = static_cast<std::int32_t>(record.next());
      session->resumeIndex = index + 1;
      record.CopyName(city);
      if (GetCountyNameForCountry(session->country, record.county(), county) < 0) county[0] = '\0';
      return kSoundexFound;
    }
    position = record.next();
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
