// personal: the user's own places (list, add, delete).
#include <xelatlas_c.h>

#include <cstdlib>
#include <optional>
#include <sstream>

#include "cli/atlas_calls.h"
#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/place.h"

namespace xelcli {
namespace {

const char* PersonalFailure(int r) {
  switch (r) {
    case -1: return "the personal atlas file cannot be written";
    case -2: return "no personal atlas, or no such entry";
    case -3: return "no personal place of that name";
    default: return "personal atlas change failed";
  }
}

int List(const Options& o) {
  Load(o);
  Json list = Json::array();
  std::ostringstream s;
  if (atlas::SelectCountry(std::string("Prsnl")) >= 0) {
    int n = atlas::CityCount();
    for (int i = 0; i < n; ++i) {
      const auto city = atlas::CityAt(i);
      if (!city) break;
      const std::string& name = city->first;
      int fields[6] = {};
      atlas::CityFields(i, fields);
      list.push_back(Json{{"index", i}, {"name", name}, {"latitudeSeconds", fields[1]},
                          {"longitudeSeconds", fields[2]}, {"timeTableCode", fields[3]}, {"zone", fields[4]}});
      s << "  " << i << "  " << name << "  " << Dms(fields[1], 'N', 'S') << " " << Dms(fields[2], 'W', 'E')
        << "  " << ZoneLabel(ZoneName(fields[4]));
      if (const std::optional<int> standard = StandardOffset(fields[4])) s << " (" << OffsetText(*standard) << ")";
      s << "\n";
    }
  }
  if (list.empty()) throw NoAnswer("the personal atlas holds no places");
  Print(o.json, Json{{"personal", list}}, std::to_string(list.size()) + " personal place(s)\n" + s.str());
  return 0;
}

int Add(const Options& o) {
  if (o.args.size() != 3) {
    throw UsageError("usage: xelatlas personal add NAME (--like PLACE | --lat DEG --lon DEG --zone ZONE [--code N] [--force])");
  }
  Load(o);
  int fields[6] = {};
  if (o.Has("--like")) {
    Place p = FindPlace(o.values.at("--like"));
    for (int i = 0; i < 5; ++i) fields[i] = p.fields[i];
  } else {
    for (const char* needed : {"--lat", "--lon", "--zone"}) {
      if (!o.Has(needed)) throw UsageError(std::string("personal add needs ") + needed + " (or --like PLACE)");
    }
    double lat = ParseDecimal(o.values.at("--lat"), "--lat", -90, 90);
    double lonEast = ParseDecimal(o.values.at("--lon"), "--lon", -180, 180);
    fields[1] = static_cast<int>(lat * 3600.0 + (lat < 0 ? -0.5 : 0.5));
    const int longitude = static_cast<int>(lonEast * 3600.0 + (lonEast < 0 ? -0.5 : 0.5));  // seconds east
    fields[2] = -longitude;  // CityFields count west positive (xel_personal_add)
    // The zone as the zones listing prints it ("UTC-05:00", east positive),
    // an IANA name (which also gives the time-table code) or a zone name.
    const std::string& zoneText = o.values.at("--zone");
    XelZone zone = atlas::Sized<XelZone>();
    if (xel_parse_zone(zoneText.c_str(), &zone) != 0) {
      throw UsageError("unknown zone: \"" + zoneText +
                       "\" (give an offset east of UTC as the zones listing prints it, \"UTC-05:00\" or "
                       "\"-05:00\", an IANA name such as \"America/Chicago\", or a zone name)");
    }
    if (o.Has("--code")) {
      fields[3] = static_cast<int>(ParseInteger(o.values.at("--code"), "--code", -32768, 32767));
    } else if (zone.kind == XEL_ZONE_IANA) {
      fields[3] = zone.timeTableCode;
    } else {
      throw UsageError("personal add needs --code with a zone that is not an IANA name (see --help)");
    }
    fields[4] = zone.zone;
    int minutes = 0;
    if (xel_zone_fits_longitude(zone.zone, longitude, &minutes) == 0 && !o.Flag("--force")) {
      throw UsageError("zone \"" + zoneText + "\" (" + zone.name + ") lies " + std::to_string(std::abs(minutes) / 60) +
                       " h " + std::to_string(std::abs(minutes) % 60) + " min from the mean solar time at longitude " +
                       o.values.at("--lon") + " (east positive): check the sign, or add --force");
    }
    if (o.Has("--county")) fields[0] = static_cast<int>(ParseInteger(o.values.at("--county"), "--county", 0, 999));
  }
  int r = atlas::PersonalAdd(o.args[2], fields);
  if (r < 0) throw NoAnswer(PersonalFailure(r));
  Print(o.json, Json{{"added", o.args[2]}, {"count", r}},
        "added \"" + o.args[2] + "\"; " + std::to_string(r) + " personal place(s)\n");
  return 0;
}

int Delete(const Options& o) {
  Load(o);
  int r;
  std::string what;
  if (o.Has("--index")) {
    int index = static_cast<int>(ParseInteger(o.values.at("--index"), "--index", 0, 100000000));
    what = "#" + std::to_string(index);
    // Name the place before it goes, so the user sees what was deleted.
    if (atlas::SelectCountry(std::string("Prsnl")) >= 0) {
      if (const auto city = atlas::CityAt(index)) what += " \"" + city->first + "\"";
    }
    r = atlas::PersonalDeleteAt(index);
  } else if (o.args.size() == 3) {
    what = o.args[2];
    r = atlas::PersonalDelete(o.args[2]);
  } else {
    throw UsageError("usage: xelatlas personal delete NAME | --index N");
  }
  if (r < 0) throw NoAnswer(PersonalFailure(r));
  Print(o.json, Json{{"deleted", what}, {"count", r}},
        "deleted " + what + "; " + std::to_string(r) + " personal place(s)\n");
  return 0;
}

}  // namespace

int RunPersonal(const Options& o) {
  if (o.args.size() < 2) throw UsageError("usage: xelatlas personal list|add NAME ...|delete NAME|--index N");
  const std::string& action = o.args[1];
  if (action == "list") return List(o);
  if (action == "add") return Add(o);
  if (action == "delete") return Delete(o);
  throw UsageError("unknown personal action \"" + action + "\" (list, add, delete)");
}

}  // namespace xelcli
