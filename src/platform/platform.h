// The only interface between the library and the operating system. The
// POSIX half (posix/) and the Win32 half (win32/) each implement every
// function here; nothing else in the library includes an OS header.
//
// Paths are the library's own texts: directories end in a backslash and file
// names are appended directly. The POSIX half turns backslashes into slashes
// and maps drive paths ("C:\DIR\") under a configurable root directory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace xel::platform {

struct File;  // an open file stream; opaque outside the platform layer

// Opens a file for binary reading, first denying write access to other
// openers and, if that fails, plainly. Null when both opens fail.
File* OpenForRead(const char* path);
// Opens a file for reading in text mode: a CR LF pair reads as one LF.
File* OpenTextForRead(const char* path);
// Creates or truncates a file for binary writing. Null on failure.
File* OpenForWrite(const char* path);
void Close(File* file);

// Reads up to size bytes; returns the number read (short at end of file or on error).
std::size_t Read(File* file, void* buffer, std::size_t size);
// Writes size bytes; returns false unless all were written.
bool Write(File* file, const void* buffer, std::size_t size);
// Moves to an absolute offset from the start; false on failure (negative offsets fail).
bool Seek(File* file, std::int64_t offset);
// Current offset, or -1.
std::int64_t Tell(File* file);
// Size of the open file in bytes, or -1.
std::int64_t Size(File* file);
// Reads up to size bytes from offset on, for readers that fetch records on
// demand from a file opened with OpenForRead; returns the number read (short
// at end of file or on error, 0 for a negative offset). Where the platform
// can, it reads from a read-only map of the file and leaves the file
// position alone; otherwise it seeks and reads, so a caller that mixes it
// with Read must Seek first.
std::size_t ReadAt(File* file, std::int64_t offset, void* buffer, std::size_t size);
// A read-only map of the whole of a file opened with OpenForRead (mapped
// on the first call or the first ReadAt, shared with other processes that
// map it, never copied); null when the file is empty or cannot be mapped
// (on Win32: when other openers may write it). *size receives the bytes
// mapped. Valid until the file is closed; a caller reads it only within
// those bytes and never writes it.
const unsigned char* MappedBytes(File* file, std::size_t* size);
// Lends the size bytes from offset on, as ReadAt would read them, from the
// map MappedBytes gives: null when they are not all mapped (no map, a range
// past the map's end, a negative offset, size 0); the caller then reads
// them with ReadAt.
inline const unsigned char* Lend(File* file, std::int64_t offset, std::size_t size) {
  std::size_t mapped = 0;
  if (size == 0 || offset < 0) return nullptr;
  const unsigned char* map = MappedBytes(file, &mapped);
  if (map == nullptr || static_cast<std::uint64_t>(offset) > mapped || size > mapped - static_cast<std::size_t>(offset)) {
    return nullptr;
  }
  return map + static_cast<std::size_t>(offset);
}
// Flushes buffered writes to the file; false on failure.
bool Flush(File* file);

struct FileCloser {
  void operator()(File* f) const { Close(f); }
};
using FileHandle = std::unique_ptr<File, FileCloser>;

// FindFirstFileA + FindClose: true when a directory entry matches the
// pattern (its last component may hold the wildcards * and ?, matched
// case-insensitively as Windows does); *size receives the size of the first
// match when size is not null.
bool FindFile(const char* pattern, std::uint64_t* size);

// GetPrivateProfileStringA: copies the value of key in [section] of the
// profile file fileName (a bare name lives in the Windows directory) into
// out (at most outSize - 1 characters and a NUL), or defaultValue when there
// is none. Returns the number of characters copied.
std::size_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                             std::size_t outSize, const char* fileName);

// The registry value CommonFilesDir of
// HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion. True with
// the text in out (NUL-terminated, cut to outSize - 1) when it was read.
bool GetCommonFilesDir(char* out, std::size_t outSize);

// CharToOemA: converts Windows-1252 text to the OEM code page (437),
// byte for byte; out receives strlen(in) + 1 bytes and may equal in.
void AnsiToOem(const char* in, char* out);

struct LocalDateTime {
  int year, month, day, hour, minute, second;
};
// GetLocalTime: the local date and time of the machine.
LocalDateTime GetLocalDateTime();

// Replaces target with the file source in one step where the OS allows
// (rename over); false on failure, target then unchanged.
bool ReplaceFile(const char* source, const char* target);
// Deletes a file; false when it could not.
bool RemoveFile(const char* path);

// Creates a new file for binary writing, failing (null) when anything of
// that name exists already: a file, a folder or a symbolic link, which is
// never followed. A new POSIX file gets mode 0666 less the umask, as fopen
// gives.
File* CreateNewForWrite(const char* path);

// True when path itself is a symbolic link (on Windows any reparse point),
// dangling or not; false when it is anything else or nothing.
bool IsSymbolicLink(const char* path);

// Calls visit with the name (no folder) of every regular file or symbolic
// link of the folder of pattern whose name matches its last component (the
// wildcards * and ?, case-insensitively as FindFile). The listing is taken
// before the first call, so visit may remove the files it is given.
void ListFiles(const char* pattern, void (*visit)(const char* name, void* context), void* context);

struct FileLock;  // an exclusive lock held on a lock file; opaque

// Opens or creates the lock file at path (never through a symbolic link)
// and takes an exclusive advisory lock on it, between processes: flock on
// POSIX, LockFileEx on Windows. The OS drops the lock when its process ends,
// however it ends. While another process holds it, tries again every few
// milliseconds for up to timeoutMilliseconds. Null when the file cannot be
// opened or the lock was not had in time. The lock file is left in place.
FileLock* LockExclusive(const char* path, int timeoutMilliseconds);
void Unlock(FileLock* lock);

struct FileLockReleaser {
  void operator()(FileLock* l) const { Unlock(l); }
};
using FileLockHandle = std::unique_ptr<FileLock, FileLockReleaser>;

// True when the OS takes a path's UTF-8 bytes as they are (POSIX file
// systems); false when the 8-bit entry points' paths are in the ANSI code
// page (Windows), so UTF-8 paths must be narrowed first.
bool PathsAreUtf8();

}  // namespace xel::platform
