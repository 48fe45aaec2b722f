// time and changes: the civil time of a place, at one moment or through its history.
#include <xelatlas.h>

#include <cstdio>
#include <ctime>
#include <optional>
#include <sstream>

#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/place.h"
#include "cli/unicode.h"

namespace xelcli {
namespace {

struct Date {
  int year, month, day;
};

Date ParseDate(const std::string& text) {
  int y, m, d;
  char tail;
  if (std::sscanf(text.c_str(), "%d-%d-%d%c", &y, &m, &d, &tail) != 3) {
    throw UsageError("date must be YYYY-MM-DD: \"" + text + "\"");
  }
  if (y < 1 || y > 3000) throw UsageError("year must be from 1 to 3000: \"" + text + "\"");
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) throw UsageError("no such date: \"" + text + "\"");
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2 && d == 29 && !leap) throw UsageError("no such date: \"" + text + "\"");
  return {y, m, d};
}

void ParseTime(const std::string& text, int* hour, int* minute) {
  int h, mi;
  char tail;
  if (std::sscanf(text.c_str(), "%d:%d%c", &h, &mi, &tail) != 2 || h < 0 || h > 23 || mi < 0 || mi > 59) {
    throw UsageError("time must be HH:MM on the 24-hour clock: \"" + text + "\"");
  }
  *hour = h;
  *minute = mi;
}

}  // namespace

int RunTime(const Options& o) {
  if (o.args.size() < 3 || o.args.size() > 4) throw UsageError("usage: xelatlas time PLACE YYYY-MM-DD [HH:MM]");
  Date date = ParseDate(o.args[2]);
  int hour = -1, minute = 0;
  if (o.args.size() == 4) ParseTime(o.args[3], &hour, &minute);
  Load(o);
  Place p = FindPlace(o.args[1]);
  short zoneOut = 0, clock = 0, marker = 0;
  XelWideChar abbreviation[12];
  // An unknown time of day is passed with the top bit set; the atlas then uses noon.
  short h = hour < 0 ? static_cast<short>(-32768) : static_cast<short>(hour);
  short r = XELtimechangelookupW(static_cast<short>(date.month), static_cast<short>(date.day),
                                 static_cast<short>(date.year), h, static_cast<short>(minute),
                                 static_cast<short>(p.fields[4]), static_cast<short>(p.fields[3]), &zoneOut, &clock,
                                 &marker, abbreviation);
  if (r == -5) throw NoAnswer("the data set has no time tables");
  if (r < 0) throw NoAnswer("no time information for " + p.city + " at that moment (answer " + std::to_string(r) + ")");
  const char* typeName = ClockTypeName(clock);
  Json j;
  j["place"] = PlaceJson(p);
  j["date"] = o.args[2];
  j["time"] = hour < 0 ? Json(nullptr) : Json(o.args[3]);
  j["clockType"] = clock;
  j["clockTypeName"] = typeName != nullptr ? typeName : "code " + std::to_string(clock);
  j["zone"] = zoneOut;
  j["zoneName"] = ZoneName(zoneOut);
  j["abbreviation"] = FromWide(abbreviation);
  j["illinoisMarker"] = marker;
  std::optional<int> offset;
  if (zoneOut != kNoZone && zoneOut <= kZoneLinkBase && typeName != nullptr && clock != 4) {
    offset = -zoneOut * 4 + DaylightMinutes(clock) * 60;
  } else if (clock == 4) {
    // Local mean time: the sun's time at the place's own longitude.
    offset = -p.fields[2] / 15;
  }
  if (offset) {
    j["utcOffsetSeconds"] = *offset;
    j["utcOffset"] = Hours(*offset);
  }
  std::ostringstream s;
  s << p.city << ", " << (p.county.empty() ? "" : p.county + ", ") << p.country << " on " << o.args[2] << " "
    << (hour < 0 ? "(time of day unknown)" : o.args[3]) << "\n";
  s << "  " << j["clockTypeName"].get<std::string>() << ", " << j["zoneName"].get<std::string>();
  if (!j["abbreviation"].get<std::string>().empty()) s << " (" << j["abbreviation"].get<std::string>() << ")";
  if (offset) s << ", UTC" << Hours(*offset);
  s << "\n";
  Print(o.json, j, s.str());
  return 0;
}

int RunChanges(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas changes PLACE [--until YEAR] [--utc] [--expand]");
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  int until = tm.tm_year + 1900;
  if (o.Has("--until")) until = static_cast<int>(ParseInteger(o.values.at("--until"), "--until", 1, 3000));
  bool utc = o.Flag("--utc");
  bool expand = o.Flag("--expand");
  Load(o);
  Place p = FindPlace(o.args[1]);
  // Universal time alone converts without expanding; with --expand both.
  int convert = utc ? (expand ? 1 : -1) : 0;
  int n = MakeChangesTable(p.fields[5], p.index, until, convert, expand ? 1 : 0);
  if (n < 0) throw NoAnswer("no changes table for " + p.city);
  Json rows = Json::array();
  std::ostringstream s;
  s << "Clock changes of " << p.city << ", " << p.country << " up to " << until << (utc ? " (UTC)" : " (local time)")
    << "\n";
  for (int i = 0; i < n; ++i) {
    int zone = 0, kind = 0;
    int time = GetChangeAtIndex(i, &zone, &kind);
    Json row;
    row["time"] = PackedText(time);
    row["packed"] = time;
    row["zone"] = zone;
    row["zoneName"] = ZoneName(zone);
    row["kind"] = kind;
    row["kindName"] = KindText(kind);
    rows.push_back(row);
    char line[160];
    std::snprintf(line, sizeof line, "  %-16s  %-24s  %s\n", PackedText(time).c_str(), KindText(kind).c_str(),
                  row["zoneName"].get<std::string>().c_str());
    s << line;
  }
  Json j;
  j["place"] = PlaceJson(p);
  j["until"] = until;
  j["utc"] = utc;
  j["changes"] = rows;
  Print(o.json, j, s.str());
  return 0;
}

}  // namespace xelcli
