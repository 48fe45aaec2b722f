// The report of a gedcom run: one row per distinct place text (and form),
// as CSV (RFC 4180: fields quoted where they hold a comma, a quote or a line
// break, CR LF line ends) or as JSON.
#pragma once

#include <string>
#include <vector>

#include "cli/text_forms.h"

namespace xelcli {

struct GedcomReportRow {
  std::string place;        // the text as the file holds it (CONC/CONT joined)
  std::string form;         // the form hint: the PLAC's own FORM, else the header's
  std::string readAs;       // the text handed to the place reader
  std::string formNote;     // what the form did, or why it was not applied
  std::string reading;      // the reader's sentence on what it took
  std::string sureness;     // "sure", "guess" (another reading is close: check it by hand) or
                            // "county" (the text named a county; its most populous place stands for it)
  std::string city, county, country;
  std::string latitude, longitude;  // GEDCOM's form, as a MAP would hold them
  std::string zone;                 // the IANA zone, else the library's zone name
  std::string alternatives;         // the other places the text may mean, "; " between
  std::string error;                // why the place was not found
  long occurrences = 0;             // PLAC lines with this text and form
  long withMap = 0;                 // of them, those that already had a MAP
  std::string existing;             // their coordinates, "LATI LONG", "; " between distinct ones
  std::string distanceKm;           // the largest distance of those from the atlas's place
  std::string check;                // "agrees", "flagged: ...", "unreadable: ...", "not checked: ..."
  long mapAdded = 0;                // PLAC lines given a MAP
};

std::string ReportCsv(const std::vector<GedcomReportRow>& rows);
Json ReportJson(const std::vector<GedcomReportRow>& rows);

}  // namespace xelcli
