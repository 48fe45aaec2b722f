// Every record of every city list of a data set is found by its own name:
// GetIndexOfCityA's binary search reaches a record of that name (the first
// of equal names, which need not be this one), and FindCityA answers the
// place's main name given with its county and country as places.tsv of the
// open-data builder spells it. Prints each miss and exits 1 if there is one.
//
//   every_place_found DATA_DIR
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "cities/collation.h"
#include "xelatlas.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: every_place_found DATA_DIR\n");
    return 2;
  }
  std::string dir = argv[1];
  if (dir.back() != '/') dir += '/';
  if (SetPathsA(dir.c_str(), "") < 0 || GetCountryCount() <= 0) {
    std::fprintf(stderr, "no data set in %s\n", dir.c_str());
    return 2;
  }
  long records = 0, misses = 0;
  for (int c = 0; c < GetCountryCount(); ++c) {
    char country[64], abbreviation[16];
    GetCountryAtIndexA(country, abbreviation, c);
    if (SetCountryByIndex(c) < 0) continue;
    const int count = GetCityCount();
    for (int k = 0; k < count; ++k) {
      char name[64];
      if (GetCityAtIndexA(name, k, "") < 0) continue;
      ++records;
      int insertAt = 0;
      const int found = GetIndexOfCityA(name, &insertAt);
      char foundName[64] = "";
      if (found >= 0) GetCityAtIndexA(foundName, found, "");
      if (found < 0 || xel::CompareNamesIn(xel::CodePage::Ansi, name, foundName) != 0) {
        if (++misses <= 50) std::printf("not found: \"%s\" (%s, record %d)\n", name, country, k);
      }
    }
  }
  long queries = 0;
  std::ifstream places(dir + "places.tsv");
  std::string line;
  while (std::getline(places, line)) {
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    const std::string text = line.substr(tab + 1);
    ++queries;
    char city[64], county[64], country[64];
    int fields[6];
    if (FindCityA(text.c_str(), city, county, country, fields) < 0) {
      if (++misses <= 100) std::printf("FindCityA misses \"%s\"\n", text.c_str());
    }
  }
  std::printf("%ld records and %ld place texts looked up, %ld misses\n", records, queries, misses);
  return misses == 0 ? 0 : 1;
}
