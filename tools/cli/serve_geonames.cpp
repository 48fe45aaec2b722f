// Errors answer as GeoNames does: HTTP 200 with {"status": {"message",
// "value"}}, value 14 for an invalid or missing parameter, 15 for no result,
// 12 for any other error. `username` and every parameter not listed in
// docs/serve.md are accepted and ignored.
#include "cli/serve_geonames.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#include "cli/place.h"
#include "cli/serve_http.h"

namespace xelcli::serve {
namespace {

constexpr int kInvalidParameter = 14, kNoResult = 15, kOtherError = 12;

void Status(httplib::Response& res, const std::string& message, int value) {
  ReplyJson(res, 200, Json{{"status", Json{{"message", message}, {"value", value}}}});
}

std::string Fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

const CountryCodes::Code& CodeOf(const XelPlace& p, const CountryCodes& codes) {
  static const CountryCodes::Code kNone{};
  const std::size_t e = static_cast<std::size_t>(p.countryIndex);
  return e < codes.byEntry.size() ? codes.byEntry[e] : kNone;
}

int CurrentYearUtc() {
  using namespace std::chrono;
  return static_cast<int>(year_month_day{floor<days>(system_clock::now())}.year());
}

// GeoNames' pair of offsets of a year, in hours: gmtOffset the one of
// 1 January, dstOffset the one of 1 July (read at local noon).
void AddYearOffsets(Json& j, const XelPlace& p, int year) {
  const std::optional<int> jan = NoonOffset(p, year, 1, 1), jul = NoonOffset(p, year, 7, 1);
  j["gmtOffset"] = jan ? Json(*jan / 3600.0) : Json(nullptr);
  j["dstOffset"] = jul ? Json(*jul / 3600.0) : Json(nullptr);
}

// One record of a result list, with the fields of `style` (SHORT, MEDIUM,
// LONG, FULL).
Json Toponym(const XelPlace& p, const CountryCodes& codes, const std::string& style) {
  const CountryCodes::Code& code = CodeOf(p, codes);
  const bool state = !code.admin1.empty();
  Json j;
  j["toponymName"] = p.city;
  j["name"] = p.city;
  j["lat"] = Fixed(Degrees(p.latitude), 5);
  j["lng"] = Fixed(Degrees(p.longitude), 5);
  j["countryCode"] = code.country;
  j["fcl"] = "P";
  j["fcode"] = "PPL";
  if (style == "SHORT") return j;
  j["countryName"] = code.countryName;
  // A US state is GeoNames' first division, its county the second; elsewhere
  // the atlas's county is the first division.
  if (state) {
    j["adminCode1"] = code.admin1;
    j["adminName1"] = p.country;
    j["adminName2"] = p.county;
  } else {
    j["adminName1"] = p.county;
  }
  j["fclName"] = "city, village,...";
  j["fcodeName"] = "populated place";
  j["population"] = p.population < 0 ? 0 : p.population;
  if (style == "MEDIUM") return j;
  j["xelatlas"] = PlaceJson(p, codes);
  if (style == "LONG") return j;
  char iana[64];
  Json tz;
  tz["timeZoneId"] = xel_iana_zone(p.fields[4], p.fields[3], p.countryIndex, iana, sizeof iana) == 0 ? iana : "";
  AddYearOffsets(tz, p, CurrentYearUtc());
  j["timezone"] = tz;
  return j;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Every value of a parameter that may occur more than once.
std::vector<std::string> Values(const httplib::Request& req, const char* name) {
  std::vector<std::string> out;
  for (std::size_t i = 0, n = req.get_param_value_count(name); i < n; ++i) {
    std::string v = req.get_param_value(name, i);
    if (!v.empty()) out.push_back(v);
  }
  return out;
}

void SearchJson(const httplib::Request& req, httplib::Response& res, Service& service) {
  const std::string q = Param(req, "q"), name = Param(req, "name"), nameEquals = Param(req, "name_equals");
  if (q.empty() && name.empty() && nameEquals.empty()) {
    return Status(res, "missing parameter: q, name or name_equals", kInvalidParameter);
  }
  std::string style = Upper(Param(req, "style", "MEDIUM"));
  if (style != "SHORT" && style != "MEDIUM" && style != "LONG" && style != "FULL") style = "MEDIUM";
  long maxRows = 0, startRow = 0;
  try {
    maxRows = IntParam(req, "maxRows", 100, 0, 1000);
    startRow = IntParam(req, "startRow", 0, 0, 5000);
  } catch (const ParamError& e) {
    return Status(res, "invalid " + e.name + ": " + e.what(), kInvalidParameter);
  }
  // The atlas holds populated places (feature class P) only.
  const std::vector<std::string> classes = Values(req, "featureClass");
  bool populated = classes.empty();
  for (const std::string& c : classes) populated = populated || Upper(c) == "P";
  const std::vector<std::string> countries = Values(req, "country");
  const std::string admin1 = Param(req, "adminCode1");

  auto lock = service.Lock();
  const CountryCodes& codes = service.codes();
  std::vector<int> entries;
  for (const std::string& c : countries) {
    auto [from, to] = codes.entriesByCountry.equal_range(Upper(c));
    for (auto it = from; it != to; ++it) entries.push_back(it->second);
  }
  std::vector<XelPlace> found;
  if (!populated || (!countries.empty() && entries.empty())) {
    // No entry of those countries, or no populated places asked for.
  } else if (!q.empty() && q.find(',') != std::string::npos) {
    // "City, County, Country" as people write it: the library's reading,
    // the place taken first, then the others of its name.
    XelPlaceReading reading{};
    reading.size = sizeof reading;
    if (xel_read_place(q.c_str(), &reading) == 0) found = PlaceAndOthers(MainRecord(reading.place));
  } else {
    found = PlacesNamed(!nameEquals.empty() ? nameEquals : !name.empty() ? name : q, entries);
  }
  std::vector<XelPlace> kept;
  for (const XelPlace& p : found) {
    const CountryCodes::Code& code = CodeOf(p, codes);
    if (!countries.empty()) {
      bool in = false;
      for (const std::string& c : countries) in = in || Upper(c) == code.country;
      if (!in) continue;
    }
    // adminCode1: a US state's two letters; elsewhere the division's name.
    if (!admin1.empty() && Upper(admin1) != code.admin1 && Upper(admin1) != Upper(p.county)) continue;
    // name_equals: the place's name exactly as the atlas stores it.
    if (!nameEquals.empty() && p.city != nameEquals) continue;
    kept.push_back(p);
  }
  Json list = Json::array();
  for (std::size_t i = static_cast<std::size_t>(startRow); i < kept.size() && list.size() < static_cast<std::size_t>(maxRows); ++i) {
    list.push_back(Toponym(kept[i], codes, style));
  }
  lock.unlock();
  ReplyJson(res, 200, Json{{"totalResultsCount", kept.size()}, {"geonames", list}});
}

void FindNearby(const httplib::Request& req, httplib::Response& res, Service& service) {
  double lat = 0, lng = 0, radius = 0;
  long maxRows = 1;
  try {
    lat = DecimalParam(req, "lat", -90, 90);
    lng = DecimalParam(req, "lng", -180, 180);
    maxRows = IntParam(req, "maxRows", 1, 1, XEL_NEAR_MOST);
    radius = Param(req, "radius").empty() ? 0 : DecimalParam(req, "radius", 0, 20038);
  } catch (const ParamError& e) {
    return Status(res, "invalid " + e.name + ": " + e.what(), kInvalidParameter);
  }
  auto lock = service.Lock();
  Json list = Json::array();
  // radius: kilometres around the point; without it the nearest places, however far.
  for (const PlaceIndex::Near& n : service.places().Nearest(lat, lng, static_cast<std::size_t>(maxRows), radius)) {
    const std::optional<XelPlace> p = LibraryPlace(n.place.fields[5], n.place.index);
    if (!p) continue;
    Json j = Toponym(*p, service.codes(), "MEDIUM");
    j["distance"] = Fixed(n.kilometres, 5);
    list.push_back(j);
  }
  lock.unlock();
  ReplyJson(res, 200, Json{{"geonames", list}});
}

std::string LocalText(const LocalMoment& m) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", m.year, m.month, m.day, m.hour < 0 ? 12 : m.hour, m.minute);
  return buf;
}

void Timezone(const httplib::Request& req, httplib::Response& res, Service& service) {
  double lat = 0, lng = 0;
  std::optional<LocalMoment> asked;
  try {
    lat = DecimalParam(req, "lat", -90, 90);
    lng = DecimalParam(req, "lng", -180, 180);
    if (!Param(req, "date").empty()) asked = MomentParam(Param(req, "date"), "date");
  } catch (const ParamError& e) {
    return Status(res, "invalid " + e.name + ": " + e.what(), kInvalidParameter);
  }
  auto lock = service.Lock();
  // The zone of a point is the zone of the nearest place of the atlas.
  const std::vector<PlaceIndex::Near> near = service.places().Nearest(lat, lng, 1);
  const std::optional<XelPlace> found =
      near.empty() ? std::nullopt : LibraryPlace(near[0].place.fields[5], near[0].place.index);
  if (!found) {
    lock.unlock();
    return Status(res, "no timezone information found for lat/lng", kNoResult);
  }
  const XelPlace& p = *found;
  LocalMoment m;
  if (asked) {
    m = *asked;
  } else {
    // No date: now. The local time is the UTC time moved by the offset in
    // force at the place, read once at the UTC time moved by today's noon
    // offset and once more at the time that gives.
    using namespace std::chrono;
    const sys_seconds now = floor<seconds>(system_clock::now());
    const year_month_day today{floor<days>(now)};
    int offset = NoonOffset(p, static_cast<int>(today.year()), static_cast<int>(static_cast<unsigned>(today.month())),
                            static_cast<int>(static_cast<unsigned>(today.day())))
                     .value_or(0);
    for (int pass = 0; pass < 2; ++pass) {
      const sys_seconds local = now + seconds{offset};
      const year_month_day d{floor<days>(local)};
      const hh_mm_ss<seconds> hms{local - floor<days>(local)};
      m = LocalMoment{static_cast<int>(d.year()), static_cast<int>(static_cast<unsigned>(d.month())),
                      static_cast<int>(static_cast<unsigned>(d.day())), static_cast<int>(hms.hours().count()),
                      static_cast<int>(hms.minutes().count())};
      XelLocalTime lt{};
      if (PlaceTime(p, m.year, m.month, m.day, m.hour, m.minute, XEL_FOLD_LIBRARY, &lt) != 0) break;
      offset = lt.readings[lt.chosen == 1 ? 1 : 0].offset;
    }
  }
  XelLocalTime lt{};
  const int r = PlaceTime(p, m.year, m.month, m.day, m.hour, m.minute, XEL_FOLD_LIBRARY, &lt);
  const CountryCodes::Code& code = CodeOf(p, service.codes());
  Json j;
  j["countryCode"] = code.country;
  j["countryName"] = code.countryName;
  j["lat"] = lat;
  j["lng"] = lng;
  j["timezoneId"] = lt.ianaZone;
  AddYearOffsets(j, p, m.year);
  const std::optional<int> raw = r == 0 ? StandardOffsetAt(p, lt) : std::nullopt;
  j["rawOffset"] = raw ? Json(*raw / 3600.0) : Json(nullptr);
  j["time"] = LocalText(m);
  // The atlas's own fields: the clock in force at that local date and time.
  if (r == 0) {
    const XelClockReading& c = lt.readings[lt.chosen == 1 ? 1 : 0];
    j["offset"] = c.offset / 3600.0;
    j["clockType"] = c.clockType;
    j["clockTypeName"] = ClockTypeText(c.clockType);
    j["abbreviation"] = c.abbreviation;
    j["utc"] = c.utcText;
    j["occurred"] = lt.kind == XEL_TIME_REPEATED ? "twice" : lt.kind == XEL_TIME_SKIPPED ? "never" : "once";
    j["certainty"] = CertaintyText(lt.certainty);
    j["certaintyReason"] = lt.certaintyReason;
    if (lt.historyZone[0] != '\0') {
      j["historyZone"] = lt.historyZone;
      j["jurisdiction"] = lt.jurisdiction;
    }
  }
  j["place"] = p.city + (p.county[0] != '\0' ? ", " + std::string(p.county) : "") + ", " + p.country;
  j["distance"] = Fixed(near[0].kilometres, 3);
  lock.unlock();
  if (r != 0) return Status(res, "no time information for " + std::string(p.city) + " at " + LocalText(m), kNoResult);
  ReplyJson(res, 200, j);
}

// Runs a handler; any failure answers GeoNames' error shape.
template <class F>
httplib::Server::Handler Guarded(Service& service, F f) {
  return [&service, f](const httplib::Request& req, httplib::Response& res) {
    try {
      f(req, res, service);
    } catch (const std::exception& e) {
      Status(res, e.what(), kOtherError);
    }
  };
}

}  // namespace

void AddGeoNamesEndpoints(httplib::Server& server, Service& service) {
  server.Get("/searchJSON", Guarded(service, SearchJson));
  server.Get("/findNearbyPlaceNameJSON", Guarded(service, FindNearby));
  server.Get("/timezoneJSON", Guarded(service, Timezone));
}

}  // namespace xelcli::serve
