// The writer of the text side tables (formats/side_table_format.h): the
// header line, then one row a line, fields separated by tabs.
#pragma once

#include <fstream>
#include <string>

#include "formats/side_table_format.h"

namespace xelw {

class SideTableWriter {
 public:
  // Creates (or truncates) directory/<the table's file name> and writes its
  // header line for revision; ok() tells whether that worked.
  SideTableWriter(const std::string& directory, const xel::side_table_format::Table& table,
                  const std::string& revision)
      : path_(directory + "/" + table.fileName) {
    out_.open(path_, std::ios::binary | std::ios::trunc);
    out_ << xel::side_table_format::kHeaderWord << ' ' << table.kind << ' ' << xel::side_table_format::kVersion
         << ' ' << revision << '\n';
  }

  // Appends one row: the fields as a stream writes them, separated by tabs.
  // The caller keeps tabs and line ends out of the fields.
  template <typename First, typename... Rest>
  void Row(const First& first, const Rest&... rest) {
    out_ << first;
    ((out_ << '\t' << rest), ...);
    out_ << '\n';
  }

  // False once the file could not be created or a write failed.
  bool ok() const { return static_cast<bool>(out_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::ofstream out_;
};

}  // namespace xelw
