// Folders held in memory, for fuzz builds (XELATLAS_MEMORY_FILES): a fuzz
// target hands the library each input's files without touching the file
// system, thousands of data sets a second. The platform layer serves them
// through the same functions as files on disk (open, read, seek, size,
// find, write, replace, remove), so everything above it runs exactly as it
// does with a real folder.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace xel::platform {

// One file of a memory folder: its name and its bytes.
using MemoryFile = std::pair<std::string, std::string>;

// Makes `folder` (a POSIX path without a closing slash; it need not exist
// on disk) a folder held in memory, holding exactly `files` from now on.
// Paths directly inside it are served from memory only; names are matched
// without regard to case, as on disk. A file still open keeps the bytes it
// was opened with.
void SetMemoryFolder(const std::string& folder, std::vector<MemoryFile> files);

// The files a memory folder holds now (written ones included), in the order
// they were added; empty when `folder` is not held in memory.
std::vector<MemoryFile> MemoryFolderFiles(const std::string& folder);

}  // namespace xel::platform
