// The lines of the text side tables: each line ends in LF or CRLF (a file
// may mix them), a field with a control character makes its row damaged,
// and without a readable abbreviations table the answers give the
// library's own abbreviations and say they are not IANA's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas.h"
#include "xelatlas_c.h"

namespace {

using xeltest::TempDir;

struct Tables {
  std::string zones, abbreviations, ranks, subdivisions;
};

// The small set's tables (revision 20261216): Illinois' zone, Chicago's
// abbreviations, two ranks and two subdivisions; every row ends in rowEnd,
// the header line in headerEnd.
Tables SmallTables(const std::string& headerEnd, const std::string& rowEnd) {
  Tables t;
  t.zones = "xelatlas zones 1 20261216" + headerEnd + "5400\t50\t0\tAmerica/Chicago\tAmerica/Chicago\t5" + rowEnd +
            "4500\t51\t3\tAmerica/Toronto\tAmerica/Toronto\t3" + rowEnd;
  t.abbreviations = "xelatlas abbreviations 1 20261216" + headerEnd + "America/Chicago\t0\t-21600\tCST" + rowEnd +
                    "America/Chicago\t0\t-18000\tCDT" + rowEnd;
  t.ranks = "xelatlas ranks 1 20261216" + headerEnd + "0\t1\t1\t2746388" + rowEnd + "3\t0\t1\t1762949" + rowEnd;
  t.subdivisions = "xelatlas subdivisions 1 20261216" + headerEnd + "3\t1\tON\tOntario\t1" + rowEnd +
                   "3\t2\tQC\tQuebec\t1" + rowEnd;
  return t;
}

class SideTableLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { xel::ResetZezuvState(); }
  void TearDown() override { xel::FreeZezuvData(); }

  // Writes the small set with the tables given (an empty text: no file) and loads it.
  void Load(const Tables& t) {
    std::string error;
    ASSERT_TRUE(xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), dir_.path(), &error)) << error;
    const std::pair<const char*, const std::string*> files[] = {{"xelzones.txt", &t.zones},
                                                                {"xelabbr.txt", &t.abbreviations},
                                                                {"xelrank.txt", &t.ranks},
                                                                {"xelsubd.txt", &t.subdivisions}};
    for (const auto& [name, text] : files) {
      if (!text->empty()) xeltest::WriteFileBytes(dir_.file(name), *text);
    }
    ASSERT_EQ(SetPathsA(dir_.dir().c_str(), ""), 20);
  }

  // Chicago's local time on 15 January 1990 at noon.
  static XelLocalTime ChicagoTime() {
    XelPlaceReading r{};
    r.size = sizeof r;
    EXPECT_EQ(xel_read_place("Chicago, IL", &r), 0);
    XelLocalTime t{};
    t.size = sizeof t;
    EXPECT_EQ(xel_place_time(&r.place, 1990, 1, 15, 12, 0, XEL_FOLD_LIBRARY, &t), 0);
    return t;
  }

  TempDir dir_;
};

TEST_F(SideTableLinesTest, CrlfLinesAreReadAsLfLines) {
  struct Case {
    const char* what;
    const char* headerEnd;
    const char* rowEnd;
  };
  for (const Case& c : {Case{"LF", "\n", "\n"}, Case{"CRLF", "\r\n", "\r\n"}, Case{"LF header, CRLF rows", "\n", "\r\n"},
                        Case{"CRLF header, LF rows", "\r\n", "\n"}}) {
    SCOPED_TRACE(c.what);
    xel::ResetZezuvState();
    ASSERT_NO_FATAL_FAILURE(Load(SmallTables(c.headerEnd, c.rowEnd)));
    const xel::answers::SideTableCounts counts = xel::answers::CountSideTables();
    EXPECT_EQ(counts.zones, 2);
    EXPECT_EQ(counts.abbreviations, 2);
    EXPECT_EQ(counts.ranks, 2);
    EXPECT_EQ(counts.subdivisions, 2);
    EXPECT_EQ(xel::answers::FindRank(0, 1).population, 2746388);
    const XelLocalTime t = ChicagoTime();
    EXPECT_EQ(t.ianaAbbreviations, 1);
    EXPECT_STREQ(t.ianaZone, "America/Chicago");
    // No carriage return is kept in any field.
    EXPECT_STREQ(t.readings[0].abbreviation, t.readings[0].offset == -18000 ? "CDT" : "CST");
  }
}

// A control character in a field damages its row: the row is passed over,
// the others still count.
TEST_F(SideTableLinesTest, AFieldWithAControlCharacterIsDamaged) {
  for (const std::string& control : {std::string("\x01"), std::string("\x1b[2J"), std::string("\x7f"),
                                    std::string("\xc2\x85"), std::string("\r")}) {
    SCOPED_TRACE(testing::PrintToString(control));
    xel::ResetZezuvState();
    Tables t = SmallTables("\n", "\n");
    t.abbreviations += "America/Chicago\t100\t-18000\tC" + control + "DT\n";
    t.zones.replace(t.zones.find("America/Toronto\tAmerica"), 7, "Ame" + control + "ric");
    t.subdivisions += "3\t3\tB" + control + "C\tBritish Columbia\t1\n";
    ASSERT_NO_FATAL_FAILURE(Load(t));
    const xel::answers::SideTableCounts counts = xel::answers::CountSideTables();
    EXPECT_EQ(counts.zones, 1);
    EXPECT_EQ(counts.abbreviations, 2);
    EXPECT_EQ(counts.subdivisions, 2);
  }
}

// Without a readable abbreviations table the IANA zone is still known, but
// the abbreviations are the library's own, and the answer says so.
TEST_F(SideTableLinesTest, WithoutTheAbbreviationsTableTheLibrarysOwnAreGiven) {
  struct Case {
    const char* what;
    std::string abbreviations;
  };
  const Case cases[] = {
      {"missing", ""},
      {"of another revision", "xelatlas abbreviations 1 20250101\nAmerica/Chicago\t0\t-21600\tCST\n"},
      {"no row readable", "xelatlas abbreviations 1 20261216\nAmerica/Chicago\tsoon\t-21600\tCST\n\x01\x02\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xel::ResetZezuvState();
    Tables t = SmallTables("\n", "\n");
    t.abbreviations = c.abbreviations;
    ASSERT_NO_FATAL_FAILURE(Load(t));
    const XelLocalTime time = ChicagoTime();
    EXPECT_STREQ(time.ianaZone, "America/Chicago");
    EXPECT_EQ(time.ianaAbbreviations, 0);
    for (const XelClockReading& r : time.readings) {
      EXPECT_STRNE(r.abbreviation, "");
      EXPECT_STREQ(r.abbreviation, r.libraryAbbreviation);
    }
  }
}

}  // namespace
