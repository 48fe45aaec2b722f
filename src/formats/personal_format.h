// The personal atlas file, in the format of the loaded set: "xelpa.dat" (a
// 16-byte header whose first 10 bytes are its text, then current-format
// city records) or "PSLATL.BIN" (legacy US city records of 36 bytes, no
// header). A rewrite goes to the file's name + ".tmp" first.
#pragma once

#include "formats/current_format.h"
#include "formats/legacy_format.h"

namespace xel {

inline constexpr char kPersonalFileCurrent[] = "xelpa.dat";
inline constexpr char kPersonalFileLegacy[] = "PSLATL.BIN";
inline constexpr char kPersonalTempSuffix[] = ".tmp";

inline constexpr int kCurrentPersonalHeaderSize = 16;
inline constexpr int kPersonalHeaderTextSize = 10;
// Smallest current record: a city record with an empty name.
inline constexpr int kCurrentPersonalRecordMinSize = static_cast<int>(current_format::kCityRecordFixedSize);

// A legacy personal record is a legacy US city record.
inline constexpr int kLegacyPersonalRecordSize = legacy_format::kCityRecordSize[0];
inline constexpr int kLegacyPersonalNameWidth = legacy_format::kCityNameLength[0];

// The current file counts its places in 16 bits; both formats stop there so
// a file never holds more places than it can count.
inline constexpr int kMaxPersonalPlaces = 32767;

}  // namespace xel
