// The regions table of a loaded set as the state holds it (a member of
// SideTableData, so it lives and dies with the load it was read for):
// the rows of "xelregions.txt" and the folded index over them, over the
// set's ISO 3166-2 subdivisions and over the catalogue's first-level
// divisions, built on the first Resolve after a load.
// region_table.cpp reads the file; regions.cpp builds the index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace xel::regions {

// A row of the table: its texts are ranges of RegionTable::text.
struct TextRange {
  std::uint32_t at = 0, size = 0;
};
struct RegionRow {
  TextRange name;    // as the row spells it (UTF-8)
  TextRange named;   // English name of the territory
  TextRange source;
  int kind = 0;      // index into regions_format::kKinds
  int entry = -1;
  int county = -1;
  int fromYear = 0;
  int toYear = 0;
};

// A first-level division of an international catalogue entry, as the
// catalogue's county section names it.
struct CatalogueDivision {
  int entry = -1;
  int county = -1;
  std::string name;  // UTF-8
};

// What an index name points at.
enum class NameSource : std::uint8_t { kRow, kSubdivision, kCatalogue };

// One name of the index: the hash of its folded key, its order among the
// hits of one key (lower first) and what it points at: a row of the table,
// a subdivision of the set's subdivisions table (SideTableData::subdivisions)
// or a division of the catalogue (RegionTable::divisions).
struct IndexedName {
  std::uint64_t hash = 0;
  std::uint32_t rank = 0;
  std::uint32_t at = 0;
  NameSource source = NameSource::kRow;
};

struct RegionTable {
  // Open from the load until read; null when the set has no such file.
  platform::FileHandle file;
  bool read = false;
  std::string text;  // the file, which the rows point into
  std::vector<RegionRow> rows;
  int damaged = 0;
  bool indexed = false;
  std::vector<CatalogueDivision> divisions;
  std::vector<IndexedName> index;  // by hash, then rank

  std::string_view Text(TextRange r) const { return std::string_view(text).substr(r.at, r.size); }
};

// Reads the open file of table into its rows (bounds-checked; a damaged row
// is counted and left out; a file of another revision or too long is left
// out whole) and closes it. revision is the loaded set's revision text;
// countries the catalogue's size.
void ReadRegionTable(RegionTable* table, std::string_view revision, int countries);

}  // namespace xel::regions
