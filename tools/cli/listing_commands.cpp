// countries, counties, zones, cities and info: what the atlas holds.
#include <cstdio>
#include <map>
#include <sstream>

#include "cli/atlas_calls.h"
#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/text_forms.h"

namespace xelcli {
namespace {

// Selects the entry `name` names; its catalogue index.
int SelectCountry(const std::string& name) {
  const int index = atlas::SelectCountry(name);
  if (index < 0) throw NoAnswer("no such country: \"" + name + "\"");
  return index;
}

}  // namespace

int RunCountries(const Options& o) {
  Load(o);
  Json list = Json::array();
  std::ostringstream s;
  int n = atlas::CountryCount();
  for (int i = 0; i < n; ++i) {
    const atlas::Entry e = atlas::CountryAt(i).value_or(atlas::Entry{i, "", ""});
    list.push_back(Json{{"index", i}, {"name", e.name}, {"abbreviation", e.abbreviation}});
    char line[160];
    std::snprintf(line, sizeof line, "%4d  %-6s  %s\n", i, e.abbreviation.c_str(), e.name.c_str());
    s << line;
  }
  Json alternates = Json::array();
  for (const atlas::Alternate& a : atlas::Alternates()) {
    alternates.push_back(Json{{"name", a.name}, {"abbreviation", a.abbreviation}, {"country", a.country}});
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
  for (const auto& [number, name] : atlas::Counties()) {
    list.push_back(Json{{"number", number}, {"name", name}});
    s << "  " << number << "  " << name << "\n";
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
  int n = atlas::ZoneCount();
  for (int i = 0; i < n; ++i) {
    const auto [value, name] = atlas::ZoneAt(i);
    const std::string abbr = atlas::ZoneTypeAbbreviation(value, 0);
    const std::optional<int> standard = StandardOffset(value);
    list.push_back(Json{{"zone", value},
                        {"name", name},
                        {"hours", standard ? Json(*standard / 3600.0) : Json(nullptr)},
                        {"abbreviation", abbr}});
    char line[160];
    std::snprintf(line, sizeof line, "  %-9s  %-6s  %s\n", standard ? OffsetText(*standard).c_str() : "",
                  abbr.c_str(), ZoneLabel(name).c_str());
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
  const int entry = SelectCountry(o.args[1]);
  int n = atlas::CityCount();
  if (n <= 0) throw NoAnswer("no places listed for \"" + o.args[1] + "\"");
  // Main names only, unless --all asks for the other names too.
  const bool all = o.Flag("--all");
  const std::map<int, int> others = atlas::OtherNames(entry);
  atlas::SelectCountry(entry);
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
    const auto city = atlas::CityAt(i);
    if (!city) break;
    const auto& [name, flag] = *city;
    int fields[6] = {};
    atlas::CityFields(i, fields);
    const std::string countyName = atlas::CountyName(fields[0] % 1000);
    list.push_back(Json{{"index", i}, {"name", name}, {"county", countyName}, {"dupFlag", flag}});
    if (all) list.back()["otherName"] = other;
    if (other) list.back()["mainIndex"] = others.at(i);
    s << "  " << name;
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
  const std::string rev = atlas::RevisionDate();
  Json j{{"revision", rev}, {"countries", atlas::CountryCount()}, {"alternates", atlas::Alternates().size()},
         {"data", DataDirectory(o)}};
  Print(o.json, j, "revision " + rev + ", " + std::to_string(atlas::CountryCount()) + " countries, data " +
                       DataDirectory(o) + "\n");
  return 0;
}

}  // namespace xelcli
