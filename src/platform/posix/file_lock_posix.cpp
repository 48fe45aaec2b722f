// POSIX half of the functions that let several processes write one file
// safely: exclusive creation without following links, link detection, a
// folder listing and an advisory lock between processes. A folder held in
// memory (fuzz builds) has one process only: its lock is always had at
// once, and nothing in it is a link.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/file_backend.h"
#include "platform/posix/name_match.h"
#include "platform/posix/posix_paths.h"

namespace xel::platform {

struct FileLock {
  int descriptor;  // -1 for a folder held in memory
};

namespace {

void SplitNative(const std::string& p, std::string* dir, std::string* name) {
  std::size_t slash = p.rfind('/');
  *dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  *name = slash == std::string::npos ? p : p.substr(slash + 1);
}

// The names of dir's regular files and symbolic links that match pattern.
std::vector<std::string> MatchingNames(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names;
  std::unique_ptr<DIR, int (*)(DIR*)> handle(opendir(dir.c_str()), closedir);
  if (handle == nullptr) return names;
  while (dirent* e = readdir(handle.get())) {
    if (!WildMatch(pattern.c_str(), e->d_name)) continue;
    struct stat st;
    std::string full = dir + "/" + e->d_name;
    if (lstat(full.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) continue;
    names.emplace_back(e->d_name);
  }
  return names;
}

// The memory folders (of a fuzz build) when one of them holds the native
// path; null otherwise.
const MemoryFolders* MemoryHolding(const std::string& native) {
  const MemoryFolders* memory = Memory();
  return memory != nullptr && memory->holds(native) ? memory : nullptr;
}

// True when a memory folder's file of that native path exists.
bool MemoryFileExists(const MemoryFolders& memory, const std::string& native) {
  std::string dir, name;
  SplitNative(native, &dir, &name);
  return memory.find(dir, name, nullptr);
}

}  // namespace

// O_EXCL fails on any existing name, a dangling link included; O_NOFOLLOW
// makes sure no link is ever opened in its place.
File* CreateNewForWrite(const char* path) try {
  std::string p;
  if (path == nullptr || !posix::NativePath(path, &p)) return nullptr;
  if (const MemoryFolders* memory = MemoryHolding(p)) {
    return MemoryFileExists(*memory, p) ? nullptr : memory->openForWrite(p);
  }
  int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* stream = fdopen(fd, "wb");
  if (stream == nullptr) {
    close(fd);
    return nullptr;
  }
  return posix::WrapWriteStream(stream);
} catch (...) {
  return nullptr;
}

// The exact name first, then a name that differs only in case, as the
// other file functions find files.
bool IsSymbolicLink(const char* path) try {
  std::string p;
  if (path == nullptr || !posix::NativePath(path, &p) || MemoryHolding(p) != nullptr) return false;
  struct stat st;
  if (lstat(p.c_str(), &st) == 0) return S_ISLNK(st.st_mode);
  std::string dir, name;
  SplitNative(p, &dir, &name);
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return false;
  for (const std::string& found : MatchingNames(dir, name)) {
    if (lstat((dir + "/" + found).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return true;
  }
  return false;
} catch (...) {
  return false;
}

void ListFiles(const char* pattern, void (*visit)(const char* name, void* context), void* context) try {
  std::string p;
  if (pattern == nullptr || visit == nullptr || !posix::NativePath(pattern, &p)) return;
  std::string dir, name;
  SplitNative(p, &dir, &name);
  if (name.empty()) return;
  const MemoryFolders* memory = Memory();
  std::vector<std::string> names =
      memory != nullptr && memory->isFolder(dir) ? memory->list(dir, name) : MatchingNames(dir, name);
  for (const std::string& n : names) visit(n.c_str(), context);
} catch (...) {
}

// flock locks belong to the open file description, not to the process, so
// a lock is never lost by closing another descriptor of the same file, and
// two opens in one process exclude each other as two processes do. The
// wait polls with LOCK_NB, sleeping 1 ms at first and at most 16 ms, so
// that a process stopped while holding the lock costs a bounded wait.
FileLock* LockExclusive(const char* path, int timeoutMilliseconds) try {
  std::string p;
  if (path == nullptr || !posix::NativePath(path, &p)) return nullptr;
  if (const MemoryFolders* memory = MemoryHolding(p)) {
    // Created as on disk, so that the folder holds the same files.
    if (!MemoryFileExists(*memory, p)) {
      File* created = memory->openForWrite(p);
      if (created == nullptr) return nullptr;
      Close(created);
    }
    return new (std::nothrow) FileLock{-1};
  }
  // Opened for reading only: flock needs no more, and another user's lock
  // file in a shared folder can then be locked too.
  int fd = open(p.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  auto pause = std::chrono::milliseconds(1);
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
      close(fd);
      return nullptr;
    }
    std::this_thread::sleep_for(pause);
    if (pause < std::chrono::milliseconds(16)) pause *= 2;
  }
  FileLock* lock = new (std::nothrow) FileLock{fd};
  if (lock == nullptr) close(fd);  // closing the only descriptor drops the lock
  return lock;
} catch (...) {
  return nullptr;
}

void Unlock(FileLock* lock) {
  if (lock == nullptr) return;
  if (lock->descriptor >= 0) {
    flock(lock->descriptor, LOCK_UN);
    close(lock->descriptor);
  }
  delete lock;
}

}  // namespace xel::platform
