// A minimal host program: load a data set, find a place, ask which clock
// held there at a moment. Build it against an installed xelatlas with
// CMake (find_package) or pkg-config; see docs/api.md.
//
//   host DATA_DIR "CITY, COUNTY, COUNTRY" YEAR MONTH DAY HOUR MINUTE
#include <xelatlas.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: host DATA_DIR PLACE YEAR MONTH DAY HOUR MINUTE\n");
    return 2;
  }
  if (SetPathsA(argv[1], "") == 0) {
    std::fprintf(stderr, "no data set in %s\n", argv[1]);
    return 1;
  }
  char revision[9];
  GetRevDateA(revision);
  std::printf("data set %s, %d countries\n", revision, GetCountryCount());

  char city[64], county[64], country[64];
  int fields[6];
  int index = FindCityA(argv[2], city, county, country, fields);
  if (index < 0) {
    std::printf("not found (%d)\n", index);
    return 1;
  }
  std::printf("%s, %s, %s: latitude %d\" longitude %d\" zone %d table %d\n", city, county, country, fields[1],
              fields[2], fields[4], fields[3]);

  short zone = 0, clockType = 0, marker = 0;
  char abbreviation[7];
  short r = XELtimechangelookupA(static_cast<short>(std::atoi(argv[4])), static_cast<short>(std::atoi(argv[5])),
                                 static_cast<short>(std::atoi(argv[3])), static_cast<short>(std::atoi(argv[6])),
                                 static_cast<short>(std::atoi(argv[7])), static_cast<short>(fields[4]),
                                 static_cast<short>(fields[3]), &zone, &clockType, &marker, abbreviation);
  if (r != 0) {
    std::printf("no time answer (%d)\n", r);
    return 1;
  }
  std::printf("clock type %d, zone %d, %s\n", clockType, zone, abbreviation);
  return 0;
}
