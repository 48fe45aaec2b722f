// time and changes: the civil time of a place, at one moment or through its history.
#include <cstdio>
#include <sstream>

#include "cli/change_history.h"
#include "cli/clock_reading.h"
#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/svg_chart.h"

namespace xelcli {
namespace {

std::string ClockTypeText(int type) {
  const char* name = ClockTypeName(type);
  return name != nullptr ? name : "code " + std::to_string(type);
}

}  // namespace

int RunTime(const Options& o) {
  if (o.args.size() < 3 || o.args.size() > 4) throw UsageError("usage: xelatlas time PLACE YYYY-MM-DD [HH:MM]");
  LocalDateTime t;
  try {
    t.date = ParseDate(o.args[2]);
    if (o.args.size() == 4) ParseClockTime(o.args[3], t);
  } catch (const BadDateTime& e) {
    throw UsageError(e.what());
  }
  Load(o);
  Place p = FindPlace(o.args[1]);
  ClockReading c = ReadClock(p, t);
  Json j;
  j["place"] = PlaceJson(p);
  j["date"] = o.args[2];
  j["time"] = t.HasTime() ? Json(o.args[3]) : Json(nullptr);
  j["clockType"] = c.clockType;
  j["clockTypeName"] = ClockTypeText(c.clockType);
  j["zone"] = c.zone;
  j["zoneName"] = ZoneName(c.zone);
  j["abbreviation"] = c.abbreviation;
  j["illinoisMarker"] = c.illinoisMarker;
  if (c.offsetSeconds) {
    j["utcOffsetSeconds"] = *c.offsetSeconds;
    j["utcOffset"] = OffsetText(*c.offsetSeconds);
    j["utc"] = UtcText(ToUtc(t, *c.offsetSeconds));
  }
  std::ostringstream s;
  s << p.city << ", " << (p.county.empty() ? "" : p.county + ", ") << p.country << " on " << o.args[2] << " "
    << (t.HasTime() ? o.args[3] : "(time of day unknown)") << "\n";
  s << "  " << ClockTypeText(c.clockType) << ", " << ZoneName(c.zone);
  if (!c.abbreviation.empty()) s << " (" << c.abbreviation << ")";
  if (c.offsetSeconds) s << ", " << OffsetText(*c.offsetSeconds);
  s << "\n";
  if (c.offsetSeconds && t.HasTime()) s << "  " << UtcTableText(ToUtc(t, *c.offsetSeconds)) << " UTC\n";
  Print(o.json, j, s.str());
  return 0;
}

int RunChanges(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas changes PLACE [--until YEAR] [--utc] [--svg FILE]");
  int until = CurrentYear();
  if (o.Has("--until")) {
    until = static_cast<int>(ParseInteger(o.values.at("--until"), "--until", kFirstYear, kLastYear));
  }
  bool utc = o.Flag("--utc");
  Load(o);
  Place p = FindPlace(o.args[1]);
  ChangeHistory h = PlaceChanges(p, until);
  if (o.Has("--svg")) WriteOffsetChart(o.values.at("--svg"), p, h, until);

  Json rows = Json::array();
  std::ostringstream s;
  s << "Clock changes of " << p.city << ", " << p.country << " up to " << until
    << (utc ? " (instants in UTC)" : " (local time)") << "\n";
  char line[200];
  std::snprintf(line, sizeof line, "  %-19s  %-24s  %-6s  %-13s  %s\n", utc ? "UTC" : "local time", "clock",
                "abbr", "UTC offset", "zone");
  s << line;
  for (const ChangeRow& r : h.rows) {
    std::string when = "beginning";
    if (utc && r.utc) when = UtcTableText(*r.utc);
    else if (r.local) when = LocalText(*r.local);
    std::string offset = r.offsetSeconds ? OffsetText(*r.offsetSeconds) : "unknown";
    std::string zoneName = r.zone == kNoZone ? "" : ZoneName(r.zone);
    std::snprintf(line, sizeof line, "  %-19s  %-24s  %-6s  %-13s  %s\n", when.c_str(), KindText(r.kind).c_str(),
                  r.abbreviation.c_str(), offset.c_str(), zoneName.c_str());
    s << line;
    Json row;
    row["time"] = when;
    row["local"] = r.local ? Json(LocalText(*r.local)) : Json(nullptr);
    row["utc"] = r.utc ? Json(UtcText(*r.utc)) : Json(nullptr);
    row["kind"] = r.kind;
    row["kindName"] = KindText(r.kind);
    row["abbreviation"] = r.abbreviation;
    row["utcOffsetSeconds"] = r.offsetSeconds ? Json(*r.offsetSeconds) : Json(nullptr);
    row["utcOffset"] = r.offsetSeconds ? Json(OffsetText(*r.offsetSeconds)) : Json(nullptr);
    row["zone"] = r.zone;
    row["zoneName"] = zoneName;
    rows.push_back(row);
  }
  if (h.full) {
    s << "  (the changes table is full at " << kChangesRows << " rows: later changes are not shown; "
      << "try an earlier --until)\n";
  }
  Json j;
  j["place"] = PlaceJson(p);
  j["until"] = until;
  j["utc"] = utc;
  j["complete"] = !h.full;
  j["changes"] = rows;
  Print(o.json, j, s.str());
  return 0;
}

}  // namespace xelcli
