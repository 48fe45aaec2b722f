// How the tool writes zones, offsets, positions, clock types and moments.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace xelcli {

using Json = nlohmann::ordered_json;

constexpr int kNoZone = 30000;
constexpr int kZoneLinkBase = 12000;

// The zone's name; a zone history (a link) is named by its table.
std::string ZoneName(int zone);

// A library zone name as the tool shows it beside an offset: without the
// standard offset the name ends in, which counts hours west positive
// ("US Central (+6)" -> "US Central"), against the tool's UTC-06:00.
std::string ZoneLabel(const std::string& name);

// An offset in seconds as +HH:MM, with :SS when it has seconds.
std::string Hours(int seconds);

// Seconds of arc as degrees, minutes, seconds and a hemisphere letter.
std::string Dms(int arcSeconds, char positive, char negative);

// Coordinates: latitude positive north, longitude positive west, seconds of arc.
inline double LatitudeDegrees(int arcSeconds) { return arcSeconds / 3600.0; }
inline double LongitudeDegreesEast(int arcSeconds) { return -arcSeconds / 3600.0; }

// The name of a clock type, or nullptr for a code that is none.
const char* ClockTypeName(int type);

// Minutes the clock runs ahead of the zone's standard time for a clock type.
int DaylightMinutes(int type);

// A packed local date-time as YYYY-MM-DD HH:MM ("beginning" for 0).
std::string PackedText(int packed);

// The kind of a changes-table row in words.
std::string KindText(int kind);

// Writes the JSON document with --json, else the text.
void Print(bool json, const Json& j, const std::string& text);

}  // namespace xelcli
