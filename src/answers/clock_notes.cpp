#include "answers/clock_notes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/calendar.h"
#include "common/text.h"
#include "formats/clock_notes_format.h"
#include "loaders/side_tables.h"
#include "state/zezuv_state.h"
#include "text/utf8_text.h"

namespace xel::answers {
namespace {

namespace format = xel::clock_notes_format;

// The whole of an open table file, at most a clock table's size.
bool ReadWhole(platform::File* f, std::string* text) { return ReadTableFile(f, format::kMaxTableBytes, text); }

// Exactly `count` tab-separated fields, each non-empty, at most
// kMaxTextBytes long, valid UTF-8 without control characters.
bool Split(std::string_view line, std::size_t count, std::vector<std::string_view>* fields) {
  fields->clear();
  std::size_t i = 0;
  for (;;) {
    std::size_t j = line.find('\t', i);
    if (j == std::string_view::npos) j = line.size();
    const std::string_view f = line.substr(i, j - i);
    if (f.empty() || f.size() > format::kMaxTextBytes || HasControlCharacter(f.data(), f.size())) return false;
    if (!IsValidUtf8(std::string(f).c_str())) return false;
    fields->push_back(f);
    if (fields->size() > count) return false;
    if (j == line.size()) break;
    i = j + 1;
  }
  return fields->size() == count;
}

// "YYYY-MM-DD" (years 1-9999) as days since 1970-01-01.
bool Day(std::string_view text, long long* days) {
  long long y, m, d;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !ParseDecimal(text.substr(0, 4), 1, 9999, &y) ||
      !ParseDecimal(text.substr(5, 2), 1, 12, &m) || !ParseDecimal(text.substr(8, 2), 1, 31, &d) ||
      d > DaysInMonth(y, static_cast<int>(m))) {
    return false;
  }
  *days = DaysFromCivil(y, static_cast<int>(m), static_cast<int>(d));
  return true;
}

// Calls row(fields) for every line after the header of this table and the
// loaded set's revision, counting the lines row refuses (or that cannot be
// split) in *leftOut; false when the header does not fit.
template <typename Row>
bool EachRow(const std::string& text, const format::Table& table, int* leftOut, Row row) {
  const std::size_t headerEnd = text.find('\n');
  if (headerEnd == std::string::npos) return false;
  std::string_view header(text.data(), headerEnd);
  if (!header.empty() && header.back() == '\r') header.remove_suffix(1);
  if (header != std::string("xelatlas ") + table.kind + " 1 " + State().revisionDate) return false;
  std::vector<std::string_view> fields;
  for (std::size_t i = headerEnd + 1; i < text.size();) {
    std::size_t j = text.find('\n', i);
    if (j == std::string::npos) j = text.size();
    std::string_view line(text.data() + i, j - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    i = j + 1;
    if (line.empty()) continue;
    if (line.find('\0') != std::string_view::npos || !Split(line, table.fields, &fields) || !row(fields)) {
      ++*leftOut;
    }
  }
  return true;
}

bool ZonePattern(std::string_view zone) {
  // A zone name, "prefix*" or "*": letters, digits and "/_+-" before an optional final "*".
  for (std::size_t k = 0; k < zone.size(); ++k) {
    const char c = zone[k];
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                       c == '_' || c == '+' || c == '-';
    if (!plain && !(c == '*' && k + 1 == zone.size())) return false;
  }
  return true;
}

const ClockNotes* Notes() {
  const SideTableData* t = LiveSideTables();
  return t != nullptr ? &t->clockNotes : nullptr;
}

}  // namespace

void ReadCertaintyRules(platform::File* file, SideTableData* t) {
  std::string text;
  if (!ReadWhole(file, &text)) return;
  ClockNotes& notes = t->clockNotes;
  EachRow(text, format::kCertainty, &notes.leftOut, [&](const std::vector<std::string_view>& f) {
    CertaintyRule r;
    long long lat, lon, radius;
    if (f[0] == format::kLocalRule) {
      r.boundary = false;
    } else if (f[0] == format::kBoundaryRule) {
      r.boundary = true;
    } else {
      return false;
    }
    if (!ZonePattern(f[1]) || !Day(f[2], &r.fromDay) || !Day(f[3], &r.untilDay) || r.untilDay <= r.fromDay) {
      return false;
    }
    if (f[4] == format::kSummer) {
      r.summer = true;
    } else if (f[4] != format::kAllYear) {
      return false;
    }
    if (!ParseDecimal(f[5], -90 * 3600, 90 * 3600, &lat) || !ParseDecimal(f[6], -180 * 3600, 180 * 3600, &lon) ||
        !ParseDecimal(f[7], 0, format::kMaxRadiusKm, &radius) || (r.boundary && radius == 0)) {
      return false;
    }
    r.zone = std::string(f[1]);
    r.latitude = static_cast<int>(lat);
    r.longitude = static_cast<int>(lon);
    r.radiusKm = static_cast<int>(radius);
    r.reason = std::string(f[8]);
    r.source = std::string(f[9]);
    notes.rules.push_back(std::move(r));
    return true;
  });
}

void ReadClockEras(platform::File* file, SideTableData* t) {
  std::string text;
  if (!ReadWhole(file, &text)) return;
  ClockNotes& notes = t->clockNotes;
  constexpr long long kLimit = 1LL << 40;
  EachRow(text, format::kEras, &notes.leftOut, [&](const std::vector<std::string_view>& f) {
    ClockEra e;
    long long seconds;
    if (f[1] == format::kLmtEra) {
      e.lmt = true;
    } else if (f[1] != format::kSaveEra) {
      return false;
    }
    if (!ZonePattern(f[0]) || f[0].find('*') != std::string_view::npos || !ParseDecimal(f[2], -kLimit, kLimit, &e.start) ||
        !ParseDecimal(f[3], -kLimit, kLimit, &e.end) || e.end <= e.start || !ParseDecimal(f[4], -86400, 86400, &seconds)) {
      return false;
    }
    // A mean time within 16 hours of UTC; a save one of the summer times the
    // time tables answer as standard time.
    if (e.lmt ? (seconds < -16 * 3600 || seconds > 16 * 3600)
              : (seconds != 1200 && seconds != 1800 && seconds != 2400)) {
      return false;
    }
    e.seconds = static_cast<int>(seconds);
    notes.eras[std::string(f[0])].push_back(e);
    ++notes.eraRows;
    return true;
  });
  for (auto& [zone, list] : notes.eras) {
    std::stable_sort(list.begin(), list.end(), [](const ClockEra& a, const ClockEra& b) { return a.start < b.start; });
  }
}

bool RuleZoneMatches(const std::string& pattern, const std::string& zone) {
  if (pattern.empty()) return false;
  if (pattern.back() == '*') return zone.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
  return pattern == zone;
}

const ClockNotes::ZoneNotes* NotesOfZone(const ZoneName& zone) {
  const SideTableData* t = LiveSideTables();
  if (t == nullptr || t->zones.empty()) return nullptr;
  // A row of this load's zone table: its place in the table is its number.
  const ZoneName* first = t->zones.data();
  if (&zone < first || &zone >= first + t->zones.size()) return nullptr;
  const std::size_t row = static_cast<std::size_t>(&zone - first);
  // Derived from the tables it lies in, on the first reading of the row.
  auto& notes = const_cast<ClockNotes&>(t->clockNotes);
  if (notes.byZoneRow.size() != t->zones.size()) notes.byZoneRow.assign(t->zones.size(), {});
  ClockNotes::ZoneNotes& z = notes.byZoneRow[row];
  if (!z.made) {
    const auto it = notes.eras.find(zone.canonical);
    z.eras = it != notes.eras.end() ? &it->second : nullptr;
    z.rules.clear();
    for (std::size_t r = 0; r < notes.rules.size(); ++r) {
      if (RuleZoneMatches(notes.rules[r].zone, zone.canonical)) z.rules.push_back(static_cast<std::uint32_t>(r));
    }
    z.made = true;
  }
  return &z;
}

const std::vector<CertaintyRule>& CertaintyRules() {
  static const std::vector<CertaintyRule> kNone;
  const ClockNotes* n = Notes();
  return n != nullptr ? n->rules : kNone;
}

namespace {

// The whole days that bring a mean time within 12 hours of the zone city's.
int DaysToward(int own, int city) {
  if (city - own > 12 * 3600) return 86400;
  if (own - city > 12 * 3600) return -86400;
  return 0;
}

}  // namespace

const std::vector<ClockEra>* ErasOf(const std::string& canonical) {
  const ClockNotes* n = Notes();
  if (n == nullptr) return nullptr;
  const auto it = n->eras.find(canonical);
  return it == n->eras.end() ? nullptr : &it->second;
}

int DateLineShift(const std::string& canonical, long long localSecond, int lmtOffset) {
  return DateLineShift(ErasOf(canonical), localSecond, lmtOffset);
}

int DateLineShift(const std::vector<ClockEra>* eras, long long localSecond, int lmtOffset) {
  if (eras == nullptr) return 0;
  for (const ClockEra& e : *eras) {
    if (!e.lmt) continue;
    // Each era read on its own side: the first whose end is still ahead holds.
    const int shift = DaysToward(lmtOffset, e.seconds);
    if (localSecond - (lmtOffset + shift) < e.end) return shift;
  }
  return 0;
}

std::vector<std::pair<long long, int>> DateLineSteps(const std::string& canonical, int lmtOffset) {
  std::vector<std::pair<long long, int>> steps;
  const ClockNotes* n = Notes();
  if (n == nullptr) return steps;
  const auto it = n->eras.find(canonical);
  if (it == n->eras.end()) return steps;
  const ClockEra* previous = nullptr;
  for (const ClockEra& e : it->second) {
    if (!e.lmt) continue;
    if (previous != nullptr && previous->end == e.start &&
        DaysToward(lmtOffset, previous->seconds) != DaysToward(lmtOffset, e.seconds)) {
      steps.emplace_back(e.start, DaysToward(lmtOffset, e.seconds));
    }
    previous = &e;
  }
  return steps;
}

int FractionalSave(const std::string& canonical, long long utc) { return FractionalSave(ErasOf(canonical), utc); }

int FractionalSave(const std::vector<ClockEra>* eras, long long utc) {
  if (eras == nullptr) return 0;
  for (const ClockEra& e : *eras) {
    if (e.start > utc) break;
    if (!e.lmt && utc < e.end) return e.seconds;
  }
  return 0;
}

std::unordered_map<std::uint64_t, TablesNearby>* NearbyTables() {
  // The cache belongs to the loaded set's tables, as the rules do.
  const ClockNotes* n = Notes();
  return n != nullptr ? &const_cast<ClockNotes*>(n)->nearby : nullptr;
}

ClockNoteCounts CountClockNotes() {
  ClockNoteCounts c;
  if (const ClockNotes* n = Notes()) {
    c.rules = static_cast<int>(n->rules.size());
    c.eras = n->eras.empty() ? 0 : n->eraRows;
    c.leftOut = n->leftOut;
  }
  return c;
}

}  // namespace xel::answers
