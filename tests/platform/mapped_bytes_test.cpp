// The platform layer's read-only map of a whole file (MappedBytes), which
// the world index is searched through: the file's bytes where it lies, the
// same view on every call, and none for what cannot be mapped.
#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using xel::platform::FileHandle;

TEST(MappedBytes, ViewsTheWholeFileOrNothing) {
  xeltest::TempDir dir;
  std::string large(70000, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7 + 3);
  struct Case {
    const char* what;
    std::string bytes;
    bool text;    // opened in text mode
    bool mapped;  // a view is expected
  } cases[] = {
      {"a few bytes", "abc\r\ndef", false, true},
      {"more than a page, every byte value", large, false, true},
      {"an empty file", "", false, false},
      {"a file opened as text", "abc\r\ndef", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("mapped.bin");
    xeltest::WriteFileBytes(path, c.bytes);
    FileHandle file(c.text ? xel::platform::OpenTextForRead(path.c_str()) : xel::platform::OpenForRead(path.c_str()));
    ASSERT_NE(file, nullptr);
    std::size_t size = 99;
    const unsigned char* view = xel::platform::MappedBytes(file.get(), &size);
    if (!c.mapped) {
      EXPECT_EQ(view, nullptr);
      EXPECT_EQ(size, 0u);
      continue;
    }
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(size, c.bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(view), size), c.bytes);
    // The same view again, and records read through ReadAt agree with it.
    std::size_t again = 0;
    EXPECT_EQ(xel::platform::MappedBytes(file.get(), &again), view);
    EXPECT_EQ(again, size);
    char tail[4] = {};
    ASSERT_EQ(xel::platform::ReadAt(file.get(), static_cast<std::int64_t>(size) - 4, tail, 4), 4u);
    EXPECT_EQ(std::string(tail, 4), c.bytes.substr(size - 4));
  }
  std::size_t size = 5;
  EXPECT_EQ(xel::platform::MappedBytes(nullptr, &size), nullptr);
  EXPECT_EQ(size, 0u);
}

}  // namespace
