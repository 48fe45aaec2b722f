#include "cli/batch_formats.h"

#include <array>
#include <cstring>
#include <filesystem>

#include "cli/csv_field.h"
#include "cli/text_forms.h"

namespace xelcli::batch {
namespace {

// Per byte: kQuoted where a CSV field holding it needs AppendCsvField's
// quotes, kBlanked where a TSV field writes it as a space; one look-up a
// byte finds whether a cell can be appended whole, as most are.
constexpr unsigned char kQuoted = 1, kBlanked = 2;
constexpr std::array<unsigned char, 256> kSpecialBytes = [] {
  std::array<unsigned char, 256> t{};
  t[static_cast<unsigned char>(',')] = kQuoted;
  t[static_cast<unsigned char>('"')] = kQuoted;
  t[static_cast<unsigned char>('\r')] = kQuoted | kBlanked;
  t[static_cast<unsigned char>('\n')] = kQuoted | kBlanked;
  t[static_cast<unsigned char>('\t')] = kBlanked;
  return t;
}();

void AppendField(std::string& out, const std::string& f, Format format) {
  const unsigned char special = format == Format::kTsv ? kBlanked : kQuoted;
  const char* const p = f.data();
  const std::size_t n = f.size();
  std::size_t i = 0;
  while (i < n && (kSpecialBytes[static_cast<unsigned char>(p[i])] & special) == 0) ++i;
  if (i == n) {
    out.append(p, n);
    return;
  }
  if (format == Format::kTsv) {
    out.append(p, i);
    for (; i < n; ++i) out.push_back((kSpecialBytes[static_cast<unsigned char>(p[i])] & kBlanked) != 0 ? ' ' : p[i]);
    return;
  }
  AppendCsvField(out, f);
}

bool NeedsProtection(const std::string& cell);

// A cell as AppendField writes it, with ProtectCell's leading "'" when
// protect says so: written in place, without a copy of the cell.
void AppendCell(std::string& out, const std::string& cell, bool protect, Format format) {
  if (!protect || !NeedsProtection(cell)) {
    AppendField(out, cell, format);
    return;
  }
  if (format == Format::kTsv) {
    out.push_back('\'');
    AppendField(out, cell, format);
    return;
  }
  // The mark goes inside the field's own quotes when it has them (a cell
  // that needs the mark begins with = + - or @, never with a quote).
  const std::size_t at = out.size();
  AppendCsvField(out, cell);
  const bool quoted = out[at] == '"';
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(at + (quoted ? 1 : 0)), '\'');
}

// True when the cell is a decimal number: a sign, digits with at most one
// point, and an exponent.
bool IsNumber(const std::string& f) {
  std::size_t i = 0;
  if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < f.size(); ++i) {
    if (f[i] >= '0' && f[i] <= '9') {
      ++digits;
    } else if (f[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i < f.size() && (f[i] == 'e' || f[i] == 'E')) {
    ++i;
    if (i < f.size() && (f[i] == '+' || f[i] == '-')) ++i;
    std::size_t exponent = 0;
    for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) ++exponent;
    if (exponent == 0) return false;
  }
  return i == f.size();
}

// The result columns that carry text from the input or from names (the
// others are the library's own numbers, offsets and abbreviations).
bool CarriesOutsideText(std::size_t column) {
  return column == kCity || column == kCounty || column == kCountry || column == kError || column == kDateWarning;
}

// A row's cells written through a cursor into room made once for the row
// (at most twice a cell's bytes and four more: its quotes doubled, the
// quotes around it, the protecting mark, the separator), the buffer cut to
// what was written at the end. A cell is copied byte by byte while none
// needs quotes or blanks; one that does, or that needs the mark, is written
// by AppendCell and copied over.
class RowWriter {
 public:
  RowWriter(std::string& out, Format format, bool protect) : out_(out), format_(format), protect_(protect) {
    special_ = format == Format::kTsv ? kBlanked : kQuoted;
  }

  void Begin(std::size_t cellBytes, std::size_t cells) {
    start_ = out_.size();
    out_.resize(start_ + 2 * cellBytes + 4 * cells);
    at_ = out_.data() + start_;
  }

  void Cell(const std::string& cell, bool protect, char after) {
    const char* const p = cell.data();
    const std::size_t n = cell.size();
    const bool marked = protect && protect_ && NeedsProtection(cell);
    std::size_t i = 0;
    if (!marked) {
      while (i < n && (kSpecialBytes[static_cast<unsigned char>(p[i])] & special_) == 0) {
        at_[i] = p[i];
        ++i;
      }
    }
    if (marked || i < n) {
      scratch_.clear();
      AppendCell(scratch_, cell, marked, format_);
      std::memcpy(at_, scratch_.data(), scratch_.size());
      i = scratch_.size();
    }
    at_[i] = after;
    at_ += i + 1;
  }

  void End() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }

 private:
  std::string& out_;
  Format format_;
  bool protect_;
  unsigned char special_ = 0;
  std::size_t start_ = 0;
  char* at_ = nullptr;
  std::string scratch_;
};

std::string JsonText(const Json& v) { return v.is_string() ? v.get<std::string>() : v.is_null() ? "" : v.dump(); }

}  // namespace

namespace {

bool NeedsProtection(const std::string& cell) {
  if (cell.empty()) return false;
  const char c = cell[0];
  return (c == '=' || c == '+' || c == '-' || c == '@') && !IsNumber(cell);
}

}  // namespace

std::string ProtectCell(const std::string& cell) { return NeedsProtection(cell) ? "'" + cell : cell; }

Format Sniff(const std::string& path, const std::string& prefix, const Options& o) {
  if (o.Has("--format")) {
    std::string f = Lower(o.values.at("--format"));
    if (f == "csv") return Format::kCsv;
    if (f == "tsv") return Format::kTsv;
    if (f == "jsonl" || f == "ndjson") return Format::kJsonLines;
    throw UsageError("--format must be csv, tsv or jsonl: \"" + o.values.at("--format") + "\"");
  }
  std::string ext = Lower(std::filesystem::path(path).extension().string());
  if (ext == ".csv") return Format::kCsv;
  if (ext == ".tsv" || ext == ".tab") return Format::kTsv;
  if (ext == ".jsonl" || ext == ".ndjson") return Format::kJsonLines;
  std::size_t first = prefix.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && prefix[first] == '{') return Format::kJsonLines;
  std::string line = prefix.substr(0, prefix.find('\n'));
  return line.find('\t') != std::string::npos ? Format::kTsv : Format::kCsv;
}

void RunDelimited(DelimitedReader& reader, Format format, Converter& conv, Output& out, Progress& progress,
                  Summary& sum) {
  std::vector<std::string> header, fields;
  std::string error;
  if (!reader.Next(header, error)) throw UsageError("the input is empty: a header row is needed");
  Columns cols = Columns::From(header);
  if (!cols.Usable()) {
    throw UsageError("the header needs a \"place\" column (or \"latitude\" and \"longitude\") and a "
                     "\"datetime\" column (or \"date\" and \"time\")");
  }
  char sep = format == Format::kCsv ? ',' : '\t';
  std::string& o = out.buffer();
  static const std::string kNoCell;
  for (std::size_t i = 0; i < header.size(); ++i) {
    AppendCell(o, header[i], out.protectCells, format);
    o.push_back(sep);
  }
  for (std::size_t i = 0; i < kResultCount; ++i) {
    o += kResultColumns[i];
    o.push_back(i + 1 < kResultCount ? sep : '\n');
  }
  std::string results[kResultCount];
  RowWriter row(o, format, out.protectCells);
  RowInput in;
  auto field = [&fields](int i) -> const std::string& {
    static const std::string kEmpty;
    return i >= 0 && static_cast<std::size_t>(i) < fields.size() ? fields[static_cast<std::size_t>(i)] : kEmpty;
  };
  while (reader.Next(fields, error)) {
    if (fields.size() == 1 && Trim(fields[0]).empty() && error.empty()) {
      ++sum.blank;
      continue;
    }
    in.place = field(cols.place);
    in.latitude = field(cols.latitude);
    in.longitude = field(cols.longitude);
    if (cols.datetime >= 0) {
      in.datetime = field(cols.datetime);
    } else {
      in.datetime = Trim(field(cols.date));
      std::string t = Trim(field(cols.time));
      if (!t.empty()) in.datetime += " " + t;
    }
    if (!error.empty()) {
      for (auto& r : results) r.clear();
      results[kError] = "line " + std::to_string(reader.Line()) + ": " + error;
      ++sum.rows;
      ++sum.bad;
    } else {
      conv.Convert(in, results, sum);
    }
    results[kError] = EscapeControls(results[kError]);
    results[kDateWarning] = EscapeControls(results[kDateWarning]);
    // The input's columns as they came (padded to the header's width).
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) bytes += fields[i].size();
    for (const std::string& r : results) bytes += r.size();
    row.Begin(bytes, header.size() + kResultCount);
    for (std::size_t i = 0; i < header.size(); ++i) row.Cell(i < fields.size() ? fields[i] : kNoCell, true, sep);
    for (std::size_t i = 0; i < kResultCount; ++i) {
      row.Cell(results[i], CarriesOutsideText(i), i + 1 < kResultCount ? sep : '\n');
    }
    row.End();
    out.MaybeFlush();
    progress.Update(reader.Consumed(), sum.rows);
  }
}

void RunJsonLines(std::FILE* file, const std::string& prefix, Converter& conv, Output& out, Progress& progress,
                  Summary& sum) {
  // Lines are records; the delimited reader in TSV mode splits lines only at
  // line ends (a tab inside a JSON text is escaped, so it is never raw).
  DelimitedReader reader(file, DelimitedReader::Dialect::kTsv, prefix);
  std::vector<std::string> parts;
  std::string error;
  std::string results[kResultCount];
  while (reader.Next(parts, error)) {
    std::string line = parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) line += "\t" + parts[i];
    if (Trim(line).empty()) {
      ++sum.blank;
      continue;
    }
    Json row = Json::parse(line, nullptr, false);
    if (row.is_discarded() || !row.is_object()) {
      ++sum.rows;
      ++sum.bad;
      Json bad{{"line", reader.Line()}, {"error", "line " + std::to_string(reader.Line()) + ": not a JSON object"}};
      out.buffer() += bad.dump() + "\n";
      continue;
    }
    RowInput in;
    for (auto it = row.begin(); it != row.end(); ++it) {
      std::string k = Lower(it.key());
      if (k == "place") in.place = JsonText(it.value());
      else if (k == "latitude" || k == "lat") in.latitude = JsonText(it.value());
      else if (k == "longitude" || k == "lon" || k == "lng") in.longitude = JsonText(it.value());
      else if (k == "datetime" || k == "local" || k == "local_datetime") in.datetime = JsonText(it.value());
    }
    if (in.datetime.empty() && row.contains("date")) {
      in.datetime = JsonText(row["date"]);
      if (row.contains("time") && !JsonText(row["time"]).empty()) in.datetime += " " + JsonText(row["time"]);
    }
    conv.Convert(in, results, sum);
    results[kError] = EscapeControls(results[kError]);
    results[kDateWarning] = EscapeControls(results[kDateWarning]);
    for (std::size_t i = 0; i < kResultCount; ++i) {
      if (results[i].empty()) row[kResultColumns[i]] = nullptr;
      else if (i == kLatitude || i == kLongitude) row[kResultColumns[i]] = std::stod(results[i]);  // the position, as numbers
      else row[kResultColumns[i]] = results[i];
    }
    out.buffer() += row.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    out.MaybeFlush();
    progress.Update(reader.Consumed(), sum.rows);
  }
}

}  // namespace xelcli::batch
