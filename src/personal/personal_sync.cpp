// Several writers of one personal atlas file: each change is written under
// an exclusive lock that spans reading the file, merging this process's
// change into what is on disk, writing the result and renaming it in, so
// that no writer's places overwrite another's.
#include <cstring>

#include "cities/collation.h"
#include "common/paths.h"
#include "common/text.h"
#include "personal/personal_atlas.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"

namespace xel {
namespace {

// Replays one change onto records[0 .. *count) and, for a legacy file, the
// stored bytes beside them (null for a current file); both have room for an
// add. False when memory runs out for the added record.
bool ApplyChange(PersonalRecordArray& records, LegacyStoredRecord* stored, int* count,
                 const PendingPersonalChange& change) {
  if (change.added) {
    std::unique_ptr<PersonalRecord> record(new (std::nothrow) PersonalRecord(change.record));
    if (record == nullptr) return false;
    int at = PersonalInsertionPoint(records.get(), *count, record->name);
    for (int i = *count; i > at; --i) {
      records[i] = std::move(records[i - 1]);
      if (stored != nullptr) stored[i] = stored[i - 1];
    }
    records[at] = std::move(record);
    if (stored != nullptr) stored[at].present = false;
    ++*count;
    return true;
  }
  for (int i = 0; i < *count; ++i) {
    if (!SamePlaceInFile(change.record, *records[i], stored != nullptr ? &stored[i] : nullptr)) continue;
    for (int j = i; j + 1 < *count; ++j) {
      records[j] = std::move(records[j + 1]);
      if (stored != nullptr) stored[j] = stored[j + 1];
    }
    records[--*count].reset();
    break;
  }
  return true;
}

// The locked read, merge, write and rename; -1 when any step fails (the
// file then as it was, memory untouched).
int MergeIntoFile(const PendingPersonalChange& change) {
  ZezuvState& s = State();
  platform::FileLockHandle lock = LockPersonalFile();
  if (lock == nullptr) return -1;
  // A personal atlas file that is a link is never written: the rename would
  // replace the link, and writing through it would let whoever planted it
  // choose which file is overwritten.
  if (platform::IsSymbolicLink(s.personalPath)) return -1;
  RemoveStalePersonalTempFiles();

  int adds = change.added ? 1 : 0;
  for (int i = 0; i < s.personalPendingCount; ++i) adds += s.personalPending[i].added ? 1 : 0;
  PersonalRecordArray merged;
  LegacyStoredArray stored;
  int count = 0;
  if (!ReadPersonalFile(s.personalPath, adds, &merged, &count, &stored)) return -1;
  for (int i = 0; i < s.personalPendingCount; ++i) {
    if (!ApplyChange(merged, stored.get(), &count, s.personalPending[i])) return -1;
  }
  if (!ApplyChange(merged, stored.get(), &count, change)) return -1;
  if (WritePersonalRecords(merged.get(), count, -1, stored.get()) < 0) return -1;

  // The file now holds what memory had and what other writers added: it
  // becomes the memory's atlas, nothing pending any more.
  s.personalRecords = std::move(merged);
  s.personalPendingCount = 0;
  if (CountryEntry* entry = PersonalEntry()) entry->cityCount = count;
  return count;
}

}  // namespace

platform::FileLockHandle LockPersonalFile() {
  const char* path = State().personalPath;
  if (path[0] == '\0') return nullptr;
  char lockPath[kPathSize + sizeof kPersonalLockSuffix];
  CopyText(lockPath, sizeof lockPath, path);
  AppendText(lockPath, sizeof lockPath, kPersonalLockSuffix);
  return platform::FileLockHandle(platform::LockExclusive(lockPath, kPersonalLockWaitMilliseconds));
}

int PersonalInsertionPoint(const std::unique_ptr<PersonalRecord>* records, int count, const char* name) {
  int at = 0;
  while (at < count && CompareNames(name, records[at]->name) >= 0) ++at;
  return at;
}

// The room doubles, from 4; the count never passes what an int holds, as
// every pending add or delete is of a place memory holds.
bool ReservePendingPersonalChange() {
  ZezuvState& s = State();
  if (s.personalPendingCount < s.personalPendingRoom) return true;
  int room = s.personalPendingRoom > 0 ? s.personalPendingRoom * 2 : 4;
  std::unique_ptr<PendingPersonalChange[]> grown(new (std::nothrow) PendingPersonalChange[room]);
  if (grown == nullptr) return false;
  for (int i = 0; i < s.personalPendingCount; ++i) grown[i] = s.personalPending[i];
  s.personalPending = std::move(grown);
  s.personalPendingRoom = room;
  return true;
}

int CommitPersonalChange(const PendingPersonalChange& change) {
  ZezuvState& s = State();
  int result = s.personalPath[0] != '\0' ? MergeIntoFile(change) : -1;
  if (result < 0 && s.personalPendingCount < s.personalPendingRoom) {
    s.personalPending[s.personalPendingCount++] = change;
  }
  return result;
}

// A count outside 0 .. the number of loaded places is cut to that range.
// Once written, the file holds what the caller chose: nothing is pending.
int WritePersonalZezuv(int count) {
  ZezuvState& s = State();
  CountryEntry* entry = PersonalEntry();
  int available = entry != nullptr ? entry->cityCount : 0;
  if (count < 0) count = 0;
  if (count > available) count = available;
  platform::FileLockHandle lock = LockPersonalFile();
  if (lock == nullptr || platform::IsSymbolicLink(s.personalPath)) return -1;
  RemoveStalePersonalTempFiles();
  int written = WritePersonalRecords(s.personalRecords.get(), count, -1);
  if (written >= 0) s.personalPendingCount = 0;
  return written;
}

}  // namespace xel
