#include "regions/region_table.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "common/text.h"
#include "loaders/side_tables.h"
#include "formats/regions_format.h"
#include "text/utf8_strings.h"
#include "text/utf8_text.h"

namespace xel::regions {
namespace {

namespace format = regions_format;
namespace table_format = side_table_format;

// The whole of an open table file, at most a side table's size.
bool ReadWhole(platform::File* f, std::string* text) {
  return answers::ReadTableFile(f, table_format::kMaxTableBytes, text);
}

// A field of at most six characters: a number within [low, high].
bool ParseNumber(std::string_view text, long low, long high, int* value) {
  long long v = 0;
  if (text.size() > 6 || !ParseDecimal(text, low, high, &v)) return false;
  *value = static_cast<int>(v);
  return true;
}

// A year of the table: 0 (open) or one of kFirstYear..kLastYear.
bool ParseYear(std::string_view text, int* year) {
  int v = 0;
  if (!ParseNumber(text, -999999, 999999, &v) || (v != 0 && (v < format::kFirstYear || v > format::kLastYear))) {
    return false;
  }
  *year = v;
  return true;
}

// The index of a kind in regions_format::kKinds, or -1.
int KindIndex(std::string_view kind) {
  for (std::size_t k = 0; k < std::size(format::kKinds); ++k) {
    if (format::kKinds[k] == kind) return static_cast<int>(k);
  }
  return -1;
}

// One row of a line (without its line end) that begins at offset `at` of
// the file; false when the line is damaged.
bool ParseRow(std::string_view line, std::size_t at, int countries, RegionRow* row) {
  if (line.find('\0') != std::string_view::npos || !answers::IsUtf8(line)) return false;
  std::string_view f[format::kRegions.fields];
  std::size_t offset[format::kRegions.fields] = {};
  std::size_t count = 0, i = 0;
  while (true) {
    const std::size_t j = line.find('\t', i);
    const std::string_view field = line.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    if (count == format::kRegions.fields) return false;  // a field too many
    offset[count] = at + i;
    f[count++] = field;
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  if (count != format::kRegions.fields) return false;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t limit = k == 7 ? format::kMaxSourceBytes : format::kMaxNameBytes;
    if (f[k].empty() || f[k].size() > limit || HasControlCharacter(f[k].data(), f[k].size())) return false;
  }
  row->kind = KindIndex(f[2]);
  if (row->kind < 0) return false;
  if (!ParseNumber(f[3], 0, countries - 1, &row->entry)) return false;
  if (!ParseNumber(f[4], -1, 32767, &row->county) || row->county == 0) return false;
  if (!ParseYear(f[5], &row->fromYear) || !ParseYear(f[6], &row->toYear)) return false;
  if (row->fromYear != 0 && row->toYear != 0 && row->fromYear > row->toYear) return false;
  auto range = [&](std::size_t k) {
    return TextRange{static_cast<std::uint32_t>(offset[k]), static_cast<std::uint32_t>(f[k].size())};
  };
  row->name = range(0);
  row->named = range(1);
  row->source = range(7);
  return true;
}

}  // namespace

void ReadRegionTable(RegionTable* table, std::string_view revision, int countries) {
  table->read = true;
  table->rows.clear();
  table->damaged = 0;
  std::string& text = table->text;
  text.clear();
  const bool whole = ReadWhole(table->file.get(), &text);
  table->file.reset();
  if (!whole || countries <= 0) return text.clear();
  const std::size_t headerEnd = text.find('\n');
  if (headerEnd == std::string::npos) return text.clear();
  std::string_view header(text.data(), headerEnd);
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  const std::string expected = std::string(table_format::kHeaderWord) + ' ' + format::kRegions.kind + ' ' +
                               std::to_string(table_format::kVersion) + ' ' + std::string(revision);
  // A table of another build names other catalogue indexes: left out whole.
  if (revision.empty() || header != expected) return text.clear();
  for (std::size_t i = headerEnd + 1; i < text.size();) {
    std::size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string_view line(text.data() + i, j - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t at = i;
    i = j + 1;
    if (line.empty()) continue;
    RegionRow row;
    if (ParseRow(line, at, countries, &row)) {
      table->rows.push_back(std::move(row));
    } else {
      ++table->damaged;
    }
  }
}

}  // namespace xel::regions
