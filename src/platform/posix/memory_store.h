// The POSIX platform half's side of the folders held in memory
// (platform/memory_files.h). Compiled only with XELATLAS_MEMORY_FILES; the
// functions take native paths (slashes).
#pragma once

#if XELATLAS_MEMORY_FILES

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace xel::platform::memory {

// Where the bytes written through a stream of open_memstream go: the file
// `name` of folder `folder` receives them at each Commit.
struct Writer {
  std::string folder;
  std::string name;
  char* buffer = nullptr;
  std::size_t length = 0;
  ~Writer() { std::free(buffer); }
};

// True when the folder of path (or dir itself, for IsMemoryFolder) is held in memory.
bool InMemory(const std::string& path);
bool IsMemoryFolder(const std::string& dir);

// The bytes of a memory file, shared with the folder (they stay alive while
// held, whatever happens to the file); null when there is no such file.
std::shared_ptr<const std::string> Bytes(const std::string& path);
// Creates or empties a memory file and returns a stream that writes to it
// through *writer; null on failure.
std::FILE* OpenWrite(const std::string& path, std::unique_ptr<Writer>* writer);
// Stores what the stream wrote so far (after fflush or fclose) as the file's bytes.
void Commit(const Writer& writer);

// The first file of memory folder dir whose name matches pattern
// (wildcards as Windows has them); its size in *size when size is not null.
bool Find(const std::string& dir, const std::string& pattern, std::uint64_t* size);
// The names of the files of memory folder dir whose names match pattern.
std::vector<std::string> List(const std::string& dir, const std::string& pattern);
// Renames source over target (both in memory folders); false when source is missing.
bool Replace(const std::string& source, const std::string& target);
bool Remove(const std::string& path);

}  // namespace xel::platform::memory

#endif  // XELATLAS_MEMORY_FILES
