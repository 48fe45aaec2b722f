// A place's clock history as the library gives it (xel_place_changes): the
// offset from UTC in force from each change and the true instant of each
// change, in the tool's own types.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/civil_time.h"
#include "cli/place.h"

namespace xelcli {

struct ChangeRow {
  std::optional<LocalDateTime> local;  // none: from the beginning
  int zone = 0;
  int kind = 0;  // the clock type, or a code the table passed through
  std::string abbreviation;         // the IANA one where the data set has it
  std::string libraryAbbreviation;  // the library's own, trimmed
  std::optional<int> offsetSeconds;  // in force from this change on
  // The instant of the change: its local time read on the clock in force
  // just before it (local mean time before the first change).
  std::optional<UtcInstant> utc;
  // The zone whose history gives the clock from this change on, and its
  // jurisdiction, where the place then belonged to another; else empty.
  std::string historyZone, jurisdiction;
  int certainty = 0;  // XEL_CERTAINTY_* of the clock from this change on
  std::string certaintyReason;
};

struct ChangeHistory {
  std::vector<ChangeRow> rows;
  bool full = false;  // the changes table's rows were all used
};

// Every clock change of `p` up to the end of `until`, the daylight rule
// expanded; the first row is local mean time when the place's table starts
// at a moment. Throws NoAnswer when the atlas builds no table.
ChangeHistory PlaceChanges(const Place& p, int until);

}  // namespace xelcli
