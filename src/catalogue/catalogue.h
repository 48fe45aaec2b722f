// The country catalogue, the selection of one country and its counties.
#pragma once

#include <cstdint>
#include <functional>

#include "state/zezuv_state.h"

namespace xel {

// The selected catalogue entry, or null when no valid entry is selected.
CountryEntry* SelectedCountry();

// Selects the entry that SetCountryByNameA would select, without filling
// cityOffsetTable (the city readers then take each offset from the entry's
// list in the file, see CityRecordOffset); the index, or -1 with the
// selection unchanged.
int SelectCountryByNameForSearch(const char* name);

// The record offset of city `index` (0 <= index < cityOffsetTableLength)
// of the selected file entry: from cityOffsetTable when it holds that
// entry's offsets already copied, else from the list in the file's map, as
// the copy would give it (0 when the list cannot be read that far, -1 for a
// legacy offset beyond 32 bits). A list outside any map is copied into the
// table (when the table serves the entry) with one read.
std::int32_t CityRecordOffset(const CountryEntry& entry, int index);

// Name of county `number` of catalogue entry `country` into name (64
// bytes), as GetCountyNameFromNumberA answers for the selected entry: 1 when
// found, -1 for an invalid entry, -2 for no such county, -3 for the personal
// atlas or fewer than two counties; name is empty on failure. Neither the
// selection nor cityOffsetTable changes.
int GetCountyNameForCountry(int country, int number, char* name);

// As GetCountyNumberFromNameA for the selected entry. When the number found
// is provably first met at the matching county, numberName (64 bytes) gets
// the name GetCountyNameFromNumberA would give for that number and
// *numberNameKnown is true; otherwise *numberNameKnown is false and
// numberName is untouched. Either output may be null.
int CountyNumberFromName(const char* name, char* numberName, bool* numberNameKnown);

// Calls visit with what GetCountyAtIndexA answers for each index 0 to
// GetCountyCount() - 1 of the selected entry, in order: the answer (the
// county's number, or below 0) and the name written. A current set's
// section is walked once for all of them instead of from its start for
// each index.
void VisitCountiesAtIndex(const std::function<void(short answer, const char* name)>& visit);

}  // namespace xel
