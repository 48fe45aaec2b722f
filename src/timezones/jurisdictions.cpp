#include "timezones/jurisdictions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "formats/side_table_format.h"
#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "text/utf8_text.h"

namespace xel {
namespace {

namespace format = side_table_format;

// Longest reason kept (a reason is one line); names and zones fit 63 bytes.
constexpr std::size_t kMaxReasonBytes = 160;
constexpr std::size_t kMaxNameBytes = 63;
constexpr long long kMomentLimit = 1LL << 40;

// A text field: "-" stands for none; false when it is empty, too long, not
// UTF-8 or holds a control character.
bool ToText(std::string_view field, std::size_t limit, std::string* out) {
  if (field.empty() || field.size() > limit || HasControlCharacter(field.data(), field.size())) return false;
  const std::string text(field);
  if (!IsValidUtf8(text.c_str())) return false;
  *out = field == "-" ? std::string() : text;
  return true;
}

// One row: false when it is damaged.
bool ParseRow(std::string_view line, JurisdictionSpan* row) {
  std::string_view f[format::kJurisdictions.fields];
  std::size_t n = 0, at = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', at);
    if (n == format::kJurisdictions.fields) return false;  // a field too many
    f[n++] = line.substr(at, tab == std::string_view::npos ? std::string_view::npos : tab - at);
    if (tab == std::string_view::npos) break;
    at = tab + 1;
  }
  if (n != format::kJurisdictions.fields || line.find('\0') != std::string_view::npos) return false;
  long long zone, code, from, to;
  if (!ParseDecimal(f[0], -32768, 32767, &zone) || !ParseDecimal(f[1], 0, 32767, &code) ||
      !ParseDecimal(f[2], -kMomentLimit, kMomentLimit, &from) || !ParseDecimal(f[3], -kMomentLimit, kMomentLimit, &to) ||
      to <= from) {
    return false;
  }
  row->zone = static_cast<int>(zone);
  row->code = static_cast<int>(code);
  row->from = from;
  row->to = to;
  return ToText(f[4], kMaxNameBytes, &row->historyZone) && ToText(f[5], kMaxNameBytes, &row->jurisdiction) &&
         ToText(f[6], kMaxNameBytes, &row->rule) && ToText(f[7], kMaxReasonBytes, &row->uncertain) &&
         !row->rule.empty();
}

}  // namespace

void ReadJurisdictionTable(platform::File* file, SideTableData* t) {
  if (file == nullptr) return;
  const std::int64_t size = platform::Size(file);
  if (size <= 0 || size > format::kMaxTableBytes || !platform::Seek(file, 0)) return;
  std::string text(static_cast<std::size_t>(size), '\0');
  if (platform::Read(file, text.data(), text.size()) != text.size()) return;
  const std::size_t headerEnd = text.find('\n');
  if (headerEnd == std::string::npos) return;
  std::string_view header(text.data(), headerEnd);
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  const std::string expected = std::string(format::kHeaderWord) + ' ' + format::kJurisdictions.kind + ' ' +
                               std::to_string(format::kVersion) + ' ' + State().revisionDate;
  if (header != expected) return;
  std::vector<JurisdictionSpan> rows;
  int leftOut = 0;
  for (std::size_t i = headerEnd + 1; i < text.size();) {
    std::size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string_view line(text.data() + i, j - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    JurisdictionSpan row;
    if (!line.empty()) {
      if (ParseRow(line, &row)) rows.push_back(std::move(row));
      else ++leftOut;
    }
    i = j + 1;
  }
  std::stable_sort(rows.begin(), rows.end(), [](const JurisdictionSpan& a, const JurisdictionSpan& b) {
    return a.code != b.code ? a.code < b.code : a.from < b.from;
  });
  t->jurisdictions = std::move(rows);
  t->jurisdictionRowsLeftOut = leftOut;
}

namespace {

// The row of a code (and zone, when zone is not kAnyZone) holding utc.
constexpr int kAnyZone = 1 << 20;

const JurisdictionSpan* Find(int zone, int code, long long utc) {
  const SideTableData* t = answers::LiveSideTables();
  if (t == nullptr || t->jurisdictions.empty()) return nullptr;
  const auto& rows = t->jurisdictions;
  auto it = std::lower_bound(rows.begin(), rows.end(), code,
                             [](const JurisdictionSpan& r, int c) { return r.code < c; });
  for (; it != rows.end() && it->code == code; ++it) {
    if (zone != kAnyZone && it->zone != zone) continue;
    if (it->from <= utc && utc < it->to) return &*it;
  }
  return nullptr;
}

}  // namespace

const JurisdictionSpan* FindJurisdiction(int zone, int timeTableCode, long long utc) {
  const JurisdictionSpan* row = Find(zone, timeTableCode, utc);
  return row != nullptr && !row->historyZone.empty() ? row : nullptr;
}

bool HasJurisdictions(int zone, int timeTableCode) {
  const SideTableData* t = answers::LiveSideTables();
  if (t == nullptr) return false;
  const auto& rows = t->jurisdictions;
  auto it = std::lower_bound(rows.begin(), rows.end(), timeTableCode,
                             [](const JurisdictionSpan& r, int c) { return r.code < c; });
  for (; it != rows.end() && it->code == timeTableCode; ++it) {
    if (it->zone == zone) return true;
  }
  return false;
}

bool JurisdictionUncertainAt(int timeTableCode, long long utc, std::string* reason) {
  const JurisdictionSpan* row = Find(kAnyZone, timeTableCode, utc);
  if (row == nullptr || row->uncertain.empty()) return false;
  if (reason != nullptr) *reason = row->uncertain;
  return true;
}

}  // namespace xel
