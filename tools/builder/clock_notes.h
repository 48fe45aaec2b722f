// The builder's step for the two clock side tables (formats/clock_notes_format.h):
// "xeleras.txt", the eras of each zone's history that the time tables
// cannot hold, found in the zone database itself (local mean time on the
// other side of the date line; summer times of 20, 30 or 40 minutes), and
// "xelcertainty.txt", the certainty rules of the repository table
// tools/builder/data/certainty.tsv, checked and counted against the places.
#pragma once

#include <string>
#include <vector>

#include "tzdb.h"
#include "writer/dataset.h"

namespace xelb {

struct ClockNotesInput {
  const xelw::DataSet* set = nullptr;
  // Per catalogue entry and city: the canonical IANA zone.
  const std::vector<std::vector<std::string>>* cityZone = nullptr;
  const TzDatabase* tz = nullptr;
  std::string revision;       // the set's revision text
  std::string certaintyRules; // the repository table; empty: no rules
};

// Writes both tables into directory; appends to log one line per era kind
// and per rule (the places it touches). False with a message when the rules
// table cannot be read or holds a bad row, or a file cannot be written.
bool WriteClockNotes(const ClockNotesInput& in, const std::string& directory, std::vector<std::string>* log,
                     std::string* error);

}  // namespace xelb
