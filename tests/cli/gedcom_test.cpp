// xelatlas gedcom, run as a process: GEDCOM files of tests/cli/gedcom/ on a
// writer-made data set (SmallUsAndWorld), so every coordinate is known, and
// a few real places on the bundled open-data set.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/delimited_reader.h"
#include "support/fixtures.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

using xeltest::Quote;
using xeltest::ToolRun;

std::string Source(const std::string& name) {
  return xeltest::ReadFileBytes(std::string(XELATLAS_SOURCE_DIR) + "/tests/cli/gedcom/" + name);
}

std::string Replace(std::string s, const std::string& from, const std::string& to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
    s.replace(at, from.size(), to);
  }
  return s;
}

// LF-ended UTF-8 text with other line ends, and as UTF-16 with a byte-order mark.
std::string WithLineEnds(const std::string& text, const std::string& end) { return Replace(text, "\n", end); }

std::string Utf16(const std::string& utf8, bool littleEndian) {
  std::string out = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = c;
    std::size_t n = 1;
    if (c >= 0xE0) {
      cp = ((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
      n = 3;
    } else if (c >= 0xC0) {
      cp = ((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
      n = 2;
    }
    const char lo = static_cast<char>(cp & 0xFF), hi = static_cast<char>(cp >> 8);
    out += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    i += n;
  }
  return out;
}

class GedcomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(XELATLAS_BINARY_DIR) + "/tools/cli/xelatlas";
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), data_));
  }

  ToolRun Xel(const std::vector<std::string>& args) {
    std::string cmd = "HOME=" + Quote(home_.path()) + " XDG_DATA_HOME= XELATLAS_DATA= " + Quote(tool_) +
                      " --data " + Quote(data_.path()) + " --personal " + Quote(personal_.path());
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " </dev/null >" + Quote(scratch_.file("out")) + " 2>" + Quote(scratch_.file("err"));
    const int raw = std::system(cmd.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, xeltest::ReadFileBytes(scratch_.file("out")),
                   xeltest::ReadFileBytes(scratch_.file("err"))};
  }

  // Writes `bytes` as work/NAME and runs gedcom on it with -o work/out.ged.
  ToolRun Convert(const std::string& name, const std::string& bytes, std::vector<std::string> extra = {}) {
    xeltest::WriteFileBytes(work_.file(name), bytes);
    std::remove(work_.file("out.ged").c_str());
    std::vector<std::string> args = {"gedcom", work_.file(name), "-o", work_.file("out.ged")};
    args.insert(args.end(), extra.begin(), extra.end());
    return Xel(args);
  }

  std::string tool_;
  xeltest::TempDir data_, personal_, home_, scratch_, work_;
};

// Every line kept byte for byte, a MAP after each found PLAC's last
// substructure, in the file's own encoding and line ends.
TEST_F(GedcomTest, RoundTripsKeepEveryLineAndAddMapWhereItBelongs) {
  struct Case {
    const char* what;
    std::string input, expected;
    int status;
  };
  const std::string v551 = Source("family_551.ged"), v551Out = Source("family_551.expected.ged");
  const std::string v70 = Source("family_70.ged"), v70Out = Source("family_70.expected.ged");
  const std::string unicode = Replace(v551, "1 CHAR UTF-8", "1 CHAR UNICODE");
  const std::string unicodeOut = Replace(v551Out, "1 CHAR UTF-8", "1 CHAR UNICODE");
  const Case cases[] = {
      {"5.5.1, UTF-8, LF", v551, v551Out, 1},
      {"5.5.1, UTF-8, CR LF", WithLineEnds(v551, "\r\n"), WithLineEnds(v551Out, "\r\n"), 1},
      {"5.5.1, UTF-8, CR", WithLineEnds(v551, "\r"), WithLineEnds(v551Out, "\r"), 1},
      {"5.5.1, UTF-16 LE, CR LF", Utf16(WithLineEnds(unicode, "\r\n"), true),
       Utf16(WithLineEnds(unicodeOut, "\r\n"), true), 1},
      {"5.5.1, UTF-16 BE, LF", Utf16(unicode, false), Utf16(unicodeOut, false), 1},
      {"7.0, UTF-8", v70, v70Out, 0},
      {"7.0, UTF-8 with byte-order mark, CR LF", "\xEF\xBB\xBF" + WithLineEnds(v70, "\r\n"),
       "\xEF\xBB\xBF" + WithLineEnds(v70Out, "\r\n"), 0},
      {"a file that ends in its PLAC, without a line end",
       "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 BIRT\n2 PLAC Nice, France",
       "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 BIRT\n2 PLAC Nice, France\n3 MAP\n4 LATI N43.6167\n4 LONG E7.2667", 0},
  };
  for (const Case& c : cases) {
    const ToolRun r = Convert("in.ged", c.input);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    const std::string written = xeltest::ReadFileBytes(work_.file("out.ged"));
    EXPECT_EQ(written, c.expected) << c.what;
    EXPECT_EQ(xeltest::ReadFileBytes(work_.file("in.ged")), c.input) << c.what << ": the input was changed";
  }
}

TEST_F(GedcomTest, ReportListsEachPlaceOnceWithReadingCandidatesAndCheck) {
  const ToolRun r = Convert("family.ged", Source("family_551.ged"), {"--json"});
  ASSERT_EQ(r.status, 1) << r.err;  // Gotham is not in the atlas
  const nlohmann::json doc = nlohmann::json::parse(r.out);
  EXPECT_EQ(doc["version"], "5.5.1");
  EXPECT_EQ(doc["placeForm"], "City, County, State, Country");
  std::map<std::string, nlohmann::json> rows;
  for (const auto& row : doc["places"]) rows[row["place"].get<std::string>()] = row;
  ASSERT_EQ(rows.size(), 7u) << r.out;

  const nlohmann::json& chicago = rows["Chicago, Cook, Illinois, USA"];
  EXPECT_EQ(chicago["occurrences"], 2);
  EXPECT_EQ(chicago["map_added"], 2);
  EXPECT_EQ(chicago["city"], "Chicago");
  EXPECT_EQ(chicago["latitude"], "N41.8500");
  EXPECT_EQ(chicago["longitude"], "W87.5167");
  EXPECT_EQ(chicago["form"], "City, County, State, Country");
  EXPECT_NE(chicago["reading"].get<std::string>().find("Chicago"), std::string::npos);
  EXPECT_EQ(chicago["sureness"], "sure");
  // The CONC-joined text, read as one, with the other Springfield as a candidate.
  const nlohmann::json& springfield = rows["Springfield, Sangamon, Illinois, USA"];
  EXPECT_EQ(springfield["county"], "Sangamon");
  EXPECT_NE(springfield["alternatives"].get<std::string>().find("Springfield, Clark, IL"), std::string::npos);
  // The PLAC's own form drops the street.
  const nlohmann::json& census = rows["12 Main Street, Champaign, Champaign, Illinois, USA"];
  EXPECT_EQ(census["form"], "Street, City, County, State, Country");
  EXPECT_NE(census["read_as"].get<std::string>().find("\"12 Main Street\" left out (the form calls it Street)"),
            std::string::npos)
      << census["read_as"];
  EXPECT_NE(census["form_note"].get<std::string>().find("\"12 Main Street\" left out"), std::string::npos);
  EXPECT_EQ(census["city"], "Champaign");
  // A form that does not fit the text is not applied.
  EXPECT_NE(rows["Montréal, Quebec, Canada"]["form_note"].get<std::string>().find("not applied"), std::string::npos);
  EXPECT_EQ(rows["Montréal, Quebec, Canada"]["city"], "Montréal");
  // Not found: why, and no MAP.
  const nlohmann::json& gotham = rows["Gotham, Cook, Illinois, USA"];
  EXPECT_NE(gotham["error"].get<std::string>().find("\"Gotham\""), std::string::npos);
  EXPECT_EQ(gotham["map_added"], 0);
  EXPECT_EQ(gotham["city"], "");
  EXPECT_EQ(gotham["sureness"], "");
  // Existing coordinates: checked against the atlas, never changed.
  const nlohmann::json& paris = rows["Paris, , , France"];
  EXPECT_EQ(paris["with_map"], 1);
  EXPECT_EQ(paris["map_added"], 0);
  EXPECT_EQ(paris["existing_map"], "N49.0400 E2.3600");
  EXPECT_EQ(paris["check"].get<std::string>().rfind("agrees", 0), 0u) << paris;
  const nlohmann::json& lyon = rows["Lyon, , , France"];
  EXPECT_EQ(lyon["check"].get<std::string>().rfind("flagged", 0), 0u) << lyon;
  EXPECT_GT(std::stod(lyon["distance_km"].get<std::string>()), 300.0);  // Paris's position under Lyon
  EXPECT_EQ(lyon["map_added"], 0);

  EXPECT_NE(r.err.find("7 places (8 PLAC lines), 6 found, 1 not found, 5 MAP added, 1 flagged"), std::string::npos)
      << r.err;
}

TEST_F(GedcomTest, ReportFileIsCsvWithOneRowPerPlace) {
  xeltest::WriteFileBytes(work_.file("family.ged"), Source("family_551.ged"));
  const ToolRun r = Xel({"gedcom", work_.file("family.ged"), "--report", work_.file("places.csv")});
  ASSERT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(r.out.empty()) << r.out;
  // No -o and no --overwrite: the report alone, the file untouched.
  EXPECT_EQ(xeltest::ReadFileBytes(work_.file("family.ged")), Source("family_551.ged"));
  EXPECT_NE(r.err.find("no GEDCOM file written"), std::string::npos) << r.err;

  std::FILE* f = std::fopen(work_.file("places.csv").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  xelcli::DelimitedReader reader(f, xelcli::DelimitedReader::Dialect::kCsv);
  std::vector<std::string> header, fields;
  std::string error;
  ASSERT_TRUE(reader.Next(header, error));
  std::vector<std::vector<std::string>> rows;
  while (reader.Next(fields, error)) {
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(fields.size(), header.size());
    rows.push_back(fields);
  }
  std::fclose(f);
  ASSERT_EQ(rows.size(), 7u);
  auto column = [&header](const std::string& name) {
    return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
  };
  ASSERT_LT(column("check"), header.size());
  EXPECT_EQ(rows[0][column("place")], "Chicago, Cook, Illinois, USA");  // quoted: it holds commas
  EXPECT_EQ(rows[0][column("latitude")], "N41.8500");
  EXPECT_EQ(rows[3][column("place")], "Lyon, , , France");
  EXPECT_EQ(rows[3][column("check")].rfind("flagged", 0), 0u);
}

TEST_F(GedcomTest, Gedcom55GetsMapUnlessStrict) {
  const std::string v55 = Source("family_55.ged");
  ToolRun loose = Convert("old.ged", v55);
  EXPECT_EQ(loose.status, 0) << loose.err;
  EXPECT_EQ(xeltest::ReadFileBytes(work_.file("out.ged")), Source("family_55.expected.ged"));
  EXPECT_NE(loose.err.find("GEDCOM 5.5 file, which has no MAP"), std::string::npos) << loose.err;

  ToolRun strict = Convert("old.ged", v55, {"--strict", "--json"});
  EXPECT_EQ(strict.status, 0) << strict.err;
  EXPECT_EQ(xeltest::ReadFileBytes(work_.file("out.ged")), v55);
  const nlohmann::json doc = nlohmann::json::parse(strict.out);
  for (const auto& row : doc["places"]) {
    EXPECT_EQ(row["map_added"], 0);
    EXPECT_NE(row["check"].get<std::string>().find("--strict"), std::string::npos) << row;
  }
  EXPECT_NE(strict.err.find("0 MAP added"), std::string::npos) << strict.err;
}

TEST_F(GedcomTest, RefusesWhatItCannotRead) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* words;
  } cases[] = {
      {"ANSEL", Source("family_ansel.ged"), "ANSEL"},
      {"another character set", Replace(Source("family_551.ged"), "CHAR UTF-8", "CHAR IBMPC"), "\"IBMPC\""},
      {"no header", "0 @I1@ INDI\n1 BIRT\n2 PLAC Nice, France\n0 TRLR\n", "0 HEAD"},
  };
  for (const Case& c : cases) {
    const ToolRun r = Convert("bad.ged", c.bytes);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.err.find(c.words), std::string::npos) << c.what << ": " << r.err;
    EXPECT_FALSE(std::filesystem::exists(work_.file("out.ged"))) << c.what;
  }
  EXPECT_EQ(Xel({"gedcom", work_.file("missing.ged")}).status, 2);
}

TEST_F(GedcomTest, PlaceTextOutsideTheCharacterSetIsReportedNotGuessed) {
  // An ASCII file with a byte above 0x7F in one place, and a UTF-8 file
  // with a broken sequence in one: those places are not read, the others are.
  const std::string ascii = Replace(Source("family_55.ged"), "Urbana", "Urb\xE4na");
  const std::string utf8 = Replace(Source("family_551.ged"), "Montréal", "Montr\xE9" "al");
  for (const std::string& bytes : {ascii, utf8}) {
    const ToolRun r = Convert("in.ged", bytes, {"--json"});
    EXPECT_EQ(r.status, 1) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    int unreadable = 0;
    for (const auto& row : doc["places"]) {
      if (row["error"] == "the text is not in the file's character set") {
        ++unreadable;
        EXPECT_EQ(row["map_added"], 0);
      }
    }
    EXPECT_EQ(unreadable, 1) << r.out;
  }
}

TEST_F(GedcomTest, WritesInPlaceOnlyWithOverwrite) {
  const std::string original = Source("family_70.ged");
  const std::string path = work_.file("tree.ged");
  xeltest::WriteFileBytes(path, original);
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  xeltest::WriteFileBytes(work_.file("other.ged"), "keep");

  // -o naming the input, or another file that exists: refused, nothing changed.
  for (const std::string& out : {path, work_.file("other.ged")}) {
    const ToolRun r = Xel({"gedcom", path, "-o", out});
    EXPECT_EQ(r.status, 2) << out;
    EXPECT_NE(r.err.find("--overwrite"), std::string::npos) << r.err;
  }
  EXPECT_EQ(xeltest::ReadFileBytes(path), original);
  EXPECT_EQ(xeltest::ReadFileBytes(work_.file("other.ged")), "keep");

  const ToolRun r = Xel({"gedcom", path, "--overwrite", "--report", work_.file("report.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(xeltest::ReadFileBytes(path), Source("family_70.expected.ged"));
  // Replaced by a rename: the permissions kept, no temporary file left.
  EXPECT_EQ(std::filesystem::status(path).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(work_.path())) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"other.ged", "report.csv", "tree.ged"}));

  // A second run finds every place with its MAP and adds none.
  const ToolRun again = Xel({"gedcom", path, "--overwrite", "--json"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(xeltest::ReadFileBytes(path), Source("family_70.expected.ged"));
  EXPECT_NE(again.err.find("0 MAP added, 0 flagged"), std::string::npos) << again.err;
}

#ifdef XELATLAS_GEDCOM_BUNDLED
// A few real places on the bundled open-data set: the MAP written is within
// a few kilometres of where the place is. Built into an executable of its
// own (gedcom_bundled_test), run once the bundled set is built.
TEST(GedcomBundled, RealPlacesGetTheirCoordinates) {
  const char* data = std::getenv("XELATLAS_GEDCOM_BUNDLED_DATA");
  ASSERT_NE(data, nullptr) << "XELATLAS_GEDCOM_BUNDLED_DATA names the bundled set";
  xeltest::TempDir work;
  const std::string input = work.file("real.ged");
  xeltest::WriteFileBytes(input,
                          "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n1 CHAR UTF-8\n1 PLAC\n2 FORM City, County, State, Country\n"
                          "0 @I1@ INDI\n1 BIRT\n2 PLAC Chicago, Cook, Illinois, USA\n"
                          "1 DEAT\n2 PLAC Paris, , Île-de-France, France\n"
                          "1 BURI\n2 PLAC London, , England, United Kingdom\n0 TRLR\n");
  const std::string cmd = "HOME=" + Quote(work.path()) + " " + Quote(std::string(XELATLAS_BINARY_DIR) +
                          "/tools/cli/xelatlas") + " --data " + Quote(data) + " gedcom " + Quote(input) + " -o " +
                          Quote(work.file("out.ged")) + " >/dev/null 2>" + Quote(work.file("err"));
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << xeltest::ReadFileBytes(work.file("err"));
  const std::string out = xeltest::ReadFileBytes(work.file("out.ged"));
  struct Real {
    const char* place;
    double latitude, longitude;
  } reals[] = {{"Chicago", 41.88, -87.63}, {"Paris", 48.857, 2.352}, {"London", 51.507, -0.128}};
  for (const Real& p : reals) {
    const std::size_t at = out.find(std::string("PLAC ") + p.place);
    ASSERT_NE(at, std::string::npos) << p.place;
    const std::size_t lati = out.find("4 LATI ", at), lon = out.find("4 LONG ", at);
    ASSERT_NE(lati, std::string::npos) << p.place;
    const double la = std::stod(out.substr(lati + 8)) * (out[lati + 7] == 'S' ? -1 : 1);
    const double lo = std::stod(out.substr(lon + 8)) * (out[lon + 7] == 'W' ? -1 : 1);
    EXPECT_NEAR(la, p.latitude, 0.1) << p.place;
    EXPECT_NEAR(lo, p.longitude, 0.1) << p.place;
  }
}
#endif

}  // namespace
