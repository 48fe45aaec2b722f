// Records of CSV (RFC 4180: quoted fields, doubled quotes, line breaks
// inside quotes, CRLF or LF) and TSV (tab-separated, no quoting) from a
// stream of bytes, read in large blocks.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace xelcli {

class DelimitedReader {
 public:
  enum class Dialect { kCsv, kTsv };

  // Reads from `file` (not owned); `prefix` are bytes already read from it.
  DelimitedReader(std::FILE* file, Dialect dialect, std::string prefix = "");

  // The next record into `fields`; false at the end of the input. A record
  // whose quoting is broken is returned with `error` saying why (its fields
  // are then what could be read); otherwise `error` is empty. A blank line
  // is a record of one empty field.
  bool Next(std::vector<std::string>& fields, std::string& error);

  // Line number (from 1) where the last record returned began.
  long Line() const { return recordLine_; }
  // Bytes consumed so far.
  unsigned long long Consumed() const { return consumed_; }

 private:
  bool Fill();
  int Peek();
  int Get();

  std::FILE* file_;
  char delimiter_;
  bool quoting_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  long line_ = 1;
  long recordLine_ = 0;
  unsigned long long consumed_ = 0;
};

}  // namespace xelcli
