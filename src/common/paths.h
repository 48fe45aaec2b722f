// Joining a directory text and a file name into a bounded path.
#pragma once

#include <cstddef>
#include <cstring>

#include "platform/platform.h"

namespace xel {

inline constexpr std::size_t kPathSize = 256;

// Writes directory + name into out (kPathSize bytes). False, with out empty,
// when the joined text does not fit.
inline bool JoinPath(char* out, const char* directory, const char* name) {
  std::size_t d = strnlen(directory, kPathSize);
  std::size_t n = strnlen(name, kPathSize);
  out[0] = '\0';
  if (d + n + 1 > kPathSize) return false;
  std::memcpy(out, directory, d);
  std::memcpy(out + d, name, n);
  out[d + n] = '\0';
  return true;
}

// Opens directory + name for binary reading (write denied to others where
// possible). Null when the path does not fit or the file cannot be opened.
inline platform::File* OpenDataFile(const char* directory, const char* name) {
  char path[kPathSize];
  if (!JoinPath(path, directory, name)) return nullptr;
  return platform::OpenForRead(path);
}

}  // namespace xel
