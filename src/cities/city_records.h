// Reading the city records of the selected country, from either file format
// or from the personal atlas.
#pragma once

#include <cstdint>

namespace xel {

// Legacy city records by FileKind 0-3: record size and name width. Kinds 0
// and 3 carry a seconds word after the five numbers.
inline constexpr int cityRecordSize[4] = {36, 34, 70, 72};
inline constexpr int cityNameLength[4] = {24, 24, 60, 60};
inline constexpr int kNoSeconds = 9999;

// Name (64-byte buffer; current names as stored, legacy names without the
// blanks that pad their field) and dupFlag 0-3 of city
// `index` of the selected country; -3 when its file is not open or the
// record cannot be read. No bounds checks on index beyond what keeps
// memory safe (an index outside the country answers -3).
int ReadCityName(int index, char* name);

// County number and dupFlag of city `index` of the selected country, read
// again from its record (0 and 0 when it cannot be read, and always for a
// personal place).
void ReadCountyAndFlag(int index, int* county, int* dupFlag);

// The six CityFields of city `index` of the selected country; false when
// the record cannot be read (fields then zero).
bool ReadCityFields(int index, std::int32_t* fields);

}  // namespace xel
