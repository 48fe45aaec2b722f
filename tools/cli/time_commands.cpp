// time and changes: the civil time of a place, at one moment or through its history.
#include <xelatlas_c.h>

#include <cstdio>
#include <sstream>

#include "cli/change_history.h"
#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/svg_chart.h"

namespace xelcli {
namespace {

const char* OccurrenceText(int kind) {
  switch (kind) {
    case XEL_TIME_REPEATED: return "twice";
    case XEL_TIME_SKIPPED: return "never";
    default: return "once";
  }
}

Json ReadingJson(const XelClockReading& r) {
  Json j;
  j["clockType"] = r.clockType;
  j["clockTypeName"] = ClockTypeText(r.clockType);
  j["zone"] = r.zone;
  j["abbreviation"] = r.abbreviation;
  j["libraryAbbreviation"] = r.libraryAbbreviation;
  j["libraryZoneName"] = r.libraryZoneName;
  j["utcOffsetSeconds"] = r.offset;
  j["utcOffset"] = r.offsetText;
  j["utc"] = r.utcText;
  return j;
}

std::string ReadingText(const XelClockReading& r) {
  std::string s = r.abbreviation[0] != '\0' ? std::string(r.abbreviation) + " " : std::string();
  return s + r.offsetText + " = " + r.utcText;
}

}  // namespace

int RunTime(const Options& o) {
  if (o.args.size() < 3 || o.args.size() > 4) {
    throw UsageError(
        "usage: xelatlas time PLACE YYYY-MM-DD|\"GEDCOM DATE\" [HH:MM[:SS]] [--later] [--calendar auto|julian|gregorian]");
  }
  int calendarMode = XEL_CALENDAR_DEFAULT;
  LocalDateTime clock;
  try {
    calendarMode = CalendarModeOption(o.Has("--calendar") ? o.values.at("--calendar") : "");
    if (o.args.size() == 4) ParseClockTime(o.args[3], clock);
  } catch (const BadDateTime& e) {
    throw UsageError(e.what());
  }
  const bool later = o.Flag("--later");
  Load(o);
  Place p = FindPlace(o.args[1]);
  // The date is read at the place: in the calendar it used then (--calendar
  // auto, the default for GEDCOM dates), Julian or Gregorian (the default for
  // ISO dates); a day the place never had, or a text naming no single day
  // ("ABT 1890"), is refused with the library's reason.
  DateReading reading;
  try {
    reading = ReadDateAt(o.args[2], calendarMode, p.fields[5], o.args.size() == 4);
  } catch (const BadDateTime& e) {
    throw UsageError(e.what());
  }
  LocalDateTime t = reading.local;
  if (o.args.size() == 4) {
    t.hour = clock.hour;
    t.minute = clock.minute;
    t.second = clock.second;
  }
  const std::string timeText = t.HasTime() ? (o.args.size() == 4 ? o.args[3] : LocalText(t).substr(11)) : "";
  const std::string gregorian = LocalText(LocalDateTime{t.date}).substr(0, 10);
  // The library's reading layer gives both readings of a repeated or skipped
  // hour, the IANA zone and abbreviation, and the UTC moment; by default the
  // library's own rule picks the reading, --later the later offset.
  XelLocalTime lt{};
  const int r = ReadLocalTime(p, t, later ? XEL_FOLD_LATER : XEL_FOLD_LIBRARY, &lt);
  if (r == XEL_NO_DATA_SET) throw NoAnswer("the data set has no time tables");
  if (r != 0) {
    // The lookup's own negative answer where it had none.
    const int answer = r == XEL_TIME_NO_ANSWER && lt.lookupAnswer < 0 ? lt.lookupAnswer : r;
    throw NoAnswer("no time information for " + p.city + " at that moment (answer " + std::to_string(answer) + ")");
  }
  const XelClockReading& chosen = lt.readings[lt.chosen == 1 ? 1 : 0];
  Json j;
  j["place"] = PlaceJson(p);
  j["date"] = o.args[2];
  j["time"] = t.HasTime() ? Json(timeText) : Json(nullptr);
  // A GEDCOM date, or a day the place wrote otherwise: the Gregorian day
  // read, the place's own writing and the library's warning.
  if (!reading.iso) j["gregorianDate"] = gregorian;
  if (!reading.writtenThen.empty()) j["writtenThen"] = reading.writtenThen;
  if (!reading.warning.empty()) j["dateWarning"] = reading.warning;
  j["clockType"] = chosen.clockType;
  j["clockTypeName"] = ClockTypeText(chosen.clockType);
  j["zone"] = chosen.zone;
  j["zoneName"] = chosen.libraryZoneName;
  j["ianaZone"] = lt.ianaZone;
  j["abbreviation"] = chosen.abbreviation;
  j["libraryAbbreviation"] = chosen.libraryAbbreviation;
  j["ianaAbbreviations"] = lt.ianaAbbreviations == 1;
  j["illinoisMarker"] = lt.illinoisMarker;
  j["historyZone"] = lt.historyZone;
  j["jurisdiction"] = lt.jurisdiction;
  j["utcOffsetSeconds"] = chosen.offset;
  j["utcOffset"] = chosen.offsetText;
  j["utc"] = chosen.utcText;
  j["occurred"] = OccurrenceText(lt.kind);
  j["certainty"] = CertaintyText(lt.certainty);
  j["certaintyReason"] = lt.certaintyReason;
  if (lt.kind != XEL_TIME_ONCE) {
    j["reading"] = lt.chosen == 1 ? "later" : "earlier";
    j["earlier"] = ReadingJson(lt.readings[0]);
    j["later"] = ReadingJson(lt.readings[1]);
  }
  std::ostringstream s;
  s << p.city << ", " << (p.county.empty() ? "" : p.county + ", ") << p.country << " on " << o.args[2];
  if (!reading.iso) s << " = " << gregorian << " (Gregorian)";
  if (!reading.writtenThen.empty()) s << " = " << reading.writtenThen << " as written there then";
  s << " " << (t.HasTime() ? timeText : "(time of day unknown; noon used)") << "\n";
  if (!reading.warning.empty()) s << "  warning: " << reading.warning << "\n";
  s << AlsoLine(p);
  // The clock as the place's IANA zone names it, the offset east positive,
  // then the library's own zone name.
  s << "  " << ClockTypeText(chosen.clockType);
  if (chosen.abbreviation[0] != '\0') s << " " << chosen.abbreviation;
  s << ", " << chosen.offsetText;
  const std::string library = ZoneLabel(chosen.libraryZoneName);
  if (lt.ianaZone[0] != '\0') {
    s << ", " << lt.ianaZone;
    if (!library.empty()) s << " (library zone " << library << ")";
  } else if (!library.empty()) {
    s << ", zone " << library;
  }
  s << "\n";
  // The place then belonged to another jurisdiction, whose zone's history answered.
  if (lt.historyZone[0] != '\0') s << "  history of " << lt.historyZone << " (" << lt.jurisdiction << ")\n";
  s << "  " << chosen.utcText << " (UTC)\n";
  if (lt.certainty != XEL_CERTAINTY_RECORDED) {
    s << "  certainty: " << CertaintyText(lt.certainty) << " \u2014 " << lt.certaintyReason << "\n";
  }
  if (lt.kind == XEL_TIME_REPEATED) {
    s << "  this local time occurred twice: earlier " << ReadingText(lt.readings[0]) << "; later "
      << ReadingText(lt.readings[1]) << "; the " << (lt.chosen == 1 ? "later" : "earlier")
      << " is shown" << (lt.chosen == 1 ? "" : " (--later for the later)") << "\n";
  } else if (lt.kind == XEL_TIME_SKIPPED) {
    s << "  this local time never occurred (the clocks were set forward): read with the earlier offset "
      << ReadingText(lt.readings[0]) << "; with the later " << ReadingText(lt.readings[1]) << "; the "
      << (lt.chosen == 1 ? "later" : "earlier") << " is shown" << (lt.chosen == 1 ? "" : " (--later for the later)") << "\n";
  }
  Print(o.json, j, s.str());
  return 0;
}

int RunChanges(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas changes PLACE [--until YEAR] [--utc] [--svg FILE]");
  int until = CurrentYear();
  if (o.Has("--until")) {
    until = static_cast<int>(ParseInteger(o.values.at("--until"), "--until", XEL_FIRST_YEAR, XEL_LAST_YEAR));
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
  // The place's IANA zone, where some change has a moment to read it at.
  std::string ianaZone;
  for (const ChangeRow& r : h.rows) {
    char name[64];
    if (r.local && r.offsetSeconds && xel_iana_zone(p.fields[4], p.fields[3], p.fields[5], name, sizeof name) == 0) {
      ianaZone = name;
      break;
    }
  }
  // Each reason once, below the table; a row it holds for points to it.
  std::vector<std::string> reasons;
  for (const ChangeRow& r : h.rows) {
    std::string when = "beginning";
    if (utc && r.utc) when = UtcTableText(*r.utc);
    else if (r.local) when = LocalText(*r.local);
    std::string offset = r.offsetSeconds ? OffsetText(*r.offsetSeconds) : "unknown";
    std::string zoneName = r.zone == XEL_NO_ZONE ? "" : ZoneName(r.zone);
    // A clock of another jurisdiction's zone says so after the zone.
    std::string zoneText = ZoneLabel(zoneName);
    if (!r.historyZone.empty()) zoneText += (zoneText.empty() ? "" : " ") + ("[" + r.historyZone + ", " + r.jurisdiction + "]");
    std::snprintf(line, sizeof line, "  %-19s  %-24s  %-6s  %-13s  %s\n", when.c_str(), KindText(r.kind).c_str(),
                  r.abbreviation.c_str(), offset.c_str(), zoneText.c_str());
    std::string text = line;
    if (r.certainty != XEL_CERTAINTY_RECORDED) {
      std::size_t n = 0;
      while (n < reasons.size() && reasons[n] != r.certaintyReason) ++n;
      if (n == reasons.size()) reasons.push_back(r.certaintyReason);
      text.pop_back();  // the line end
      while (!text.empty() && text.back() == ' ') text.pop_back();
      text += "  " + CertaintyText(r.certainty) + " [" + std::to_string(n + 1) + "]\n";
    }
    s << text;
    Json row;
    row["time"] = when;
    row["local"] = r.local ? Json(LocalText(*r.local)) : Json(nullptr);
    row["utc"] = r.utc ? Json(UtcText(*r.utc)) : Json(nullptr);
    row["kind"] = r.kind;
    row["kindName"] = KindText(r.kind);
    row["abbreviation"] = r.abbreviation;
    row["libraryAbbreviation"] = r.libraryAbbreviation;
    row["utcOffsetSeconds"] = r.offsetSeconds ? Json(*r.offsetSeconds) : Json(nullptr);
    row["utcOffset"] = r.offsetSeconds ? Json(OffsetText(*r.offsetSeconds)) : Json(nullptr);
    row["zone"] = r.zone;
    row["zoneName"] = zoneName;
    row["historyZone"] = r.historyZone;
    row["jurisdiction"] = r.jurisdiction;
    row["certainty"] = CertaintyText(r.certainty);
    row["certaintyReason"] = r.certaintyReason;
    rows.push_back(row);
  }
  for (std::size_t n = 0; n < reasons.size(); ++n) s << "  [" << n + 1 << "] " << reasons[n] << "\n";
  if (h.full) {
    s << "  (the changes table is full at " << XEL_CHANGE_ROWS << " rows: later changes are not shown; "
      << "try an earlier --until)\n";
  }
  Json j;
  j["place"] = PlaceJson(p);
  j["ianaZone"] = ianaZone;
  j["until"] = until;
  j["utc"] = utc;
  j["complete"] = !h.full;
  j["changes"] = rows;
  Print(o.json, j, s.str());
  return 0;
}

}  // namespace xelcli
