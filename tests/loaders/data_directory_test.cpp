// The search for an installed data set: the five candidates laid out in a
// temporary folder through the POSIX platform settings, their scores, the
// tie-break, and SetPathsA falling back to the search.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "loaders/loaders.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

namespace fs = std::filesystem;
using xeltest::TempDir;

constexpr int kProfile = 0;

// Lays out a machine: <root>/windows holds "xelatlas.ini", <root>/common is
// the common-files folder, <root>/drive is drive C's parent; candidate 0's
// folder, when the profile names it, is <root>/profile.
class Discovery : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(root_.path() + "/windows");
    fs::create_directories(root_.path() + "/drive/c");
    setenv("XELATLAS_WINDOWS_DIR", (root_.path() + "/windows").c_str(), 1);
    setenv("XELATLAS_COMMON_FILES_DIR", (root_.path() + "/common").c_str(), 1);
    setenv("XELATLAS_DRIVE_ROOT", (root_.path() + "/drive").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XELATLAS_WINDOWS_DIR");
    unsetenv("XELATLAS_COMMON_FILES_DIR");
    unsetenv("XELATLAS_DRIVE_ROOT");
  }

  std::string Folder(int candidate) const {
    static const char* const kFolders[5] = {"/profile", "/common/XEL/Zezuv", "/common/XEL/Vantle", "/drive/c/ORBIDEX",
                                            "/drive/c/ZEZUV/ZEZUV"};
    return root_.path() + kFolders[candidate];
  }
  // The candidate's text as the search holds it.
  std::string Text(int candidate) const {
    switch (candidate) {
      case 0: return root_.path() + "/profile\\";
      case 1: return root_.path() + "/common\\XEL\\Zezuv\\";
      case 2: return root_.path() + "/common\\XEL\\Vantle\\";
      case 3: return "C:\\ORBIDEX\\";
      default: return "C:\\ZEZUV\\ZEZUV\\";
    }
  }
  void SetProfile(const std::string& value) const {
    std::ofstream(root_.path() + "/windows/xelatlas.ini") << "[Other]\r\npath=nowhere\\\r\n[XELATLAS]\r\npath="
                                                          << value << "\r\n";
  }
  void Put(int candidate, const std::string& name, std::uintmax_t size) const {
    fs::create_directories(Folder(candidate));
    std::string path = Folder(candidate) + "/" + name;
    std::ofstream{path};
    fs::resize_file(path, size);
  }
  // FindDataDirectory's result, with the chosen text in *chosen.
  int Find(std::string* chosen) const {
    char buffer[xel::kDirectoryBufferSize] = "unchanged";
    int format = xel::FindDataDirectory(buffer);
    *chosen = buffer;
    return format;
  }

  TempDir root_;
};

struct ScoreCase {
  const char* what;
  bool profile;  // the profile names candidate 0's folder
  std::vector<std::tuple<int, const char*, std::uintmax_t>> files;
  int format;
  int chosen;  // candidate position, when format is not 0
};

void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.what; }


class DiscoveryScores : public Discovery, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(DiscoveryScores, ChoosesTheBestCandidate) {
  const ScoreCase& c = GetParam();
  if (c.profile) SetProfile(root_.path() + "/profile\\");
  for (const auto& [candidate, name, size] : c.files) Put(candidate, name, size);
  std::string chosen;
  ASSERT_EQ(Find(&chosen), c.format);
  if (c.format != 0) {
    EXPECT_EQ(chosen, Text(c.chosen));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiscoveryScores,
    ::testing::Values(
        ScoreCase{"nothing_anywhere", true, {}, 0, 0},
        ScoreCase{"small_legacy_set", false, {{4, "usaatl.bin", 10}}, 10, 4},
        ScoreCase{"large_legacy_set", true, {{2, "USAATL.BIN", 2000000}}, 10, 2},
        ScoreCase{"current_beats_earlier_larger_legacy", true,
                  {{1, "usaatl.bin", 2000000}, {4, "xelua.dat", 900000}}, 20, 4},
        ScoreCase{"large_current_beats_earlier_small_current", true,
                  {{1, "xelua.dat", 500}, {2, "xelua.dat", 1000001}}, 20, 2},
        ScoreCase{"tie_goes_to_the_earlier_candidate", true, {{3, "xelua.dat", 20}, {2, "xelua.dat", 10}}, 20, 2},
        ScoreCase{"tie_with_the_profile_candidate", true, {{3, "usaatl.bin", 7}, {kProfile, "usaatl.bin", 5}}, 10, 0},
        ScoreCase{"exactly_1000000_is_small_current", true,
                  {{1, "xelua.dat", 1000000}, {2, "xelua.dat", 1000001}}, 20, 2},
        ScoreCase{"exactly_1000000_ties_small_current", true, {{1, "xelua.dat", 1000000}, {2, "xelia.dat", 999}}, 20, 1},
        ScoreCase{"exactly_1000000_is_small_legacy", true,
                  {{1, "usaatl.bin", 1000000}, {2, "usaatl.bin", 1000001}}, 10, 2},
        ScoreCase{"xelia_alone_is_current", true, {{0, "xelia.dat", 10}, {1, "usaatl.bin", 2000000}}, 20, 0},
        ScoreCase{"xelpa_alone_is_nothing", true, {{0, "xelpa.dat", 10}, {3, "timndx.bin", 6400}}, 0, 0},
        ScoreCase{"only_the_first_file_found_is_measured", true,
                  {{1, "xelua.dat", 20}, {2, "xelua.dat", 10}, {2, "xelia.dat", 2000000}}, 20, 1},
        ScoreCase{"without_profile_candidate_0_is_orbidex", false, {{3, "usaatl.bin", 10}}, 10, 3}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return std::string(info.param.what); });

TEST_F(Discovery, ProfileValueWithoutClosingBackslashGluesFileNames) {
  SetProfile(root_.path() + "/profile");
  Put(kProfile, "usaatl.bin", 10);
  std::string chosen;
  EXPECT_EQ(Find(&chosen), 0);
  std::ofstream{root_.path() + "/profileusaatl.bin"};
  ASSERT_EQ(Find(&chosen), 10);
  EXPECT_EQ(chosen, root_.path() + "/profile");
}

TEST_F(Discovery, MissingCommonFilesValueMeansProgramFiles) {
  unsetenv("XELATLAS_COMMON_FILES_DIR");
  fs::create_directories(root_.path() + "/drive/c/Program Files/Common Files/XEL/Vantle");
  std::ofstream{root_.path() + "/drive/c/Program Files/Common Files/XEL/Vantle/xelua.dat"};
  std::string chosen;
  ASSERT_EQ(Find(&chosen), 20);
  EXPECT_EQ(chosen, "C:\\Program Files\\Common Files\\XEL\\Vantle\\");
}

TEST_F(Discovery, OverLongCandidatesAreSkipped) {
  // A common-files folder of 234 characters makes candidate 1 245 long:
  // "xelua.dat" still fits behind it, but the longest name a loader appends
  // ("uhospatl.bin") does not, so the current set there is not chosen. A
  // value of 300 characters is cut on reading and skipped as well.
  for (std::size_t length : {234u, 300u}) {
    std::string longFolder = root_.path() + "/" + std::string(length - root_.path().size() - 1, 'd');
    setenv("XELATLAS_COMMON_FILES_DIR", longFolder.c_str(), 1);
    SetProfile(longFolder + "\\");
    if (length == 234) {
      fs::create_directories(longFolder + "/XEL/Zezuv");
      std::ofstream{longFolder + "/XEL/Zezuv/xelua.dat"};
    }
    Put(4, "usaatl.bin", 10);
    std::string chosen;
    ASSERT_EQ(Find(&chosen), 10) << length;
    EXPECT_EQ(chosen, Text(4));
  }
}

TEST_F(Discovery, SetPathsFallsBackToTheInstalledSet) {
  TempDir empty;
  std::string error;
  fs::create_directories(Folder(2));
  ASSERT_TRUE(xelw::WriteLegacyDataSet(xeltest::SmallUsAndWorld(), Folder(2), &error)) << error;
  ASSERT_EQ(SetPathsA(empty.path().c_str(), ""), 10);
  EXPECT_EQ(GetCountryCount(), 6);  // the fixture's six entries, no hospital index
  char revision[9];
  GetRevDateA(revision);
  EXPECT_STREQ(revision, "19961120");

  // A current set in the profile's folder outscores the legacy one.
  SetProfile(root_.path() + "/profile\\");
  fs::create_directories(Folder(kProfile));
  ASSERT_TRUE(xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), Folder(kProfile), &error)) << error;
  ASSERT_EQ(SetPathsA(empty.path().c_str(), ""), 20);
  EXPECT_EQ(GetCountryCount(), 6);
  GetRevDateA(revision);
  EXPECT_STREQ(revision, "20261216");
}

TEST_F(Discovery, NothingInstalledMakesSetPathsReturnZero) {
  TempDir set;
  std::string error;
  ASSERT_TRUE(xelw::WriteLegacyDataSet(xeltest::SmallUsAndWorld(), set.path(), &error)) << error;
  ASSERT_EQ(SetPathsA(set.dir().c_str(), ""), 10);
  TempDir empty;
  EXPECT_EQ(SetPathsA(empty.dir().c_str(), ""), 0);
  EXPECT_EQ(GetCountryCount(), 0);
  EXPECT_EQ(GetAlternateCount(), 0);
  char revision[9];
  GetRevDateA(revision);
  EXPECT_STREQ(revision, "19961120");  // the set loaded before
}

}  // namespace
