// The regions table of a loaded set as the state holds it (a member of
// SideTableData, so it lives and dies with the load it was read for):
// the rows of "xelregions.txt" and the folded index over them and over the
// set's ISO 3166-2 subdivisions, built on the first Resolve after a load.
// region_table.cpp reads the file; regions.cpp builds the index.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace xel::regions {

struct RegionRow {
  std::string name;   // as the row spells it (UTF-8)
  std::string named;  // English name of the territory
  std::string kind;
  std::string source;
  int entry = -1;
  int county = -1;
  int fromYear = 0;
  int toYear = 0;
};

// What the index points at: a row of the table, or a subdivision of the
// set's subdivisions table (SideTableData::subdivisions).
struct IndexedName {
  bool subdivision = false;
  int rank = 0;  // order among the hits of one key: lower first
  std::size_t at = 0;
};

struct RegionTable {
  // Open from the load until read; null when the set has no such file.
  platform::FileHandle file;
  bool read = false;
  std::vector<RegionRow> rows;
  int damaged = 0;
  bool indexed = false;
  std::unordered_map<std::string, std::vector<IndexedName>> byKey;
};

// Reads the open file of table into its rows (bounds-checked; a damaged row
// is counted and left out; a file of another revision or too long is left
// out whole) and closes it. revision is the loaded set's revision text;
// countries the catalogue's size.
void ReadRegionTable(RegionTable* table, std::string_view revision, int countries);

}  // namespace xel::regions
