// Win32 half of the platform layer: file streams of the C runtime with
// Windows share modes, and the Win32 calls for directory searches, profile
// files, the registry, code-page conversion and the local clock.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// windows.h maps these names to their A/W forms; the platform layer's own
// functions carry the plain names.
#undef AnsiToOem
#undef GetProfileString
#undef ReplaceFile

#include "platform/platform.h"

namespace xel::platform {

// A file stream; one opened with OpenForRead with writers denied is mapped
// read-only on its first MappedBytes (or Lend), so that lent bytes stay
// valid while it is open (no other opener may write it).
struct File {
  std::FILE* stream;
  bool mappable = false;
  bool mapTried = false;
  const unsigned char* map = nullptr;
  std::size_t mapSize = 0;
};

namespace {

File* Wrap(std::FILE* f) {
  if (f == nullptr) return nullptr;
  File* file = new (std::nothrow) File{f};
  if (file == nullptr) std::fclose(f);
  return file;
}

// Maps the whole of a file opened for reading; without a map MappedBytes and
// Lend give nothing and readers copy through ReadAt. Files past 1 GiB are not mapped
// (the address space of a 32-bit process is kept for the host).
void MapForLending(File* file) {
  file->mapTried = true;
  const intptr_t os = _get_osfhandle(_fileno(file->stream));
  if (os == -1) return;
  HANDLE handle = reinterpret_cast<HANDLE>(os);
  LARGE_INTEGER size;
  if (!GetFileSizeEx(handle, &size) || size.QuadPart <= 0 || size.QuadPart > (1LL << 30)) return;
  HANDLE mapping = CreateFileMappingA(handle, nullptr, PAGE_READONLY, 0, 0, nullptr);
  if (mapping == nullptr) return;
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  CloseHandle(mapping);  // the view keeps the mapping alive
  if (view == nullptr) return;
  file->map = static_cast<const unsigned char*>(view);
  file->mapSize = static_cast<std::size_t>(size.QuadPart);
}

// Opens with write access denied to other openers; when another process
// already holds the file open for writing that open fails, and the plain
// open is tried instead.
std::FILE* OpenSharedRead(const char* path, const char* mode, bool* writersDenied = nullptr) {
  std::FILE* f = _fsopen(path, mode, _SH_DENYWR);
  if (writersDenied != nullptr) *writersDenied = f != nullptr;
  if (f == nullptr) f = std::fopen(path, mode);
  return f;
}

}  // namespace

File* OpenForRead(const char* path) {
  if (path == nullptr) return nullptr;
  // Mapped only when no other opener may write the file: a writer that
  // shortened a mapped file would leave the map's last pages unreadable.
  bool writersDenied = false;
  File* file = Wrap(OpenSharedRead(path, "rb", &writersDenied));
  if (file != nullptr) file->mappable = writersDenied;
  return file;
}

// The runtime's text mode turns CR LF into LF and ends the text at a Ctrl-Z.
File* OpenTextForRead(const char* path) {
  if (path == nullptr) return nullptr;
  return Wrap(OpenSharedRead(path, "rt"));
}

File* OpenForWrite(const char* path) {
  if (path == nullptr) return nullptr;
  return Wrap(std::fopen(path, "wb"));
}

void Close(File* file) {
  if (file == nullptr) return;
  if (file->map != nullptr) UnmapViewOfFile(file->map);
  std::fclose(file->stream);
  delete file;
}

std::size_t Read(File* file, void* buffer, std::size_t size) {
  if (file == nullptr || size == 0) return 0;
  return std::fread(buffer, 1, size, file->stream);
}

bool Write(File* file, const void* buffer, std::size_t size) {
  if (file == nullptr) return false;
  return size == 0 || std::fwrite(buffer, 1, size, file->stream) == size;
}

bool Seek(File* file, std::int64_t offset) {
  if (file == nullptr || offset < 0) return false;
  return _fseeki64(file->stream, offset, SEEK_SET) == 0;
}

std::int64_t Tell(File* file) {
  if (file == nullptr) return -1;
  return _ftelli64(file->stream);
}

std::int64_t Size(File* file) {
  if (file == nullptr) return -1;
  return _filelengthi64(_fileno(file->stream));
}

// A seek and a read: the file position moves, as the interface allows.
std::size_t ReadAt(File* file, std::int64_t offset, void* buffer, std::size_t size) {
  if (file == nullptr || size == 0 || offset < 0 || !Seek(file, offset)) return 0;
  return Read(file, buffer, size);
}

const unsigned char* MappedBytes(File* file, std::size_t* size) {
  *size = 0;
  if (file == nullptr || !file->mappable) return nullptr;
  if (!file->mapTried) MapForLending(file);
  *size = file->mapSize;
  return file->map;
}

bool Flush(File* file) { return file != nullptr && std::fflush(file->stream) == 0; }

// Folders that match the pattern are passed over: only files count.
bool FindFile(const char* pattern, std::uint64_t* size) {
  if (pattern == nullptr || *pattern == '\0') return false;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool found = false;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      found = true;
      break;
    }
  } while (FindNextFileA(search, &data));
  FindClose(search);
  if (found && size != nullptr) {
    *size = (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  }
  return found;
}

std::size_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                             std::size_t outSize, const char* fileName) {
  if (out == nullptr || outSize == 0) return 0;
  out[0] = '\0';
  if (section == nullptr || key == nullptr || fileName == nullptr) {
    if (defaultValue != nullptr) {
      std::size_t n = strnlen(defaultValue, outSize - 1);
      std::memcpy(out, defaultValue, n);
      out[n] = '\0';
      return n;
    }
    return 0;
  }
  DWORD limit = outSize > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<DWORD>(outSize);
  DWORD n = GetPrivateProfileStringA(section, key, defaultValue != nullptr ? defaultValue : "", out, limit, fileName);
  if (n >= limit) n = limit - 1;
  out[n] = '\0';
  return n;
}

bool GetCommonFilesDir(char* out, std::size_t outSize) {
  if (out == nullptr || outSize == 0) return false;
  out[0] = '\0';
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) !=
      ERROR_SUCCESS) {
    return false;
  }
  // The value is read whole into a buffer of its own size, then cut to fit.
  DWORD bytes = 0;
  bool ok = false;
  if (RegQueryValueExA(key, "CommonFilesDir", nullptr, nullptr, nullptr, &bytes) == ERROR_SUCCESS) {
    char* value = new (std::nothrow) char[bytes + 1];
    if (value != nullptr) {
      DWORD got = bytes;
      if (RegQueryValueExA(key, "CommonFilesDir", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &got) ==
          ERROR_SUCCESS) {
        if (got > bytes) got = bytes;
        value[got] = '\0';
        std::size_t n = strnlen(value, outSize - 1);
        std::memcpy(out, value, n);
        out[n] = '\0';
        ok = true;
      }
      delete[] value;
    }
  }
  RegCloseKey(key);
  return ok;
}

void AnsiToOem(const char* in, char* out) {
  if (in == nullptr || out == nullptr) return;
  CharToOemA(in, out);
}

LocalDateTime GetLocalDateTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

// A reader that has the target open (opened without FILE_SHARE_DELETE, as
// the C runtime opens) makes the replace fail for as long as it reads; the
// replace is tried again for up to a second before it gives up.
bool ReplaceFile(const char* source, const char* target) {
  if (source == nullptr || target == nullptr) return false;
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING) != 0) return true;
    DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt >= 100) return false;
    Sleep(10);
  }
}

bool RemoveFile(const char* path) {
  if (path == nullptr) return false;
  return DeleteFileA(path) != 0;
}

bool PathsAreUtf8() { return false; }

// CREATE_NEW fails on any existing name and opens no reparse point in its
// place.
File* CreateNewForWrite(const char* path) {
  if (path == nullptr) return nullptr;
  HANDLE h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_WRONLY);
  if (fd < 0) {
    CloseHandle(h);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "wb");
  if (stream == nullptr) {
    _close(fd);  // closes the handle too
    return nullptr;
  }
  return Wrap(stream);
}

bool IsSymbolicLink(const char* path) {
  if (path == nullptr) return false;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void ListFiles(const char* pattern, void (*visit)(const char* name, void* context), void* context) try {
  if (pattern == nullptr || *pattern == '\0' || visit == nullptr) return;
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA(pattern, &data);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(data.cFileName);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  for (const std::string& n : names) visit(n.c_str(), context);
} catch (...) {
}

struct FileLock {
  HANDLE handle;
};

// One byte at offset 0 of the lock file, locked exclusively; the file holds
// no data, so the lock (mandatory on Windows) keeps no reader from anything.
// FILE_FLAG_OPEN_REPARSE_POINT opens a link planted at the name itself
// rather than its target.
FileLock* LockExclusive(const char* path, int timeoutMilliseconds) {
  if (path == nullptr) return nullptr;
  HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  const ULONGLONG wait = static_cast<ULONGLONG>(timeoutMilliseconds < 0 ? 0 : timeoutMilliseconds);
  const ULONGLONG deadline = GetTickCount64() + wait;
  DWORD pause = 1;
  for (;;) {
    OVERLAPPED at{};
    if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) break;
    if (GetLastError() != ERROR_LOCK_VIOLATION || GetTickCount64() >= deadline) {
      CloseHandle(h);
      return nullptr;
    }
    Sleep(pause);
    if (pause < 16) pause *= 2;
  }
  FileLock* lock = new (std::nothrow) FileLock{h};
  if (lock == nullptr) CloseHandle(h);
  return lock;
}

void Unlock(FileLock* lock) {
  if (lock == nullptr) return;
  OVERLAPPED at{};
  UnlockFileEx(lock->handle, 0, 1, 0, &at);
  CloseHandle(lock->handle);
  delete lock;
}

}  // namespace xel::platform
