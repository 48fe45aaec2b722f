// Replays every kept fuzz finding (fuzz/regressions/<target>/*) and the seed
// inputs' shapes through the fuzz harness: each must run to its end without
// a crash or a sanitizer report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class FuzzRegression : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegression, EveryKeptInputRunsCleanly) {
  const fs::path folder = fs::path(XELATLAS_SOURCE_DIR) / "fuzz" / "regressions" / GetParam();
  std::vector<fs::path> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    std::string bytes = xeltest::ReadFileBytes(file.string());
    EXPECT_EQ(xelfuzz::RunTarget(GetParam(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
  // Inputs that make no files, an empty file of each kind, and a lone separator.
  for (const std::string& input : {std::string(), std::string(1, '\0'), std::string(1, '\1'),
                                   std::string(xelfuzz::kSplit), std::string(xelfuzz::kSplit) + xelfuzz::kSplit}) {
    EXPECT_EQ(xelfuzz::RunTarget(GetParam(), reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, ::testing::ValuesIn(xelfuzz::TargetNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
