// What the POSIX platform half's files share: the library path as a POSIX
// path, and a write stream as a platform File.
#pragma once

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace xel::platform::posix {

// Turns a library path into a POSIX path (backslashes to slashes, drive
// paths under XELATLAS_DRIVE_ROOT); false when it cannot exist here.
bool NativePath(const char* path, std::string* out);

// A binary stream open for writing as a File; null (the stream closed) when
// memory runs out.
File* WrapWriteStream(std::FILE* stream);

}  // namespace xel::platform::posix
