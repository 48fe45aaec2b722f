// The personal atlas file, in the format of the loaded set: "xelpa.dat" (a
// 16-byte header whose first 10 bytes are its text, then current-format
// city records) or "PSLATL.BIN" (legacy US city records of 36 bytes, no
// header). Beside it, the writers' lock file and their temporary files.
#pragma once

#include "formats/current_format.h"
#include "formats/legacy_format.h"

namespace xel {

inline constexpr char kPersonalFileCurrent[] = "xelpa.dat";
inline constexpr char kPersonalFileLegacy[] = "PSLATL.BIN";
// A rewrite goes to a temporary file of its own first, named the atlas
// file's name + "." + 16 random hexadecimal digits + this suffix, created
// only while the writer holds the lock, and then replaces the file. Earlier
// versions used the name + this suffix alone; both names are removed as
// stale.
inline constexpr char kPersonalTempSuffix[] = ".tmp";
inline constexpr int kPersonalTempRandomDigits = 16;
// Writers of one atlas take turns through an exclusive lock on the file of
// the atlas file's name + this suffix, which stays in the folder.
inline constexpr char kPersonalLockSuffix[] = ".lock";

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
