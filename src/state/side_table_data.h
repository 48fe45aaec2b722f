// The side tables of the loaded current-format set as the state holds them:
// the files opened when the set loaded (so that a set moved or renamed
// afterwards still answers from its own tables) and, once the first answer
// needs them, the rows parsed from those files. loaders/side_tables.cpp
// opens and parses them; FreeZezuvData frees them with the rest of the set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "regions/region_table.h"

namespace xel {

struct ZoneName {
  int zone = 0;
  int code = 0;
  int country = 0;        // catalogue index whose places use it
  std::string shown;      // the name shown ("Europe/Luxembourg")
  std::string canonical;  // the zone whose periods hold ("Europe/Brussels")
  int uses = 0;           // places of that entry with this zone
};

struct AbbreviationEra {
  long long start = 0;  // UTC seconds since 1970 from which the era holds
  int offset = 0;       // seconds east of UTC
  std::string abbreviation;
};

struct Subdivision {
  int country = 0;       // catalogue index
  int county = 0;        // county number
  std::string code;      // "QC", upper case
  std::string name;      // UTF-8
  std::string key;       // folded name, kind words removed
  int level = 1;         // 1: the county itself; 2: a part of it
};

struct Rank {
  int rank = 0;
  long long population = -1;
};

// The files, in the order of SideTableData::files.
enum SideTableFile { kZonesFile, kAbbreviationsFile, kRanksFile, kSubdivisionsFile, kOtherNamesFile, kSideTableFiles };

struct SideTableData {
  // The load (ZezuvState::loadGeneration) whose set the tables belong to.
  std::uint64_t generation = 0;
  // Open from the load until the tables are parsed; null for a file the set lacks.
  platform::FileHandle files[kSideTableFiles];
  bool parsed = false;

  std::vector<ZoneName> zones;
  std::map<std::string, std::vector<AbbreviationEra>> eras;  // by canonical zone, by start
  int abbreviationRows = 0;
  std::unordered_map<long long, Rank> ranks;  // by country * 2^32 + city
  std::vector<Subdivision> subdivisions;
  // "othernames.dat": per catalogue entry a range of (other name, main
  // name) city-index pairs, sorted by the other name's index.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> otherNames;
  std::unordered_map<int, std::pair<std::size_t, std::size_t>> otherNameRange;  // entry -> first, count
  // "xelregions.txt", opened with the others and read by src/regions/ on
  // the first Resolve of the load.
  regions::RegionTable regions;
};

}  // namespace xel
