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
// earlier_utc, later_utc_offset, later_utc, error, written_then (the day as
// the place wrote it then, when that differs from the date given),
// date_warning (the date reader's warning), certainty, certainty_reason and
// place_reading (guess, county or empty). A local time that
// occurred twice (clocks set back) or never (clocks set forward) says so in
// "occurred" with both readings; the library's own rule picks the one in
// clock..utc, --later the later one, and "reading" names which was taken. A
// row the atlas cannot answer or cannot read gets its reason in "error" and
// the run goes on.
//
// Exit status: 0 every row answered, 1 some rows were not, 2 the input as a
// whole cannot be read (no such file, no usable columns).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <memory>

#include "cli/batch_formats.h"
#include "cli/batch_progress.h"
#include "cli/batch_rows.h"
#include "cli/commands.h"
#include "cli/data_set.h"

namespace xelcli {

using namespace batch;

int RunBatch(const Options& o) {
  if (o.args.size() > 2) throw UsageError("usage: xelatlas batch [FILE|-] [--format csv|tsv|jsonl] [--later] [--calendar auto|julian|gregorian]");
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
  int calendarMode = XEL_CALENDAR_DEFAULT;
  try {
    calendarMode = CalendarModeOption(o.Has("--calendar") ? o.values.at("--calendar") : "");
  } catch (const BadDateTime& e) {
    throw UsageError(e.what());
  }
  Converter conv(DataDirectory(o), o.Flag("--later"), calendarMode);
  Output out;
  // Spreadsheet protection (batch_formats.h) for CSV and TSV written to a
  // file or a terminal, where a person may open them; a pipe feeds a
  // program and gets the cells as they are; --raw-cells turns it off.
  struct stat target {};
  const bool toPerson = fstat(1, &target) == 0 && (S_ISREG(target.st_mode) || isatty(1) != 0);
  out.protectCells = toPerson && !o.Flag("--raw-cells");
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
  ReportSummary(sum);
  if (sum.rows == 0) throw NoAnswer("the input has no rows");
  return sum.answered == sum.rows ? 0 : 1;
}

}  // namespace xelcli
