// Two writers of one personal atlas: a change made by another process since
// this one loaded the file is merged, not overwritten; the count a change
// returns is the file's; the temporary file is never reached through a
// planted link, an atlas file that is a link is not written, and stale
// temporary files are removed by the next writer.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

namespace fs = std::filesystem;
using xeltest::ReadFileBytes;
using xeltest::TempDir;
using xeltest::WriteFileBytes;

enum class Format { Current, Legacy };

int Add(const std::string& name, int latitude) {
  int fields[5] = {0, latitude, 7200, 50, 5400};
  return AddToPersonalA(name.c_str(), fields);
}

// The personal places this process holds in memory, in order.
std::vector<std::string> Names() {
  std::vector<std::string> out;
  if (SetCountryByNameA("Prsnl") < 0) return out;
  for (int i = 0; i < GetCityCount(); ++i) {
    char name[64];
    if (GetCityAtIndexA(name, i, "") >= 0) out.push_back(name);
  }
  return out;
}

class PersonalMerge : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    legacy_ = GetParam() == Format::Legacy;
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(xeltest::SmallUsAndWorld(), data_, legacy_));
    ASSERT_GT(Load(), 0);
  }
  void TearDown() override { SetPathsA("", ""); }

  int Load() { return SetPathsA(data_.dir().c_str(), personal_.dir().c_str()); }
  std::string file() const { return personal_.file(legacy_ ? "PSLATL.BIN" : "xelpa.dat"); }
  std::string fileName() const { return legacy_ ? "PSLATL.BIN" : "xelpa.dat"; }

  // Another process: loads the atlas, runs body and exits with its result
  // (0 for success). Returns that exit status.
  int OtherProcess(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
      if (Load() <= 0) _exit(100);
      _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 200;
  }

  bool legacy_ = false;
  TempDir data_;
  TempDir personal_;
};

INSTANTIATE_TEST_SUITE_P(Formats, PersonalMerge, ::testing::Values(Format::Current, Format::Legacy),
                         [](const auto& info) { return info.param == Format::Legacy ? "Legacy" : "Current"; });

// Each case: what the other process does after this one has loaded Alpha and
// Delta, what this one then does, what it answers, and what memory and the
// file hold afterwards.
struct MergeCase {
  const char* what;
  std::function<int()> other;  // exits 0 when its change answered as expected
  std::function<int()> mine;
  int answer;
  std::vector<std::string> after;
};

TEST_P(PersonalMerge, AnotherProcessesChangeSinceTheLoadIsMergedNotOverwritten) {
  const MergeCase cases[] = {
      {"its add survives mine", [] { return Add("Bravo", 120) == 3 ? 0 : 1; }, [] { return Add("Charlie", 180); }, 4,
       {"Alpha", "Bravo", "Charlie", "Delta"}},
      {"its delete survives my add", [] { return DeleteFromPersonalByNameA("alpha") == 1 ? 0 : 1; },
       [] { return Add("Charlie", 180); }, 2, {"Charlie", "Delta"}},
      {"its add survives my delete", [] { return Add("Bravo", 120) == 3 ? 0 : 1; },
       [] { return DeleteFromPersonalByNameA("Delta"); }, 2, {"Alpha", "Bravo"}},
      // My index is the one I was shown (Delta at 1), whatever the file holds now.
      {"my delete by index takes the place I saw there", [] { return Add("Bravo", 120) == 3 ? 0 : 1; },
       [] { return DeleteFromPersonalByIndex(1); }, 2, {"Alpha", "Bravo"}},
      {"a place it deleted already is not deleted twice",
       [] { return DeleteFromPersonalByNameA("Alpha") == 1 ? 0 : 1; },
       [] { return DeleteFromPersonalByNameA("Alpha"); }, 1, {"Delta"}},
      {"its add of a place of the same name is kept beside mine", [] { return Add("Bravo", 120) == 3 ? 0 : 1; },
       [] { return Add("Bravo", 240); }, 4, {"Alpha", "Bravo", "Bravo", "Delta"}},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(file());
    ASSERT_GT(Load(), 0);
    ASSERT_EQ(Add("Alpha", 60), 1);
    ASSERT_EQ(Add("Delta", 240), 2);
    ASSERT_EQ(OtherProcess(c.other), 0);
    EXPECT_EQ(c.mine(), c.answer);
    // Memory is brought up to date with the file, and its indexes with it.
    EXPECT_EQ(Names(), c.after);
    ASSERT_GT(Load(), 0);
    EXPECT_EQ(Names(), c.after);
  }
}

// No file at this process's load: its first add creates the catalogue entry
// and finds the file another process has written since.
TEST_P(PersonalMerge, FirstAddFindsTheFileAnotherProcessCreated) {
  EXPECT_EQ(GetCountryCount(), 6);
  ASSERT_EQ(OtherProcess([] { return Add("Bravo", 120) == 1 ? 0 : 1; }), 0);
  EXPECT_EQ(Add("Alpha", 60), 2);
  EXPECT_EQ(GetCountryCount(), 7);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Alpha", "Bravo"}));
}

// The places of the same name keep apart: the other process's Bravo (at 120)
// and mine (at 240) each survive with their own fields, in the order written.
TEST_P(PersonalMerge, MergedPlacesKeepTheirFields) {
  ASSERT_EQ(Add("Bravo", 240), 1);
  ASSERT_EQ(OtherProcess([] { return Add("Bravo", 120) == 2 ? 0 : 1; }), 0);
  ASSERT_EQ(Add("Alpha", 60), 3);
  ASSERT_GE(SetCountryByNameA("Prsnl"), 0);
  const int expected[3] = {60, 240, 120};
  ASSERT_EQ(GetCityCount(), 3);
  for (int i = 0; i < 3; ++i) {
    int fields[6] = {};
    ASSERT_GE(GetDataFields(i, fields), 0);
    EXPECT_EQ(fields[1], expected[i]) << i;
  }
}

// A change whose write failed stays in memory, pending: the next change that
// succeeds replays it onto what the file holds by then, other processes'
// changes included.
TEST_P(PersonalMerge, FailedChangesAreReplayedOntoTheFileByTheNextWrite) {
  ASSERT_EQ(Add("Alpha", 60), 1);
  ASSERT_EQ(Add("Delta", 240), 2);
  const std::string lock = file() + ".lock";
  fs::remove(lock);
  fs::create_directory(lock);  // in the way of the lock: every write fails
  EXPECT_EQ(Add("Echo", 300), -1);
  EXPECT_EQ(DeleteFromPersonalByNameA("Alpha"), -1);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Delta", "Echo"}));
  fs::remove(lock);
  ASSERT_EQ(OtherProcess([] { return Add("Bravo", 120) == 3 ? 0 : 1; }), 0);
  EXPECT_EQ(Add("Charlie", 180), 4);
  const std::vector<std::string> expected = {"Bravo", "Charlie", "Delta", "Echo"};
  EXPECT_EQ(Names(), expected);
  ASSERT_GT(Load(), 0);
  EXPECT_EQ(Names(), expected);
}

// A legacy record whose coordinates differ in sign reads back other than it
// was written; a rewrite copies the records it read as they are, so other
// writers' changes never move a place that nobody changed.
TEST_P(PersonalMerge, RewritesLeaveOtherPlacesBytesAlone) {
  int fields[5] = {0, 146571, -266421, 51, -900};
  ASSERT_EQ(AddToPersonalA("Mixed", fields), 1);
  const std::string once = ReadFileBytes(file());
  for (int k = 0; k < 3; ++k) {
    std::string name = "Z" + std::to_string(k);
    ASSERT_EQ(OtherProcess([&] { return Add(name, 60) > 0 ? 0 : 1; }), 0);
    ASSERT_GT(Add("Y" + std::to_string(k), 60), 0);
  }
  if (legacy_) {
    // "Mixed" sorts first: its 36 bytes are the file's first.
    EXPECT_EQ(ReadFileBytes(file()).substr(0, 36), once.substr(0, 36));
  } else {
    ASSERT_GT(Load(), 0);
    ASSERT_GE(SetCountryByNameA("Prsnl"), 0);
    int back[6] = {};
    ASSERT_GE(GetDataFields(0, back), 0);
    EXPECT_EQ(back[1], 146571);
    EXPECT_EQ(back[2], -266421);
  }
  // The place can still be deleted by the process that added it.
  ASSERT_GT(Load(), 0);
  EXPECT_EQ(DeleteFromPersonalByNameA("Mixed"), 6);
}

// A link planted at the temporary name earlier versions used, pointing at a
// file or at nothing: the write neither changes nor creates its target, and
// the atlas file stays a plain file.
TEST_P(PersonalMerge, PlantedTemporaryLinkIsNeverFollowed) {
  TempDir elsewhere;
  struct Case {
    const char* what;
    bool targetExists;
  } cases[] = {{"link to a file", true}, {"dangling link", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = elsewhere.file(std::string("victim-") + (c.targetExists ? "file" : "none"));
    if (c.targetExists) WriteFileBytes(target, "precious");
    const std::string link = file() + ".tmp";
    fs::remove(link);
    fs::create_symlink(target, link);
    int before = static_cast<int>(Names().size());
    EXPECT_EQ(Add(std::string("Home") + (c.targetExists ? "A" : "B"), 60), before + 1);
    EXPECT_FALSE(fs::is_symlink(file()));
    if (c.targetExists) {
      EXPECT_EQ(ReadFileBytes(target), "precious");
    } else {
      EXPECT_FALSE(fs::exists(fs::symlink_status(target)));
    }
  }
  ASSERT_GT(Load(), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"HomeA", "HomeB"}));
}

// An atlas file that is a link is read through, but never written: a change
// answers -1 and stays in memory; the link and its target stay as they were.
TEST_P(PersonalMerge, AtlasFileThatIsALinkIsNotWritten) {
  ASSERT_EQ(Add("Alpha", 60), 1);
  TempDir elsewhere;
  const std::string target = elsewhere.file(fileName());
  fs::rename(file(), target);
  fs::create_symlink(target, file());
  const std::string bytes = ReadFileBytes(target);

  ASSERT_GT(Load(), 0);
  EXPECT_EQ(Names(), std::vector<std::string>{"Alpha"});
  EXPECT_EQ(Add("Bravo", 120), -1);
  EXPECT_EQ(DeleteFromPersonalByNameA("Alpha"), -1);
  EXPECT_EQ(Names(), std::vector<std::string>{"Bravo"});
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_EQ(ReadFileBytes(target), bytes);

  // A dangling link is not replaced either.
  fs::remove(target);
  ASSERT_GT(Load(), 0);
  EXPECT_EQ(Add("Charlie", 180), -1);
  EXPECT_TRUE(fs::is_symlink(file()));
  EXPECT_FALSE(fs::exists(target));
}

// A writer creates its temporary file only while it holds the lock, so the
// next writer, holding it, removes every temporary file of the atlas's
// pattern (a writer killed between creating and renaming it left them) and
// nothing else.
TEST_P(PersonalMerge, StaleTemporaryFilesAreRemovedByTheNextWriter) {
  ASSERT_EQ(Add("Alpha", 60), 1);
  const std::string name = fileName();
  const std::vector<std::string> stale = {name + ".tmp", name + ".0123456789abcdef.tmp",
                                          name + ".FEDCBA9876543210.tmp"};
  const std::vector<std::string> kept = {name + ".notes.tmp", name + ".0123.tmp", name + ".0123456789abcdefg.tmp",
                                         "other.dat.0123456789abcdef.tmp", name + ".0123456789abcdef.bak"};
  for (const auto& n : stale) WriteFileBytes(personal_.file(n), "left by a writer that died");
  for (const auto& n : kept) WriteFileBytes(personal_.file(n), "not the atlas's");
  EXPECT_EQ(Add("Bravo", 120), 2);
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(personal_.file(n))) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(personal_.file(n))) << n;
}

}  // namespace
