// POSIX half of the platform layer.
//
// Settings (environment variables), so that hosts and tests can lay out
// what a Windows machine would have:
//   XELATLAS_WINDOWS_DIR       folder that holds profile files given by bare
//                              name ("xelatlas.ini"); default: none.
//   XELATLAS_COMMON_FILES_DIR  the registry value CommonFilesDir; unset means
//                              the value is missing.
//   XELATLAS_DRIVE_ROOT        folder under which drive paths live: "C:\A\b"
//                              is <root>/c/A/b; unset means drive paths do not
//                              exist.
// Backslashes in the library's paths become slashes. A file that is not
// found under its exact name is looked up case-insensitively in its folder,
// as Windows file names are.
#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "platform/posix/memory_store.h"
#include "platform/posix/name_match.h"
#include "platform/posix/posix_paths.h"

namespace xel::platform {

// A file that ReadAt reads is mapped read-only and shared on its first ReadAt
// (not at all when it is empty or mapping fails), so that records are then
// served without a system call. Another process that truncates a mapped data
// file makes a later record read fault; Windows prevents that by opening data
// files with writers denied.
struct File {
  std::FILE* stream;
  bool text;
  const unsigned char* map = nullptr;
  std::size_t mapSize = 0;
  bool mapTried = false;
#if XELATLAS_MEMORY_FILES
  // A file of a folder held in memory: the bytes it reads (also its map)
  // and its position, without a stream; or where what it writes goes.
  std::shared_ptr<const std::string> memoryBytes{};
  std::size_t memoryPosition{};
  std::unique_ptr<memory::Writer> memoryWriter{};
#endif
};

namespace {

bool IsDrivePath(const std::string& p) {
  return p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':';
}

// Turns a library path into a POSIX path; false when it cannot exist here.
bool NativePath(const char* path, std::string* out) {
  std::string p(path);
  for (char& c : p) {
    if (c == '\\') c = '/';
  }
  if (IsDrivePath(p)) {
    const char* root = std::getenv("XELATLAS_DRIVE_ROOT");
    if (root == nullptr || *root == '\0') return false;
    std::string rest = p.substr(2);
    if (rest.empty() || rest[0] != '/') rest.insert(rest.begin(), '/');
    std::string r(root);
    while (!r.empty() && r.back() == '/') r.pop_back();
    r += '/';
    r += static_cast<char>(std::tolower(static_cast<unsigned char>(p[0])));
    p = r + rest;
  }
  *out = p;
  return true;
}

void SplitPath(const std::string& p, std::string* dir, std::string* name) {
  std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) {
    *dir = ".";
    *name = p;
  } else {
    *dir = slash == 0 ? "/" : p.substr(0, slash);
    *name = p.substr(slash + 1);
  }
}

// Finds the first directory entry of dir matching pattern (wildcards or a
// plain name, case-insensitive); regular files only.
bool FindInDirectory(const std::string& dir, const std::string& pattern, std::string* found) {
  // Closed on every way out, a failed path allocation included.
  std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.c_str()), closedir);
  DIR* d = handle.get();
  if (d == nullptr) return false;
  bool ok = false;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (!WildMatch(pattern.c_str(), e->d_name)) continue;
    std::string full = dir == "/" ? "/" + std::string(e->d_name) : dir + "/" + e->d_name;
    struct stat st;
    if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    *found = full;
    ok = true;
    break;
  }
  return ok;
}

// The existing file a library path names: exact first, then by case.
bool ResolveExisting(const char* path, std::string* out) {
  std::string p;
  if (!NativePath(path, &p)) return false;
  struct stat st;
  if (stat(p.c_str(), &st) == 0) {
    *out = p;
    return true;
  }
  std::string dir, name;
  SplitPath(p, &dir, &name);
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
  return FindInDirectory(dir, name, out);
}

File* Wrap(std::FILE* f, bool text) {
  if (f == nullptr) return nullptr;
  File* file = new (std::nothrow) File{f, text};
  if (file == nullptr) std::fclose(f);
  return file;
}

// Maps a binary file for reading; the file works without a map when this fails.
void MapForReading(File* file) {
  file->mapTried = true;
  struct stat st;
  if (fstat(fileno(file->stream), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
  if (static_cast<std::uint64_t>(st.st_size) > SIZE_MAX) return;
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  void* p = mmap(nullptr, size, PROT_READ, MAP_SHARED, fileno(file->stream), 0);
  if (p == MAP_FAILED) return;
  file->map = static_cast<const unsigned char*>(p);
  file->mapSize = size;
}

#if XELATLAS_MEMORY_FILES
// The native path of a library path that lies in a folder held in memory.
bool MemoryPath(const char* path, std::string* native) {
  return path != nullptr && NativePath(path, native) && memory::InMemory(*native);
}

File* OpenMemoryForRead(const std::string& path, bool text) {
  std::shared_ptr<const std::string> bytes = memory::Bytes(path);
  if (bytes == nullptr) return nullptr;
  File* file = new (std::nothrow) File{nullptr, text};
  if (file == nullptr) return nullptr;
  file->memoryBytes = std::move(bytes);
  file->map = reinterpret_cast<const unsigned char*>(file->memoryBytes->data());
  file->mapSize = file->memoryBytes->size();
  file->mapTried = true;
  return file;
}
#endif

}  // namespace

namespace posix {
bool NativePath(const char* path, std::string* out) { return platform::NativePath(path, out); }
File* WrapWriteStream(std::FILE* stream) { return Wrap(stream, false); }
}  // namespace posix

// Path texts are built in std::string; a failed allocation there answers
// as the failed open or lookup would (null, false, the default value), so
// that std::bad_alloc never leaves the library.

// POSIX has no share modes: the deny-write open and the plain open are the same.
File* OpenForRead(const char* path) try {
  std::string p;
#if XELATLAS_MEMORY_FILES
  if (MemoryPath(path, &p)) return OpenMemoryForRead(p, false);
#endif
  if (path == nullptr || !ResolveExisting(path, &p)) return nullptr;
  return Wrap(std::fopen(p.c_str(), "rb"), false);
} catch (...) {
  return nullptr;
}

File* OpenTextForRead(const char* path) try {
  std::string p;
#if XELATLAS_MEMORY_FILES
  if (MemoryPath(path, &p)) return OpenMemoryForRead(p, true);
#endif
  if (path == nullptr || !ResolveExisting(path, &p)) return nullptr;
  return Wrap(std::fopen(p.c_str(), "rb"), true);
} catch (...) {
  return nullptr;
}

File* OpenForWrite(const char* path) try {
  std::string p;
  if (path == nullptr) return nullptr;
#if XELATLAS_MEMORY_FILES
  if (MemoryPath(path, &p)) {
    std::unique_ptr<memory::Writer> writer;
    File* file = Wrap(memory::OpenWrite(p, &writer), false);
    if (file != nullptr) file->memoryWriter = std::move(writer);
    return file;
  }
#endif
  std::string existing;
  if (ResolveExisting(path, &existing)) {
    p = existing;
  } else if (!NativePath(path, &p)) {
    return nullptr;
  }
  return Wrap(std::fopen(p.c_str(), "wb"), false);
} catch (...) {
  return nullptr;
}

void Close(File* file) {
  if (file == nullptr) return;
#if XELATLAS_MEMORY_FILES
  if (file->memoryBytes != nullptr || file->memoryWriter != nullptr) {
    if (file->stream != nullptr) std::fclose(file->stream);
    if (file->memoryWriter != nullptr) memory::Commit(*file->memoryWriter);
    delete file;
    return;
  }
#endif
  if (file->map != nullptr) munmap(const_cast<unsigned char*>(file->map), file->mapSize);
  std::fclose(file->stream);
  delete file;
}

#if XELATLAS_MEMORY_FILES
namespace {
// Read of a memory file, binary or text mode as below.
std::size_t ReadMemory(File* file, unsigned char* out, std::size_t size) {
  const std::string& bytes = *file->memoryBytes;
  std::size_t& at = file->memoryPosition;
  std::size_t n = 0;
  if (!file->text) {
    if (at < bytes.size()) n = bytes.size() - at < size ? bytes.size() - at : size;
    std::memcpy(out, bytes.data() + (n > 0 ? at : 0), n);
    at += n;
    return n;
  }
  while (n < size && at < bytes.size()) {
    unsigned char c = static_cast<unsigned char>(bytes[at++]);
    if (c == 0x1A) {
      at = bytes.size();
      break;
    }
    if (c == '\r' && at < bytes.size() && bytes[at] == '\n') {
      c = '\n';
      ++at;
    }
    out[n++] = c;
  }
  return n;
}
}  // namespace
#endif

std::size_t Read(File* file, void* buffer, std::size_t size) {
  if (file == nullptr || size == 0) return 0;
#if XELATLAS_MEMORY_FILES
  if (file->memoryBytes != nullptr) return ReadMemory(file, static_cast<unsigned char*>(buffer), size);
#endif
  if (!file->text) return std::fread(buffer, 1, size, file->stream);
  // Text mode as the Windows runtime reads it: CR LF is one LF, and a
  // Ctrl-Z ends the text.
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t n = 0;
  while (n < size) {
    int c = std::fgetc(file->stream);
    if (c == EOF) break;
    if (c == 0x1A) {
      std::fseek(file->stream, 0, SEEK_END);
      break;
    }
    if (c == '\r') {
      int next = std::fgetc(file->stream);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, file->stream);
      }
    }
    out[n++] = static_cast<unsigned char>(c);
  }
  return n;
}

bool Write(File* file, const void* buffer, std::size_t size) {
  if (file == nullptr || file->stream == nullptr) return false;
  return size == 0 || std::fwrite(buffer, 1, size, file->stream) == size;
}

bool Seek(File* file, std::int64_t offset) {
  if (file == nullptr || offset < 0) return false;
#if XELATLAS_MEMORY_FILES
  if (file->memoryBytes != nullptr) {
    // As with a stream, a position past the end is allowed; reads there get nothing.
    file->memoryPosition = static_cast<std::size_t>(offset);
    return true;
  }
#endif
  return fseeko(file->stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t Tell(File* file) {
  if (file == nullptr) return -1;
#if XELATLAS_MEMORY_FILES
  if (file->memoryBytes != nullptr) return static_cast<std::int64_t>(file->memoryPosition);
#endif
  return static_cast<std::int64_t>(ftello(file->stream));
}

std::int64_t Size(File* file) {
  if (file == nullptr) return -1;
#if XELATLAS_MEMORY_FILES
  if (file->memoryBytes != nullptr) return static_cast<std::int64_t>(file->memoryBytes->size());
  if (file->memoryWriter != nullptr) {
    std::fflush(file->stream);
    return static_cast<std::int64_t>(file->memoryWriter->length);
  }
#endif
  struct stat st;
  if (fstat(fileno(file->stream), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

// Bytes the map holds are copied from it; the rest (a file that grew since
// it was opened, or one without a map) is read with pread, which leaves the
// stream's position and buffer alone as well.
std::size_t ReadAt(File* file, std::int64_t offset, void* buffer, std::size_t size) {
  if (file == nullptr || size == 0 || offset < 0 || file->text) return 0;
  if (!file->mapTried) MapForReading(file);
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  if (static_cast<std::uint64_t>(offset) < file->mapSize) {
    const std::size_t at = static_cast<std::size_t>(offset);
    done = file->mapSize - at < size ? file->mapSize - at : size;
    std::memcpy(out, file->map + at, done);
  }
#if XELATLAS_MEMORY_FILES
  if (file->memoryBytes != nullptr) return done;
#endif
  while (done < size) {
    const ssize_t n = pread(fileno(file->stream), out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool Flush(File* file) {
  if (file == nullptr) return false;
#if XELATLAS_MEMORY_FILES
  if (file->memoryBytes != nullptr) return true;
#endif
  if (std::fflush(file->stream) != 0) return false;
#if XELATLAS_MEMORY_FILES
  if (file->memoryWriter != nullptr) memory::Commit(*file->memoryWriter);
#endif
  return true;
}

bool FindFile(const char* pattern, std::uint64_t* size) try {
  std::string p;
  if (pattern == nullptr || !NativePath(pattern, &p)) return false;
  std::string dir, name, found;
  SplitPath(p, &dir, &name);
  if (name.empty()) return false;
#if XELATLAS_MEMORY_FILES
  if (memory::IsMemoryFolder(dir)) return memory::Find(dir, name, size);
#endif
  if (!FindInDirectory(dir, name, &found)) return false;
  if (size != nullptr) {
    struct stat st;
    *size = stat(found.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  }
  return true;
} catch (...) {
  return false;
}

namespace {

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::size_t CopyOut(char* out, std::size_t outSize, const std::string& value) {
  if (out == nullptr || outSize == 0) return 0;
  std::size_t n = value.size() < outSize - 1 ? value.size() : outSize - 1;
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return n;
}

}  // namespace

namespace {

std::size_t ProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                          std::size_t outSize, const char* fileName, std::FILE** open) {
  std::string fallback = defaultValue != nullptr ? defaultValue : "";
  if (section == nullptr || key == nullptr || fileName == nullptr) return CopyOut(out, outSize, fallback);
  std::string path(fileName);
  bool bare = path.find_first_of("/\\") == std::string::npos;
  if (bare) {
    const char* windir = std::getenv("XELATLAS_WINDOWS_DIR");
    if (windir == nullptr || *windir == '\0') return CopyOut(out, outSize, fallback);
    path = std::string(windir) + "/" + path;
  } else {
    std::string native;
    if (!NativePath(path.c_str(), &native)) return CopyOut(out, outSize, fallback);
    path = native;
  }
  std::string resolved;
  if (!ResolveExisting(path.c_str(), &resolved)) return CopyOut(out, outSize, fallback);
  std::FILE* f = std::fopen(resolved.c_str(), "rb");
  if (f == nullptr) return CopyOut(out, outSize, fallback);
  *open = f;
  char line[1024];
  bool inSection = false;
  std::string result = fallback;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    std::string l = Trim(line);
    if (l.empty() || l[0] == ';') continue;
    if (l[0] == '[') {
      std::size_t close = l.find(']');
      std::string name = Trim(l.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      inSection = EqualNoCase(name.c_str(), section);
      continue;
    }
    if (!inSection) continue;
    std::size_t eq = l.find('=');
    if (eq == std::string::npos) continue;
    if (!EqualNoCase(Trim(l.substr(0, eq)).c_str(), key)) continue;
    std::string value = Trim(l.substr(eq + 1));
    // A value in matching quotes loses them, as the Windows reader does.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
      value = value.substr(1, value.size() - 2);
    }
    result = value;
    break;
  }
  *open = nullptr;
  std::fclose(f);
  return CopyOut(out, outSize, result);
}

}  // namespace

std::size_t GetProfileString(const char* section, const char* key, const char* defaultValue, char* out,
                             std::size_t outSize, const char* fileName) {
  std::FILE* open = nullptr;
  try {
    return ProfileString(section, key, defaultValue, out, outSize, fileName, &open);
  } catch (...) {
    if (open != nullptr) std::fclose(open);
    if (out == nullptr || outSize == 0) return 0;
    std::size_t n = defaultValue != nullptr ? strnlen(defaultValue, outSize - 1) : 0;
    if (n > 0) std::memcpy(out, defaultValue, n);
    out[n] = '\0';
    return n;
  }
}

bool GetCommonFilesDir(char* out, std::size_t outSize) {
  const char* value = std::getenv("XELATLAS_COMMON_FILES_DIR");
  if (value == nullptr || out == nullptr || outSize == 0) return false;
  CopyOut(out, outSize, value);
  return true;
}

namespace {
// Windows-1252 to code page 437, bytes 0x80-0xFF. Every character that 437
// also holds maps to it exactly; a letter that 437 lacks takes its nearest
// unaccented letter, and every other character becomes '?' (so no symbol
// turns into a letter or a name-ending comma or '>' in a search key).
const unsigned char kAnsiToOem[128] = {
    // 0x80
    0x3F, 0x3F, 0x3F, 0x9F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x53, 0x3F, 0x4F, 0x3F, 0x5A, 0x3F,
    // 0x90
    0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x3F, 0x73, 0x3F, 0x6F, 0x3F, 0x7A, 0x59,
    // 0xA0
    0xFF, 0xAD, 0x9B, 0x9C, 0x3F, 0x9D, 0x3F, 0x3F, 0x3F, 0x3F, 0xA6, 0xAE, 0xAA, 0x3F, 0x3F, 0x3F,
    // 0xB0
    0xF8, 0xF1, 0xFD, 0x3F, 0x3F, 0xE6, 0x3F, 0xFA, 0x3F, 0x3F, 0xA7, 0xAF, 0xAC, 0xAB, 0x3F, 0xA8,
    // 0xC0
    0x41, 0x41, 0x41, 0x41, 0x8E, 0x8F, 0x92, 0x80, 0x45, 0x90, 0x45, 0x45, 0x49, 0x49, 0x49, 0x49,
    // 0xD0
    0x44, 0xA5, 0x4F, 0x4F, 0x4F, 0x4F, 0x99, 0x3F, 0x4F, 0x55, 0x55, 0x55, 0x9A, 0x59, 0x3F, 0xE1,
    // 0xE0
    0x85, 0xA0, 0x83, 0x61, 0x84, 0x86, 0x91, 0x87, 0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B,
    // 0xF0
    0x64, 0xA4, 0x95, 0xA2, 0x93, 0x6F, 0x94, 0xF6, 0x6F, 0x97, 0xA3, 0x96, 0x81, 0x79, 0x3F, 0x98,
};
}  // namespace

void AnsiToOem(const char* in, char* out) {
  if (in == nullptr || out == nullptr) return;
  std::size_t i = 0;
  for (;; ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    out[i] = static_cast<char>(c < 0x80 ? c : kAnsiToOem[c - 0x80]);
    if (c == 0) break;
  }
}

LocalDateTime GetLocalDateTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return LocalDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

bool ReplaceFile(const char* source, const char* target) try {
  std::string s, t;
  if (source == nullptr || target == nullptr || !NativePath(source, &s) || !NativePath(target, &t)) return false;
#if XELATLAS_MEMORY_FILES
  if (memory::InMemory(s) || memory::InMemory(t)) return memory::Replace(s, t);
#endif
  std::string existing;
  if (ResolveExisting(target, &existing)) t = existing;
  return std::rename(s.c_str(), t.c_str()) == 0;
} catch (...) {
  return false;
}

bool RemoveFile(const char* path) try {
  std::string p;
#if XELATLAS_MEMORY_FILES
  if (MemoryPath(path, &p)) return memory::Remove(p);
#endif
  if (path == nullptr || !ResolveExisting(path, &p)) return false;
  return std::remove(p.c_str()) == 0;
} catch (...) {
  return false;
}

bool PathsAreUtf8() { return true; }

}  // namespace xel::platform
