// Which history answered a clock question: the data set's table of
// composed histories ("xeljurisdiction.txt", written by the open-data
// builder). A place whose territory changed hands carries a time-table code
// whose history is, for each period, that of the zone of the country it then
// belonged to; the table names, per (zone, code) and UTC stretch, the IANA
// zone whose history applies and the jurisdiction, and the stretches the
// rules mark uncertain with a one-line reason.
#pragma once

#include <string>

#include "platform/platform.h"
#include "state/side_table_data.h"

namespace xel {

// Parses the table file into t->jurisdictions (the side-table loader calls
// it); a missing file, a header of another revision, or more than the
// table's limit leaves the table out; a damaged row is left out and counted.
void ReadJurisdictionTable(platform::File* file, SideTableData* t);

// The stretch of a place's time table (its ZoneValue and code) in force at
// a UTC moment; null when the place's own zone's history answers then.
const JurisdictionSpan* FindJurisdiction(int zone, int timeTableCode, long long utc);

// True when the table holds a stretch of the time table (zone, code).
bool HasJurisdictions(int zone, int timeTableCode);

// True when the rules mark the answer of a time-table code at a UTC moment
// uncertain; the reason, when asked for, is set then.
bool JurisdictionUncertainAt(int timeTableCode, long long utc, std::string* reason);

}  // namespace xel
