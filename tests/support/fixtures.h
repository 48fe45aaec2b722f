// Small ready-made data sets for the tests, built through the writer model.
// Their contents are fixed: tests may rely on every name and number below.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "writer/dataset.h"

namespace xeltest {

// One city or country of the writer's model, field by field.
xelw::City MakeCity(const std::string& name, int county, int dupFlag, int latitude, int longitude, int code,
                    int zone);
xelw::Country MakeCountry(const std::string& name, const std::string& abbrev, xelw::Source source,
                          std::vector<xelw::County> counties, std::vector<xelw::City> cities);

// Time-table codes and zone links of SmallTimeTables():
//   code 50 (position 0): LMT until 1883-11-18 12:00, then standard (0);
//     1918-03-31 02:00 daylight (1); 1918-10-27 02:00 standard (0);
//     1967-04-30 02:00 US daylight rule (30001).
//   code 51 (position 1): 1883-11-18 12:00 standard (0), nothing after.
//   zone link 12002 (position 2): 1883-11-18 12:00 zone 5400;
//     1936-03-01 02:00 zone 4500; 1936-11-15 02:00 zone 5400.
//   code 53 (position 3): 1911-01-01 00:00 standard (0);
//     1950-01-01 00:00 link to code 51.
// Entry 0 is the builder's placeholder; every table ends with 2147483647.
xelw::TimeTables SmallTimeTables();

// A current-format data set (Windows-1252 names), in catalogue order:
//  0 "Illinois" "IL" (US), counties 1 "Cook", 2 "Sangamon", 3 "Clark",
//    4 "Champaign"; cities (name, county, dupFlag, code, zone):
//      Champaign 4 0 50 5400; Chicago 1 0 50 5400; Marshall 3 0 50 12002;
//      Springfield 2 1 50 5400; Springfield 3 2 50 5400; Urbana 4 0 50 5400.
//  1 "Missouri" "MO" (US), counties 1 "Greene", 2 "Jackson"; cities
//      Kansas City 2 0 50 5400; Springfield 1 1 50 5400.
//  2 "District of Columbia" "DC" (US), no counties; city Washington 0 0 50 4500.
//  3 "Canada" "CDN" (international), counties 1 "Ontario", 2 "Quebec";
//      cities Montr\xE9al 2 0 51 4500; Ottawa 1 0 51 4500; Toronto 1 0 51 4500.
//  4 "Mexico" "MEX" (international), counties 14 "Jalisco", 15 "M\xE9xico",
//      19 "Nuevo Le\xF3n"; cities Ciudad de M\xE9xico 15 0 51 5400;
//      Guadalajara 14 0 51 5400; Monterrey 19 0 51 5400.
//  5 "France" "F" (international), no counties; cities Lyon, Nice, Paris,
//      all 0 0 53 -900.
// Alternates: "United Mexican States" "MX" -> Mexico (4);
//             "Republique Francaise" "FR" -> France (5).
// Every city's latitude/longitude is distinct (see fixtures.cpp); the cities
// above are listed in collation order, which is also the order the writer
// stores them in. Version 20, all revisions "20261216", SmallTimeTables().
xelw::DataSet SmallUsAndWorld();

// Writes the set in the current format into dir; a failed write is a fatal
// test failure (wrap the call in ASSERT_NO_FATAL_FAILURE).
void WriteCurrent(const xelw::DataSet& set, const TempDir& dir);

// Writes the set in the legacy format (legacy true) or the current one; a
// failed write is a fatal test failure.
void WriteInFormat(const xelw::DataSet& set, const TempDir& dir, bool legacy);

// Writes the set into dir and loads it with SetPathsA(dir, ""); returns
// what SetPathsA returned, or -1000 (with a test failure) when the write failed.
int WriteAndLoadCurrent(const xelw::DataSet& set, const TempDir& dir);

}  // namespace xeltest
