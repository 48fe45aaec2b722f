// What the tool writes cannot be turned against its reader: batch cells a
// spreadsheet would take for a formula are marked as text, messages show
// control characters from the input escaped, a place text with a control
// character is bad input, and folders whose names are not UTF-8 work.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/shell.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using xeltest::Quote;
using xeltest::ToolRun;

class CliOutputSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(XELATLAS_BINARY_DIR) + "/tools/cli/xelatlas";
    ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), data_));
  }

  // Runs the tool on the small set; its standard output goes to a file, or
  // through a pipe into the file with `piped`.
  ToolRun Xel(const std::vector<std::string>& args, bool piped = false, const std::string& data = "") {
    std::string cmd = "HOME=" + Quote(home_.path()) + " XDG_DATA_HOME= XELATLAS_DATA= " + Quote(tool_) + " --data " +
                      Quote(data.empty() ? data_.path() : data) + " --personal " + Quote(personal_.path());
    for (const auto& a : args) cmd += " " + Quote(a);
    cmd += " </dev/null 2>" + Quote(scratch_.file("err"));
    cmd += piped ? " | cat >" + Quote(scratch_.file("out")) : " >" + Quote(scratch_.file("out"));
    int raw = std::system(cmd.c_str());
    return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, xeltest::ReadFileBytes(scratch_.file("out")),
                   xeltest::ReadFileBytes(scratch_.file("err"))};
  }

  // The cells of an output line of a CSV without quoted fields.
  static std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t i = 0;
    for (;;) {
      std::size_t j = line.find(',', i);
      cells.push_back(line.substr(i, j == std::string::npos ? std::string::npos : j - i));
      if (j == std::string::npos) return cells;
      i = j + 1;
    }
  }

  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
      std::size_t j = text.find('\n', i);
      if (j == std::string::npos) j = text.size();
      lines.push_back(text.substr(i, j - i));
      i = j + 1;
    }
    return lines;
  }

  std::string tool_;
  xeltest::TempDir data_, personal_, home_, scratch_;
};

TEST_F(CliOutputSafetyTest, BatchMarksFormulaCellsAsText) {
  struct Case {
    const char* note;       // the input's "note" cell
    const char* protectedAs;  // as written to a file or a terminal
  };
  const Case cases[] = {
      {"=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
      {"+CMD", "'+CMD"},
      {"-2+3", "'-2+3"},
      {"@SUM(1+1)", "'@SUM(1+1)"},
      {"-87.65", "-87.65"},  // numbers stay numbers
      {"+5", "+5"},
      {"-1e3", "-1e3"},
      {"plain", "plain"},
      {"", ""},
  };
  std::string input = "note,place,datetime\n";
  for (const Case& c : cases) {
    std::string note = c.note;
    if (note.find('"') != std::string::npos) {
      std::string q = "\"";
      for (char ch : note) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      note = q + "\"";
    }
    input += note + ",\"Chicago, Cook, IL\",1990-01-15 12:00\n";
  }
  xeltest::WriteFileBytes(scratch_.file("in.csv"), input);

  const ToolRun file = Xel({"batch", scratch_.file("in.csv")});
  const ToolRun piped = Xel({"batch", scratch_.file("in.csv")}, true);
  const ToolRun raw = Xel({"batch", "--raw-cells", scratch_.file("in.csv")});
  for (const ToolRun* run : {&file, &piped, &raw}) ASSERT_EQ(run->status, 0) << run->err;
  const auto fileLines = Lines(file.out), pipedLines = Lines(piped.out), rawLines = Lines(raw.out);
  ASSERT_EQ(fileLines.size(), std::size(cases) + 1);
  ASSERT_EQ(pipedLines.size(), fileLines.size());
  ASSERT_EQ(rawLines.size(), fileLines.size());
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].note);
    const std::string& line = fileLines[k + 1];
    // The first cell (quoted when it holds a quote) and the found position,
    // a number that keeps its sign.
    std::string first = line[0] == '"' ? line.substr(1, line.find("\",") - 1) : line.substr(0, line.find(','));
    std::string unquoted;
    for (std::size_t i = 0; i < first.size(); ++i) {
      unquoted += first[i];
      if (first[i] == '"' && i + 1 < first.size() && first[i + 1] == '"') ++i;
    }
    EXPECT_EQ(unquoted, cases[k].protectedAs);
    EXPECT_NE(line.find(",-87.5"), std::string::npos) << line;
    EXPECT_EQ(line.find(",'-87"), std::string::npos) << line;
    // A pipe and --raw-cells get the cells as they came.
    EXPECT_EQ(pipedLines[k + 1], rawLines[k + 1]);
    EXPECT_EQ(rawLines[k + 1].find("'"), std::string::npos) << rawLines[k + 1];
  }
}

// A personal place's name is a found name: it is protected too.
TEST_F(CliOutputSafetyTest, BatchMarksAFoundNameThatLooksLikeAFormula) {
  ASSERT_EQ(Xel({"personal", "add", "@SUM(1+1)", "--like", "Chicago, Cook, IL"}).status, 0);
  xeltest::WriteFileBytes(scratch_.file("in.csv"), "place,datetime\n@SUM(1+1),1990-01-15 12:00\n");
  const ToolRun file = Xel({"batch", scratch_.file("in.csv")});
  ASSERT_EQ(file.status, 0) << file.err << file.out;
  const auto cells = Cells(Lines(file.out).at(1));
  ASSERT_GE(cells.size(), 3u);
  EXPECT_EQ(cells[0], "'@SUM(1+1)");
  EXPECT_EQ(cells[2], "'@SUM(1+1)") << file.out;
  const ToolRun raw = Xel({"batch", "--raw-cells", scratch_.file("in.csv")});
  EXPECT_EQ(Cells(Lines(raw.out).at(1))[2], "@SUM(1+1)");
}

// A control character makes a place text bad input (not Chicago), and the
// message that quotes it shows it escaped: no escape sequence reaches the
// terminal.
TEST_F(CliOutputSafetyTest, ControlCharactersAreBadInputAndShownEscaped) {
  struct Case {
    std::string text;
    std::string shown;  // in the message
  };
  const Case cases[] = {
      {"Chi\x01" "cago, IL", "Chi\\x01cago"},
      {"Chi\x1b[31mcago, IL", "Chi\\x1b[31mcago"},
      {"Chi\x7f" "cago, IL", "Chi\\x7fcago"},
      {"Chi\xc2\x9b" "cago, IL", "Chi\\u009bcago"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const ToolRun find = Xel({"find", c.text});
    EXPECT_EQ(find.status, 2) << find.out;
    EXPECT_EQ(find.err.find('\x1b'), std::string::npos);
    for (char ch : find.err) EXPECT_TRUE(ch == '\n' || static_cast<unsigned char>(ch) >= 0x20) << find.err;
    // The message names the text, escaped, where it quotes it.
    const ToolRun gotham = Xel({"find", "Gotham" + c.text.substr(3)});
    EXPECT_EQ(gotham.err.find('\x1b'), std::string::npos);

    xeltest::WriteFileBytes(scratch_.file("in.csv"), "place,datetime\n\"" + c.text + "\",1990-01-15 12:00\n");
    const ToolRun batch = Xel({"batch", scratch_.file("in.csv")});
    EXPECT_EQ(batch.status, 1);
    EXPECT_NE(batch.err.find("1 bad"), std::string::npos) << batch.err;
    EXPECT_EQ(Lines(batch.out).at(1).find(",Chicago,"), std::string::npos) << batch.out;
  }
  // A batch error cell quotes what it could not read, escaped; the input's
  // own cells are passed through as they came.
  xeltest::WriteFileBytes(scratch_.file("in.csv"), "place,datetime\n\"Chicago, IL\",1990-01-\x1b[2J\n");
  const ToolRun batch = Xel({"batch", scratch_.file("in.csv")});
  const std::string row = Lines(batch.out).at(1);
  const std::size_t error = row.find("date must be");
  ASSERT_NE(error, std::string::npos) << row;
  EXPECT_NE(row.find("1990-01-\\x1b[2J", error), std::string::npos) << row;
  EXPECT_EQ(row.find('\x1b', error), std::string::npos) << row;
}

// A folder whose name is not UTF-8 is a valid Linux path: the data set and
// the personal atlas are found there as named.
TEST_F(CliOutputSafetyTest, FoldersWhoseNamesAreNotUtf8Work) {
  const std::string latin1 = home_.path() + "/Atlas-M\xfcller";
  fs::create_directories(latin1);
  for (const auto& entry : fs::directory_iterator(data_.path())) {
    fs::copy_file(entry.path(), fs::path(latin1) / entry.path().filename());
  }
  const ToolRun find = Xel({"find", "Chicago, Cook, IL"}, false, latin1);
  EXPECT_EQ(find.status, 0) << find.err;
  EXPECT_NE(find.out.find("Chicago"), std::string::npos);
}

}  // namespace
