// Answers typed place names from a data set, for builder_recall.py:
//   builder_recall_check DATASET_DIR QUERIES.txt
// QUERIES.txt holds one "city, county, country" text a line in UTF-8. For
// each the program prints one line: the FindCityW result, the catalogue
// index, latitude and longitude (seconds of arc, longitude positive west)
// and the city as found, tab-separated; the driver judges the answers.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "names.h"
#include "xelatlas.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: builder_recall_check DATASET_DIR QUERIES.txt\n");
    return 2;
  }
  std::string dir = argv[1];
  if (!dir.empty() && dir.back() != '/') dir += '/';
  if (SetPathsA(dir.c_str(), dir.c_str()) < 20) {
    std::fprintf(stderr, "no current-format data set in %s\n", dir.c_str());
    return 1;
  }
  std::ifstream queries(argv[2]);
  std::string line;
  while (std::getline(queries, line)) {
    std::vector<char16_t> units;
    if (!xelb::DecodeUtf8(line, &units)) {
      std::printf("-9\t0\t0\t0\t\n");
      continue;
    }
    std::vector<XelWideChar> text(units.begin(), units.end());
    text.push_back(0);
    XelWideChar city[300] = {0}, county[300] = {0}, country[300] = {0};
    int fields[6] = {0, 0, 0, 0, 0, 0};
    const int index = FindCityW(text.data(), city, county, country, fields);
    // The found name in Windows-1252 (as the A form answers it).
    char name[300] = "";
    if (index >= 0 && SetCountryByIndex(fields[5]) >= 0) GetCityAtIndexA(name, index, "");
    std::printf("%d\t%d\t%d\t%d\t%s\n", index, fields[5], fields[1], fields[2], name);
  }
  return 0;
}
