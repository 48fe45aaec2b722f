// The platform layer's lending read against its copying read: where Lend
// lends bytes they are the bytes ReadAt reads, and it lends nothing it
// cannot lend whole (past the end, before the start, nothing at all, a file
// read in text mode or opened for writing, an empty file).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using xel::platform::FileHandle;

std::string Bytes(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
  return bytes;
}

struct Range {
  std::int64_t offset;
  std::size_t size;
  bool lent;
};

// Each range of a file of 1,000 bytes.
void CheckRanges(xel::platform::File* file) {
  const std::int64_t n = 1000;
  const Range ranges[] = {
      {0, 1, true},       {10, 64, true},      {n - 1, 1, true}, {n - 4, 4, true},   {0, 1000, true},
      {n, 1, false},      {n - 1, 2, false},   {-1, 1, false},   {0, 0, false},      {0, 1001, false},
      {INT64_MAX, 1, false}, {n + 1000, 4, false},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(std::to_string(r.offset) + " + " + std::to_string(r.size));
    const unsigned char* lent = xel::platform::Lend(file, r.offset, r.size);
    ASSERT_EQ(lent != nullptr, r.lent);
    if (lent == nullptr) continue;
    std::vector<unsigned char> copy(r.size);
    ASSERT_EQ(xel::platform::ReadAt(file, r.offset, copy.data(), r.size), r.size);
    EXPECT_EQ(std::memcmp(lent, copy.data(), r.size), 0);
  }
}

TEST(Lend, FileOnDisk) {
  xeltest::TempDir dir;
  xeltest::WriteFileBytes(dir.file("data.bin"), Bytes(1000));
  FileHandle file(xel::platform::OpenForRead(dir.file("data.bin").c_str()));
  ASSERT_NE(file, nullptr);
  CheckRanges(file.get());
  // A lent range stays valid while the file is open, whatever is read next.
  const unsigned char* lent = xel::platform::Lend(file.get(), 100, 8);
  ASSERT_NE(lent, nullptr);
  unsigned char other[8];
  ASSERT_EQ(xel::platform::ReadAt(file.get(), 900, other, sizeof other), sizeof other);
  EXPECT_EQ(std::memcmp(lent, Bytes(1000).data() + 100, 8), 0);
}

TEST(Lend, NothingToLend) {
  xeltest::TempDir dir;
  xeltest::WriteFileBytes(dir.file("data.txt"), Bytes(1000));
  xeltest::WriteFileBytes(dir.file("empty.bin"), "");
  FileHandle text(xel::platform::OpenTextForRead(dir.file("data.txt").c_str()));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(xel::platform::Lend(text.get(), 0, 1), nullptr);
  FileHandle written(xel::platform::OpenForWrite(dir.file("out.bin").c_str()));
  ASSERT_NE(written, nullptr);
  ASSERT_TRUE(xel::platform::Write(written.get(), "abcd", 4));
  EXPECT_EQ(xel::platform::Lend(written.get(), 0, 1), nullptr);
  FileHandle empty(xel::platform::OpenForRead(dir.file("empty.bin").c_str()));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(xel::platform::Lend(empty.get(), 0, 1), nullptr);
  EXPECT_EQ(xel::platform::Lend(nullptr, 0, 1), nullptr);
}

}  // namespace
