// For each catalogue entry searched, the collation prefix of every city
// name (cities/collation.h): a binary search compares one integer per probe
// in one compact array and reads a record only where the prefixes are
// equal, visiting exactly the cities a search of the records visits.
#pragma once

#include <cstdint>
#include <memory>

namespace xel {

class CityProbe;

// The prefixes of one entry's cities, read through the entry's offset list
// in its file, with the load and entry fields they were made for (an entry
// whose fields differ, or another load, makes them anew).
struct NamePrefixes {
  std::uint64_t generation = 0;
  std::int32_t cityTableOffset = 0;
  std::int32_t cityCount = 0;
  std::uint8_t fileKind = 0;
  // False when a record of the entry could not be read: its searches read
  // every record they probe, and stop where one cannot be read.
  bool usable = false;
  std::unique_ptr<std::uint32_t[]> prefixes;  // cityCount of them when usable
};

// The prefixes of the selected entry for a search through probe, made on
// the first search after a load; null when probe does not read the entry's
// cities straight from its file through the offset list (a legacy set, the
// personal atlas, a held offset table), when a record is unreadable, or
// when memory is short.
const NamePrefixes* SelectedNamePrefixes(const CityProbe& probe);

// Heap the prefixes of the current load hold, in bytes.
long NamePrefixBytes();

}  // namespace xel
