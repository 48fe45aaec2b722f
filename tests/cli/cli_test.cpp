// The command-line tool, run as a process on a writer-made data set.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <xelatlas.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <regex>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

using xeltest::Quote;
using xeltest::ToolRun;

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(XELATLAS_BINARY_DIR) + "/tools/cli/xelatlas";
    // The small set, with a US state and a country of one name: the state
    // after the other US entries (catalogue entry 3), the country last (7).
    xelw::DataSet set = xeltest::SmallUsAndWorld();
    set.countries.insert(set.countries.begin() + 3,
                         xeltest::MakeCountry("Georgia", "GA", xelw::Source::Us, {{1, "Fulton"}},
                                              {xeltest::MakeCity("Atlanta", 1, 0, 121500, 303804, 51, 4500)}));
    for (xelw::Alternate& a : set.alternates) ++a.country;
    set.countries.push_back(xeltest::MakeCountry("Georgia", "GEO", xelw::Source::International, {},
                                                 {xeltest::MakeCity("Tbilisi", 0, 0, 150060, -161280, 51, -3600)}));
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set, data_));
  }

  // Runs the tool; with `redirect`, an argument "<" makes the next one its
  // standard input.
  ToolRun Xel(const std::vector<std::string>& args, bool withData = true, bool redirect = false) {
    std::string cmd = "HOME=" + Quote(home_.path()) + " XDG_DATA_HOME= XELATLAS_DATA= " + Quote(tool_);
    if (withData) cmd += " --data " + Quote(data_.path()) + " --personal " + Quote(personal_.path());
    for (const auto& a : args) cmd += (redirect && a == "<") ? " <" : " " + Quote(a);
    if (!redirect) cmd += " </dev/null";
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
  } cases[] = {{"Gotham, Sangamon, Atlantis", "\"Atlantis\" names no country"},
               {"Gotham, Old Town, Nowhere, IL", "\"Nowhere\" is no county"},
               {"Gotham, IL", "no place named \"Gotham\" in Illinois"}};
  for (const Case& c : cases) {
    ToolRun f = Xel({"find", c.text});
    EXPECT_EQ(f.status, 1) << c.text;
    EXPECT_NE(f.err.find(c.words), std::string::npos) << c.text << ": " << f.err;
  }
  // With --json an error is also a JSON object on standard output.
  ToolRun jsonMiss = Xel({"--json", "find", "Gotham, IL"});
  EXPECT_EQ(jsonMiss.status, 1);
  auto error = nlohmann::json::parse(jsonMiss.out);
  EXPECT_NE(error["error"].get<std::string>().find("\"Gotham\""), std::string::npos) << jsonMiss.out;
  EXPECT_EQ(error["status"], 1);
  EXPECT_FALSE(jsonMiss.err.empty());
}

TEST_F(CliTest, TimeTellsTheClockInForce) {
  ToolRun summer = Xel({"--json", "time", "Chicago, Cook, IL", "1918-07-01", "12:00"});
  ASSERT_EQ(summer.status, 0) << summer.err;
  auto doc = nlohmann::json::parse(summer.out);
  EXPECT_EQ(doc["clockType"], 1);
  EXPECT_EQ(doc["utcOffset"], "UTC-05:00");
  EXPECT_EQ(doc["utc"], "1918-07-01T17:00:00Z");

  ToolRun winter = Xel({"--json", "time", "Chicago, Cook, IL", "1918-12-01"});
  ASSERT_EQ(winter.status, 0) << winter.err;
  doc = nlohmann::json::parse(winter.out);
  EXPECT_EQ(doc["clockType"], 0);
  EXPECT_EQ(doc["utcOffset"], "UTC-06:00");
  EXPECT_TRUE(doc["time"].is_null());

  for (const char* bad : {"1918-02-30", "1918-13-01", "yesterday", "0-01-01"}) {
    ToolRun r = Xel({"time", "Chicago, Cook, IL", bad});
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_FALSE(r.err.empty()) << bad;
  }
  EXPECT_EQ(Xel({"time", "Chicago, Cook, IL", "1918-01-01", "25:00"}).status, 2);
}

// Dates as records write them, read at the place: GEDCOM forms, the
// calendar of the day (--calendar), seconds kept to the UTC moment; in time
// and in batch rows alike. The set adds entries whose abbreviations are ISO
// alpha-3 codes, so the calendar table has rows for them.
class CliDatesTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    xelw::DataSet set = xeltest::SmallUsAndWorld();
    set.countries.push_back(xeltest::MakeCountry("United Kingdom", "GBR", xelw::Source::International,
                                                 {{1, "England"}},
                                                 {xeltest::MakeCity("London", 1, 0, 185400, 0, 51, 0)}));
    set.countries.push_back(xeltest::MakeCountry("Russia", "RUS", xelw::Source::International, {{1, "Moscow"}},
                                                 {xeltest::MakeCity("Moscow", 1, 0, 200700, -135360, 51, -2700)}));
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set, dates_));
  }

  ToolRun Dates(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data", dates_.path(), "--personal", personal_.path()});
    return Xel(args, false);
  }

  xeltest::TempDir dates_;
};

TEST_F(CliDatesTest, TimeReadsGedcomDatesInTheCalendarOfTheDay) {
  struct Case {
    std::vector<std::string> args;  // after "--json time"
    const char* gregorian;          // the day read (JSON gregorianDate, or the UTC moment's day)
    const char* writtenThen;        // JSON writtenThen, or "" when absent
  } cases[] = {
      // Washington's birth: Old Style, its year then begun on 25 March.
      {{"Chicago, Cook, IL", "11 FEB 1731/32"}, "1732-02-22", ""},
      {{"London, England, GBR", "11 FEB 1731/32", "10:00"}, "1732-02-22", ""},
      {{"London, England, GBR", "@#DJULIAN@ 2 SEP 1752"}, "1752-09-13", ""},
      {{"London, England, GBR", "14 SEP 1752"}, "1752-09-14", ""},
      // Russia's last Julian day.
      {{"Moscow, Moscow, RUS", "31 JAN 1918", "12:00"}, "1918-02-13", ""},
      {{"London, England, GBR", "@#DFRENCH R@ 1 VEND 2"}, "1793-09-22", ""},
      // An ISO date is Gregorian unless --calendar says otherwise; the day
      // the place wrote otherwise is shown.
      {{"London, England, GBR", "1752-09-05", "12:00"}, "1752-09-05", "1752-08-25 (Julian)"},
      {{"London, England, GBR", "1752-09-02", "12:00", "--calendar", "julian"}, "1752-09-13", ""},
      {{"London, England, GBR", "1752-09-02", "12:00", "--calendar", "auto"}, "1752-09-13", ""},
      {{"London, England, GBR", "1900-01-01", "12:00", "--calendar", "auto"}, "1900-01-01", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--json", "time"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun r = Dates(args);
    ASSERT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
    auto doc = nlohmann::json::parse(r.out);
    const std::string day = doc.contains("gregorianDate") ? doc["gregorianDate"].get<std::string>()
                                                           : doc["date"].get<std::string>();
    const bool iso = c.args[1][4] == '-';
    if (!iso) {
      EXPECT_EQ(day, c.gregorian) << c.args[1];
    }
    // The UTC moment falls on the Gregorian day read (the offsets at noon
    // here are under twelve hours).
    EXPECT_EQ(doc["utc"].get<std::string>().substr(0, 10), c.gregorian) << c.args[1];
    EXPECT_EQ(doc.contains("writtenThen") ? doc["writtenThen"].get<std::string>() : "", c.writtenThen) << c.args[1];
  }
  // The text answer shows the day written then beside the date, and a warning line.
  ToolRun text = Dates({"time", "London, England, GBR", "1752-09-05", "12:00"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("on 1752-09-05 = 1752-08-25 (Julian) as written there then 12:00\n"), std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\n  warning: "), std::string::npos) << text.out;

  // Seconds are kept to the UTC moment.
  ToolRun seconds = Dates({"--json", "time", "Chicago, Cook, IL", "1918-07-01", "12:00:30"});
  ASSERT_EQ(seconds.status, 0) << seconds.err;
  EXPECT_EQ(nlohmann::json::parse(seconds.out)["utc"], "1918-07-01T17:00:30Z");
  ToolRun gedcomSeconds = Dates({"--json", "time", "Chicago, Cook, IL", "1 JUL 1918 12:00:30"});
  ASSERT_EQ(gedcomSeconds.status, 0) << gedcomSeconds.err;
  EXPECT_EQ(nlohmann::json::parse(gedcomSeconds.out)["utc"], "1918-07-01T17:00:30Z");

  // No single moment, a day that never was, a calendar not converted: the reason.
  struct Refusal {
    std::vector<std::string> args;
    const char* words;
  } refusals[] = {
      {{"London, England, GBR", "1752-09-05", "12:00", "--calendar", "auto"}, "never existed in Great Britain"},
      {{"London, England, GBR", "ABT 1890"}, "not a single day"},
      {{"London, England, GBR", "MAR 1890"}, "names a month, not a single day"},
      {{"London, England, GBR", "1890"}, "names a year, not a single day"},
      {{"London, England, GBR", "BET 1890 AND 1891"}, "not a single day"},
      {{"London, England, GBR", "FROM 1890 TO 1891"}, "not a single day"},
      {{"London, England, GBR", "@#DROMAN@ 1 JAN 1890"}, "@#DROMAN@"},
      {{"London, England, GBR", "12 MAX 1890"}, "or a GEDCOM date"},
      {{"London, England, GBR", "12 MAR 1890 10:00", "10:00"}, "its own argument"},
      {{"London, England, GBR", "1890-03-12", "12:00", "--calendar", "mayan"}, "--calendar must be"},
  };
  for (const Refusal& c : refusals) {
    std::vector<std::string> args = {"time"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun r = Dates(args);
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_NE(r.err.find(c.words), std::string::npos) << c.args[1] << ": " << r.err;
  }
}

TEST_F(CliDatesTest, BatchRowsTakeGedcomDates) {
  xeltest::WriteFileBytes(scratch_.file("records.csv"),
                          "place,datetime\n"
                          "\"London, England, GBR\",11 FEB 1731/32 10:00\n"
                          "\"Chicago, Cook, IL\",1 JUL 1918 12:00:30\n"
                          "\"Chicago, Cook, IL\",1918-07-01 12:00:30\n"
                          "\"London, England, GBR\",ABT 1890\n"
                          "\"London, England, GBR\",1752-09-05 12:00\n"
                          "\"London, England, GBR\",1700-06-01 12:00\n");
  // An ISO date of a day the place wrote otherwise then: read as Gregorian,
  // answered with the day as written there and the warning in the last two
  // columns; under --calendar auto read in the place's calendar of the day.
  const char* const writtenOtherwise =
      "1700-06-01T12:00:00Z,once,,,,,,,1700-05-21 (Julian),"
      "Read as 1 June 1700 (Gregorian); Great Britain wrote that day 21 May 1700 (Julian).";
  const char* const readAsJulian = "1700-06-12T12:00:00Z,once,,,,,,,,,recorded,,\n";
  struct Run {
    const char* calendar;  // --calendar, or nullptr
    const char* lines[6];  // what each row's output holds
  } runs[] = {
      {nullptr,
       {"1732-02-22T10:00:00Z,once", ",1918-07-01T17:00:30Z,once", ",1918-07-01T17:00:30Z,once",
        "\"The date names an approximate date, not a single day", "1752-09-05T12:00:00Z,once", writtenOtherwise}},
      {"auto",
       {"1732-02-22T10:00:00Z,once", ",1918-07-01T17:00:30Z,once", ",1918-07-01T17:00:30Z,once",
        "not a single day", "5 September 1752 never existed in Great Britain", readAsJulian}},
  };
  for (const Run& run : runs) {
    std::vector<std::string> args = {"batch", scratch_.file("records.csv")};
    if (run.calendar != nullptr) args.insert(args.end(), {"--calendar", run.calendar});
    ToolRun r = Dates(args);
    EXPECT_EQ(r.status, 1) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);  // the header
    for (const char* want : run.lines) {
      ASSERT_TRUE(std::getline(lines, line)) << r.out;
      line += "\n";
      EXPECT_NE(line.find(want), std::string::npos) << (run.calendar ? run.calendar : "default") << ": " << line;
    }
  }
}

TEST_F(CliTest, TextStatesOffsetsEastPositiveOnly) {
  // The library's zone names end in the offset in hours west ("US Central
  // (+6)"); beside the tool's UTC-06:00 that figure would read as the
  // opposite sign, so no text answer shows it.
  const std::regex westFigure(R"(\([+-]?[0-9.]+\))");
  const std::vector<std::vector<std::string>> calls = {
      {"time", "Chicago, Cook, IL", "1918-07-01", "12:00"}, {"find", "Chicago, Cook, IL"},
      {"changes", "Chicago, Cook, IL", "--until", "1920"}, {"zones"}};
  for (const auto& call : calls) {
    ToolRun r = Xel(call);
    ASSERT_EQ(r.status, 0) << call[0] << r.err;
    EXPECT_FALSE(std::regex_search(r.out, westFigure)) << r.out;
  }
  ToolRun summer = Xel({"time", "Chicago, Cook, IL", "1918-07-01", "12:00"});
  EXPECT_NE(summer.out.find("  daylight time CDT, UTC-05:00"), std::string::npos) << summer.out;
  EXPECT_NE(summer.out.find("US Central"), std::string::npos) << summer.out;
  EXPECT_NE(Xel({"zones"}).out.find("UTC-06:00  CST     US Central\n"), std::string::npos);
}

TEST_F(CliTest, ChangesShowOffsetsAndTrueInstants) {
  ToolRun r = Xel({"--json", "changes", "Chicago, Cook, IL", "--until", "1920"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto rows = nlohmann::json::parse(r.out)["changes"];
  ASSERT_EQ(rows.size(), 4u) << r.out;
  // Local mean time first: Chicago lies 315060" west, 21004 s behind UTC.
  struct Row {
    const char* local;
    int kind;
    const char* abbreviation;
    int offset;
    const char* utc;
  } expected[] = {{nullptr, 4, "LMT", -21004, nullptr},
                  {"1883-11-18 12:00", 0, "CST", -21600, "1883-11-18T17:50:04Z"},
                  {"1918-03-31 02:00", 1, "CDT", -18000, "1918-03-31T08:00:00Z"},
                  {"1918-10-27 02:00", 0, "CST", -21600, "1918-10-27T07:00:00Z"}};
  for (std::size_t i = 0; i < 4; ++i) {
    const Row& e = expected[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i]["local"], e.local ? nlohmann::json(e.local) : nlohmann::json(nullptr));
    EXPECT_EQ(rows[i]["kind"], e.kind);
    EXPECT_EQ(rows[i]["abbreviation"], e.abbreviation);
    EXPECT_EQ(rows[i]["utcOffsetSeconds"], e.offset);
    EXPECT_EQ(rows[i]["utc"], e.utc ? nlohmann::json(e.utc) : nlohmann::json(nullptr));
  }
  EXPECT_EQ(rows[0]["utcOffset"], "UTC-05:50:04");

  // The text table: the instant of the first change comes from local mean
  // time, not from the zone it changes to (which would give 18:00).
  ToolRun utc = Xel({"changes", "Chicago, Cook, IL", "--until", "1920", "--utc"});
  ASSERT_EQ(utc.status, 0) << utc.err;
  EXPECT_NE(utc.out.find("1883-11-18 17:50:04  standard time"), std::string::npos) << utc.out;
  EXPECT_NE(utc.out.find("UTC-06:00"), std::string::npos) << utc.out;

  // The US daylight rule is expanded into dated rows with their offsets.
  ToolRun later = Xel({"--json", "changes", "Chicago, Cook, IL", "--until", "1968"});
  ASSERT_EQ(later.status, 0) << later.err;
  rows = nlohmann::json::parse(later.out)["changes"];
  ASSERT_EQ(rows.size(), 8u) << later.out;
  EXPECT_EQ(rows[4]["local"], "1967-04-30 02:00");
  EXPECT_EQ(rows[6]["local"], "1968-04-28 02:00");
  EXPECT_EQ(rows[6]["utcOffset"], "UTC-05:00");

  // Paris: a zone east of Greenwich from 1911, local mean time before.
  ToolRun paris = Xel({"--json", "changes", "Paris, F", "--until", "1920"});
  ASSERT_EQ(paris.status, 0) << paris.err;
  rows = nlohmann::json::parse(paris.out)["changes"];
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]["utcOffset"], "UTC+00:09:24");
  EXPECT_EQ(rows[1]["utcOffset"], "UTC+01:00");
  EXPECT_EQ(rows[1]["utc"], "1910-12-31T23:50:36Z");

  EXPECT_EQ(Xel({"changes", "Chicago, Cook, IL", "--until", "0"}).status, 2);
  EXPECT_EQ(Xel({"changes", "Gotham, IL"}).status, 1);
}

// The offset chart rendered by a real SVG renderer: the steps sit at the
// offsets and years of the place's history, in their clock type's colour.
TEST_F(CliTest, ChangesChartRendersStepsAtTheirOffsets) {
  std::string svg = scratch_.file("chicago.svg"), png = scratch_.file("chicago.png");
  ToolRun r = Xel({"changes", "Chicago, Cook, IL", "--until", "1920", "--svg", svg});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string text = xeltest::ReadFileBytes(svg);
  for (const char* legend : {">standard time<", ">daylight time<", ">local mean time (LMT)<", ">LMT UTC-05:50:04<"}) {
    EXPECT_NE(text.find(legend), std::string::npos) << legend;
  }
  ASSERT_EQ(std::system(("rsvg-convert -o " + Quote(png) + " " + Quote(svg)).c_str()), 0) << "rsvg-convert failed";

  // The plot's scale, as the picture states it.
  auto attribute = [&text](const std::string& name) {
    std::size_t at = text.find(name + "=\"");
    EXPECT_NE(at, std::string::npos) << name;
    return std::atof(text.c_str() + at + name.size() + 2);
  };
  double left = attribute("data-left"), right = attribute("data-right"), top = attribute("data-top"),
         bottom = attribute("data-bottom"), y0 = attribute("data-year-start"), y1 = attribute("data-year-end"),
         hTop = attribute("data-hours-top"), hBottom = attribute("data-hours-bottom");
  EXPECT_LE(y0, 1880);
  EXPECT_EQ(y1, 1921);
  auto x = [&](double year) { return static_cast<int>(std::lround(left + (year - y0) / (y1 - y0) * (right - left))); };
  auto y = [&](int seconds) {
    return static_cast<int>(std::lround(top + (hTop * 3600 - seconds) / ((hTop - hBottom) * 3600) * (bottom - top)));
  };
  struct Probe {
    double year;
    int offset;
    const char* colour;  // expected, or nullptr: none of the step colours
  } probes[] = {{1877.0, -21004, "46 158 62"},  {1900.0, -21600, "31 95 191"}, {1900.0, -18000, nullptr},
                {1918.53, -18000, "224 123 0"}, {1918.53, -21600, nullptr},    {1919.5, -21600, "31 95 191"}};
  std::string command = "python3 " + Quote(std::string(XELATLAS_SOURCE_DIR) + "/tests/cli/cli_png_probe.py") + " " +
                        Quote(png);
  for (const Probe& p : probes) command += " " + std::to_string(x(p.year)) + "," + std::to_string(y(p.offset));
  command += " >" + Quote(scratch_.file("probe"));
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::istringstream lines(xeltest::ReadFileBytes(scratch_.file("probe")));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "size 960 480");
  for (const Probe& p : probes) {
    ASSERT_TRUE(std::getline(lines, line));
    std::string rgb = line.substr(line.find(' ') + 1);
    if (p.colour != nullptr) {
      EXPECT_EQ(rgb, p.colour) << p.year << " at " << p.offset << ": " << line;
    } else {
      for (const char* step : {"46 158 62", "31 95 191", "224 123 0"}) EXPECT_NE(rgb, step) << p.year << ": " << line;
    }
  }
  EXPECT_EQ(Xel({"changes", "Chicago, Cook, IL", "--svg", scratch_.file("no/such/dir/x.svg")}).status, 2);
}

TEST_F(CliTest, FindSuggestsAndTriesEveryEntryOfAName) {
  ToolRun miss = Xel({"find", "Sprangfeld, IL"});
  EXPECT_EQ(miss.status, 1);
  EXPECT_NE(miss.err.find("no place named \"Sprangfeld\""), std::string::npos) << miss.err;
  EXPECT_NE(miss.err.find("did you mean: Springfield, Sangamon, IL; Springfield, Clark, IL"), std::string::npos)
      << miss.err;
  // The country part as the library reads it: a state and its country.
  ToolRun typed = Xel({"find", "Sprangfeld, Illinois, USA"});
  EXPECT_EQ(typed.status, 1);
  EXPECT_NE(typed.err.find("did you mean: Springfield, Sangamon, IL"), std::string::npos) << typed.err;
  ToolRun none = Xel({"find", "Xyzzy, IL"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.err.find("did you mean"), std::string::npos) << none.err;

  // "Georgia" is a US state first and a country second: both are tried.
  ToolRun tbilisi = Xel({"--json", "find", "Tbilisi, Georgia"});
  ASSERT_EQ(tbilisi.status, 0) << tbilisi.err;
  auto doc = nlohmann::json::parse(tbilisi.out);
  EXPECT_EQ(doc["city"], "Tbilisi");
  EXPECT_EQ(doc["countryIndex"], 7);
  EXPECT_NE(tbilisi.err.find("answered by Georgia (GEO)"), std::string::npos) << tbilisi.err;
  ToolRun atlanta = Xel({"--json", "find", "Atlanta, Georgia"});
  ASSERT_EQ(atlanta.status, 0) << atlanta.err;
  EXPECT_EQ(nlohmann::json::parse(atlanta.out)["countryIndex"], 3);
  // The first entry answered and the other has no Atlanta: nothing to add.
  EXPECT_EQ(atlanta.err.find("catalogue entries"), std::string::npos) << atlanta.err;
  // A miss in both says so once, with suggestions from both.
  ToolRun both = Xel({"find", "Tiblisi, Georgia"});
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.err.find("Tbilisi, GEO"), std::string::npos) << both.err;
}

TEST_F(CliTest, FindReadsTypedFormsAndNamesTheOtherPlacesOfTheName) {
  struct Case {
    const char* text;
    const char* county;
    const char* country;
  } cases[] = {{"Springfield, Sangamon County, Illinois", "Sangamon", "Illinois"},
               {"Springfield, Clark, Illinois, USA", "Clark", "Illinois"},
               {"Montreal, Quebec, Canada", "Quebec", "Canada"},
               {"Springfield, Sangamon Co., Ill.", "Sangamon", "Illinois"}};
  for (const Case& c : cases) {
    ToolRun r = Xel({"--json", "find", c.text});
    ASSERT_EQ(r.status, 0) << c.text << ": " << r.err;
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["county"], c.county) << c.text;
    EXPECT_EQ(doc["country"], c.country) << c.text;
  }
  // Two Springfields in Illinois: the flagged one is taken, the other named.
  ToolRun text = Xel({"find", "Springfield, IL"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("Springfield, Sangamon, Illinois"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("also: Springfield, Clark, IL"), std::string::npos) << text.out;
  ToolRun json = Xel({"--json", "find", "Springfield, Clark, IL"});
  ASSERT_EQ(json.status, 0) << json.err;
  auto doc = nlohmann::json::parse(json.out);
  EXPECT_EQ(doc["alternatives"], nlohmann::json::array({"Springfield, Sangamon, IL"}));
  EXPECT_EQ(doc["sameNameCount"], 2);
  // A place of one name has none.
  EXPECT_EQ(nlohmann::json::parse(Xel({"--json", "find", "Chicago, IL"}).out)["alternatives"].size(), 0u);
}

TEST_F(CliTest, TimeGivesBothReadingsOfARepeatedOrSkippedHour) {
  // The writer's Chicago table sets the clocks forward on 1918-03-31 at
  // 02:00 and back on 1918-10-27 at 02:00, as the 2023 changes do.
  struct Case {
    const char* date;
    const char* time;
    const char* occurred;
    const char* earlierOffset;
    const char* earlierUtc;
    const char* laterUtc;
  } cases[] = {{"1918-10-27", "01:30", "twice", "UTC-05:00", "1918-10-27T06:30:00Z", "1918-10-27T07:30:00Z"},
               {"1918-03-31", "02:30", "never", "UTC-06:00", "1918-03-31T08:30:00Z", "1918-03-31T07:30:00Z"}};
  for (const Case& c : cases) {
    ToolRun r = Xel({"--json", "time", "Chicago, Cook, IL", c.date, c.time});
    ASSERT_EQ(r.status, 0) << c.date << ": " << r.err;
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["occurred"], c.occurred) << c.date;
    EXPECT_EQ(doc["earlier"]["utcOffset"], c.earlierOffset) << c.date;
    EXPECT_EQ(doc["earlier"]["utc"], c.earlierUtc) << c.date;
    EXPECT_EQ(doc["later"]["utc"], c.laterUtc) << c.date;
    ToolRun later = Xel({"--json", "time", "Chicago, Cook, IL", c.date, c.time, "--later"});
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_EQ(nlohmann::json::parse(later.out)["utc"], c.laterUtc) << c.date;
    ToolRun text = Xel({"time", "Chicago, Cook, IL", c.date, c.time});
    EXPECT_NE(text.out.find(std::string(c.occurred) == "twice" ? "occurred twice" : "never occurred"), std::string::npos)
        << text.out;
  }
  // An ordinary hour has one reading.
  auto once = nlohmann::json::parse(Xel({"--json", "time", "Chicago, Cook, IL", "1918-10-27", "03:00"}).out);
  EXPECT_EQ(once["occurred"], "once");
  EXPECT_EQ(once["utc"], "1918-10-27T09:00:00Z");
  EXPECT_FALSE(once.contains("later"));
}

TEST_F(CliTest, FindNamesTheOtherMoreheadsAndFrankfurts) {
  // Two Moreheads in Kentucky, and a Frankfurt that a longer name continues.
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  for (xelw::Alternate& a : set.alternates) ++a.country;
  set.countries.insert(set.countries.begin(), xeltest::MakeCountry(
      "Kentucky", "KY", xelw::Source::Us, {{1, "Muhlenberg"}, {2, "Rowan"}},
      {xeltest::MakeCity("Morehead", 1, 1, 133560, 314520, 50, 5400),
       xeltest::MakeCity("Morehead", 2, 2, 137040, 300540, 50, 4500)}));
  set.countries.push_back(xeltest::MakeCountry(
      "Germany", "DEU", xelw::Source::International, {},
      {xeltest::MakeCity("Frankfurt (Oder)", 0, 0, 180600, -52380, 53, -900),
       xeltest::MakeCity("Frankfurt am Main", 0, 0, 180420, -31020, 53, -900)}));
  // Chicago and a place whose longer name begins with it.
  for (xelw::Country& c : set.countries) {
    if (c.abbrev == "IL") c.cities.push_back(xeltest::MakeCity("Chicago Heights", 1, 0, 149400, 315000, 50, 5400));
  }
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set, data_));
  ToolRun morehead = Xel({"time", "Morehead, KY", "1990-01-15", "12:00"});
  ASSERT_EQ(morehead.status, 0) << morehead.err;
  EXPECT_NE(morehead.out.find("Morehead, Muhlenberg, Kentucky"), std::string::npos) << morehead.out;
  EXPECT_NE(morehead.out.find("also: Morehead, Rowan, KY"), std::string::npos) << morehead.out;
  auto rowan = nlohmann::json::parse(Xel({"--json", "find", "Morehead, Rowan County, Kentucky"}).out);
  EXPECT_EQ(rowan["county"], "Rowan");
  EXPECT_EQ(rowan["alternatives"], nlohmann::json::array({"Morehead, Muhlenberg, KY"}));
  // The stored name of the place taken; "also:" names only places of the
  // same name, never a longer name that begins with it.
  struct Case {
    const char* text;
    const char* city;
    const char* also;  // the also: line, or nullptr for none
  } cases[] = {{"Frankfurt, Germany", "Frankfurt (Oder), Germany", nullptr},
               {"Chicago, IL", "Chicago, Cook, Illinois", nullptr},
               {"Chicago Heights, IL", "Chicago Heights, Cook, Illinois", nullptr},
               {"Morehead, Rowan, KY", "Morehead, Rowan, Kentucky", "also: Morehead, Muhlenberg, KY\n"}};
  for (const Case& c : cases) {
    ToolRun r = Xel({"find", c.text});
    ASSERT_EQ(r.status, 0) << c.text << ": " << r.err;
    EXPECT_EQ(r.out.rfind(c.city, 0), 0u) << c.text << ": " << r.out;
    if (c.also != nullptr) {
      EXPECT_NE(r.out.find(c.also), std::string::npos) << c.text << ": " << r.out;
    } else {
      EXPECT_EQ(r.out.find("also:"), std::string::npos) << c.text << ": " << r.out;
    }
  }
}

TEST_F(CliTest, NearListsTheClosestPlacesFirst) {
  ToolRun r = Xel({"--json", "near", "41.85", "-87.52", "--limit", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto places = nlohmann::json::parse(r.out)["places"];
  ASSERT_EQ(places.size(), 3u);
  EXPECT_EQ(places[0]["city"], "Chicago");
  EXPECT_LT(places[0]["distanceKm"].get<double>(), 1.0);
  EXPECT_LE(places[0]["distanceKm"].get<double>(), places[1]["distanceKm"].get<double>());
  EXPECT_LE(places[1]["distanceKm"].get<double>(), places[2]["distanceKm"].get<double>());
  // Across the date line and near a pole the nearest is still found.
  ToolRun far = Xel({"--json", "near", "-89", "179.9"});
  ASSERT_EQ(far.status, 0) << far.err;
  EXPECT_EQ(nlohmann::json::parse(far.out)["places"].size(), 5u);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"near", "91", "0"}, {"near", "0", "181"}, {"near", "north", "0"}, {"near", "0"},
           {"near", "0", "0", "--limit", "0"}}) {
    EXPECT_EQ(Xel(bad).status, 2) << bad[1];
  }
}

TEST_F(CliTest, ListingsAndSoundex) {
  ToolRun countries = Xel({"--json", "countries"});
  ASSERT_EQ(countries.status, 0) << countries.err;
  auto doc = nlohmann::json::parse(countries.out);
  EXPECT_EQ(doc["countries"].size(), 8u);
  EXPECT_EQ(doc["countries"][5]["name"], "Mexico");
  EXPECT_EQ(doc["alternates"][0]["country"], 5);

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
  EXPECT_EQ(doc["truncated"], true);
  EXPECT_NE(Xel({"cities", "IL", "--limit", "2"}).out.find("2 of 6 shown; --limit 6"), std::string::npos);
  EXPECT_EQ(Xel({"cities", "IL"}).out.find(" shown"), std::string::npos);

  // The zone table is the library's own: no data set needed.
  ToolRun zones = Xel({"--json", "zones"}, false);
  ASSERT_EQ(zones.status, 0) << zones.err;
  auto zoneList = nlohmann::json::parse(zones.out)["zones"];
  EXPECT_EQ(zoneList.size(), 47u);
  EXPECT_NE(Xel({"zones"}, false).out.find("UTC-05:00"), std::string::npos);

  ToolRun sx = Xel({"--json", "soundex", "Springfeld | IL"});
  ASSERT_EQ(sx.status, 0) << sx.err;
  doc = nlohmann::json::parse(sx.out);
  ASSERT_EQ(doc["matches"].size(), 2u);
  EXPECT_EQ(doc["matches"][0]["city"], "Springfield");
  ToolRun comma = Xel({"soundex", "Springfeld, IL"});
  EXPECT_EQ(comma.status, 2);
  EXPECT_NE(comma.err.find("\"Springfeld | IL\""), std::string::npos) << comma.err;

  EXPECT_EQ(Xel({"counties", "Atlantis"}).status, 1);

  // An empty listing says so, with exit status 1.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"counties", "DC"}, {"personal", "list"}, {"soundex", "Xyzzy | IL"}}) {
    ToolRun empty = Xel(args);
    EXPECT_EQ(empty.status, 1) << args[0];
    EXPECT_TRUE(empty.out.empty()) << empty.out;
    EXPECT_NE(empty.err.find("no "), std::string::npos) << args[0] << ": " << empty.err;
  }
}

// A listing cut by a default limit says how to see the rest; one the user
// limited, or one that is whole, does not.
TEST_F(CliTest, ListingsCutByADefaultLimitSaySo) {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  for (xelw::Country& c : set.countries) {
    if (c.abbrev != "IL") continue;
    for (const char* name : {"Springdale", "Springville", "Springtown", "Springhill", "Springwood"}) {
      c.cities.push_back(xeltest::MakeCity(name, 2, 0, 143000, 322000, 50, 5400));
    }
  }
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set, data_));
  struct Case {
    std::vector<std::string> args;
    const char* note;  // on standard error, or nullptr for none
  } cases[] = {{{"near", "39.8", "-89.6"}, "xelatlas: the 5 nearest of "},
               {{"near", "39.8", "-89.6", "--limit", "3"}, nullptr},
               {{"near", "39.8", "-89.6", "--limit", "1000"}, nullptr},
               // No name within two edits: what sounds alike is offered.
               {{"find", "Sprnaaaaa, IL"}, "; \xE2\x80\xA6 (xelatlas soundex \"Sprnaaaaa | IL\" lists more)"},
               {{"find", "Sprnaaaaa, MO"}, nullptr}};
  for (const Case& c : cases) {
    ToolRun r = Xel(c.args);
    SCOPED_TRACE(c.args[0] + " " + c.args[1] + " " + c.args.back());
    if (c.note != nullptr) {
      EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find("nearest of"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("lists more"), std::string::npos) << r.err;
    }
  }
  auto cut = nlohmann::json::parse(Xel({"--json", "near", "39.8", "-89.6"}).out);
  EXPECT_EQ(cut["limit"], 5);
  EXPECT_EQ(cut["truncated"], true);
  EXPECT_EQ(cut["places"].size(), 5u);
  auto whole = nlohmann::json::parse(Xel({"--json", "near", "39.8", "-89.6", "--limit", "1000"}).out);
  EXPECT_EQ(whole["truncated"], false);
  EXPECT_LT(whole["places"].size(), 1000u);
}

TEST_F(CliTest, PersonalAtlasAddListDelete) {
  ToolRun add = Xel({"personal", "add", "Grandma's farm", "--like", "Urbana, Champaign, IL"});
  ASSERT_EQ(add.status, 0) << add.err;
  ToolRun add2 = Xel({"personal", "add", "Cabin", "--lat", "45.5", "--lon", "-84.25", "--zone", "-05:00", "--code", "50"});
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

  // A personal folder that does not exist yet is made by the first add only.
  const std::string fresh = personal_.file("new/atlas");
  EXPECT_NE(Xel({"--data", data_.path(), "--personal", fresh, "personal", "list"}, false).status, 0);
  EXPECT_FALSE(std::filesystem::exists(fresh));
  ToolRun first = Xel({"--data", data_.path(), "--personal", fresh, "personal", "add", "Cabin", "--like", "Urbana, Champaign, IL"}, false);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(Xel({"--data", data_.path(), "--personal", fresh, "find", "Cabin"}, false).status, 0);
  // A text without a country names a place of the personal atlas first,
  // then of the world, whichever subcommand read it; soundex keeps to the
  // personal atlas and says so.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"find", "Chicago"}, {"time", "Chicago", "2000-01-01"}, {"changes", "Chicago"}}) {
    ToolRun found = Xel(args);
    EXPECT_EQ(found.status, 0) << args[0] << ": " << found.err;
  }
  EXPECT_NE(Xel({"find", "Chicago"}).out.find("Chicago, Cook, Illinois"), std::string::npos);
  ToolRun heard = Xel({"soundex", "Chicag"});
  EXPECT_EQ(heard.status, 1);
  EXPECT_NE(heard.err.find("only the personal atlas was searched"), std::string::npos) << heard.err;
  EXPECT_EQ(Xel({"find", "Cabin"}).out.find("Cook"), std::string::npos);  // the personal place, not the world's
  xeltest::WriteFileBytes(scratch_.file("personal.csv"), "place,datetime\nChicago,2000-01-01 12:00\n");
  EXPECT_NE(Xel({"batch", scratch_.file("personal.csv")}).out.find(",Chicago,Cook,Illinois,"), std::string::npos);
  ToolRun byIndex = Xel({"personal", "delete", "--index", "1"});
  ASSERT_EQ(byIndex.status, 0) << byIndex.err;
  EXPECT_NE(byIndex.out.find("deleted #1 \"Grandma's farm\""), std::string::npos) << byIndex.out;
  EXPECT_EQ(Xel({"personal", "delete", "cabin"}).status, 0);
  EXPECT_EQ(Xel({"personal", "delete", "cabin"}).status, 1);
  EXPECT_EQ(Xel({"personal", "add", "X", "--lat", "91", "--lon", "0", "--zone", "UTC", "--code", "0"}).status, 2);

  // Zones count east positive, as the zones listing prints them: +05:00 at
  // 84 degrees west is refused unless forced; a bare number is ambiguous.
  struct Case {
    std::vector<std::string> zone;
    int status;
  } cases[] = {{{"--zone", "UTC-05:00"}, 0},       {{"--zone", "US Eastern (+5)"}, 0},
               {{"--zone", "+05:00"}, 2},          {{"--zone", "+05:00", "--force"}, 0},
               {{"--zone", "5"}, 2},               {{"--zone", "Mars/Olympus"}, 2}};
  for (const Case& c : cases) {
    std::vector<std::string> args = {"personal", "add", "Hut", "--lat", "45.5", "--lon", "-84.25", "--code", "50"};
    args.insert(args.end(), c.zone.begin(), c.zone.end());
    ToolRun r = Xel(args);
    EXPECT_EQ(r.status, c.status) << c.zone[1] << ": " << r.err;
    if (r.status == 0) {
      EXPECT_EQ(Xel({"personal", "delete", "Hut"}).status, 0);
    }
  }
  ToolRun wrong = Xel({"personal", "add", "Hut", "--lat", "45.5", "--lon", "-84.25", "--zone", "+05:00", "--code", "50"});
  EXPECT_NE(wrong.err.find("--force"), std::string::npos) << wrong.err;
}

TEST_F(CliTest, BatchConvertsCsvAndKeepsGoingPastBadRows) {
  xeltest::WriteFileBytes(scratch_.file("in.csv"),
                          "id,place,datetime,note\r\n"
                          "1,\"Chicago, Cook, IL\",1918-07-01 12:00,\"said \"\"hi\"\"\"\r\n"
                          "\r\n"
                          "2,\"Springfield, Sangamon, IL\",1900-01-01T08:30,\"two\nlines\"\n"
                          "3,\"Gotham, IL\",1900-01-01 08:30,\n"
                          "4,\"Chicago, Cook, IL\",1918-02-30 12:00,\n"
                          "5,,1918-07-01 12:00,\n"
                          "6,\"Paris, F\",1880-06-01,\n"
                          "7,\"Chicago, Cook, IL\",1918-07-01 12:00,\"unclosed\n");
  ToolRun r = Xel({"batch", scratch_.file("in.csv")});
  EXPECT_EQ(r.status, 1) << r.err;
  std::string expected =
      "id,place,datetime,note,found_city,found_county,found_country,found_latitude,found_longitude,clock,"
      "abbreviation,utc_offset,utc,occurred,reading,earlier_utc_offset,earlier_utc,later_utc_offset,later_utc,"
      "error,written_then,date_warning,certainty,certainty_reason,place_reading\n"
      "1,\"Chicago, Cook, IL\",1918-07-01 12:00,\"said \"\"hi\"\"\",Chicago,Cook,Illinois,41.85000,-87.51667,"
      "daylight time,CDT,UTC-05:00,1918-07-01T17:00:00Z,once,,,,,,,,,recorded,,\n"
      "2,\"Springfield, Sangamon, IL\",1900-01-01T08:30,\"two\nlines\",Springfield,Sangamon,Illinois,39.96667,"
      "-89.48333,standard time,CST,UTC-06:00,1900-01-01T14:30:00Z,once,,,,,,,,,recorded,,\n"
      "3,\"Gotham, IL\",1900-01-01 08:30,,,,,,,,,,,,,,,,,\"no place named \"\"Gotham\"\" in Illinois (IL): \"\"Gotham, IL\"\"\",,,,,\n"
      "4,\"Chicago, Cook, IL\",1918-02-30 12:00,,Chicago,Cook,Illinois,41.85000,-87.51667,,,,,,,,,,,"
      "\"no such date: \"\"1918-02-30 12:00\"\"\",,,,,\n"
      "5,,1918-07-01 12:00,,,,,,,,,,,,,,,,,no place and no coordinates,,,,,\n"
      "6,\"Paris, F\",1880-06-01,,Paris,,France,49.03333,2.35000,local mean time,LMT,UTC+00:09:24,,,,,,,,,,,recorded,,\n"
      "7,\"Chicago, Cook, IL\",1918-07-01 12:00,\"unclosed\n\",,,,,,,,,,,,,,,,line 10: quoted field not closed,,,,,\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_NE(r.err.find("7 rows, 3 answered, 1 not found, 3 bad (1 blank lines skipped)"), std::string::npos)
      << r.err;

  // TSV from standard input, coordinates instead of a place, date and time apart.
  xeltest::WriteFileBytes(scratch_.file("in.tsv"),
                          "latitude\tlongitude\tdate\ttime\n41.86\t-87.5\t1918-07-01\t12:00\n");
  ToolRun tsv = Xel({"batch", "-", "<", scratch_.file("in.tsv")}, true, true);
  ASSERT_EQ(tsv.status, 0) << tsv.err;
  EXPECT_NE(tsv.out.find("41.86\t-87.5\t1918-07-01\t12:00\tChicago\tCook\tIllinois\t"), std::string::npos) << tsv.out;
  EXPECT_NE(tsv.out.find("\tUTC-05:00\t1918-07-01T17:00:00Z\tonce\t\t\t\t\t\t\t\t\trecorded\t\t\n"), std::string::npos)
      << tsv.out;

  // JSON Lines: other keys kept, a line that is no object reported.
  xeltest::WriteFileBytes(scratch_.file("in.jsonl"),
                          "{\"id\": 9, \"place\": \"Toronto, Ontario, CDN\", \"datetime\": \"1950-01-01 00:00\"}\n"
                          "[1, 2]\n");
  ToolRun jl = Xel({"batch", scratch_.file("in.jsonl")});
  EXPECT_EQ(jl.status, 1);
  std::size_t eol = jl.out.find('\n');
  ASSERT_NE(eol, std::string::npos) << jl.out;
  auto first = nlohmann::json::parse(jl.out.substr(0, eol));
  EXPECT_EQ(first["id"], 9);
  EXPECT_EQ(first["found_city"], "Toronto");
  EXPECT_EQ(first["utc"], "1950-01-01T05:00:00Z");
  EXPECT_TRUE(first["error"].is_null());
  EXPECT_EQ(nlohmann::json::parse(jl.out.substr(eol + 1))["error"], "line 2: not a JSON object");

  // The input as a whole unusable: exit status 2.
  xeltest::WriteFileBytes(scratch_.file("nocols.csv"), "name,when\nx,y\n");
  EXPECT_EQ(Xel({"batch", scratch_.file("nocols.csv")}).status, 2);
  EXPECT_EQ(Xel({"batch", scratch_.file("missing.csv")}).status, 2);
  EXPECT_EQ(Xel({"batch", scratch_.file("in.csv"), "--format", "xml"}).status, 2);
}

// The found position of a batch row is written as printf's "%.5f" of its
// degrees: places of a set of their own at positions whose last digit
// rounds up, rounds down or is exact, either side of zero and at the ends
// of the ranges (seconds of arc, north and east positive).
TEST_F(CliTest, BatchWritesFoundPositionsAsPrintfRoundsThem) {
  const std::pair<int, int> positions[] = {
      {0, 0},           {1, -1},          {2, -2},      {7, -7},        {18, -18},        {45, -45},
      {-1799, 1801},    {3599, -3601},    {35999, 647999}, {323999, -647999}, {-324000, 648000}, {-323999, -648000},
      {150060, -161280}, {-1, 1}};
  std::vector<xelw::City> cities;
  for (std::size_t i = 0; i < std::size(positions); ++i) {
    // The writer takes longitudes west positive.
    cities.push_back(xeltest::MakeCity("P" + std::to_string(i), 0, 0, positions[i].first, -positions[i].second, 51, 0));
  }
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  set.countries.push_back(xeltest::MakeCountry("Grid", "GRD", xelw::Source::International, {}, cities));
  xeltest::TempDir data;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(set, data));
  std::string input = "place,datetime\n";
  for (std::size_t i = 0; i < std::size(positions); ++i) input += "\"P" + std::to_string(i) + ", GRD\",2000-01-01 12:00\n";
  xeltest::WriteFileBytes(scratch_.file("grid.csv"), input);
  ToolRun r = Xel({"--data", data.path(), "--personal", personal_.path(), "batch", scratch_.file("grid.csv")}, false);
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::getline(lines, line);  // header
  for (const auto& [latitude, longitude] : positions) {
    ASSERT_TRUE(std::getline(lines, line));
    char expected[64];
    std::snprintf(expected, sizeof expected, ",%.5f,%.5f,", latitude / 3600.0, longitude / 3600.0);
    EXPECT_NE(line.find(expected), std::string::npos) << latitude << " " << longitude << ": " << line;
  }
}

// A batch row at a local time that occurred twice or never carries both
// readings, as time does; --later takes the later one.
TEST_F(CliTest, BatchGivesBothReadingsOfARepeatedOrSkippedHour) {
  struct Case {
    const char* datetime;
    const char* occurred;
    const char* reading;  // the library's rule
    const char* earlierOffset;
    const char* earlierUtc;
    const char* laterOffset;
    const char* laterUtc;
  } cases[] = {
      {"1918-10-27 01:30", "twice", "earlier", "UTC-05:00", "1918-10-27T06:30:00Z", "UTC-06:00", "1918-10-27T07:30:00Z"},
      {"1918-03-31 02:30", "never", "later", "UTC-06:00", "1918-03-31T08:30:00Z", "UTC-05:00", "1918-03-31T07:30:00Z"},
      {"1918-10-27 03:00", "once", nullptr, nullptr, nullptr, nullptr, nullptr}};
  std::string input;
  for (const Case& c : cases) {
    input += std::string("{\"place\": \"Chicago, Cook, IL\", \"datetime\": \"") + c.datetime + "\"}\n";
  }
  xeltest::WriteFileBytes(scratch_.file("hours.jsonl"), input);
  for (bool later : {false, true}) {
    std::vector<std::string> args = {"batch", scratch_.file("hours.jsonl")};
    if (later) args.push_back("--later");
    ToolRun r = Xel(args);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.datetime) + (later ? " --later" : ""));
      std::string line;
      ASSERT_TRUE(std::getline(lines, line));
      auto row = nlohmann::json::parse(line);
      EXPECT_EQ(row["occurred"], c.occurred);
      auto text = [](const char* s) { return s != nullptr ? nlohmann::json(s) : nlohmann::json(nullptr); };
      EXPECT_EQ(row["earlier_utc_offset"], text(c.earlierOffset));
      EXPECT_EQ(row["earlier_utc"], text(c.earlierUtc));
      EXPECT_EQ(row["later_utc_offset"], text(c.laterOffset));
      EXPECT_EQ(row["later_utc"], text(c.laterUtc));
      if (c.reading == nullptr) {
        EXPECT_TRUE(row["reading"].is_null());
        continue;
      }
      const bool takesLater = later || std::string(c.reading) == "later";
      EXPECT_EQ(row["reading"], takesLater ? "later" : "earlier");
      EXPECT_EQ(row["utc"], takesLater ? c.laterUtc : c.earlierUtc);
      EXPECT_EQ(row["utc_offset"], takesLater ? c.laterOffset : c.earlierOffset);
      EXPECT_EQ(row["abbreviation"], row["utc_offset"] == "UTC-05:00" ? "CDT" : "CST");
    }
  }
}

// On a terminal, a batch read from a file shows its progress on standard
// error (util-linux's `script` gives the tool a terminal); from standard
// input, or off a terminal, it does not.
TEST_F(CliTest, BatchShowsProgressOnATerminalOnly) {
  std::string rows = "place,datetime\n";
  for (int i = 0; i < 5000; ++i) rows += "\"Chicago, Cook, IL\",1950-01-01 12:00\n";
  xeltest::WriteFileBytes(scratch_.file("rows.csv"), rows);
  std::string tool = Quote(tool_) + " --data " + Quote(data_.path()) + " --personal " + Quote(personal_.path());
  auto onTerminal = [&](const std::string& args) {
    std::string inner = tool + " batch " + args + " >/dev/null";
    std::string cmd = "script -qec " + Quote(inner) + " /dev/null >" + Quote(scratch_.file("tty")) + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    return xeltest::ReadFileBytes(scratch_.file("tty"));
  };
  std::string shown = onTerminal(Quote(scratch_.file("rows.csv")));
  EXPECT_NE(shown.find("\r[#"), std::string::npos) << shown;
  EXPECT_NE(shown.find("5000 rows, 5000 answered"), std::string::npos) << shown;
  std::string piped = onTerminal("- <" + Quote(scratch_.file("rows.csv")));
  EXPECT_EQ(piped.find("\r["), std::string::npos) << piped;
  EXPECT_NE(piped.find("5000 rows, 5000 answered"), std::string::npos) << piped;
  ToolRun plain = Xel({"batch", scratch_.file("rows.csv")});
  EXPECT_EQ(plain.err.find('['), std::string::npos) << plain.err;
}

// Many rows agree with the library asked directly, one call per row.
TEST_F(CliTest, BatchOfManyRowsAgreesWithTheLibrary) {
  const char* const places[] = {"Chicago, Cook, IL", "Springfield, Clark, IL", "Marshall, IL", "Toronto, CDN",
                                "Kansas City, MO",   "Paris, F",               "Gotham, IL",   "Guadalajara, MEX"};
  std::mt19937 random(22);
  std::string input = "place\tdatetime\n";
  struct Row {
    int place, year, month, day, hour, minute;
  };
  std::vector<Row> rows;
  for (int i = 0; i < 100000; ++i) {
    Row r{static_cast<int>(random() % 8), 1870 + static_cast<int>(random() % 120), 1 + static_cast<int>(random() % 12),
          1 + static_cast<int>(random() % 28), static_cast<int>(random() % 24), static_cast<int>(random() % 60)};
    rows.push_back(r);
    char line[96];
    std::snprintf(line, sizeof line, "%s\t%04d-%02d-%02d %02d:%02d\n", places[r.place], r.year, r.month, r.day, r.hour,
                  r.minute);
    input += line;
  }
  xeltest::WriteFileBytes(scratch_.file("many.tsv"), input);
  ToolRun out = Xel({"batch", scratch_.file("many.tsv")});
  EXPECT_EQ(out.status, 1) << out.err;  // the Gotham rows

  ASSERT_GT(SetPathsA(data_.dir().c_str(), personal_.dir().c_str()), 0);
  std::istringstream lines(out.out);
  std::string line;
  std::getline(lines, line);  // header
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << i;
    std::vector<std::string> f;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
      f.push_back(line.substr(start, tab - start));
    }
    f.push_back(line.substr(start));
    ASSERT_EQ(f.size(), 23u) << line;
    const Row& r = rows[i];
    char city[64], county[64], country[64];
    int fields[6];
    if (FindCityA(places[r.place], city, county, country, fields) < 0) {
      EXPECT_FALSE(f[17].empty()) << line;
      continue;
    }
    short zone = 0, clock = 0, marker = 0;
    char abbr[8];
    ASSERT_EQ(XELtimechangelookupA(r.month, r.day, r.year, r.hour, r.minute, fields[4], fields[3], &zone, &clock,
                                   &marker, abbr),
              0);
    std::string a = abbr;
    while (!a.empty() && a.back() == ' ') a.pop_back();
    ASSERT_EQ(f[2], city) << line;
    ASSERT_EQ(f[22], "") << line;  // every place of the list is read surely
    ASSERT_EQ(f[8], a) << line;
    // The offset in force: the sun's at the longitude under local mean
    // time, the zone's plus the clock's advance otherwise.
    int offset = clock == 4 ? static_cast<int>(std::lround(-fields[2] / 15.0))
                            : -zone * 4 + (clock == 1 || clock == 2 ? 3600 : clock == 3 ? 7200 : 0);
    int h = std::abs(offset) / 3600, m = std::abs(offset) / 60 % 60, s = std::abs(offset) % 60;
    char text[32];
    std::snprintf(text, sizeof text, s ? "UTC%c%02d:%02d:%02d" : "UTC%c%02d:%02d", offset < 0 ? '-' : '+', h, m, s);
    ASSERT_EQ(f[9], text) << line;
    std::tm tm{};
    tm.tm_year = r.year - 1900;
    tm.tm_mon = r.month - 1;
    tm.tm_mday = r.day;
    tm.tm_hour = r.hour;
    tm.tm_min = r.minute;
    std::time_t utc = timegm(&tm) - offset;
    char iso[32];
    std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%SZ", gmtime_r(&utc, &tm));
    ASSERT_EQ(f[10], iso) << line;
    ASSERT_TRUE(f[17].empty()) << line;
    ASSERT_EQ(f[20], "recorded") << line;  // the set has no certainty rules
  }
  EXPECT_FALSE(std::getline(lines, line)) << "more rows out than in";
}

TEST_F(CliTest, HelpExplainsEverySubcommandWithoutADataSet) {
  ToolRun all = Xel({"--help"}, false);
  ASSERT_EQ(all.status, 0);
  for (const char* sub : {"find", "time", "changes", "batch", "near", "soundex", "countries", "counties", "cities",
                          "zones", "personal", "info"}) {
    EXPECT_NE(all.out.find(sub), std::string::npos) << sub;
    ToolRun page = Xel({sub, "--help"}, false);
    EXPECT_EQ(page.status, 0) << sub;
    EXPECT_NE(page.out.find(std::string("Usage: xelatlas ") + sub), std::string::npos) << sub;
    EXPECT_NE(page.out.find(std::string("e.g. xelatlas ") + sub), std::string::npos) << sub;
  }
  // Every option of a page comes with an example that uses it.
  ToolRun changes = Xel({"changes", "--help"}, false);
  for (const char* example : {"e.g. xelatlas changes \"Paris, FRA\" --until 1950",
                              "e.g. xelatlas changes \"Chicago, IL\" --until 1920 --utc",
                              "e.g. xelatlas changes \"Chicago, IL\" --until 1950 --svg chicago.svg"}) {
    EXPECT_NE(changes.out.find(example), std::string::npos) << example;
  }
  EXPECT_EQ(Xel({"frobnicate", "--help"}, false).status, 2);

  // The man page is generated from the same help: every subcommand's page.
  std::string man = xeltest::ReadFileBytes(std::string(XELATLAS_BINARY_DIR) + "/tools/cli/xelatlas.1");
  ASSERT_FALSE(man.empty()) << "no man page built (help2man missing?)";
  for (const char* sub : {"find", "time", "changes", "batch", "near", "soundex", "countries", "counties", "cities",
                          "zones", "personal", "info"}) {
    EXPECT_NE(man.find(std::string(".SS ") + sub + "\n.nf\nUsage: xelatlas " + sub), std::string::npos) << sub;
  }
  EXPECT_NE(man.find("[--svg FILE]"), std::string::npos);
}

TEST_F(CliTest, BadInvocationsAreUsageErrors) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"frobnicate"}, {"find"}, {"--bogus", "zones"}, {"cities", "IL", "--limit", "many"}, {}}) {
    ToolRun r = Xel(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
  }
  xeltest::TempDir empty;
  ToolRun r = Xel({"--data", empty.path(), "countries"}, false);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no data set"), std::string::npos) << r.err;

  // Text the library refuses (not UTF-8: Latin-1 from an old terminal; or
  // longer than the call takes) is a usage error naming the text, with
  // --json a JSON object too.
  const std::string latin1 = "Z\xFCrich";
  const std::string longName(300, 'a');
  struct Case {
    std::vector<std::string> args;
    const char* words;
  } cases[] = {{{"find", latin1 + ", IL"}, "the place text is not valid UTF-8"},
               {{"time", latin1 + ", IL", "2000-01-01"}, "the place text is not valid UTF-8"},
               {{"counties", latin1}, "the country name is not valid UTF-8"},
               {{"cities", longName}, "the country name is too long (at most 63 characters)"},
               {{"soundex", latin1 + " | IL"}, "the soundex text is not valid UTF-8"},
               {{"soundex", longName + " | IL"}, "the soundex text is too long (at most 103 characters)"},
               {{"personal", "add", latin1, "--like", "Chicago, IL"}, "the personal place's name is not valid UTF-8"},
               {{"personal", "add", longName, "--like", "Chicago, IL"}, "name is too long (at most 60 characters)"},
               {{"personal", "delete", latin1}, "the personal place's name is not valid UTF-8"},
               {{"--data", "/" + longName, "info"}, "the data folder's path is too long (at most 242 bytes)"}};
  for (const Case& c : cases) {
    ToolRun bad = Xel(c.args);
    EXPECT_EQ(bad.status, 2) << c.words;
    EXPECT_NE(bad.err.find(c.words), std::string::npos) << bad.err;
    std::vector<std::string> json = c.args;
    json.insert(json.begin(), "--json");
    auto doc = nlohmann::json::parse(Xel(json).out);
    EXPECT_EQ(doc["status"], 2) << c.words;
  }
  // A message quoting bytes that are not UTF-8 is still a JSON document.
  ToolRun option = Xel({"--json", "--" + latin1, "zones"});
  EXPECT_EQ(option.status, 2);
  EXPECT_EQ(nlohmann::json::parse(option.out)["kind"], "usage") << option.out;
  // In a batch such a row is one bad row; the run goes on.
  xeltest::WriteFileBytes(scratch_.file("latin1.csv"),
                          "place,datetime\n\"" + latin1 + ", IL\",2000-01-01 12:00\n\"Chicago, IL\",2000-01-01 12:00\n");
  ToolRun batch = Xel({"batch", scratch_.file("latin1.csv")});
  EXPECT_EQ(batch.status, 1);
  EXPECT_NE(batch.out.find("the place text is not valid UTF-8"), std::string::npos) << batch.out;
  EXPECT_NE(batch.err.find("2 rows, 1 answered, 0 not found, 1 bad"), std::string::npos) << batch.err;
}

}  // namespace
