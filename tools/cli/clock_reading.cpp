#include "cli/clock_reading.h"

#include <xelatlas.h>

#include <cmath>

#include "cli/options.h"
#include "cli/unicode.h"

namespace xelcli {
namespace {

constexpr int kLocalMeanTime = 4;

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::optional<int> UtcOffsetSeconds(int zone, int clockType, int longitudeWest) {
  if (clockType == kLocalMeanTime) {
    // 15 seconds of arc make one second of time.
    return static_cast<int>(std::lround(-longitudeWest / 15.0));
  }
  if (zone == kNoZone || zone > kZoneLinkBase || ClockTypeName(clockType) == nullptr) return std::nullopt;
  return -zone * 4 + DaylightMinutes(clockType) * 60;
}

std::string OffsetText(int seconds) { return "UTC" + Hours(seconds); }

std::string Abbreviation(int zone, int clockType) {
  XelWideChar abbr[12];
  GetZoneTypeAbbreviationW(abbr, zone, clockType);
  return TrimRight(FromWide(abbr));
}

ClockReading ReadClock(const Place& p, const LocalDateTime& t) {
  short zoneOut = 0, clock = 0, marker = 0;
  XelWideChar abbreviation[12];
  // An unknown time of day is passed with the top bit set; the atlas then uses noon.
  short h = t.HasTime() ? static_cast<short>(t.hour) : static_cast<short>(-32768);
  short r = XELtimechangelookupW(static_cast<short>(static_cast<unsigned>(t.date.month())),
                                 static_cast<short>(static_cast<unsigned>(t.date.day())),
                                 static_cast<short>(static_cast<int>(t.date.year())), h, static_cast<short>(t.minute),
                                 static_cast<short>(p.fields[4]), static_cast<short>(p.fields[3]), &zoneOut, &clock,
                                 &marker, abbreviation);
  if (r == -5) throw NoAnswer("the data set has no time tables");
  if (r < 0) throw NoAnswer("no time information for " + p.city + " at that moment (answer " + std::to_string(r) + ")");
  ClockReading c;
  c.clockType = clock;
  c.zone = zoneOut;
  c.abbreviation = TrimRight(FromWide(abbreviation));
  c.illinoisMarker = marker;
  c.offsetSeconds = UtcOffsetSeconds(zoneOut, clock, p.fields[2]);
  return c;
}

}  // namespace xelcli
