// batch: the formats of its input and output, CSV (RFC 4180), TSV and JSON
// Lines: which one a file is, its header, its rows read and written back
// with the result columns.
#pragma once

#include <cstdio>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "cli/batch_progress.h"
#include "cli/batch_rows.h"
#include "cli/delimited_reader.h"
#include "cli/options.h"

namespace xelcli::batch {

enum class Format { kCsv, kTsv, kJsonLines };

// Which input column holds what (-1: none).
struct Columns {
  int place = -1, latitude = -1, longitude = -1, datetime = -1, date = -1, time = -1;

  static Columns From(const std::vector<std::string>& header) {
    Columns c;
    for (std::size_t i = 0; i < header.size(); ++i) {
      std::string n = Lower(Trim(header[i]));
      if (i == 0 && n.rfind("\xEF\xBB\xBF", 0) == 0) n = n.substr(3);  // a byte-order mark
      int k = static_cast<int>(i);
      if (n == "place") c.place = k;
      else if (n == "latitude" || n == "lat") c.latitude = k;
      else if (n == "longitude" || n == "lon" || n == "lng") c.longitude = k;
      else if (n == "datetime" || n == "local" || n == "local_datetime") c.datetime = k;
      else if (n == "date") c.date = k;
      else if (n == "time") c.time = k;
    }
    return c;
  }
  bool Usable() const {
    return (place >= 0 || (latitude >= 0 && longitude >= 0)) && (datetime >= 0 || date >= 0);
  }
};

// Buffered output: standard output, or a sink given every `threshold`
// bytes (the service streams a batch answer through one).
class Output {
 public:
  using Sink = std::function<void(const std::string&)>;
  Output() = default;
  Output(Sink sink, std::size_t threshold) : sink_(std::move(sink)), threshold_(threshold) {}
  ~Output() { Flush(); }
  std::string& buffer() { return buf_; }
  // Spreadsheet protection of CSV and TSV cells (see ProtectCell); off
  // unless the caller turns it on.
  bool protectCells = false;
  void MaybeFlush() {
    if (buf_.size() >= threshold_) Flush();
  }
  void Flush() {
    if (buf_.empty()) return;
    if (sink_) sink_(buf_);
    else std::fwrite(buf_.data(), 1, buf_.size(), stdout);
    buf_.clear();
  }

 private:
  std::string buf_;
  Sink sink_;
  std::size_t threshold_ = 1u << 20;
};

// A text cell as a spreadsheet may safely open it: one that begins with
// "=", "+", "-" or "@" (a formula to a spreadsheet) gets a leading "'", the
// usual mark of a text cell; a number ("-87.65", "+5", "-1e3") is left as
// it is, so it stays a number.
std::string ProtectCell(const std::string& cell);

// The format of the input: --format, else the file's extension, else its
// first block (`prefix`).
Format Sniff(const std::string& path, const std::string& prefix, const Options& o);

// Converts every record of a CSV or TSV input, its header first, writing
// each with its result columns to `out`.
void RunDelimited(DelimitedReader& reader, Format format, Converter& conv, Output& out, Progress& progress,
                  Summary& sum);

// Converts every line of a JSON Lines input (`prefix` already read from
// `file`), writing each object with its result members to `out`.
void RunJsonLines(std::FILE* file, const std::string& prefix, Converter& conv, Output& out, Progress& progress,
                  Summary& sum);

}  // namespace xelcli::batch
