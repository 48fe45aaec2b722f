#include "cli/clock_reading.h"

#include <cmath>

#include "cli/atlas_calls.h"
#include "cli/options.h"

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
  return TrimRight(atlas::ZoneTypeAbbreviation(zone, clockType));
}

ClockReading ReadClock(const Place& p, const LocalDateTime& t) {
  // An unknown time of day is passed with the top bit set; the atlas then uses noon.
  const atlas::Lookup l = atlas::TimeChange(static_cast<int>(t.date.year()),
                                            static_cast<int>(static_cast<unsigned>(t.date.month())),
                                            static_cast<int>(static_cast<unsigned>(t.date.day())),
                                            t.HasTime() ? t.hour : -32768, t.minute, p.fields[4], p.fields[3]);
  if (l.result == -5) throw NoAnswer("the data set has no time tables");
  if (l.result < 0) {
    throw NoAnswer("no time information for " + p.city + " at that moment (answer " + std::to_string(l.result) + ")");
  }
  ClockReading c;
  c.clockType = l.clockType;
  c.zone = l.zone;
  c.abbreviation = TrimRight(l.abbreviation);
  c.illinoisMarker = l.illinoisMarker;
  c.offsetSeconds = UtcOffsetSeconds(l.zone, l.clockType, p.fields[2]);
  return c;
}

}  // namespace xelcli
