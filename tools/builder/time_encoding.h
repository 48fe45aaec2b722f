// Turns the periods of IANA zones into the atlas's time tables: for each
// zone a clock-type table (time-table code 50 and above) and, where the
// standard offset changed after local mean time, a zone-link table; common
// tails of tables are shared through table links.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tzdb.h"
#include "writer/dataset.h"

namespace xelb {

// Entry values of a clock-type table.
enum ClockValue : int {
  kStandard = 0,
  kDaylight = 1,
  kWarTime = 2,
  kDoubleDaylight = 3,
  kHalfHourDaylight = 4,
  kTwentyMinuteDaylight = 6,
  kFortyMinuteDaylight = 7,
  // Not a table value: local mean time again from this entry until the
  // next, written as a link to a table that starts at the next entry (the
  // lookup answers local mean time before a table's first entry).
  kLocalMeanTimeAgain = -32000,
};

// Index positions whose time-table codes (2524, 2526, 2528, 2529) the
// lookup answers by a built-in rule from 1996 on; no table is put there.
bool IsReservedPosition(int position);

// PackedDateTime of a local time given in seconds since 1970 (as if UTC),
// rounded up to the next whole minute.
std::uint32_t PackLocalSeconds(std::int64_t localSeconds);

// The save of each period as the time tables hold it: a negative save of a
// zone line folded into its standard offset, so that every save is zero or
// more; 0 for the periods of local mean time before the first zone time.
std::vector<int> FoldedSaves(const std::vector<Period>& periods);

// A ZoneValue (units of 4 s, positive west) of an offset in seconds east.
int ZoneUnits(int secondsEast);

// The two encoded histories of one zone, before sharing.
struct ZoneHistory {
  std::vector<xelw::TimeEntry> clock;  // clock values, first entry = end of local mean time
  std::vector<xelw::TimeEntry> zone;   // ZoneValues; one entry when it never changed
};

// Encodes the periods of a zone (name used for the war-time rule).
ZoneHistory EncodeZone(const std::string& name, const std::vector<Period>& periods);

// One entry of a shared table: a value, or a link to another table.
struct SharedEntry {
  std::uint32_t time = 0;
  std::int16_t value = 0;
  int link = -1;  // table id, or -1
};

// Sequences with common tails folded: tables[id] holds entries ending with
// at most one link; tableOf[s] is the table of sequence s.
struct SharedTables {
  std::vector<std::vector<SharedEntry>> tables;
  std::vector<int> tableOf;
  int longestChain = 0;  // links followed from a sequence's table to its end
};

// Shares tails of at least minShared entries used by two or more sequences,
// keeping every chain of links at most maxChain long.
SharedTables ShareTails(const std::vector<std::vector<xelw::TimeEntry>>& sequences, int minShared, int maxChain);

struct EncodedPlaceTime {
  int zone = 0;           // ZoneValue or zone link
  int timeTableCode = 0;  // 50 and above
};

struct EncodingStats {
  int zoneTables = 0;
  int clockTables = 0;
  int entries = 0;
  int longestChain = 0;
  int entriesBeforeSharing = 0;
};

// Builds the time tables of all zones (histories in a fixed order) and the
// zone and code of each; false with a message when they do not fit the
// format (32767 entries, codes up to 29999).
bool BuildTimeTables(const std::vector<ZoneHistory>& histories, xelw::TimeTables* tables,
                     std::vector<EncodedPlaceTime>* codes, EncodingStats* stats, std::string* error);

}  // namespace xelb
