// Two text side tables of a current-format set on what a place's clock
// answer cannot carry in the atlas files, written by the open-data builder
// (tools/builder/clock_notes.cpp) and read by the answers layer
// (src/answers/clock_notes.cpp). Same frame as the other text side tables
// (formats/side_table_format.h): UTF-8, the header line
// "xelatlas <kind> 1 <revision>", then tab-separated rows, LF or CRLF.
//
//   xelcertainty.txt  certainty  rule kind, zone, from, until, season,
//                                latitude, longitude, radius, reason, source
//     rule kind  "local": answers of places farther than radius km from
//                (latitude, longitude) are uncertain (radius 0: every place);
//                "boundary": answers of places with a place on another clock
//                within radius km are uncertain
//     zone       a canonical IANA zone, a prefix ending in "*"
//                ("America/Indiana/*"), or "*" for every zone
//     from, until  local dates YYYY-MM-DD, the rule holds from the first
//                to before the second
//     season     "all", or "summer": local dates 1 April to 31 October
//     latitude, longitude  seconds of arc, north and east positive
//     radius     kilometres, 0 to 1000
//     reason     the line shown with the answer, at most 127 bytes
//     source     where the evidence is, at most 127 bytes
//
//   xeleras.txt  eras  zone, era kind, UTC start, UTC end, seconds
//     era kind   "lmt": from UTC start to UTC end the zone kept the local mean
//                time of its city, `seconds` east of UTC; a place's own mean
//                time (from its longitude) is taken on the same side of the
//                date line: moved by a whole day where it lies more than 12
//                hours from it (Alaska before 1867, Manila before 1845, the
//                Chatham Islands west of 180 degrees on New Zealand's date);
//                "save": from UTC start to UTC end the zone kept a summer
//                time of `seconds` (20, 30 or 40 minutes) that the time
//                tables answer as standard time of a zone further east
#pragma once

#include <cstddef>
#include <cstdint>

#include "formats/side_table_format.h"

namespace xel::clock_notes_format {

using Table = side_table_format::Table;

inline constexpr Table kCertainty{"xelcertainty.txt", "certainty", 10};
inline constexpr Table kEras{"xeleras.txt", "eras", 5};

inline constexpr char kLocalRule[] = "local";
inline constexpr char kBoundaryRule[] = "boundary";
inline constexpr char kAllYear[] = "all";
inline constexpr char kSummer[] = "summer";
inline constexpr char kLmtEra[] = "lmt";
inline constexpr char kSaveEra[] = "save";

// Longest field (a reason, a source), in bytes.
inline constexpr std::size_t kMaxTextBytes = 127;
// Largest table file read.
inline constexpr std::int64_t kMaxTableBytes = 4 * 1024 * 1024;
// Largest radius of a rule, in kilometres.
inline constexpr int kMaxRadiusKm = 1000;

}  // namespace xel::clock_notes_format
