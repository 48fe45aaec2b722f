#include "cli/place.h"

#include <xelatlas.h>

#include "cli/options.h"
#include "cli/unicode.h"

namespace xelcli {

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
  if (zone != kNoZone && zone <= kZoneLinkBase) j["zoneHours"] = -zone / 900.0;
  j["timeTableCode"] = p.fields[3];
  j["countryIndex"] = p.fields[5];
  return j;
}

}  // namespace xelcli
