// The two clock side tables of a set (formats/clock_notes_format.h): the
// rules that make a clock answer uncertain ("xelcertainty.txt") and the
// eras of a zone's history the time tables cannot hold ("xeleras.txt": local
// mean time across the date line, summer times of 20, 30 or 40 minutes).
// The loader (loaders/side_tables.cpp) hands the open files to the readers;
// every row is checked field by field and a damaged one is left out and
// counted.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "state/side_table_data.h"

namespace xel::answers {

// Readers called by the side-table loader with the open file (null when the
// set lacks it); they fill t->clockNotes.
void ReadCertaintyRules(platform::File* file, SideTableData* t);
void ReadClockEras(platform::File* file, SideTableData* t);

// The certainty rules of the loaded set, in table order; empty without the table.
const std::vector<CertaintyRule>& CertaintyRules();

// True when a rule's zone pattern (a canonical zone, "prefix*" or "*")
// covers a canonical zone.
bool RuleZoneMatches(const std::string& pattern, const std::string& zone);

// The notes of a row of the loaded set's zone table (a ZoneName that
// FindZoneName gave): its eras and the certainty rules of its zone, found on
// its first reading; null for a row of no table now loaded.
const ClockNotes::ZoneNotes* NotesOfZone(const ZoneName& zone);

// The loaded set's cache of time tables near a position (ClockNotes::nearby);
// null without the tables.
std::unordered_map<std::uint64_t, TablesNearby>* NearbyTables();

// Seconds to add to the local mean time offset (lmtOffset, seconds east) of
// a place of canonical zone at local second localSecond (since 1970, as if
// UTC): a whole day where the zone's local mean time then lay more than 12
// hours from the place's, else 0 (also before the first era: its shift).
int DateLineShift(const std::string& canonical, long long localSecond, int lmtOffset);

// The eras of a canonical zone (null when it has none), and DateLineShift
// over them: for a caller that asks many times for one zone.
const std::vector<ClockEra>* ErasOf(const std::string& canonical);
int DateLineShift(const std::vector<ClockEra>* eras, long long localSecond, int lmtOffset);

// The moments (UTC) where the shift of DateLineShift changes between two
// eras of local mean time that follow each other, with the shift from then.
std::vector<std::pair<long long, int>> DateLineSteps(const std::string& canonical, int lmtOffset);

// The summer time (seconds) the zone kept at UTC moment utc where the time
// tables answer it as standard time (20, 30 or 40 minutes), else 0.
int FractionalSave(const std::string& canonical, long long utc);
// The same from the zone's eras as ErasOf gives them (null: none).
int FractionalSave(const std::vector<ClockEra>* eras, long long utc);

// Rows read: certainty rules, eras, and rows of both left out as damaged.
struct ClockNoteCounts {
  int rules = 0, eras = 0, leftOut = 0;
};
ClockNoteCounts CountClockNotes();

}  // namespace xel::answers
