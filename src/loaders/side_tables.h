// The side tables of a data set that the answers layer reads: the IANA zone
// of each time table ("xelzones.txt"), the abbreviation of each period
// ("xelabbr.txt"), population ranks of places that share a name
// ("xelrank.txt") and ISO 3166-2 subdivisions mapped to counties
// ("xelsubd.txt"), and, where the set stores other names of places as
// records of their own, which record holds each place's main name
// ("othernames.dat"). The open-data builder writes them beside the atlas
// files. They are opened when a current-format set loads (loading reads none
// of them) and each is read whole on the first answer that needs it; a
// missing, over-long or damaged table, or one written for another revision,
// is left out and the answers that need it fall back to the library's own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "state/side_table_data.h"

namespace xel::answers {

// The rows as the state holds them (state/side_table_data.h).
using xel::AbbreviationEra;
using xel::Rank;
using xel::Subdivision;
using xel::ZoneName;

// Opens the side tables of the data set just loaded from a directory text (a
// prefix to which file names are appended) and keeps them open in the state
// for this load; the loader calls it. The tables are parsed on the first
// answer that needs them.
void LoadSideTables(const char* directory);

// The tables of the loaded set, parsed now if they were not yet; null when
// no set with tables is loaded. For the readers of tables kept in files of
// their own (answers/clock_notes.cpp).
const SideTableData* LiveSideTables();

// The whole of an open table file into text; false when the file is
// missing (null), empty, longer than limit bytes or cannot be read.
bool ReadTableFile(platform::File* f, std::int64_t limit, std::string* text);

// Counts of the rows read per table, 0 for a table left out.
struct SideTableCounts {
  int zones = 0, abbreviations = 0, ranks = 0, subdivisions = 0, otherNames = 0;
};
SideTableCounts CountSideTables();

// The IANA zone of a place's time table: the row of its (zone, code) most
// used in its catalogue entry, else in any entry; null when none.
const ZoneName* FindZoneName(int zone, int code, int country);
// The most used row of an IANA name (shown or canonical, ASCII case
// ignored); null when no place of the set uses it.
const ZoneName* FindZoneByName(std::string_view name);

// True when the abbreviations table was read (at least one row): without
// it the answers give the library's own abbreviations, not IANA's.
bool HasAbbreviations();

// The abbreviation of a canonical zone at a UTC moment for the offset in
// force (matched within two minutes); empty when unknown.
std::string FindAbbreviation(const std::string& canonical, long long utc, int offset);
// The same for the canonical zone of a row FindZoneName gave (of the tables
// now loaded), without looking its name up.
std::string FindAbbreviation(const ZoneName& zone, long long utc, int offset);

// The city index of the main name of a place when city is another name of
// it ("othernames.dat" of a set that stores other names as records); -1
// when city is a main name or the set has no such table.
int MainNameOf(int country, int city);

// The (other-name record, main-name record) pairs of a catalogue entry,
// rising by record then main record, with their count in *count; null (and
// 0) when it has none. Valid until the next load.
const std::pair<std::uint32_t, std::uint32_t>* OtherNamePairs(int country, std::size_t* count);

// Population rank of a city of a catalogue entry; rank 0 when unknown.
Rank FindRank(int country, int city);

// Subdivisions of a catalogue entry whose code or folded name matches;
// country -1: of every entry, in the table's order.
std::vector<const Subdivision*> FindSubdivisions(int country, std::string_view code, std::string_view key);

}  // namespace xel::answers
