// The regions table of a built data set ("xelregions.txt",
// formats/regions_format.h): the names a country or division part of a
// place text may give a territory that the catalogue does not name, each
// with the catalogue entries and counties that hold the territory today.
// Its rows come from
//   - iso-codes' ISO 3166-1 and ISO 3166-2 translations (the gettext
//     catalogues iso_3166-1.mo and iso_3166-2.mo of every language) and the
//     npm package i18n-iso-countries: countries and divisions in other
//     languages, a translation that another country or a division of
//     another country also bears left out and logged;
//   - iso-codes' ISO 3166-3: withdrawn countries, with the successor its
//     code names;
//   - the builder's own table tools/builder/data/historic_regions.tsv:
//     historic states and divisions, the successors ISO 3166-3 does not
//     name, and names in other languages, each row with its source;
//   - the set's own first-level divisions by their English names.
// The build log counts, for each territory, the places of the set it
// covers, and lists those that cover none.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "writer/dataset.h"

namespace xelb {

struct RegionsStepInput {
  const xelw::DataSet* set = nullptr;
  // Per catalogue entry and city: 1 for a place's main name (counted), 0
  // for another name. Null: every record is a main name.
  const std::vector<std::vector<char>>* mainName = nullptr;
  // Catalogue index by ISO alpha-2 code (international entries) and by US
  // state code (US entries, Puerto Rico included).
  const std::map<std::string, int>* countryIndex = nullptr;
  const std::map<std::string, int>* stateIndex = nullptr;
  std::string revision;  // the set's revision text
  // iso-codes' folder of ISO 3166 json files and the folder of its
  // translations (<dir>/<language>/LC_MESSAGES/iso_3166-1.mo).
  std::string isoJson = "/usr/share/iso-codes/json";
  std::string locales = "/usr/share/locale";
  // i18n-iso-countries' folder of languages (<dir>/<language>.json); empty
  // or missing: left out.
  std::string countryNames;
  // The builder's table of historic regions.
  std::string historicTable;
};

struct RegionsStepCounts {
  int rows = 0;            // rows written
  int translations = 0;    // names of countries and divisions in other languages kept
  int collisions = 0;      // translations left out: another territory bears them
  int territories = 0;     // former countries and historic states and divisions written
  int withoutPlaces = 0;   // of those, territories that cover no place of the set
};

// Writes "xelregions.txt" into directory, after the subdivisions table
// ("xelsubd.txt", which it reads for the counties of ISO 3166-2 codes).
// Appends the log lines (collisions, successors not in the set, places
// covered per territory) to log. False with a message when the table or
// the historic table cannot be read or written.
bool WriteRegionsTable(const RegionsStepInput& in, const std::string& directory, std::vector<std::string>* log,
                       RegionsStepCounts* counts, std::string* error);

}  // namespace xelb
