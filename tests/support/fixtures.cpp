#include "support/fixtures.h"

#include <gtest/gtest.h>

#include "timezones/time_tables.h"
#include "xelatlas.h"

namespace xeltest {

using xelw::City;
using xelw::Country;
using xelw::County;
using xelw::DataSet;
using xelw::Source;
using xelw::TimeEntry;


City MakeCity(const std::string& name, int county, int dupFlag, int latitude, int longitude, int code, int zone) {
  City c;
  c.name = name;
  c.county = county;
  c.dupFlag = dupFlag;
  c.latitude = latitude;
  c.longitude = longitude;
  c.timeTableCode = code;
  c.zone = zone;
  return c;
}

Country MakeCountry(const std::string& name, const std::string& abbrev, Source source,
                    std::vector<County> counties, std::vector<City> cities) {
  Country c;
  c.name = name;
  c.abbrev = abbrev;
  c.source = source;
  c.counties = std::move(counties);
  c.cities = std::move(cities);
  return c;
}

xelw::TimeTables SmallTimeTables() {
  using xel::PackDateTime;
  xelw::TimeTableBuilder b;
  b.Add(0, {TimeEntry{PackDateTime(1883, 11, 18, 12, 0), 0}, TimeEntry{PackDateTime(1918, 3, 31, 2, 0), 1},
            TimeEntry{PackDateTime(1918, 10, 27, 2, 0), 0}, TimeEntry{PackDateTime(1967, 4, 30, 2, 0), 30001}});
  b.Add(1, {TimeEntry{PackDateTime(1883, 11, 18, 12, 0), 0}});
  b.Add(2, {TimeEntry{PackDateTime(1883, 11, 18, 12, 0), 5400}, TimeEntry{PackDateTime(1936, 3, 1, 2, 0), 4500},
            TimeEntry{PackDateTime(1936, 11, 15, 2, 0), 5400}});
  b.Add(3, {TimeEntry{PackDateTime(1911, 1, 1, 0, 0), 0}, TimeEntry{PackDateTime(1950, 1, 1, 0, 0), 51}});
  return b.tables();
}

DataSet SmallUsAndWorld() {
  DataSet set;
  set.countries.push_back(MakeCountry(
      "Illinois", "IL", Source::Us, {{1, "Cook"}, {2, "Sangamon"}, {3, "Clark"}, {4, "Champaign"}},
      {MakeCity("Champaign", 4, 0, 144408, 317040, 50, 5400), MakeCity("Chicago", 1, 0, 150660, 315060, 50, 5400),
       MakeCity("Marshall", 3, 0, 141120, 315780, 50, 12002),
       MakeCity("Springfield", 2, 1, 143880, 322140, 50, 5400),
       MakeCity("Springfield", 3, 2, 141300, 316200, 50, 5400),
       MakeCity("Urbana", 4, 0, 144420, 316980, 50, 5400)}));
  set.countries.push_back(MakeCountry("Missouri", "MO", Source::Us, {{1, "Greene"}, {2, "Jackson"}},
                                      {MakeCity("Kansas City", 2, 0, 140340, 340740, 50, 5400),
                                       MakeCity("Springfield", 1, 1, 134580, 335880, 50, 5400)}));
  set.countries.push_back(MakeCountry("District of Columbia", "DC", Source::Us, {},
                                      {MakeCity("Washington", 0, 0, 139980, 277980, 50, 4500)}));
  set.countries.push_back(MakeCountry("Canada", "CDN", Source::International, {{1, "Ontario"}, {2, "Quebec"}},
                                      {MakeCity("Montr\xE9" "al", 2, 0, 163860, 265980, 51, 4500),
                                       MakeCity("Ottawa", 1, 0, 163500, 272580, 51, 4500),
                                       MakeCity("Toronto", 1, 0, 157980, 285480, 51, 4500)}));
  set.countries.push_back(MakeCountry(
      "Mexico", "MEX", Source::International, {{14, "Jalisco"}, {15, "M\xE9xico"}, {19, "Nuevo Le\xF3n"}},
      {MakeCity("Ciudad de M\xE9xico", 15, 0, 70560, 356760, 51, 5400),
       MakeCity("Guadalajara", 14, 0, 74400, 372060, 51, 5400),
       MakeCity("Monterrey", 19, 0, 92400, 361080, 51, 5400)}));
  set.countries.push_back(MakeCountry("France", "F", Source::International, {},
                                      {MakeCity("Lyon", 0, 0, 164700, -17460, 53, -900),
                                       MakeCity("Nice", 0, 0, 157020, -26160, 53, -900),
                                       MakeCity("Paris", 0, 0, 176520, -8460, 53, -900)}));
  set.alternates.push_back(xelw::Alternate{"United Mexican States", "MX", 4});
  set.alternates.push_back(xelw::Alternate{"Republique Francaise", "FR", 5});
  set.timeTables = SmallTimeTables();
  return set;
}

void WriteCurrent(const DataSet& set, const TempDir& dir) { WriteInFormat(set, dir, false); }

void WriteInFormat(const DataSet& set, const TempDir& dir, bool legacy) {
  std::string error;
  bool ok = legacy ? xelw::WriteLegacyDataSet(set, dir.path(), &error)
                   : xelw::WriteCurrentDataSet(set, dir.path(), &error);
  ASSERT_TRUE(ok) << error;
}

int WriteAndLoadCurrent(const DataSet& set, const TempDir& dir) {
  WriteCurrent(set, dir);
  if (::testing::Test::HasFatalFailure()) return -1000;
  return SetPathsA(dir.dir().c_str(), "");
}

}  // namespace xeltest
