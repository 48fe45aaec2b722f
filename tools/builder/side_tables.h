// The side tables of a built data set: what the library's answers layer
// needs beyond the atlas files (the IANA zone of each place's time table,
// the abbreviation of each period, population ranks of places that share a
// name, ISO 3166-2 subdivisions mapped to the set's counties). Small text
// files in the data-set folder; the library reads them at load and does
// without them when they are missing or damaged.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "tzdb.h"
#include "writer/dataset.h"

namespace xelb {

struct SideTableInput {
  const xelw::DataSet* set = nullptr;
  // Per catalogue entry and city (in the written order): the canonical IANA
  // zone and the GeoNames population (0 when unknown).
  const std::vector<std::vector<std::string>>* cityZone = nullptr;
  const std::vector<std::vector<long long>>* population = nullptr;
  // Catalogue index by ISO alpha-2 code (international entries) and by US
  // state code (US entries, Puerto Rico included).
  const std::map<std::string, int>* countryIndex = nullptr;
  const std::map<std::string, int>* stateIndex = nullptr;
  // County number by "CC.admin1" (international, Puerto Rico) and the
  // GeoNames names of the first-level divisions by the same key.
  const std::map<std::string, int>* countyNumber = nullptr;
  const std::map<std::string, std::string>* admin1Names = nullptr;
  const TzDatabase* tz = nullptr;
  std::string revision;                                        // the set's revision text
  std::string subdivisions = "/usr/share/iso-codes/json/iso_3166-2.json";
  std::string zoneTab = "/usr/share/zoneinfo/zone.tab";
  // Per catalogue entry and city: 1 for a place's main name, 0 for one of
  // its other names (othernames.dat). Main names rank before other names,
  // as the data set's dupFlags have it. Null: every record is a main name.
  const std::vector<std::vector<char>>* mainName = nullptr;
  // Zones no place has as its own whose abbreviations the answers need (the
  // histories of the jurisdiction rules).
  std::set<std::string> extraZones{};
};

// Writes "xelzones.txt", "xelabbr.txt", "xelrank.txt" and "xelsubd.txt"
// into directory. Appends one line per notable fact (subdivisions left
// unmapped, counts) to log. False with a message when a file cannot be
// written; a missing ISO 3166-2 or zone.tab file only leaves its part out.
bool WriteSideTables(const SideTableInput& in, const std::string& directory, std::vector<std::string>* log,
                     std::string* error);

}  // namespace xelb
