// Text in and out of the C interface: UTF-8 on the host's side, the 8-bit
// text of the A entry points on the library's side (api/utf8_text.h).
#pragma once

#include <cstddef>

#include "xelatlas_c.h"

namespace xel::c_api {

// Limits of texts in, in 8-bit characters (without the NUL), as far as the
// A entry point behind them reads.
constexpr std::size_t kNameLimit = XEL_LIMIT_NAME;
constexpr std::size_t kPersonalNameLimit = XEL_LIMIT_PERSONAL_NAME;
constexpr std::size_t kFindCityLimit = XEL_LIMIT_FIND_CITY;
constexpr std::size_t kSoundexLimit = XEL_LIMIT_SOUNDEX;
constexpr std::size_t kZoneTextLimit = XEL_LIMIT_ZONE_TEXT;
constexpr std::size_t kMarkerLimit = XEL_LIMIT_MARKER;
constexpr std::size_t kDataDirLimit = XEL_LIMIT_DATA_DIR;
constexpr std::size_t kPersonalDirLimit = XEL_LIMIT_PERSONAL_DIR;

// The A form's output buffers: 64 bytes hold every name, 12 an abbreviation.
constexpr std::size_t kNarrowOut = 64;

// An 8-bit input buffer for a text of at most Limit characters.
template <std::size_t Limit>
struct NarrowIn {
  char text[Limit + 1];
  // Converts utf8 (null: ""): 0, XEL_BAD_TEXT or XEL_TEXT_TOO_LONG.
  int From(const char* utf8);
};

int ConvertIn(char* destination, std::size_t size, const char* utf8);

template <std::size_t Limit>
int NarrowIn<Limit>::From(const char* utf8) {
  return ConvertIn(text, sizeof text, utf8);
}

// Writes 8-bit text as UTF-8 into out (out may be null: nothing to do).
// Returns 0, or XEL_BUFFER_TOO_SMALL with out holding "" (when size > 0).
int TextOut(char* out, std::size_t size, const char* narrow);

// Empties a host output before any check (null or size 0: nothing).
void ClearOut(char* out, std::size_t size);

// The result of a call that succeeded with result but had outputs status
// (0 or XEL_BUFFER_TOO_SMALL): a negative result wins over the buffer.
inline int Combine(int result, int status) { return result < 0 ? result : (status != 0 ? status : result); }

}  // namespace xel::c_api
