// countries, counties, zones, cities and info: what the atlas holds.
#include <xelatlas.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/other_names.h"
#include "cli/clock_reading.h"
#include "cli/text_forms.h"
#include "cli/unicode.h"

namespace xelcli {
namespace {

void SelectCountry(const std::string& name) {
  if (SetCountryByNameW(ToWide(name).c_str()) < 0) throw NoAnswer("no such country: \"" + name + "\"");
}

}  // namespace

int RunCountries(const Options& o) {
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
  if (list.empty()) throw NoAnswer("the data set lists no countries");
  Json j;
  j["countries"] = list;
  j["alternates"] = alternates;
  Print(o.json, j, s.str());
  return 0;
}

int RunCounties(const Options& o) {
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
  // A country without county names (fewer than two counties) lists none.
  if (list.empty()) throw NoAnswer("no counties listed for \"" + o.args[1] + "\"");
  Json j;
  j["country"] = o.args[1];
  j["counties"] = list;
  Print(o.json, j, s.str());
  return 0;
}

// The zone table is built into the library: no data set is needed.
int RunZones(const Options& o) {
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
    std::snprintf(line, sizeof line, "  %-9s  %-6s  %s\n", OffsetText(-value * 4).c_str(), FromWide(abbr).c_str(),
                  FromWide(name).c_str());
    s << line;
  }
  if (list.empty()) throw NoAnswer("the zone table is empty");
  Print(o.json, Json{{"zones", list}}, s.str());
  return 0;
}

int RunCities(const Options& o) {
  if (o.args.size() != 2) throw UsageError("usage: xelatlas cities COUNTRY [--limit N] [--all]");
  long limit = 50;
  if (o.Has("--limit")) limit = ParseInteger(o.values.at("--limit"), "--limit", 0, 100000000);
  Load(o);
  SelectCountry(o.args[1]);
  int n = GetCityCount();
  if (n <= 0) throw NoAnswer("no places listed for \"" + o.args[1] + "\"");
  // Main names only, unless --all asks for the other names too.
  const bool all = o.Flag("--all");
  const std::map<int, int> others = OtherNamesOf(DataDirectory(o), SetCountryByNameW(ToWide(o.args[1]).c_str()));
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
  // A listing cut by the limit says so, and how to see the rest.
  const long listable = all ? n : n - static_cast<long>(others.size());
  if (shown < listable) {
    s << "  (" << shown << " of " << listable << " shown" << (o.Has("--limit") ? "" : " by default")
      << "; --limit " << listable << " lists them all)\n";
  }
  Json j;
  j["country"] = o.args[1];
  j["count"] = n - static_cast<int>(others.size());
  j["shown"] = shown;
  j["truncated"] = shown < listable;
  j["otherNames"] = others.size();
  j["cities"] = list;
  Print(o.json, j, s.str());
  return 0;
}

int RunInfo(const Options& o) {
  Load(o);
  XelWideChar rev[12];
  GetRevDateW(rev);
  Json j{{"revision", FromWide(rev)}, {"countries", GetCountryCount()}, {"alternates", GetAlternateCount()},
         {"data", DataDirectory(o)}};
  Print(o.json, j, "revision " + FromWide(rev) + ", " + std::to_string(GetCountryCount()) + " countries, data " +
                       DataDirectory(o) + "\n");
  return 0;
}

}  // namespace xelcli
