// Little-endian reads over a platform file. Every loader and record reader
// uses these; each returns false on a short read so a damaged file shows as
// missing data, never as garbage.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace xel {

inline bool ReadBytes(platform::File* f, void* out, std::size_t n) {
  return f != nullptr && platform::Read(f, out, n) == n;
}

inline bool ReadU8(platform::File* f, std::uint8_t* out) { return ReadBytes(f, out, 1); }

inline bool ReadU16(platform::File* f, std::uint16_t* out) {
  unsigned char b[2];
  if (!ReadBytes(f, b, 2)) return false;
  *out = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

inline bool ReadI16(platform::File* f, std::int16_t* out) {
  std::uint16_t u;
  if (!ReadU16(f, &u)) return false;
  *out = static_cast<std::int16_t>(u);
  return true;
}

inline bool ReadU32(platform::File* f, std::uint32_t* out) {
  unsigned char b[4];
  if (!ReadBytes(f, b, 4)) return false;
  *out = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
  return true;
}

inline bool ReadI32(platform::File* f, std::int32_t* out) {
  std::uint32_t u;
  if (!ReadU32(f, &u)) return false;
  *out = static_cast<std::int32_t>(u);
  return true;
}

inline std::uint16_t LoadU16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
inline std::int16_t LoadI16(const unsigned char* p) { return static_cast<std::int16_t>(LoadU16(p)); }
inline std::uint32_t LoadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline std::int32_t LoadI32(const unsigned char* p) { return static_cast<std::int32_t>(LoadU32(p)); }

// Reads a length byte and then length + 1 bytes of text (the stored NUL
// included) into a field of fieldSize bytes. Text beyond the field is
// skipped so the file position always advances by the stored length + 1;
// the field is always terminated. False on a short read (field then empty).
inline bool ReadCountedText(platform::File* f, char* field, std::size_t fieldSize) {
  field[0] = '\0';
  std::uint8_t len;
  if (!ReadU8(f, &len)) return false;
  char buf[257];
  if (!ReadBytes(f, buf, static_cast<std::size_t>(len) + 1)) return false;
  std::size_t keep = len < fieldSize - 1 ? len : fieldSize - 1;
  for (std::size_t i = 0; i < keep; ++i) field[i] = buf[i];
  field[keep] = '\0';
  // A NUL inside the stored text ends it early, as it would for the host.
  return true;
}

}  // namespace xel
