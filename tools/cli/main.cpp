// xelatlas: the command-line face of the library. It uses the public API
// only (it links the shared library like any host) and the UTF-16 entry
// points, so terminal text in UTF-8 reaches the atlas and comes back intact.
//
// Exit status: 0 answered, 1 the atlas has no answer (not found, no time
// information), 2 bad input or no data set.
#include <xelatlas.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/other_names.h"
#include "cli/unicode.h"

namespace {

using Json = nlohmann::ordered_json;
using xelcli::FromWide;
using xelcli::ToWide;
using WideString = xelcli::WideString;

constexpr int kNoZone = 30000;

// A usage or input error: one line on standard error, exit status 2.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The atlas has no answer: one line on standard error, exit status 1.
struct NoAnswer : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Options {
  std::string data;
  std::string personal;
  bool json = false;
  std::vector<std::string> args;              // positional
  std::map<std::string, std::string> values;  // --name value
  std::map<std::string, bool> flags;          // --name
};

const char* const kValueOptions[] = {"--data", "--personal", "--until", "--limit", "--lat", "--lon",
                                     "--zone", "--code", "--county", "--like", "--index"};
const char* const kFlagOptions[] = {"--json", "--utc", "--expand", "--help", "--all"};

Options ParseArguments(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool known = false;
    for (const char* name : kValueOptions) {
      if (a == name) {
        if (i + 1 >= argc) throw UsageError(a + " needs a value");
        o.values[a] = argv[++i];
        known = true;
      } else if (a.rfind(std::string(name) + "=", 0) == 0) {
        o.values[name] = a.substr(std::string(name).size() + 1);
        known = true;
      }
    }
    for (const char* name : kFlagOptions) {
      if (a == name) {
        o.flags[a] = true;
        known = true;
      }
    }
    if (!known) {
      if (a.size() > 2 && a.rfind("--", 0) == 0) throw UsageError("unknown option " + a);
      o.args.push_back(a);
    }
  }
  o.json = o.flags.count("--json") > 0;
  if (o.values.count("--data")) o.data = o.values["--data"];
  if (o.values.count("--personal")) o.personal = o.values["--personal"];
  return o;
}

long ParseInteger(const std::string& text, const std::string& what, long lo, long hi) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || v < lo || v > hi) {
    throw UsageError(what + " must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ": \"" + text + "\"");
  }
  return v;
}

double ParseDecimal(const std::string& text, const std::string& what, double lo, double hi) {
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(v >= lo && v <= hi)) {
    throw UsageError(what + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ": \"" +
                     text + "\"");
  }
  return v;
}

// The data set: --data, else $XELATLAS_DATA, else the bundled set.
std::string DataDirectory(const Options& o) {
  if (!o.data.empty()) return o.data;
  if (const char* env = std::getenv("XELATLAS_DATA"); env != nullptr && *env != '\0') return env;
  std::vector<std::filesystem::path> candidates;
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) candidates.push_back(self.parent_path().parent_path() / "share" / "xelatlas");
#ifdef XELATLAS_BUNDLED_DATA
  for (const char* candidate : {XELATLAS_BUNDLED_DATA}) candidates.emplace_back(candidate);
#endif
  for (const auto& candidate : candidates) {
    if (std::filesystem::exists(candidate / "xelua.dat") || std::filesystem::exists(candidate / "xelia.dat")) {
      return candidate.string();
    }
  }
  throw UsageError("no data set: build the bundled one (bash scripts/run.sh) or give --data DIR");
}

// The personal atlas lives in --personal, else in the user's data folder.
std::string PersonalDirectory(const Options& o) {
  if (!o.personal.empty()) return o.personal;
  std::filesystem::path dir;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    dir = std::filesystem::path(xdg) / "xelatlas";
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    dir = std::filesystem::path(home) / ".local" / "share" / "xelatlas";
  } else {
    return "";
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir.string();
}

void Load(const Options& o) {
  std::string data = DataDirectory(o);
  std::string personal = PersonalDirectory(o);
  if (data.size() > 240 || personal.size() > 240) throw UsageError("directory path too long (at most 240 bytes)");
  int format = SetPathsW(ToWide(data).c_str(), ToWide(personal).c_str());
  if (format == 0) throw UsageError("no data set found in " + data);
}

std::string ZoneName(int zone) {
  // Above 12000 the zone is a history of zones, not one zone.
  if (zone > 12000 && zone != kNoZone) return "zone history table " + std::to_string(zone - 12000);
  XelWideChar name[64];
  GetZoneNameW(name, zone);
  return FromWide(name);
}

std::string Hours(int seconds) {
  char buf[32];
  int a = seconds < 0 ? -seconds : seconds;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", seconds < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
  if (a % 60 != 0) std::snprintf(buf + 6, sizeof buf - 6, ":%02d", a % 60);
  return buf;
}

std::string Dms(int arcSeconds, char positive, char negative) {
  char buf[48];
  int a = arcSeconds < 0 ? -arcSeconds : arcSeconds;
  std::snprintf(buf, sizeof buf, "%d\xC2\xB0%02d'%02d\"%c", a / 3600, (a / 60) % 60, a % 60,
                arcSeconds < 0 ? negative : positive);
  return buf;
}

// Coordinates: latitude positive north, longitude positive west, seconds of arc.
double LatitudeDegrees(int arcSeconds) { return arcSeconds / 3600.0; }
double LongitudeDegreesEast(int arcSeconds) { return -arcSeconds / 3600.0; }

const char* FindFailure(int result) {
  switch (result) {
    case -1: return "no such city";
    case -2: return "no such country";
    case -3: return "no country given and no personal atlas";
    case -4: return "county not recognised";
    case -5: return "no data set loaded";
    default: return "not found";
  }
}

struct Place {
  int index = 0;
  std::string city, county, country;
  int fields[6] = {};
};

Place FindPlace(const std::string& text) {
  Place p;
  XelWideChar city[64], county[64], country[64];
  WideString wide = ToWide(text);
  int r = FindCityW(wide.c_str(), city, county, country, p.fields);
  if (r < 0) throw NoAnswer(std::string(FindFailure(r)) + ": \"" + text + "\"");
  p.index = r;
  p.city = FromWide(city);
  p.county = FromWide(county);
  p.country = FromWide(country);
  return p;
}

Json PlaceJson(const Place& p) {
  int zone = p.fields[4];
  Json j;
  j["index"] = p.index;
  j["city"] = p.city;
  j["county"] = p.county;
  j["country"] = p.country;
  j["countyNumber"] = p.fields[0] % 1000;
  j["dupFlag"] = p.fields[0] / 1000;
  j["latitudeSeconds"] = p.fields[1];
  j["longitudeSeconds"] = p.fields[2];
  j["latitude"] = LatitudeDegrees(p.fields[1]);
  j["longitudeEast"] = LongitudeDegreesEast(p.fields[2]);
  j["zone"] = zone;
  j["zoneName"] = ZoneName(zone);
  if (zone != kNoZone && zone <= 12000) j["zoneHours"] = -zone / 900.0;
  j["timeTableCode"] = p.fields[3];
  j["countryIndex"] = p.fields[5];
  return j;
}

void Print(const Options& o, const Json& j, const std::string& text) {
  if (o.json) {
    std::cout << j.dump(2) << "\n";
  } else {
    std::cout << text;
  }
}

int CmdFind(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas find \"CITY, COUNTY, COUNTRY\"");
  Load(o);
  Place p = FindPlace(o.args[1]);
  // An other name (a former, foreign or differently spelled name) answers
  // with the place's main name and says which other name found it.
  const std::optional<xelcli::MainName> main = xelcli::MainNameOf(DataDirectory(o), p.fields[5], p.index);
  if (main) {
    p.city = main->name;
    p.index = main->index;
  }
  Json j = PlaceJson(p);
  if (main) j["otherName"] = main->otherName;
  std::ostringstream s;
  s << p.city;
  if (!p.county.empty()) s << ", " << p.county;
  s << ", " << p.country << "  (index " << p.index << ")\n";
  if (main) s << "  found as   " << main->otherName << ", one of its other names\n";
  char dec[64];
  std::snprintf(dec, sizeof dec, "%.5f, %.5f", LatitudeDegrees(p.fields[1]), LongitudeDegreesEast(p.fields[2]));
  s << "  position   " << Dms(p.fields[1], 'N', 'S') << " " << Dms(p.fields[2], 'W', 'E') << "  (" << dec << ")\n";
  s << "  zone       " << j["zoneName"].get<std::string>();
  if (j.contains("zoneHours")) s << "  (UTC" << Hours(-p.fields[4] * 4) << ")";
  s << "\n  time table " << p.fields[3] << "\n";
  // A zone history names no single zone: show the one in force today.
  if (p.fields[4] > 12000 && p.fields[4] != kNoZone) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    short zoneOut = 0, clock = 0, marker = 0;
    XelWideChar abbreviation[12];
    if (XELtimechangelookupW(static_cast<short>(tm.tm_mon + 1), static_cast<short>(tm.tm_mday),
                             static_cast<short>(tm.tm_year + 1900), 12, 0, static_cast<short>(p.fields[4]),
                             static_cast<short>(p.fields[3]), &zoneOut, &clock, &marker, abbreviation) == 0 &&
        zoneOut != kNoZone) {
      j["zoneToday"] = zoneOut;
      j["zoneTodayName"] = ZoneName(zoneOut);
      s << "  zone today " << ZoneName(zoneOut) << "  (UTC" << Hours(-zoneOut * 4) << ")\n";
    }
  }
  Print(o, j, s.str());
  return 0;
}

const char* ClockTypeName(int type) {
  switch (type) {
    case 0: return "standard time";
    case 1: return "daylight time";
    case 2: return "war time";
    case 3: return "double daylight time";
    case 4: return "local mean time";
    case 5: return "half-hour daylight time";
    default: return nullptr;
  }
}

// Minutes the clock runs ahead of the zone's standard time for a clock type.
int DaylightMinutes(int type) {
  switch (type) {
    case 1:
    case 2: return 60;
    case 3: return 120;
    case 5: return 30;
    default: return 0;
  }
}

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

int CmdTime(const Options& o) {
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
  if (zoneOut != kNoZone && zoneOut <= 12000 && typeName != nullptr && clock != 4) {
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
  Print(o, j, s.str());
  return 0;
}

std::string PackedText(int packed) {
  if (packed <= 0) return "beginning";
  unsigned v = static_cast<unsigned>(packed);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u", v / 624000u, (v / 48000u) % 13u, (v / 1500u) % 32u,
                (v % 1500u) / 60u, v % 60u);
  return buf;
}

std::string KindText(int kind) {
  if (const char* n = ClockTypeName(kind)) return n;
  if (kind == 10) return "US daylight rule";
  if (kind == kNoZone) return "no information";
  return "code " + std::to_string(kind);
}

int CmdChanges(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas changes PLACE [--until YEAR] [--utc] [--expand]");
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  int until = tm.tm_year + 1900;
  if (o.values.count("--until")) until = static_cast<int>(ParseInteger(o.values.at("--until"), "--until", 1, 3000));
  bool utc = o.flags.count("--utc") > 0;
  bool expand = o.flags.count("--expand") > 0;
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
  Print(o, j, s.str());
  return 0;
}

int CmdSoundex(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas soundex \"NAME | COUNTRY\"");
  Load(o);
  XelWideChar city[64], county[64];
  WideString text = ToWide(o.args[1]);
  short id = SoundexFirstCityW(text.c_str(), city, county);
  if (id == -2) throw NoAnswer("no such country: \"" + o.args[1] + "\"");
  if (id == -3) throw NoAnswer("no country given and no personal atlas");
  if (id == -5) throw NoAnswer("no data set loaded");
  Json matches = Json::array();
  std::ostringstream s;
  if (id > 0) {
    do {
      matches.push_back(Json{{"city", FromWide(city)}, {"county", FromWide(county)}});
      s << "  " << FromWide(city);
      if (county[0] != 0) s << ", " << FromWide(county);
      s << "\n";
    } while (SoundexNextCityW(id, city, county) == 1);
    SoundexClose(id);
  }
  Json j;
  j["query"] = o.args[1];
  j["matches"] = matches;
  Print(o, j, std::to_string(matches.size()) + " place(s) sound like \"" + o.args[1] + "\"\n" + s.str());
  return matches.empty() ? 1 : 0;
}

int CmdCountries(const Options& o) {
  Load(o);
  Json list = Json::array();
  std::ostringstream s;
  int n = GetCountryCount();
  for (int i = 0; i < n; ++i) {
    XelWideChar name[64], abbrev[64];
    GetCountryAtIndexW(name, abbrev, i);
    list.push_back(Json{{"index", i}, {"name", FromWide(name)}, {"abbreviation", FromWide(abbrev)}});
    char line[160];
    std::snprintf(line, sizeof line, "%4d  %-6s  %s\n", i, FromWide(abbrev).c_str(), FromWide(name).c_str());
    s << line;
  }
  Json alternates = Json::array();
  int na = GetAlternateCount();
  for (int i = 0; i < na; ++i) {
    XelWideChar name[64], abbrev[64];
    int country = GetAlternateAtIndexW(name, abbrev, i);
    alternates.push_back(Json{{"name", FromWide(name)}, {"abbreviation", FromWide(abbrev)}, {"country", country}});
  }
  Json j;
  j["countries"] = list;
  j["alternates"] = alternates;
  Print(o, j, s.str());
  return 0;
}

void SelectCountry(const std::string& name) {
  if (SetCountryByNameW(ToWide(name).c_str()) < 0) throw NoAnswer("no such country: \"" + name + "\"");
}

int CmdCounties(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas counties COUNTRY");
  Load(o);
  SelectCountry(o.args[1]);
  Json list = Json::array();
  std::ostringstream s;
  int n = GetCountyCount();
  for (int i = 0; i < n; ++i) {
    XelWideChar name[64];
    int number = GetCountyAtIndexW(name, i);
    if (number < 0) break;
    list.push_back(Json{{"number", number}, {"name", FromWide(name)}});
    s << "  " << number << "  " << FromWide(name) << "\n";
  }
  Json j;
  j["country"] = o.args[1];
  j["counties"] = list;
  Print(o, j, s.str());
  return 0;
}

int CmdZones(const Options& o) {
  Load(o);
  Json list = Json::array();
  std::ostringstream s;
  int n = GetZoneCount();
  for (int i = 0; i < n; ++i) {
    XelWideChar name[64];
    int value = GetZoneNameAtIndexW(name, i);
    XelWideChar abbr[12];
    GetZoneTypeAbbreviationW(abbr, value, 0);
    list.push_back(Json{{"zone", value}, {"name", FromWide(name)}, {"hours", -value / 900.0},
                        {"abbreviation", FromWide(abbr)}});
    char line[160];
    std::snprintf(line, sizeof line, "  UTC%s  %-6s  %s\n", Hours(-value * 4).c_str(), FromWide(abbr).c_str(),
                  FromWide(name).c_str());
    s << line;
  }
  Print(o, Json{{"zones", list}}, s.str());
  return 0;
}

int CmdCities(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas cities COUNTRY [--limit N] [--all]");
  long limit = 50;
  if (o.values.count("--limit")) limit = ParseInteger(o.values.at("--limit"), "--limit", 0, 100000000);
  Load(o);
  SelectCountry(o.args[1]);
  int n = GetCityCount();
  // Main names only, unless --all asks for the other names too.
  const bool all = o.flags.count("--all") > 0;
  const std::map<int, int> others = xelcli::OtherNamesOf(DataDirectory(o), SetCountryByNameW(ToWide(o.args[1]).c_str()));
  Json list = Json::array();
  std::ostringstream s;
  s << n - static_cast<int>(others.size()) << " place(s)";
  if (!others.empty()) s << ", " << others.size() << " other name(s)" << (all ? "" : " not listed (--all lists them)");
  s << "\n";
  long shown = 0;
  for (int i = 0; i < n && shown < limit; ++i) {
    const bool other = others.count(i) > 0;
    if (other && !all) continue;
    ++shown;
    XelWideChar name[64];
    const XelWideChar marker[] = {0};
    int flag = GetCityAtIndexW(name, i, marker);
    if (flag < 0) break;
    int fields[6];
    GetDataFields(i, fields);
    XelWideChar county[64];
    std::string countyName;
    if (GetCountyNameFromNumberW(county, fields[0] % 1000) >= 0) countyName = FromWide(county);
    list.push_back(Json{{"index", i}, {"name", FromWide(name)}, {"county", countyName}, {"dupFlag", flag}});
    if (all) list.back()["otherName"] = other;
    if (other) list.back()["mainIndex"] = others.at(i);
    s << "  " << FromWide(name);
    if (!countyName.empty()) s << ", " << countyName;
    if (other) s << "  (other name)";
    s << "\n";
  }
  Json j;
  j["country"] = o.args[1];
  j["count"] = n - static_cast<int>(others.size());
  j["otherNames"] = others.size();
  j["cities"] = list;
  Print(o, j, s.str());
  return 0;
}

const char* PersonalFailure(int r) {
  switch (r) {
    case -1: return "the personal atlas file cannot be written";
    case -2: return "no personal atlas, or no such entry";
    case -3: return "no personal place of that name";
    default: return "personal atlas change failed";
  }
}

int CmdPersonal(const Options& o) {
  if (o.args.size() < 2) throw UsageError("usage: xelatlas personal list|add NAME ...|delete NAME|--index N");
  const std::string& action = o.args[1];
  if (action == "list") {
    Load(o);
    Json list = Json::array();
    std::ostringstream s;
    if (SetCountryByNameA("Prsnl") >= 0) {
      int n = GetCityCount();
      for (int i = 0; i < n; ++i) {
        XelWideChar name[64];
        const XelWideChar marker[] = {0};
        if (GetCityAtIndexW(name, i, marker) < 0) break;
        int fields[6];
        GetDataFields(i, fields);
        list.push_back(Json{{"index", i}, {"name", FromWide(name)}, {"latitudeSeconds", fields[1]},
                            {"longitudeSeconds", fields[2]}, {"timeTableCode", fields[3]}, {"zone", fields[4]}});
        s << "  " << i << "  " << FromWide(name) << "  " << Dms(fields[1], 'N', 'S') << " "
          << Dms(fields[2], 'W', 'E') << "  " << ZoneName(fields[4]) << "\n";
      }
    }
    Print(o, Json{{"personal", list}}, std::to_string(list.size()) + " personal place(s)\n" + s.str());
    return 0;
  }
  if (action == "add") {
    if (o.args.size() != 3) {
      throw UsageError("usage: xelatlas personal add NAME (--like PLACE | --lat DEG --lon DEG --zone ZONE --code N)");
    }
    Load(o);
    int fields[6] = {};
    if (o.values.count("--like")) {
      Place p = FindPlace(o.values.at("--like"));
      for (int i = 0; i < 5; ++i) fields[i] = p.fields[i];
    } else {
      for (const char* needed : {"--lat", "--lon", "--zone", "--code"}) {
        if (!o.values.count(needed)) throw UsageError(std::string("personal add needs ") + needed + " (or --like PLACE)");
      }
      double lat = ParseDecimal(o.values.at("--lat"), "--lat", -90, 90);
      double lonEast = ParseDecimal(o.values.at("--lon"), "--lon", -180, 180);
      int zone = GetZoneFromNameW(ToWide(o.values.at("--zone")).c_str());
      if (zone == kNoZone) throw UsageError("unknown zone: \"" + o.values.at("--zone") + "\"");
      fields[1] = static_cast<int>(lat * 3600.0 + (lat < 0 ? -0.5 : 0.5));
      fields[2] = -static_cast<int>(lonEast * 3600.0 + (lonEast < 0 ? -0.5 : 0.5));
      fields[3] = static_cast<int>(ParseInteger(o.values.at("--code"), "--code", -32768, 32767));
      fields[4] = zone;
      if (o.values.count("--county")) {
        fields[0] = static_cast<int>(ParseInteger(o.values.at("--county"), "--county", 0, 999));
      }
    }
    int r = AddToPersonalW(ToWide(o.args[2]).c_str(), fields);
    if (r < 0) throw NoAnswer(PersonalFailure(r));
    Print(o, Json{{"added", o.args[2]}, {"count", r}}, "added \"" + o.args[2] + "\"; " + std::to_string(r) +
                                                          " personal place(s)\n");
    return 0;
  }
  if (action == "delete") {
    Load(o);
    int r;
    std::string what;
    if (o.values.count("--index")) {
      what = "#" + o.values.at("--index");
      r = DeleteFromPersonalByIndex(static_cast<int>(ParseInteger(o.values.at("--index"), "--index", 0, 100000000)));
    } else if (o.args.size() == 3) {
      what = o.args[2];
      r = DeleteFromPersonalByNameW(ToWide(o.args[2]).c_str());
    } else {
      throw UsageError("usage: xelatlas personal delete NAME | --index N");
    }
    if (r < 0) throw NoAnswer(PersonalFailure(r));
    Print(o, Json{{"deleted", what}, {"count", r}}, "deleted " + what + "; " + std::to_string(r) +
                                                       " personal place(s)\n");
    return 0;
  }
  throw UsageError("unknown personal action \"" + action + "\" (list, add, delete)");
}

int CmdInfo(const Options& o) {
  Load(o);
  XelWideChar rev[12];
  GetRevDateW(rev);
  Json j{{"revision", FromWide(rev)}, {"countries", GetCountryCount()}, {"alternates", GetAlternateCount()},
         {"data", DataDirectory(o)}};
  Print(o, j, "revision " + FromWide(rev) + ", " + std::to_string(GetCountryCount()) + " countries, data " +
                  DataDirectory(o) + "\n");
  return 0;
}

const char kUsage[] =
    "usage: xelatlas [--data DIR] [--personal DIR] [--json] COMMAND ...\n"
    "  find \"CITY, COUNTY, COUNTRY\"            a place and its fields\n"
    "  time PLACE YYYY-MM-DD [HH:MM]            the civil time in force\n"
    "  changes PLACE [--until YEAR] [--utc] [--expand]\n"
    "  soundex \"NAME | COUNTRY\"                places whose names sound alike\n"
    "  countries | counties COUNTRY | zones | cities COUNTRY [--limit N] [--all] | info\n"
    "  personal list | add NAME (--like PLACE | --lat DEG --lon DEG --zone Z --code N [--county N])\n"
    "  personal delete NAME | --index N\n"
    "Longitudes given with --lon are degrees east (negative west).\n";

}  // namespace

int main(int argc, char** argv) {
  try {
    Options o = ParseArguments(argc, argv);
    if (o.flags.count("--help") || o.args.empty()) {
      std::cout << kUsage;
      return o.args.empty() && !o.flags.count("--help") ? 2 : 0;
    }
    const std::string& cmd = o.args[0];
    if (cmd == "find") return CmdFind(o);
    if (cmd == "time") return CmdTime(o);
    if (cmd == "changes") return CmdChanges(o);
    if (cmd == "soundex") return CmdSoundex(o);
    if (cmd == "countries") return CmdCountries(o);
    if (cmd == "counties") return CmdCounties(o);
    if (cmd == "zones") return CmdZones(o);
    if (cmd == "cities") return CmdCities(o);
    if (cmd == "personal") return CmdPersonal(o);
    if (cmd == "info") return CmdInfo(o);
    throw UsageError("unknown command \"" + cmd + "\" (try --help)");
  } catch (const UsageError& e) {
    std::cerr << "xelatlas: " << e.what() << "\n";
    return 2;
  } catch (const NoAnswer& e) {
    std::cerr << "xelatlas: " << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "xelatlas: " << e.what() << "\n";
    return 2;
  }
}
