// The names of regions: territories that a country or division part of a
// place text may name beyond the catalogue's own entry names and
// abbreviations and the counties of an entry. They come from the loaded
// set's "xelregions.txt" (formats/regions_format.h: countries in other
// languages, withdrawn countries, historic states and divisions, divisions
// by their names in the set and in other languages) and from its ISO 3166-2
// subdivisions ("xelsubd.txt"), so a set without the regions table still
// answers a division's own name ("Bayern", "Seine-et-Marne").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xel::regions {

// A territory that a country or division part of a place text may name,
// beyond the catalogue's own entry names and abbreviations and the counties
// of an entry: a country's name in another language ("Allemagne",
// "Österreich", "Россия"), a withdrawn country (ISO 3166-3: "USSR",
// "Czechoslovakia"), a historic state or division ("German Empire",
// "East Prussia", "Galicia", "Middlesex", "Rhône-Alpes"), a lower-level
// division of the set's division ("Seine-et-Marne" -> Île-de-France), a
// division in its own language ("Bayern", "Bretagne").
struct RegionTarget {
  int entry = -1;         // catalogue entry that holds (part of) the territory today
  int county = -1;        // county (division) number within entry; -1: the whole entry
  int fromYear = 0;       // years in which the name stood for this territory (0: open)
  int toYear = 0;
  std::string named;      // the territory the text named, in English ("German Empire")
  std::string kind;       // "translation", "former country", "historic state", "historic division", "division"
  std::string source;     // where the row comes from (for the build log and the reading's note)
};

// The territories a part names (UTF-8 as typed; folding is the callee's),
// best first; empty when the part names none of them. Uses the loaded set's
// catalogue and side table (keyed on the load generation).
std::vector<RegionTarget> Resolve(std::string_view partUtf8);

// Rows of the loaded set's regions table: those read, and those passed over
// as damaged (a field out of range, an unknown kind, a bad line). Both 0
// without a table, or for a table of another revision.
struct RegionCounts {
  int rows = 0;
  int damaged = 0;
};
RegionCounts CountRegions();

}  // namespace xel::regions
