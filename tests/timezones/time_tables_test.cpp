// Packed date-time and the readers of "xeltt.dat", "timndx.bin" and "timtab.bin".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "timezones/time_tables.h"
#include "writer/dataset.h"

namespace {

using xel::PackDateTime;
using xel::State;
using xeltest::TempDir;

class TimeTablesTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::ResetZezuvState(); }
};

void PutU16(std::string* b, std::size_t at, unsigned v) {
  (*b)[at] = static_cast<char>(v & 0xFF);
  (*b)[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void PutI32(std::string* b, std::size_t at, std::int32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * k)) & 0xFF);
}

std::string Le16(int v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }

// Writes the small time tables as "xeltt.dat" of dir and returns its bytes.
std::string WriteSmallTimeFile(const TempDir& dir, const char* revision = "20261216") {
  xelw::DataSet set;
  set.timeTables = xeltest::SmallTimeTables();
  set.timeTableRevision = revision;
  std::string error;
  EXPECT_TRUE(xelw::WriteCurrentDataSet(set, dir.path(), &error)) << error;
  return xeltest::ReadFileBytes(dir.file("xeltt.dat"));
}

bool Load(const TempDir& dir, char revision[9]) { return xel::LoadTimeTables(dir.dir().c_str(), revision); }

struct PackCase {
  int year, month, day, hour, minute;
  std::uint32_t packed;
};

TEST(PackedDateTime, WorkedExamplesPackAndTakeApart) {
  const PackCase cases[] = {
      {1883, 11, 18, 12, 0, 1175547720u}, {1918, 3, 31, 2, 0, 1197022620u}, {1987, 4, 5, 2, 0, 1240087620u},
      {2004, 4, 4, 2, 0, 1250694120u},    {1996, 0, 0, 0, 0, 1245504000u},  {1996, 1, 1, 0, 0, 1245553500u},
  };
  for (const PackCase& c : cases) {
    SCOPED_TRACE(c.packed);
    EXPECT_EQ(PackDateTime(c.year, c.month, c.day, c.hour, c.minute), c.packed);
    EXPECT_EQ(xel::PackedYear(c.packed), c.year);
    EXPECT_EQ(xel::PackedMonth(c.packed), c.month);
    EXPECT_EQ(xel::PackedDay(c.packed), c.day);
    EXPECT_EQ(xel::PackedMinuteOfDay(c.packed), c.hour * 60 + c.minute);
  }
  EXPECT_LT(PackDateTime(1996, 0, 0, 0, 0), PackDateTime(1996, 1, 1, 0, 0));
  EXPECT_LT(PackDateTime(1995, 12, 31, 23, 59), PackDateTime(1996, 0, 0, 0, 0));
  EXPECT_LT(PackDateTime(3440, 12, 31, 23, 59), xel::kEndOfTable);
  EXPECT_EQ(xel::PackedYear(xel::kEndOfTable), 3441);
}

TEST_F(TimeTablesTest, ReadsTheCurrentFileAsWritten) {
  TempDir dir;
  WriteSmallTimeFile(dir, "20250102");
  char revision[9] = "xxxxxxxx";
  ASSERT_TRUE(Load(dir, revision));
  EXPECT_STREQ(revision, "20250102");
  ASSERT_TRUE(xel::TimeTablesPresent());
  const xelw::TimeTables expected = xeltest::SmallTimeTables();
  const xel::ZezuvState& s = State();
  ASSERT_EQ(s.changeCount, static_cast<std::int32_t>(expected.entries.size()));
  ASSERT_EQ(s.timeIndexCount, static_cast<std::int32_t>(expected.index.size()));
  for (std::size_t p = 0; p < expected.index.size(); ++p) {
    EXPECT_EQ(s.timeIndex[p], expected.index[p]);
    EXPECT_EQ(xel::TableStart(static_cast<std::int32_t>(p)), expected.index[p]);
  }
  for (std::size_t e = 0; e < expected.entries.size(); ++e) {
    EXPECT_EQ(s.changeTimes[e], expected.entries[e].time) << e;
    EXPECT_EQ(s.changeValues[e], expected.entries[e].value) << e;
  }
  // Code 50 starts at entry 1: 1883 standard, ..., closed by 2147483647.
  std::uint32_t start = xel::TableStart(0);
  EXPECT_EQ(s.changeTimes[start], PackDateTime(1883, 11, 18, 12, 0));
  EXPECT_EQ(s.changeValues[start + 3], 30001);
  EXPECT_EQ(s.changeTimes[start + 4], xel::kEndOfTable);
  EXPECT_EQ(s.changeValues[xel::TableStart(2)], 5400);
}

TEST_F(TimeTablesTest, PositionsOutsideTheIndexStartNoTable) {
  TempDir dir;
  WriteSmallTimeFile(dir);
  char revision[9];
  ASSERT_TRUE(Load(dir, revision));
  EXPECT_EQ(xel::TableStart(-1), 0u);
  EXPECT_EQ(xel::TableStart(4), 0u);
  EXPECT_EQ(xel::TableStart(30000), 0u);
}

TEST_F(TimeTablesTest, MissingCurrentFileLeavesNoTables) {
  TempDir dir;
  char revision[9] = "keep";
  EXPECT_FALSE(Load(dir, revision));
  EXPECT_STREQ(revision, "keep");
  EXPECT_FALSE(xel::TimeTablesPresent());
  EXPECT_EQ(State().changeCount, 0);
  EXPECT_EQ(State().timeIndex, nullptr);
  EXPECT_EQ(xel::TableStart(0), 0u);
}

// Damaged "xeltt.dat" files, each made from the writer's file by breaking one thing.
TEST_F(TimeTablesTest, DamagedCurrentFilesLoadOnlyWhatIsThere) {
  TempDir dir;
  const std::string good = WriteSmallTimeFile(dir);
  const std::size_t entries = xeltest::SmallTimeTables().entries.size();
  const std::size_t indexAt = 24;
  const std::size_t entriesAt = indexAt + 2 * xeltest::SmallTimeTables().index.size();

  struct Case {
    const char* what;
    std::string bytes;
    bool present;
    std::int32_t changeCount;
  };
  std::vector<Case> cases;
  cases.push_back({"header cut after the revision", good.substr(0, 12), false, 0});
  {
    std::string b = good;
    PutU16(&b, 22, 0x8000);  // entry count -32768
    cases.push_back({"negative entry count", b, false, 0});
  }
  {
    std::string b = good;
    PutU16(&b, 16, 0xFFFF);  // index length -1
    cases.push_back({"negative index length", b, false, 0});
  }
  {
    std::string b = good;
    PutU16(&b, 22, 32767);
    cases.push_back({"entry count beyond the file", b, true, static_cast<std::int32_t>(entries)});
  }
  {
    std::string b = good;
    PutU16(&b, 16, 32767);  // the index then runs over the entries to the end
    cases.push_back({"index length beyond the file", b, false, 0});
  }
  {
    std::string b = good.substr(0, entriesAt + 6 * 3 + 4);
    cases.push_back({"file cut inside the fourth entry", b, true, 3});
  }
  {
    std::string b = good;
    PutI32(&b, 12, 0x7FFFFFF0);
    cases.push_back({"index offset past the end", b, false, 0});
  }
  {
    std::string b = good;
    PutI32(&b, 12, -8);
    cases.push_back({"negative index offset", b, false, 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xel::ResetZezuvState();
    xeltest::WriteFileBytes(dir.file("xeltt.dat"), c.bytes);
    char revision[9];
    EXPECT_TRUE(Load(dir, revision));
    EXPECT_STREQ(revision, "20261216");
    EXPECT_EQ(xel::TimeTablesPresent(), c.present);
    EXPECT_EQ(State().changeCount, c.changeCount);
    // A header's counts are claims: what is held is what the file holds.
    EXPECT_LE(static_cast<std::size_t>(State().timeIndexCount) * 2, c.bytes.size());
    for (std::int32_t p = -2; p < 40; ++p) EXPECT_LT(xel::TableStart(p), static_cast<std::uint32_t>(State().changeCount + 1));
  }
}

// An index value at or beyond the entry list names no table.
TEST_F(TimeTablesTest, IndexValueBeyondTheEntriesStartsNoTable) {
  TempDir dir;
  std::string b = WriteSmallTimeFile(dir);
  PutU16(&b, 24 + 2 * 1, 60000);
  xeltest::WriteFileBytes(dir.file("xeltt.dat"), b);
  char revision[9];
  ASSERT_TRUE(Load(dir, revision));
  EXPECT_EQ(xel::TableStart(1), 0u);
  EXPECT_NE(xel::TableStart(0), 0u);
}

std::string TimtabRecord(int year, int monthDay, int hourMinute, int value) {
  return Le16(year) + Le16(monthDay) + Le16(hourMinute) + Le16(value);
}

TEST_F(TimeTablesTest, LegacyTablesPackTheirRecordsAndIgnoreATrailingPart) {
  TempDir dir;
  std::string index;
  for (int p = 0; p < 3200; ++p) index += Le16(p == 7 ? 1 : 0);
  xeltest::WriteFileBytes(dir.file("timndx.bin"), index);
  std::string tab = TimtabRecord(2147, 1231, 2359, 0) + TimtabRecord(1918, 331, 200, 1) +
                    TimtabRecord(1883, 1118, 1200, 0) + std::string(5, '\x7F');
  xeltest::WriteFileBytes(dir.file("timtab.bin"), tab);
  xel::LoadLegacyTimeTables(dir.dir().c_str());
  const xel::ZezuvState& s = State();
  ASSERT_TRUE(xel::TimeTablesPresent());
  ASSERT_EQ(s.changeCount, 3);
  EXPECT_EQ(s.changeTimes[1], 1197022620u);
  EXPECT_EQ(s.changeValues[1], 1);
  EXPECT_EQ(s.changeTimes[2], 1175547720u);
  EXPECT_EQ(s.timeIndexCount, 3200);
  EXPECT_EQ(xel::TableStart(7), 1u);
  EXPECT_EQ(xel::TableStart(3199), 0u);
  EXPECT_EQ(xel::TableStart(3200), 0u);
}

TEST_F(TimeTablesTest, ShortLegacyIndexStartsNoTableBeyondItsEnd) {
  TempDir dir;
  std::string index;
  for (int p = 0; p < 10; ++p) index += Le16(p + 1);
  xeltest::WriteFileBytes(dir.file("timndx.bin"), index + "\x05");
  std::string tab;
  for (int k = 0; k < 20; ++k) tab += TimtabRecord(1900 + k, 101, 0, k);
  xeltest::WriteFileBytes(dir.file("timtab.bin"), tab);
  xel::LoadLegacyTimeTables(dir.dir().c_str());
  ASSERT_TRUE(xel::TimeTablesPresent());
  EXPECT_EQ(State().timeIndexCount, 10) << "only the positions the file holds";
  EXPECT_EQ(xel::TableStart(9), 10u);
  for (int p = 10; p < 3200; ++p) ASSERT_EQ(xel::TableStart(p), 0u) << p;
}

TEST_F(TimeTablesTest, LegacyTablesNeedBothFiles) {
  TempDir dir;
  xeltest::WriteFileBytes(dir.file("timtab.bin"), TimtabRecord(1918, 331, 200, 1) + TimtabRecord(1918, 331, 200, 1));
  xel::LoadLegacyTimeTables(dir.dir().c_str());
  EXPECT_FALSE(xel::TimeTablesPresent()) << "entries without an index";
  EXPECT_EQ(State().timeIndex, nullptr);

  xel::ResetZezuvState();
  std::remove(dir.file("timtab.bin").c_str());
  xeltest::WriteFileBytes(dir.file("timndx.bin"), std::string(6400, '\0'));
  xel::LoadLegacyTimeTables(dir.dir().c_str());
  EXPECT_FALSE(xel::TimeTablesPresent()) << "an index without entries";
  EXPECT_EQ(State().changeCount, 0);

  xel::ResetZezuvState();
  xeltest::WriteFileBytes(dir.file("timtab.bin"), "\x01\x02\x03");
  xel::LoadLegacyTimeTables(dir.dir().c_str());
  EXPECT_FALSE(xel::TimeTablesPresent()) << "a record file shorter than one record";
  EXPECT_EQ(State().changeCount, 0);
}

}  // namespace
