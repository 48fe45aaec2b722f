// The tool's CSV/TSV reader on RFC 4180 cases and broken input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/delimited_reader.h"

namespace {

using xelcli::DelimitedReader;

struct Record {
  std::vector<std::string> fields;
  std::string error;
  long line;
};

std::vector<Record> ReadAll(const std::string& bytes, DelimitedReader::Dialect dialect, std::size_t prefixBytes = 0) {
  std::string copy = bytes;
  std::FILE* f = fmemopen(copy.empty() ? nullptr : copy.data() + prefixBytes, copy.size() - prefixBytes, "rb");
  DelimitedReader reader(f, dialect, copy.substr(0, prefixBytes));
  std::vector<Record> out;
  Record r;
  while (reader.Next(r.fields, r.error)) {
    r.line = reader.Line();
    out.push_back(r);
  }
  if (f != nullptr) std::fclose(f);
  return out;
}

TEST(CliDelimitedReader, ReadsRfc4180Csv) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::vector<std::string>> records;
  } cases[] = {
      {"plain, LF", "a,b\n1,2\n", {{"a", "b"}, {"1", "2"}}},
      {"CRLF, no final line end", "a,b\r\n1,2", {{"a", "b"}, {"1", "2"}}},
      {"quoted delimiter and quote", "\"x, y\",\"say \"\"hi\"\"\"\n", {{"x, y", "say \"hi\""}}},
      {"line break inside quotes", "\"two\r\nlines\",z\n", {{"two\r\nlines", "z"}}},
      {"empty fields", ",,\n\"\",x\n", {{"", "", ""}, {"", "x"}}},
      {"blank line is one empty field", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"quote inside an unquoted field", "ab\"c,d\n", {{"ab\"c", "d"}}},
      {"UTF-8 passes through", "Z\xC3\xBCrich,\xE2\x82\xAC\n", {{"Z\xC3\xBCrich", "\xE2\x82\xAC"}}},
  };
  for (const Case& c : cases) {
    std::vector<Record> got = ReadAll(c.bytes, DelimitedReader::Dialect::kCsv);
    ASSERT_EQ(got.size(), c.records.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].fields, c.records[i]) << c.name << " record " << i;
      EXPECT_EQ(got[i].error, "") << c.name;
    }
  }
  EXPECT_TRUE(ReadAll("", DelimitedReader::Dialect::kCsv).empty());
}

TEST(CliDelimitedReader, ReportsBrokenQuotingAndGoesOn) {
  std::vector<Record> got = ReadAll("a,\"b\"x,c\nd,e\n\"open,f\ng\n", DelimitedReader::Dialect::kCsv);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].error, "text after a closing quote");
  EXPECT_EQ(got[0].fields, (std::vector<std::string>{"a", "bx", "c"}));
  EXPECT_EQ(got[1].error, "");
  EXPECT_EQ(got[1].line, 2);
  EXPECT_EQ(got[2].error, "quoted field not closed");
  EXPECT_EQ(got[2].line, 3);
}

TEST(CliDelimitedReader, TsvHasNoQuotingAndLinesCount) {
  std::vector<Record> got = ReadAll("a\t\"b\"\n\"x\ty\n\nz\r\n", DelimitedReader::Dialect::kTsv);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].fields, (std::vector<std::string>{"a", "\"b\""}));
  EXPECT_EQ(got[1].fields, (std::vector<std::string>{"\"x", "y"}));
  EXPECT_EQ(got[3].fields, (std::vector<std::string>{"z"}));
  EXPECT_EQ(got[3].line, 4);
}

// Records that straddle the reader's blocks and the bytes handed in ahead
// of the stream come out whole.
TEST(CliDelimitedReader, RecordsAcrossBlocksAndPrefix) {
  std::string big(3 << 20, 'q');
  std::string bytes = "h1,h2\n\"" + big + "\",end\n" + big + ",x\n";
  std::vector<Record> got = ReadAll(bytes, DelimitedReader::Dialect::kCsv, 3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].fields, (std::vector<std::string>{"h1", "h2"}));
  EXPECT_EQ(got[1].fields, (std::vector<std::string>{big, "end"}));
  EXPECT_EQ(got[2].fields, (std::vector<std::string>{big, "x"}));
  EXPECT_EQ(got[2].line, 3);
}

}  // namespace
