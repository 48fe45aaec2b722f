#include "regions/region_table.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "formats/regions_format.h"
#include "text/utf8_text.h"

namespace xel::regions {
namespace {

namespace format = regions_format;
namespace table_format = side_table_format;

// The whole of an open file; false when it is missing, empty or longer than
// a side table may be.
bool ReadWhole(platform::File* f, std::string* text) {
  if (f == nullptr) return false;
  const std::int64_t size = platform::Size(f);
  if (size <= 0 || size > table_format::kMaxTableBytes) return false;
  text->resize(static_cast<std::size_t>(size));
  if (!platform::Seek(f, 0)) return false;
  return platform::Read(f, text->data(), text->size()) == text->size();
}

bool ParseYear(std::string_view text, int* year) {
  if (text.empty() || text.size() > 6) return false;
  char buffer[8];
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(buffer, &end, 10);
  if (errno != 0 || end != buffer + text.size()) return false;
  if (v != 0 && (v < format::kFirstYear || v > format::kLastYear)) return false;
  *year = static_cast<int>(v);
  return true;
}

bool ParseNumber(std::string_view text, long low, long high, int* value) {
  if (text.empty() || text.size() > 6) return false;
  char buffer[8];
  std::memcpy(buffer, text.data(), text.size());
  buffer[text.size()] = '\0';
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(buffer, &end, 10);
  if (errno != 0 || end != buffer + text.size() || v < low || v > high) return false;
  *value = static_cast<int>(v);
  return true;
}

bool KnownKind(std::string_view kind) {
  for (std::string_view k : format::kKinds) {
    if (k == kind) return true;
  }
  return false;
}

// One row of a line (without its line end); false when the line is damaged.
bool ParseRow(std::string_view line, int countries, RegionRow* row) {
  if (line.find('\0') != std::string_view::npos || !IsValidUtf8(std::string(line).c_str())) return false;
  std::string_view f[format::kRegions.fields];
  std::size_t count = 0, i = 0;
  while (true) {
    const std::size_t j = line.find('\t', i);
    const std::string_view field = line.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
    if (count == format::kRegions.fields) return false;  // a field too many
    f[count++] = field;
    if (j == std::string_view::npos) break;
    i = j + 1;
  }
  if (count != format::kRegions.fields) return false;
  for (std::size_t k = 0; k < count; ++k) {
    const std::size_t limit = k == 7 ? format::kMaxSourceBytes : format::kMaxNameBytes;
    if (f[k].empty() || f[k].size() > limit || HasControlCharacter(f[k].data(), f[k].size())) return false;
  }
  if (!KnownKind(f[2])) return false;
  if (!ParseNumber(f[3], 0, countries - 1, &row->entry)) return false;
  if (!ParseNumber(f[4], -1, 32767, &row->county) || row->county == 0) return false;
  if (!ParseYear(f[5], &row->fromYear) || !ParseYear(f[6], &row->toYear)) return false;
  if (row->fromYear != 0 && row->toYear != 0 && row->fromYear > row->toYear) return false;
  row->name.assign(f[0]);
  row->named.assign(f[1]);
  row->kind.assign(f[2]);
  row->source.assign(f[7]);
  return true;
}

}  // namespace

void ReadRegionTable(RegionTable* table, std::string_view revision, int countries) {
  table->read = true;
  table->rows.clear();
  table->damaged = 0;
  std::string text;
  const bool whole = ReadWhole(table->file.get(), &text);
  table->file.reset();
  if (!whole || countries <= 0) return;
  const std::size_t headerEnd = text.find('\n');
  if (headerEnd == std::string::npos) return;
  std::string_view header(text.data(), headerEnd);
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  const std::string expected = std::string(table_format::kHeaderWord) + ' ' + format::kRegions.kind + ' ' +
                               std::to_string(table_format::kVersion) + ' ' + std::string(revision);
  // A table of another build names other catalogue indexes: left out whole.
  if (revision.empty() || header != expected) return;
  for (std::size_t i = headerEnd + 1; i < text.size();) {
    std::size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string_view line(text.data() + i, j - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    i = j + 1;
    if (line.empty()) continue;
    RegionRow row;
    if (ParseRow(line, countries, &row)) {
      table->rows.push_back(std::move(row));
    } else {
      ++table->damaged;
    }
  }
}

}  // namespace xel::regions
