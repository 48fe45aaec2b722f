// The data-set loaders and the search for an installed data set. SetPathsA
// is their only caller.
#pragma once

#include <cstddef>
#include <string>

#include "formats/current_format.h"
#include "formats/legacy_format.h"
#include "state/zezuv_state.h"

namespace xel {

// Longest name of an atlas file that a loader appends to a directory text
// ("uhospatl.bin"): SetPathsA turns away a directory that leaves no room for it.
inline constexpr std::size_t kLongestFileName = 12;
static_assert(std::char_traits<char>::length(legacy_format::kCityFileName[kUsHospitals]) == kLongestFileName);
static_assert(std::char_traits<char>::length(current_format::kUsFileName) <= kLongestFileName);

// Looks for the best installed data set. directory is the 256-byte buffer of
// SetPathsA. Returns 0 (none found), 10 (legacy) or 20 (current); when not
// 0 the chosen directory text has been copied into directory.
int FindDataDirectory(char* directory);

// Loads a current-format data set from a directory text (a prefix to which
// file names are appended). What was loaded shows in the state.
void LoadCurrentZezuv(const char* directory);

// Loads a legacy-format data set from a directory text.
void LoadLegacyZezuv(const char* directory);


}  // namespace xel
