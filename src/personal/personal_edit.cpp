// Adding and deleting personal places. Every change takes effect in memory
// first and is then written to the file, merged under the writers' lock with
// whatever other processes wrote since (personal_sync.cpp). When the write
// fails (-1) the memory keeps the change and the file stays as it was: no
// place is lost either way, and the host can go on using the changed places
// for the rest of the session (the next successful change writes them all).
#include <cstring>

#include "common/text.h"
#include "personal/personal_atlas.h"
#include "state/zezuv_state.h"
#include "xelatlas.h"

namespace xel {
namespace {

// Removes place `index` of the loaded personal atlas, then writes the
// change. Returns the file's new number of places, or -1 when the file
// cannot be written (the place is gone from memory all the same); -2, with
// nothing changed, when memory runs out.
int RemovePersonalPlace(CountryEntry* entry, int index) {
  ZezuvState& s = State();
  if (!ReservePendingPersonalChange()) return -2;
  PendingPersonalChange change{false, *s.personalRecords[index]};
  int count = entry->cityCount;
  for (int i = index; i + 1 < count; ++i) s.personalRecords[i] = std::move(s.personalRecords[i + 1]);
  s.personalRecords[count - 1].reset();
  entry->cityCount = count - 1;
  return CommitPersonalChange(change);
}

}  // namespace
}  // namespace xel

using namespace xel;

// Names longer than 60 bytes are cut to 60. Answers the number of places the
// file holds after the add (other processes' places included), or -1 when the file cannot
// be written (also when no personal file path is known: no data set, or a
// directory too long for a path), the place then being held in memory only;
// -2, with nothing changed, when memory runs out, when fields is null, when
// the catalogue has no room for the personal entry, or when the atlas
// already holds the most places its file can count.
int AddToPersonalA(const char* name, const int* fields) {
  ZezuvState& s = State();
  if (fields == nullptr) return -2;
  CountryEntry* entry = PersonalEntry();
  int count = entry != nullptr ? entry->cityCount : 0;
  if (entry == nullptr && s.countryCount >= kMaxCountries) return -2;
  if (count >= kMaxPersonalPlaces) return -2;

  std::unique_ptr<PersonalRecord> record(new (std::nothrow) PersonalRecord{});
  std::unique_ptr<std::unique_ptr<PersonalRecord>[]> places(new (std::nothrow)
                                                                std::unique_ptr<PersonalRecord>[count + 1]);
  if (record == nullptr || places == nullptr || !ReservePendingPersonalChange()) return -2;

  CopyText(record->name, sizeof record->name, name != nullptr ? name : "");
  record->dupFlag = static_cast<std::int8_t>((fields[0] / 1000) & 3);
  record->county = fields[0] % 1000;
  record->latitude = fields[1];
  record->longitude = fields[2];
  record->timeTableCode = fields[3];
  record->zone = fields[4];

  PendingPersonalChange change{true, *record};
  auto& old = s.personalRecords;
  int at = PersonalInsertionPoint(old.get(), count, record->name);
  for (int i = 0; i < at; ++i) places[i] = std::move(old[i]);
  places[at] = std::move(record);
  for (int i = at; i < count; ++i) places[i + 1] = std::move(old[i]);

  s.personalRecords = std::move(places);
  if (entry != nullptr) {
    entry->cityCount = count + 1;
  } else {
    AppendPersonalEntry(1);
  }
  return CommitPersonalChange(change);
}

int DeleteFromPersonalByIndex(int index) {
  CountryEntry* entry = PersonalEntry();
  if (entry == nullptr || index < 0 || index >= entry->cityCount) return -2;
  return RemovePersonalPlace(entry, index);
}

// The whole given name is compared: a name longer than any stored name (60
// bytes) matches nothing, even when its first 60 bytes equal a stored name.
int DeleteFromPersonalByNameA(const char* name) {
  CountryEntry* entry = PersonalEntry();
  if (entry == nullptr) return -2;
  const char* key = name != nullptr ? name : "";
  ZezuvState& s = State();
  for (int i = 0; i < entry->cityCount; ++i) {
    if (EqualsAsciiNoCase(key, s.personalRecords[i]->name)) return RemovePersonalPlace(entry, i);
  }
  return -3;
}
