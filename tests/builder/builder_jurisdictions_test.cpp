// The builder's jurisdiction rules: reading the table, the areas they hold,
// and the composition of a history from the zone of each period and the
// place's own zone, on a small zic source of made-up zones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "jurisdictions.h"
#include "support/temp_dir.h"
#include "tzdb.h"

namespace {

using xelb::DaysFromCivil;

// Test/Own keeps +1 from 1900; Test/Other +2 from 1900 and +1 from 1950,
// agreeing with Test/Own from then on; Test/Late keeps local mean time
// until 1920. The second file, read with a rule namespace, holds a rule of
// the same name as the first file's and a zone that replaces a link.
const char kZic[] = R"(# version 2099z
R S 1930 o - Jun 1 0u 1 S
R S 1930 o - S 1 0u 0 -
Z Test/Own 0:50 - LMT 1900
1 S X%sT
Z Test/Other 1:50 - LMT 1900
2 - Y 1950
1 - XT
Z Test/Late 0:40 - LMT 1920
1 - XT
L Test/Own Test/Linked
)";
const char kCarried[] = R"(R S 1960 o - Jun 1 0u 2 D
R S 1960 o - S 1 0u 0 -
Z Test/Linked 0:50 - LMT 1900
1 S X%sT
)";

std::int64_t At(int y, int m, int d) { return DaysFromCivil(y, m, d) * 86400; }

int OffsetAt(const std::vector<xelb::Period>& periods, std::int64_t t) {
  int offset = 0;
  for (const xelb::Period& p : periods) {
    if (p.start <= t) offset = p.localMeanTime ? -1 : p.utoff;
  }
  return offset;
}

class BuilderJurisdictionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    xeltest::WriteFileBytes(dir_.file("tz.zi"), kZic);
    xeltest::WriteFileBytes(dir_.file("carried.zi"), kCarried);
    std::string error;
    ASSERT_TRUE(tz_.Load(dir_.file("tz.zi"), &error)) << error;
    ASSERT_TRUE(tz_.Load(dir_.file("carried.zi"), &error, "carried:")) << error;
  }

  // The rules of a table with the header and the rows given.
  bool Read(const std::vector<std::string>& rows, std::vector<xelb::JurisdictionRule>* rules, std::string* error) {
    std::string text = "id\tarea\town_zone\thistory\tsource\tchecked\tuncertain\n";
    for (const std::string& r : rows) text += r + "\n";
    xeltest::WriteFileBytes(dir_.file("rules.tsv"), text);
    return xelb::ReadJurisdictionRules(dir_.file("rules.tsv"), rules, error);
  }

  xeltest::TempDir dir_;
  xelb::TzDatabase tz_;
};

TEST_F(BuilderJurisdictionsTest, ACarriedZoneReplacesItsLinkWithItsOwnRules) {
  EXPECT_EQ(tz_.Canonical("Test/Linked"), "Test/Linked");
  const auto own = tz_.Expand("Test/Own", 2000), linked = tz_.Expand("Test/Linked", 2000);
  // The first file's rule S saves an hour in 1930 only; the carried S in 1960 only, two hours.
  EXPECT_EQ(OffsetAt(own, At(1930, 7, 1)), 7200);
  EXPECT_EQ(OffsetAt(own, At(1960, 7, 1)), 3600);
  EXPECT_EQ(OffsetAt(linked, At(1930, 7, 1)), 3600);
  EXPECT_EQ(OffsetAt(linked, At(1960, 7, 1)), 10800);
  // A carried zone the first file already defines is refused.
  xeltest::WriteFileBytes(dir_.file("twice.zi"), "Z Test/Own 1 - XT\n");
  std::string error;
  EXPECT_FALSE(tz_.Load(dir_.file("twice.zi"), &error, "twice:"));
}

TEST_F(BuilderJurisdictionsTest, MalformedRowsAreRefused) {
  struct Case {
    const char* what;
    std::string row;
  };
  const Case cases[] = {
      {"six columns", "r\tXX\tTest/Own\tTest/Other A < 1940-01-01\tsource\t2099z"},
      {"no until", "r\tXX\tTest/Own\tTest/Other A\tsource\t2099z\t-"},
      {"bad date", "r\tXX\tTest/Own\tTest/Other A < 1940-13-01\tsource\t2099z\t-"},
      {"periods out of order", "r\tXX\tTest/Own\tTest/Other A < 1940-01-01 ; Test/Late B < 1930-01-01\ts\t2099z\t-"},
      {"bad area", "r\tXXX.1\tTest/Own\tTest/Other A < 1940-01-01\tsource\t2099z\t-"},
      {"bad bound", "r\tXX@alt<3\tTest/Own\tTest/Other A < 1940-01-01\tsource\t2099z\t-"},
      {"empty uncertain span", "r\tXX\tTest/Own\tTest/Other A < 1940-01-01\ts\t2099z\t1940-01-01..1940-01-01 why"},
      {"uncertain without a reason", "r\tXX\tTest/Own\tTest/Other A < 1940-01-01\ts\t2099z\t1930-01-01..1940-01-01"},
      {"reason too long for the library",
       "r\tXX\tTest/Own\tTest/Other A < 1940-01-01\ts\t2099z\t1930-01-01..1940-01-01 " + std::string(161, 'x')},
      {"name too long for the library",
       "r\tXX\tTest/Own\tTest/Other " + std::string(64, 'n') + " < 1940-01-01\ts\t2099z\t-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<xelb::JurisdictionRule> rules;
    std::string error;
    EXPECT_FALSE(Read({c.row}, &rules, &error));
    EXPECT_NE(error.find("rules.tsv:2"), std::string::npos) << error;
  }
}

TEST_F(BuilderJurisdictionsTest, AreasHoldByDivisionNamePositionAndLeaveOutExclusions) {
  std::vector<xelb::JurisdictionRule> rules;
  std::string error;
  ASSERT_TRUE(Read({"r\tXX.1 !XX.1.7 XX.2=Alpha|Beta YY@lat<10@lon>=5\tTest/Own\tTest/Other A < 1940-01-01\ts\t2099z\t-"},
                   &rules, &error))
      << error;
  struct Case {
    xelb::PlaceFacts place;
    bool held;
  };
  const Case cases[] = {
      {{"XX", "1", "3", "Gamma", 0, 0}, true},     // the division
      {{"XX", "1", "7", "Gamma", 0, 0}, false},    // its second-level division left out
      {{"XX", "2", "3", "Beta", 0, 0}, true},      // a listed place
      {{"XX", "2", "3", "Gamma", 0, 0}, false},    // another place of that division
      {{"YY", "9", "", "Delta", 9.99, 5}, true},   // inside the bounds
      {{"YY", "9", "", "Delta", 10, 5}, false},    // on the upper bound: outside
      {{"YY", "9", "", "Delta", 0, 4.99}, false},  // below the lower bound
      {{"ZZ", "1", "3", "Gamma", 0, 0}, false},    // another country
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place.country + "." + c.place.admin1 + "." + c.place.admin2 + " " + c.place.asciiName);
    EXPECT_EQ(xelb::AreaHolds(rules[0], c.place), c.held);
  }
}

TEST_F(BuilderJurisdictionsTest, ACompositionTakesEachPeriodsZoneThenTheOwnZone) {
  std::vector<xelb::JurisdictionRule> rules;
  std::string error;
  ASSERT_TRUE(Read({"r\tXX\tTest/Own\tTest/Other Land A < 1940-01-01 ; Test/Own Land B < 1945-01-01 ; "
                    "Test/Other Land C < 1948-01-01\ts\t2099z\t1946-01-01..1947-01-01 not recorded"},
                   &rules, &error))
      << error;
  std::vector<xelb::Period> periods;
  std::vector<xelb::ComposedSpan> spans;
  ASSERT_TRUE(xelb::ComposeHistory(tz_, rules[0], "Test/Own", &periods, &spans, &error)) << error;
  struct Case {
    std::int64_t t;
    int offset;  // -1: local mean time
  };
  for (const Case& c : {Case{At(1899, 6, 1), -1}, Case{At(1930, 7, 1), 7200}, Case{At(1942, 7, 1), 3600},
                        Case{At(1946, 7, 1), 7200}, Case{At(1948, 1, 2), 3600}, Case{At(1990, 1, 1), 3600}}) {
    EXPECT_EQ(OffsetAt(periods, c.t), c.offset) << c.t;
  }
  // The own zone's period (Land B) is no stretch; the uncertain year cuts Land C.
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[0].name, "Land A");
  EXPECT_EQ(spans[0].to, At(1940, 1, 1));
  EXPECT_EQ(spans[1].from, At(1945, 1, 1));
  EXPECT_EQ(spans[1].to, At(1946, 1, 1));
  EXPECT_EQ(spans[2].uncertain, "not recorded");
  EXPECT_EQ(spans[2].zone, "Test/Other");
  EXPECT_EQ(spans[3].to, At(1948, 1, 1));
  EXPECT_EQ(spans[3].uncertain, "");
}

TEST_F(BuilderJurisdictionsTest, AHistoryUntilAgreementEndsWhereTheZonesAgreeForGood) {
  std::vector<xelb::JurisdictionRule> rules;
  std::string error;
  ASSERT_TRUE(Read({"r\tXX\tTest/Own\tTest/Other Land A < agree\ts\t2099z\t-",
                    "s\tXX\tTest/Own\tTest/Late Land B < agree\ts\t2099z\t-"},
                   &rules, &error))
      << error;
  std::vector<xelb::Period> periods;
  std::vector<xelb::ComposedSpan> spans;
  ASSERT_TRUE(xelb::ComposeHistory(tz_, rules[0], "Test/Own", &periods, &spans, &error)) << error;
  // Test/Other differs in 1930's summer (no rule), and keeps +2 until 1950.
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].to, At(1950, 1, 1) - 7200);  // 1950-01-01 00:00 local +2
  EXPECT_EQ(OffsetAt(periods, At(1930, 7, 1)), 7200);
  EXPECT_EQ(OffsetAt(periods, At(1949, 12, 1)), 7200);
  EXPECT_EQ(OffsetAt(periods, At(1950, 1, 2)), 3600);
  // Test/Late keeps local mean time until 1920 and has no 1930 summer:
  // its stretch ends when that summer does.
  ASSERT_TRUE(xelb::ComposeHistory(tz_, rules[1], "Test/Own", &periods, &spans, &error)) << error;
  ASSERT_EQ(spans.size(), 1u);
  EXPECT_EQ(spans[0].to, At(1930, 9, 1));
  EXPECT_EQ(OffsetAt(periods, At(1910, 1, 1)), -1);
  EXPECT_EQ(OffsetAt(periods, At(1925, 1, 1)), 3600);
  EXPECT_EQ(OffsetAt(periods, At(1930, 7, 1)), 3600);
  EXPECT_EQ(OffsetAt(periods, At(1960, 7, 1)), 3600);  // the own zone from then on
}

}  // namespace
