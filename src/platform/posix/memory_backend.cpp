// The file backend of the folders held in memory (platform/memory_files.h),
// for fuzz builds: files read from the bytes a folder holds, and files
// written through a memory stream whose bytes the folder takes at each flush
// and at the close. Other builds have no memory folders (Memory() is null).
#include "platform/posix/file_backend.h"

#if XELATLAS_MEMORY_FILES

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

#include "platform/posix/memory_store.h"

namespace xel::platform {
namespace {

// A file read from a memory folder: its bytes (also its map) and its
// position; or a file written to one, through stream and writer.
struct MemoryFile : File {
  using File::File;
  std::shared_ptr<const std::string> bytes{};
  std::size_t position{};
  std::FILE* stream{};
  std::unique_ptr<memory::Writer> writer{};
};

MemoryFile* Of(File* file) { return static_cast<MemoryFile*>(file); }

// Reads binary or text mode as a disk file does.
std::size_t ReadBytes(File* file, void* buffer, std::size_t size) {
  const std::string& bytes = *Of(file)->bytes;
  std::size_t& at = Of(file)->position;
  auto* out = static_cast<unsigned char*>(buffer);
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

bool NoWrite(File*, const void*, std::size_t) { return false; }
// As with a stream, a position past the end is allowed; reads there get nothing.
bool SeekBytes(File* file, std::int64_t offset) {
  Of(file)->position = static_cast<std::size_t>(offset);
  return true;
}
std::int64_t TellBytes(File* file) { return static_cast<std::int64_t>(Of(file)->position); }
std::int64_t SizeOfBytes(File* file) { return static_cast<std::int64_t>(Of(file)->bytes->size()); }
void NoMap(File*) {}
std::size_t NothingPastMap(File*, std::int64_t, void*, std::size_t) { return 0; }
bool NothingToFlush(File*) { return true; }
void CloseFile(File* file) { delete Of(file); }

constexpr FileMethods kReadMethods = {ReadBytes, NoWrite,        SeekBytes,      TellBytes, SizeOfBytes,
                                      NoMap,     NothingPastMap, NothingToFlush, CloseFile};

// A written file reads, seeks and tells as its stream does.
std::size_t ReadStream(File* file, void* buffer, std::size_t size) {
  return std::fread(buffer, 1, size, Of(file)->stream);
}
bool WriteStream(File* file, const void* buffer, std::size_t size) {
  return size == 0 || std::fwrite(buffer, 1, size, Of(file)->stream) == size;
}
bool SeekStream(File* file, std::int64_t offset) {
  return fseeko(Of(file)->stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}
std::int64_t TellStream(File* file) { return static_cast<std::int64_t>(ftello(Of(file)->stream)); }
std::int64_t SizeWritten(File* file) {
  std::fflush(Of(file)->stream);
  return static_cast<std::int64_t>(Of(file)->writer->length);
}
bool FlushWritten(File* file) {
  if (std::fflush(Of(file)->stream) != 0) return false;
  memory::Commit(*Of(file)->writer);
  return true;
}
void CloseWritten(File* file) {
  std::fclose(Of(file)->stream);
  memory::Commit(*Of(file)->writer);
  delete Of(file);
}

constexpr FileMethods kWriteMethods = {ReadStream, WriteStream,    SeekStream,   TellStream,  SizeWritten,
                                       NoMap,      NothingPastMap, FlushWritten, CloseWritten};

File* OpenForRead(const std::string& path, bool text) {
  std::shared_ptr<const std::string> bytes = memory::Bytes(path);
  if (bytes == nullptr) return nullptr;
  auto* file = new (std::nothrow) MemoryFile(&kReadMethods, text);
  if (file == nullptr) return nullptr;
  file->bytes = std::move(bytes);
  file->map = reinterpret_cast<const unsigned char*>(file->bytes->data());
  file->mapSize = file->bytes->size();
  file->mapTried = true;
  return file;
}

File* OpenForWrite(const std::string& path) {
  std::unique_ptr<memory::Writer> writer;
  std::FILE* stream = memory::OpenWrite(path, &writer);
  if (stream == nullptr) return nullptr;
  auto* file = new (std::nothrow) MemoryFile(&kWriteMethods, false);
  if (file == nullptr) {
    std::fclose(stream);
    return nullptr;
  }
  file->stream = stream;
  file->writer = std::move(writer);
  return file;
}

constexpr MemoryFolders kMemoryFolders = {memory::InMemory, memory::IsMemoryFolder, OpenForRead, OpenForWrite,
                                          memory::Find,     memory::Replace,        memory::Remove};

}  // namespace

const MemoryFolders* Memory() { return &kMemoryFolders; }

}  // namespace xel::platform

#else

namespace xel::platform {

const MemoryFolders* Memory() { return nullptr; }

}  // namespace xel::platform

#endif  // XELATLAS_MEMORY_FILES
