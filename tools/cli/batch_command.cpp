// batch: a file of places and local date-times converted to UTC, row by row.
//
// Input: CSV with a header row (RFC 4180 quoting), TSV with a header row, or
// JSON Lines (one object per line), from a file or standard input. Columns
// (names without regard to case): "place" (a place text), or "latitude"
// ("lat") and "longitude" ("lon", "lng"; degrees east) where the nearest
// place of the data set decides; and "datetime" ("local") with YYYY-MM-DD
// HH:MM, or "date" with an optional "time". Other columns pass through.
//
// Output, in the input's format: the input's columns, then found_city,
// found_county, found_country, found_latitude, found_longitude, clock,
// abbreviation, utc_offset, utc, occurred, reading, earlier_utc_offset,
// earlier_utc, later_utc_offset, later_utc and error. A local time that
// occurred twice (clocks set back) or never (clocks set forward) says so in
// "occurred" with both readings; the library's own rule picks the one in
// clock..utc, --later the later one, and "reading" names which was taken. A
// row the atlas cannot answer or cannot read gets its reason in "error" and
// the run goes on.
//
// Exit status: 0 every row answered, 1 some rows were not, 2 the input as a
// whole cannot be read (no such file, no usable columns).
#include <xelatlas_c.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <unordered_map>

#include "cli/clock_reading.h"
#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/delimited_reader.h"
#include "cli/place_index.h"

namespace xelcli {
namespace {

enum class Format { kCsv, kTsv, kJsonLines };

const char* const kResultColumns[] = {
    "found_city",         "found_county", "found_country",    "found_latitude", "found_longitude", "clock",
    "abbreviation",       "utc_offset",   "utc",              "occurred",       "reading",         "earlier_utc_offset",
    "earlier_utc",        "later_utc_offset", "later_utc",    "error"};
constexpr std::size_t kResultCount = sizeof kResultColumns / sizeof kResultColumns[0];
// Positions in kResultColumns.
enum Result : std::size_t {
  kCity, kCounty, kCountry, kLatitude, kLongitude, kClock, kAbbreviation, kUtcOffset, kUtc,
  kOccurred, kReading, kEarlierOffset, kEarlierUtc, kLaterOffset, kLaterUtc, kError
};
static_assert(kError + 1 == kResultCount);

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t\r") - b + 1);
}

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

// One row's input, whatever the format.
struct RowInput {
  std::string place, latitude, longitude, datetime;
};

// A place already looked up, its output fields rendered once.
struct KnownPlace {
  std::optional<Place> place;
  std::string error;
  std::string fields[5];
};

struct Summary {
  long rows = 0, answered = 0, notFound = 0, bad = 0, blank = 0;
};

class Converter {
 public:
  Converter(std::string dataDirectory, bool later) : dataDirectory_(std::move(dataDirectory)), later_(later) {}

  // The result fields of one row, kResultCount of them.
  void Convert(const RowInput& in, std::string* out, Summary& sum) {
    for (std::size_t i = 0; i < kResultCount; ++i) out[i].clear();
    ++sum.rows;
    const KnownPlace* known = nullptr;
    try {
      known = &Resolve(in);
    } catch (const UsageError& e) {  // unreadable coordinates or text
      out[kError] = e.what();
      ++sum.bad;
      return;
    }
    if (!known->place) {
      out[kError] = known->error;
      ++sum.notFound;
      return;
    }
    for (int i = 0; i < 5; ++i) out[i] = known->fields[i];
    LocalDateTime t;
    try {
      if (in.datetime.empty()) throw BadDateTime("no local date-time");
      t = ParseLocalDateTime(in.datetime);
    } catch (const BadDateTime& e) {
      out[kError] = e.what();
      ++sum.bad;
      return;
    }
    try {
      const Place& p = *known->place;
      ClockReading c = ReadClock(p, t);
      out[kClock] = ClockText(c.clockType);
      out[kAbbreviation] = c.abbreviation;
      if (c.offsetSeconds) {
        out[kUtcOffset] = OffsetText(*c.offsetSeconds);
        if (t.HasTime()) out[kUtc] = UtcText(ToUtc(t, *c.offsetSeconds));
      }
      // With a time of day, the reading layer: how often that local time
      // occurred, both readings of a repeated or skipped one, the IANA
      // abbreviation where the data set carries it.
      XelLocalTime lt{};
      if (c.offsetSeconds && t.HasTime() &&
          xel_local_time(p.fields[4], p.fields[3], -p.fields[2], p.fields[5], static_cast<int>(t.date.year()),
                         static_cast<int>(static_cast<unsigned>(t.date.month())),
                         static_cast<int>(static_cast<unsigned>(t.date.day())), t.hour, t.minute,
                         later_ ? XEL_FOLD_LATER : XEL_FOLD_LIBRARY, &lt) == 0) {
        const XelClockReading& chosen = lt.readings[lt.chosen == 1 ? 1 : 0];
        // The library's own rule gives the lookup's answer; the later
        // reading is the one --later asks for.
        if (later_ || chosen.offset == *c.offsetSeconds) {
          out[kClock] = ClockText(chosen.clockType);
          out[kAbbreviation] = lt.ianaAbbreviations == 1 && chosen.abbreviation[0] != '\0'
                                   ? chosen.abbreviation
                                   : chosen.libraryAbbreviation;
          out[kUtcOffset] = chosen.offsetText;
          out[kUtc] = chosen.utcText;
        }
        out[kOccurred] = lt.kind == XEL_TIME_REPEATED ? "twice" : lt.kind == XEL_TIME_SKIPPED ? "never" : "once";
        if (lt.kind != XEL_TIME_ONCE) {
          out[kReading] = lt.chosen == 1 ? "later" : "earlier";
          out[kEarlierOffset] = lt.readings[0].offsetText;
          out[kEarlierUtc] = lt.readings[0].utcText;
          out[kLaterOffset] = lt.readings[1].offsetText;
          out[kLaterUtc] = lt.readings[1].utcText;
        }
      }
      ++sum.answered;
    } catch (const NoAnswer& e) {
      out[kError] = e.what();
      ++sum.notFound;
    }
  }

 private:
  const KnownPlace& Resolve(const RowInput& in) {
    bool byText = !Trim(in.place).empty();
    std::string key = byText ? "p" + in.place : "c" + Trim(in.latitude) + "," + Trim(in.longitude);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    KnownPlace k;
    try {
      if (byText) {
        k.place = FindPlace(Trim(in.place));
      } else {
        if (Trim(in.latitude).empty() || Trim(in.longitude).empty()) throw UsageError("no place and no coordinates");
        double lat = ParseDecimal(Trim(in.latitude), "latitude", -90, 90);
        double lon = ParseDecimal(Trim(in.longitude), "longitude", -180, 180);
        if (!index_) index_ = std::make_unique<PlaceIndex>(dataDirectory_);
        auto near = index_->Nearest(lat, lon, 1);
        if (near.empty()) throw NoAnswer("the data set has no places");
        k.place = near[0].place;
      }
    } catch (const NoAnswer& e) {
      k.error = e.what();
    }
    if (k.place) {
      const Place& p = *k.place;
      char buf[32];
      k.fields[0] = p.city;
      k.fields[1] = p.county;
      k.fields[2] = p.country;
      std::snprintf(buf, sizeof buf, "%.5f", LatitudeDegrees(p.fields[1]));
      k.fields[3] = buf;
      std::snprintf(buf, sizeof buf, "%.5f", LongitudeDegreesEast(p.fields[2]));
      k.fields[4] = buf;
    }
    return cache_.emplace(std::move(key), std::move(k)).first->second;
  }

  static std::string ClockText(int type) {
    const char* name = ClockTypeName(type);
    return name != nullptr ? name : "code " + std::to_string(type);
  }

  std::string dataDirectory_;
  bool later_;
  std::unordered_map<std::string, KnownPlace> cache_;
  std::unique_ptr<PlaceIndex> index_;
};

// Buffered standard output.
class Output {
 public:
  ~Output() { Flush(); }
  std::string& buffer() { return buf_; }
  void MaybeFlush() {
    if (buf_.size() >= (1u << 20)) Flush();
  }
  void Flush() {
    if (!buf_.empty()) std::fwrite(buf_.data(), 1, buf_.size(), stdout);
    buf_.clear();
  }

 private:
  std::string buf_;
};

void AppendField(std::string& out, const std::string& f, Format format) {
  if (format == Format::kTsv) {
    for (char c : f) out.push_back(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
    return;
  }
  if (f.find_first_of(",\"\r\n") == std::string::npos) {
    out += f;
    return;
  }
  out.push_back('"');
  for (char c : f) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// A progress bar on standard error, for a file read from a terminal session.
class Progress {
 public:
  Progress(bool on, unsigned long long total) : on_(on && total > 0), total_(total) {}
  void Update(unsigned long long done, long rows) {
    if (!on_ || (rows & 1023) != 0) return;
    auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(200)) return;
    last_ = now;
    int pct = static_cast<int>(done * 100 / total_);
    int filled = pct * 30 / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%  %ld rows", std::string(static_cast<std::size_t>(filled), '#').c_str(),
                 std::string(static_cast<std::size_t>(30 - filled), ' ').c_str(), pct, rows);
    shown_ = true;
  }
  void Finish() {
    if (shown_) std::fprintf(stderr, "\r%60s\r", "");
  }

 private:
  bool on_;
  unsigned long long total_;
  bool shown_ = false;
  std::chrono::steady_clock::time_point last_{};
};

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
  for (std::size_t i = 0; i < header.size(); ++i) {
    AppendField(o, header[i], format);
    o.push_back(sep);
  }
  for (std::size_t i = 0; i < kResultCount; ++i) {
    o += kResultColumns[i];
    o.push_back(i + 1 < kResultCount ? sep : '\n');
  }
  std::string results[kResultCount];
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
    // The input's columns as they came (padded to the header's width).
    for (std::size_t i = 0; i < header.size(); ++i) {
      AppendField(o, i < fields.size() ? fields[i] : std::string(), format);
      o.push_back(sep);
    }
    for (std::size_t i = 0; i < kResultCount; ++i) {
      AppendField(o, results[i], format);
      o.push_back(i + 1 < kResultCount ? sep : '\n');
    }
    out.MaybeFlush();
    progress.Update(reader.Consumed(), sum.rows);
  }
}

std::string JsonText(const Json& v) { return v.is_string() ? v.get<std::string>() : v.is_null() ? "" : v.dump(); }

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

}  // namespace

int RunBatch(const Options& o) {
  if (o.args.size() > 2) throw UsageError("usage: xelatlas batch [FILE|-] [--format csv|tsv|jsonl] [--later]");
  std::string path = o.args.size() == 2 ? o.args[1] : "-";
  std::FILE* file = stdin;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(nullptr, &std::fclose);
  unsigned long long size = 0;
  if (path != "-") {
    owned.reset(std::fopen(path.c_str(), "rb"));
    if (!owned) throw UsageError("cannot read " + path);
    file = owned.get();
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) size = std::filesystem::file_size(path, ec);
  }
  Load(o);
  // The first block decides the format when neither --format nor the file's
  // extension does.
  std::string prefix(4096, '\0');
  prefix.resize(std::fread(prefix.data(), 1, prefix.size(), file));
  Format format = Sniff(path, prefix, o);

  Summary sum;
  Converter conv(DataDirectory(o), o.Flag("--later"));
  Output out;
  Progress progress(path != "-" && isatty(2) != 0, size);
  if (format == Format::kJsonLines) {
    RunJsonLines(file, prefix, conv, out, progress, sum);
  } else {
    DelimitedReader reader(file, format == Format::kCsv ? DelimitedReader::Dialect::kCsv
                                                        : DelimitedReader::Dialect::kTsv,
                           prefix);
    RunDelimited(reader, format, conv, out, progress, sum);
  }
  out.Flush();
  std::fflush(stdout);
  progress.Finish();
  std::fprintf(stderr, "xelatlas: %ld rows, %ld answered, %ld not found, %ld bad", sum.rows, sum.answered,
               sum.notFound, sum.bad);
  if (sum.blank > 0) std::fprintf(stderr, " (%ld blank lines skipped)", sum.blank);
  std::fprintf(stderr, "\n");
  if (sum.rows == 0) throw NoAnswer("the input has no rows");
  return sum.answered == sum.rows ? 0 : 1;
}

}  // namespace xelcli
