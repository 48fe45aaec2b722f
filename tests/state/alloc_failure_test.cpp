// Allocation failures: this test binary replaces the global operator new so
// that the n-th allocation made inside one library call fails (nothrow forms
// answer null, the throwing forms throw std::bad_alloc), and walks n over
// every allocation of SetPathsA, AddToPersonalA and the deletes. Each
// failure must give a documented answer, leave consistent state and leak
// nothing (the sanitizer build runs this under LeakSanitizer).
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

// Allocation counting, armed only around one library call.
bool gArmed = false;
long gCount = 0;
long gFailAt = 0;
bool gFailed = false;
bool gFailedThrowing = false;  // the failed allocation was a throwing form

bool FailThisOne(bool throwing) {
  if (!gArmed) return false;
  if (++gCount != gFailAt) return false;
  gFailed = true;
  gFailedThrowing = throwing;
  return true;
}

void* Allocate(std::size_t n) { return std::malloc(n == 0 ? 1 : n); }

}  // namespace

void* operator new(std::size_t n) {
  void* p = FailThisOne(true) ? nullptr : Allocate(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t n) {
  void* p = FailThisOne(true) ? nullptr : Allocate(n);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return FailThisOne(false) ? nullptr : Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return FailThisOne(false) ? nullptr : Allocate(n);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

using xeltest::ReadFileBytes;
using xeltest::TempDir;

// Runs call with the n-th allocation failing; returns what it returned.
// *reached is false when the call made fewer than n allocations. An
// exception leaving the library is a test failure.
template <typename Call>
int WithFailure(long n, bool* reached, Call call) {
  gCount = 0;
  gFailAt = n;
  gFailed = false;
  gArmed = true;
  int result = 0;
  try {
    result = call();
  } catch (...) {
    gArmed = false;
    ADD_FAILURE() << "an exception left the library at allocation " << n;
    result = -1000;
  }
  gArmed = false;
  *reached = gFailed;
  return result;
}

// Everything a host sees of a loaded set, as text, for comparisons.
struct Snapshot {
  int countries = 0;
  int alternates = 0;
  std::vector<std::string> cities;  // "country|index|name|fields..."
  int lookup = 0;                   // time-change answer (or 10 + clock type) for Chicago in 1918
  std::string revision;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
  Snapshot s;
  s.countries = GetCountryCount();
  s.alternates = GetAlternateCount();
  char rev[9];
  GetRevDateA(rev);
  s.revision = rev;
  for (int c = 0; c < s.countries; ++c) {
    if (SetCountryByIndex(c) < 0) continue;
    char country[61], abbrev[7];
    GetCountryAtIndexA(country, abbrev, c);
    for (int i = 0; i < GetCityCount(); ++i) {
      char name[64];
      int fields[6] = {};
      int r = GetCityAtIndexA(name, i, "");
      GetDataFields(i, fields);
      std::string line = std::string(abbrev) + "|" + std::to_string(i) + "|" + std::to_string(r) + "|" + name;
      // fields[5], the catalogue index, moves when an entry before it is left out.
      for (int f = 0; f < 5; ++f) line += "|" + std::to_string(fields[f]);
      s.cities.push_back(line);
    }
  }
  short zone = 0, type = 0, marker = 0;
  char abbreviation[7];
  s.lookup = XELtimechangelookupA(7, 4, 1918, 12, 0, 5400, 50, &zone, &type, &marker, abbreviation);
  if (s.lookup >= 0) s.lookup = 10 + type;
  return s;
}

// The cities of the catalogue entries in `part` that are not personal.
std::vector<std::string> DataSetCities(const Snapshot& s) {
  std::vector<std::string> out;
  for (const auto& line : s.cities) {
    if (line.rfind("Prsnl|", 0) != 0) out.push_back(line);
  }
  return out;
}

std::vector<std::string> PersonalCities(const Snapshot& s) {
  std::vector<std::string> out;
  for (const auto& line : s.cities) {
    if (line.rfind("Prsnl|", 0) == 0) out.push_back(line);
  }
  return out;
}

const int kHome[5] = {1002, 143880, 322140, 50, 5400};
const int kWork[5] = {0, 163500, 272580, 51, 4500};

enum class Format { Current, Legacy };

class AllocationFailure : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    bool legacy = GetParam() == Format::Legacy;
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteInFormat(xeltest::SmallUsAndWorld(), dir_, legacy));
    personalFile_ = dir_.file(legacy ? "PSLATL.BIN" : "xelpa.dat");
    dataDir_ = dir_.dir();
    ASSERT_GT(Load(), 0);
    ASSERT_EQ(AddToPersonalA("Home", kHome), 1);
    ASSERT_EQ(AddToPersonalA("Work", kWork), 2);
    ASSERT_GT(Load(), 0);
    baseline_ = Take();
    ASSERT_EQ(PersonalCities(baseline_).size(), 2u);
    ASSERT_EQ(baseline_.lookup, 11);
  }
  void TearDown() override { SetPathsA("", ""); }

  int Load() { return SetPathsA(dataDir_.c_str(), ""); }

  TempDir dir_;
  std::string personalFile_;
  std::string dataDir_;
  Snapshot baseline_;
};

TEST_P(AllocationFailure, EveryAllocationOfSetPaths) {
  const std::string fileBefore = ReadFileBytes(personalFile_);
  const int format = GetParam() == Format::Legacy ? 10 : 20;
  long n = 1;
  for (;; ++n) {
    SCOPED_TRACE("allocation " + std::to_string(n));
    bool reached = false;
    int r = WithFailure(n, &reached, [&] { return Load(); });
    if (!reached) {
      EXPECT_EQ(r, format);
      EXPECT_EQ(Take(), baseline_);
      break;
    }
    // The library's own blocks (nothrow) never cost the data set: the format
    // is found and what could not be allocated is left out, as a missing
    // file would be. The platform layer builds its path texts on the heap;
    // a failure there answers as a file that is not there, so a failed
    // probe of the data directory may find no data set at all.
    if (gFailedThrowing) {
      EXPECT_TRUE(r == format || r == 0) << r;
    } else {
      EXPECT_EQ(r, format);
    }
    Snapshot after = Take();
    EXPECT_TRUE(after.lookup == baseline_.lookup || after.lookup == -5) << after.lookup;
    // Whatever loaded is what the files hold: a country lists its cities
    // as before, or answers that its city file is not open, or is not there.
    for (const auto& line : DataSetCities(after)) {
      // A legacy entry whose city file did not open lists its cities as -3.
      if (line.find("|-3||") != std::string::npos) continue;
      const auto& all = baseline_.cities;
      EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
    }
    auto personal = PersonalCities(after);
    EXPECT_TRUE(personal.empty() || personal == PersonalCities(baseline_));
    // Loading never writes the personal file.
    EXPECT_EQ(ReadFileBytes(personalFile_), fileBefore);
    // A clean load gives everything back.
    ASSERT_EQ(Load(), format);
    ASSERT_EQ(Take(), baseline_);
    if (HasFailure()) break;
  }
  EXPECT_GT(n, 3) << "SetPathsA made almost no allocations: is the counting replacement in use?";
}

TEST_P(AllocationFailure, EveryAllocationOfAddAndDelete) {
  const std::string fileBefore = ReadFileBytes(personalFile_);
  struct Change {
    const char* what;
    int (*call)();
    int success;  // result when nothing fails
  };
  const Change changes[] = {
      {"add", [] { return AddToPersonalA("Cabin", kWork); }, 3},
      {"delete by index", [] { return DeleteFromPersonalByIndex(0); }, 1},
      {"delete by name", [] { return DeleteFromPersonalByNameA("work"); }, 1},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    // What memory holds after the change when nothing fails.
    ASSERT_GT(Load(), 0);
    ASSERT_EQ(change.call(), change.success);
    const Snapshot changed = Take();
    xeltest::WriteFileBytes(personalFile_, fileBefore);
    for (long n = 1;; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n));
      ASSERT_GT(Load(), 0);
      bool reached = false;
      int r = WithFailure(n, &reached, change.call);
      if (!reached) {
        EXPECT_EQ(r, change.success);
        break;
      }
      if (r == change.success) {
        // An allocation the change could do without (a cached path, the
        // listing of stale temporary files): the change is written, so the
        // file is put back for the next round.
        xeltest::WriteFileBytes(personalFile_, fileBefore);
        continue;
      }
      // -2: no memory for the change, nothing changed; -1: the file could
      // not be rewritten, memory keeps the change for the session. The file
      // is untouched either way.
      EXPECT_TRUE(r == -1 || r == -2) << r;
      EXPECT_EQ(ReadFileBytes(personalFile_), fileBefore);
      if (r == -2) {
        EXPECT_EQ(Take(), baseline_);
        // The state still takes the change once memory is there again.
        EXPECT_EQ(change.call(), change.success);
      } else {
        EXPECT_EQ(Take(), changed);
      }
      if (HasFailure()) break;
      // Put the file back as it was for the next round.
      xeltest::WriteFileBytes(personalFile_, fileBefore);
    }
    xeltest::WriteFileBytes(personalFile_, fileBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Formats, AllocationFailure, ::testing::Values(Format::Current, Format::Legacy),
                         [](const auto& info) { return info.param == Format::Legacy ? "Legacy" : "Current"; });

}  // namespace
