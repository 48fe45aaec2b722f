// The personal atlas: the host's own places, in memory and in their file.
#pragma once

#include <cstdint>
#include <memory>

#include "formats/personal_format.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"

namespace xel {

inline constexpr int kPersonalNameMax = 60;        // bytes of a personal place name
// How long a writer waits for another one to finish before it answers -1.
inline constexpr int kPersonalLockWaitMilliseconds = 10000;
inline constexpr char kPersonalEntryName[] = "Personal Zezuv";
inline constexpr char kPersonalEntryAbbrev[] = "Prsnl";

// Loads the personal atlas file of a directory text and appends its
// catalogue entry; sets personalPath even when the file does not exist.
void LoadPersonalZezuv(const char* directory);

using PersonalRecordArray = std::unique_ptr<std::unique_ptr<PersonalRecord>[]>;

// The bytes of a legacy record as its file holds them. Reading a legacy
// record and writing it again can change it (a place whose coordinates
// differ in sign loses its seconds' sign), so a rewrite copies the records
// it read from the file as they were, and only encodes the new ones.
struct LegacyStoredRecord {
  bool present;  // false: a record of memory, to be encoded
  unsigned char bytes[kLegacyPersonalRecordSize];
};
using LegacyStoredArray = std::unique_ptr<LegacyStoredRecord[]>;

// Writes records 0 .. count - 1 of memory to personalPath in the active
// format as they are, under the writers' lock, with no merge. Returns count,
// or -1 when the file cannot be written (the old file then stays as it was).
int WritePersonalZezuv(int count);

// Writes `count` records of `records`, leaving out the one at index `skip`
// (-1: none), to personalPath in the active format through a temporary file
// of its own, created new (never through a link), that replaces the old one
// only once complete. The caller holds the writers' lock. Returns the
// number of records written, or -1 with the old file unchanged and the
// temporary file removed. A legacy file takes record i from stored[i] when
// stored is not null and that record is present.
int WritePersonalRecords(const std::unique_ptr<PersonalRecord>* records, int count, int skip,
                         const LegacyStoredRecord* stored = nullptr);

// Reads the personal atlas file at path in the active format: true with
// its records in *records (an array of room for *count + extra) and their
// number in *count, also for a file that does not exist (no records).
// False when a file is there but cannot be read whole into memory (it cannot
// be opened, or is refused as LoadPersonalZezuv refuses it), or memory runs
// out. A legacy file also gives each record's bytes in *stored (same room).
bool ReadPersonalFile(const char* path, int extra, PersonalRecordArray* records, int* count,
                      LegacyStoredArray* stored);

// True when place a (of memory) is place b of the file, whose bytes are
// bStored when not null: the two are written alike in the active format (a
// legacy file keeps 24 bytes of a name and coarser coordinates, so places
// that differ only there are the same), or a is written as b is stored.
bool SamePlaceInFile(const PersonalRecord& a, const PersonalRecord& b, const LegacyStoredRecord* bStored);

// Removes the temporary files beside personalPath that writers left: every
// name of the temporary file pattern above. Called with the writers' lock
// held, when no writer can be between creating its temporary file and
// renaming it.
void RemoveStalePersonalTempFiles();

// Takes the writers' lock of personalPath; null when it cannot be had (no
// path, the lock file cannot be opened, or another writer kept it past
// kPersonalLockWaitMilliseconds).
platform::FileLockHandle LockPersonalFile();

// The place after every record of records[0 .. count) whose name sorts
// before or equal to name under CompareNames.
int PersonalInsertionPoint(const std::unique_ptr<PersonalRecord>* records, int count, const char* name);

// Makes room for one more pending change; false when memory runs out.
bool ReservePendingPersonalChange();

// Writes the change just made in memory to the file: under the writers'
// lock, re-reads the file, replays onto its content every change still
// pending and then this one (an add goes in at its place in collation
// order; a delete removes the first place that is the same in the file, or
// nothing when another process removed it already), writes the result and,
// once it has replaced the file, makes it the memory's atlas. Returns the
// new number of places in the file; -1 when the file cannot be written, the
// change then kept in memory and pending (room was reserved by
// ReservePendingPersonalChange).
int CommitPersonalChange(const PendingPersonalChange& change);

// Appends the personal-atlas entry holding cityCount places as the last
// catalogue entry; the caller has checked that there is room.
void AppendPersonalEntry(int cityCount);

// Fills out with the 10 header characters of a current file written on
// `date` by a data set of version `formatVersion` (not terminated).
void FormatPersonalHeader(int formatVersion, const platform::LocalDateTime& date, char* out);

}  // namespace xel
