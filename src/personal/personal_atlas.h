// The personal atlas: the host's own places, in memory and in their file.
#pragma once

#include <cstdint>
#include <memory>

#include "formats/personal_format.h"
#include "platform/platform.h"
#include "state/zezuv_state.h"

namespace xel {

inline constexpr int kPersonalNameMax = 60;        // bytes of a personal place name
inline constexpr char kPersonalEntryName[] = "Personal Zezuv";
inline constexpr char kPersonalEntryAbbrev[] = "Prsnl";

// Loads the personal atlas file of a directory text and appends its
// catalogue entry; sets personalPath even when the file does not exist.
void LoadPersonalZezuv(const char* directory);

// Writes records 0 .. count - 1 to personalPath in the active format.
// Returns count, or -1 when the file cannot be written (the old file then
// stays as it was).
int WritePersonalZezuv(int count);

// Writes `count` records of `records`, leaving out the one at index `skip`
// (-1: none), to personalPath in the active format through a temporary file
// that replaces the old one only once complete. Returns the number of
// records written, or -1 with the old file unchanged.
int WritePersonalRecords(const std::unique_ptr<PersonalRecord>* records, int count, int skip);

// Appends the personal-atlas entry holding cityCount places as the last
// catalogue entry; the caller has checked that there is room.
void AppendPersonalEntry(int cityCount);

// Fills out with the 10 header characters of a current file written on
// `date` by a data set of version `formatVersion` (not terminated).
void FormatPersonalHeader(int formatVersion, const platform::LocalDateTime& date, char* out);

}  // namespace xel
