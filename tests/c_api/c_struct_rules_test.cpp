// The rules every struct and result of the C interface keeps: a caller's
// size below the first version is refused and nothing is written; a larger
// size (a host built against a later header) gets the same answer with the
// bytes past the library's version untouched; nested structs and array
// elements carry their sizes; every result code means one thing.
#include <cstddef>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas_c.h"

namespace {

class CStructRules : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), data_), 20); }
  xeltest::TempDir data_;
};

constexpr unsigned char kUntouched = 0xAB;
constexpr unsigned int kLaterFields = 64;  // bytes a later header might append

// A caller's buffer for one struct of `bytes`, its size field set to `size`,
// everything else kUntouched, with room for kLaterFields more.
struct CallerBuffer {
  alignas(8) unsigned char bytes[4096 + kLaterFields];
  CallerBuffer(unsigned int size) {
    std::memset(bytes, kUntouched, sizeof bytes);
    std::memcpy(bytes, &size, sizeof size);
  }
  unsigned int Size() const {
    unsigned int s;
    std::memcpy(&s, bytes, sizeof s);
    return s;
  }
  bool UntouchedFrom(std::size_t from) const {
    for (std::size_t i = from; i < sizeof bytes; ++i) {
      if (bytes[i] != kUntouched) return false;
    }
    return true;
  }
};

// One call of the interface that fills a struct of `first` bytes (its
// first version) at the buffer it is given; `count` structs for an array;
// `current` the size of its current version where fields were appended
// since (0: the first version is the current one).
struct Case {
  const char* name;
  std::size_t first;
  int count;
  std::function<int(void*)> call;
  std::size_t current = 0;
};

std::vector<Case> Cases() {
  return {
      // XelPlaceReading's first version ends with its message.
      {"xel_read_place", offsetof(XelPlaceReading, guess), 1,
       [](void* p) { return xel_read_place("Springfield, Sangamon, IL", static_cast<XelPlaceReading*>(p)); },
       sizeof(XelPlaceReading)},
      {"xel_place_at", sizeof(XelPlace), 1, [](void* p) { return xel_place_at(0, 1, static_cast<XelPlace*>(p)); }},
      {"xel_place_alternatives", sizeof(XelPlace), 1,
       [](void* p) { return xel_place_alternatives(0, 3, static_cast<XelPlace*>(p), 1); }},
      {"xel_local_time", offsetof(XelLocalTime, certainty), 1,
       [](void* p) {
         return xel_local_time(5400, 50, -315060, 0, 1918, 7, 1, 12, 0, XEL_FOLD_LIBRARY, static_cast<XelLocalTime*>(p));
       },
       sizeof(XelLocalTime)},
      {"xel_local_time_seconds", offsetof(XelLocalTime, certainty), 1,
       [](void* p) {
         return xel_local_time_seconds(5400, 50, -315060, 0, 1918, 7, 1, 12, 0, 30, XEL_FOLD_LIBRARY,
                                       static_cast<XelLocalTime*>(p));
       },
       sizeof(XelLocalTime)},
      {"xel_parse_date", sizeof(XelDate), 1,
       [](void* p) { return xel_parse_date("11 FEB 1731/32", XEL_CALENDAR_DEFAULT, "GB", nullptr, static_cast<XelDate*>(p)); }},
      {"xel_calendar_from_day_number", sizeof(XelCalendarDay), 1,
       [](void* p) { return xel_calendar_from_day_number(XEL_CAL_JULIAN, 0, static_cast<XelCalendarDay*>(p)); }},
      {"xel_calendar_reform", sizeof(XelCalendarReform), 1,
       [](void* p) { return xel_calendar_reform("SE", nullptr, static_cast<XelCalendarReform*>(p)); }},
      {"xel_parse_zone", sizeof(XelZone), 1, [](void* p) { return xel_parse_zone("UTC-05:00", static_cast<XelZone*>(p)); }},
      {"xel_answers_tables", offsetof(XelAnswersTables, certaintyRules), 1,
       [](void* p) { return xel_answers_tables(static_cast<XelAnswersTables*>(p)); },
       sizeof(XelAnswersTables)},
      {"xel_place_changes", offsetof(XelChange, certainty), 3,
       [](void* p) { return xel_place_changes(0, 1, 1970, static_cast<XelChange*>(p), 3, nullptr); },
       sizeof(XelChange)},
  };
}

TEST_F(CStructRules, ASizeBelowTheFirstVersionIsRefusedUntouched) {
  for (const Case& c : Cases()) {
    for (unsigned int size : {0u, static_cast<unsigned int>(c.first - 1)}) {
      CallerBuffer b(size);
      EXPECT_EQ(c.call(b.bytes), XEL_OUT_OF_RANGE) << c.name << " size " << size;
      EXPECT_EQ(b.Size(), size) << c.name;
      EXPECT_TRUE(b.UntouchedFrom(sizeof size)) << c.name << " wrote into a refused struct";
    }
  }
}

TEST_F(CStructRules, ALargerSizeGetsTheSameAnswerAndItsLaterBytesStay) {
  for (const Case& c : Cases()) {
    // The current version; an older one (first) is checked on its own below.
    const auto first = static_cast<unsigned int>(c.current != 0 ? c.current : c.first);
    const unsigned int later = first + kLaterFields;
    CallerBuffer exact(first), larger(later);
    const int expected = c.call(exact.bytes);
    ASSERT_GE(expected, 0) << c.name;
    EXPECT_EQ(c.call(larger.bytes), expected) << c.name;
    EXPECT_EQ(exact.Size(), first) << c.name << " keeps the caller's size";
    EXPECT_EQ(larger.Size(), later) << c.name;
    // Every element is laid out at the caller's stride, with the stride as
    // its size; the library's fields are the same at either stride.
    const int filled = c.count == 1 ? 1 : std::min(expected, c.count);
    for (int k = 0; k < filled; ++k) {
      const unsigned char* e = exact.bytes + k * first;
      const unsigned char* l = larger.bytes + k * later;
      unsigned int size = 0;
      std::memcpy(&size, l, sizeof size);
      EXPECT_EQ(size, later) << c.name << " element " << k;
      EXPECT_EQ(std::memcmp(e + sizeof size, l + sizeof size, first - sizeof size), 0) << c.name << " element " << k;
      for (unsigned int i = first; i < later; ++i) {
        ASSERT_EQ(l[i], kUntouched) << c.name << " element " << k << " byte " << i << " past the first version";
      }
    }
    EXPECT_TRUE(larger.UntouchedFrom(static_cast<std::size_t>(filled) * later)) << c.name;
  }
}

// A host built against an older version of a struct that has grown since
// gets the same answer in the fields it knows, and no byte past them.
TEST_F(CStructRules, AnOlderVersionGetsItsFieldsAndNoByteMore) {
  for (const Case& c : Cases()) {
    if (c.current == 0) continue;
    const auto older = static_cast<unsigned int>(c.first), current = static_cast<unsigned int>(c.current);
    CallerBuffer old(older), now(current);
    const int expected = c.call(now.bytes);
    ASSERT_GE(expected, 0) << c.name;
    EXPECT_EQ(c.call(old.bytes), expected) << c.name;
    const int filled = c.count == 1 ? 1 : std::min(expected, c.count);
    for (int k = 0; k < filled; ++k) {
      const unsigned char* o = old.bytes + k * older;
      const unsigned char* n = now.bytes + k * current;
      EXPECT_EQ(std::memcmp(o + sizeof older, n + sizeof older, older - sizeof older), 0) << c.name << " element " << k;
    }
    EXPECT_TRUE(old.UntouchedFrom(static_cast<std::size_t>(filled) * older)) << c.name;
  }
}

TEST_F(CStructRules, NestedStructsCarryTheirSizes) {
  XelPlaceReading r{};
  r.size = sizeof r;
  ASSERT_EQ(xel_read_place("Chicago, IL", &r), 0);
  EXPECT_EQ(r.place.size, sizeof(XelPlace));
  XelLocalTime t{};
  t.size = sizeof t;
  ASSERT_EQ(xel_place_time(&r.place, 1918, 7, 1, 12, 0, XEL_FOLD_LIBRARY, &t), 0);
  EXPECT_EQ(t.readings[0].size, sizeof(XelClockReading));
  EXPECT_EQ(t.readings[1].size, sizeof(XelClockReading));
  // A miss fills the nested place's size too.
  ASSERT_EQ(xel_read_place("Gotham, IL", &r), XEL_PLACE_NO_CITY);
  EXPECT_EQ(r.place.size, sizeof(XelPlace));
  // A place passed in is read only when its size is that of a place.
  XelPlace tooSmall = r.place;
  tooSmall.size = sizeof(XelPlace) - 1;
  EXPECT_EQ(xel_place_time(&tooSmall, 1918, 7, 1, 12, 0, XEL_FOLD_LIBRARY, &t), XEL_OUT_OF_RANGE);
}

TEST_F(CStructRules, EveryResultCodeMeansOneThing) {
  const int codes[] = {XEL_PLACE_NO_CITY, XEL_PLACE_NO_COUNTRY, XEL_PLACE_NO_PERSONAL, XEL_PLACE_NO_COUNTY,
                       XEL_NO_DATA_SET,   XEL_BAD_TEXT,         XEL_BUFFER_TOO_SMALL,  XEL_TEXT_TOO_LONG,
                       XEL_OUT_OF_RANGE,  XEL_UNKNOWN,          XEL_OUT_OF_MEMORY,     XEL_TIME_NO_ANSWER};
  std::set<int> distinct(std::begin(codes), std::end(codes));
  EXPECT_EQ(distinct.size(), std::size(codes));
  EXPECT_EQ(distinct.count(0), 0u);
  // A place that is not there and a time the tables cannot answer say
  // different things.
  XelPlaceReading r{};
  r.size = sizeof r;
  EXPECT_EQ(xel_read_place("Gotham, IL", &r), XEL_PLACE_NO_CITY);
  XelLocalTime t{};
  t.size = sizeof t;
  EXPECT_EQ(xel_local_time(5400, 0, 0, -1, 1918, 7, 1, 12, 0, XEL_FOLD_LIBRARY, &t), XEL_TIME_NO_ANSWER);
  EXPECT_LT(t.lookupAnswer, 0) << "the lookup's own answer is kept";
}

TEST_F(CStructRules, OneYearLimitForEveryHost) {
  int first = 0, last = 0;
  xel_year_range(&first, &last);
  EXPECT_EQ(first, XEL_FIRST_YEAR);
  EXPECT_EQ(last, XEL_LAST_YEAR);
  xel_year_range(nullptr, nullptr);
  XelLocalTime t{};
  t.size = sizeof t;
  const struct {
    int year;
    int result;
  } years[] = {{XEL_FIRST_YEAR - 1, XEL_OUT_OF_RANGE}, {XEL_FIRST_YEAR, 0}, {XEL_LAST_YEAR, 0},
               {XEL_LAST_YEAR + 1, XEL_OUT_OF_RANGE}};
  for (const auto& y : years) {
    EXPECT_EQ(xel_local_time(5400, 50, -315060, 0, y.year, 7, 1, 12, 0, XEL_FOLD_LIBRARY, &t), y.result) << y.year;
    const int changes = xel_place_changes(0, 1, y.year, nullptr, 0, nullptr);
    EXPECT_EQ(changes < 0 ? changes : 0, y.result) << y.year;
  }
}

}  // namespace
