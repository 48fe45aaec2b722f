// Adding and deleting personal places. Every change rewrites the file first
// and takes effect in memory only once the file holds it, so a failed write
// leaves both the file and the places as they were.
#include <cstring>

#include "cities/collation.h"
#include "common/text.h"
#include "personal/personal_atlas.h"
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace xel {
namespace {

// Removes place `index` of the loaded personal atlas, file first. Returns
// the new number of places, or -1 with nothing changed when the file
// cannot be written.
int RemovePersonalPlace(CountryEntry* entry, int index) {
  ZezuvState& s = State();
  int count = entry->cityCount;
  if (WritePersonalRecords(s.personalRecords.get(), count, index) < 0) return -1;
  for (int i = index; i + 1 < count; ++i) s.personalRecords[i] = std::move(s.personalRecords[i + 1]);
  s.personalRecords[count - 1].reset();
  entry->cityCount = count - 1;
  return count - 1;
}

}  // namespace
}  // namespace xel

using namespace xel;

// Names longer than 60 bytes are cut to 60. Answers -1 when the file cannot
// be written (also when no personal file path is known: no data set, or a
// directory too long for a path); -2 when memory runs out, when fields is
// null, when the catalogue has no room for the personal entry, or when the
// atlas already holds the most places its file can count. Nothing changes
// on any failure.
int AddToPersonalA(const char* name, const int* fields) {
  ZezuvState& s = State();
  if (fields == nullptr) return -2;
  if (s.personalPath[0] == '\0') return -1;
  CountryEntry* entry = PersonalEntry();
  int count = entry != nullptr ? entry->cityCount : 0;
  if (entry == nullptr && s.countryCount >= kMaxCountries) return -2;
  if (count >= kMaxPersonalPlaces) return -2;

  std::unique_ptr<PersonalRecord> record(new (std::nothrow) PersonalRecord{});
  std::unique_ptr<std::unique_ptr<PersonalRecord>[]> places(new (std::nothrow)
                                                                std::unique_ptr<PersonalRecord>[count + 1]);
  if (record == nullptr || places == nullptr) return -2;

  CopyText(record->name, sizeof record->name, name != nullptr ? name : "");
  record->dupFlag = static_cast<std::int8_t>((fields[0] / 1000) & 3);
  record->county = fields[0] % 1000;
  record->latitude = fields[1];
  record->longitude = fields[2];
  record->timeTableCode = fields[3];
  record->zone = fields[4];

  auto& old = s.personalRecords;
  int at = 0;
  while (at < count && CompareNames(record->name, old[at]->name) >= 0) ++at;
  for (int i = 0; i < at; ++i) places[i] = std::move(old[i]);
  places[at] = std::move(record);
  for (int i = at; i < count; ++i) places[i + 1] = std::move(old[i]);

  if (WritePersonalRecords(places.get(), count + 1, -1) < 0) {
    for (int i = 0; i < at; ++i) old[i] = std::move(places[i]);
    for (int i = at; i < count; ++i) old[i] = std::move(places[i + 1]);
    return -1;
  }

  s.personalRecords = std::move(places);
  if (entry != nullptr) {
    entry->cityCount = count + 1;
  } else {
    AppendPersonalEntry(1);
  }
  return count + 1;
}

int DeleteFromPersonalByIndex(int index) {
  CountryEntry* entry = PersonalEntry();
  if (entry == nullptr || index < 0 || index >= entry->cityCount) return -2;
  return RemovePersonalPlace(entry, index);
}

// The name is compared as AddToPersonalA stores it: cut to 60 bytes.
int DeleteFromPersonalByNameA(const char* name) {
  CountryEntry* entry = PersonalEntry();
  if (entry == nullptr) return -2;
  char key[kPersonalNameMax + 1];
  CopyText(key, sizeof key, name != nullptr ? name : "");
  ZezuvState& s = State();
  for (int i = 0; i < entry->cityCount; ++i) {
    if (EqualsAsciiNoCase(key, s.personalRecords[i]->name)) return RemovePersonalPlace(entry, i);
  }
  return -3;
}
