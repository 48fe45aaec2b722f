// xel_local_times, many wall times in one call, against xel_local_time_seconds
// row by row: every place of a writer-made set at the moments its clocks
// change (repeated and skipped times, both folds, seconds), and rows the
// library refuses, in one array.
#include <gtest/gtest.h>

#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas_c.h"

namespace {

class LocalTimes : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), data_), 20); }
  xeltest::TempDir data_;
};

TEST_F(LocalTimes, EachRowAnswersAsItsOwnCall) {
  // Moments around the changes of the set's tables (US rule days, war
  // time, local mean time's end), and moments the library refuses.
  const int moments[][6] = {
      {1970, 10, 25, 1, 30, 0}, {1970, 4, 26, 2, 30, 0}, {1883, 11, 18, 11, 50, 36}, {1883, 11, 18, 12, 0, 0},
      {1942, 2, 9, 2, 30, 15},  {1945, 9, 30, 1, 30, 59}, {2023, 11, 5, 1, 30, 0},   {2023, 3, 12, 2, 30, 0},
      {1850, 6, 1, 12, 0, 0},   {1990, 7, 1, -1, 0, 0},   {1990, 2, 30, 12, 0, 0},   {1990, 7, 1, 12, 0, 60},
      {3001, 1, 1, 0, 0, 0},
  };
  std::vector<int> rows;
  std::vector<std::vector<int>> args;
  for (int entry = 0; entry < xel_country_count(); ++entry) {
    XelPlace place{};
    place.size = sizeof place;
    for (int city = 0; xel_place_at(entry, city, &place) == 0; ++city) {
      for (const auto& m : moments) {
        for (int fold : {XEL_FOLD_EARLIER, XEL_FOLD_LATER, XEL_FOLD_LIBRARY}) {
          args.push_back({place.fields[4], place.fields[3], place.longitude, place.countryIndex, m[0], m[1], m[2],
                          m[3], m[4], m[5], fold});
          rows.insert(rows.end(), args.back().begin(), args.back().end());
        }
      }
    }
  }
  // A zone and code of no place, and a longitude out of range.
  args.push_back({12999, 2999, 0, 0, 1950, 1, 1, 12, 0, 0, 0});
  args.push_back({5400, 52, 200 * 3600, 0, 1950, 1, 1, 12, 0, 0, 0});
  for (std::size_t k = args.size() - 2; k < args.size(); ++k) rows.insert(rows.end(), args[k].begin(), args[k].end());
  ASSERT_GT(args.size(), 300u);

  const int count = static_cast<int>(args.size());
  std::vector<int> out(static_cast<std::size_t>(count) * XEL_LOCAL_TIMES_OUT, -999);
  int answered = 0, repeated = 0, skipped = 0, refused = 0;
  const int result = xel_local_times(count, rows.data(), out.data());
  for (int k = 0; k < count; ++k) {
    const std::vector<int>& a = args[static_cast<std::size_t>(k)];
    XelLocalTime alone{};
    alone.size = sizeof alone;
    const int r = xel_local_time_seconds(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], &alone);
    const int* o = &out[static_cast<std::size_t>(k) * XEL_LOCAL_TIMES_OUT];
    ASSERT_EQ(o[0], r) << "row " << k;
    if (r != 0) {
      EXPECT_EQ(o[1], 0);
      EXPECT_EQ(o[2], 0);
      EXPECT_EQ(o[3], 0);
      ++refused;
      continue;
    }
    ++answered;
    repeated += alone.kind == XEL_TIME_REPEATED;
    skipped += alone.kind == XEL_TIME_SKIPPED;
    EXPECT_EQ(o[1], alone.kind) << "row " << k;
    EXPECT_EQ(o[2], alone.chosen) << "row " << k;
    EXPECT_EQ(o[3], alone.readings[alone.chosen].offset) << "row " << k;
  }
  EXPECT_EQ(result, answered);
  // The moments reach every kind of answer.
  EXPECT_GT(repeated, 0);
  EXPECT_GT(skipped, 0);
  EXPECT_GT(refused, 0);
}

TEST_F(LocalTimes, RefusesBadArraysAndWritesNothing) {
  const int row[XEL_LOCAL_TIMES_IN] = {5400, 52, 0, 0, 1950, 1, 1, 12, 0, 0, 0};
  int out[XEL_LOCAL_TIMES_OUT] = {7, 7, 7, 7};
  EXPECT_EQ(xel_local_times(-1, row, out), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_local_times(1, nullptr, out), XEL_OUT_OF_RANGE);
  EXPECT_EQ(xel_local_times(1, row, nullptr), XEL_OUT_OF_RANGE);
  for (int v : out) EXPECT_EQ(v, 7);
  EXPECT_EQ(xel_local_times(0, nullptr, nullptr), 0);
}

}  // namespace
