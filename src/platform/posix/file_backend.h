// The POSIX platform half's open files, behind a table of file functions:
// each backend (the files on disk, platform_posix.cpp; the folders held in
// memory of fuzz builds, memory_backend.cpp) gives its files its own table
// when it opens them, and the platform functions call through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace xel::platform {

struct FileMethods;

// What every open file holds; a backend's own fields follow in its own struct.
struct File {
  const FileMethods* methods;
  bool text;  // read in text mode (CR LF as LF, Ctrl-Z ends the text)
  // A read-only view of the file's bytes from which ReadAt serves what it
  // can: made by methods->map on the first ReadAt (a memory file has it
  // from the start); null when there is none.
  const unsigned char* map = nullptr;
  std::size_t mapSize = 0;
  bool mapTried = false;

  File(const FileMethods* m, bool t) : methods(m), text(t) {}
};

struct FileMethods {
  std::size_t (*read)(File* file, void* buffer, std::size_t size);
  bool (*write)(File* file, const void* buffer, std::size_t size);
  bool (*seek)(File* file, std::int64_t offset);
  std::int64_t (*tell)(File* file);
  std::int64_t (*size)(File* file);
  // Makes the file's map where it can (called once, before the first ReadAt).
  void (*map)(File* file);
  // What ReadAt reads past the end of the map: up to size bytes from offset.
  std::size_t (*readPastMap)(File* file, std::int64_t offset, void* buffer, std::size_t size);
  bool (*flush)(File* file);
  // Closes the file and frees it.
  void (*close)(File* file);
};

// The folders held in memory of a fuzz build (platform/memory_files.h): the
// functions take native paths (slashes).
struct MemoryFolders {
  // True when path lies directly in a folder held in memory.
  bool (*holds)(const std::string& path);
  // True when dir itself is a folder held in memory.
  bool (*isFolder)(const std::string& dir);
  File* (*openForRead)(const std::string& path, bool text);
  File* (*openForWrite)(const std::string& path);
  bool (*find)(const std::string& dir, const std::string& pattern, std::uint64_t* size);
  bool (*replace)(const std::string& source, const std::string& target);
  bool (*remove)(const std::string& path);
};

// The memory folders of a fuzz build (XELATLAS_MEMORY_FILES); null in every
// other build, where only the files on disk exist.
const MemoryFolders* Memory();

}  // namespace xel::platform
