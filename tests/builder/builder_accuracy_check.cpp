// Checks a data set made by xelatlas-build against independent answers:
//   builder_accuracy_check DATASET_DIR SAMPLES.tsv PLACES.tsv
// SAMPLES.tsv (written by builder_accuracy.py from Python's zoneinfo), one
// sample a line: country, city, year, month, day, hour, minute, UTC offset
// in seconds east, 1 when the zone keeps local mean time then, 1 when the
// local time is repeated (after a fall-back). PLACES.tsv is the builder's
// list of places with the text that should find each (their main names);
// DATASET_DIR/othernames.dat tells which records are other names.
// Prints the disagreements and two figures; the Python driver judges them.
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cities/collation.h"
#include "xelatlas.h"

namespace {

// ZoneValue (units of 4 s, positive west) of an offset in seconds east.
int ZoneUnits(int secondsEast) {
  const int west = -secondsEast;
  return west >= 0 ? (west + 2) / 4 : -((-west + 2) / 4);
}

// The UTC offset, in zone units west, that a clock type and zone imply.
int ImpliedUnits(int clockType, int zone) {
  switch (clockType) {
    case 1:
    case 2: return zone - 900;
    case 3: return zone - 1800;
    case 5: return zone - 450;
    default: return zone;
  }
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> f;
  std::string cell;
  std::istringstream in(line);
  while (std::getline(in, cell, '\t')) f.push_back(cell);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: builder_accuracy_check DATASET_DIR SAMPLES.tsv PLACES.tsv\n");
    return 2;
  }
  std::string dir = argv[1];
  if (!dir.empty() && dir.back() != '/') dir += '/';
  if (SetPathsA(dir.c_str(), dir.c_str()) < 20) {
    std::fprintf(stderr, "no current-format data set in %s\n", dir.c_str());
    return 1;
  }

  std::ifstream samples(argv[2]);
  long checked = 0, agreed = 0, repeated = 0, lmtChecked = 0, lmtAgreed = 0;
  std::string line;
  while (std::getline(samples, line)) {
    const std::vector<std::string> f = Split(line);
    if (f.size() < 10) continue;
    const int country = std::atoi(f[0].c_str());
    const int city = std::atoi(f[1].c_str());
    const int year = std::atoi(f[2].c_str()), month = std::atoi(f[3].c_str()), day = std::atoi(f[4].c_str());
    const int hour = std::atoi(f[5].c_str()), minute = std::atoi(f[6].c_str());
    const int offset = std::atoi(f[7].c_str());
    const bool lmt = f[8] == "1";
    const bool isRepeated = f[9] == "1";
    if (isRepeated) {
      ++repeated;
      continue;
    }
    int fields[6] = {0, 0, 0, 0, 0, 0};
    if (SetCountryByIndex(country) != 1 || GetDataFields(city, fields) != 0) {
      std::printf("MISSING place %d/%d\n", country, city);
      ++checked;
      continue;
    }
    short zoneOut = 0, clockType = -1, marker = 0;
    char abbreviation[8] = "";
    const short result = XELtimechangelookupA(static_cast<short>(month), static_cast<short>(day),
                                              static_cast<short>(year), static_cast<short>(hour),
                                              static_cast<short>(minute), static_cast<short>(fields[4]),
                                              static_cast<short>(fields[3]), &zoneOut, &clockType, &marker,
                                              abbreviation);
    ++checked;
    bool ok;
    if (lmt) {
      ++lmtChecked;
      ok = result == 0 && clockType == 4;
      if (ok) ++lmtAgreed;
    } else {
      ok = result == 0 && clockType != 4 && ImpliedUnits(clockType, zoneOut) == ZoneUnits(offset);
    }
    if (ok) {
      ++agreed;
    } else {
      std::printf("DISAGREE %s: %04d-%02d-%02d %02d:%02d zone=%d code=%d -> result %d type %d zoneOut %d (%s); "
                  "expected %s offset %d s\n",
                  f.size() > 10 ? f[10].c_str() : "?", year, month, day, hour, minute, fields[4], fields[3], result,
                  clockType, zoneOut, abbreviation, lmt ? "LMT" : "", offset);
    }
  }
  std::printf("TIME %ld checked, %ld agree, %ld in repeated hours skipped; LMT %ld of %ld\n", checked, agreed,
              repeated, lmtAgreed, lmtChecked);

  // Records that are other names (catalogue index, city index): finding one
  // of them is never finding the place by its own name. "othernames.dat":
  // "XELOTH1\0", a count, that many directory records (16-bit country, 16
  // bits unused, 32-bit first pair, 32-bit pair count), then the pairs
  // (32-bit other-name index, 32-bit main-name index), little-endian.
  std::set<std::pair<int, int>> otherNames;
  {
    std::ifstream table(dir + "othernames.dat", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    auto at = [&bytes](std::size_t offset) {
      std::uint32_t v = 0;
      for (int b = 3; b >= 0; --b) v = v << 8 | static_cast<unsigned char>(bytes[offset + b]);
      return v;
    };
    if (bytes.size() >= 12 && bytes.compare(0, 8, std::string("XELOTH1", 8)) == 0) {
      const std::size_t countries = at(8);
      for (std::size_t i = 0; i < countries && 12 + 12 * (i + 1) <= bytes.size(); ++i) {
        const std::size_t d = 12 + 12 * i;
        const int country = static_cast<unsigned char>(bytes[d]) | static_cast<unsigned char>(bytes[d + 1]) << 8;
        const std::size_t first = at(d + 4), count = at(d + 8);
        for (std::size_t k = 0; k < count; ++k) {
          const std::size_t pair = 12 + 12 * countries + 8 * (first + k);
          if (pair + 8 > bytes.size()) break;
          otherNames.insert({country, static_cast<int>(at(pair))});
        }
      }
    }
  }
  std::printf("OTHER %zu other-name records\n", otherNames.size());

  std::ifstream places(argv[3]);
  long asked = 0, found = 0, twins = 0;
  while (std::getline(places, line)) {
    const std::vector<std::string> f = Split(line);
    if (f.size() < 4) continue;
    const int country = std::atoi(f[0].c_str());
    const int city = std::atoi(f[1].c_str());
    char cityOut[300] = "", countyOut[300] = "", countryOut[300] = "";
    int fields[6] = {0, 0, 0, 0, 0, 0};
    const int index = FindCityA(f[3].c_str(), cityOut, countyOut, countryOut, fields);
    ++asked;
    if (index == city && fields[5] == country) {
      ++found;
      continue;
    }
    // Another place of an equal name (under the collation) and the same county (an indistinguishable twin)
    // counts as found by that description.
    bool twin = false;
    if (index >= 0 && fields[5] == country && otherNames.count({country, index}) == 0 &&
        SetCountryByIndex(country) == 1) {
      char expectedName[300] = "", foundName[300] = "";
      int expectedFields[6] = {0, 0, 0, 0, 0, 0};
      GetCityAtIndexA(expectedName, city, "");
      GetCityAtIndexA(foundName, index, "");
      GetDataFields(city, expectedFields);
      twin = xel::CompareNamesIn(xel::CodePage::Ansi, expectedName, foundName) == 0 &&
             expectedFields[0] % 1000 == fields[0] % 1000;
    }
    if (twin) {
      ++twins;
    } else if (asked - found - twins <= 200) {
      std::printf("NOTFOUND \"%s\" -> %d (country %d), expected %d\n", f[3].c_str(), index, fields[5], city);
    }
  }
  std::printf("FIND %ld asked, %ld found, %ld twins of the same name and county\n", asked, found, twins);
  return 0;
}
