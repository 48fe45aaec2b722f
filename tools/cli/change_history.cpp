#include "cli/change_history.h"

#include <xelatlas_c.h>

#include "cli/clock_reading.h"
#include "cli/options.h"

namespace xelcli {

ChangeHistory PlaceChanges(const Place& p, int until) {
  // Local times only (convert 0): the instants are computed here, from the
  // offset in force before each change, local mean time included.
  int n = xel_make_changes_table(p.fields[5], p.index, until, 0, 1);
  if (n < 0) throw NoAnswer("no changes table for " + p.city);
  ChangeHistory h;
  h.full = n >= kChangesRows;
  int firstTime = 0, zone = 0, kind = 0;
  if (n > 0) firstTime = xel_change_at(0, &zone, &kind);
  if (n == 0 || firstTime > 0) {
    ChangeRow lmt;
    lmt.kind = 4;
    lmt.abbreviation = "LMT";
    lmt.offsetSeconds = UtcOffsetSeconds(kNoZone, 4, p.fields[2]);
    h.rows.push_back(lmt);
  }
  for (int i = 0; i < n; ++i) {
    ChangeRow row;
    int time = xel_change_at(i, &row.zone, &row.kind);
    if (time > 0) row.local = FromPacked(static_cast<unsigned>(time));
    row.abbreviation = Abbreviation(row.zone, row.kind);
    row.offsetSeconds = UtcOffsetSeconds(row.zone, row.kind, p.fields[2]);
    if (row.local) {
      std::optional<int> before = h.rows.empty() ? std::nullopt : h.rows.back().offsetSeconds;
      if (!before) before = row.offsetSeconds;
      if (before) row.utc = ToUtc(*row.local, *before);
    }
    h.rows.push_back(row);
  }
  return h;
}

}  // namespace xelcli
