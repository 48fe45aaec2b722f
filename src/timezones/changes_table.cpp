// The changes table: every change of zone or clock type of a place up to a
// last year, built into the state's fixed 300-row table.
#include <cstdint>
#include <cstring>

#include "state/zezuv_state.h"
#include "timezones/time_tables.h"
#include "timezones/zones.h"
#include "xelatlas.h"

namespace xel {

namespace {

constexpr int kUsRuleKind = 10;
constexpr int kCodeTableLast = 29999;
// Rows changed by the link or the table passes before the rest is given
// up; only a cycle of links comes near it.
constexpr int kMaxPassRows = kChangesRows * kMaxLinkHops;

// The rows under construction, always within the state's fixed table.
class Rows {
 public:
  explicit Rows(ChangeEntry* rows) : rows_(rows) {}

  int size() const { return n_; }
  ChangeEntry& operator[](int i) { return rows_[i]; }
  // Counts the inserts and removals so far.
  unsigned edits() const { return edits_; }

  // Time of the row after r, or the end of time for the last row.
  std::uint32_t BoundAfter(int r) const {
    return r + 1 < n_ ? static_cast<std::uint32_t>(rows_[r + 1].time) : kEndOfTable;
  }

  // Inserts a row at position p. When the table is full the latest row gives
  // way; a row that would itself land beyond the table is dropped. Returns
  // false when the row was dropped.
  bool Insert(int p, ChangeEntry row) {
    if (p >= kChangesRows) return false;
    int last = n_ < kChangesRows ? n_ : kChangesRows - 1;
    std::memmove(&rows_[p + 1], &rows_[p], static_cast<std::size_t>(last - p) * sizeof(ChangeEntry));
    rows_[p] = row;
    if (n_ < kChangesRows) ++n_;
    ++edits_;
    return true;
  }

  void Append(ChangeEntry row) {
    if (n_ < kChangesRows) rows_[n_++] = row;
    ++edits_;
  }

  void Erase(int p) {
    std::memmove(&rows_[p], &rows_[p + 1], static_cast<std::size_t>(n_ - p - 1) * sizeof(ChangeEntry));
    --n_;
    ++edits_;
  }

  void Start(ChangeEntry row) {
    rows_[0] = row;
    n_ = 1;
    ++edits_;
  }

 private:
  ChangeEntry* rows_;
  int n_ = 0;
  unsigned edits_ = 0;
};

ChangeEntry Row(std::uint32_t time, int zone, int kind) {
  return ChangeEntry{static_cast<std::int32_t>(time), zone, kind};
}

// Walks the zone table of row r's link over the row's span. Returns true
// when an entry at or after the row's time was met (the row changed).
bool ExpandZoneLink(Rows& rows, int r, int timeTableCode) {
  const ZezuvState& s = State();
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);
  std::uint32_t j = 0;
  if (!TableAt(rows[r].zone - kZoneLinkBase, &j) || j >= count) return false;
  const std::uint32_t e = static_cast<std::uint32_t>(rows[r].time);
  const std::uint32_t bound = rows.BoundAfter(r);
  bool havePrior = false;
  int prior = 0;
  bool met = false;
  int last = r;
  for (; j < count && s.changeTimes[j] < bound; ++j) {
    const std::uint32_t t = s.changeTimes[j];
    const int value = s.changeValues[j];
    if (!met && t < e) {
      prior = value;
      havePrior = true;
      continue;
    }
    if (!met) {
      met = true;
      if (e == 0) {
        rows[r].time = static_cast<std::int32_t>(t);
        rows[r].zone = value;
        continue;
      }
      if (t == e) {
        rows[r].zone = value;
        continue;
      }
      rows[r].zone = havePrior ? prior : value;
      rows[r].kind = timeTableCode;
    }
    if (!rows.Insert(last + 1, Row(t, value, timeTableCode))) break;
    ++last;
  }
  return met;
}

// Maps a time-table entry value for a row of zone z; false for the marker
// values, which the build passes over.
bool MapTableValue(int value, int z, int* mapped) {
  switch (value) {
    case kIllinoisTable:
    case kTableMarker:
      return false;
    case kRuleUsDaylight:
      *mapped = kUsRuleKind;
      return true;
    case kRuleCentralDaylight:
      *mapped = z == 5400 ? 1 : 0;
      return true;
    case kRuleEasternStandard:
      *mapped = z == 4500 ? 0 : kUsRuleKind;
      return true;
    default:
      *mapped = value;
      return true;
  }
}

// Replaces row r's time-table code by the clock types of that table over
// the row's span, inserting a row for each change.
void ExpandTimeTable(Rows& rows, int r) {
  const ZezuvState& s = State();
  const std::uint32_t count = static_cast<std::uint32_t>(s.changeCount);
  std::uint32_t j = 0;
  if (!TableAt(rows[r].kind - kCodeTableBase, &j) || j >= count) {
    rows[r].kind = kNoZone;
    return;
  }
  const std::uint32_t e = static_cast<std::uint32_t>(rows[r].time);
  const int z = rows[r].zone;
  const std::uint32_t bound = rows.BoundAfter(r);
  bool havePrior = false;
  int prior = 0;
  bool met = false;
  int last = r;
  for (; j < count && s.changeTimes[j] < bound; ++j) {
    const std::uint32_t t = s.changeTimes[j];
    int mapped = 0;
    if (!MapTableValue(s.changeValues[j], z, &mapped)) continue;
    if (!met && t < e) {
      prior = mapped;
      havePrior = true;
      continue;
    }
    if (!met) {
      met = true;
      if (e == 0) {
        rows[r].time = static_cast<std::int32_t>(t);
        rows[r].kind = mapped;
        continue;
      }
      if (t == e) {
        rows[r].kind = mapped;
        continue;
      }
      if (havePrior) {
        rows[r].kind = prior;
      } else if (r == 0) {
        rows[r].kind = 0;
      } else {
        rows[r].kind = rows[r - 1].kind <= 50 ? rows[r - 1].kind : mapped;
      }
    }
    if (rows[last].zone == z && rows[last].kind == mapped) continue;
    if (!rows.Insert(last + 1, Row(t, z, mapped))) break;
    ++last;
  }
  if (!met) rows[r].kind = havePrior ? prior : kNoZone;
}

bool IsTableCode(int kind) { return kind >= kCodeTableBase && kind <= kCodeTableLast; }

// Finds the passes of steps 2 and 3 that go round in a circle: while the
// passes change the same row and insert nothing, all that differs from one
// to the next is that row, so when a row seen before comes back, the passes
// from then on repeat it with the same period until the pass limit.
class PassCycle {
 public:
  // Records the rows after pass `pass`, which changed row r and no other
  // row when `onlyRow`; returns the period when they were seen before in
  // this run of passes, else 0.
  int Record(int pass, int r, const ChangeEntry& row, bool onlyRow) {
    if (!onlyRow || r != row_ || count_ == kKept) count_ = 0;
    row_ = r;
    for (int i = 0; i < count_; ++i) {
      if (seen_[i].time == row.time && seen_[i].zone == row.zone && seen_[i].kind == row.kind) {
        return pass - seen_[i].pass;
      }
    }
    seen_[count_++] = Seen{row.time, row.zone, row.kind, pass};
    return 0;
  }
  void Clear() { count_ = 0; }

 private:
  struct Seen {
    std::int32_t time;
    int zone;
    int kind;
    int pass;
  };
  static constexpr int kKept = 64;
  Seen seen_[kKept];
  int count_ = 0;
  int row_ = -1;
};

// The pass to go on from when the rows after `pass` repeat with the given
// period: whole periods are skipped (the rows are the same after each), and
// the pass limit still falls where the passes themselves would reach it.
int SkipPeriods(int pass, int period) { return pass + (kMaxPassRows - 1 - pass) / period * period; }

// Step 2: resolves zone links over the span of their rows. Each pass
// changes the first link row whose table reaches into its span.
void ResolveZoneLinks(Rows& rows, int timeTableCode) {
  PassCycle cycle;
  for (int passes = 0; passes < kMaxPassRows; ++passes) {
    const unsigned edits = rows.edits();
    int r = 0;
    while (r < rows.size() && !(rows[r].zone >= kZoneLinkBase && ExpandZoneLink(rows, r, timeTableCode))) ++r;
    if (r == rows.size()) return;
    const int period = cycle.Record(passes, r, rows[r], rows.edits() == edits);
    if (period > 0) {
      passes = SkipPeriods(passes, period);
      cycle.Clear();
    }
  }
}

// Step 3: expands time-table codes (and the codes they link to). Expanding
// row r changes only row r and the rows it inserts after it, so the search
// for the next code goes on from r rather than from the first row. Passes
// that go round in a circle (codes that link to each other) are skipped
// by whole periods up to the pass limit: the rows end as the passes
// themselves would leave them, without the cost of each one.
void ExpandTimeTables(Rows& rows) {
  int r = 0;
  PassCycle cycle;
  for (int handled = 0;; ++handled) {
    while (r < rows.size() && !IsTableCode(rows[r].kind)) ++r;
    if (r == rows.size()) return;
    if (handled >= kMaxPassRows) {
      // A cycle of links: what is left gives no information.
      for (int i = r; i < rows.size(); ++i) {
        if (IsTableCode(rows[i].kind)) rows[i].kind = kNoZone;
      }
      return;
    }
    const unsigned edits = rows.edits();
    ExpandTimeTable(rows, r);
    const int period = cycle.Record(handled, r, rows[r], rows.edits() == edits);
    if (period > 0) {
      handled = SkipPeriods(handled, period);
      cycle.Clear();
    }
  }
}

// Step 5: folds the 30-, 20- and 40-minute daylight kinds into their zones
// and merges rows that repeat the row before them.
void NormaliseAndMerge(Rows& rows) {
  const bool halfHourDst = State().halfHourDst != 0;
  for (int r = 0; r < rows.size(); ++r) {
    ChangeEntry& row = rows[r];
    if (row.kind == 4) {
      if (halfHourDst) {
        row.kind = 5;
      } else {
        row.zone -= 450;
        row.kind = 0;
      }
    } else if (row.kind == 6) {
      row.zone -= 300;
      row.kind = 0;
    } else if (row.kind == 7) {
      row.zone -= 600;
      row.kind = 0;
    }
  }
  for (int r = 1; r < rows.size();) {
    if (rows[r].zone == rows[r - 1].zone && rows[r].kind == rows[r - 1].kind) {
      rows.Erase(r);
    } else {
      ++r;
    }
  }
}

// Step 6: turns each row of the US rule into one row per change, year by
// year up to lastYear. A rule row whose span ends before its first change
// keeps its own kind, and the rule rows after it are still expanded.
void ExpandUsRule(Rows& rows, int lastYear) {
  for (;;) {
    int r = 0;
    while (r < rows.size() && rows[r].kind != kUsRuleKind) ++r;
    if (r == rows.size()) return;
    const std::uint32_t time = static_cast<std::uint32_t>(rows[r].time);
    const int year = PackedYear(time);
    const int month = PackedMonth(time);
    const int day = PackedDay(time);
    const int minute = PackedMinuteOfDay(time);
    if (year > lastYear) return;

    int nextMonth = 4;
    int nextYear = year;
    if (month < 4) {
      rows[r].kind = 0;
    } else if (month == 4) {
      int change = UsAprilChangeDay(year);
      bool before = day < change || (day == change && minute < 120);
      rows[r].kind = before ? 0 : 1;
      nextMonth = before ? 4 : 10;
    } else if (month <= 9) {
      rows[r].kind = 1;
      nextMonth = 10;
    } else if (month == 10) {
      int change = UsOctoberChangeDay(year);
      bool before = day < change || (day == change && minute < 120);
      rows[r].kind = before ? 1 : 0;
      nextMonth = before ? 10 : 4;
      nextYear = before ? year : year + 1;
    } else {
      rows[r].kind = 0;
      nextYear = year + 1;
    }
    if (nextYear > lastYear) return;

    const std::uint32_t bound = rows.BoundAfter(r);
    int last = r;
    while (nextYear <= lastYear) {
      int changeDay = nextMonth == 4 ? UsAprilChangeDay(nextYear) : UsOctoberChangeDay(nextYear);
      std::uint32_t t = PackDateTime(nextYear, nextMonth, changeDay, 2, 0);
      if (t >= bound) break;
      if (rows.size() >= kChangesRows) return;
      if (!rows.Insert(last + 1, Row(t, rows[last].zone, nextMonth == 4 ? 1 : 0))) return;
      ++last;
      if (rows.size() >= kChangesRows) return;
      if (nextMonth == 4) {
        nextMonth = 10;
      } else {
        nextMonth = 4;
        ++nextYear;
      }
    }
  }
}

// The days of a packed date's month; a packed month outside 1-12 (month 0
// can be packed) counts 31 days.
int PackedMonthDays(int year, int month) { return month < 1 || month > 12 ? 31 : DaysInMonth(year, month); }

// Minutes to add to a local time of this row's clock to reach universal time.
int OffsetMinutes(const ChangeEntry& row) {
  int offset = row.zone / 15;
  if (row.kind == 1 || row.kind == 2) offset -= 60;
  if (row.kind == 3) offset -= 120;
  if (row.kind == 5) offset -= 30;
  return offset;
}

// Step 7: takes each change moment in the clock that held until then and
// turns it into universal time. A row at time 0 stands for "from the
// beginning" and keeps it.
void ConvertToUniversal(Rows& rows) {
  for (int r = 0; r < rows.size(); ++r) {
    const int offset = OffsetMinutes(rows[r == 0 ? 0 : r - 1]);
    const std::uint32_t time = static_cast<std::uint32_t>(rows[r].time);
    if (time == 0) continue;
    int year = PackedYear(time);
    int month = PackedMonth(time);
    int day = PackedDay(time);
    long long minute = static_cast<long long>(PackedMinuteOfDay(time)) + offset;
    if (minute >= 1440) {
      minute -= 1440;
      if (++day > PackedMonthDays(year, month)) {
        day = 1;
        if (++month > 12) {
          month = 1;
          ++year;
        }
      }
    } else if (minute < 0) {
      minute += 1440;
      if (--day < 1) {
        if (--month < 1) {
          month = 12;
          --year;
        }
        day = PackedMonthDays(year, month);
      }
    }
    // A zone far outside the real range may leave the minute beyond one
    // day; it is kept within the day so the packed fields stay apart.
    if (minute < 0) minute = 0;
    if (minute > 1439) minute = 1439;
    long long packed = ((static_cast<long long>(year) * 13 + month) * 32 + day) * 1500 + minute;
    if (packed < 0) packed = 0;
    if (packed > static_cast<long long>(kEndOfTable) - 1) packed = kEndOfTable - 1;
    rows[r].time = static_cast<std::int32_t>(packed);
  }
}

// Step 8: rows up to and including lastYear.
int CountRows(Rows& rows, int lastYear) {
  int n = 0;
  while (n < rows.size() && PackedYear(static_cast<std::uint32_t>(rows[n].time)) <= lastYear) ++n;
  return n;
}

}  // namespace

}  // namespace xel

// Builds the changes table of a zone and a time-table code up to lastYear
// and returns its number of rows.
int XELATLAS_CALL BuildChangesTable(int zone, int timeTableCode, int lastYear, int convert, int expand) {
  xel::ZezuvState& s = xel::State();
  xel::Rows rows(s.changesTable);
  if (convert > 0) expand = 1;
  const bool mark1996 = xel::Uses1996Switch(timeTableCode) && s.formatVersion <= xel::kCurrentFormat;

  rows.Start(xel::Row(0, zone, timeTableCode));
  if (xel::TimeTablesReadable()) {
    xel::ResolveZoneLinks(rows, timeTableCode);
    xel::ExpandTimeTables(rows);
  } else if (xel::IsTableCode(timeTableCode)) {
    rows[0].kind = xel::kNoZone;
  }
  if (mark1996) rows.Append(xel::Row(xel::kStartOf1996, rows[rows.size() - 1].zone, xel::kUsRuleKind));
  xel::NormaliseAndMerge(rows);
  if (expand != 0) xel::ExpandUsRule(rows, lastYear);
  if (convert != 0) xel::ConvertToUniversal(rows);
  s.changesCount = xel::CountRows(rows, lastYear);
  return s.changesCount;
}

// Builds the changes table of a city of the catalogue; -1 for a country
// outside the catalogue or one that cannot be selected, -2 for a city
// outside the country or one that cannot be read (the table is then left
// as it was).
int XELATLAS_CALL MakeChangesTable(int country, int city, int lastYear, int convert, int expand) {
  xel::ZezuvState& s = xel::State();
  if (country < 0 || country >= s.countryCount) return -1;
  if (city < 0 || city >= s.countries[country].cityCount) return -2;
  if (s.currentCountry != country && SetCountryByIndex(country) < 0) return -1;
  int fields[6] = {0, 0, 0, 0, 0, 0};
  if (GetDataFields(city, fields) < 0) return -2;
  return BuildChangesTable(fields[4], fields[3], lastYear, convert, expand);
}

// Returns the time of row index with its zone and kind, or -3 (outputs
// untouched) for a row outside the table.
int XELATLAS_CALL GetChangeAtIndex(int index, int* zone, int* kind) {
  const xel::ZezuvState& s = xel::State();
  if (index < 0 || index >= s.changesCount || index >= xel::kChangesRows) return -3;
  const xel::ChangeEntry& row = s.changesTable[index];
  if (zone != nullptr) *zone = row.zone;
  if (kind != nullptr) *kind = row.kind;
  return row.time;
}
