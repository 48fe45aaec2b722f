// County names and numbers of a catalogue entry: the legacy county table
// held in memory, or the county section of a current city file.
#include <cstdint>

#include "catalogue/catalogue.h"
#include "common/file_window.h"
#include "common/le_reader.h"
#include "common/text.h"
#include "formats/legacy_format.h"
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace xel {

namespace {

// Names of the Mexican states by county number 1-32 (Windows-1252); a
// legacy set shows these for its Mexico entry instead of the county table.
constexpr const char* mexicanStateNames[33] = {
    nullptr,
    "Aguascalientes",   "Baja California Norte", "Baja California Sur", "Campeche",
    "Chiapas",          "Chihuahua",             "Coahuila",            "Coalima",
    "District Federal", "Durango",               "Guanajuato",          "Guerrero",
    "Hidalgo",          "Jalisco",               "M\xE9xico",           "Michoac\xE1n",
    "Morelos",          "Nayarit",               "Nuevo Le\xF3n",       "Oaxaca",
    "Puebla",           "Queretaro",             "Quintana Roo",        "San Luis Potos\xED",
    "Sinaloa",          "Sonora",                "Tabasco",             "Tamaulipas",
    "Tlaxcala",         "Veracruz",              "Yucat\xE1n",          "Zacatecas",
};

// The state name of a number, or null outside 1-32; a Mexico record with
// such a number keeps its own name from the county table.
const char* MexicanStateName(int number) {
  return number >= 1 && number <= 32 ? mexicanStateNames[number] : nullptr;
}

// Fewer than two counties: the lookups by number and by name do not serve it.
bool TooFewForLookup(const CountryEntry& entry) { return entry.firstCounty >= entry.lastCounty; }

// One county as read from either format.
struct County {
  int number;
  char name[kCityNameSize];
};

// Walks the counties of one entry in order, in the format of the loaded set.
// Legacy records outside countyTable are absent (the walk skips those before
// it and ends at its end); a county section that ends early (short read)
// ends the walk.
class CountyCursor {
 public:
  CountyCursor(const CountryEntry& entry, bool isMexico)
      : entry_(entry), isMexico_(isMexico), position_(entry.firstCounty) {
    if (IsCurrentFormat()) {
      window_.SetFile(entry.fileKind < kPersonalAtlas ? State().files[entry.fileKind].get() : nullptr);
      offset_ = entry.countySectionOffset;
      ok_ = window_.file() != nullptr && offset_ >= 0;
    }
  }

  // Reads the next county into out; false at the end of the range or when
  // the county cannot be read.
  bool Next(County* out) {
    out->number = 0;
    out->name[0] = '\0';
    // Legacy positions before the table hold no record: the walk starts at 0.
    if (!IsCurrentFormat() && position_ < 0) position_ = 0;
    if (!ok_ || position_ > entry_.lastCounty) return false;
    ok_ = IsCurrentFormat() ? NextCurrent(out) : NextLegacy(out);
    if (ok_) ++position_;
    return ok_;
  }

  // File offset of the county Next reads next (current sets).
  std::int64_t NextOffset() const { return offset_; }

 private:
  // A county is its number, a length byte and the text with its stored NUL.
  // The name is cut to its buffer.
  bool NextCurrent(County* out) {
    const unsigned char* head = window_.Bytes(offset_, 3);
    const std::size_t need = head != nullptr ? 3 + static_cast<std::size_t>(head[2]) + 1 : 0;
    const unsigned char* raw = head != nullptr ? window_.Bytes(offset_, need) : nullptr;
    if (raw == nullptr) {
      out->name[0] = '\0';
      return false;
    }
    const std::size_t length = raw[2];
    const std::size_t keep = length < sizeof out->name - 1 ? length : sizeof out->name - 1;
    for (std::size_t i = 0; i < keep; ++i) out->name[i] = static_cast<char>(raw[3 + i]);
    out->name[keep] = '\0';
    out->number = LoadI16(raw);
    offset_ += static_cast<std::int64_t>(need);
    return true;
  }

  bool NextLegacy(County* out) {
    const ZezuvState& s = State();
    const std::int64_t start = static_cast<std::int64_t>(position_) * legacy_format::kCountyRecordSize;
    if (s.countyTable == nullptr || position_ < 0 || start + legacy_format::kCountyRecordSize > s.countyTableSize) {
      return false;
    }
    const unsigned char* record = s.countyTable.get() + start;
    out->number = LoadI16(record);
    const char* state = isMexico_ ? MexicanStateName(out->number) : nullptr;
    if (state != nullptr) {
      CopyText(out->name, sizeof out->name, state);
    } else {
      char field[legacy_format::kCountyNameWidth + 1];
      for (int i = 0; i < legacy_format::kCountyNameWidth; ++i) field[i] = static_cast<char>(record[2 + i]);
      field[legacy_format::kCountyNameWidth] = '\0';
      CopyText(out->name, sizeof out->name, field);
      TrimTrailingBlanks(out->name);
    }
    return true;
  }

  const CountryEntry& entry_;
  bool isMexico_;
  std::int64_t position_;
  std::int64_t offset_ = 0;  // next county of a current-format section
  FileWindow<512> window_;  // holds the longest county (259 bytes)
  bool ok_ = true;
};

// The legacy Mexico entry answers with the state names (the current format
// has no such rule).
bool UsesStateNames(int country) { return !IsCurrentFormat() && country == State().mexicoCountry; }

// ---- the county-name index of a current set ------------------------------

// Counties beyond this many in the whole set are not indexed (a damaged
// catalogue can claim 32767 per entry); lookups then walk the sections.
constexpr std::int64_t kMaxIndexedCounties = 1 << 17;

// FNV-1a of text with its ASCII letters folded, as EqualsAsciiNoCase folds.
std::uint32_t HashCountyName(const char* text) {
  std::uint32_t h = 2166136261u;
  for (; *text != '\0'; ++text) {
    unsigned char c = static_cast<unsigned char>(*text);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    h = (h ^ c) * 16777619u;
  }
  return h;
}

// The name of the current-format county whose record starts at offset, cut
// as the cursor cuts it; false when the file does not hold the record.
bool ReadCountyNameAt(platform::File* file, std::int64_t offset, char* name) {
  // Lent from the file's map where it can be (its header, then through the
  // name's last byte and the one after it), else copied.
  unsigned char copy[3 + 255 + 1];
  const unsigned char* raw = platform::Lend(file, offset, 3);
  if (raw != nullptr) raw = platform::Lend(file, offset, 3 + static_cast<std::size_t>(raw[2]) + 1);
  if (raw == nullptr) {
    const std::size_t got = platform::ReadAt(file, offset, copy, sizeof copy);
    if (got < 3 || got < 3 + static_cast<std::size_t>(copy[2]) + 1) return false;
    raw = copy;
  }
  const std::size_t length = raw[2];
  const std::size_t keep = length < kCityNameSize - 1 ? length : kCityNameSize - 1;
  for (std::size_t i = 0; i < keep; ++i) name[i] = static_cast<char>(raw[3 + i]);
  name[keep] = '\0';
  return true;
}

// True when the index can serve this entry: built from these same fields.
bool Indexable(const CountryEntry& entry) {
  return entry.fileKind < kPersonalAtlas && !TooFewForLookup(entry) && State().files[entry.fileKind] != nullptr &&
         entry.countySectionOffset >= 0;
}

// Puts one county into its entry's slots unless a county of an equal name
// (ASCII letters folded) came before it: only the first can ever match.
void IndexCounty(const CountyIndexRange& range, const County& county, std::int64_t recordOffset,
                 bool firstOfNumber, platform::File* file) {
  CountySlot* slots = State().countyIndex.get() + range.firstSlot;
  const std::uint32_t mask = static_cast<std::uint32_t>(range.slotCount) - 1;
  const std::uint32_t hash = HashCountyName(county.name);
  for (std::uint32_t at = hash & mask;; at = (at + 1) & mask) {
    CountySlot& slot = slots[at];
    if (slot.recordOffset < 0) {
      slot = {hash, static_cast<std::int32_t>(recordOffset), static_cast<std::int16_t>(county.number),
              static_cast<std::uint8_t>(firstOfNumber ? 1 : 0)};
      return;
    }
    char name[kCityNameSize];
    if (slot.hash == hash && ReadCountyNameAt(file, slot.recordOffset, name) &&
        EqualsAsciiNoCase(name, county.name)) {
      return;
    }
  }
}

// Walks every indexable entry's section twice: to size its slots (and the
// span of its numbers), then to fill them. The state stays -1 (walk every
// time) when memory is short or the set holds too many counties.
void BuildCountyIndex() {
  ZezuvState& s = State();
  s.countyIndex.reset();
  s.countyNumberIndex.reset();
  s.countyIndexRangeCount = 0;
  s.countyIndexState = -1;
  std::int64_t total = 0;
  std::int64_t numberTotal = 0;
  for (int i = 0; i < s.countryCount; ++i) {
    const CountryEntry& entry = s.countries[i];
    CountyIndexRange& range = s.countyIndexRanges[i];
    range = {static_cast<std::int32_t>(total), 0, entry.countySectionOffset, entry.firstCounty, entry.lastCounty,
             entry.fileKind, static_cast<std::int32_t>(numberTotal), 0, 0};
    if (!Indexable(entry)) continue;
    CountyCursor cursor(entry, false);
    County county;
    std::int64_t count = 0;
    int lowest = 0;
    int highest = 0;
    while (count <= kMaxIndexedCounties && cursor.Next(&county)) {
      if (count == 0 || county.number < lowest) lowest = county.number;
      if (count == 0 || county.number > highest) highest = county.number;
      ++count;
    }
    if (count == 0) continue;
    std::int32_t slots = 4;
    while (slots < 2 * count) slots *= 2;
    range.slotCount = slots;
    total += slots;
    if (total > 2 * kMaxIndexedCounties) return;
    // Numbers are indexed directly when they are about as many as the
    // counties (the normal 1..n); a sparse numbering is walked instead, so
    // that a damaged section cannot make the index large.
    const std::int64_t span = static_cast<std::int64_t>(highest) - lowest + 1;
    if (span <= 2 * count + 16) {
      range.numberBase = lowest;
      range.numberSlotCount = static_cast<std::int32_t>(span);
      numberTotal += span;
    }
  }
  s.countyIndex.reset(new (std::nothrow) CountySlot[static_cast<std::size_t>(total > 0 ? total : 1)]);
  s.countyNumberIndex.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(numberTotal > 0 ? numberTotal : 1)]);
  if (s.countyIndex == nullptr || s.countyNumberIndex == nullptr) {
    s.countyIndex.reset();
    s.countyNumberIndex.reset();
    return;
  }
  for (std::int64_t i = 0; i < total; ++i) s.countyIndex[i] = {0, -1, 0, 0};
  for (std::int64_t i = 0; i < numberTotal; ++i) s.countyNumberIndex[i] = -1;
  for (int i = 0; i < s.countryCount; ++i) {
    CountyIndexRange& range = s.countyIndexRanges[i];
    if (range.slotCount == 0) continue;
    const CountryEntry& entry = s.countries[i];
    CountyCursor cursor(entry, false);
    County county;
    bool walkedAny = false;
    int lowest = 0;
    int highest = 0;
    std::int32_t* numbers = s.countyNumberIndex.get() + range.numberFirstSlot;
    for (std::int64_t offset = cursor.NextOffset(); cursor.Next(&county); offset = cursor.NextOffset()) {
      // First of its number: no county walked before it has that number.
      const bool first = !walkedAny || county.number < lowest || county.number > highest;
      if (offset > INT32_MAX) {
        range.slotCount = 0;  // beyond what a slot holds: this entry is walked
        range.numberSlotCount = 0;
        break;
      }
      IndexCounty(range, county, offset, first, s.files[entry.fileKind].get());
      const std::int64_t at = static_cast<std::int64_t>(county.number) - range.numberBase;
      if (at >= 0 && at < range.numberSlotCount && numbers[at] < 0) numbers[at] = static_cast<std::int32_t>(offset);
      if (!walkedAny || county.number < lowest) lowest = county.number;
      if (!walkedAny || county.number > highest) highest = county.number;
      walkedAny = true;
    }
  }
  s.countyIndexRangeCount = s.countryCount;
  s.countyIndexState = 1;
}

// The index range of catalogue entry `country` when the index can serve it
// (a current set, the entry indexed and unchanged since); null otherwise.
// Builds the index on first use.
const CountyIndexRange* IndexedRange(int country) {
  ZezuvState& s = State();
  if (!IsCurrentFormat()) return nullptr;
  if (s.countyIndexState == 0) BuildCountyIndex();
  if (s.countyIndexState != 1 || country < 0 || country >= s.countyIndexRangeCount) return nullptr;
  const CountryEntry& entry = s.countries[country];
  const CountyIndexRange& range = s.countyIndexRanges[country];
  if (range.slotCount == 0 || range.fileKind != entry.fileKind ||
      range.countySectionOffset != entry.countySectionOffset || range.firstCounty != entry.firstCounty ||
      range.lastCounty != entry.lastCounty || !Indexable(entry)) {
    return nullptr;
  }
  return &range;
}

// Answers CountyNumberFromName for the selected entry from the index: true
// with *number the county's number or -2; false when the index cannot
// answer (a legacy set, an entry not indexed or changed since).
bool FindIndexedCounty(const char* name, char* numberName, bool* numberNameKnown, int* number) {
  ZezuvState& s = State();
  const CountyIndexRange* range = IndexedRange(s.currentCountry);
  if (range == nullptr) return false;
  const CountryEntry& entry = s.countries[s.currentCountry];
  platform::File* file = s.files[entry.fileKind].get();
  const CountySlot* slots = s.countyIndex.get() + range->firstSlot;
  const std::uint32_t mask = static_cast<std::uint32_t>(range->slotCount) - 1;
  const std::uint32_t hash = HashCountyName(name);
  for (std::uint32_t at = hash & mask; slots[at].recordOffset >= 0; at = (at + 1) & mask) {
    const CountySlot& slot = slots[at];
    char county[kCityNameSize];
    if (slot.hash != hash || !ReadCountyNameAt(file, slot.recordOffset, county) ||
        !EqualsAsciiNoCase(county, name)) {
      continue;
    }
    if (numberName != nullptr && numberNameKnown != nullptr && slot.firstOfNumber != 0) {
      CopyText(numberName, kCityNameSize, county);
      *numberNameKnown = true;
    }
    *number = slot.number;
    return true;
  }
  *number = -2;
  return true;
}

// Answers CountyNameFromNumber for entry `country` from the index: true
// with *result 1 (name written) or -2; false when the index cannot answer.
bool FindIndexedNumber(int country, int number, char* name, int* result) {
  const CountyIndexRange* range = IndexedRange(country);
  if (range == nullptr || range->numberSlotCount == 0) return false;
  const std::int64_t at = static_cast<std::int64_t>(number) - range->numberBase;
  if (at < 0 || at >= range->numberSlotCount) {
    *result = -2;
    return true;
  }
  const std::int32_t offset = State().countyNumberIndex[range->numberFirstSlot + at];
  if (offset < 0) {
    *result = -2;
    return true;
  }
  char county[kCityNameSize];
  platform::File* file = State().files[State().countries[country].fileKind].get();
  if (!ReadCountyNameAt(file, offset, county)) return false;
  if (name != nullptr) CopyText(name, kCityNameSize, county);
  *result = 1;
  return true;
}

int CountyNameFromNumber(int country, int number, char* name) {
  if (name != nullptr) name[0] = '\0';
  const ZezuvState& s = State();
  if (country < 0 || country >= s.countryCount) return -1;
  const CountryEntry& entry = s.countries[country];
  if (entry.fileKind == kPersonalAtlas || TooFewForLookup(entry)) return -3;
  int indexed = 0;
  if (FindIndexedNumber(country, number, name, &indexed)) return indexed;
  CountyCursor cursor(entry, UsesStateNames(country));
  County county;
  while (cursor.Next(&county)) {
    if (county.number == number) {
      if (name != nullptr) CopyText(name, kCityNameSize, county.name);
      return 1;
    }
  }
  return -2;
}

}  // namespace

int CountyNumberFromName(const char* name, char* numberName, bool* numberNameKnown) {
  if (numberNameKnown != nullptr) *numberNameKnown = false;
  const CountryEntry* entry = SelectedCountry();
  if (entry == nullptr) return -1;
  if (entry->fileKind == kPersonalAtlas || TooFewForLookup(*entry)) return -3;
  if (name == nullptr) return -2;
  int indexed = 0;
  if (FindIndexedCounty(name, numberName, numberNameKnown, &indexed)) return indexed;
  // The cursor gives the county table's own name; the state name is checked
  // beside it.
  const bool stateNames = UsesStateNames(State().currentCountry);
  CountyCursor cursor(*entry, false);
  County county;
  // Range of the numbers walked before the match: a number outside it is
  // met first at the match, so the walk by number would stop there too.
  bool walkedAny = false;
  int lowest = 0;
  int highest = 0;
  while (cursor.Next(&county)) {
    const char* state = stateNames ? MexicanStateName(county.number) : nullptr;
    if (EqualsAsciiNoCase(county.name, name) || (state != nullptr && EqualsAsciiNoCase(state, name))) {
      if (numberName != nullptr && numberNameKnown != nullptr &&
          (!walkedAny || county.number < lowest || county.number > highest)) {
        CopyText(numberName, kCityNameSize, state != nullptr ? state : county.name);
        *numberNameKnown = true;
      }
      return county.number;
    }
    if (!walkedAny || county.number < lowest) lowest = county.number;
    if (!walkedAny || county.number > highest) highest = county.number;
    walkedAny = true;
  }
  return -2;
}

int GetCountyNameForCountry(int country, int number, char* name) {
  return CountyNameFromNumber(country, number, name);
}

}  // namespace xel

using xel::State;

// lastCounty - firstCounty + 1 of the selected entry (never below 0); -1
// when none is selected.
short XELATLAS_CALL GetCountyCount() {
  const xel::CountryEntry* entry = xel::SelectedCountry();
  if (entry == nullptr) return -1;
  const std::int64_t count = static_cast<std::int64_t>(entry->lastCounty) - entry->firstCounty + 1;
  if (count < 0) return 0;
  return static_cast<short>(count > INT16_MAX ? INT16_MAX : count);
}

// Number of county `index` of the selected entry with its name written (64
// bytes at most); -1 no selection, -2 index out of range, the personal atlas
// or a county that cannot be read, -3 when the entry's city file is not open
// (current sets); name is empty on failure.
short XELATLAS_CALL GetCountyAtIndexA(char* name, int index) {
  if (name != nullptr) name[0] = '\0';
  const xel::CountryEntry* entry = xel::SelectedCountry();
  if (entry == nullptr) return -1;
  if (index < 0 || static_cast<std::int64_t>(entry->firstCounty) + index > entry->lastCounty ||
      entry->fileKind == xel::kPersonalAtlas) {
    return -2;
  }
  if (xel::IsCurrentFormat() && (entry->fileKind > xel::kUsHospitals || State().files[entry->fileKind] == nullptr)) {
    return -3;
  }
  const bool stateNames = xel::UsesStateNames(State().currentCountry);
  xel::County county;
  if (xel::IsCurrentFormat()) {
    // The section's entries vary in length: read up to the wanted one.
    xel::CountyCursor cursor(*entry, stateNames);
    for (int i = 0; i <= index; ++i) {
      if (!cursor.Next(&county)) return -2;
    }
  } else {
    // Legacy records are fixed-size: go straight to the wanted one.
    xel::CountryEntry one = *entry;
    one.firstCounty = entry->firstCounty + index;
    one.lastCounty = one.firstCounty;
    xel::CountyCursor cursor(one, stateNames);
    if (!cursor.Next(&county)) return -2;
  }
  if (name != nullptr) xel::CopyText(name, xel::kCityNameSize, county.name);
  return static_cast<short>(county.number);
}

// 1 with the name of county `number` of the selected entry written; -1 no
// selection, -2 no such county, -3 the personal atlas or fewer than two
// counties; name is empty on failure.
int XELATLAS_CALL GetCountyNameFromNumberA(char* name, int number) {
  return xel::CountyNameFromNumber(State().currentCountry, number, name);
}

// Number of the first county of the selected entry whose name equals name
// (ASCII letters folded; in a legacy Mexico entry the state name counts too);
// -1 no selection, -2 no such county, -3 the personal atlas or fewer than
// two counties.
int XELATLAS_CALL GetCountyNumberFromNameA(const char* name) {
  return xel::CountyNumberFromName(name, nullptr, nullptr);
}

namespace xel {

void VisitCountiesAtIndex(const std::function<void(short answer, const char* name)>& visit) {
  const CountryEntry* entry = SelectedCountry();
  const int count = GetCountyCount();
  char name[kCityNameSize];
  // The walk serves a current set's file entry whose file is open, where
  // GetCountyAtIndexA walks a cursor from the section's start; otherwise
  // (no selection, the personal atlas, a file not open, a legacy set's
  // fixed-size records) each index is asked on its own.
  const bool walk = entry != nullptr && IsCurrentFormat() && entry->fileKind != kPersonalAtlas &&
                    entry->fileKind <= kUsHospitals && State().files[entry->fileKind] != nullptr;
  if (!walk) {
    for (int i = 0; i < count; ++i) {
      const short answer = GetCountyAtIndexA(name, i);
      visit(answer, name);
    }
    return;
  }
  // Index i is the (i + 1)th county of the walk; once a county cannot be
  // read, GetCountyAtIndexA answers -2 for it and for every later index.
  CountyCursor cursor(*entry, UsesStateNames(State().currentCountry));
  County county;
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    ok = ok && cursor.Next(&county);
    if (!ok) {
      visit(-2, "");
      continue;
    }
    CopyText(name, kCityNameSize, county.name);
    visit(static_cast<short>(county.number), name);
  }
}

}  // namespace xel
