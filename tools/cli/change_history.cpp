#include "cli/change_history.h"

#include <xelatlas_c.h>

#include "cli/options.h"

namespace xelcli {

ChangeHistory PlaceChanges(const Place& p, int until) {
  // Two rows more than the table holds: local mean time before it, on both
  // sides of the date line where the zone's history has that.
  std::vector<XelChange> changes(XEL_CHANGE_ROWS + 2);
  changes[0].size = sizeof changes[0];
  int complete = 1;
  const int n = xel_place_changes(p.fields[5], p.index, until, changes.data(), static_cast<int>(changes.size()),
                                  &complete);
  if (n < 0) throw NoAnswer("no changes table for " + p.city);
  ChangeHistory h;
  h.full = complete == 0;
  for (int i = 0; i < n && i < static_cast<int>(changes.size()); ++i) {
    const XelChange& c = changes[static_cast<std::size_t>(i)];
    ChangeRow row;
    if (c.beginning == 0) {
      LocalDateTime t;
      t.date = std::chrono::year_month_day{std::chrono::year{c.year}, std::chrono::month{static_cast<unsigned>(c.month)},
                                           std::chrono::day{static_cast<unsigned>(c.day)}};
      t.hour = c.hour;
      t.minute = c.minute;
      row.local = t;
    }
    row.zone = c.zone;
    row.kind = c.clockType;
    row.abbreviation = c.abbreviation;
    row.libraryAbbreviation = c.libraryAbbreviation;
    if (c.offsetKnown != 0) row.offsetSeconds = c.offset;
    if (c.utcKnown != 0) row.utc = UtcInstant{std::chrono::seconds{c.utc}};
    row.historyZone = c.historyZone;
    row.jurisdiction = c.jurisdiction;
    row.certainty = c.certainty;
    row.certaintyReason = c.certaintyReason;
    h.rows.push_back(row);
  }
  return h;
}

}  // namespace xelcli
