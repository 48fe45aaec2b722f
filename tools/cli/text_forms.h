// How the tool writes zones, offsets, positions, clock types and moments.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace xelcli {

using Json = nlohmann::ordered_json;

// The zone's name; a zone history (a link) is named by its table.
std::string ZoneName(int zone);

// The standard offset east of UTC, in seconds, of a ZoneValue (the
// library's xel_clock_offset); none for no zone or a zone link.
std::optional<int> StandardOffset(int zone);

// A library zone name as the tool shows it beside an offset: without the
// standard offset the name ends in, which counts hours west positive
// ("US Central (+6)" -> "US Central"), against the tool's UTC-06:00.
std::string ZoneLabel(const std::string& name);

// "UTC+05:30", "UTC-05:50:36": the library's text of an offset (seconds
// east), the form the tool shows every offset in; empty beyond a day.
std::string OffsetText(int seconds);

// Seconds of arc as degrees, minutes, seconds and a hemisphere letter.
std::string Dms(int arcSeconds, char positive, char negative);

// Seconds of arc as degrees.
inline double Degrees(int arcSeconds) { return arcSeconds / 3600.0; }

// The library's name of a clock type, or "code N" for a code that is none.
std::string ClockTypeText(int type);

// The kind of a changes-table row in words.
std::string KindText(int kind);

// Writes the JSON document with --json, else the text.
void Print(bool json, const Json& j, const std::string& text);

}  // namespace xelcli
