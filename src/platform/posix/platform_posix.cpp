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
#include "platform/posix/file_backend.h"
#include "platform/posix/name_match.h"
#include "platform/posix/posix_paths.h"

namespace xel::platform {

namespace {

// A file on disk, read and written through its stream. A file that ReadAt
// reads is mapped read-only and shared on its first ReadAt (not at all when
// it is empty or mapping fails), so that records are then served without a
// system call. Another process that truncates a mapped data file makes a
// later record read fault; Windows prevents that by opening data files with
// writers denied.
struct DiskFile : File {
  DiskFile(const FileMethods* m, std::FILE* f, bool t) : File(m, t), stream(f) {}
  std::FILE* stream;
};

std::FILE* StreamOf(File* file) { return static_cast<DiskFile*>(file)->stream; }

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

// Text mode as the Windows runtime reads it: CR LF is one LF, and a Ctrl-Z
// ends the text.
std::size_t ReadDisk(File* file, void* buffer, std::size_t size) {
  std::FILE* stream = StreamOf(file);
  if (!file->text) return std::fread(buffer, 1, size, stream);
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t n = 0;
  while (n < size) {
    int c = std::fgetc(stream);
    if (c == EOF) break;
    if (c == 0x1A) {
      std::fseek(stream, 0, SEEK_END);
      break;
    }
    if (c == '\r') {
      int next = std::fgetc(stream);
      if (next == '\n') {
        c = '\n';
      } else if (next != EOF) {
        std::ungetc(next, stream);
      }
    }
    out[n++] = static_cast<unsigned char>(c);
  }
  return n;
}

bool WriteDisk(File* file, const void* buffer, std::size_t size) {
  return size == 0 || std::fwrite(buffer, 1, size, StreamOf(file)) == size;
}

bool SeekDisk(File* file, std::int64_t offset) {
  return fseeko(StreamOf(file), static_cast<off_t>(offset), SEEK_SET) == 0;
}

std::int64_t TellDisk(File* file) { return static_cast<std::int64_t>(ftello(StreamOf(file))); }

std::int64_t SizeOnDisk(File* file) {
  struct stat st;
  if (fstat(fileno(StreamOf(file)), &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

// Maps a binary file for reading; the file works without a map when this fails.
void MapDisk(File* file) {
  file->mapTried = true;
  const int fd = fileno(StreamOf(file));
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
  if (static_cast<std::uint64_t>(st.st_size) > SIZE_MAX) return;
  const std::size_t size = static_cast<std::size_t>(st.st_size);
  void* p = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) return;
  file->map = static_cast<const unsigned char*>(p);
  file->mapSize = size;
}

// What the map does not hold (a file that grew since it was opened, or one
// without a map) is read with pread, which leaves the stream's position and
// buffer alone as well.
std::size_t ReadDiskPastMap(File* file, std::int64_t offset, void* buffer, std::size_t size) {
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fileno(StreamOf(file)), out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

bool FlushDisk(File* file) { return std::fflush(StreamOf(file)) == 0; }

void CloseDisk(File* file) {
  if (file->map != nullptr) munmap(const_cast<unsigned char*>(file->map), file->mapSize);
  std::fclose(StreamOf(file));
  delete static_cast<DiskFile*>(file);
}

constexpr FileMethods kDiskMethods = {ReadDisk, WriteDisk,       SeekDisk,  TellDisk, SizeOnDisk,
                                      MapDisk,  ReadDiskPastMap, FlushDisk, CloseDisk};

File* Wrap(std::FILE* f, bool text) {
  if (f == nullptr) return nullptr;
  File* file = new (std::nothrow) DiskFile(&kDiskMethods, f, text);
  if (file == nullptr) std::fclose(f);
  return file;
}

// The memory folders (of a fuzz build) when one of them holds path, with
// path's native form in *native; null otherwise.
const MemoryFolders* MemoryHolding(const char* path, std::string* native) {
  const MemoryFolders* memory = Memory();
  if (memory == nullptr || path == nullptr || !NativePath(path, native)) return nullptr;
  return memory->holds(*native) ? memory : nullptr;
}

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
  if (const MemoryFolders* memory = MemoryHolding(path, &p)) return memory->openForRead(p, false);
  if (path == nullptr || !ResolveExisting(path, &p)) return nullptr;
  return Wrap(std::fopen(p.c_str(), "rb"), false);
} catch (...) {
  return nullptr;
}

File* OpenTextForRead(const char* path) try {
  std::string p;
  if (const MemoryFolders* memory = MemoryHolding(path, &p)) return memory->openForRead(p, true);
  if (path == nullptr || !ResolveExisting(path, &p)) return nullptr;
  return Wrap(std::fopen(p.c_str(), "rb"), true);
} catch (...) {
  return nullptr;
}

File* OpenForWrite(const char* path) try {
  std::string p;
  if (path == nullptr) return nullptr;
  if (const MemoryFolders* memory = MemoryHolding(path, &p)) return memory->openForWrite(p);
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
  if (file != nullptr) file->methods->close(file);
}

std::size_t Read(File* file, void* buffer, std::size_t size) {
  if (file == nullptr || size == 0) return 0;
  return file->methods->read(file, buffer, size);
}

bool Write(File* file, const void* buffer, std::size_t size) {
  if (file == nullptr) return false;
  return file->methods->write(file, buffer, size);
}

bool Seek(File* file, std::int64_t offset) {
  if (file == nullptr || offset < 0) return false;
  return file->methods->seek(file, offset);
}

std::int64_t Tell(File* file) {
  if (file == nullptr) return -1;
  return file->methods->tell(file);
}

std::int64_t Size(File* file) {
  if (file == nullptr) return -1;
  return file->methods->size(file);
}

// Bytes the map holds are copied from it; the rest the backend reads.
std::size_t ReadAt(File* file, std::int64_t offset, void* buffer, std::size_t size) {
  if (file == nullptr || size == 0 || offset < 0 || file->text) return 0;
  if (!file->mapTried) {
    file->mapTried = true;
    file->methods->map(file);
  }
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  if (static_cast<std::uint64_t>(offset) < file->mapSize) {
    const std::size_t at = static_cast<std::size_t>(offset);
    done = file->mapSize - at < size ? file->mapSize - at : size;
    std::memcpy(out, file->map + at, done);
  }
  if (done < size) {
    done += file->methods->readPastMap(file, offset + static_cast<std::int64_t>(done), out + done, size - done);
  }
  return done;
}

// The map ReadAt reads from (made here when ReadAt has not made it).
const unsigned char* MappedBytes(File* file, std::size_t* size) {
  *size = 0;
  if (file == nullptr || file->text) return nullptr;
  if (!file->mapTried) {
    file->mapTried = true;
    file->methods->map(file);
  }
  if (file->map == nullptr) return nullptr;
  *size = file->mapSize;
  return file->map;
}

bool Flush(File* file) {
  if (file == nullptr) return false;
  return file->methods->flush(file);
}

bool FindFile(const char* pattern, std::uint64_t* size) try {
  std::string p;
  if (pattern == nullptr || !NativePath(pattern, &p)) return false;
  std::string dir, name, found;
  SplitPath(p, &dir, &name);
  if (name.empty()) return false;
  if (const MemoryFolders* memory = Memory(); memory != nullptr && memory->isFolder(dir)) {
    return memory->find(dir, name, size);
  }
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
  if (const MemoryFolders* memory = Memory(); memory != nullptr && (memory->holds(s) || memory->holds(t))) {
    return memory->replace(s, t);
  }
  std::string existing;
  if (ResolveExisting(target, &existing)) t = existing;
  return std::rename(s.c_str(), t.c_str()) == 0;
} catch (...) {
  return false;
}

bool RemoveFile(const char* path) try {
  std::string p;
  if (const MemoryFolders* memory = MemoryHolding(path, &p)) return memory->remove(p);
  if (path == nullptr || !ResolveExisting(path, &p)) return false;
  return std::remove(p.c_str()) == 0;
} catch (...) {
  return false;
}

bool PathsAreUtf8() { return true; }

}  // namespace xel::platform
