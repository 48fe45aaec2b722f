// The calendar of the day: when each country or region moved from the
// Julian (or another) calendar to the Gregorian, and the other calendars it
// used for a while, one row per area, each naming its source.
#pragma once

#include <cstddef>

#include "dates/calendars.h"

namespace xel::dates {

// A stretch of days in which an area wrote dates in a calendar other than
// the one its reform row gives: Sweden's own calendar, the French
// Republican one. from and until are written in that calendar for
// kSwedish (whose dates are refused), as Gregorian days otherwise.
struct CalendarEra {
  Calendar calendar = Calendar::kNone;
  Ymd from;
  Ymd until;  // the last day, included
};

struct ReformRow {
  const char* alpha2;   // ISO 3166-1
  const char* alpha3;
  const char* region;   // ISO 3166-2 ("GB-SCT"), or "" for the whole country
  const char* area;     // English name of the area the row describes
  Calendar before;      // kJulian, or kOther (a calendar not converted)
  const char* otherCalendar;  // for kOther: its English name, else ""
  bool exact;           // true: lastOld was followed by firstNew. false: the
                        // area's parts changed on different or unknown days
                        // between the two, and dates between are refused
  Ymd lastOld;          // last Julian day (kJulian rows)
  Ymd firstNew;         // first Gregorian day
  int yearStartsJanuary;  // the first year begun on 1 January (before it the
                          // year began on 25 March); 0: always 1 January
  CalendarEra eras[2];
  const char* note;       // warning for dates before noteUntil (a year), or ""
  int noteUntil;
  const char* source;
};

// Every row, countries first within each country code.
const ReformRow* ReformRows(std::size_t* count);

// The row for country (alpha-2 or alpha-3, any case) and region (ISO 3166-2
// with or without the country prefix: "GB-SCT" or "SCT"; null or "" for
// none): the region's row, else the country's, else nullptr.
const ReformRow* FindReform(const char* country, const char* region);

// The rule used where no row applies: the papal reform of October 1582.
const ReformRow& DefaultReform();

}  // namespace xel::dates
