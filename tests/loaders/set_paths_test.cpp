// SetPathsA and the 256-byte directory buffer: the directory text, the
// backslash added when it has none, the longest file name a loader appends
// (12 bytes) and the NUL must fit; the backslash counts only when added.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

// A folder whose POSIX path is `length` bytes, holding the fixture set.
std::string SetFolderOfLength(const xeltest::TempDir& root, std::size_t length) {
  std::string folder = root.path() + "/";
  // Components of at most 200 bytes, as file systems limit them.
  while (folder.size() + 201 < length) folder += std::string(200, 'd') + "/";
  folder += std::string(length - folder.size(), 'e');
  std::filesystem::create_directories(folder);
  std::string error;
  EXPECT_TRUE(xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), folder, &error)) << error;
  return folder;
}

TEST(SetPaths, DirectoryTextFitsTheBufferWithOrWithoutItsBackslash) {
  xeltest::TempDir root;
  const std::string at242 = SetFolderOfLength(root, 242);
  const std::string at243 = SetFolderOfLength(root, 243);
  struct Case {
    std::string text;
    int format;
  } cases[] = {
      {at242, 20},         // 242 + added backslash + 12 + NUL = 256
      {at242 + "\\", 20},  // 243 bytes with its own backslash: the same 256
      {at243, 0},          // 243 + added backslash + 12 + NUL = 257
      {at243 + "\\", 0},   // 244 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(SetPathsA(c.text.c_str(), ""), c.format);
    EXPECT_EQ(GetCountryCount(), c.format != 0 ? 6 : 0);
  }
}

}  // namespace
