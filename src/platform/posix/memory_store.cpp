// Folders held in memory (platform/memory_files.h) for fuzz builds.
#if XELATLAS_MEMORY_FILES

#include "platform/posix/memory_store.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/memory_files.h"
#include "platform/posix/name_match.h"

namespace xel::platform {
namespace memory {
namespace {

struct Entry {
  std::string name;
  std::shared_ptr<const std::string> bytes;
};
using Folder = std::vector<Entry>;

// Built on first use and never destroyed, so that files closed during
// process exit still find it.
std::map<std::string, Folder>& Folders() {
  static auto* folders = new std::map<std::string, Folder>();
  return *folders;
}

std::string WithoutClosingSlashes(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

// The memory folder that holds path and the file name within it; null when
// path does not lie directly in a memory folder.
Folder* FolderOf(const std::string& path, std::string* key, std::string* name) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return nullptr;
  std::string dir = WithoutClosingSlashes(path.substr(0, slash + 1));
  auto it = Folders().find(dir);
  if (it == Folders().end()) return nullptr;
  if (key != nullptr) *key = dir;
  *name = path.substr(slash + 1);
  return &it->second;
}

Entry* FindEntry(Folder& folder, const std::string& name) {
  for (Entry& e : folder) {
    if (EqualNoCase(e.name.c_str(), name.c_str())) return &e;
  }
  return nullptr;
}

}  // namespace

bool InMemory(const std::string& path) {
  std::string name;
  return FolderOf(path, nullptr, &name) != nullptr;
}

bool IsMemoryFolder(const std::string& dir) { return Folders().count(WithoutClosingSlashes(dir)) != 0; }

std::shared_ptr<const std::string> Bytes(const std::string& path) {
  std::string name;
  Folder* folder = FolderOf(path, nullptr, &name);
  Entry* entry = folder != nullptr ? FindEntry(*folder, name) : nullptr;
  return entry != nullptr ? entry->bytes : nullptr;
}

std::FILE* OpenWrite(const std::string& path, std::unique_ptr<Writer>* writer) {
  std::string key, name;
  Folder* folder = FolderOf(path, &key, &name);
  if (folder == nullptr || name.empty()) return nullptr;
  auto w = std::make_unique<Writer>();
  std::FILE* stream = open_memstream(&w->buffer, &w->length);
  if (stream == nullptr) return nullptr;
  Entry* entry = FindEntry(*folder, name);
  if (entry == nullptr) {
    folder->push_back(Entry{name, nullptr});
    entry = &folder->back();
  }
  entry->bytes = std::make_shared<const std::string>();
  w->folder = key;
  w->name = entry->name;
  *writer = std::move(w);
  return stream;
}

void Commit(const Writer& writer) {
  auto it = Folders().find(writer.folder);
  if (it == Folders().end()) return;
  Entry* entry = FindEntry(it->second, writer.name);
  if (entry == nullptr) return;  // removed or renamed while open: the bytes go nowhere
  entry->bytes = std::make_shared<const std::string>(writer.buffer != nullptr ? writer.buffer : "", writer.length);
}

bool Find(const std::string& dir, const std::string& pattern, std::uint64_t* size) {
  auto it = Folders().find(WithoutClosingSlashes(dir));
  if (it == Folders().end()) return false;
  for (const Entry& e : it->second) {
    if (!WildMatch(pattern.c_str(), e.name.c_str())) continue;
    if (size != nullptr) *size = e.bytes->size();
    return true;
  }
  return false;
}

std::vector<std::string> List(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names;
  auto it = Folders().find(WithoutClosingSlashes(dir));
  if (it == Folders().end()) return names;
  for (const Entry& e : it->second) {
    if (WildMatch(pattern.c_str(), e.name.c_str())) names.push_back(e.name);
  }
  return names;
}

bool Replace(const std::string& source, const std::string& target) {
  std::string sourceName, targetName;
  Folder* from = FolderOf(source, nullptr, &sourceName);
  Folder* to = FolderOf(target, nullptr, &targetName);
  if (from == nullptr || to == nullptr) return false;
  Entry* entry = FindEntry(*from, sourceName);
  if (entry == nullptr) return false;
  std::shared_ptr<const std::string> bytes = entry->bytes;
  Remove(source);
  Entry* existing = FindEntry(*to, targetName);
  if (existing != nullptr) {
    existing->bytes = std::move(bytes);
  } else {
    to->push_back(Entry{targetName, std::move(bytes)});
  }
  return true;
}

bool Remove(const std::string& path) {
  std::string name;
  Folder* folder = FolderOf(path, nullptr, &name);
  if (folder == nullptr) return false;
  for (auto it = folder->begin(); it != folder->end(); ++it) {
    if (EqualNoCase(it->name.c_str(), name.c_str())) {
      folder->erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace memory

void SetMemoryFolder(const std::string& folder, std::vector<MemoryFile> files) {
  memory::Folder& f = memory::Folders()[memory::WithoutClosingSlashes(folder)];
  f.clear();
  for (MemoryFile& file : files) {
    f.push_back(memory::Entry{std::move(file.first), std::make_shared<const std::string>(std::move(file.second))});
  }
}

std::vector<MemoryFile> MemoryFolderFiles(const std::string& folder) {
  std::vector<MemoryFile> out;
  auto it = memory::Folders().find(memory::WithoutClosingSlashes(folder));
  if (it == memory::Folders().end()) return out;
  for (const memory::Entry& e : it->second) out.emplace_back(e.name, *e.bytes);
  return out;
}

}  // namespace xel::platform

#endif  // XELATLAS_MEMORY_FILES
