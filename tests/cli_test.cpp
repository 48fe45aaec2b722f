// The command-line tool, run as a process on a writer-made data set.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"

namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(XELATLAS_BINARY_DIR) + "/tools/cli/xelatlas";
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), data_));
  }

  ToolRun Xel(const std::vector<std::string>& args, bool withData = true) {
    std::string cmd = "HOME=" + Quote(home_.path()) + " XDG_DATA_HOME= XELATLAS_DATA= " + Quote(tool_);
    if (withData) cmd += " --data " + Quote(data_.path()) + " --personal " + Quote(personal_.path());
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote(scratch_.file("out")) + " 2>" + Quote(scratch_.file("err"));
    int raw = std::system(cmd.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, xeltest::ReadFileBytes(scratch_.file("out")),
               xeltest::ReadFileBytes(scratch_.file("err"))};
  }

  std::string tool_;
  xeltest::TempDir data_, personal_, home_, scratch_;
};

TEST_F(CliTest, FindAnswersWithFieldsAndExplainsFailures) {
  ToolRun r = Xel({"find", "Springfield, Sangamon, IL"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Springfield, Sangamon, Illinois"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("time table 50"), std::string::npos) << r.out;

  ToolRun j = Xel({"--json", "find", "Toronto, Ontario, CDN"});
  ASSERT_EQ(j.status, 0) << j.err;
  auto doc = nlohmann::json::parse(j.out);
  EXPECT_EQ(doc["city"], "Toronto");
  EXPECT_EQ(doc["country"], "Canada");
  EXPECT_EQ(doc["timeTableCode"], 51);
  EXPECT_EQ(doc["zone"], 4500);

  struct Case {
    const char* text;
    const char* words;
  } cases[] = {{"Springfield, Sangamon, Atlantis", "no such country"},
               {"Springfield, Old Town, Nowhere, IL", "county not recognised"},
               {"Gotham, IL", "no such city"}};
  for (const Case& c : cases) {
    ToolRun f = Xel({"find", c.text});
    EXPECT_EQ(f.status, 1) << c.text;
    EXPECT_NE(f.err.find(c.words), std::string::npos) << c.text << ": " << f.err;
  }
}

TEST_F(CliTest, TimeTellsTheClockInForce) {
  ToolRun summer = Xel({"--json", "time", "Chicago, Cook, IL", "1918-07-01", "12:00"});
  ASSERT_EQ(summer.status, 0) << summer.err;
  auto doc = nlohmann::json::parse(summer.out);
  EXPECT_EQ(doc["clockType"], 1);
  EXPECT_EQ(doc["utcOffset"], "-05:00");

  ToolRun winter = Xel({"--json", "time", "Chicago, Cook, IL", "1918-12-01"});
  ASSERT_EQ(winter.status, 0) << winter.err;
  doc = nlohmann::json::parse(winter.out);
  EXPECT_EQ(doc["clockType"], 0);
  EXPECT_EQ(doc["utcOffset"], "-06:00");
  EXPECT_TRUE(doc["time"].is_null());

  for (const char* bad : {"1918-02-30", "1918-13-01", "yesterday", "0-01-01"}) {
    ToolRun r = Xel({"time", "Chicago, Cook, IL", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
  EXPECT_EQ(Xel({"time", "Chicago, Cook, IL", "1918-01-01", "25:00"}).status, 2);
}

TEST_F(CliTest, ChangesListsTheHistory) {
  ToolRun r = Xel({"--json", "changes", "Chicago, Cook, IL", "--until", "1920"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto doc = nlohmann::json::parse(r.out);
  ASSERT_GE(doc["changes"].size(), 3u);
  EXPECT_EQ(doc["changes"][1]["time"], "1918-03-31 02:00");
  EXPECT_EQ(doc["changes"][1]["kind"], 1);

  ToolRun utc = Xel({"--json", "changes", "Chicago, Cook, IL", "--until", "1920", "--utc"});
  ASSERT_EQ(utc.status, 0) << utc.err;
  EXPECT_EQ(nlohmann::json::parse(utc.out)["changes"][1]["time"], "1918-03-31 08:00");
}

TEST_F(CliTest, ListingsAndSoundex) {
  ToolRun countries = Xel({"--json", "countries"});
  ASSERT_EQ(countries.status, 0) << countries.err;
  auto doc = nlohmann::json::parse(countries.out);
  EXPECT_EQ(doc["countries"].size(), 6u);
  EXPECT_EQ(doc["countries"][4]["name"], "Mexico");
  EXPECT_EQ(doc["alternates"][0]["country"], 4);

  ToolRun counties = Xel({"--json", "counties", "MEX"});
  ASSERT_EQ(counties.status, 0) << counties.err;
  doc = nlohmann::json::parse(counties.out);
  ASSERT_EQ(doc["counties"].size(), 3u);
  EXPECT_EQ(doc["counties"][1]["name"], "M\xC3\xA9xico");  // UTF-8 on the terminal side

  ToolRun cities = Xel({"--json", "cities", "IL", "--limit", "2"});
  ASSERT_EQ(cities.status, 0) << cities.err;
  doc = nlohmann::json::parse(cities.out);
  EXPECT_EQ(doc["count"], 6);
  EXPECT_EQ(doc["cities"].size(), 2u);

  ToolRun zones = Xel({"--json", "zones"});
  ASSERT_EQ(zones.status, 0) << zones.err;
  EXPECT_EQ(nlohmann::json::parse(zones.out)["zones"].size(), 47u);

  ToolRun sx = Xel({"--json", "soundex", "Springfeld | IL"});
  ASSERT_EQ(sx.status, 0) << sx.err;
  doc = nlohmann::json::parse(sx.out);
  ASSERT_EQ(doc["matches"].size(), 2u);
  EXPECT_EQ(doc["matches"][0]["city"], "Springfield");

  EXPECT_EQ(Xel({"counties", "Atlantis"}).status, 1);
  EXPECT_EQ(Xel({"soundex", "Xyzzy | IL"}).status, 1);
}

TEST_F(CliTest, PersonalAtlasAddListDelete) {
  ToolRun add = Xel({"personal", "add", "Grandma's farm", "--like", "Urbana, Champaign, IL"});
  ASSERT_EQ(add.status, 0) << add.err;
  ToolRun add2 = Xel({"personal", "add", "Cabin", "--lat", "45.5", "--lon", "-84.25", "--zone", "5", "--code", "50"});
  ASSERT_EQ(add2.status, 0) << add2.err;
  ToolRun list = Xel({"--json", "personal", "list"});
  ASSERT_EQ(list.status, 0) << list.err;
  auto doc = nlohmann::json::parse(list.out);
  ASSERT_EQ(doc["personal"].size(), 2u);
  EXPECT_EQ(doc["personal"][0]["name"], "Cabin");
  EXPECT_EQ(doc["personal"][0]["latitudeSeconds"], 163800);
  EXPECT_EQ(doc["personal"][0]["longitudeSeconds"], 303300);  // positive west
  EXPECT_EQ(doc["personal"][0]["zone"], 4500);

  EXPECT_EQ(Xel({"find", "Cabin"}).status, 0);
  EXPECT_EQ(Xel({"personal", "delete", "cabin"}).status, 0);
  EXPECT_EQ(Xel({"personal", "delete", "cabin"}).status, 1);
  EXPECT_EQ(Xel({"personal", "add", "X", "--lat", "91", "--lon", "0", "--zone", "0", "--code", "0"}).status, 2);
}

TEST_F(CliTest, BadInvocationsAreUsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"frobnicate"}, {"find"}, {"--bogus", "zones"}, {"cities", "IL", "--limit", "many"}, {}}) {
    ToolRun r = Xel(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
  }
  xeltest::TempDir empty;
  ToolRun r = Xel({"--data", empty.path(), "zones"}, false);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no data set"), std::string::npos) << r.err;
}

}  // namespace
