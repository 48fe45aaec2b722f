// The rows of "xelcertainty.txt" and "xeleras.txt" (formats/clock_notes_format.h)
// as the state holds them for the loaded set: parsed by
// answers/clock_notes.cpp when the side tables are first needed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace xel {

struct CertaintyRule {
  bool boundary = false;      // "boundary" rule; else "local"
  std::string zone;           // canonical IANA zone, "prefix*" or "*"
  long long fromDay = 0;      // local days since 1970-01-01, first day of the rule
  long long untilDay = 0;     // first day after it
  bool summer = false;        // only local dates 1 April to 31 October
  int latitude = 0;           // seconds of arc, north positive
  int longitude = 0;          // seconds of arc, east positive
  int radiusKm = 0;
  std::string reason;
  std::string source;
};

struct ClockEra {
  bool lmt = false;     // "lmt"; else "save"
  long long start = 0;  // UTC seconds since 1970
  long long end = 0;
  int seconds = 0;      // the zone city's mean time (seconds east), or the save
};

// A time table kept by places near a place: the nearest of them.
struct NearbyTable {
  int zone = 0, code = 0, country = 0;
  int longitude = 0;  // seconds of arc, east positive
  double kilometres = 0;
};

// What a boundary rule found around a position: the time tables of the
// places among the nearest within its radius (listed), or, for a place
// whose neighbours within it all keep its own table, only that table
// (soleZone, soleCode), the list not made.
struct TablesNearby {
  bool listed = false;
  int soleZone = 0, soleCode = 0;
  std::vector<NearbyTable> tables;
};

struct ClockNotes {
  std::vector<CertaintyRule> rules;                   // in the table's order
  std::map<std::string, std::vector<ClockEra>> eras;  // by canonical zone, by start
  int eraRows = 0;
  int leftOut = 0;  // damaged rows of both tables, passed over
  // The time tables within a boundary rule's radius of a position, by
  // position and radius, found once per load (answers/answers_certainty.cpp).
  std::unordered_map<std::uint64_t, TablesNearby> nearby;
  // Per row of the zone table beside them (SideTableData::zones), made on
  // its first reading (answers/clock_notes.cpp): the eras of its canonical
  // zone (null: none) and the rules whose zone matches it, in table order.
  struct ZoneNotes {
    bool made = false;
    const std::vector<ClockEra>* eras = nullptr;
    std::vector<std::uint32_t> rules;
  };
  std::vector<ZoneNotes> byZoneRow;
};

}  // namespace xel
