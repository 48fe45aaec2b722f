// Crash safety of the personal atlas file: a rewrite that fails part-way
// (the file-size limit standing in for a full disk) and a process killed at
// any moment of an add or a delete must leave a file that loads with either
// the old or the new places, never a mix and never nothing; a temporary file
// a killed writer left is removed by the next one.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

using xeltest::ReadFileBytes;
using xeltest::TempDir;
using xeltest::WriteFileBytes;

constexpr int kBasePlaces = 200;  // makes every rewrite several stdio buffers long
constexpr int kWindow = 5;        // places the killed child keeps beyond the base

enum class Format { Current, Legacy };

// Fields of a place, derived from its number so that a record torn from
// another one shows.
void FieldsOf(int k, int fields[5]) {
  fields[0] = k % 100;
  fields[1] = 3600 + k;
  fields[2] = 7200 + 2 * k;
  fields[3] = 50;
  fields[4] = 5400;
}

std::string Name(char prefix, int k) {
  char text[16];
  std::snprintf(text, sizeof text, "%c%05d", prefix, k);
  return text;
}

// The temporary files beside the atlas file (its name, a dot, 16 hex
// digits, ".tmp").
std::vector<std::string> TempFiles(const std::string& atlasFile) {
  std::vector<std::string> out;
  const std::filesystem::path atlas(atlasFile);
  const std::string prefix = atlas.filename().string() + ".";
  for (const auto& e : std::filesystem::directory_iterator(atlas.parent_path())) {
    std::string n = e.path().filename().string();
    if (n.size() == prefix.size() + 16 + 4 && n.rfind(prefix, 0) == 0 && n.substr(n.size() - 4) == ".tmp") {
      out.push_back(n);
    }
  }
  return out;
}

struct Loaded {
  bool present = false;
  std::vector<std::string> names;
  bool fieldsMatch = true;
};

// Loads the set and reads the personal atlas back, checking every place's
// fields against its name.
Loaded LoadPersonal(const std::string& dataDir) {
  Loaded out;
  if (SetPathsA(dataDir.c_str(), "") <= 0 || SetCountryByNameA("Prsnl") < 0) return out;
  out.present = true;
  for (int i = 0; i < GetCityCount(); ++i) {
    char name[64];
    int fields[6] = {};
    if (GetCityAtIndexA(name, i, "") < 0 || GetDataFields(i, fields) < 0) {
      out.fieldsMatch = false;
      continue;
    }
    out.names.push_back(name);
    int expected[5];
    FieldsOf(std::atoi(name + 1), expected);
    for (int f = 0; f < 5; ++f) {
      if (fields[f] != expected[f]) out.fieldsMatch = false;
    }
  }
  return out;
}

class PersonalCrash : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    bool legacy = GetParam() == Format::Legacy;
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(xeltest::SmallUsAndWorld(), dir_, legacy));
    file_ = dir_.file(legacy ? "PSLATL.BIN" : "xelpa.dat");
    ASSERT_GT(SetPathsA(dir_.dir().c_str(), ""), 0);
    for (int k = 0; k < kBasePlaces; ++k) {
      int fields[5];
      FieldsOf(k, fields);
      ASSERT_EQ(AddToPersonalA(Name('B', k).c_str(), fields), k + 1);
    }
    base_ = ReadFileBytes(file_);
  }
  void TearDown() override { SetPathsA("", ""); }

  // Runs body in a child process and returns its exit status (or -signal).
  template <typename Body>
  int InChild(Body body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  TempDir dir_;
  std::string file_;
  std::string base_;
};

// A full disk, made by the file-size limit: the temporary file stops
// part-way, the change answers -1, and the old file stays as it was.
TEST_P(PersonalCrash, WriteFailingPartWayKeepsTheOldFile) {
  const std::string dataDir = dir_.dir();
  const std::size_t limit = base_.size() / 2;
  int status = InChild([&] {
    if (SetPathsA(dataDir.c_str(), "") <= 0) return 10;
    signal(SIGXFSZ, SIG_IGN);
    rlimit r{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 11;
    int fields[5];
    FieldsOf(900, fields);
    if (AddToPersonalA("N00900", fields) != -1) return 12;
    if (DeleteFromPersonalByIndex(3) != -1) return 13;
    if (DeleteFromPersonalByNameA("B00007") != -1) return 14;
    // Memory holds the three changes: one place added, two deleted.
    if (SetCountryByNameA("Prsnl") < 0 || GetCityCount() != kBasePlaces - 1) return 15;
    return 0;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFileBytes(file_), base_);
  EXPECT_TRUE(TempFiles(file_).empty());
  Loaded after = LoadPersonal(dataDir);
  EXPECT_TRUE(after.present);
  EXPECT_EQ(after.names.size(), static_cast<std::size_t>(kBasePlaces));
}

// A child adds place K k and deletes K (k - kWindow) in a loop until it is
// killed; whenever it dies, the file holds the base places and a run of K
// places that one of its steps left.
TEST_P(PersonalCrash, KilledAtAnyMomentLeavesOldOrNewPlaces) {
  const std::string dataDir = dir_.dir();
  std::mt19937 random(20261216);
  int lastSeen = 0;
  int killedMidWrite = 0;
  constexpr int kKills = 50;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    WriteFileBytes(file_, base_);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(ready[0]);
      if (SetPathsA(dataDir.c_str(), "") <= 0) _exit(10);
      if (write(ready[1], "r", 1) != 1) _exit(13);
      for (int k = 1;; ++k) {
        int fields[5];
        FieldsOf(k, fields);
        if (AddToPersonalA(Name('K', k).c_str(), fields) < 0) _exit(11);
        if (k > kWindow && DeleteFromPersonalByNameA(Name('K', k - kWindow).c_str()) < 0) _exit(12);
        // One byte per finished step tells the parent how far the loop is.
        if (write(ready[1], "k", 1) != 1) _exit(14);
      }
    }
    // Kill points, counted in the child's finished steps and then a few
    // microseconds into the next, spread over the first rewrites and well
    // into the loop whatever the machine's speed.
    close(ready[1]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    std::uniform_int_distribution<int> steps(0, 2 * round);
    for (int done = steps(random); done > 0; --done) ASSERT_EQ(read(ready[0], &byte, 1), 1);
    std::uniform_int_distribution<int> delay(0, 2000);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    kill(pid, SIGKILL);
    close(ready[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself with " << WEXITSTATUS(status);

    // A kill between creating the temporary file and renaming it leaves it;
    // the earlier rounds' ones were removed by this round's first write.
    std::vector<std::string> left = TempFiles(file_);
    EXPECT_LE(left.size(), 1u);
    if (!left.empty()) ++killedMidWrite;
    Loaded after = LoadPersonal(dataDir);
    ASSERT_TRUE(after.present);
    EXPECT_TRUE(after.fieldsMatch);
    std::vector<int> run;
    int base = 0;
    for (const auto& n : after.names) {
      if (n[0] == 'B') {
        ++base;
      } else {
        run.push_back(std::atoi(n.c_str() + 1));
      }
    }
    EXPECT_EQ(base, kBasePlaces);
    // The K places are consecutive (names sort as numbers); after add k the
    // run is max(1, k - kWindow) .. k, after the delete that follows it is
    // k - kWindow + 1 .. k.
    for (std::size_t i = 1; i < run.size(); ++i) EXPECT_EQ(run[i], run[i - 1] + 1);
    if (!run.empty()) {
      int k = run.back();
      int first = run.front();
      EXPECT_TRUE(first == (k > kWindow ? k - kWindow : 1) || (k > kWindow && first == k - kWindow + 1))
          << first << ".." << k;
      lastSeen = k;
    }
  }
  // The kills did land inside the loop, past the first deletes.
  EXPECT_GT(lastSeen, kWindow);
  // The next writer removes what the last killed one left.
  ASSERT_GT(SetPathsA(dataDir.c_str(), ""), 0);
  int fields[5];
  FieldsOf(1, fields);
  EXPECT_GT(AddToPersonalA("K00001", fields), 0);
  EXPECT_TRUE(TempFiles(file_).empty());
  RecordProperty("KilledWhileATemporaryFileExisted", killedMidWrite);
  std::printf("killed while a rewrite was under way: %d of %d; furthest place %d\n", killedMidWrite, kKills,
              lastSeen);
}

INSTANTIATE_TEST_SUITE_P(Formats, PersonalCrash, ::testing::Values(Format::Current, Format::Legacy),
                         [](const auto& info) { return info.param == Format::Legacy ? "Legacy" : "Current"; });

}  // namespace
